#pragma once

class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class DialUp;
class SettingsStore;
struct AppState;

// Start-up, before the month rollover and the first tick: books what the line did while
// Kavelin was not following it. Calls are known by their link and up moment, and what of
// each is booked by the checkpoints' ledger, so no clock step makes a call booked twice or
// never.
// - A checkpointed connection whose link is gone is booked on by the seconds its hooks'
//   record says it lasted (up to its last heartbeat where no end was recorded), else up to
//   pppd's line in the system log (the modem log files), else up to its last checkpoint,
//   and the checkpoint is cleared.
// - Each call the hooks recorded that the ledger does not know (by its link and the moment
//   it came up: one pppd may redial or dial on demand many times), of a known entry with a
//   tariff, is booked whole, by its length, wherever the wall clock placed it; every other is
//   marked settled. Only a ledger first made now, and a call without a link, take the
//   entry's last booking as their bound.
// - A checkpointed connection whose link is still up is taken up again where it was, so
//   the monitor follows it on and books it at its hang-up.
// Each is run through the monitor's own tick at its moments (its start, the turn of every
// hour, the first second of a month, its end), so it is split at zone changes and the month
// boundary, priced, corrected from the modem log and rolled as a followed connection is;
// its rows carry the remark "記録から補完", or "最終確認まで補完" where its end was not
// recorded, and the entry's totals are saved at its end.
void CatchUpConnections(AppState &state, const Clock &clock, DialUp &dialUp,
                        SettingsStore &store, ConnectionLog &log,
                        ConnectionCheckpoints &checkpoints);

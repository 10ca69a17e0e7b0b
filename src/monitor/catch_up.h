#pragma once

class Clock;
class ConnectionCheckpoints;
class ConnectionLog;
class DialUp;
class SettingsStore;
struct AppState;

// Start-up, before the month rollover and the first tick: books what the line did while
// Kavelin was not following it.
// - A checkpointed connection whose link is gone is booked up to its end as the pppd hooks
//   recorded it or pppd logged it in the system log (the modem log files), else up to its
//   last checkpoint, and the checkpoint is cleared.
// - Each link the hooks recorded that is not booked yet, of a known entry with a tariff,
//   and that ended after the entry's last booking is booked whole.
// - A checkpointed connection whose link is still up is taken up again where it was, so
//   the monitor follows it on and books it at its hang-up.
// Each is run through the monitor's own tick at its moments (its start, the turn of every
// hour, the first second of a month, its end), so it is split at zone changes and the month
// boundary, priced, corrected from the modem log and rolled as a followed connection is;
// its rows carry the remark "記録から補完" and the entry's totals are saved at its end.
void CatchUpConnections(AppState &state, const Clock &clock, DialUp &dialUp,
                        SettingsStore &store, ConnectionLog &log,
                        ConnectionCheckpoints &checkpoints);

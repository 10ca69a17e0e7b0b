#pragma once

class QWidget;
class Clock;
class ConnectionLog;
class EventPump;
class Prompts;
class SettingsStore;
struct AppState;

// The menu command "設定(&S)" › "料金(&R)": lets pending events run and, while a connection
// is up, asks the user to end it (OK asks again, Cancel gives up); then shows the tariff
// dialog modally over mainWindow. The monitor's timer keeps firing while it is open. OK and
// Apply book the month's fixed fees in log and save the committed entries in store.
void OpenTariffDialog(QWidget *mainWindow, AppState &state, SettingsStore &store,
                      ConnectionLog &log, const Clock &clock, Prompts &prompts, EventPump &pump);

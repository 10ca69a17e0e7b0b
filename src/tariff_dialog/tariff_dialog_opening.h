#pragma once

class EventPump;
class Prompts;
struct AppState;

// The opening check of the tariff dialog: lets pending events run so a hang-up the monitor
// has just seen is booked, and while a connection is up asks the user to end it. OK looks
// again, Cancel gives up. True when the dialog may open.
bool MayOpenTariffDialog(const AppState &state, Prompts &prompts, EventPump &pump);

#pragma once

#include "hook_pppd.h"

// Leaves a detached process (its own session, no descriptor of the hook's kept) that stamps
// the boot clock into the pppd's heartbeat file of the records folder every 30 s while that
// pppd (same pid and start) runs, and once more when it ends. Returns at once.
void StartHeartbeat(int folder, const std::string &fileName, const HookPppd &pppd);

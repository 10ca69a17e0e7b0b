#pragma once

#include "hook_pppd.h"

// Leaves a detached process (its own session, no descriptor of the hook's kept) that stamps
// the boot clock into the pppd's heartbeat file of the records folder every 30 s while that
// pppd (same pid and start) runs. When the pppd ends it records the end of its call where
// no down line did (pppd may exit before its ip-down hook runs) and removes the heartbeat
// file. One runs per pppd. Returns at once.
void StartHeartbeat(int folder, const std::string &bootId, const HookPppd &pppd);

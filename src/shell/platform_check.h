#pragma once

#include "platform_info.h"

#include <QString>

class Prompts;

struct PlatformCheckResult
{
    bool supported = true;
    bool IsWindows98 = false;
    int PlatformCode = 95;
};

QString UnsupportedPlatformText();

// Refuses Win32s and the NT family with a warning; otherwise settles IsWindows98 and PlatformCode.
PlatformCheckResult CheckPlatform(const PlatformInfo &platform, Prompts &prompts);

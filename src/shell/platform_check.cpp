/*
 * Decides by platform family. Win32s and NT get a warning box with a single OK button and an
 * unsupported result. In the 9x family, the version chooses between 98 and 95. Any other family
 * passes, with the defaults of a 95.
 */
#include "platform_check.h"

#include "prompts.h"

QString UnsupportedPlatformText()
{
    return QStringLiteral("このﾌﾟﾛｸﾞﾗﾑは、Windows 95/98でのみ使用可能です。");
}

PlatformCheckResult CheckPlatform(const PlatformInfo &platform, Prompts &prompts)
{
    PlatformCheckResult result;
    switch (platform.family()) {
    case PlatformFamily::Win32s:
    case PlatformFamily::NT:
        prompts.ask(UnsupportedPlatformText(), PromptIcon::Exclamation, PromptButtons::Ok);
        result.supported = false;
        return result;
    case PlatformFamily::Windows9x:
        // Windows 95 reports exactly 4.0; every other version of the family counts as 98.
        result.IsWindows98 = !(platform.majorVersion() == 4 && platform.minorVersion() == 0);
        break;
    case PlatformFamily::Other:
        break;
    }
    // PlatformCode follows IsWindows98, so a family left at the defaults, such as Other, gets 95.
    result.PlatformCode = result.IsWindows98 ? 98 : 95;
    return result;
}

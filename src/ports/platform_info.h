#pragma once

// The operating system family the program runs on, as the start-up check sees it.
enum class PlatformFamily { Win32s, Windows9x, NT, Other };

// Answers the platform-family and version queries; tests substitute their own.
class PlatformInfo
{
public:
    virtual ~PlatformInfo() = default;
    virtual PlatformFamily family() const = 0;
    // Major and minor version number, such as 4 and 10.
    virtual int majorVersion() const = 0;
    virtual int minorVersion() const = 0;
};

// Linux counts as a supported member of the family, reporting itself as version 4.10.
class LinuxPlatformInfo final : public PlatformInfo
{
public:
    PlatformFamily family() const override { return PlatformFamily::Windows9x; }
    int majorVersion() const override { return 4; }
    int minorVersion() const override { return 10; }
};

/*
 * Answers platform queries with a family, major version and minor version fixed at construction,
 * so a test can run code under any platform.
 */
#pragma once

#include "platform_info.h"

// A platform of the test's choosing.
class FixedPlatform final : public PlatformInfo
{
public:
    // Nothing checks the values, so any numbers are returned as given.
    FixedPlatform(PlatformFamily family, int major, int minor) : f(family), ma(major), mi(minor) {}
    PlatformFamily family() const override { return f; }
    int majorVersion() const override { return ma; }
    int minorVersion() const override { return mi; }

private:
    PlatformFamily f;
    int ma;
    int mi;
};

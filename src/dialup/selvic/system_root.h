#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The folder every system path is read under: SELVIC_ROOT when set, otherwise "/".
std::filesystem::path SystemRoot();

// An absolute system path (such as "/etc/ppp/peers") placed under the root.
std::filesystem::path UnderRoot(std::string_view systemPath);

// Fixed system paths placed under the root once, for the calls made on every tick: they are
// placed again only when SELVIC_ROOT changes. Not thread-safe; the owner locks.
class RootedPaths
{
public:
    RootedPaths(std::initializer_list<std::string_view> systemPaths);

    // The paths under the current root, in the order given.
    const std::vector<std::string> &current();

private:
    std::vector<std::string_view> m_systemPaths;
    std::vector<std::string> m_placed;
    std::string m_root;
    bool m_rootSet = false;
    bool m_placedOnce = false;
};

/*
 * Places fixed system paths under a root taken from SELVIC_ROOT, using "/" when that variable is
 * unset or empty. RootedPaths caches its placed list and rebuilds it when the variable's presence
 * or value differs from the last call.
 */
#include "system_root.h"

#include <cstdlib>

std::filesystem::path SystemRoot()
{
    const char *root = std::getenv("SELVIC_ROOT");
    return (root && *root) ? std::filesystem::path(root) : std::filesystem::path("/");
}

std::filesystem::path UnderRoot(std::string_view systemPath)
{
    // relative_path drops the leading "/": "/etc/ppp" under root "/tmp/r" becomes
    // "/tmp/r/etc/ppp".
    return SystemRoot() / std::filesystem::path(systemPath).relative_path();
}

RootedPaths::RootedPaths(std::initializer_list<std::string_view> systemPaths)
    : m_systemPaths(systemPaths)
{
}

const std::vector<std::string> &RootedPaths::current()
{
    const char *root = std::getenv("SELVIC_ROOT");
    const bool rootSet = root && *root;
    if (m_placedOnce && rootSet == m_rootSet && (!rootSet || m_root == root))
        return m_placed;
    m_rootSet = rootSet;
    m_root = rootSet ? root : "";
    m_placed.clear();
    for (std::string_view path : m_systemPaths)
        m_placed.push_back(UnderRoot(path).string());
    m_placedOnce = true;
    return m_placed;
}

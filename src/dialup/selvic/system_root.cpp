#include "system_root.h"

#include <cstdlib>

std::filesystem::path SystemRoot()
{
    const char *root = std::getenv("SELVIC_ROOT");
    return (root && *root) ? std::filesystem::path(root) : std::filesystem::path("/");
}

std::filesystem::path UnderRoot(std::string_view systemPath)
{
    return SystemRoot() / std::filesystem::path(systemPath).relative_path();
}

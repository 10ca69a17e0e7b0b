#pragma once

#include <filesystem>
#include <string_view>

// The folder every system path is read under: SELVIC_ROOT when set, otherwise "/".
std::filesystem::path SystemRoot();

// An absolute system path (such as "/etc/ppp/peers") placed under the root.
std::filesystem::path UnderRoot(std::string_view systemPath);

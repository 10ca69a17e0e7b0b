/*
 * Lists the peer files pppd can dial by name by reading the peers folder under the root. Only
 * regular files whose names are not editor or package-tool leftovers are kept. A missing folder
 * yields an empty list and success; any other listing error returns false with its code.
 */
#include "peer_list.h"

#include "system_root.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace {

// Files editors and package tools leave beside a peer file are not entries of their own.
bool isLeftover(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '~')
        return true;
    if (name.size() > 1 && name.front() == '#' && name.back() == '#')
        return true;
    if (name.find(".dpkg-") != std::string_view::npos || name.find(".ucf-") != std::string_view::npos)
        return true;
    static constexpr std::array<std::string_view, 7> suffixes = {
        ".bak", ".old", ".orig", ".rej", ".save", ".swp", ".tmp"};
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [name](std::string_view suffix) { return name.ends_with(suffix); });
}

} // namespace

bool ListPeers(std::vector<std::string> &peers, int &error)
{
    namespace fs = std::filesystem;
    peers.clear();
    std::error_code code;
    fs::directory_iterator entries(UnderRoot("/etc/ppp/peers"), code);
    if (code == std::errc::no_such_file_or_directory) {
        // No peers folder (no pppd installed, or none set up yet): no entries.
        error = 0;
        return true;
    }
    if (code) {
        error = code.value();
        return false;
    }
    // Only a failing increment ends the loop with an error; a failed type check on one entry just
    // leaves that entry out.
    for (; entries != fs::directory_iterator(); entries.increment(code)) {
        std::string name = entries->path().filename().string();
        std::error_code statusCode;
        if (!isLeftover(name) && entries->is_regular_file(statusCode))
            peers.push_back(std::move(name));
    }
    if (code) {
        error = code.value();
        return false;
    }
    // Directory order is unspecified, so the names are sorted to give a stable list.
    std::sort(peers.begin(), peers.end());
    error = 0;
    return true;
}

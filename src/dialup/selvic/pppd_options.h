#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The words of a pppd options or peer file: blank-separated, "#" starts a comment,
// quotes and backslashes as pppd reads them.
std::vector<std::string> PppdOptionWords(std::string_view text);

// The words of the options file at path (its first 64 KiB); none when it cannot be read.
std::vector<std::string> ReadPppdOptionWords(const std::filesystem::path &path);

// The value following the last occurrence of option among words, empty when none.
std::string PppdOptionValue(const std::vector<std::string> &words, std::string_view option);

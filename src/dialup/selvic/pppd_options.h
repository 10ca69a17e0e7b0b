#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The first `limit` bytes of the file at path, read only when it is a regular file (the
// files under /proc are); empty when it cannot be read. Opened without blocking: a FIFO or
// a device in its place must not hold up the caller.
std::string ReadSmallFile(const std::filesystem::path &path, std::size_t limit);

// The last `limit` bytes of the regular file at path, read as ReadSmallFile reads; cut tells
// whether the file holds more before them.
std::string ReadFileEnd(const std::filesystem::path &path, std::size_t limit, bool &cut);

// The words of a pppd options or peer file: blank-separated, "#" starts a comment,
// quotes and backslashes as pppd reads them.
std::vector<std::string> PppdOptionWords(std::string_view text);

// The words of the options file at path (its first 64 KiB); none when it cannot be read.
std::vector<std::string> ReadPppdOptionWords(const std::filesystem::path &path);

// The value following the last occurrence of option among words, empty when none.
std::string PppdOptionValue(const std::vector<std::string> &words, std::string_view option);

// The peer of pppd's call option on its command line (program name first), read as pppd
// reads it: an option that takes a value takes the next word whatever it is, so in
// "call isp ipparam call 57600" the peer is isp. The last call option wins, as in pppd.
// Empty when none.
std::string PppdCalledPeer(const std::vector<std::string> &commandLine);

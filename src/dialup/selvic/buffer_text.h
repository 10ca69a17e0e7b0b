#pragma once

#include <cstddef>
#include <string_view>

// Writes text into a caller's buffer of size bytes, NUL-terminated within it; a text too
// long is cut before the last whole UTF-8 character that fits. Nothing past size is touched.
void WriteBufferText(char *buffer, std::size_t size, std::string_view text);

/*
 * Copies text into a sized buffer with a NUL, cutting only between whole UTF-8 characters.
 */
#include "buffer_text.h"

#include <cstring>

namespace {

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

void WriteBufferText(char *buffer, std::size_t size, std::string_view text)
{
    if (!buffer || size == 0)
        return;
    std::size_t length = text.size();
    if (length > size - 1) {
        length = size - 1;
        // text[length] is the first byte left out; a continuation byte there means the cut would
        // split a character.
        while (length > 0 && isContinuationByte(static_cast<unsigned char>(text[length])))
            --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

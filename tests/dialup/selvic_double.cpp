// A stand-in libselvic.so for the loader's tests: it refuses buffers not filled with blanks
// and answers in ways the real library never does (no NUL, text after the NUL).
#include "selvic.h"

#include <cstring>

namespace {

// Returned by every call whose output buffer is not all blanks; status is already written when
// this happens.
constexpr int32_t kNotBlank = 99;

bool allBlank(const char *buffer, int size)
{
    for (int i = 0; i < size; ++i) {
        if (buffer[i] != ' ')
            return false;
    }
    return true;
}

// Copies exactly size bytes, embedded NULs included, unlike strcpy, so text after a NUL reaches
// the caller.
void put(char *buffer, const char *text, std::size_t size)
{
    std::memcpy(buffer, text, size);
}

} // namespace

extern "C" {

// Status is always 7. Index 0 gives a NUL-ended path with more text after the NUL, index 1 fills
// the buffer with no NUL, and any other index returns 1.
int32_t Selvic_CorrectModemLogFileName(int32_t index, char *buffer, int32_t *status)
{
    *status = 7;
    if (!allBlank(buffer, SELVIC_LOG_PATH_SIZE))
        return kNotBlank;
    if (index == 0) {
        // 12 bytes: the six-character path, its NUL, and five bytes after it.
        put(buffer, "/log/a\0after", 12);
        return 0;
    }
    if (index == 1) {
        std::memset(buffer, 'p', SELVIC_LOG_PATH_SIZE); // no NUL at all
        return 0;
    }
    return 1;
}

// Always fails with 4, while still writing count 3 and lastError 17.
int32_t Selvic_CorrectDupNames(int32_t *count, int32_t *lastError)
{
    *count = 3;
    *lastError = 17;
    return 4;
}

int32_t Selvic_GetDupName(int32_t index, char *buffer)
{
    if (!allBlank(buffer, SELVIC_DUP_NAME_SIZE))
        return kNotBlank;
    const char name[] = "\xEF\xBE\x8C\xEF\xBE\x9F\xEF\xBE\x9B"; // ﾌﾟﾛ
    // Copies the name together with its terminating NUL.
    put(buffer, name, sizeof name);
    // Writes one past that NUL, so the digit stands after the text ends; index 2 puts '2' there,
    // and index 10 or more gives characters past '9'.
    buffer[sizeof name] = static_cast<char>('0' + index);
    return 0;
}

// Status is always 1. "none" is refused with 1; any other name is copied back, with hours set to
// platformCode and the time read 59 minutes 58 seconds.
int32_t Selvic_GetConnectionTimes(int32_t platformCode, const char *followedName, char *buffer,
                                  int16_t *hours, int16_t *minutes, int16_t *seconds,
                                  int32_t *status)
{
    *status = 1;
    if (!allBlank(buffer, SELVIC_CONNECTION_NAME_SIZE))
        return kNotBlank;
    if (std::strcmp(followedName, "none") == 0)
        return 1;
    std::strcpy(buffer, followedName);
    *hours = static_cast<int16_t>(platformCode);
    *minutes = 59;
    *seconds = 58;
    return 0;
}

// Joins path, date and search text with '|' separators into the buffer; status is always 2.
int32_t Selvic_GetModemLogRecord(const char *logPath, const char *date, const char *searchText,
                                 char *buffer, int32_t *status)
{
    *status = 2;
    if (!allBlank(buffer, SELVIC_LOG_RECORD_SIZE))
        return kNotBlank;
    const std::size_t pathLength = std::strlen(logPath);
    const std::size_t dateLength = std::strlen(date);
    // The 3 counts two separators and the NUL: lengths 6, 10 and 4 need 23 bytes, refused with 1
    // when the buffer is smaller.
    if (pathLength + dateLength + std::strlen(searchText) + 3 > SELVIC_LOG_RECORD_SIZE)
        return 1;
    std::strcpy(buffer, logPath);
    std::strcat(buffer, "|");
    std::strcat(buffer, date);
    std::strcat(buffer, "|");
    std::strcat(buffer, searchText);
    return 0;
}

#ifndef SELVIC_DOUBLE_INCOMPLETE
// Built only without SELVIC_DOUBLE_INCOMPLETE, so such a build lacks this symbol. Status is always
// 3, and the result is 0 only for platform code 98 with the one fixed entry name, else 5.
int32_t Selvic_DisconnectDup(int32_t platformCode, const char *entryName, int32_t *status)
{
    *status = 3;
    return platformCode == 98 && std::strcmp(entryName, "\xE4\xBC\x9A\xE7\xA4\xBE") == 0 ? 0 : 5; // 会社
}
#endif

} // extern "C"

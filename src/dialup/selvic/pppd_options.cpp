#include "pppd_options.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kOptionsFileLimit = 1 << 16;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::vector<std::string> PppdOptionWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] == '#') {
            at = text.find('\n', at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        std::string word;
        char quote = 0;
        for (; at < text.size() && (quote || !isBlank(text[at])); ++at) {
            const char c = text[at];
            if (c == '\\' && at + 1 < text.size())
                word.push_back(text[++at]);
            else if (quote && c == quote)
                quote = 0;
            else if (!quote && (c == '"' || c == '\''))
                quote = c;
            else
                word.push_back(c);
        }
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// Up to limit bytes of the regular file at path: its first ones, or with fromEnd its last ones
// (*cut then tells whether anything before them was left out).
std::string readRegularFile(const std::filesystem::path &path, std::size_t limit, bool fromEnd,
                            bool *cut)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        off_t start = 0;
        if (fromEnd && status.st_size > static_cast<off_t>(limit))
            start = status.st_size - static_cast<off_t>(limit);
        if (cut)
            *cut = start > 0;
        // Files under /proc tell no size: they are read up to the limit.
        text.resize(fromEnd ? static_cast<std::size_t>(status.st_size - start) : limit);
        if (start > 0 && lseek(fd, start, SEEK_SET) != start)
            text.clear();
        std::size_t filled = 0;
        while (filled < text.size()) {
            const ssize_t got = read(fd, text.data() + filled, text.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        text.resize(filled);
    }
    close(fd);
    return text;
}

} // namespace

std::string ReadSmallFile(const std::filesystem::path &path, std::size_t limit)
{
    return readRegularFile(path, limit, false, nullptr);
}

std::string ReadFileEnd(const std::filesystem::path &path, std::size_t limit, bool &cut)
{
    cut = false;
    return readRegularFile(path, limit, true, &cut);
}

std::vector<std::string> ReadPppdOptionWords(const std::filesystem::path &path)
{
    return PppdOptionWords(ReadSmallFile(path, kOptionsFileLimit));
}

std::string PppdOptionValue(const std::vector<std::string> &words, std::string_view option)
{
    std::string value;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == option)
            value = words[i + 1];
    }
    return value;
}

// libFuzzer target: any bytes as the pppd hooks' records file, read by libselvic.so through
// the program's own loader, under a root folder of its own.
#include "dial_up.h"
#include "reader_inputs.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *root = nullptr;
std::unique_ptr<DialUp> dialUp;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    root = new QTemporaryDir;
    setenv("SELVIC_ROOT", root->path().toLocal8Bit().constData(), 1);
    // The library built beside this program.
    dialUp = LoadLibraryFrom(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
    if (!dialUp) {
        std::fputs("libselvic.so did not load from this program's folder\n", stderr);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReadAsLinkRecords(*dialUp, root->path(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

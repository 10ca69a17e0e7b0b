// libFuzzer target: any bytes as the checkpoints file, read by the program's own reader.
#include "reader_inputs.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    ReadAsCheckpoints(folder.path(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

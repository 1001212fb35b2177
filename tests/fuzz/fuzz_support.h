#pragma once

// What every fuzz target shares: the entry points libFuzzer (the fuzzing
// build) and the replay (the test build) call, a process set up as the
// program's workers are, and a check that names the property an input broke.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace FuzzSupport {

// The input as bytes, copied: a reader may keep what it is given.
inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process's own for the files a reader takes by path
// (removed at exit).
QString scratchDir();
// Writes `bytes` to `name` in the scratch folder; its path.
QString writeScratch(const QString &name, const QByteArray &bytes);

// Stops the process, naming the broken property: a finding, as a crash is.
[[noreturn]] void broken(const char *what, const char *file, int line);

} // namespace FuzzSupport

#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzSupport::broken(what, __FILE__, __LINE__);                                                             \
    } while (false)

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

/// Stops the process as a crash, for libFuzzer to keep the input, when a property fails.
#define FUZZ_ASSERT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            qFatal("Property failed: %s (%s:%d)", #condition, __FILE__, __LINE__);                 \
        }                                                                                          \
    } while (false)

namespace fuzz {

/// The bytes as a QByteArray, without a copy.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

/// Qt's own warnings for each bad input would drown the fuzzer's output; fatal ones still abort.
inline void silenceQt()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
}

/// The input cut at its first `count - 1` NUL bytes into `count` parts (the last ones may be
/// empty), so that one input can carry several texts.
inline QList<QByteArray> parts(const QByteArray &input, int count)
{
    QList<QByteArray> found;
    qsizetype at = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype end = input.indexOf('\0', at);
        if (end < 0) {
            found << input.mid(at);
            at = input.size();
            continue;
        }
        found << input.mid(at, end - at);
        at = end + 1;
    }
    found << input.mid(at);
    return found;
}

} // namespace fuzz

#define FUZZ_INIT                                                                                  \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                           \
    {                                                                                              \
        fuzz::silenceQt();                                                                         \
        return 0;                                                                                  \
    }

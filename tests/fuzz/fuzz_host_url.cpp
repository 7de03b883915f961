// Host and URL validation: a host is refused, or it gives an address that is only a scheme, that
// host and a port, whatever the host's text tried to add (a path, user information, a port).
#include "exceptions/orvanto_error.h"
#include "utils/host_url.h"

#include "fuzz_support.h"

#include <QUrl>

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const std::int64_t port = std::int64_t(data[0] << 8 | data[1]) - 100;
    const QString host = QString::fromUtf8(fuzz::bytes(data + 2, size - 2));
    const bool valid = isValidHost(host);
    QString normal;
    try {
        normal = validHost(host);
        FUZZ_ASSERT(valid);
    } catch (const OrvantoError &) {
        FUZZ_ASSERT(!valid);
        return 0;
    }
    FUZZ_ASSERT(isValidHost(normal));
    FUZZ_ASSERT(validHost(normal) == normal);
    try {
        const QUrl url = hostUrl(QStringLiteral("http"), host, port);
        FUZZ_ASSERT(port >= 1 && port <= 65535);
        FUZZ_ASSERT(url.isValid());
        FUZZ_ASSERT(url.host() == normal);
        FUZZ_ASSERT(url.port() == port);
        FUZZ_ASSERT(url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery()
            && !url.hasFragment());
        // The text form reads back as the same address.
        const QUrl again(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        FUZZ_ASSERT(again == url);
    } catch (const OrvantoError &) {
        FUZZ_ASSERT(port < 1 || port > 65535);
    }
    return 0;
}

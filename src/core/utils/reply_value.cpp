/*
 * Cuts the value out of a server's reply; the MAC path needs no trimming, since normalisedMac
 * drops white space itself.
 */
#include "utils/reply_value.h"
#include "utils/mac_address.h"

namespace {
QString afterLastEquals(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    return text.mid(text.lastIndexOf(QLatin1Char('=')) + 1);
}
} // namespace

QString replyValue(const QByteArray &body)
{
    return afterLastEquals(body).trimmed();
}

QString macAddressValue(const QByteArray &body)
{
    return normalisedMac(afterLastEquals(body));
}

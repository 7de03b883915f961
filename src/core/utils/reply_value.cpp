#include "utils/reply_value.h"

#include <QRegularExpression>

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
    static const QRegularExpression separators(QStringLiteral("[\\W_]"));
    return afterLastEquals(body).remove(separators).trimmed().toUpper();
}

#include "utils/secret_mask.h"

#include <QRegularExpression>

QString maskUrlPasswords(const QString &text)
{
    // A raw "@" or "/" in a password cannot be told from the host part, so everything up to the
    // last "@" of the address goes: masking too much is harmless, too little is not.
    static const QRegularExpression userInfo(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s:@/]*):\\S*@"));
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1:***@"));
    return masked;
}

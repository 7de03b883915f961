/*
 * Keeps ASCII letters and digits by code unit, so accented letters and other scripts' digits are
 * dropped like separators.
 */
#include "utils/mac_address.h"

QString normalisedMac(QStringView text)
{
    QString mac;
    mac.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
            mac.append(c);
        else if (u >= u'a' && u <= u'z')
            mac.append(QChar(u - u'a' + u'A'));
    }
    return mac;
}

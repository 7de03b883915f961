#pragma once

#include <QByteArray>
#include <QString>

/// The value of a server's reply: the text after its last "=" (the whole body without one),
/// trimmed. "root.Brand.ProdNbr=P7304\n" gives "P7304".
QString replyValue(const QByteArray &body);

/// A MAC address reply in the form the configuration's MAC is compared in (normalisedMac).
/// "NETWORK.MacAddr=00:1a:2b:3c:4d:5e" gives "001A2B3C4D5E".
QString macAddressValue(const QByteArray &body);

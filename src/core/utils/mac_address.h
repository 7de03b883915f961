#pragma once

#include <QString>
#include <QStringView>

/// A MAC address in the one form the cameras configuration and a server's own reply are compared
/// in: ASCII letters and digits only, upper case; every separator and the underscore go.
/// "00:1a:2b-3c_4d 5e" gives "001A2B3C4D5E".
QString normalisedMac(QStringView text);

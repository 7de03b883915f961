/*
 * Calls the player's setter by name through Qt's meta-object system, so this code depends on no
 * concrete player type.
 */
#include "view_model/player_properties.h"

#include <QString>

void setPlayerProperties(
    QObject *player, std::initializer_list<std::pair<const char *, const char *>> properties)
{
    for (const auto &[name, value] : properties) {
        QMetaObject::invokeMethod(player, "setMpvProperty",
            Q_ARG(QString, QString::fromLatin1(name)), Q_ARG(QString, QString::fromLatin1(value)));
    }
}

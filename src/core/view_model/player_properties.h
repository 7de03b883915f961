#pragma once

#include <QObject>

#include <initializer_list>
#include <utility>

/// Sets libmpv properties of `player`, any object with the player's `setMpvProperty(name, value)`,
/// in their order: before a stream, as some reset others.
void setPlayerProperties(
    QObject *player, std::initializer_list<std::pair<const char *, const char *>> properties);

#pragma once

#include <QString>

/// Checks that libmpv can make and initialise a player; `error` says why not.
bool initMpvLibrary(QString *error);

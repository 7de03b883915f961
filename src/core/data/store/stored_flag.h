#pragma once

#include "data/store/key_value_store.h"

#include <QString>

#include <QCoro/QCoroTask>

/// Flags are stored as "true" or "false"; any other text fails with FormatError.
QCoro::Task<bool> readStoredFlag(KeyValueStore &store, QString key, bool whenAbsent);
QCoro::Task<> writeStoredFlag(KeyValueStore &store, QString key, bool value);

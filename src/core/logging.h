#pragma once

#include <QLoggingCategory>

// The core's log categories. Switch them with QT_LOGGING_RULES, e.g. "orvanto.cameras.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCameras)
Q_DECLARE_LOGGING_CATEGORY(lcRouter)
Q_DECLARE_LOGGING_CATEGORY(lcSocketIO)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcUnhandled)

#pragma once

#include <QLoggingCategory>

namespace sim {

// The simulator's log categories. Switch them with QT_LOGGING_RULES, e.g. "orvanto.sim.*=false".
Q_DECLARE_LOGGING_CATEGORY(lcAxis)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
Q_DECLARE_LOGGING_CATEGORY(lcRtsp)

} // namespace sim

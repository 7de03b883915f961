#pragma once

#include <QLoggingCategory>

// The desktop client's log categories, beside the core's (logging.h).
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcVideo)
Q_DECLARE_LOGGING_CATEGORY(lcMpv)
Q_DECLARE_LOGGING_CATEGORY(lcWebview)
// The web view's own log name.
Q_DECLARE_LOGGING_CATEGORY(lcSetCookies)

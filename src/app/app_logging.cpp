#include "app_logging.h"

Q_LOGGING_CATEGORY(lcApp, "orvanto.app")
Q_LOGGING_CATEGORY(lcVideo, "orvanto.video")
// What libmpv itself prints, passwords masked; its debug lines are noisy, so info and up.
Q_LOGGING_CATEGORY(lcMpv, "orvanto.video.mpv", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWebview, "orvanto.web")
Q_LOGGING_CATEGORY(lcSetCookies, "setCookies")

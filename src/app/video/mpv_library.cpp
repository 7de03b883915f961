#include "video/mpv_library.h"

#include <mpv/client.h>

#include <clocale>

bool initMpvLibrary(QString *error)
{
    // libmpv refuses to run unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle) {
        *error = QStringLiteral("libmpv could not be initialised: mpv_create failed");
        return false;
    }
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    const int status = mpv_initialize(handle);
    mpv_terminate_destroy(handle);
    if (status < 0) {
        *error = QStringLiteral("libmpv could not be initialised: %1")
                     .arg(QString::fromUtf8(mpv_error_string(status)));
        return false;
    }
    return true;
}

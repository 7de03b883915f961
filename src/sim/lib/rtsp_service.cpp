/*
 * Reports success for starting and for each added server without doing any work, and ignores
 * overlay texts and stalling; no error string is written.
 */
#include "rtsp_service.h"

namespace sim {

struct RtspService::Private
{
};

RtspService::RtspService(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

RtspService::~RtspService() = default;

bool RtspService::start(QString *)
{
    return true;
}

bool RtspService::addServer(ServerSpec &, QString *)
{
    return true;
}

void RtspService::setOverlayText(const QString &, int, const QString &) {}

void RtspService::setStalled(const QString &, bool) {}

} // namespace sim

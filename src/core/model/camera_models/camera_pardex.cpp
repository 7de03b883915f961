/*
 * Runs a camera behind a Pardex controller: init creates the control that the light, preset, rail,
 * zoom and stop features fetch through requirePardexControl for each command. Stream addresses and
 * restarts do not need that control. The streams log in with the controller's credentials from the
 * settings, not with the user's.
 */
#include "model/camera_models/camera_pardex.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_state.h"
#include "model/camera_features/pardex_control.h"
#include "settings/settings.h"
#include "model/user_state.h"

#include <array>

namespace {
// The controller serves its best stream on ch1-s1 and one lighter stream for the three lower steps.
const std::array<QString, 4> kPardexTable{
    QStringLiteral("/ch1-s2"),
    QStringLiteral("/ch1-s2"),
    QStringLiteral("/ch1-s2"),
    QStringLiteral("/ch1-s1"),
};
} // namespace

CameraPardex::CameraPardex(CameraRecord record)
    : Camera(std::move(record))
{
}

CameraPardex::~CameraPardex() = default;

void CameraPardex::init(const CameraState &state)
{
    initHttp(state.requireIp(), commandPort());
}

void CameraPardex::initHttp(QString host, std::int64_t port)
{
    // A command still running holds the earlier control through its own shared pointer, so
    // replacing it here does not cut that command off.
    m_pardexControl = std::make_shared<PardexControl>(std::move(host), port);
}

// Builds its own control on the web port instead of using the stored one on the command port, so
// it works before init too.
QCoro::Task<> CameraPardex::restartServer(CameraState state, UserState user) const
{
    // Only the presence of the user's login matters: the controller takes its own.
    if (user.credentials.hasValue())
        co_await PardexControl(state.requireIp(), webPort()).restart();
}

std::shared_ptr<PardexControl> CameraPardex::requirePardexControl() const
{
    if (!m_pardexControl)
        throw OrvantoError(QStringLiteral("pardexControl not initialized"));
    return m_pardexControl;
}

QString CameraPardex::rtspBaseUrl(const CameraState &state) const
{
    return rtspBase(state, Settings::current().pardexControllerCredentials)
        .toString(QUrl::FullyEncoded);
}

// The credentials argument is ignored. Positions 0 to 2 give the same address and 3 the best
// stream; anything else throws.
QString CameraPardex::rtspUrl(const CameraState &state, const Credentials &, int position) const
{
    if (position < 0 || position >= static_cast<int>(kPardexTable.size()))
        throw OrvantoError(QStringLiteral("Invalid quality position: %1").arg(position));
    return withPathAndQuery(rtspBase(state, Settings::current().pardexControllerCredentials),
        kPardexTable[static_cast<std::size_t>(position)]);
}

#include "view_model/camera_tile_stream.h"

#include "logging.h"
#include "model/camera_models/camera_axis.h"
#include "model/video_quality.h"
#include "utils/secret_mask.h"
#include "utils/task.h"
#include "view_model/camera_status.h"
#include "view_model/player_properties.h"
#include "view_model/user_view_model.h"

CameraTileStream::CameraTileStream(QObject *parent)
    : QObject(parent)
{
}

void CameraTileStream::setAppState(StateContainer *state)
{
    if (m_appState == state)
        return;
    m_appState = state;
    Q_EMIT appStateChanged();
    update();
}

void CameraTileStream::setCamera(const CameraStateHandle &camera)
{
    if (m_camera == camera)
        return;
    m_camera = camera;
    Q_EMIT cameraChanged();
    update();
}

void CameraTileStream::setPlayer(QObject *player)
{
    if (m_player == player)
        return;
    m_player = player;
    m_address.clear();
    // Before any stream; a wall has no sound to play.
    if (m_player)
        setPlayerProperties(m_player, {{"profile", "low-latency"}, {"hwdec", "no"}, {"aid", "no"}});
    Q_EMIT playerChanged();
    update();
}

void CameraTileStream::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    update();
}

QString CameraTileStream::maskedAddress() const
{
    return maskUrlPasswords(m_address);
}

void CameraTileStream::update()
{
    const quint64 generation = ++m_generation;
    if (!m_active || !m_player || !m_appState || !m_camera.isValid()
        || !isCameraOpenable(*m_camera.state())) {
        play({});
        return;
    }
    fireAndForget(openWithCredentials(generation));
}

QCoro::Task<> CameraTileStream::openWithCredentials(quint64 generation)
{
    QPointer<CameraTileStream> self(this);
    std::optional<Credentials> credentials;
    QPointer<UserViewModel> user = m_appState->userViewModel();
    if (const Credentials *known = user->state().credentials.valueOrNull())
        credentials = *known;
    else
        credentials = co_await user->fetchCredentials();
    if (!self || generation != m_generation || !m_appState || !user)
        co_return;
    if (!credentials) {
        qCWarning(lcUnhandled) << "Credentials not found";
        co_return;
    }
    CameraState state = *m_camera.state();
    // The checks move the address in use to whichever passed last; the tile keeps to the local
    // network while it passes, so that a check never reopens its stream. The address carries the
    // camera login: only one whose MAC address matched is ever used.
    if (state.localVerified)
        state.ip = state.camera->lan();
    else if (state.remoteConnection.hasValue())
        state.ip = state.camera->wan();
    else {
        play({});
        co_return;
    }
    // A "P7304" serves several cameras and its address names the camera: the model first.
    if (auto *axis = state.camera->as<CameraAxis>(); axis && !axis->axisServerModel()) {
        QPointer<AxisServerModels> models = m_appState->axisServerModels();
        if (const std::optional<QString> known = models->known(*state.camera)) {
            axis->setAxisServerModel(known);
        } else {
            const UserState reader
                = user->state().copyWith(LoadState<Credentials>::ofValue(*credentials));
            try {
                const QString model = co_await models->learn(state, reader);
                // The camera object outlives the tile: the camera view reads it from there.
                axis->setAxisServerModel(model);
            } catch (...) {
                // The next check's outcome tries again; the tile waits meanwhile.
                qCInfo(lcCameras).noquote()
                    << "No server model for" << state.camera->title()
                    << "yet:" << describeException(std::current_exception());
                co_return;
            }
            if (!self || generation != m_generation)
                co_return;
        }
    }
    try {
        play(state.camera->rtspUrl(state, *credentials, videoQualityPosition(VideoQuality::low)));
    } catch (const std::exception &error) {
        qCWarning(lcUnhandled) << "No stream address:" << error.what();
        play({});
    }
}

void CameraTileStream::play(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    Q_EMIT addressChanged();
    if (!m_player)
        return;
    if (address.isEmpty())
        QMetaObject::invokeMethod(m_player, "stop");
    else
        QMetaObject::invokeMethod(m_player, "open", Q_ARG(QString, address));
}

/*
 * Keeps a camera's current state and replaces it as checks, relay commands and stored preferences
 * complete. The connection checks are coroutines that may overlap: each takes a number when it
 * starts, and claim() decides by that number whether its outcome may still be written. Changes go
 * through update(), which swaps the state and signals it. Since m_state can be replaced during any
 * wait, the methods hold the camera themselves and read the state afresh before changing a list in
 * it.
 */
#include "view_model/camera_view_model.h"

#include "data/audio_repository/audio_repository.h"
#include "data/camera_repository/camera_repository.h"
#include "data/fullscreen_repository/fullscreen_repository.h"
#include "data/video_quality_repository/video_quality_repository.h"
#include "exceptions/orvanto_error.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "utils/task.h"

#include <QTimer>

namespace {

/// The one error value of a failed check: the outcome carries no detail.
LoadState<bool> connectionFailed()
{
    // Built once and shared by every failed outcome, as the error is the same for both kinds of
    // check.
    static const std::exception_ptr error
        = std::make_exception_ptr(OrvantoError(QStringLiteral("Connection failed")));
    return LoadState<bool>::ofError(error);
}

constexpr int kPushButtonDelayMs = 1000;

bool isPushButton(const QString &relayType)
{
    return relayType == QLatin1String("Poussoir") || relayType == QLatin1String("CornActiv");
}

} // namespace

CameraViewModel::CameraViewModel(
    std::shared_ptr<const CameraState> initial, KeyValueStore &store, QObject *parent)
    : QObject(parent)
    , m_state(std::move(initial))
    , m_store(store)
{
}

CameraViewModel::~CameraViewModel()
{
    // A check under way must neither outlive its view model nor resume on it later: its request
    // is aborted and its wait for a turn cut short now, and it finds the view model gone.
    *m_live = false;
    // The flag is lowered first because an abort can resume a check into its catch block, which
    // must then read false and leave the members alone.
    m_checkRequests.abortAll();
    releaseTurnsOf(this);
}

// Each call builds a new repository, but all of them work within m_checkRequests, which is how the
// destructor's abortAll() reaches their requests.
CameraRepository CameraViewModel::checkRepository() const
{
    return CameraRepository(m_store, HttpClient::withTimeouts().within(m_checkRequests));
}

void CameraViewModel::update(const CameraState::Changes &changes)
{
    // The new state is in place before the signal, so that a slot calling state() reads it and not
    // the one before.
    m_state = std::make_shared<const CameraState>(m_state->copyWith(changes));
    Q_EMIT stateChanged();
}

// Equal numbers pass because one check may write twice, first the answer and then the MAC address
// result. With checks 1 and 2 started and 2 written, 1 is refused (1 < 2) while 2 may write again.
bool CameraViewModel::claim(CheckOrder &checks, quint64 order)
{
    if (order < checks.written)
        return false;
    checks.written = order;
    return true;
}

void CameraViewModel::failCheck(CheckOrder &checks, quint64 order, bool local)
{
    if (!claim(checks, order))
        return;
    const Camera &camera = *m_state->camera;
    const QString failed = local ? camera.lan() : camera.wan();
    const QString other = local ? camera.wan() : camera.lan();
    // The local outcome shows true before the MAC address is compared: only a match counts.
    const bool otherPassed = local ? m_state->remoteConnection.hasValue() : m_state->localVerified;
    // The address in use must be one whose latest check passed.
    std::optional<QString> ip = m_state->ip;
    // With ip at the lan, a failed local check moves it to the wan if the remote check has passed.
    // If the other address has not passed, or ip is empty or already the other one, it stays as it
    // is.
    if (ip == failed && otherPassed)
        ip = other;
    if (local)
        update({.ip = ip, .localConnection = connectionFailed(), .localVerified = false});
    else
        update({.ip = ip, .remoteConnection = connectionFailed()});
}

QCoro::Task<> CameraViewModel::checkLocalConnection(UserState user)
{
    // The camera outlives every state and this task keeps it alive across the waits.
    const std::shared_ptr<Camera> camera = m_state->camera;
    // A slow check that ends after a newer one writes nothing.
    const quint64 order = ++m_localChecks.started;
    // A copy of the shared flag, readable after the view model is destroyed; the members are not,
    // so the flag is tested before they are used again.
    const std::shared_ptr<const bool> live = m_live;
    // Without credentials the check fails at once and sends no request, except for a CameraPardex,
    // which is checked all the same.
    if (!user.credentials.hasValue() && !camera->is<CameraPardex>()) {
        failCheck(m_localChecks, order, true);
        co_return;
    }
    try {
        co_await checkRepository().localConnectionCheck(*camera);
        if (!*live)
            co_return;
        // Shown at once, before the MAC address is known; the address only once it matches.
        if (claim(m_localChecks, order))
            update({.localConnection = LoadState<bool>::ofValue(true)});
        // Answers of a large site arrive in bursts; their next requests go out a few per turn.
        co_await WaitForTurn{this};
        // The view model may have gone during the wait for a turn, and checkRepository() reads its
        // members.
        if (!*live)
            co_return;
        const QString mac = co_await checkRepository().getMacAddress(
            camera->lan(), camera->webPort(), camera->type(), user);
        // Thrown so that a mismatch ends in the catch block below, handled just like a server that
        // does not answer.
        if (mac != camera->mac())
            throw OrvantoError(QStringLiteral("Mac address mismatch"));
    } catch (...) {
        // A request aborted by the destructor also lands here, with the flag already false, and
        // then nothing is written.
        if (*live)
            failCheck(m_localChecks, order, true);
        co_return;
    }
    // Claimed again, since a newer check may have written during the waits. Address, outcome and
    // verification go into one state, so that watchers never see the new ip without localVerified.
    if (*live && claim(m_localChecks, order))
        update({.ip = camera->lan(),
            .localConnection = LoadState<bool>::ofValue(true),
            .localVerified = true});
}

// Nothing is written when the server first answers, unlike in the local check. A value in
// remoteConnection therefore means that the MAC address matched, and failCheck() relies on this
// when it falls back to the wan.
QCoro::Task<> CameraViewModel::checkRemoteConnection(UserState user)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    const quint64 order = ++m_remoteChecks.started;
    const std::shared_ptr<const bool> live = m_live;
    if (!user.credentials.hasValue() && !camera->is<CameraPardex>()) {
        failCheck(m_remoteChecks, order, false);
        co_return;
    }
    try {
        co_await checkRepository().remoteConnectionCheck(*camera);
        co_await WaitForTurn{this};
        if (!*live)
            co_return;
        const QString mac = co_await checkRepository().getMacAddress(
            camera->wan(), camera->webPort(), camera->type(), user);
        if (mac != camera->mac())
            throw OrvantoError(QStringLiteral("Mac address mismatch"));
    } catch (...) {
        if (*live)
            failCheck(m_remoteChecks, order, false);
        co_return;
    }
    // Success moves ip to the wan even if it was at the lan: the check that passes last sets the
    // address in use.
    if (*live && claim(m_remoteChecks, order))
        update({.ip = camera->wan(), .remoteConnection = LoadState<bool>::ofValue(true)});
}

// The reference points into the camera, so a caller that waits on it must hold the camera's shared
// pointer meanwhile.
AxisRelayCamera &CameraViewModel::requireRelays() const
{
    auto *relays = m_state->camera->as<AxisRelayCamera>();
    if (!relays)
        throw OrvantoError(QStringLiteral("This camera does not support Relays"));
    return *relays;
}

QCoro::Task<> CameraViewModel::checkRelay(int relay)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    AxisRelayCamera &relays = requireRelays();
    const int index = camera->relayOffset(relay);
    const bool on = co_await relays.checkRelay(index);
    // Copied after the wait, not before: when relays 0 and 1 are read together, an earlier copy
    // would undo the entry the other read has just written.
    auto entries = m_state->relays;
    entries.at(index) = on;
    update({.relays = entries});
}

QCoro::Task<> CameraViewModel::toggleRelay(int relay)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    // Called only for its exception, so that a camera without relays stops here before its entries
    // are looked at.
    requireRelays();
    const int index = camera->relayOffset(relay);
    // An entry that is not true, whether off or not read yet, leads to switching on.
    if (m_state->relays.at(index) == true) {
        co_await relayOff(index);
        co_return;
    }
    co_await relayOn(index);
    if (isPushButton(camera->relayType())) {
        // The index already includes the offset, so it goes to relayOff() as it is; applying
        // relayOffset() again would shift it twice. With this as the context, Qt drops the call if
        // the view model goes first.
        QTimer::singleShot(
            kPushButtonDelayMs, this, [this, index] { fireAndForget(relayOff(index)); });
    }
}

QCoro::Task<> CameraViewModel::relayOn(int index)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    co_await requireRelays().relayOn(index);
    // Taken from the state current after the request, for the same reason as in checkRelay().
    auto entries = m_state->relays;
    entries.at(index) = true;
    update({.relays = entries});
}

QCoro::Task<> CameraViewModel::relayOff(int index)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    co_await requireRelays().relayOff(index);
    auto entries = m_state->relays;
    entries.at(index) = false;
    update({.relays = entries});
}

QCoro::Task<> CameraViewModel::initIsMuted()
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    // The repository gets a reference to the camera, which the local shared pointer keeps valid
    // during the wait.
    const bool muted = co_await AudioRepository(m_store).getIsMuted(*camera);
    update({.isMuted = muted});
}

QCoro::Task<> CameraViewModel::initIsFullScreen()
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    const bool fullScreen = co_await FullScreenRepository(m_store).getIsFullScreen(*camera);
    update({.isFullScreen = fullScreen});
}

QCoro::Task<VideoQuality> CameraViewModel::loadVideoQuality()
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    const VideoQuality quality = co_await VideoQualityRepository(m_store).getVideoQuality(*camera);
    update({.videoQuality = quality});
    co_return quality;
}

QCoro::Task<> CameraViewModel::toggleIsMuted()
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    // Fixed before the wait, so that the value stored and the value shown are the same.
    const bool muted = !m_state->isMuted;
    co_await AudioRepository(m_store).setIsMuted(*camera, muted);
    update({.isMuted = muted});
}

QCoro::Task<> CameraViewModel::toggleFullScreen()
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    const bool fullScreen = !m_state->isFullScreen;
    co_await FullScreenRepository(m_store).setIsFullScreen(*camera, fullScreen);
    update({.isFullScreen = fullScreen});
}

QCoro::Task<> CameraViewModel::setVideoQuality(VideoQuality quality)
{
    const std::shared_ptr<Camera> camera = m_state->camera;
    co_await VideoQualityRepository(m_store).setVideoQuality(*camera, quality);
    update({.videoQuality = quality});
}

QCoro::Task<> CameraViewModel::restartServer(UserState user)
{
    // The whole state is held, not just the camera, because a reference to it is passed into a
    // restart that outlasts this moment's m_state.
    const std::shared_ptr<const CameraState> state = m_state;
    if (state->camera->is<OnOffCamera>()) {
        if (auto *axis = state->camera->as<CameraAxis>())
            co_await axis->restartServer(*state, user);
    } else if (auto *pardex = state->camera->as<CameraPardex>()) {
        co_await pardex->restartServer(*state, user);
    }
}

#pragma once

#include "view_model/camera_state_handle.h"
#include "view_model/state_container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class CameraActivation;
class LightController;
class MotionControls;
class PresetsController;
class Router;
class SettingModalController;

/// The camera view's behaviour: its start sequence (credentials, the camera's init, the stored
/// settings, the stream), the player kept in step with the mute flag and the quality, and its
/// leave sequence. The player is any object with the player's `setMpvProperty(name, value)`,
/// `open(address)` and `volume`, so the screen brings its own.
class CameraViewSession : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("view_model/controls/motion_controls.h")
    Q_MOC_INCLUDE("view_model/controls/light_controller.h")
    Q_MOC_INCLUDE("view_model/controls/presets_controller.h")
    Q_MOC_INCLUDE("view_model/router.h")
    Q_MOC_INCLUDE("view_model/setting_modal_controller.h")
    Q_PROPERTY(StateContainer *appState READ appState WRITE setAppState NOTIFY cameraChanged)
    Q_PROPERTY(CameraStateHandle camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// Where the settings sheet's confirmed restart goes.
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)
    Q_PROPERTY(MotionControls *controls READ controls NOTIFY cameraChanged)
    /// The light and presets controls, null where the camera has none.
    Q_PROPERTY(LightController *light READ light NOTIFY cameraChanged)
    Q_PROPERTY(PresetsController *presets READ presets NOTIFY cameraChanged)
    Q_PROPERTY(SettingModalController *settings READ settings NOTIFY cameraChanged)
    Q_PROPERTY(QString title READ title NOTIFY cameraChanged)
    Q_PROPERTY(bool muted READ isMuted NOTIFY stateChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY stateChanged)
    /// The quality's position, 0 (low) to 3 (extreme).
    Q_PROPERTY(int quality READ quality NOTIFY stateChanged)
    /// The stream's address, its password masked: what the screen may show or log.
    Q_PROPERTY(QString maskedStreamAddress READ maskedStreamAddress NOTIFY streamChanged)
    /// Which controls the panel shows, from the camera's capabilities.
    Q_PROPERTY(bool hasZoom READ hasZoom NOTIFY cameraChanged)
    Q_PROPERTY(bool hasJoystick READ hasJoystick NOTIFY cameraChanged)
    Q_PROPERTY(bool hasRail READ hasRail NOTIFY cameraChanged)
    Q_PROPERTY(bool hasLight READ hasLight NOTIFY cameraChanged)
    Q_PROPERTY(bool hasAuto READ hasAuto NOTIFY cameraChanged)
    Q_PROPERTY(bool hasPresets READ hasPresets NOTIFY cameraChanged)

public:
    explicit CameraViewSession(QObject *parent = nullptr);
    /// Leaves, if the screen has not.
    ~CameraViewSession() override;

    StateContainer *appState() const { return m_appState; }
    void setAppState(StateContainer *state);
    CameraStateHandle camera() const { return m_camera; }
    void setCamera(const CameraStateHandle &camera);
    QObject *player() const { return m_player; }
    void setPlayer(QObject *player);
    Router *router() const;
    void setRouter(Router *router);
    MotionControls *controls() const { return m_controls; }
    LightController *light() const { return m_light; }
    PresetsController *presets() const { return m_presets; }
    SettingModalController *settings() const { return m_settings; }
    CameraViewModel *viewModel() const { return m_viewModel; }

    QString title() const;
    bool isMuted() const;
    bool isFullScreen() const;
    int quality() const;
    QString maskedStreamAddress() const;
    bool hasZoom() const;
    bool hasJoystick() const;
    bool hasRail() const;
    bool hasLight() const;
    bool hasAuto() const;
    bool hasPresets() const;

    /// The start sequence; once the camera, the state and the player are set. Not awaited: a
    /// failure ends it silently (reported to the unhandled-error log), nothing is opened.
    Q_INVOKABLE void start();
    /// The leave sequence: every button let go, the light's time-of-day rule cancelled, then off,
    /// stop-loop, rail stop and light off as the camera has them. Runs once; not awaited.
    Q_INVOKABLE void leave();
    /// The view's keys: those of the motion controls (MotionControls::keyPressed), and 1 to 7 for
    /// the presets of those numbers, where the camera has presets: alone they go there, with Ctrl
    /// they ask to store the current position there (presetStoreAsked), once per press. True
    /// when the key is one of these.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE bool keyReleased(int key, bool autoRepeat);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void setQuality(int position);
    /// A new empty file for a snapshot taken now, for the player to fill: in the user's Pictures
    /// folder (made when missing), named after the camera and the time (snapshot_file.h). Made
    /// at once, so that two pictures of one second never share a file. Empty when none could be.
    Q_INVOKABLE QString reserveSnapshotFile() const;
    /// Removes the file reserved for a snapshot that failed, while it is still empty.
    Q_INVOKABLE void releaseSnapshotFile(const QString &path) const;

Q_SIGNALS:
    void cameraChanged();
    void playerChanged();
    void routerChanged();
    void stateChanged();
    void streamChanged();
    /// Ctrl with a preset's key: the screen asks for a confirmation before setPreset(index).
    void presetStoreAsked(int index);

private:
    QCoro::Task<> startSequence();
    void followState();
    /// Opens the camera's stream at its address in use, for these credentials and quality.
    void openStream(const Credentials &credentials, VideoQuality quality);
    void applyVolume();

    QPointer<StateContainer> m_appState;
    CameraStateHandle m_camera;
    QPointer<QObject> m_player;
    QPointer<CameraViewModel> m_viewModel;
    MotionControls *m_controls = nullptr;
    LightController *m_light = nullptr;
    PresetsController *m_presets = nullptr;
    SettingModalController *m_settings = nullptr;
    QPointer<Router> m_router;
    QString m_streamAddress;
    bool m_started = false;
    bool m_left = false;
    std::shared_ptr<CameraActivation> m_activation;
    std::optional<bool> m_lastMuted;
    std::optional<VideoQuality> m_lastQuality;
    QMetaObject::Connection m_watch;
};

#pragma once

#include "model/video_quality.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class CameraViewModel;
class ModalViewModel;
class Router;
class StateContainer;

/// The settings sheet of one camera view: sound, picture and quality, the two relay actions, the
/// restart of the camera's server, and the run-wide open flag of ModalViewModel. Each action starts
/// one operation of the camera view model without waiting; a failure goes to the unhandled-error
/// log only, and the controls keep showing the state, which it leaves unchanged.
class SettingModalController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSettingsOpen READ isSettingsOpen NOTIFY modalChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY stateChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY stateChanged)
    /// The quality's position, 0 (low) to 3 (extreme).
    Q_PROPERTY(int videoQuality READ videoQuality NOTIFY stateChanged)
    Q_PROPERTY(QStringList videoQualityLabels READ videoQualityLabels CONSTANT)
    Q_PROPERTY(bool hasRelays READ hasRelays CONSTANT)
    /// "Action 1" and "Action 2": the relay entries at the camera's relayOffset(0) and
    /// relayOffset(1).
    Q_PROPERTY(bool action1 READ action1 NOTIFY stateChanged)
    Q_PROPERTY(bool action2 READ action2 NOTIFY stateChanged)

public:
    /// The sheet of the camera view that works on `viewModel`.
    SettingModalController(
        StateContainer *appState, CameraViewModel *viewModel, QObject *parent = nullptr);

    /// Where the confirmed restart goes; none, it goes nowhere.
    void setRouter(Router *router);

    bool isSettingsOpen() const;
    bool isMuted() const;
    bool isFullScreen() const;
    int videoQuality() const;
    /// "Faible", "Moyenne", "Elevée", "Excellente": the labels of the four stops.
    static QStringList videoQualityLabels();
    bool hasRelays() const;
    /// Whether the relay entry that relay `relay` (0 or 1) switches is on; unset shows off.
    bool isRelayOn(int relay) const;
    bool action1() const { return isRelayOn(0); }
    bool action2() const { return isRelayOn(1); }

    /// The quality of a slider value: 0 low, 1 medium, 2 high, anything else extreme.
    static VideoQuality videoQualityOfSliderValue(double value);

    Q_INVOKABLE void toggleModalSettings();
    Q_INVOKABLE void toggleIsMuted();
    Q_INVOKABLE void toggleFullScreen();
    /// A stop of the slider reached: setVideoQuality with that stop's quality.
    Q_INVOKABLE void setVideoQuality(double sliderValue);
    Q_INVOKABLE void toggleRelay(int relay);
    /// The restart button: closes the sheet, then asks for the confirmation.
    Q_INVOKABLE void restart();
    /// The confirmed restart: starts restartServer with the current user state, then goes to
    /// "/camerasList", which closes the camera view.
    Q_INVOKABLE void confirmRestart();

Q_SIGNALS:
    void modalChanged();
    void stateChanged();
    /// The sheet is closed; the screen shows the restart dialog.
    void restartConfirmationRequested();

private:
    ModalViewModel *modal() const;

    QPointer<StateContainer> m_appState;
    QPointer<Router> m_router;
    QPointer<CameraViewModel> m_viewModel;
};

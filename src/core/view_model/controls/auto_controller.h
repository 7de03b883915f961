#pragma once

#include "view_model/controls/auto_mode.h"
#include "view_model/controls/press_gesture.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Camera;
class ControlClock;

/// AutoController: the automatic-mode button of an AutoCamera. A tap flips AutoMode and sends
/// `auto`, the same command whichever way the flag went.
class AutoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PressGesture *button READ button CONSTANT)
    Q_PROPERTY(AutoMode *autoMode READ autoMode CONSTANT)

public:
    /// `camera` must be an AutoCamera.
    AutoController(std::shared_ptr<Camera> camera, AutoMode *autoMode, ControlClock &clock,
        QObject *parent = nullptr);

    PressGesture *button() const { return m_button; }
    AutoMode *autoMode() const { return m_autoMode; }

private:
    /// `_auto`.
    void toggleAuto();

    const std::shared_ptr<Camera> m_camera;
    QPointer<AutoMode> m_autoMode;
    PressGesture *m_button;
};

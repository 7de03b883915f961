#pragma once

#include "view_model/controls/press_gesture.h"
#include "view_model/controls/preset_modal_open.h"

#include <QList>
#include <QObject>

#include <memory>

class Camera;
class ControlClock;

/// PresetsController: the presets button of a PresetsCamera, which opens and closes the presets
/// sheet, and the sheet's actions: store the camera's position in a preset, or move it there.
/// The actions neither wait, nor close the sheet, nor ask for confirmation.
class PresetsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PressGesture *button READ button CONSTANT)
    Q_PROPERTY(PresetModalOpen *presetModalOpen READ presetModalOpen CONSTANT)
    /// The indexes of presetList, 0 to 6: the card shown as Position 1 is preset 0.
    Q_PROPERTY(QList<int> presetList READ presetIndexes CONSTANT)

public:
    /// `camera` must be a PresetsCamera.
    PresetsController(
        std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent = nullptr);

    PressGesture *button() const { return m_button; }
    PresetModalOpen *presetModalOpen() const { return m_open; }
    static QList<int> presetIndexes();

    /// `_openPresetsMenu`: the button's tap and the sheet's close action.
    Q_INVOKABLE void openPresetsMenu();
    /// `_setPreset`: the camera's setPreset with the preset's index.
    Q_INVOKABLE void setPreset(int index);
    /// `_goToPreset`: the camera's goToPreset with the preset's index.
    Q_INVOKABLE void goToPreset(int index);

private:
    const std::shared_ptr<Camera> m_camera;
    PresetModalOpen *m_open;
    PressGesture *m_button;
};

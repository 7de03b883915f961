#pragma once

#include "model/modal_state.h"

#include <QObject>

/// The observable holder of the one ModalState. It lives for the whole run, so a camera view left
/// with the settings sheet open opens the next one with the sheet open.
class ModalViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSettingsOpen READ isSettingsOpen NOTIFY stateChanged)

public:
    using QObject::QObject;

    const ModalState &state() const { return m_state; }
    bool isSettingsOpen() const { return m_state.isSettingsOpen; }

    /// Opens the settings sheet when it is closed and closes it when it is open.
    Q_INVOKABLE void toggleModalSettings();

Q_SIGNALS:
    void stateChanged();

private:
    ModalState m_state;
};

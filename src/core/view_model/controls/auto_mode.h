#pragma once

#include <QObject>

/// AutoMode: whether the camera's automatic mode is taken to be on. Held by the controls of one
/// camera view, so each view starts with it off.
class AutoMode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    using QObject::QObject;

    bool isActive() const { return m_active; }
    /// Flips the flag; the new value.
    Q_INVOKABLE bool toggle();
    Q_INVOKABLE void deactivate();

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};

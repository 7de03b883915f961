#pragma once

#include <QObject>

/// PresetModalOpen: whether the presets side sheet is open. Held by the controls of one camera
/// view, so each view starts with the sheet closed.
class PresetModalOpen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)

public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    /// Flips the flag; the new value.
    Q_INVOKABLE bool toggle();

Q_SIGNALS:
    void isOpenChanged();

private:
    bool m_open = false;
};

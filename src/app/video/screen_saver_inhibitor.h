#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// Keeps the display awake while `active`: the freedesktop ScreenSaver interface on the session
/// bus, inhibited while active and released when it is not, or when this object goes. Without
/// such a service nothing happens but a log line.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    /// The service has granted the inhibition and it is still held.
    Q_PROPERTY(bool inhibited READ isInhibited NOTIFY inhibitedChanged)

public:
    using QObject::QObject;
    ~ScreenSaverInhibitor() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isInhibited() const { return m_cookie.has_value(); }

Q_SIGNALS:
    void activeChanged();
    void inhibitedChanged();

private:
    void inhibit();
    void release();

    bool m_active = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};

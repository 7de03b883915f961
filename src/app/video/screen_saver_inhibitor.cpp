/*
 * Holds off the desktop's screen saver over D-Bus without blocking the caller. Switching active on
 * sends Inhibit, and the cookie in the reply is kept as proof of the grant; switching it off, or
 * destroying the object, sends that cookie back with UnInhibit. Because the reply comes later, a
 * switch made in between is settled when it arrives.
 */
#include "video/screen_saver_inhibitor.h"
#include "app_logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

QDBusMessage unInhibitCall(uint cookie)
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    return call;
}
} // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Tests whether a cookie is held, not its value, so a cookie of 0 is given back too.
    if (m_cookie)
        QDBusConnection::sessionBus().asyncCall(unInhibitCall(*m_cookie));
}

void ScreenSaverInhibitor::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        inhibit();
    else
        release();
    Q_EMIT activeChanged();
}

void ScreenSaverInhibitor::inhibit()
{
    // At most one request or cookie exists at a time. On, off, on before the reply sends one
    // Inhibit, and its cookie is kept because m_active is true again when it arrives.
    if (m_pending || m_cookie)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    //: Why the screen saver is held off, as the desktop shows it
    call << QStringLiteral("Orvanto+")
         << QCoreApplication::translate("ScreenSaver", "Vidéo en direct");
    m_pending = true;
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_pending = false;
        const QDBusPendingReply<uint> reply = *watcher;
        // A refusal leaves active true and inhibited false; the next request waits until active
        // goes off and on again.
        if (reply.isError()) {
            qCInfo(lcVideo) << "The display may sleep during the video:" << reply.error().message();
            return;
        }
        m_cookie = reply.value();
        Q_EMIT inhibitedChanged();
        // Stopped while the service was answering.
        if (!m_active)
            release();
    });
}

void ScreenSaverInhibitor::release()
{
    if (!m_cookie)
        return;
    QDBusConnection::sessionBus().asyncCall(unInhibitCall(*m_cookie));
    // Cleared before the signal, so its handlers read inhibited as false and a repeated release
    // sends nothing.
    m_cookie.reset();
    Q_EMIT inhibitedChanged();
}

#pragma once

// The keyring of the test program's own session (see test_session.h), and what a user does with
// its prompts.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QString>

#include <dlfcn.h>
#include <unistd.h>

namespace keyring {

/// The password keyring-session.sh unlocks the login keyring with.
inline const QString kPassword = QStringLiteral("orvanto-session");

/// Locks the default keyring: the vault's next use asks the user to unlock it.
inline bool lock()
{
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage reply = service.call(QStringLiteral("Lock"),
        QVariant::fromValue(QList<QDBusObjectPath>{
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))}));
    return reply.type() == QDBusMessage::ReplyMessage;
}

/// Whether the desktop's prompt (gcr-prompter) is up on the bus.
inline bool promptShown()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.gnome.keyring.SystemPrompter"));
}

/// The keyring daemon's process, to stop and continue it as a vault that hangs for a while.
inline pid_t daemonPid()
{
    return pid_t(QDBusConnection::sessionBus()
                     .interface()
                     ->servicePid(QStringLiteral("org.freedesktop.secrets"))
                     .value());
}

/// Types `text` then Return (or only Escape, to dismiss) into the display's focused window, as
/// the user answering the prompt does. XTest is loaded at run time: no build dependency.
inline bool type(const QString &text, bool dismiss = false)
{
    using OpenDisplay = void *(*)(const char *);
    using StringToKeysym = unsigned long (*)(const char *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    using Flush = int (*)(void *);
    using CloseDisplay = int (*)(void *);
    using FakeKeyEvent = int (*)(void *, unsigned int, int, unsigned long);
    void *x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    void *xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst)
        return false;
    const auto openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    const auto toKeysym = reinterpret_cast<StringToKeysym>(::dlsym(x11, "XStringToKeysym"));
    const auto toKeycode = reinterpret_cast<KeysymToKeycode>(::dlsym(x11, "XKeysymToKeycode"));
    const auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
    const auto closeDisplay = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    const auto fake = reinterpret_cast<FakeKeyEvent>(::dlsym(xtst, "XTestFakeKeyEvent"));
    void *display = openDisplay(nullptr);
    if (!display)
        return false;
    const auto press = [&](const char *name) {
        const unsigned char code = toKeycode(display, toKeysym(name));
        fake(display, code, 1, 0);
        fake(display, code, 0, 0);
    };
    if (!dismiss) {
        for (const QChar c : text) {
            const QByteArray name
                = c == QLatin1Char('-') ? QByteArray("minus") : QString(c).toLatin1();
            press(name.constData());
        }
    }
    press(dismiss ? "Escape" : "Return");
    flush(display);
    closeDisplay(display);
    return true;
}

} // namespace keyring

#pragma once

#include <QDateTime>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

/// setCookies and deleteCookies: the support site's login cookie in a web view's cookie store,
/// so that the site's pages open signed in, and nothing left once a page closes.
class WebCookies : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The login cookie for `supportSite` from the stored "name=value" text (split at the first
    /// "="): domain "." + host, path "/", secure, 3,650 days. No value without an "=".
    static std::optional<QNetworkCookie> loginCookie(
        const QString &authCookie, const QUrl &supportSite, const QDateTime &now);

    /// Sets the login cookie in `profile`, then loads `address` in `view`: the first request of
    /// the page already carries the cookie. The page loads whether or not the cookie was set.
    Q_INVOKABLE void openSignedIn(QObject *view, QObject *profile, const QUrl &address);
    /// Removes every cookie of `profile` (the shared environment when null).
    Q_INVOKABLE void deleteCookies(QObject *profile);
    /// Removes every cookie of the profile the pages use: sign-out.
    Q_INVOKABLE void deleteAllCookies();

    /// Sets the login cookie in `profile`'s store. Not signed in: a log line, and no cookie.
    static QCoro::Task<> setCookies(QObject *profile);
};

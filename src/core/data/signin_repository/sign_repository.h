#pragma once

#include "data/store/key_value_store.h"
#include "protocol/credentials.h"
#include "model/camera/helpdesk_credentials.h"
#include "utils/http_client.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

/// The support site's sign-in and the stored sign-in records. Holds nothing between calls: make
/// one per operation.
///
/// Failures of `login`: TransportError (no connection, time-out, nonce status outside 200 to
/// 299), LoginException (the site refused), FormatError (a malformed answer). Nothing of the
/// sign-in (login, password, nonce, cookie) is ever logged.
class SignRepository
{
public:
    /// Against `Settings::current().supportSite` and the process's store.
    SignRepository();
    SignRepository(QUrl supportSite, KeyValueStore &store);

    /// The sign-in form's one-time token.
    QCoro::Task<QString> getHelpdeskLoginFormNonce();
    /// Signs in, stores both records and drops the previous account's offline copy of the
    /// cameras; on any failure nothing is stored and what was stored stays, even when the vault
    /// carries out a write after the sign-in gave up waiting for it.
    QCoro::Task<> login(QString login, QString password);
    /// Throws AuthException when no record is stored.
    QCoro::Task<Credentials> getCredentials();
    QCoro::Task<std::optional<Credentials>> fetchCredentials();
    QCoro::Task<std::optional<HelpdeskCredentials>> getHelpdeskCredentials();
    /// Removes every entry of the store.
    QCoro::Task<> clearUserConnection();

    /// The two records a successful sign-in returns.
    struct SignedIn
    {
        Credentials credentials;
        HelpdeskCredentials helpdeskCredentials;
    };
    /// The nonce of the nonce answer's body. Throws LoginException when the site says no,
    /// FormatError when the body is malformed.
    static QString nonceFromAnswer(const QByteArray &body);
    /// The records of the sign-in answer's body for `login`. Throws as `login` does.
    static SignedIn signedInFromAnswer(const QByteArray &body, const QString &login);

private:
    QUrl endpoint(const QString &query) const;
    QCoro::Task<SignedIn> handleHelpdeskLogin(QString login, QString password);
    QCoro::Task<> storeCredentials(SignedIn records);

    QUrl m_supportSite;
    KeyValueStore &m_store;
    HttpClient m_client;
};

/// The stored support-site login cookie (name=value), for "Cookie" headers and the web view.
/// Throws AuthException when no support-site record is stored.
QCoro::Task<QString> getAuthCookie();
QCoro::Task<QString> getAuthCookie(KeyValueStore &store);

#pragma once

#include "protocol/credentials.h"
#include "model/camera/helpdesk_credentials.h"
#include "model/user_state.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// The observable holder of the signed-in customer. Every change replaces the whole state and
/// emits stateChanged. Each operation uses a new SignRepository (the support site of the current
/// settings, the process's store).
class UserViewModel : public QObject
{
    Q_OBJECT
    /// The support-site login for the drawer; empty until loaded.
    Q_PROPERTY(QString helpdeskLogin READ helpdeskLogin NOTIFY stateChanged)

public:
    explicit UserViewModel(QObject *parent = nullptr);

    const UserState &state() const { return m_state; }
    QString helpdeskLogin() const;

    /// Whether a readable sign-in is stored: readable credentials, and a readable support-site
    /// record if there is one. Never fails; needs no instance.
    static QCoro::Task<bool> checkUserConnection();

    /// Signs in, then loads both records into the state. Failures pass on unchanged
    /// (TransportError, LoginException, FormatError) and leave the state as it was.
    QCoro::Task<> login(QString login, QString password);
    /// The stored credentials, also set into the state; no value (state unchanged) when none.
    /// Takes the read that prefetchCredentials() started, if it started within two seconds.
    QCoro::Task<std::optional<Credentials>> fetchCredentials();
    /// Starts reading the stored credentials for the next fetchCredentials(): opening a camera
    /// asks for them first, and the vault can answer while the camera's screen is being built.
    void prefetchCredentials();
    void setCredentials(Credentials credentials);
    /// Loads the stored support-site record into the state, when there is one.
    QCoro::Task<> fetchHelpdeskCredentials();
    void setHelpdeskCredentials(HelpdeskCredentials helpdeskCredentials);
    /// fetchHelpdeskCredentials, started and not awaited (the drawer's profile).
    Q_INVOKABLE void refreshHelpdeskCredentials();
    /// Starts removing every stored entry and returns at once; the state keeps its records.
    Q_INVOKABLE void clearUserConnection();

Q_SIGNALS:
    void stateChanged();
    /// A sign-in has just been stored: what was shown of the previous account must go.
    void signedIn();

private:
    void setState(UserState state);

    struct Prefetch
    {
        QElapsedTimer age;
        QFuture<std::optional<Credentials>> result;
    };

    UserState m_state;
    std::optional<Prefetch> m_prefetch;
};

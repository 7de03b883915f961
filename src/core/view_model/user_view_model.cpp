#include "view_model/user_view_model.h"

#include "data/signin_repository/sign_repository.h"
#include "utils/task.h"

UserViewModel::UserViewModel(QObject *parent)
    : QObject(parent)
{
}

QString UserViewModel::helpdeskLogin() const
{
    const HelpdeskCredentials *record = m_state.helpdeskCredentials.valueOrNull();
    return record ? record->login : QString();
}

QCoro::Task<bool> UserViewModel::checkUserConnection()
{
    // Both reads start at once, so that a vault that does not answer costs one time-out before
    // the first window, not one per entry.
    // The repository outlives both reads, which hold on to it while they wait.
    SignRepository repository;
    QCoro::Task<Credentials> credentials = repository.getCredentials();
    QCoro::Task<std::optional<HelpdeskCredentials>> helpdesk = repository.getHelpdeskCredentials();
    bool readable = true;
    try {
        co_await std::move(credentials);
    } catch (...) {
        readable = false;
    }
    try {
        co_await std::move(helpdesk);
    } catch (...) {
        readable = false;
    }
    co_return readable;
}

QCoro::Task<> UserViewModel::login(QString login, QString password)
{
    co_await SignRepository().login(std::move(login), std::move(password));
    co_await fetchCredentials();
    co_await fetchHelpdeskCredentials();
}

QCoro::Task<std::optional<Credentials>> UserViewModel::fetchCredentials()
{
    std::optional<Credentials> credentials = co_await SignRepository().fetchCredentials();
    if (credentials)
        setCredentials(*credentials);
    co_return credentials;
}

void UserViewModel::setCredentials(Credentials credentials)
{
    setState(m_state.copyWith(LoadState<Credentials>::ofValue(std::move(credentials))));
}

QCoro::Task<> UserViewModel::fetchHelpdeskCredentials()
{
    const std::optional<HelpdeskCredentials> record
        = co_await SignRepository().getHelpdeskCredentials();
    if (record)
        setHelpdeskCredentials(*record);
}

void UserViewModel::setHelpdeskCredentials(HelpdeskCredentials helpdeskCredentials)
{
    setState(m_state.copyWith(
        std::nullopt, LoadState<HelpdeskCredentials>::ofValue(std::move(helpdeskCredentials))));
}

void UserViewModel::refreshHelpdeskCredentials()
{
    fireAndForget(fetchHelpdeskCredentials());
}

void UserViewModel::clearUserConnection()
{
    fireAndForget([]() -> QCoro::Task<> { co_await SignRepository().clearUserConnection(); }());
}

void UserViewModel::setState(UserState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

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
    try {
        co_await SignRepository().getCredentials();
        co_await SignRepository().getHelpdeskCredentials();
        co_return true;
    } catch (...) {
        co_return false;
    }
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

#include "view_model/user_view_model.h"

#include "data/signin_repository/sign_repository.h"
#include "utils/task.h"

#include <QPointer>

#include <QCoro/QCoroFuture>

#include <memory>
#include <utility>

namespace {

// Long enough for a screen to be built, short enough that nothing stored since is missed.
constexpr qint64 kPrefetchLifetimeMs = 2000;

} // namespace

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
    // Each wait may outlast the view model (a window closed, the program ending).
    const QPointer<UserViewModel> self(this);
    m_prefetch.reset();
    co_await SignRepository().login(std::move(login), std::move(password));
    if (!self)
        co_return;
    Q_EMIT signedIn();
    co_await fetchCredentials();
    if (self)
        co_await fetchHelpdeskCredentials();
}

QCoro::Task<std::optional<Credentials>> UserViewModel::fetchCredentials()
{
    const QPointer<UserViewModel> self(this);
    const std::optional<Prefetch> prefetch = std::exchange(m_prefetch, std::nullopt);
    std::optional<Credentials> credentials;
    if (prefetch && prefetch->age.elapsed() < kPrefetchLifetimeMs)
        credentials = co_await prefetch->result;
    else
        credentials = co_await SignRepository().fetchCredentials();
    if (credentials && self)
        setCredentials(*credentials);
    co_return credentials;
}

void UserViewModel::prefetchCredentials()
{
    auto promise = std::make_shared<QPromise<std::optional<Credentials>>>();
    m_prefetch = Prefetch{QElapsedTimer(), promise->future()};
    m_prefetch->age.start();
    promise->start();
    // A failure reaches whoever takes the result, as a read of its own would.
    fireAndForget(settle<std::optional<Credentials>>(
        std::move(promise), []() -> QCoro::Task<std::optional<Credentials>> {
            co_return co_await SignRepository().fetchCredentials();
        }));
}

void UserViewModel::setCredentials(Credentials credentials)
{
    setState(m_state.copyWith(LoadState<Credentials>::ofValue(std::move(credentials))));
}

QCoro::Task<> UserViewModel::fetchHelpdeskCredentials()
{
    const QPointer<UserViewModel> self(this);
    const std::optional<HelpdeskCredentials> record
        = co_await SignRepository().getHelpdeskCredentials();
    if (record && self)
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
    m_prefetch.reset();
    fireAndForget([]() -> QCoro::Task<> { co_await SignRepository().clearUserConnection(); }());
}

void UserViewModel::setState(UserState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

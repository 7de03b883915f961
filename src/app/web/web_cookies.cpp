/*
 * Builds the support site's login cookie and puts it into a web profile before a page loads there.
 * openSignedIn starts a coroutine that awaits setCookies and then gives the view its address;
 * setCookies reads the stored text, has loginCookie parse it and hands the result to the web
 * engine. A missing sign-in is only logged, while other errors are logged and passed on. The
 * delete methods empty a profile's cookie store.
 */
#include "web/web_cookies.h"
#include "app_logging.h"

#include "data/signin_repository/sign_repository.h"
#include "exceptions/auth_exception.h"
#include "settings/settings.h"
#include "utils/task.h"
#include "web/web_engine.h"
#include "web/webview_environment.h"

#include <QPointer>

namespace {
QObject *profileOrShared(QObject *profile)
{
    return profile ? profile : WebviewEnvironment::profile();
}
} // namespace

std::optional<QNetworkCookie> WebCookies::loginCookie(
    const QString &authCookie, const QUrl &supportSite, const QDateTime &now)
{
    // Only the first "=" splits, so "a=b=c" gives the name "a" and the value "b=c".
    const qsizetype separator = authCookie.indexOf(QLatin1Char('='));
    if (separator < 0)
        return std::nullopt;
    QNetworkCookie cookie(
        authCookie.left(separator).toUtf8(), authCookie.mid(separator + 1).toUtf8());
    cookie.setDomain(QStringLiteral(".") + supportSite.host());
    cookie.setPath(QStringLiteral("/"));
    // Whole seconds, as the cookie store keeps them.
    cookie.setExpirationDate(now.addSecs(315360000));
    cookie.setSecure(true);
    cookie.setHttpOnly(false);
    return cookie;
}

void WebCookies::openSignedIn(QObject *view, QObject *profile, const QUrl &address)
{
    // The lambda captures nothing: its arguments are copied into the coroutine and outlive this
    // call. QPointer turns null if the view or profile is destroyed during the wait.
    fireAndForget(
        [](QPointer<QObject> view, QPointer<QObject> profile, QUrl address) -> QCoro::Task<> {
            // The page loads whether or not its cookie could be set; a failure is still reported.
            std::exception_ptr failure;
            try {
                co_await setCookies(profile);
            } catch (...) {
                failure = std::current_exception();
            }
            if (view)
                view->setProperty("url", address);
            if (failure)
                std::rethrow_exception(failure);
        }(view, profileOrShared(profile), address));
}

QCoro::Task<> WebCookies::setCookies(QObject *profile)
{
    QPointer<QObject> guard(profile);
    try {
        const QString authCookie = co_await getAuthCookie();
        const QUrl supportSite = Settings::current().supportSite;
        const std::optional<QNetworkCookie> cookie
            = loginCookie(authCookie, supportSite, QDateTime::currentDateTimeUtc());
        if (!cookie)
            throw std::runtime_error("the stored login cookie has no \"=\"");
        WebEngine *engine = WebEngine::load();
        // The profile may have been destroyed while the cookie text was awaited, so it is tested
        // only now. A null profile ends here too.
        if (!guard || !engine)
            co_return;
        QUrl origin = supportSite;
        origin.setPath(QStringLiteral("/category/aide-client/"));
        engine->setCookie(guard, *cookie, origin);
        qCInfo(lcSetCookies) << "Cookie has been set!";
    } catch (const AuthException &) {
        qCInfo(lcSetCookies) << "Cookie has not been set! The user is not connected.";
    } catch (...) {
        qCWarning(lcSetCookies).noquote()
            << "An unexpected error occurred: " + describeException(std::current_exception());
        throw;
    }
}

void WebCookies::deleteCookies(QObject *profile)
{
    // With a null argument this lookup may create the shared profile; it still yields null when
    // the engine cannot be opened.
    QObject *target = profileOrShared(profile);
    if (WebEngine *engine = target ? WebEngine::load() : nullptr)
        engine->deleteAllCookies(target);
}

void WebCookies::deleteAllCookies()
{
    // No profile yet means no page has run: the shared one's folder is new to this run, and
    // creating a profile only to empty it would start Chromium.
    if (QObject *profile = WebviewEnvironment::existingProfile())
        WebEngine::load()->deleteAllCookies(profile);
}

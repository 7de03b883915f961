/*
 * Checks the typed texts, runs the sign-in as a coroutine and turns its outcome into a move to the
 * cameras list or a snack bar text. The router and the user view model are set after construction
 * and held weakly, so they are checked before use. Running sign-ins are counted, which keeps the
 * loading property true until the last overlapping one has ended.
 */
#include "view_model/signin_form.h"

#include "exceptions/login_exception.h"
#include "exceptions/orvanto_error.h"
#include "settings/settings.h"
#include "utils/task.h"
#include "view_model/router.h"
#include "view_model/user_view_model.h"

#include <QCoreApplication>

SigninForm::SigninForm(QObject *parent)
    : QObject(parent)
{
}

std::optional<QString> SigninForm::validateIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return QCoreApplication::translate("SigninForm", "Veuillez entrer votre email");
    return std::nullopt;
}

std::optional<QString> SigninForm::validatePassword(const QString &password)
{
    // Tested first because an empty text would also fail the length test and get its message. Five
    // characters fail, six pass.
    if (password.isEmpty())
        return QCoreApplication::translate("SigninForm", "Please enter your password");
    if (password.size() < 6)
        return QCoreApplication::translate("SigninForm", "Password must be at least 6 characters");
    return std::nullopt;
}

QString SigninForm::failureMessage(std::exception_ptr error)
{
    // Rethrowing lets the exception's type choose the text. The first matching clause wins, so the
    // specific errors have to stay above the general ones.
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &) {
        return QCoreApplication::translate("SigninForm", "Connexion internet introuvable");
    } catch (const LoginException &) {
        return QCoreApplication::translate("SigninForm", "Les identifiants ne sont pas valides");
    } catch (const OrvantoError &e) {
        // Our own messages are fixed texts that never quote what was typed or received.
        //: %1 is an English error message of the program
        return QCoreApplication::translate("SigninForm", "Login failed: %1").arg(e.message());
    } catch (...) {
        return QCoreApplication::translate(
            "SigninForm", "Login failed: unexpected answer from the support site");
    }
}

void SigninForm::setRouter(Router *router)
{
    m_router = router;
    Q_EMIT dependenciesChanged();
}

void SigninForm::setUserViewModel(UserViewModel *user)
{
    m_user = user;
    Q_EMIT dependenciesChanged();
}

bool SigninForm::validate(const QString &identifier, const QString &password)
{
    // An empty string means no error. Both texts are checked before returning, so both messages
    // can show at once and old ones disappear.
    m_identifierError = validateIdentifier(identifier).value_or(QString());
    m_passwordError = validatePassword(password).value_or(QString());
    Q_EMIT errorsChanged();
    return m_identifierError.isEmpty() && m_passwordError.isEmpty();
}

void SigninForm::onPressSubmit(const QString &identifier, const QString &password)
{
    if (!validate(identifier, password))
        return;
    fireAndForget(submit(identifier, password));
}

// Takes the texts by value because the coroutine can outlive the references its caller was given.
QCoro::Task<> SigninForm::submit(QString identifier, QString password)
{
    QPointer<SigninForm> self(this);
    QPointer<UserViewModel> user = m_user;
    if (!user)
        co_return;
    // Counted only once a sign-in will really start, so the early return above has nothing to
    // undo.
    ++m_running;
    Q_EMIT loadingChanged();
    std::exception_ptr failure;
    try {
        co_await user->login(identifier, password);
    } catch (...) {
        // Stored rather than handled here, so that success and failure both pass the check below
        // before any member is touched.
        failure = std::current_exception();
    }
    // The screen may have been closed while the sign-in ran.
    if (!self)
        co_return;
    // Loading ends before the navigation, which may close this screen.
    --m_running;
    Q_EMIT loadingChanged();
    if (!failure) {
        if (m_router)
            m_router->go(RoutePath::camerasList);
    } else {
        Q_EMIT snackBar(failureMessage(failure), kSnackBarDuration);
    }
}

void SigninForm::onPressPasswordForgot()
{
    if (!m_router)
        return;
    // A copy, so the settings keep their own address; setPath replaces any path it had. The result
    // is the argument that the webview route requires.
    QUrl page = Settings::current().supportSite;
    page.setPath(QStringLiteral("/iump-reset-password/"));
    m_router->open(RoutePath::webview, page);
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class Router;
class UserViewModel;

/// The sign-in screen's behaviour: validation on submit, the loading flag, the failure message,
/// and where to go next.
class SigninForm : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("view_model/router.h")
    Q_MOC_INCLUDE("view_model/user_view_model.h")
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY dependenciesChanged)
    Q_PROPERTY(UserViewModel *userViewModel READ userViewModel WRITE setUserViewModel NOTIFY
            dependenciesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)

public:
    static constexpr int kSnackBarDuration = 4000;

    explicit SigninForm(QObject *parent = nullptr);

    static std::optional<QString> validateIdentifier(const QString &identifier);
    static std::optional<QString> validatePassword(const QString &password);
    /// The snack bar's text for a failed sign-in; never holds the password or an answer's body.
    static QString failureMessage(std::exception_ptr error);

    Router *router() const { return m_router; }
    void setRouter(Router *router);
    UserViewModel *userViewModel() const { return m_user; }
    void setUserViewModel(UserViewModel *user);
    bool loading() const { return m_running > 0; }
    QString identifierError() const { return m_identifierError; }
    QString passwordError() const { return m_passwordError; }

    /// Validates both texts and shows their messages; true when both pass.
    Q_INVOKABLE bool validate(const QString &identifier, const QString &password);
    Q_INVOKABLE void onPressSubmit(const QString &identifier, const QString &password);
    Q_INVOKABLE void onPressPasswordForgot();

Q_SIGNALS:
    void dependenciesChanged();
    void loadingChanged();
    void errorsChanged();
    void snackBar(const QString &text, int durationMs);

private:
    QCoro::Task<> submit(QString identifier, QString password);

    QPointer<Router> m_router;
    QPointer<UserViewModel> m_user;
    int m_running = 0;
    QString m_identifierError;
    QString m_passwordError;
};

#pragma once

#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

/// The drawer's behaviour: its menu entries and where each leads, the sign-out, the version text.
class DrawerMenu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(StateContainer *appState READ appState WRITE setAppState NOTIFY dependenciesChanged)
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY dependenciesChanged)
    /// The web pages' cookies: any object with `deleteAllCookies()`.
    Q_PROPERTY(QObject *cookies READ cookies WRITE setCookies NOTIFY dependenciesChanged)
    /// Each entry as {title, icon, action}, in the menu's order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    /// Version, "+", build number; empty until getVersion has run.
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)

public:
    explicit DrawerMenu(QObject *parent = nullptr);

    StateContainer *appState() const { return m_appState; }
    void setAppState(StateContainer *state);
    Router *router() const { return m_router; }
    void setRouter(Router *router);
    QObject *cookies() const { return m_cookies; }
    void setCookies(QObject *cookies);
    static QVariantList entries();
    QString versionText() const { return m_versionText; }

    /// The web page of an entry's action, or an empty address for "camerasList".
    static QUrl pageFor(const QString &action);

    /// Runs an entry: "camerasList" goes to the list (the drawer closes itself first); the others
    /// open their page over the current screen.
    Q_INVOKABLE void run(const QString &action);
    Q_INVOKABLE void getVersion();
    /// Deletes the web pages' cookies, removes every stored entry (not awaited) and goes to the
    /// welcome screen.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void dependenciesChanged();
    void versionTextChanged();

private:
    QPointer<StateContainer> m_appState;
    QPointer<Router> m_router;
    QPointer<QObject> m_cookies;
    QString m_versionText;
};

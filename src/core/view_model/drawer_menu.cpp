/*
 * Supplies the drawer's entries and acts on the chosen one. Each entry carries an action string,
 * which run() either turns into a route or hands to pageFor() for a web address taken from the
 * current settings. The router, the app state and the cookies are set from outside and held as
 * QPointers, which turn null when their object is deleted, so run() and logout() test them before
 * use.
 */
#include "view_model/drawer_menu.h"

#include "settings/settings.h"
#include "view_model/router.h"
#include "version_info.h"
#include "view_model/state_container.h"

#include <QCoreApplication>

namespace {
// The title is source text for translation. The action is a key that run() and pageFor() compare,
// so it has to match their strings exactly and is never translated.
struct Entry
{
    const char *title;
    const char *icon;
    const char *action;
};

// The menu's order; "Prise en main" and "Aide client" lead to the same page.
constexpr Entry kEntries[] = {
    {QT_TRANSLATE_NOOP("DrawerMenu", "Mes caméras"), "videocam_outlined", "camerasList"},
    {QT_TRANSLATE_NOOP("DrawerMenu", "Prise en main"), "play_arrow_outlined", "getStarted"},
    {QT_TRANSLATE_NOOP("DrawerMenu", "Nous contacter"), "email_outlined", "contactUs"},
    //: Opens the shop's ordering page
    {QT_TRANSLATE_NOOP("DrawerMenu", "Commander"), "shopping_cart_outlined", "order"},
    //: Opens the page that books a support appointment
    {QT_TRANSLATE_NOOP("DrawerMenu", "Rendez-vous"), "calendar_today_outlined", "meeting"},
    {QT_TRANSLATE_NOOP("DrawerMenu", "Aide client"), "help_outline", "help"},
    {QT_TRANSLATE_NOOP("DrawerMenu", "Mes factures"), "receipt_outlined", "myInvoices"},
    //: Opens the maker's privacy page
    {QT_TRANSLATE_NOOP("DrawerMenu", "Mentions légales"), "info_outline", "legal"},
};

// Appends a path to a site's address without doubling the slash: a base path of "/shop/" and
// "/contact/" give "/shop/contact/". The path must begin with a slash, as none is added; scheme
// and host stay those of the base.
QUrl withPath(QUrl base, const QString &path)
{
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    base.setPath(basePath + path);
    return base;
}
} // namespace

DrawerMenu::DrawerMenu(QObject *parent)
    : QObject(parent)
{
}

void DrawerMenu::setAppState(StateContainer *state)
{
    m_appState = state;
    // One signal serves all three dependencies, and it is emitted even when the same object is set
    // again.
    Q_EMIT dependenciesChanged();
}

void DrawerMenu::setRouter(Router *router)
{
    m_router = router;
    Q_EMIT dependenciesChanged();
}

// Held as a plain QObject because logout() calls deleteAllCookies by name, so that method must be
// known to the meta-object system.
void DrawerMenu::setCookies(QObject *cookies)
{
    m_cookies = cookies;
    Q_EMIT dependenciesChanged();
}

QVariantList DrawerMenu::entries()
{
    QVariantList list;
    for (const Entry &entry : kEntries) {
        // QT_TRANSLATE_NOOP only marks the titles for extraction; the lookup happens here and
        // needs the same "DrawerMenu" context.
        list.append(QVariantMap{
            {QStringLiteral("title"), QCoreApplication::translate("DrawerMenu", entry.title)},
            {QStringLiteral("icon"), QString::fromLatin1(entry.icon)},
            {QStringLiteral("action"), QString::fromLatin1(entry.action)}});
    }
    return list;
}

QUrl DrawerMenu::pageFor(const QString &action)
{
    const Settings &settings = Settings::current();
    if (action == QStringLiteral("getStarted") || action == QStringLiteral("help"))
        return withPath(settings.supportSite, QStringLiteral("/category/aide-client/"));
    if (action == QStringLiteral("contactUs"))
        return withPath(settings.supportSite, QStringLiteral("/contact/"));
    // Returned as the settings give it, with no path appended.
    if (action == QStringLiteral("order"))
        return settings.orderingPage;
    if (action == QStringLiteral("meeting"))
        return withPath(
            settings.supportSite, QStringLiteral("/reservation-de-creneau-de-support/"));
    if (action == QStringLiteral("myInvoices"))
        return withPath(settings.supportSite, QStringLiteral("/mon-compte/commandes/"));
    if (action == QStringLiteral("legal"))
        return withPath(settings.publicSite, QStringLiteral("/politique-de-confidentialite/"));
    // An empty QUrl is not valid, which is how run() recognises an action that has no page, so an
    // unknown action opens nothing.
    return {};
}

void DrawerMenu::run(const QString &action)
{
    if (!m_router)
        return;
    if (action == QStringLiteral("camerasList")) {
        m_router->go(RoutePath::camerasList);
        return;
    }
    const QUrl page = pageFor(action);
    if (page.isValid())
        m_router->open(RoutePath::webview, page);
}

void DrawerMenu::getVersion()
{
    // Version "1.2.0" with build number "45" gives "1.2.0+45". The build number macro must be a
    // string literal for QStringLiteral to accept it.
    m_versionText = QCoreApplication::applicationVersion() + QStringLiteral("+")
        + QStringLiteral(ORVANTO_BUILD_NUMBER);
    Q_EMIT versionTextChanged();
}

void DrawerMenu::logout()
{
    // The site's pages must not open signed in for whoever signs in next.
    if (m_cookies)
        QMetaObject::invokeMethod(m_cookies, "deleteAllCookies");
    // Each dependency is tested on its own, so a missing one skips only its own step and the
    // sign-out goes on with the rest.
    if (m_appState)
        m_appState->userViewModel()->clearUserConnection();
    if (m_router)
        m_router->go(RoutePath::welcome);
}

// The web engine's library: every call into Chromium (profiles and their cookie stores) is here,
// so that the client maps Chromium only once a web page opens.
#include "web/web_engine.h"

#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

QQuickWebEngineProfile *asProfile(QObject *profile)
{
    return qobject_cast<QQuickWebEngineProfile *>(profile);
}

class ChromiumWebEngine final : public WebEngine
{
public:
    QObject *createProfile(const QString &dataPath) override
    {
        auto *profile = new QQuickWebEngineProfile();
        // Cookies (the login cookie among them), cache and the pages' storage stay in memory:
        // nothing of them outlives the run, even one that crashes.
        profile->setOffTheRecord(true);
        // What Chromium writes all the same (empty history databases) goes to the private folder.
        profile->setPersistentStoragePath(dataPath);
        return profile;
    }

    QObject *defaultProfile() override { return QQuickWebEngineProfile::defaultProfile(); }

    void setCookie(QObject *profile, const QNetworkCookie &cookie, const QUrl &origin) override
    {
        if (QQuickWebEngineProfile *p = asProfile(profile))
            p->cookieStore()->setCookie(cookie, origin);
    }

    void deleteAllCookies(QObject *profile) override
    {
        if (QQuickWebEngineProfile *p = asProfile(profile))
            p->cookieStore()->deleteAllCookies();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngine *orvantoWebEngine()
{
    static ChromiumWebEngine engine;
    return &engine;
}

#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QUrl>

/// Chromium's side of the web pages. It lives in a library of its own, opened when the first page
/// asks: linked into the client, that library's loading and relocated pages would cost every start
/// and every run, most of which open no page. Profiles travel as QObject so that nothing here
/// needs the web engine's headers.
class WebEngine
{
public:
    virtual ~WebEngine() = default;

    /// An off-the-record profile: cookies, cache and storage in memory only. Whatever the engine
    /// writes to disk all the same goes under `dataPath`.
    virtual QObject *createProfile(const QString &dataPath) = 0;
    virtual QObject *defaultProfile() = 0;
    virtual void setCookie(QObject *profile, const QNetworkCookie &cookie, const QUrl &origin) = 0;
    virtual void deleteAllCookies(QObject *profile) = 0;

    /// The engine, its library opened on the first call; null, with a warning, when it cannot be.
    static WebEngine *load();
};

/// The library's one export, which load() looks up.
#define ORVANTO_WEB_ENGINE_ENTRY "orvantoWebEngine"

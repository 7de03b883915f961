#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickWebEngineProfile;
class QQuickWindow;

/// The shared web view environment, created once per run and read by every web view screen.
class WebviewEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE(<QtWebEngineQuick / QQuickWebEngineProfile>)
    /// The environment, or the platform's default one until it exists.
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)

public:
    using QObject::QObject;

    /// Creates the environment now. A failure is reported and web views use the default profile.
    static void initWebview();
    /// Queues `initWebview` to run once `window` has shown its first frame, so Chromium never
    /// delays the first screen.
    static void initWebviewAfterFirstFrame(QQuickWindow *window);
    /// The environment, or null until it has been created.
    static QQuickWebEngineProfile *environment();
    static QQuickWebEngineProfile *profile();
};

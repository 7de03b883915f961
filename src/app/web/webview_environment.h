#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

/// The shared web view environment, created once per run and read by every web view screen.
class WebviewEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The environment (a WebEngineProfile), or the platform's default one until it exists.
    Q_PROPERTY(QObject *profile READ profile CONSTANT)

public:
    using QObject::QObject;

    /// Creates the environment's private folder now; the profile follows when a web view first
    /// asks (it starts Chromium's processes). A failure is reported and web views use the default
    /// profile.
    static void initWebview();
    /// Queues `initWebview` to run once `window` has shown its first frame, so Chromium never
    /// delays the first screen.
    static void initWebviewAfterFirstFrame(QQuickWindow *window);
    /// The environment, or null until initWebview has run. Its first call opens the web engine
    /// and creates the profile.
    static QObject *environment();
    static QObject *profile();
    /// The profile web views have used in this run, or null when none has been made: asking
    /// never opens the web engine.
    static QObject *existingProfile();
};

#pragma once

class QQuickWebEngineProfile;
class QQuickWindow;

/// The shared web view environment, created once per run and read by every web view screen.
class Webview
{
public:
    /// Creates the environment now. A failure is reported and web views use the default profile.
    static void initWebview();
    /// Queues `initWebview` to run once `window` has shown its first frame, so Chromium never
    /// delays the first screen.
    static void initWebviewAfterFirstFrame(QQuickWindow *window);
    /// The environment, or null until it has been created.
    static QQuickWebEngineProfile *environment();
};

#pragma once

#include <QString>

class QQmlApplicationEngine;
class Router;

/// Shows the screens in `language`, "fr" (their texts' own) or "en" (the translation built into
/// the program), from the next text drawn on; false when that translation is missing.
bool useInterfaceLanguage(const QString &language);

/// Loads the shipped font families (Inter, Montserrat, League Spartan) into the application.
void registerFonts();

/// The root of the user interface: loads the window with the router at `initialRoute`.
class MyApp
{
public:
    MyApp(QString initialRoute, Router *router);
    /// Loads the window into `engine`, goes to the initial route and shows it; false when the QML
    /// failed to load.
    bool load(QQmlApplicationEngine &engine) const;
    /// The two halves of `load`, for main(): the window's frame, hidden and without a screen,
    /// can load while the stored sign-in that chooses the initial route is still being read.
    static bool loadFrame(QQmlApplicationEngine &engine);
    /// Goes to the initial route in a frame from `loadFrame`, and shows the window if `shown`.
    void start(QQmlApplicationEngine &engine, bool shown) const;

private:
    QString m_initialRoute;
    Router *m_router;
};

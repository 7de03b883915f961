#pragma once

#include <QString>

class QQmlApplicationEngine;
class Router;

/// Loads the shipped font families (Inter, Montserrat, League Spartan) into the application.
void registerFonts();

/// The root of the user interface: loads the window with the router at `initialRoute`.
class MyApp
{
public:
    MyApp(QString initialRoute, Router *router);
    /// Loads the window into `engine`; false when the QML failed to load.
    bool load(QQmlApplicationEngine &engine) const;

private:
    QString m_initialRoute;
    Router *m_router;
};

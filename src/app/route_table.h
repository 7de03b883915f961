#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// The QML page of each route for the window's page stack; the routes themselves are the
/// router's.
class RouteTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// The screen's file in the Orvanto module, or the unknown-route page.
    Q_INVOKABLE static QUrl pageFor(const QString &path);
};

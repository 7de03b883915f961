#pragma once

#include <QObject>

/// The application-wide state container: owns the long-lived view models for the whole run.
class StateContainer : public QObject
{
    Q_OBJECT
public:
    explicit StateContainer(QObject *parent = nullptr);
};

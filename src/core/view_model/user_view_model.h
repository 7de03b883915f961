#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

/// The observable holder of the signed-in customer.
class UserViewModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Whether a readable sign-in is stored; never fails.
    static QCoro::Task<bool> checkUserConnection();
};

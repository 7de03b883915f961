#pragma once

#include "view_model/user_view_model.h"

#include <QObject>

/// The application-wide state container: owns the long-lived view models for the whole run.
class StateContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UserViewModel *userViewModel READ userViewModel CONSTANT)
public:
    explicit StateContainer(QObject *parent = nullptr);

    /// userViewModelProvider: the one UserViewModel, created on first use, kept for the run.
    UserViewModel *userViewModel();

private:
    UserViewModel *m_userViewModel = nullptr;
};

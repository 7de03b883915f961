#include "view_model/state_container.h"

#include "view_model/user_view_model.h"

StateContainer::StateContainer(QObject *parent)
    : QObject(parent)
{
}

UserViewModel *StateContainer::userViewModel()
{
    if (!m_userViewModel)
        m_userViewModel = new UserViewModel(this);
    return m_userViewModel;
}

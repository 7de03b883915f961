#include "view_model/user_view_model.h"

QCoro::Task<bool> UserViewModel::checkUserConnection()
{
    co_return false;
}

#include "view_model/state_container.h"

StateContainer::StateContainer(QObject *parent)
    : QObject(parent)
{
}

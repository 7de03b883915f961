#include "route_table.h"

#include "app_setup.h"

QUrl RouteTable::pageFor(const QString &path) const
{
    return pageForRoute(path);
}

/*
 * Keeps the stack of open routes and announces each change to the pages and to the observer.
 * Entries get ids from a counter that is not reset, so two pages with the same path stay distinct.
 * Each verb changes the stack before it emits, so a listener that reads the router finds the new
 * stack. A navigation that lacks a required argument changes and emits nothing.
 */
#include "view_model/router.h"
#include "logging.h"

#include <utility>

Router::Router(RouteObserver *observer, QObject *parent)
    : QObject(parent)
    , m_observer(observer)
{
}

const std::vector<RouteInfo> &Router::routes()
{
    static const std::vector<RouteInfo> table = {
        {RoutePath::welcome, QStringLiteral("WelcomeScreen")},
        {RoutePath::signin, QStringLiteral("SigninScreen")},
        {RoutePath::camerasList, QStringLiteral("CamerasList")},
        {RoutePath::cameraView, QStringLiteral("CameraViewScreen"), true},
        {RoutePath::webview, QStringLiteral("WebviewScreen"), true},
    };
    return table;
}

const RouteInfo *Router::route(const QString &path)
{
    for (const RouteInfo &entry : routes()) {
        if (entry.path == path)
            return &entry;
    }
    return nullptr;
}

bool Router::needsArgument(const QString &path)
{
    // A path outside the table needs no argument, so the argument check lets it through.
    const RouteInfo *entry = route(path);
    return entry && entry->needsArgument;
}

QString Router::firstRoute(bool signedIn)
{
    return signedIn ? RoutePath::camerasList : RoutePath::welcome;
}

bool Router::checkArgument(const QString &path, const QVariant &argument) const
{
    // Only an invalid QVariant counts as missing; one that holds an empty string passes.
    if (needsArgument(path) && !argument.isValid()) {
        qCWarning(lcRouter) << "Route" << path << "needs an argument; navigation ignored";
        return false;
    }
    return true;
}

void Router::go(const QString &path, const QVariant &argument)
{
    if (!checkArgument(path, argument))
        return;
    // Moved aside rather than cleared, since the ids are still needed to report the closings, top
    // page first.
    const std::vector<Entry> replaced = std::exchange(m_stack, {});
    m_stack.push_back({m_nextId++, path, argument});
    // The old pages are done before the new one starts, which may use what they clean up.
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
        Q_EMIT m_observer->didClose(it->id);
    Q_EMIT wentTo(m_stack.back().id, path, argument);
    Q_EMIT stackChanged();
}

void Router::open(const QString &path, const QVariant &argument)
{
    if (!checkArgument(path, argument))
        return;
    // 0 can mean that nothing is covered because real ids start at 1.
    const int covered = m_stack.empty() ? 0 : m_stack.back().id;
    m_stack.push_back({m_nextId++, path, argument});
    Q_EMIT opened(m_stack.back().id, path, argument);
    Q_EMIT stackChanged();
    // Comes after the new page is announced, and not at all for the first route.
    if (covered)
        Q_EMIT m_observer->didPushNext(covered);
}

void Router::close()
{
    // Also stops on an empty stack, where there is no top entry to read.
    if (m_stack.size() < 2)
        return;
    // Closing 2 over 1 emits didClose(2), closed, stackChanged, then didPopNext(1).
    const int closedId = m_stack.back().id;
    m_stack.pop_back();
    Q_EMIT m_observer->didClose(closedId);
    Q_EMIT closed();
    Q_EMIT stackChanged();
    Q_EMIT m_observer->didPopNext(m_stack.back().id);
}

QString Router::currentPath() const
{
    return m_stack.empty() ? QString() : m_stack.back().path;
}

QStringList Router::paths() const
{
    QStringList result;
    for (const auto &entry : m_stack)
        result << entry.path;
    return result;
}

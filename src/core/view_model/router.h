#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

/// Tells subscribed screens when a route is pushed over them or popped back to them.
class RouteObserver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    /// The route `entryId` was covered by a newly opened route.
    void didPushNext(int entryId);
    /// The route `entryId` is on top again after the route above it was closed.
    void didPopNext(int entryId);
    /// The route `entryId` is gone from the stack, closed or replaced. Told at once: its page may
    /// still play a transition out, which the next navigation can cut short.
    void didClose(int entryId);
};

/// The paths of the route table, for the screens' navigation calls.
namespace RoutePath {
inline const QString welcome = QStringLiteral("/");
inline const QString signin = QStringLiteral("/signin");
inline const QString camerasList = QStringLiteral("/camerasList");
inline const QString cameraView = QStringLiteral("/cameraView");
inline const QString webview = QStringLiteral("/webview");
} // namespace RoutePath

/// One route of the application: its path, the screen it builds (a QML type name) and whether a
/// navigation to it must carry an argument.
struct RouteInfo
{
    QString path;
    QString screen;
    bool needsArgument = false;
};

/// The route stack and the three navigation verbs every screen uses.
class Router : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stackChanged)
    Q_PROPERTY(RouteObserver *routeObserver READ routeObserver CONSTANT)

public:
    struct Entry
    {
        int id;
        QString path;
        QVariant argument;
    };

    explicit Router(RouteObserver *observer, QObject *parent = nullptr);

    /// The route table: five routes, no nesting, no redirects.
    static const std::vector<RouteInfo> &routes();
    /// The route at `path`, or null for a path outside the table.
    static const RouteInfo *route(const QString &path);
    static bool needsArgument(const QString &path);
    /// The route start-up opens: the cameras list when a readable sign-in is stored, the
    /// welcome screen otherwise.
    static QString firstRoute(bool signedIn);

    /// Replaces the whole stack with `path`: there is nothing to go back to.
    Q_INVOKABLE void go(const QString &path, const QVariant &argument = {});
    /// Pushes `path` over the current route.
    Q_INVOKABLE void open(const QString &path, const QVariant &argument = {});
    /// Pops the top route; the last route is never popped.
    Q_INVOKABLE void close();

    int depth() const { return int(m_stack.size()); }
    QString currentPath() const;
    Q_INVOKABLE QStringList paths() const;
    const std::vector<Entry> &stack() const { return m_stack; }
    RouteObserver *routeObserver() const { return m_observer; }

Q_SIGNALS:
    void wentTo(int entryId, const QString &path, const QVariant &argument);
    void opened(int entryId, const QString &path, const QVariant &argument);
    void closed();
    void stackChanged();

private:
    bool checkArgument(const QString &path, const QVariant &argument) const;

    RouteObserver *m_observer;
    std::vector<Entry> m_stack;
    int m_nextId = 1;
};

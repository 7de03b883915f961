/*
 * Keeps the two pointers given to `registerAppSingletons` and returns them when the QML engine
 * calls `create` for Navigation or AppState.
 */
#include "foreign_types.h"

#include <QQmlEngine>

namespace {
Router *s_router = nullptr;
StateContainer *s_state = nullptr;

// Without `CppOwnership`, the engine would delete the singleton at its own destruction.
template<typename T> T *sharedWithQml(T *instance)
{
    Q_ASSERT_X(instance, "Orvanto", "registerAppSingletons must run before QML loads");
    // Owned by main (or a test), never by the engine.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}
} // namespace

void registerAppSingletons(Router *router, StateContainer *state)
{
    s_router = router;
    s_state = state;
}

Router *ForeignRouter::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(s_router);
}

StateContainer *ForeignStateContainer::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(s_state);
}

#pragma once

#include "model/video_quality.h"
#include "view_model/camera_state_handle.h"
#include "view_model/cameras_list_model.h"
#include "view_model/cameras_view_model.h"
#include "view_model/drawer_menu.h"
#include "view_model/router.h"
#include "view_model/signin_form.h"
#include "view_model/state_container.h"
#include "view_model/user_view_model.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The core knows nothing of QML: its types reach the Orvanto module through these wrappers.

/// Hands the QML singletons Navigation and AppState the run's instances; before QML loads.
void registerAppSingletons(Router *router, StateContainer *state);

struct ForeignRouter
{
    Q_GADGET
    QML_FOREIGN(Router)
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
public:
    static Router *create(QQmlEngine *, QJSEngine *);
};

struct ForeignStateContainer
{
    Q_GADGET
    QML_FOREIGN(StateContainer)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
public:
    static StateContainer *create(QQmlEngine *, QJSEngine *);
};

struct ForeignRouteObserver
{
    Q_GADGET
    QML_FOREIGN(RouteObserver)
    QML_ANONYMOUS
};

struct ForeignSigninForm
{
    Q_GADGET
    QML_FOREIGN(SigninForm)
    QML_NAMED_ELEMENT(SigninForm)
};

struct ForeignUserViewModel
{
    Q_GADGET
    QML_FOREIGN(UserViewModel)
    QML_ANONYMOUS
};

struct ForeignCamerasViewModel
{
    Q_GADGET
    QML_FOREIGN(CamerasViewModel)
    QML_ANONYMOUS
};

struct ForeignCamerasListModel
{
    Q_GADGET
    QML_FOREIGN(CamerasListModel)
    QML_NAMED_ELEMENT(CamerasListModel)
};

struct ForeignDrawerMenu
{
    Q_GADGET
    QML_FOREIGN(DrawerMenu)
    QML_NAMED_ELEMENT(DrawerMenu)
};

struct ForeignCameraStateHandle
{
    Q_GADGET
    QML_FOREIGN(CameraStateHandle)
    QML_VALUE_TYPE(cameraStateHandle)
};

namespace ForeignVideoQuality {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(VideoQualities)
QML_NAMED_ELEMENT(VideoQuality)
} // namespace ForeignVideoQuality

/*
 * Describes the core's classes to the QML type system without touching them: each wrapper names a
 * foreign class and the macros beside it decide how QML may use it. Named elements can be written
 * in QML, anonymous ones are only met through properties or return values, and uncreatable ones
 * can be named but not instantiated. The two singletons differ in that their wrappers also supply
 * the instance, which `registerAppSingletons` must have set beforehand. Registration needs the
 * complete wrapped types, hence the long list of includes.
 */
#pragma once

#include "model/video_quality.h"
#include "view_model/camera_state_handle.h"
#include "view_model/camera_status.h"
#include "view_model/camera_tile_stream.h"
#include "view_model/camera_view_session.h"
#include "view_model/camera_wall_model.h"
#include "view_model/controls/light_controller.h"
#include "view_model/controls/motion_controls.h"
#include "view_model/controls/preset_modal_open.h"
#include "view_model/controls/presets_controller.h"
#include "view_model/controls/rail_button.h"
#include "view_model/cameras_list_model.h"
#include "view_model/cameras_view_model.h"
#include "view_model/drawer_menu.h"
#include "view_model/modal_view_model.h"
#include "view_model/router.h"
#include "view_model/setting_modal_controller.h"
#include "view_model/signin_form.h"
#include "view_model/state_container.h"
#include "view_model/user_view_model.h"

#include <QtQml/qqml.h>

// Declared only, since `create` takes them by pointer.
class QJSEngine;
class QQmlEngine;

// The core knows nothing of QML: its types reach the Orvanto module through these wrappers.

/// Hands the QML singletons Navigation and AppState the run's instances; before QML loads.
void registerAppSingletons(Router *router, StateContainer *state);

// QML knows the class as Navigation. The engine calls the static `create` for the instance instead
// of constructing a Router of its own.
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

// Anonymous: QML can read this object's properties when it is handed one, but has no name to
// declare or create it by.
struct ForeignRouteObserver
{
    Q_GADGET
    QML_FOREIGN(RouteObserver)
    QML_ANONYMOUS
};

// Named and without `QML_UNCREATABLE`, so a QML file can declare a form of its own.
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

struct ForeignCameraWallModel
{
    Q_GADGET
    QML_FOREIGN(CameraWallModel)
    QML_NAMED_ELEMENT(CameraWallModel)
};

struct ForeignCameraTileStream
{
    Q_GADGET
    QML_FOREIGN(CameraTileStream)
    QML_NAMED_ELEMENT(CameraTileStream)
};

struct ForeignDrawerMenu
{
    Q_GADGET
    QML_FOREIGN(DrawerMenu)
    QML_NAMED_ELEMENT(DrawerMenu)
};

// A value type: QML holds copies of it rather than a pointer to an object, and its QML name has to
// begin with a lower-case letter.
struct ForeignCameraStateHandle
{
    Q_GADGET
    QML_FOREIGN(CameraStateHandle)
    QML_VALUE_TYPE(cameraStateHandle)
};

struct ForeignCameraViewSession
{
    Q_GADGET
    QML_FOREIGN(CameraViewSession)
    QML_NAMED_ELEMENT(CameraViewSession)
};

// The motion controls reach QML only through a session's properties.

struct ForeignMotionControls
{
    Q_GADGET
    QML_FOREIGN(MotionControls)
    QML_ANONYMOUS
};

struct ForeignPressGesture
{
    Q_GADGET
    QML_FOREIGN(PressGesture)
    QML_ANONYMOUS
};

struct ForeignRailButton
{
    Q_GADGET
    QML_FOREIGN(RailButton)
    QML_ANONYMOUS
};

struct ForeignJoystickCommonController
{
    Q_GADGET
    QML_FOREIGN(JoystickCommonController)
    QML_ANONYMOUS
};

struct ForeignJoystickDesktopPad
{
    Q_GADGET
    QML_FOREIGN(JoystickDesktopPad)
    QML_ANONYMOUS
};

struct ForeignZoomController
{
    Q_GADGET
    QML_FOREIGN(ZoomController)
    QML_ANONYMOUS
};

struct ForeignRailController
{
    Q_GADGET
    QML_FOREIGN(RailController)
    QML_ANONYMOUS
};

struct ForeignAutoController
{
    Q_GADGET
    QML_FOREIGN(AutoController)
    QML_ANONYMOUS
};

struct ForeignAutoMode
{
    Q_GADGET
    QML_FOREIGN(AutoMode)
    QML_ANONYMOUS
};

// The name lets QML declare properties of this type; trying to create one in QML fails with the
// text given here.
struct ForeignLightController
{
    Q_GADGET
    QML_FOREIGN(LightController)
    QML_NAMED_ELEMENT(LightController)
    QML_UNCREATABLE("A camera view's session makes it")
};

struct ForeignPresetsController
{
    Q_GADGET
    QML_FOREIGN(PresetsController)
    QML_NAMED_ELEMENT(PresetsController)
    QML_UNCREATABLE("A camera view's session makes it")
};

struct ForeignPresetModalOpen
{
    Q_GADGET
    QML_FOREIGN(PresetModalOpen)
    QML_ANONYMOUS
};

struct ForeignModalViewModel
{
    Q_GADGET
    QML_FOREIGN(ModalViewModel)
    QML_ANONYMOUS
};

struct ForeignSettingModalController
{
    Q_GADGET
    QML_FOREIGN(SettingModalController)
    QML_NAMED_ELEMENT(SettingModalController)
    QML_UNCREATABLE("A camera view's session makes it")
};

namespace ForeignCameraStatus {
// A namespace has no instances: this makes the enums declared in `CameraStatuses` available in QML
// under the singular name CameraStatus.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(CameraStatuses)
QML_NAMED_ELEMENT(CameraStatus)
} // namespace ForeignCameraStatus

namespace ForeignVideoQuality {
// Same pattern as CameraStatus: plural namespace in C++, singular name in QML.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(VideoQualities)
QML_NAMED_ELEMENT(VideoQuality)
} // namespace ForeignVideoQuality

#pragma once

#include "model/camera/camera_state.h"
#include "model/user_state.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class CameraAxis;

/// The product numbers of the Axis servers, each read once a run: the wall's tiles of one server
/// and a later camera view share it. Only the model request is sent; nothing else of the server
/// is touched.
class AxisServerModels : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The model of the camera's server, when it is known.
    std::optional<QString> known(const Camera &camera) const;
    /// The model of the camera's server, read at the state's ip unless it is known. Callers for
    /// one server share one request; a failed one is not kept, so the next call asks again.
    QCoro::Task<QString> learn(CameraState state, UserState user);
    /// The camera takes its server's known model; a model the camera read itself becomes known.
    void share(CameraAxis &camera);

private:
    QHash<QString, QString> m_models;
    QHash<QString, QFuture<QString>> m_reads;
};

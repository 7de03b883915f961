/*
 * Remembers model strings by server, so that cameras behind the same server can share one read.
 * m_models holds the models found and m_reads the requests still running, both keyed by
 * serverOf(). learn() looks in the first, then joins or starts a read in the second; share()
 * passes a model between a camera and m_models.
 */
#include "view_model/axis_server_models.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"
#include "utils/task.h"

#include <QPointer>
#include <QPromise>
#include <QScopeGuard>

#include <QCoro/QCoroFuture>

namespace {

/// Cameras of one server share its addresses, ports and MAC address.
QString serverOf(const Camera &camera)
{
    // All four parts count: M, L, W and port 80 give "M|L|W|80", and the same server at port 81 is
    // another key.
    return QStringList{camera.mac(), camera.lan(), camera.wan(), QString::number(camera.webPort())}
        .join(QLatin1Char('|'));
}

} // namespace

std::optional<QString> AxisServerModels::known(const Camera &camera) const
{
    const auto model = m_models.constFind(serverOf(camera));
    return model == m_models.cend() ? std::nullopt : std::optional(*model);
}

QCoro::Task<QString> AxisServerModels::learn(CameraState state, UserState user)
{
    const QString server = serverOf(*state.camera);
    if (const std::optional<QString> model = known(*state.camera))
        co_return *model;
    QFuture<QString> read = m_reads.value(server);
    if (!m_reads.contains(server)) {
        auto promise = std::make_shared<QPromise<QString>>();
        read = promise->future();
        promise->start();
        // Listed before the read is launched, so that a read that ends without waiting still finds
        // its entry to remove.
        m_reads.insert(server, read);
        fireAndForget(settle<QString>(std::move(promise),
            [self = QPointer(this), server, state, user]() -> QCoro::Task<QString> {
                // Done with, whatever its end: the next call reads again unless it is known.
                const auto done = qScopeGuard([&] {
                    if (self)
                        self->m_reads.remove(server);
                });
                const auto *axis = state.camera->as<CameraAxis>();
                if (!axis)
                    throw OrvantoError(QStringLiteral("Not a camera behind an Axis server"));
                const QString model = co_await axis->fetchAxisServerModel(state, user);
                // Stored before the guard drops the entry in m_reads, so that a later caller finds
                // the model in one table or the other.
                if (self)
                    self->m_models.insert(server, model);
                co_return model;
            }));
    }
    co_return co_await read;
}

void AxisServerModels::share(CameraAxis &camera)
{
    // A model the camera already holds replaces the stored one.
    if (camera.axisServerModel())
        m_models.insert(serverOf(camera), *camera.axisServerModel());
    else
        camera.setAxisServerModel(known(camera));
}

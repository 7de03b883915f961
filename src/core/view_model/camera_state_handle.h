#pragma once

#include "model/camera/camera_state.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

/// A camera state as QML and the router carry it: the very state object, so that the camera view
/// finds the card's view model by its identity.
class CameraStateHandle
{
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)

public:
    CameraStateHandle() = default;
    explicit CameraStateHandle(std::shared_ptr<const CameraState> state)
        : m_state(std::move(state))
    {
    }

    const std::shared_ptr<const CameraState> &state() const { return m_state; }
    bool isValid() const { return m_state && m_state->camera; }
    QString title() const { return isValid() ? m_state->camera->title() : QString(); }
    QString type() const { return isValid() ? m_state->camera->type() : QString(); }

    friend bool operator==(const CameraStateHandle &a, const CameraStateHandle &b)
    {
        return a.m_state == b.m_state;
    }

private:
    std::shared_ptr<const CameraState> m_state;
};
Q_DECLARE_METATYPE(CameraStateHandle)

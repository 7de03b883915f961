#include "view_model/cameras_view_model.h"

#include "utils/task.h"

#include <QPointer>

#include <exception>

CamerasViewModel::CamerasViewModel(std::shared_ptr<CamerasRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

QString CamerasViewModel::errorMessage() const
{
    return m_state.hasError() ? describeException(m_state.error()) : QString();
}

int CamerasViewModel::count() const
{
    const CameraList *cameras = m_state.valueOrNull();
    return cameras ? int(cameras->size()) : 0;
}

QCoro::Task<> CamerasViewModel::fetchCameras()
{
    // Keeps the repository alive across the wait even if the provider's entry were replaced.
    const std::shared_ptr<CamerasRepository> repository = m_repository;
    const quint64 account = m_account;
    // A fetch that waited on the vault may end after the view model has gone.
    const QPointer<CamerasViewModel> self(this);
    LoadState<CameraList> outcome;
    try {
        outcome = LoadState<CameraList>::ofValue(co_await repository->fetchCameras());
    } catch (...) {
        outcome = LoadState<CameraList>::ofError(std::current_exception());
    }
    if (self && account == m_account)
        setState(std::move(outcome));
}

void CamerasViewModel::forget()
{
    ++m_account;
    setState({});
}

void CamerasViewModel::refresh()
{
    fireAndForget(fetchCameras());
}

void CamerasViewModel::setState(LoadState<CameraList> state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

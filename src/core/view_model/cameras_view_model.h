#pragma once

#include "data/cameras_repository/cameras_repository.h"
#include "model/load_state.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

/// The observable holder of the customer's camera list: loading until the first fetch completes,
/// then the latest list or the latest failure. Every change replaces the whole state and emits
/// stateChanged.
class CamerasViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// The failure's text while the state is an error, else empty.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)

public:
    explicit CamerasViewModel(
        std::shared_ptr<CamerasRepository> repository, QObject *parent = nullptr);

    const LoadState<CameraList> &state() const { return m_state; }
    bool loading() const { return m_state.isLoading(); }
    QString errorMessage() const;
    int count() const;

    /// Never fails. The state is not set to loading meanwhile; overlapping fetches do not wait for
    /// each other and the one that completes last wins.
    QCoro::Task<> fetchCameras();
    /// fetchCameras for QML: starts it and returns at once.
    Q_INVOKABLE void refresh();
    /// Back to loading, for a new sign-in: nothing of the previous account's list shows, and the
    /// fetches started before do not set the state when they complete.
    void forget();

Q_SIGNALS:
    void stateChanged();

private:
    void setState(LoadState<CameraList> state);

    std::shared_ptr<CamerasRepository> m_repository;
    LoadState<CameraList> m_state;
    // Counts forget(): a fetch sets the state only if none came since it started.
    quint64 m_account = 0;
};

#pragma once

#include "model/camera/camera.h"
#include "model/camera/camera_state.h"
#include "view_model/reachability_schedule.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

/// The cameras list's behaviour: one row per loaded camera with its live reachability, the
/// fetches when the screen is first shown and on a pull, the checks of every card, and the tap.
/// A row is a card: it keeps its state, its view model and its first camera record for as long
/// as refreshed lists still hold a camera of the same title and wan.
class CamerasListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(StateContainer *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)
    /// The fetch's state: "loading", "error" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY phaseChanged)
    /// A fetch started by a pull is still running.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        TypeRole,
        StatusTextRole,
        /// A CameraStatus, which the screens draw.
        StatusRole,
        OpenableRole,
        CameraStateRole,
    };
    Q_ENUM(Role)

    explicit CamerasListModel(QObject *parent = nullptr);
    /// For tests and benchmarks: checks every `period`, new cards spread over `spread`.
    CamerasListModel(std::chrono::milliseconds period, std::chrono::milliseconds spread,
        QObject *parent = nullptr);
    ~CamerasListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    StateContainer *appState() const { return m_appState; }
    void setAppState(StateContainer *state);
    Router *router() const { return m_router; }
    void setRouter(Router *router);
    QString phase() const;
    QString errorText() const;
    bool refreshing() const { return m_refreshing > 0; }

    /// The screen is shown: loads the stored credentials and fetches the cameras, neither awaited.
    Q_INVOKABLE void start();
    /// Pull-to-refresh: fetches again; `refreshing` holds until that fetch has ended.
    Q_INVOKABLE void refresh();
    /// A tap on the card at `row`: opens the camera view with the card's current state when the
    /// card is openable; otherwise nothing. True when it opened.
    Q_INVOKABLE bool open(int row);

    /// The card's view model at `row`, for tests and tools.
    CameraViewModel *cameraViewModel(int row) const;

Q_SIGNALS:
    void appStateChanged();
    void routerChanged();
    void phaseChanged();
    void refreshingChanged();

private:
    struct Card
    {
        QString identity;
        std::shared_ptr<Camera> camera;
        CameraViewModel *viewModel = nullptr;
        QMetaObject::Connection watch;
    };

    void syncWithCameras();
    Card makeCard(QString identity, std::shared_ptr<Camera> camera);
    void dropCard(Card &card);
    void checkCard(CameraViewModel *viewModel);
    int rowOf(const CameraViewModel *viewModel) const;

    QPointer<StateContainer> m_appState;
    QPointer<Router> m_router;
    std::vector<Card> m_cards;
    // Where each card was last seen: checked before use, rebuilt when a card moved.
    mutable QHash<const CameraViewModel *, int> m_rowHints;
    ReachabilitySchedule m_schedule;
    int m_refreshing = 0;
    QMetaObject::Connection m_camerasWatch;
};

/*
 * Shows the loaded cameras as rows of cards and keeps each card's status fresh. When the cameras'
 * state changes, syncWithCameras() compares identities and removes, moves or inserts just the
 * cards that differ, so kept cards hold on to their view models. makeCard() ties a card to its
 * view model twice: a scheduled check that asks for its connection, and a stateChanged watch that
 * turns the answer into dataChanged for its current row. dropCard() undoes both ties. open()
 * passes a card's state on to the router.
 */
#include "view_model/cameras_list_model.h"

#include "utils/task.h"
#include "view_model/camera_state_handle.h"
#include "view_model/camera_status.h"
#include "view_model/camera_view_model.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// A card is the same card across refreshes when its camera has the same title and wan.
QString identityOf(const Camera &camera)
{
    return camera.title() + camera.wan();
}
} // namespace

CamerasListModel::CamerasListModel(QObject *parent)
    : CamerasListModel(std::chrono::seconds(10), std::chrono::seconds(1), parent)
{
}

CamerasListModel::CamerasListModel(
    std::chrono::milliseconds period, std::chrono::milliseconds spread, QObject *parent)
    : QAbstractListModel(parent)
    , m_schedule(period, spread)
{
}

CamerasListModel::~CamerasListModel()
{
    // The scheduled callbacks capture this, so they go first. The view models come from the app
    // state and are not owned here, so their watches are cut too.
    m_schedule.clear();
    for (Card &card : m_cards)
        disconnect(card.watch);
}

int CamerasListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CamerasListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card &card = m_cards[std::size_t(index.row())];
    // The status roles and the handle are all taken from this one state, the same that open()
    // would hand to the view.
    const std::shared_ptr<const CameraState> &state = card.viewModel->state();
    switch (role) {
    case TitleRole:
        return card.camera->title();
    case TypeRole:
        return card.camera->type();
    case StatusTextRole:
        return cameraStatusText(*state);
    case StatusRole:
        return QVariant::fromValue(cameraStatus(*state));
    case OpenableRole:
        return isCameraOpenable(*state);
    case CameraStateRole:
        return QVariant::fromValue(CameraStateHandle(state));
    default:
        return {};
    }
}

QHash<int, QByteArray> CamerasListModel::roleNames() const
{
    return {
        {TitleRole, "title"},
        {TypeRole, "type"},
        {StatusTextRole, "statusText"},
        {StatusRole, "status"},
        {OpenableRole, "openable"},
        {CameraStateRole, "cameraState"},
    };
}

void CamerasListModel::setAppState(StateContainer *state)
{
    if (m_appState == state)
        return;
    if (m_appState)
        disconnect(m_camerasWatch);
    m_appState = state;
    if (m_appState) {
        m_camerasWatch = connect(
            m_appState->camerasViewModel(), &CamerasViewModel::stateChanged, this, [this] {
                // The rows are brought up to date before phaseChanged, so a screen that switches
                // to the list finds them in place.
                syncWithCameras();
                Q_EMIT phaseChanged();
            });
        // The cameras may have been loaded before this model was attached, in which case no signal
        // would come for them.
        syncWithCameras();
    }
    Q_EMIT appStateChanged();
    Q_EMIT phaseChanged();
}

void CamerasListModel::setRouter(Router *router)
{
    if (m_router == router)
        return;
    m_router = router;
    Q_EMIT routerChanged();
}

QString CamerasListModel::phase() const
{
    if (!m_appState)
        return QStringLiteral("loading");
    const LoadState<CameraList> &state = m_appState->camerasViewModel()->state();
    // Tested first, so a state that holds a value reads as a list whatever else it says.
    if (state.hasValue())
        return QStringLiteral("list");
    return state.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QString CamerasListModel::errorText() const
{
    return m_appState ? m_appState->camerasViewModel()->errorMessage() : QString();
}

void CamerasListModel::start()
{
    if (!m_appState)
        return;
    UserViewModel *user = m_appState->userViewModel();
    // The wrapper drops the credentials: the call is made only to have them loaded for the checks,
    // and the list does not wait for it.
    fireAndForget([](QPointer<UserViewModel> user) -> QCoro::Task<> {
        if (user)
            co_await user->fetchCredentials();
    }(user));
    m_appState->camerasViewModel()->refresh();
}

void CamerasListModel::refresh()
{
    if (!m_appState)
        return;
    // Counts refreshes that overlap: with two under way, refreshingChanged comes when the first
    // begins and when the last ends, not in between.
    ++m_refreshing;
    if (m_refreshing == 1)
        Q_EMIT refreshingChanged();
    fireAndForget([](QPointer<CamerasListModel> self, CamerasViewModel *cameras) -> QCoro::Task<> {
        try {
            co_await cameras->fetchCameras();
        } catch (...) {
            // fetchCameras never fails; the indicator must end all the same.
        }
        if (self && --self->m_refreshing == 0)
            Q_EMIT self->refreshingChanged();
    }(this, m_appState->camerasViewModel()));
}

bool CamerasListModel::open(int row)
{
    if (row < 0 || row >= int(m_cards.size()) || !m_router)
        return false;
    // A copy of the pointer, so the state that was tested is the one handed over, even if the view
    // model moves on to another.
    const std::shared_ptr<const CameraState> state = m_cards[std::size_t(row)].viewModel->state();
    if (!isCameraOpenable(*state))
        return false;
    // The view's first step reads the vault: asked now, it answers while the view is built.
    if (m_appState)
        m_appState->userViewModel()->prefetchCredentials();
    m_router->open(RoutePath::cameraView, QVariant::fromValue(CameraStateHandle(state)));
    return true;
}

CameraViewModel *CamerasListModel::cameraViewModel(int row) const
{
    return row >= 0 && row < int(m_cards.size()) ? m_cards[std::size_t(row)].viewModel : nullptr;
}

void CamerasListModel::syncWithCameras()
{
    const CameraList *cameras
        = m_appState ? m_appState->camerasViewModel()->state().valueOrNull() : nullptr;
    // An error keeps no list on screen; a refresh under way keeps the current one.
    if (!cameras) {
        // Without a list and without an error, the cameras are still loading and the cards are
        // left as they are.
        if (m_appState && m_appState->camerasViewModel()->state().hasError() && !m_cards.empty()) {
            beginResetModel();
            for (Card &card : m_cards)
                dropCard(card);
            m_cards.clear();
            endResetModel();
        }
        return;
    }

    // The wanted order of identities. Two cameras of one title and wan would share a card: the
    // later ones get a card of their own, told apart by their rank.
    std::vector<std::pair<QString, std::shared_ptr<Camera>>> wanted;
    wanted.reserve(cameras->size());
    QHash<QString, int> seen;
    for (const std::shared_ptr<Camera> &camera : *cameras) {
        QString identity = identityOf(*camera);
        // The value before the increment: three cameras of identity X get ranks 0, 1 and 2, so the
        // first stays X and the others get a separator and 1 or 2 appended. Identities in wanted
        // are therefore unique.
        const int rank = seen[identity]++;
        if (rank > 0)
            identity += QStringLiteral("\x1f") + QString::number(rank);
        wanted.emplace_back(std::move(identity), camera);
    }
    QHash<QString, int> wantedIndex;
    for (int i = 0; i < int(wanted.size()); ++i)
        wantedIndex.insert(wanted[std::size_t(i)].first, i);

    // Cards whose camera is gone, from the end so the rows stay valid.
    for (int row = int(m_cards.size()) - 1; row >= 0; --row) {
        // Only the identity counts, so a card that stays keeps its state and its place in the
        // check schedule.
        if (wantedIndex.contains(m_cards[std::size_t(row)].identity))
            continue;
        beginRemoveRows({}, row, row);
        dropCard(m_cards[std::size_t(row)]);
        m_cards.erase(m_cards.begin() + row);
        endRemoveRows();
    }

    // The identities that survived the removal. It needs no update while cards are inserted, as
    // none is wanted twice.
    QSet<QString> present;
    present.reserve(qsizetype(m_cards.size()));
    for (const Card &card : m_cards)
        present.insert(card.identity);

    // Then each wanted card into its place: kept cards move, new ones are made.
    for (int target = 0; target < int(wanted.size()); ++target) {
        auto &[identity, camera] = wanted[std::size_t(target)];
        // Rows before target already match wanted, which is why the search below can begin at
        // target.
        if (target < int(m_cards.size()) && m_cards[std::size_t(target)].identity == identity)
            continue;
        const auto found = std::find_if(m_cards.begin() + target, m_cards.end(),
            [&](const Card &card) { return card.identity == identity; });
        if (found != m_cards.end()) {
            const int from = int(found - m_cards.begin());
            // The card at target was just found to differ, so from is greater than target: the
            // move goes upwards and target is the final row, as Qt expects. For cards A B C and
            // wanted C A B, C moves from row 2 to 0 and the rest then match.
            beginMoveRows({}, from, from, {}, target);
            Card card = std::move(*found);
            m_cards.erase(found);
            m_cards.insert(m_cards.begin() + target, std::move(card));
            endMoveRows();
        } else {
            // New cards that come together arrive as one insertion: a view or a model that
            // follows this list then updates once, not once per camera of a large site.
            int end = target + 1;
            // The run stops at the first card that is already there. With card A and wanted N M A,
            // end is 2: N and M arrive as rows 0 and 1, and A then matches at row 2.
            while (end < int(wanted.size()) && !present.contains(wanted[std::size_t(end)].first))
                ++end;
            std::vector<Card> arriving;
            arriving.reserve(std::size_t(end - target));
            for (int i = target; i < end; ++i)
                arriving.push_back(
                    makeCard(wanted[std::size_t(i)].first, wanted[std::size_t(i)].second));
            // The cards are complete by now, so nothing but the insertion happens between begin
            // and end.
            beginInsertRows({}, target, end - 1);
            m_cards.insert(m_cards.begin() + target, std::make_move_iterator(arriving.begin()),
                std::make_move_iterator(arriving.end()));
            endInsertRows();
            // The loop's own increment then goes on to end.
            target = end - 1;
        }
    }
}

CamerasListModel::Card CamerasListModel::makeCard(QString identity, std::shared_ptr<Camera> camera)
{
    // m_appState is set whenever this is reached, as syncWithCameras() has read the cameras from
    // it. The fresh state serves to ask it for the camera's view model.
    const auto key = std::make_shared<const CameraState>(CameraState::fromCamera(camera));
    CameraViewModel *viewModel = m_appState->cameraViewModel(key);
    Card card{std::move(identity), std::move(camera), viewModel, {}};
    card.watch = connect(viewModel, &CameraViewModel::stateChanged, this, [this, viewModel] {
        // The row is looked up at each change, as later syncs move cards. A change that comes
        // before the card is inserted finds no row and is ignored.
        const int row = rowOf(viewModel);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    });
    m_schedule.add(viewModel, [this, viewModel] { checkCard(viewModel); });
    return card;
}

void CamerasListModel::dropCard(Card &card)
{
    // Emits no row signals and leaves the card in m_cards: the caller erases it between its own
    // begin and end calls.
    disconnect(card.watch);
    m_schedule.remove(card.viewModel);
}

void CamerasListModel::checkCard(CameraViewModel *viewModel)
{
    if (!m_appState)
        return;
    // The user state as the card holds it now: a later tick sees credentials loaded meanwhile.
    const UserState user = m_appState->userViewModel()->state();
    // Neither check waits for the other; each answer arrives through the view model's
    // stateChanged.
    fireAndForget(viewModel->checkLocalConnection(user));
    fireAndForget(viewModel->checkRemoteConnection(user));
}

int CamerasListModel::rowOf(const CameraViewModel *viewModel) const
{
    // Every check's answer asks this: a scan of a large site's cards for each would add up.
    const auto hinted = [&] {
        // A hint counts only if the card at that row still has this view model. After row 0 is
        // removed, a hint of 5 for a card now at 4 meets another card or the end, so the hints are
        // rebuilt once and asked again. A view model without a card gives -1 even then.
        const int row = m_rowHints.value(viewModel, -1);
        return row >= 0 && row < int(m_cards.size())
                && m_cards[std::size_t(row)].viewModel == viewModel
            ? row
            : -1;
    };
    if (const int row = hinted(); row >= 0)
        return row;
    m_rowHints.clear();
    m_rowHints.reserve(qsizetype(m_cards.size()));
    for (std::size_t row = 0; row < m_cards.size(); ++row)
        m_rowHints.insert(m_cards[row].viewModel, int(row));
    return hinted();
}

/*
 * Cuts a cameras list down to one page of a square grid and reports the differences as row
 * changes. sync() does the main work: it walks the source list, gathers the members, clamps the
 * page, cuts out the page's slice and lets setSlice() turn the old rows into the new. Structural
 * changes of the source, a new layout and a new page lead to it directly, first answers through a
 * short timer. Tiles are held as view model pointers, and m_sourceRows translates them to source
 * rows when data() or open() needs one.
 */
#include "view_model/camera_wall_model.h"

#include "data/wall_repository/wall_repository.h"
#include "logging.h"
#include "utils/task.h"
#include "view_model/camera_status.h"
#include "view_model/camera_view_model.h"

#include <algorithm>

CameraWallModel::CameraWallModel(QObject *parent)
    : CameraWallModel(KeyValueStore::instance(), parent)
{
}

CameraWallModel::CameraWallModel(KeyValueStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // sourceDataChanged() does not restart the timer while it runs, so a steady flow of answers
    // cannot put the sync off: it comes about 100 ms after the first.
    m_joinSync.setSingleShot(true);
    m_joinSync.setInterval(100);
    connect(&m_joinSync, &QTimer::timeout, this, [this] { sync(); });
}

int CameraWallModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_slice.size());
}

QVariant CameraWallModel::data(const QModelIndex &index, int role) const
{
    if (!m_source
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // sync() renews m_sourceRows before it touches the slice, so a tile whose camera has left the
    // list may be asked for once more while rows are being removed. It has no source row by then
    // and gives an empty value.
    const int row = m_sourceRows.value(m_slice[std::size_t(index.row())], -1);
    return row < 0 ? QVariant() : m_source->data(m_source->index(row), role);
}

QHash<int, QByteArray> CameraWallModel::roleNames() const
{
    // Fixed, whether the list is set yet or not: views read them once.
    static const QHash<int, QByteArray> names = CamerasListModel().roleNames();
    return names;
}

void CameraWallModel::setSource(CamerasListModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    beginResetModel();
    m_source = source;
    m_joined.clear();
    m_members.clear();
    m_slice.clear();
    m_sourceRows.clear();
    endResetModel();
    if (m_source) {
        // These signals come after the source has changed, so sync() reads its final rows.
        // dataChanged takes a cheaper path, as it moves no row.
        const auto resync = [this] { sync(); };
        connect(m_source, &QAbstractItemModel::rowsInserted, this, resync);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, resync);
        connect(m_source, &QAbstractItemModel::rowsMoved, this, resync);
        connect(m_source, &QAbstractItemModel::modelReset, this, resync);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, resync);
        connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) {
                sourceDataChanged(first.row(), last.row());
            });
        sync();
    }
    Q_EMIT sourceChanged();
}

void CameraWallModel::setShown(bool shown)
{
    // Marked before the comparison: choosing the value already in use is a choice as well, and
    // start() must not replace it with the stored one.
    m_choiceTouched = true;
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    fireAndForget(WallRepository(m_store).setShowsWall(shown));
}

void CameraWallModel::setLayout(int columns)
{
    columns = std::clamp(columns, 0, 4);
    m_choiceTouched = true;
    if (m_layout == columns)
        return;
    m_layout = columns;
    Q_EMIT layoutChanged();
    fireAndForget(WallRepository(m_store).setLayout(columns));
    sync();
}

void CameraWallModel::setFitColumns(int columns)
{
    columns = std::clamp(columns, 1, 4);
    if (m_fitColumns == columns)
        return;
    m_fitColumns = columns;
    Q_EMIT layoutChanged();
    sync();
}

int CameraWallModel::columns() const
{
    if (m_layout > 0)
        return m_layout;
    // The fewest tiles that hold every camera, as large as the area lets them be.
    int columns = 1;
    // With 5 cameras and m_fitColumns 4, 1 and 4 tiles are too few and 9 are enough, giving 3
    // columns. With m_fitColumns 2 it stops at 2, and the fifth camera goes to a second page.
    while (columns < m_fitColumns && columns * columns < count())
        ++columns;
    return columns;
}

void CameraWallModel::setPage(int page)
{
    // pageCount() is at least 1, so the upper bound never falls below 0, which std::clamp
    // requires.
    page = std::clamp(page, 0, pageCount() - 1);
    if (m_page == page)
        return;
    m_page = page;
    sync();
    // Emitted here because sync() compares with an m_page that is already the new one.
    Q_EMIT pageChanged();
}

int CameraWallModel::pageCount() const
{
    const int size = columns() * columns();
    // Rounds up: 10 cameras at 9 a page give (10 + 8) / 9 = 2. An empty wall still has one page.
    return std::max(1, (count() + size - 1) / size);
}

void CameraWallModel::start()
{
    // The lambda captures nothing: its arguments are copied into the coroutine and outlast the
    // lambda itself, and the QPointer tells whether the model is still there after the reads.
    fireAndForget([](QPointer<CameraWallModel> self, KeyValueStore *store) -> QCoro::Task<> {
        const bool shown = co_await WallRepository(*store).getShowsWall();
        const int layout = co_await WallRepository(*store).getLayout();
        // A choice made while the store was read wins over the stored one.
        if (!self || self->m_choiceTouched)
            co_return;
        self->m_layout = layout;
        Q_EMIT self->layoutChanged();
        self->sync();
        if (shown != self->m_shown) {
            self->m_shown = shown;
            Q_EMIT self->shownChanged();
        }
    }(this, &m_store));
}

bool CameraWallModel::open(int row)
{
    if (!m_source || row < 0 || row >= int(m_slice.size()))
        return false;
    // A tile without a source row passes -1, which the list's open() refuses.
    return m_source->open(m_sourceRows.value(m_slice[std::size_t(row)], -1));
}

void CameraWallModel::sourceDataChanged(int first, int last)
{
    for (int row = std::max(0, first); row <= last && row < m_source->rowCount(); ++row) {
        CameraViewModel *viewModel = m_source->cameraViewModel(row);
        if (!m_joined.contains(viewModel)) {
            // Only a first answer needs a sync. A member on another page needs nothing, as its row
            // is not shown.
            if (isCameraOpenable(*viewModel->state()) && !m_joinSync.isActive())
                m_joinSync.start();
            continue;
        }
        const auto shown = std::find(m_slice.begin(), m_slice.end(), viewModel);
        if (shown != m_slice.end()) {
            const int tile = int(shown - m_slice.begin());
            Q_EMIT dataChanged(index(tile), index(tile));
        }
    }
}

void CameraWallModel::sync()
{
    m_joinSync.stop();
    const int previousColumns = columns();
    const int previousPageCount = pageCount();
    const int previousCount = count();
    const int previousPage = m_page;

    // A camera joins the wall once it has answered, and stays while the list holds it.
    QSet<CameraViewModel *> joined;
    std::vector<CameraViewModel *> members;
    m_sourceRows.clear();
    const int rows = m_source ? m_source->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        CameraViewModel *viewModel = m_source->cameraViewModel(row);
        m_sourceRows.insert(viewModel, row);
        // Built afresh from the source's rows, so a camera that left the list loses its membership
        // and must answer again if it returns.
        if (m_joined.contains(viewModel) || isCameraOpenable(*viewModel->state())) {
            joined.insert(viewModel);
            members.push_back(viewModel);
        }
    }
    m_joined = std::move(joined);
    m_members = std::move(members);
    // Fewer members can mean fewer pages: at 9 a page, going from 10 to 9 moves page 1 back to 0.
    m_page = std::clamp(m_page, 0, pageCount() - 1);

    const int size = columns() * columns();
    // Both ends stop at the member count: with 4 tiles a page and 6 members, page 1 covers members
    // 4 and 5.
    const auto first = m_members.begin() + std::min<std::ptrdiff_t>(m_page * size, count());
    const auto last = m_members.begin() + std::min<std::ptrdiff_t>((m_page + 1) * size, count());
    const std::vector<CameraViewModel *> slice(first, last);
    if (slice != m_slice)
        setSlice(slice);

    if (columns() != previousColumns)
        Q_EMIT layoutChanged();
    if (count() != previousCount || pageCount() != previousPageCount || m_page != previousPage)
        Q_EMIT pageChanged();
}

void CameraWallModel::setSlice(std::vector<CameraViewModel *> slice)
{
    // Tiles that stay keep their rows: only what left is removed and what came is inserted. When
    // the ones that stay changed their order, the page starts over.
    const QSet<CameraViewModel *> wanted(slice.begin(), slice.end());
    const QSet<CameraViewModel *> present(m_slice.begin(), m_slice.end());
    std::vector<CameraViewModel *> staying;
    // From A B C to B C D, both lists are B C, so A is removed and D inserted. From A B to B A
    // they differ, and the model is reset.
    std::copy_if(m_slice.begin(), m_slice.end(), std::back_inserter(staying),
        [&](CameraViewModel *vm) { return wanted.contains(vm); });
    std::vector<CameraViewModel *> stayingInNewOrder;
    std::copy_if(slice.begin(), slice.end(), std::back_inserter(stayingInNewOrder),
        [&](CameraViewModel *vm) { return present.contains(vm); });
    if (staying != stayingInNewOrder) {
        beginResetModel();
        m_slice = std::move(slice);
        endResetModel();
        return;
    }
    // From the end, so that a removal does not shift the rows still to be visited.
    for (int row = int(m_slice.size()) - 1; row >= 0; --row) {
        if (wanted.contains(m_slice[std::size_t(row)]))
            continue;
        beginRemoveRows({}, row, row);
        m_slice.erase(m_slice.begin() + row);
        endRemoveRows();
    }
    // What is left appears in the same order in slice, so a mismatch at a row means that slice
    // holds a new tile there.
    for (int row = 0; row < int(slice.size()); ++row) {
        if (row < int(m_slice.size()) && m_slice[std::size_t(row)] == slice[std::size_t(row)])
            continue;
        beginInsertRows({}, row, row);
        m_slice.insert(m_slice.begin() + row, slice[std::size_t(row)]);
        endInsertRows();
    }
}

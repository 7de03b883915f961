#pragma once

#include "data/store/key_value_store.h"
#include "view_model/cameras_list_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <vector>

class CameraViewModel;

/// The wall of live pictures over the cameras list: the page on screen of the cameras that have
/// answered a check since the list was shown, in the list's order. A camera that stops answering
/// keeps its tile, so that its status shows where its picture was. Its rows carry the list's
/// roles; a tile that stays on the page keeps its row (and its player) across status changes.
///
/// The display choice (list or wall) and the layout are kept in the store.
class CameraWallModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(CamerasListModel *source READ source WRITE setSource NOTIFY sourceChanged)
    /// Whether the screen shows the wall rather than the list.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    /// The chosen layout's columns, 1 to 4, or 0 for the largest that fits.
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)
    /// The most columns whose tiles are still watchable on the wall's area; set by the screen.
    Q_PROPERTY(int fitColumns READ fitColumns WRITE setFitColumns NOTIFY layoutChanged)
    /// The columns (and rows) in use.
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageChanged)
    /// Cameras on the wall, every page.
    Q_PROPERTY(int count READ count NOTIFY pageChanged)

public:
    explicit CameraWallModel(QObject *parent = nullptr);
    CameraWallModel(KeyValueStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    CamerasListModel *source() const { return m_source; }
    void setSource(CamerasListModel *source);
    bool isShown() const { return m_shown; }
    /// Also stores the choice.
    void setShown(bool shown);
    int layout() const { return m_layout; }
    /// Also stores the choice.
    void setLayout(int columns);
    int fitColumns() const { return m_fitColumns; }
    void setFitColumns(int columns);
    int columns() const;
    int page() const { return m_page; }
    void setPage(int page);
    int pageCount() const;
    int count() const { return int(m_members.size()); }

    /// Reads the stored choices; not awaited.
    Q_INVOKABLE void start();
    /// A click on the tile at `row` of the page: opens the camera as a tap on its card does.
    Q_INVOKABLE bool open(int row);

Q_SIGNALS:
    void sourceChanged();
    void shownChanged();
    void layoutChanged();
    void pageChanged();

private:
    /// Brings the members and the page's rows in line with the list.
    void sync();
    /// The list's rows `first` to `last` changed: passed on for the tiles shown, and a camera
    /// that answered for the first time joins at the next gathered sync.
    void sourceDataChanged(int first, int last);
    void setSlice(std::vector<CameraViewModel *> slice);

    KeyValueStore &m_store;
    QPointer<CamerasListModel> m_source;
    QSet<CameraViewModel *> m_joined;
    std::vector<CameraViewModel *> m_members;
    std::vector<CameraViewModel *> m_slice;
    QHash<CameraViewModel *, int> m_sourceRows;
    // Cameras of a large site answer one by one, thousands a round: their joins are gathered
    // into one sync rather than a pass over the whole list for each.
    QTimer m_joinSync;
    bool m_shown = false;
    int m_layout = 0;
    int m_fitColumns = 4;
    int m_page = 0;
    bool m_choiceTouched = false;
};

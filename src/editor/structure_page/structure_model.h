// The structure tree's model: a read-only view of the dashboard data, one row per record.
//
// Rows are derived from positions, not stored: an index's row is its record's position in its
// list, and its internal id packs the positions of its ancestors, so a million channels cost
// no memory here. The model reads the data live; `rebuild` resets it after the data changed.
#pragma once

#include "dashboard.h"
#include "path_code.h"

#include <QAbstractItemModel>

class QTreeView;

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orbelin::ui {

class StructureModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // `data` must outlive the model. `id_bits` is the room for packed ancestor positions;
    // only tests pass less, to reach the fallback for data too wide to pack.
    explicit StructureModel(const Dashboard& data, QObject* parent = nullptr, int id_bits = 62);

    // Forgets every row and derives them anew from the data. Until it is first called the
    // model has no rows.
    void rebuild();
    // Forgets every row and shows none, as before the first rebuild.
    void clear();

    // The row of the record at `code`; invalid when the data has no such position.
    QModelIndex index_of(const PathCode& code) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    PathCode code_of(const QModelIndex& index) const;
    // The id of the rows whose parent is `parent` (its first depth() indexes); nullopt when a
    // position does not fit, which only happens while the data changed since the last rebuild.
    std::optional<quintptr> id_for_children_of(const PathCode& parent) const;
    // The path code of the parent of rows with this id, or nullopt for top-level rows.
    std::optional<PathCode> parent_of_id(quintptr id) const;
    int child_count(const PathCode& code) const;

    const Dashboard& data_;
    int id_bits_;
    bool filled_ = false;
    // Bits given to the group, category and subcategory position in a packed id.
    std::array<int, 3> widths_{};
    // When the positions do not fit, parents are numbered as they are first asked for.
    bool numbered_ = false;
    mutable std::vector<PathCode> numbered_parents_;
    mutable std::map<std::pair<Level, std::array<std::uint32_t, 4>>, quintptr> parent_numbers_;
};

// The tree's selected row (it allows one), or an invalid index when none is selected.
QModelIndex selected_row(const QTreeView* tree);
// The path code that a row carries, read back from its text.
std::optional<PathCode> path_code_of(const QModelIndex& row);

} // namespace orbelin::ui

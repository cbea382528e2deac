// The structure tree's model with its rows made movable by drag and drop: a row can be dropped
// on a row of its parent's level, or between two rows of its own level. The view shows where
// it will land, or that it cannot; the move itself is left to `on_drop`, once the drag is over.
#pragma once

#include "move_to_parent.h"
#include "structure_model.h"

#include <functional>
#include <optional>

namespace orbelin::ui {

class MovableStructureModel : public StructureModel {
    Q_OBJECT

public:
    using DropHandler = std::function<void(const PathCode& code, const Destination& to)>;

    // `data` must outlive the model.
    MovableStructureModel(const Dashboard& data, DropHandler on_drop, QObject* parent = nullptr);

    // The row marked to be moved (Ctrl+X) shows in italics, and a screen reader hears
    // "gemarkeerd om te verplaatsen" in its description; nullopt for none.
    void set_marked(const std::optional<PathCode>& code);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    DropHandler on_drop_;
    std::optional<PathCode> marked_;
    // The level of the row being dragged: only rows that can take it accept a drop, so that the
    // view offers the places between rows wherever a row cannot take it.
    mutable std::optional<Level> dragged_;
};

// Where a row dropped at `row` below `parent` goes, as the view gives it (row -1: on `parent`
// itself, and so last of its list); nullopt when `parent` is no row of the tree.
std::optional<Destination> drop_destination(int row, const QModelIndex& parent);

} // namespace orbelin::ui

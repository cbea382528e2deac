#include "tree_drag.h"

#include <QFont>
#include <QMimeData>
#include <QTimer>

#include <utility>

namespace orbelin::ui {

namespace {

const QString kPathCodeType = QStringLiteral("application/x-orbelin-path-code");

std::optional<PathCode> dragged_code(const QMimeData* data)
{
    if (!data || !data->hasFormat(kPathCodeType))
        return std::nullopt;
    return parse_path_code(data->data(kPathCodeType).toStdString());
}

// The number of rows above `index` in its line of ancestors: 0 for a group, -1 for the root.
int depth_of(QModelIndex index)
{
    int depth = -1;
    for (; index.isValid(); index = index.parent())
        ++depth;
    return depth;
}

} // namespace

MovableStructureModel::MovableStructureModel(const Dashboard& data, DropHandler on_drop,
                                             QObject* parent)
    : StructureModel(data, parent), on_drop_(std::move(on_drop))
{
    // A drag that was let go outside the tree says nothing: the next rebuild ends it here.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { dragged_.reset(); });
}

void MovableStructureModel::set_marked(const std::optional<PathCode>& code)
{
    const std::optional<PathCode> before = std::exchange(marked_, code);
    for (const std::optional<PathCode>& changed : {before, marked_})
        if (changed)
            if (const QModelIndex row = index_of(*changed); row.isValid())
                emit dataChanged(row, row, {Qt::FontRole, Qt::AccessibleDescriptionRole});
}

QVariant MovableStructureModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::FontRole && role != Qt::AccessibleDescriptionRole) || !marked_
        || path_code_of(index) != marked_)
        return role == Qt::FontRole ? QVariant() : StructureModel::data(index, role);
    if (role == Qt::AccessibleDescriptionRole) {
        // Heard as well as seen: the italics reach no screen reader.
        const QString place = StructureModel::data(index, role).toString();
        return QStringLiteral("gemarkeerd om te verplaatsen")
            + (place.isEmpty() ? QString() : QStringLiteral(", ") + place);
    }
    QFont italic; // only the slant is set: the rest is the tree's own
    italic.setItalic(true);
    return italic;
}

Qt::ItemFlags MovableStructureModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = StructureModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    // The view asks for every row as it lays the tree out: the level is read from the row's
    // place, not from its path code's text.
    if (dragged_ && static_cast<int>(*dragged_) == depth_of(index) + 1)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList MovableStructureModel::mimeTypes() const
{
    return {kPathCodeType};
}

QMimeData* MovableStructureModel::mimeData(const QModelIndexList& indexes) const
{
    const std::optional<PathCode> code =
        indexes.isEmpty() ? std::nullopt : path_code_of(indexes.first());
    if (!code)
        return nullptr;
    dragged_ = code->level;
    auto* data = new QMimeData;
    data->setData(kPathCodeType, QByteArray::fromStdString(format_path_code(*code)));
    return data;
}

// Any row of ours: the rows' flags then tell the view which places take it. Were a place
// refused here, the view would leave the mark of the last place that took it standing.
bool MovableStructureModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int,
                                            int, const QModelIndex&) const
{
    return action == Qt::MoveAction && dragged_code(data);
}

bool MovableStructureModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                         int, const QModelIndex& parent)
{
    const std::optional<PathCode> code = dragged_code(data);
    const std::optional<Destination> to = drop_destination(row, parent);
    if (action != Qt::MoveAction || !code || !to || !holds_level(to->parent, code->level))
        return false;
    // After the drag has ended: a move rebuilds the rows, and a refusal shows a box, neither
    // of which belongs inside the drag's own event loop. The view is told that nothing was
    // dropped, so that it removes no row itself.
    QTimer::singleShot(0, this, [this, code = *code, to = *to] {
        dragged_.reset();
        on_drop_(code, to);
    });
    return false;
}

Qt::DropActions MovableStructureModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions MovableStructureModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

std::optional<Destination> drop_destination(int row, const QModelIndex& parent)
{
    Destination to;
    if (parent.isValid()) {
        to.parent = path_code_of(parent);
        if (!to.parent)
            return std::nullopt;
    }
    if (row >= 0)
        to.before = static_cast<std::uint32_t>(row);
    return to;
}

} // namespace orbelin::ui

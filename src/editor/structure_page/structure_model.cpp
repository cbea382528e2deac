#include "structure_model.h"

#include "channel_places.h"

#include "dashboard_gui.h"
#include "display_text.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <bit>
#include <climits>

namespace orbelin::ui {

namespace {

// The two low bits of an internal id hold the row's level; the rest, its parent.
constexpr int kLevelBits = 2;
constexpr quintptr kLevelMask = (quintptr{1} << kLevelBits) - 1;

// Qt hashes an index as (row << 4) + internal id, and the tree view keeps a hash of every
// open row: ids made of plain positions collide there by the thousand and make expanding a
// large tree take seconds. Ids are therefore scrambled by a reversible mix (the splitmix64
// finaliser), and unscrambled when read.
static_assert(sizeof(quintptr) == 8, "ids pack positions into 64 bits");
constexpr std::uint64_t kMix1 = 0xbf58476d1ce4e5b9;
constexpr std::uint64_t kMix2 = 0x94d049bb133111eb;

constexpr std::uint64_t inverse_of_odd(std::uint64_t odd)
{
    std::uint64_t x = odd; // Newton's iteration doubles the correct low bits each round
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}
static_assert(kMix1 * inverse_of_odd(kMix1) == 1 && kMix2 * inverse_of_odd(kMix2) == 1);

// Undoes x ^= x >> shift.
constexpr std::uint64_t unshift(std::uint64_t x, int shift)
{
    std::uint64_t y = x;
    for (int k = shift; k < 64; k += shift)
        y ^= x >> k;
    return y;
}

constexpr std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 30;
    x *= kMix1;
    x ^= x >> 27;
    x *= kMix2;
    return x ^ (x >> 31);
}

constexpr std::uint64_t unmix(std::uint64_t x)
{
    x = unshift(x, 31);
    x *= inverse_of_odd(kMix2);
    x = unshift(x, 27);
    x *= inverse_of_odd(kMix1);
    return unshift(x, 30);
}
static_assert(unmix(mix(0x0123456789abcdef)) == 0x0123456789abcdef && mix(0) == 0);

quintptr raw_id(const QModelIndex& index)
{
    return unmix(index.internalId());
}

Level level_of_id(quintptr id)
{
    return static_cast<Level>(id & kLevelMask);
}

int clamped(std::uint32_t count)
{
    return static_cast<int>(std::min<std::uint32_t>(count, INT_MAX));
}

// A record that is not an object, or whose name is not a text, shows with an empty name.
QString row_text(Level level, const json::Value& record)
{
    const QString shown = display_text(record_name(record, level).value_or(std::string_view{}));
    switch (level) {
    case Level::Group: return QStringLiteral("📂 [") + shown + QLatin1Char(']');
    case Level::Category: return QStringLiteral("📁 [") + shown + QLatin1Char(']');
    case Level::Subcategory: return QStringLiteral("📂 ") + shown;
    case Level::Channel: return QStringLiteral("📺 ") + shown;
    }
    return shown;
}

// What a screen reader says for a row: its kind and its name in words, without the drawn
// symbol and brackets, which speech would read out one by one.
QString spoken_row(Level level, const QString& name)
{
    QString kind;
    switch (level) {
    case Level::Group: kind = QStringLiteral("Groep"); break;
    case Level::Category: kind = QStringLiteral("Categorie"); break;
    case Level::Subcategory: kind = QStringLiteral("Subcategorie"); break;
    case Level::Channel: kind = QStringLiteral("Kanaal"); break;
    }
    return name.isEmpty() ? kind : kind + QLatin1Char(' ') + name;
}

// What a screen reader says after a row's name: where it stands ("in Leren › Wetenschap ›
// Uitleg"), so that rows of one name under different parents sound apart, and for a channel
// its URL.
QString spoken_place(const QModelIndex& row, Level level, const json::Value& record)
{
    QStringList ancestors;
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        ancestors.prepend(up.data(NameRole).toString());
    QString place = ancestors.isEmpty()
        ? QString()
        : QStringLiteral("in ") + ancestors.join(QStringLiteral(" › "));
    if (level == Level::Channel && record.is_object())
        if (const json::Value* url = record.object()->get("url"); url && url->is_string())
            if (!url->text().empty())
                place += (place.isEmpty() ? QString() : QStringLiteral(", "))
                    + display_text(url->text());
    return place;
}

PathCode parent_code(const PathCode& code)
{
    PathCode parent = code;
    parent.level = static_cast<Level>(static_cast<int>(code.level) - 1);
    parent.index[code.depth() - 1] = 0;
    return parent;
}

} // namespace

StructureModel::StructureModel(const Dashboard& data, QObject* parent, int id_bits)
    : QAbstractItemModel(parent), data_(data), id_bits_(id_bits)
{
}

void StructureModel::rebuild()
{
    beginResetModel();
    // Only groups and categories are walked: a channel's id needs the widths of the three
    // positions above it, never of the channel lists themselves.
    const json::ArrayBody& groups = data_.groups();
    std::uint32_t most_categories = 0;
    std::uint32_t most_subcategories = 0;
    for (const json::Value& group : groups) {
        const json::ArrayBody* categories = child_list(group, Level::Group);
        if (!categories)
            continue;
        most_categories = std::max(most_categories, categories->size);
        for (const json::Value& category : *categories)
            if (const json::ArrayBody* subs = child_list(category, Level::Category))
                most_subcategories = std::max(most_subcategories, subs->size);
    }
    auto width = [](std::uint32_t count) { return static_cast<int>(std::bit_width(count)); };
    widths_ = {width(groups.size), width(most_categories), width(most_subcategories)};
    numbered_ = widths_[0] + widths_[1] + widths_[2] > id_bits_;
    numbered_parents_.clear();
    parent_numbers_.clear();
    filled_ = true;
    endResetModel();
}

void StructureModel::clear()
{
    beginResetModel();
    filled_ = false;
    numbered_parents_.clear();
    parent_numbers_.clear();
    endResetModel();
}

std::optional<quintptr> StructureModel::id_for_children_of(const PathCode& parent) const
{
    const quintptr child_level = static_cast<quintptr>(parent.level) + 1;
    if (numbered_) {
        std::pair key{parent.level, parent.index};
        auto [it, added] = parent_numbers_.try_emplace(key, numbered_parents_.size());
        if (added)
            numbered_parents_.push_back(parent);
        return (it->second << kLevelBits) | child_level;
    }
    quintptr packed = 0;
    int shift = kLevelBits;
    for (int d = 0; d < parent.depth(); ++d) {
        if (static_cast<std::uint64_t>(parent.index[d]) >> widths_[d] != 0)
            return std::nullopt;
        packed |= static_cast<quintptr>(parent.index[d]) << shift;
        shift += widths_[d];
    }
    return packed | child_level;
}

std::optional<PathCode> StructureModel::parent_of_id(quintptr id) const
{
    const Level level = level_of_id(id);
    if (level == Level::Group)
        return std::nullopt;
    if (numbered_) {
        std::size_t number = id >> kLevelBits;
        if (number >= numbered_parents_.size())
            return std::nullopt;
        return numbered_parents_[number];
    }
    PathCode parent;
    parent.level = static_cast<Level>(static_cast<int>(level) - 1);
    int shift = kLevelBits;
    for (int d = 0; d < parent.depth(); ++d) {
        parent.index[d] = static_cast<std::uint32_t>((id >> shift) & ((quintptr{1} << widths_[d]) - 1));
        shift += widths_[d];
    }
    return parent;
}

PathCode StructureModel::code_of(const QModelIndex& index) const
{
    const quintptr id = raw_id(index);
    PathCode code = parent_of_id(id).value_or(PathCode{});
    code.level = level_of_id(id);
    code.index[code.depth() - 1] = static_cast<std::uint32_t>(index.row());
    return code;
}

int StructureModel::child_count(const PathCode& code) const
{
    std::optional<RecordSlot> slot = locate(data_, code);
    if (!slot)
        return 0;
    const json::ArrayBody* children = child_list(slot->record(), code.level);
    return children ? clamped(children->size) : 0;
}

QModelIndex StructureModel::index_of(const PathCode& code) const
{
    if (!filled_ || !locate(data_, code))
        return {};
    if (code.level == Level::Group)
        return createIndex(static_cast<int>(code.index[0]), 0, quintptr{0});
    std::optional<quintptr> id = id_for_children_of(parent_code(code));
    if (!id)
        return {};
    return createIndex(static_cast<int>(code.index[code.depth() - 1]), 0, mix(*id));
}

QModelIndex StructureModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, quintptr{0});
    std::optional<quintptr> id = id_for_children_of(code_of(parent));
    return id ? createIndex(row, 0, mix(*id)) : QModelIndex();
}

QModelIndex StructureModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    std::optional<PathCode> parent = parent_of_id(raw_id(child));
    if (!parent)
        return {};
    const int row = static_cast<int>(parent->index[parent->depth() - 1]);
    if (parent->level == Level::Group)
        return createIndex(row, 0, quintptr{0});
    std::optional<quintptr> id = id_for_children_of(parent_code(*parent));
    return id ? createIndex(row, 0, mix(*id)) : QModelIndex();
}

int StructureModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return filled_ ? clamped(data_.groups().size) : 0;
    if (parent.column() != 0)
        return 0;
    return child_count(code_of(parent));
}

int StructureModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool StructureModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant StructureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()
        || (role != Qt::DisplayRole && role != PathCodeRole && role != NameRole
            && role != Qt::AccessibleTextRole && role != Qt::AccessibleDescriptionRole
            && role != Qt::ToolTipRole && role != UrlRole))
        return {};
    const PathCode code = code_of(index);
    std::optional<RecordSlot> slot = locate(data_, code);
    if (!slot)
        return {};
    if (role == PathCodeRole)
        return QString::fromStdString(format_path_code(code));
    if (role == Qt::AccessibleDescriptionRole)
        return spoken_place(index, code.level, slot->record());
    if (role == Qt::ToolTipRole || role == UrlRole) {
        // A channel's URL, where the mouse rests on its row and under the tree.
        const std::optional<std::string_view> url =
            code.level == Level::Channel ? channel_url_of(slot->record()) : std::nullopt;
        return url ? QVariant(display_text(*url)) : QVariant();
    }
    if (role == NameRole || role == Qt::AccessibleTextRole) {
        const QString name =
            display_text(record_name(slot->record(), code.level).value_or(std::string_view{}));
        return role == NameRole ? name : spoken_row(code.level, name);
    }
    return row_text(code.level, slot->record());
}

QVariant StructureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QStringLiteral("Structuur van je Dashboard");
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags StructureModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells the view not to ask, and spares it a stored "expanded" entry (a persistent index)
    // per row that has nothing to open: every channel, and every record with an empty or no
    // list. expandAll stores one for each row without this flag, which for millions of
    // childless rows took most of the time and memory of showing the tree. A record that
    // gains children changes the data, and every change rebuilds the model, which asks again.
    if (level_of_id(raw_id(index)) == Level::Channel || child_count(code_of(index)) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QModelIndex selected_row(const QTreeView* tree)
{
    const QItemSelectionModel* selection = tree->selectionModel();
    return selection ? selection->selectedRows().value(0) : QModelIndex();
}

std::optional<PathCode> path_code_of(const QModelIndex& row)
{
    return parse_path_code(row.data(PathCodeRole).toString().toStdString());
}

} // namespace orbelin::ui

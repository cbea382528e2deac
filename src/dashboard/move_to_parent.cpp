/*
 * Carries a record to its destination in one of two ways: a rotation when it stays in its own
 * list, or an append, a shift into place and a removal from the source when another list takes it.
 * Both check the destination first, then take the memory they need, the undo closure included, and
 * rearrange the records last. The undo closures hold list pointers and positions, so they need the
 * lists to stand as the move left them.
 */
#include "move_to_parent.h"

#include "out_of_memory.h"
#include "shown_text.h"

#include <algorithm>
#include <new>
#include <string>

namespace orbelin {

namespace {

// Moves the element at `from` to `to` within one list, the ones between shifting by one
// place: what as many exchanges with a neighbour would do.
void shift_within(json::ArrayBody& list, std::uint32_t from, std::uint32_t to)
{
    // With A B C D E, 1 to 3 gives A C D B E, and 3 to 1 gives A D B C E. Equal positions change
    // nothing.
    if (from < to)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
}

void remove_at(json::ArrayBody& list, std::uint32_t index)
{
    std::copy(list.begin() + index + 1, list.end(), list.begin() + index);
    --list.size;
}

// Needs no memory when the list had held an element more before.
void insert_at(json::ArrayBody& list, std::uint32_t index, json::Value item)
{
    // The size grows first so that end() takes in the new slot; the copy runs from the back
    // because the two ranges overlap.
    ++list.size;
    std::copy_backward(list.begin() + index, list.end() - 1, list.end());
    list[index] = item;
}

// The name in a box: its beginning, when it is long.
std::string quoted(std::optional<std::string_view> name)
{
    std::string text = "\"";
    text += shown_part(name.value_or(std::string_view{}), 100);
    text += '"';
    return text;
}

Message namesake_refused(Level parent_level, std::optional<std::string_view> parent_name,
                         Level level, std::string_view name)
{
    std::string text = "In de " + std::string(kind_name(parent_level)) + " " + quoted(parent_name)
        + " staat al een " + std::string(kind_name(level)) + " " + quoted(name)
        + ". Er is niets verplaatst.";
    return Message{Message::Kind::Warning, "Verplaatsen niet mogelijk", std::move(text)};
}

PathCode code_in(const std::optional<PathCode>& parent, Level level, std::uint32_t index)
{
    PathCode code = parent.value_or(PathCode{});
    // The level is set before the index because depth() is worked out from it: parent c_0_2 with a
    // subcategory at 5 gives s_0_2_5.
    code.level = level;
    code.index[code.depth() - 1] = index;
    return code;
}

} // namespace

bool holds_level(const std::optional<PathCode>& parent, Level level)
{
    if (!parent)
        return level == Level::Group;
    // A channel as parent gives 4, which matches no level, so a channel takes nothing.
    return static_cast<int>(parent->level) + 1 == static_cast<int>(level);
}

RelocateOutcome move_to_parent(Dashboard& data, const PathCode& code, const Destination& to)
{
    const RelocateOutcome nothing{std::nullopt, [] {}, std::nullopt};
    if (!holds_level(to.parent, code.level))
        return nothing;
    const std::optional<RecordSlot> from = locate(data, code);
    if (!from)
        return nothing;

    json::ArrayBody* list = &data.groups();
    json::ObjectBody* parent_record = nullptr;
    if (to.parent) {
        const std::optional<RecordSlot> parent = locate(data, *to.parent);
        if (!parent)
            return nothing;
        list = child_list(parent->record(), to.parent->level);
        parent_record = parent->record().object();
        // A list member that is there but is no list is left as it is: it takes nothing.
        if (!list && (!parent_record || parent_record->find(list_key(to.parent->level))))
            return nothing;
    }
    const std::uint32_t size = list ? list->size : 0;
    const std::uint32_t before = std::min(to.before.value_or(size), size);

    if (list == from->list) {
        // `before` still counts the record itself: going from 1 to before 3, it ends at 2 once its
        // old place has closed up. Before 1 and before 2 both give 1, where it already stands.
        const std::uint32_t at = before > from->index ? before - 1 : before;
        if (at == from->index)
            return nothing;
        const std::uint32_t was = from->index;
        Undo back;
        try {
            back = [list, was, at] { shift_within(*list, at, was); };
        } catch (const std::bad_alloc&) {
            return RelocateOutcome{std::nullopt, [] {},
                                   out_of_memory("Er is niets verplaatst", data.file_name())};
        }
        shift_within(*list, was, at);
        return RelocateOutcome{code_in(to.parent, code.level, at), std::move(back), std::nullopt};
    }

    const std::optional<std::string_view> name = record_name(from->record(), code.level);
    // to.parent is set from here on: without a parent only a group passes holds_level, and its
    // list is the one handled above. A list yet to be made can hold no namesake.
    if (code.level != Level::Channel && name && list) {
        for (const json::Value& sibling : *list)
            if (record_name(sibling, code.level) == name)
                return RelocateOutcome{
                    std::nullopt, [] {},
                    namesake_refused(to.parent->level,
                                     record_name(locate(data, *to.parent)->record(),
                                                 to.parent->level),
                                     code.level, *name)};
    }

    // Everything that may need memory comes first, and is taken back when it fails.
    json::Document& doc = data.doc();
    json::ArrayBody* source = from->list;
    const std::uint32_t index = from->index;
    const json::Value record = from->record();
    const bool list_added = !list;
    Undo back;
    try {
        if (list_added) {
            doc.append(*parent_record, list_key(to.parent->level), doc.make_array());
            list = parent_record->members[parent_record->size - 1].value.array();
        }
        try {
            // Until the removal at the end the record stands in both lists, so a failure here or
            // below only has to shorten the target again; the source is untouched.
            doc.append(*list, record);
        } catch (const std::bad_alloc&) {
            if (list_added)
                --parent_record->size;
            throw;
        }
        try {
            back = [source, index, list, before, parent_record, list_added] {
                // Copied out first, because remove_at overwrites its place. The source gave up
                // this record in the move, so it has room to take it back.
                const json::Value moved = (*list)[before];
                remove_at(*list, before);
                insert_at(*source, index, moved);
                if (list_added)
                    --parent_record->size;
            };
        } catch (const std::bad_alloc&) {
            --list->size;
            if (list_added)
                --parent_record->size;
            throw;
        }
    } catch (const std::bad_alloc&) {
        return RelocateOutcome{std::nullopt, [] {},
                               out_of_memory("Er is niets verplaatst", data.file_name())};
    }
    // The append put the record last; `before` was counted without it and is at most the old size,
    // so it is a valid place now.
    shift_within(*list, list->size - 1, before);
    remove_at(*source, index);
    // The parent's code still holds, since only lists one level below it changed.
    return RelocateOutcome{code_in(to.parent, code.level, before), std::move(back), std::nullopt};
}

} // namespace orbelin

#include "add_channel_records.h"

#include "find_by_name.h"
#include "out_of_memory.h"
#include "shown_text.h"

#include <new>
#include <string>

namespace orbelin {

namespace {

Message list_is_not_a_list(Level level, std::string_view name, std::string_view file_name)
{
    std::string text = "Het kanaal is niet toegevoegd: bij de ";
    text += kind_name(level);
    text += " '";
    text += cut_for_showing(name);
    text += "' is \"";
    text += list_key(level);
    text += "\" in ";
    text += file_name;
    text += " geen lijst.";
    return Message{Message::Kind::Warning, "Ongeldige gegevens", std::move(text)};
}

// A group, category or subcategory record holding `child` as its only list element.
json::Value new_record(json::Document& doc, Level level, std::string_view name, json::Value child)
{
    json::Value list = doc.make_array(1);
    doc.append(*list.array(), child);
    json::Value record = doc.make_object(2);
    doc.append(*record.object(), name_key(level), doc.make_string(name));
    doc.append(*record.object(), list_key(level), list);
    return record;
}

json::Value new_channel(json::Document& doc, const NewChannel& channel)
{
    json::Value record = doc.make_object(3);
    doc.append(*record.object(), "name", doc.make_string(channel.name));
    doc.append(*record.object(), "desc", doc.make_string(channel.desc));
    doc.append(*record.object(), "url", doc.make_string(channel.url));
    return record;
}

AddOutcome add_records(Dashboard& data, const NewChannel& channel)
{
    json::Document& doc = data.doc();
    const std::string_view names[] = {channel.group, channel.category, channel.subcategory};

    // Find the deepest existing record along the path before changing anything, so that a
    // problem leaves the data untouched. Afterwards `depth` is the first level that needs a
    // new record (3: only the channel is new), to be appended to `list`, or, when `owner` is
    // set, to a list member that `owner` lacks.
    json::ArrayBody* list = &data.groups();
    json::ObjectBody* owner = nullptr;
    Level owner_level = Level::Group;
    PathCode added;
    int depth = 0;
    for (; depth < 3; ++depth) {
        Level level = static_cast<Level>(depth);
        std::optional<std::uint32_t> found = find_by_name(list, level, names[depth]);
        if (!found)
            break;
        added.index[depth] = *found;
        // find_by_name matches only objects with a text name.
        json::ObjectBody& record = *(*list)[*found].object();
        json::Value* member = record.get(list_key(level));
        if (!member) {
            // A file written by other means may lack the list: the record gets it, an empty
            // list at the end of its members, and the new records go into it.
            owner = &record;
            owner_level = level;
            ++depth;
            break;
        }
        if (!member->is_array()) {
            // Some other value stands there; it is the user's data, not ours to replace.
            return AddOutcome{list_is_not_a_list(level, names[depth], data.file_name()), [] {}, {}};
        }
        list = member->array();
    }

    json::Value item = new_channel(doc, channel);
    for (int d = 2; d >= depth; --d)
        item = new_record(doc, static_cast<Level>(d), names[d], item);

    // Everything new hangs below one addition to existing data, so undoing that one addition
    // takes back the whole change.
    // Everything that may need memory comes before that addition; the records made so far
    // stay unused in the arena when it fails.
    added.level = static_cast<Level>(depth);
    if (owner) {
        added.index[depth] = 0;
        json::Value new_list = doc.make_array(1);
        doc.append(*new_list.array(), item);
        std::uint32_t before = owner->size;
        Undo undo = [owner, before] { owner->size = before; };
        doc.append(*owner, list_key(owner_level), new_list);
        return AddOutcome{std::nullopt, std::move(undo), added};
    }
    std::uint32_t before = list->size;
    added.index[depth] = before;
    Undo undo = [list, before] { list->size = before; };
    doc.append(*list, item);
    return AddOutcome{std::nullopt, std::move(undo), added};
}

AddOutcome add_list(Dashboard& data, std::string_view group, std::string_view category,
                    std::string_view subcategory, std::span<const ChannelTexts> channels)
{
    if (channels.empty())
        return AddOutcome{std::nullopt, [] {}, {}};
    const ChannelTexts& first = channels.front();
    AddOutcome outcome =
        add_records(data, NewChannel{group, category, subcategory, first.name, first.desc, first.url});
    if (outcome.problem)
        return outcome;
    // The rest go after the first in its list. Its undo takes that list (or the new record
    // holding it) back to where it was before the first, and so takes these too.
    PathCode place = *outcome.added;
    for (int d = place.depth(); d < 3; ++d)
        place.index[d] = 0;
    place.level = Level::Subcategory;
    json::ArrayBody* list = child_list(locate(data, place)->record(), Level::Subcategory);
    try {
        json::Document& doc = data.doc();
        for (const ChannelTexts& channel : channels.subspan(1))
            doc.append(*list, new_channel(doc, NewChannel{{}, {}, {}, channel.name, channel.desc, channel.url}));
    } catch (...) {
        outcome.undo();
        throw;
    }
    return outcome;
}

} // namespace

AddOutcome add_channel_list(Dashboard& data, std::string_view group, std::string_view category,
                            std::string_view subcategory, std::span<const ChannelTexts> channels)
{
    try {
        return add_list(data, group, category, subcategory, channels);
    } catch (const std::bad_alloc&) {
        return AddOutcome{out_of_memory("De kanalen zijn niet toegevoegd", data.file_name()), [] {}, {}};
    }
}

AddOutcome add_channel_records(Dashboard& data, const NewChannel& channel)
{
    try {
        return add_records(data, channel);
    } catch (const std::bad_alloc&) {
        return AddOutcome{out_of_memory("Het kanaal is niet toegevoegd", data.file_name()),
                          [] {}, {}};
    }
}

} // namespace orbelin

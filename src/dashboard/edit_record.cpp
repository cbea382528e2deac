#include "edit_record.h"

#include <algorithm>
#include <cstdint>

namespace orbelin {

Undo set_text_member(Dashboard& data, json::ObjectBody& record, std::string_view key,
                     std::string_view text)
{
    json::Document& doc = data.doc();
    json::Value value = doc.make_string(text);
    json::ObjectBody* object = &record;
    // By position, not by pointer: a later edit of the same record may add a member and so
    // move the members elsewhere.
    if (json::Member* member = record.find(key)) {
        auto index = static_cast<std::uint32_t>(member - record.members);
        json::Value before = member->value;
        member->value = value;
        return [object, index, before] { object->members[index].value = before; };
    }
    // A record read from a file written by other means may lack the member (a channel
    // without "desc", say): the edit adds it after the members the record has.
    std::uint32_t index = record.size;
    doc.append(record, doc.copy_text(key), value);
    return [object, index] {
        std::copy(object->begin() + index + 1, object->end(), object->begin() + index);
        --object->size;
    };
}

Undo edit_channel(Dashboard& data, json::ObjectBody& channel, std::string_view name,
                  std::string_view desc, std::string_view url)
{
    Undo undo_name = set_text_member(data, channel, "name", name);
    Undo undo_desc = set_text_member(data, channel, "desc", desc);
    Undo undo_url = set_text_member(data, channel, "url", url);
    return [undo_name, undo_desc, undo_url] {
        undo_url();
        undo_desc();
        undo_name();
    };
}

} // namespace orbelin

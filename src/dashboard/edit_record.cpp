#include "edit_record.h"

#include "out_of_memory.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstdint>
#include <new>

namespace orbelin {

namespace {

constexpr std::string_view kNotSaved = "De wijziging is niet opgeslagen";

// One member set, and how to take it back. Everything that may need memory (the text's copy,
// room for an added member, the undo itself) is taken before the record changes.
Undo set_member(Dashboard& data, json::ObjectBody& record, std::string_view key, std::string_view text)
{
    json::Document& doc = data.doc();
    json::Value value = doc.make_string(text);
    json::ObjectBody* object = &record;
    // By position, not by pointer: a later edit of the same record may add a member and so
    // move the members elsewhere.
    if (json::Member* member = record.find(key)) {
        auto index = static_cast<std::uint32_t>(member - record.members);
        json::Value before = member->value;
        Undo undo = [object, index, before] { object->members[index].value = before; };
        member->value = value;
        return undo;
    }
    // A record read from a file written by other means may lack the member (a channel
    // without "desc", say): the edit adds it after the members the record has.
    std::uint32_t index = record.size;
    std::string_view stored_key = doc.copy_text(key);
    Undo undo = [object, index] {
        std::copy(object->begin() + index + 1, object->end(), object->begin() + index);
        --object->size;
    };
    doc.append(record, stored_key, value);
    return undo;
}

} // namespace

EditOutcome set_text_member(Dashboard& data, json::ObjectBody& record, std::string_view key,
                            std::string_view text)
{
    try {
        return EditOutcome{std::nullopt, set_member(data, record, key, text)};
    } catch (const std::bad_alloc&) {
        return EditOutcome{out_of_memory(kNotSaved, data.file_name()), [] {}};
    }
}

EditOutcome edit_channel(Dashboard& data, json::ObjectBody& channel,
                         std::optional<std::string_view> name,
                         std::optional<std::string_view> desc,
                         std::optional<std::string_view> url)
{
    std::shared_ptr<std::array<Undo, 3>> undos;
    std::size_t done = 0;
    try {
        undos = std::make_shared<std::array<Undo, 3>>();
        Undo undo = [undos] {
            for (auto it = undos->rbegin(); it != undos->rend(); ++it)
                if (*it)
                    (*it)();
        };
        const std::string_view keys[] = {"name", "desc", "url"};
        const std::optional<std::string_view> texts[] = {name, desc, url};
        for (; done < 3; ++done)
            if (texts[done])
                (*undos)[done] = set_member(data, channel, keys[done], *texts[done]);
        return EditOutcome{std::nullopt, std::move(undo)};
    } catch (const std::bad_alloc&) {
        // The members set so far are set back, in reverse order.
        for (std::size_t i = done; i-- > 0;)
            if ((*undos)[i])
                (*undos)[i]();
        return EditOutcome{out_of_memory(kNotSaved, data.file_name()), [] {}};
    }
}

} // namespace orbelin

// The JSON exports:
// - Takeout's older subscriptions.json: [{"snippet": {"title", "resourceId": {"channelId"}}}, ...];
// - NewPipe's: {"app_version", "app_version_int", "subscriptions": [{"service_id", "url", "name"}]},
//   where service 0 is YouTube and the others (SoundCloud, PeerTube, ...) are passed over;
// - FreeTube's profiles.db: one JSON profile a line, {"_id", "name", "subscriptions": [{"id",
//   "name", "thumbnail"}], ...}; a channel followed in several profiles is one channel.
#include "export_kinds.h"

#include "json_reader.h"
#include "text_trim.h"

#include <vector>

namespace orbelin {

namespace {

const json::Value* member(const json::Value& value, std::string_view key)
{
    const json::ObjectBody* object = value.object();
    return object ? object->get(key) : nullptr;
}

std::string_view text_of(const json::Value* value)
{
    return value && value->is_string() ? value->text() : std::string_view{};
}

bool read_takeout_json(const json::ArrayBody& items, ExportCollector& into)
{
    for (const json::Value& item : items)
        if (!member(item, "snippet"))
            return false;
    for (const json::Value& item : items) {
        const json::Value& snippet = *member(item, "snippet");
        const json::Value* resource = member(snippet, "resourceId");
        into.add_id(text_of(member(snippet, "title")), resource ? text_of(member(*resource, "channelId")) : "");
    }
    return true;
}

bool read_newpipe(const json::ArrayBody& subscriptions, ExportCollector& into)
{
    for (const json::Value& entry : subscriptions) {
        const json::Value* service = member(entry, "service_id");
        if (!service || service->kind() != json::Kind::Number || service->text() != "0")
            into.pass_over();
        else
            into.add_url(text_of(member(entry, "name")), text_of(member(entry, "url")));
    }
    return true;
}

void read_freetube_profile(const json::ArrayBody& subscriptions, ExportCollector& into)
{
    into.start_part();
    for (const json::Value& entry : subscriptions)
        into.add_id(text_of(member(entry, "name")), text_of(member(entry, "id")));
}

const json::ArrayBody* subscriptions_of(const json::Value& root)
{
    const json::Value* list = member(root, "subscriptions");
    return list ? list->array() : nullptr;
}

bool freetube_profile(const json::Value& root)
{
    return subscriptions_of(root) && member(root, "_id");
}

// FreeTube writes its profiles as NeDB does: one object a line, and lines of its own
// bookkeeping ("$$indexCreated", "$$deleted") beside them.
bool read_freetube(std::string_view text, ExportCollector& into)
{
    std::vector<json::ParseResult> profiles;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim_text(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        json::ParseResult parsed = json::parse_copy(line);
        if (parsed.error || !parsed.doc.root.is_object())
            return false;
        if (freetube_profile(parsed.doc.root))
            profiles.push_back(std::move(parsed));
    }
    if (profiles.empty())
        return false;
    for (const json::ParseResult& profile : profiles)
        read_freetube_profile(*subscriptions_of(profile.doc.root), into);
    return true;
}

} // namespace

bool read_json_export(std::string_view text, ExportCollector& into, ExportKind& kind)
{
    json::ParseResult parsed = json::parse_copy(text);
    if (parsed.error) {
        kind = ExportKind::FreeTube;
        return read_freetube(text, into);
    }
    const json::Value& root = parsed.doc.root;
    if (const json::ArrayBody* items = root.array()) {
        kind = ExportKind::TakeoutJson;
        return read_takeout_json(*items, into);
    }
    const json::ArrayBody* subscriptions = subscriptions_of(root);
    if (!subscriptions)
        return false;
    if (freetube_profile(root)) {
        kind = ExportKind::FreeTube;
        read_freetube_profile(*subscriptions, into);
        return true;
    }
    kind = ExportKind::NewPipe;
    return read_newpipe(*subscriptions, into);
}

} // namespace orbelin

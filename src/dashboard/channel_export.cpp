/*
 * Recognises an export by its first character, or by trying readers in turn, and hands the text to
 * the reader for that kind. Readers report entries to an ExportCollector, which checks them, drops
 * channels already listed and fills the result. The caller gets either that result or a message of
 * refusal, not both.
 */
#include "channel_export.h"

#include "channel_url.h"
#include "export_kinds.h"
#include "text_trim.h"
#include "utf8.h"

namespace orbelin {

namespace {

constexpr std::string_view kKindsRead =
    "Orbelin leest de abonnementen uit Google Takeout (subscriptions.csv of subscriptions.json), "
    "een export van NewPipe (JSON) of FreeTube (.db), OPML van een RSS-lezer en een lijst van "
    "kanaal-URL's, één per regel.";

Message refusal(std::string_view export_name, std::string_view what)
{
    std::string text(export_name);
    text += what;
    text += ' ';
    text += kKindsRead;
    return Message{Message::Kind::Warning, "Niet te importeren", std::move(text)};
}

} // namespace

// The key is built here without parsing a URL. It has to match what channel_key gives for the same
// channel, or one listed both by ID and by URL would appear twice.
bool ExportCollector::add_id(std::string_view name, std::string_view id)
{
    id = trim_text(id);
    if (!is_channel_id(id)) {
        pass_over();
        return false;
    }
    add(name, channel_id_url(id), "channel/" + std::string(id), std::string(id));
    return true;
}

bool ExportCollector::add_url(std::string_view name, std::string_view url)
{
    const std::optional<ChannelUrl> channel = parse_channel_url(url);
    if (!channel) {
        pass_over();
        return false;
    }
    add(name, canonical_channel_url(*channel), *channel_key(url), name_from_url(*channel));
    return true;
}

void ExportCollector::add(std::string_view name, std::string url, std::string key, std::string fallback_name)
{
    // The first entry of a channel wins. A later one counts as a repeat only if the current part
    // already held it; one known just from elsewhere in the export is dropped uncounted.
    if (keys_.count(key)) {
        if (!part_.insert(key).second)
            ++into_.repeats;
        return;
    }
    part_.insert(key);
    keys_.insert(key);
    name = trim_text(name);
    // The key is moved only now, after both sets have taken their copies.
    into_.channels.push_back(
        ExportedChannel{name.empty() ? std::move(fallback_name) : std::string(name), std::move(url), std::move(key)});
}

ExportRead read_channel_export(std::string_view bytes, std::string_view export_name)
{
    // A byte order mark would otherwise stand before the first character, which decides the kind.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (utf8::first_invalid_byte(bytes))
        return ExportRead{std::nullopt, refusal(export_name, " is geen tekst in UTF-8 en dus geen kanalenlijst.")};

    ChannelExport result;
    ExportCollector into(result);
    const std::string_view text = trim_text(bytes);
    bool read = false;
    if (!text.empty() && (text.front() == '{' || text.front() == '[')) {
        read = read_json_export(text, into, result.kind);
    } else if (!text.empty() && text.front() == '<') {
        result.kind = ExportKind::Opml;
        read = read_opml(text, into);
    } else if (read_takeout_csv(text, into)) {
        result.kind = ExportKind::TakeoutCsv;
        read = true;
    } else {
        result.kind = ExportKind::PlainList;
        read = read_plain_list(text, into);
    }
    if (!read)
        return ExportRead{std::nullopt, refusal(export_name, " is geen kanalenlijst die Orbelin kent.")};
    if (result.channels.empty())
        return ExportRead{std::nullopt, refusal(export_name, " bevat geen YouTube-kanaal.")};
    return ExportRead{std::move(result), std::nullopt};
}

} // namespace orbelin

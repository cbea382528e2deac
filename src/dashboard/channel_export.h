// Reading the lists of channels that YouTube and other programs export: Google Takeout's
// subscriptions.csv (and its older subscriptions.json), NewPipe's JSON export, FreeTube's
// profiles (.db), OPML as RSS readers write it, and a plain list of channel URLs, one a line.
// The kind is found from the content, never from the file's name.
#pragma once

#include "message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelin {

enum class ExportKind { TakeoutCsv, TakeoutJson, NewPipe, FreeTube, Opml, PlainList };

struct ExportedChannel {
    std::string name; // the export's title, trimmed; from the URL when it gives none
    // https://www.youtube.com/channel/UC... when the export gives the ID, else the canonical form
    // of its URL (canonical_channel_url).
    std::string url;
    std::string key; // channel_key(url)
};

struct ChannelExport {
    ExportKind kind = ExportKind::PlainList;
    std::vector<ExportedChannel> channels; // each channel once, in the export's order
    std::size_t repeats = 0;     // entries of a channel listed before
    std::size_t passed_over = 0; // entries that are not a YouTube channel
};

struct ExportRead {
    std::optional<ChannelExport> channels;
    // Set instead when the bytes are no export Orbelin reads, or hold no channel;
    // `export_name` names them in it.
    std::optional<Message> problem;
};

ExportRead read_channel_export(std::string_view bytes, std::string_view export_name);

} // namespace orbelin

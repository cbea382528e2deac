// The readers of each kind of channel export, behind read_channel_export. Each returns false
// when the text is not of its kind; on true it has given every entry to `into`.
#pragma once

#include "channel_export.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace orbelin {

// Gathers the channels of one export, each once.
class ExportCollector {
public:
    explicit ExportCollector(ChannelExport& into) : into_(into) {}
    // A channel given by its ID; false (and counted as passed over) when `id` is not one.
    bool add_id(std::string_view name, std::string_view id);
    // A channel given by its URL; false (and counted as passed over) when it is not a channel's.
    bool add_url(std::string_view name, std::string_view url);
    void pass_over() { ++into_.passed_over; }
    // From here on a channel given again counts as a repeat only when given again after this
    // call: FreeTube lists one channel in every profile that follows it.
    void start_part() { part_.clear(); }

private:
    void add(std::string_view name, std::string url, std::string key, std::string fallback_name);

    ChannelExport& into_;
    std::unordered_set<std::string> keys_;
    std::unordered_set<std::string> part_;
};

bool read_takeout_csv(std::string_view text, ExportCollector& into);
// Takeout's subscriptions.json, NewPipe's export and FreeTube's profiles; sets `kind`.
bool read_json_export(std::string_view text, ExportCollector& into, ExportKind& kind);
bool read_opml(std::string_view text, ExportCollector& into);
bool read_plain_list(std::string_view text, ExportCollector& into);

} // namespace orbelin

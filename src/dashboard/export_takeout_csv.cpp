// Google Takeout's subscriptions.csv: a header line in the account's language, then one line a
// channel: its ID, its URL (http://www.youtube.com/channel/UC...) and its title, by position,
// quoted as RFC 4180 says where a title holds a comma, a quote or a line break.
#include "channel_url.h"
#include "export_kinds.h"
#include "text_trim.h"

#include <vector>

namespace orbelin {

namespace {

using Record = std::vector<std::string>;

// RFC 4180: fields split by commas, records by CRLF (a lone LF too); a field in quotes holds
// commas and line breaks as they are and a quote doubled. nullopt for a quote left open or
// text after a closing quote.
std::optional<std::vector<Record>> parse_csv(std::string_view text)
{
    std::vector<Record> records;
    Record record;
    std::string field;
    bool any = false; // the current record has begun
    std::size_t i = 0;
    auto end_field = [&] {
        record.push_back(std::move(field));
        field.clear();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && field.empty()) {
            any = true;
            ++i;
            while (true) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                return std::nullopt;
            continue;
        }
        if (c == ',') {
            any = true;
            end_field();
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++i;
            if (any || !field.empty()) {
                end_field();
                records.push_back(std::move(record));
                record.clear();
            }
            any = false;
        } else {
            any = true;
            field += c;
            ++i;
        }
    }
    if (any || !field.empty()) {
        end_field();
        records.push_back(std::move(record));
    }
    return records;
}

bool channel_row(const Record& record)
{
    return record.size() == 3 && (is_channel_id(trim_text(record[0])) || parse_channel_url(record[1]));
}

} // namespace

bool read_takeout_csv(std::string_view text, ExportCollector& into)
{
    const std::optional<std::vector<Record>> records = parse_csv(text);
    if (!records || records->empty() || (*records)[0].size() != 3)
        return false;
    // The first line is the header, whatever its words, unless it already is a channel (a file
    // whose header was taken off).
    const std::size_t first = channel_row((*records)[0]) ? 0 : 1;
    for (std::size_t i = first; i < records->size(); ++i)
        if ((*records)[i].size() != 3)
            return false;
    if (records->size() > first && !channel_row((*records)[first]))
        return false;
    for (std::size_t i = first; i < records->size(); ++i) {
        const Record& r = (*records)[i];
        if (is_channel_id(trim_text(r[0])))
            into.add_id(r[2], r[0]);
        else
            into.add_url(r[2], r[1]);
    }
    return true;
}

} // namespace orbelin

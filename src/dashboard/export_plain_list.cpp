// A plain list of channel URLs, one a line; blank lines and lines beginning with "#" are
// comments. A line of something else than one address makes it no such list.
#include "channel_url.h"
#include "export_kinds.h"
#include "text_trim.h"

#include <algorithm>
#include <vector>

namespace orbelin {

bool read_plain_list(std::string_view text, ExportCollector& into)
{
    std::vector<std::string_view> urls;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim_text(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#')
            continue;
        const bool one_word = std::none_of(line.begin(), line.end(),
                                           [](char c) { return c == ' ' || c == '\t'; });
        if (!one_word || line.find('.') == std::string_view::npos)
            return false;
        urls.push_back(line);
    }
    for (std::string_view url : urls)
        into.add_url({}, url);
    return true;
}

} // namespace orbelin

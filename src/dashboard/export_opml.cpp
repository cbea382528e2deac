// OPML as RSS readers write it: a channel is an <outline> whose xmlUrl is its feed,
// https://www.youtube.com/feeds/videos.xml?channel_id=UC..., at any depth of folders; its name
// is the outline's title, else its text. Only outlines and their attributes matter, so a scan
// of the tags does (comments, CDATA and declarations are stepped over), and no XML library has
// to be carried to every system the data layer builds for.
#include "channel_url.h"
#include "export_kinds.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <map>

namespace orbelin {

namespace {

void append_code_point(std::uint32_t c, std::string& out)
{
    char bytes[U8_MAX_LENGTH];
    std::int32_t n = 0;
    UBool error = false;
    U8_APPEND(bytes, n, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    if (!error)
        out.append(bytes, static_cast<std::size_t>(n));
}

// XML's five named entities and character references; anything else stays as written.
std::string decode_entities(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        out += text.substr(0, amp);
        if (amp == std::string_view::npos)
            break;
        text.remove_prefix(amp);
        const std::size_t semicolon = text.find(';');
        const std::string_view entity = text.substr(1, semicolon == std::string_view::npos ? 0 : semicolon - 1);
        static const std::map<std::string_view, char> kNamed = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool decoded = false;
        if (auto named = kNamed.find(entity); named != kNamed.end()) {
            out += named->second;
            decoded = true;
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char d : digits) {
                int v = d >= '0' && d <= '9' ? d - '0'
                        : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                        : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                      : -1;
                ok = ok && v >= 0;
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v < 0 ? 0 : v);
            }
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                append_code_point(value, out);
                decoded = true;
            }
        }
        if (decoded) {
            text.remove_prefix(semicolon + 1);
        } else {
            out += '&';
            text.remove_prefix(1);
        }
    }
    return out;
}

bool name_char(char c)
{
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=');
}

// The attributes of the tag whose name ends at `text`'s start, up to its ">"; `rest` is moved
// past the tag. False for a tag left open.
bool read_attributes(std::string_view& rest, std::map<std::string, std::string>& attributes)
{
    while (true) {
        const std::size_t at = rest.find_first_not_of(" \t\r\n");
        if (at == std::string_view::npos)
            return false;
        rest.remove_prefix(at);
        if (rest.front() == '>' || rest.substr(0, 2) == "/>") {
            rest.remove_prefix(rest.front() == '>' ? 1 : 2);
            return true;
        }
        std::size_t end = 0;
        while (end < rest.size() && name_char(rest[end]))
            ++end;
        if (end == 0)
            return false;
        const std::string name(rest.substr(0, end));
        rest.remove_prefix(end);
        const std::size_t eq = rest.find_first_not_of(" \t\r\n");
        if (eq == std::string_view::npos || rest[eq] != '=')
            return false;
        rest.remove_prefix(eq + 1);
        const std::size_t quote_at = rest.find_first_not_of(" \t\r\n");
        if (quote_at == std::string_view::npos || (rest[quote_at] != '"' && rest[quote_at] != '\''))
            return false;
        const char quote = rest[quote_at];
        rest.remove_prefix(quote_at + 1);
        const std::size_t close = rest.find(quote);
        if (close == std::string_view::npos)
            return false;
        attributes[name] = decode_entities(rest.substr(0, close));
        rest.remove_prefix(close + 1);
    }
}

// Steps over what ends with `end`; false when it never ends.
bool skip_past(std::string_view& rest, std::string_view end)
{
    const std::size_t at = rest.find(end);
    if (at == std::string_view::npos)
        return false;
    rest.remove_prefix(at + end.size());
    return true;
}

void add_outline(const std::map<std::string, std::string>& attributes, ExportCollector& into)
{
    const auto feed = attributes.find("xmlUrl");
    if (feed == attributes.end())
        return; // a folder
    std::string_view name;
    if (auto title = attributes.find("title"); title != attributes.end() && !title->second.empty())
        name = title->second;
    else if (auto text = attributes.find("text"); text != attributes.end())
        name = text->second;
    if (const std::optional<std::string_view> id = feed_channel_id(feed->second))
        into.add_id(name, *id);
    else
        into.add_url(name, feed->second); // a channel's page as its feed, or another site's feed
}

} // namespace

bool read_opml(std::string_view text, ExportCollector& into)
{
    if (text.find("<opml") == std::string_view::npos)
        return false;
    std::string_view rest = text;
    while (true) {
        const std::size_t open = rest.find('<');
        if (open == std::string_view::npos)
            return true;
        rest.remove_prefix(open);
        bool closed = true;
        if (rest.substr(0, 4) == "<!--")
            closed = skip_past(rest, "-->");
        else if (rest.substr(0, 9) == "<![CDATA[")
            closed = skip_past(rest, "]]>");
        else if (rest.substr(0, 2) == "<?" )
            closed = skip_past(rest, "?>");
        else if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "</")
            closed = skip_past(rest, ">");
        else {
            rest.remove_prefix(1);
            std::size_t end = 0;
            while (end < rest.size() && name_char(rest[end]))
                ++end;
            const std::string_view tag = rest.substr(0, end);
            rest.remove_prefix(end);
            std::map<std::string, std::string> attributes;
            closed = read_attributes(rest, attributes);
            if (closed && tag == "outline")
                add_outline(attributes, into);
        }
        if (!closed)
            return false;
    }
}

} // namespace orbelin

/*
 * Recognises the URL of a YouTube channel, splits it into a form and a name, and makes from these
 * a key that is equal for different spellings. parse_channel_url strips the scheme, checks the
 * host, cuts the query and fragment and matches the path's segments; append_channel_key puts the
 * form's prefix before the name and folds its case unless it is an ID. canonical_channel_url uses
 * the same prefixes to write a URL. feed_channel_id matches feed addresses on its own, without the
 * path splitting. Returned views point into the caller's text, which must outlive them.
 */
#include "channel_url.h"

#include "text_trim.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace orbelin {

namespace {

char ascii_lower(char c)
{
    // Independent of the locale; bytes of a multi-byte UTF-8 character pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(),
                         [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// The position of the first of `stops` in `text`, or its size. A plain loop: string_view's
// find_first_of calls memchr over `stops` for every character, the most of a URL's parse.
std::size_t end_at(std::string_view text, std::string_view stops)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        for (char stop : stops)
            if (text[i] == stop)
                return i;
    return text.size();
}

bool youtube_host(std::string_view host)
{
    // The whole host must match, so a port ("youtube.com:443") or another subdomain is refused.
    return equal_ignoring_ascii_case(host, "youtube.com") || equal_ignoring_ascii_case(host, "www.youtube.com")
           || equal_ignoring_ascii_case(host, "m.youtube.com");
}

// The pages of a channel that a shared link may end in; they name the same channel.
bool channel_page(std::string_view segment)
{
    constexpr std::array<std::string_view, 7> kPages = {"videos",    "featured",  "streams", "shorts",
                                                        "playlists", "community", "about"};
    return std::any_of(kPages.begin(), kPages.end(),
                       [segment](std::string_view page) { return equal_ignoring_ascii_case(segment, page); });
}

// A handle or name in a URL holds no white space or control character (a URL cannot).
bool usable_name(std::string_view name)
{
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, the bytes of non-ASCII letters would be negative where char is signed,
        // and would count as control characters.
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
    });
}

// The path's segments after the host, without the empty ones that trailing slashes leave.
struct Segments {
    std::array<std::string_view, 3> items;
    std::size_t count = 0;
    bool too_many = false;
};

Segments split_path(std::string_view path)
{
    Segments s;
    // Only trailing slashes go: "/@a//" becomes "/@a", but "/c//x" keeps an empty middle segment,
    // which usable_name later refuses as a name.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty() || path.front() != '/')
        return s;
    path.remove_prefix(1);
    while (true) {
        const std::size_t slash = path.find('/');
        // Tested before storing, so a fourth segment sets the flag instead of writing past the
        // array. Three are enough for the longest form, "/c/name/videos".
        if (s.count == s.items.size()) {
            s.too_many = true;
            return s;
        }
        s.items[s.count++] = path.substr(0, slash);
        if (slash == std::string_view::npos)
            return s;
        path.remove_prefix(slash + 1);
    }
}

void append_folded(std::string_view name, std::string& out)
{
    // For plain ASCII, folding is the same as lowering A-Z, so the conversion to UTF-16 and back
    // is skipped.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (char c : name)
            out += ascii_lower(c);
        return;
    }
    // Full case folding may change the length: "ß" becomes "ss".
    icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())))
        .foldCase()
        .toUTF8String(out);
}

std::string_view form_prefix(ChannelForm form)
{
    switch (form) {
    case ChannelForm::Handle: return "@";
    case ChannelForm::Custom: return "c/";
    case ChannelForm::User: return "user/";
    case ChannelForm::Id: return "channel/";
    }
    return {};
}

} // namespace

bool is_channel_id(std::string_view text)
{
    // The size test must come first: it makes `text.begin() + 2` valid for the scan.
    return text.size() == 24 && text.substr(0, 2) == "UC"
           && std::all_of(text.begin() + 2, text.end(), [](char c) {
                  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                         || c == '-';
              });
}

std::optional<ChannelUrl> parse_channel_url(std::string_view url)
{
    url = trim_text(url);
    if (starts_with_ignoring_ascii_case(url, "https://"))
        url.remove_prefix(8);
    else if (starts_with_ignoring_ascii_case(url, "http://"))
        url.remove_prefix(7);
    const std::size_t host_end = end_at(url, "/?#");
    if (!youtube_host(url.substr(0, host_end)))
        return std::nullopt;
    url.remove_prefix(host_end);
    // Cut before the path is split, so that a slash in a query, as in "/@a?x=b/c", does not make a
    // segment.
    url = url.substr(0, end_at(url, "?#"));

    const Segments s = split_path(url);
    if (s.too_many || s.count == 0)
        return std::nullopt;
    const std::string_view first = s.items[0];
    std::optional<ChannelUrl> channel;
    // How many segments name the channel, and so the index at which a page such as "videos" may
    // stand.
    std::size_t used = 1;
    // A lone "@" has no name and is no handle.
    if (first.size() > 1 && first.front() == '@') {
        channel = ChannelUrl{ChannelForm::Handle, first.substr(1)};
    } else if (s.count >= 2 && (first == "c" || first == "user" || first == "channel")) {
        used = 2;
        const ChannelForm form = first == "c" ? ChannelForm::Custom : first == "user" ? ChannelForm::User : ChannelForm::Id;
        // A malformed ID leaves `channel` empty, which the next test turns into nullopt.
        if (form == ChannelForm::Id ? is_channel_id(s.items[1]) : true)
            channel = ChannelUrl{form, s.items[1]};
    }
    if (!channel || !usable_name(channel->name))
        return std::nullopt;
    // One segment may follow the name, and it must be a known page: "/@a/videos" passes with count
    // 2 and used 1, "/@a/videos/x" has one too many. The count test also keeps `items[used]`
    // within the segments found.
    if (s.count > used + 1 || (s.count == used + 1 && !channel_page(s.items[used])))
        return std::nullopt;
    return channel;
}

bool append_channel_key(std::string_view url, std::string& out)
{
    const std::optional<ChannelUrl> channel = parse_channel_url(url);
    if (!channel)
        return false;
    // The prefix keeps the forms apart: "/c/foo" and "/user/foo" give "c/foo" and "user/foo".
    out += form_prefix(channel->form);
    // IDs that differ only in case are different channels, so folding them would merge two
    // channels under one key.
    if (channel->form == ChannelForm::Id)
        out += channel->name;
    else
        append_folded(channel->name, out);
    return true;
}

std::optional<std::string> channel_key(std::string_view url)
{
    std::string key;
    if (!append_channel_key(url, key))
        return std::nullopt;
    return key;
}

std::string canonical_channel_url(const ChannelUrl& channel)
{
    std::string url = "https://www.youtube.com/";
    url += form_prefix(channel.form);
    url += channel.name;
    return url;
}

std::string channel_id_url(std::string_view id)
{
    return canonical_channel_url(ChannelUrl{ChannelForm::Id, id});
}

std::string name_from_url(const ChannelUrl& channel)
{
    return channel.form == ChannelForm::Handle ? "@" + std::string(channel.name) : std::string(channel.name);
}

std::optional<std::string_view> feed_channel_id(std::string_view url)
{
    url = trim_text(url);
    if (starts_with_ignoring_ascii_case(url, "https://"))
        url.remove_prefix(8);
    else if (starts_with_ignoring_ascii_case(url, "http://"))
        url.remove_prefix(7);
    // find gives npos when there is no slash; the minimum makes the rest of the text the host and
    // keeps remove_prefix within it.
    const std::size_t host_end = std::min(url.find('/'), url.size());
    if (!youtube_host(url.substr(0, host_end)))
        return std::nullopt;
    url.remove_prefix(host_end);
    constexpr std::string_view kFeed = "/feeds/videos.xml?";
    if (url.substr(0, kFeed.size()) != kFeed)
        return std::nullopt;
    url.remove_prefix(kFeed.size());
    // The query's parameters in any order; the channel's is the one that counts.
    while (!url.empty()) {
        const std::size_t amp = std::min(url.find('&'), url.size());
        const std::string_view parameter = url.substr(0, amp);
        // The prefix test guards `substr(11)`, which throws on a shorter text. A "channel_id" with
        // a malformed value is passed over, and the search goes on.
        if (parameter.substr(0, 11) == "channel_id=" && is_channel_id(parameter.substr(11)))
            return parameter.substr(11);
        // The last parameter has no "&" after it, so amp + 1 would pass the end; the minimum
        // empties the text and ends the loop.
        url.remove_prefix(std::min(amp + 1, url.size()));
    }
    return std::nullopt;
}

std::string feed_url(std::string_view id)
{
    return "https://www.youtube.com/feeds/videos.xml?channel_id=" + std::string(id);
}

} // namespace orbelin

// One identity per YouTube channel, whatever spelling of its URL a file or a user gives.
//
// A channel's address takes one of four forms on youtube.com (with or without "www." or "m.",
// over http or https): /@handle, /c/name, /user/name and /channel/UC followed by 22 characters
// of A-Z, a-z, 0-9, "_" and "-". A trailing slash, a query ("?si=..."), a fragment and a
// trailing page of the channel (/videos, /about, ...) do not change which channel it is.
// Handles and names compare without case, channel IDs with case. A handle and the ID of the same
// channel cannot be matched without asking YouTube, so they stay two identities.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

enum class ChannelForm { Handle, Custom, User, Id };

struct ChannelUrl {
    ChannelForm form;
    // The handle (without "@"), the /c/ or /user/ name, or the ID, as written.
    std::string_view name;
};

// The channel that `url` names, or nullopt when it is not a channel's URL (a video, a playlist,
// another site, no URL at all). White space around `url` is ignored; the result views `url`.
std::optional<ChannelUrl> parse_channel_url(std::string_view url);

// The key under which two URLs of one channel are equal: "@" and the case-folded handle,
// "c/" or "user/" and the case-folded name, or "channel/" and the ID. False (and `out` left as
// it was) when `url` is not a channel's URL. Appends, so that a scan can reuse one buffer.
bool append_channel_key(std::string_view url, std::string& out);
std::optional<std::string> channel_key(std::string_view url);

// The form in which Orbelin files a channel: https://www.youtube.com/ and the form's path, the
// name's case as written ("https://www.youtube.com/@Veritasium").
std::string canonical_channel_url(const ChannelUrl& channel);
// https://www.youtube.com/channel/ and `id`.
std::string channel_id_url(std::string_view id);
// The name a channel known only by its URL is given: "@handle", the /c/ or /user/ name, the ID.
std::string name_from_url(const ChannelUrl& channel);

// True for "UC" followed by 22 characters of A-Z, a-z, 0-9, "_" and "-".
bool is_channel_id(std::string_view text);

// The ID in an RSS feed's address, https://www.youtube.com/feeds/videos.xml?channel_id=UC...,
// as RSS readers hold a channel; nullopt for any other text.
std::optional<std::string_view> feed_channel_id(std::string_view url);
// The feed's address of the channel with ID `id`.
std::string feed_url(std::string_view id);

} // namespace orbelin

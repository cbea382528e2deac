/*
 * Imports channels from an export into a data file, prints doubled channels and URLs that are no
 * channel, and writes the data as OPML to standard output. The import loads the data, reads the
 * export, drops what is already present, adds the rest in one call and saves through the same
 * DataFile that loaded it. The findings work on a Dashboard the caller has already loaded and only
 * print. The OPML export walks groups down to channels and changes nothing in the data file.
 * Import and export return 0 on success and 1 once a step has failed; no state is kept between
 * calls.
 */
#include "channel_commands.h"

#include "add_channel_records.h"
#include "channel_export.h"
#include "channel_places.h"
#include "channel_url.h"
#include "data_file.h"
#include "file_name.h"
#include "loaded_file.h"
#include "read_file_bytes.h"
#include "text_trim.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orbelin::tool {

namespace {

// The export's bytes, from the named file or, for "-", standard input; nullopt after saying why.
std::optional<std::string> read_export(const std::string& export_path)
{
    if (export_path == "-") {
        std::string bytes;
        char block[1 << 16];
        std::size_t got;
        // Appends by count, so zero bytes in the input survive. A result of 0 ends the loop both
        // at end of input and on a read error, which is why ferror is asked afterwards; without it
        // a broken read would pass for a short but complete export.
        while ((got = std::fread(block, 1, sizeof block, stdin)) > 0)
            bytes.append(block, got);
        if (std::ferror(stdin)) {
            print_message(Message{Message::Kind::Error, "Fout", "Kan de standaardinvoer niet lezen."});
            return std::nullopt;
        }
        return bytes;
    }
    FileBytes read = read_file_bytes(export_path, 1);
    switch (read.status) {
    // The view is copied into a string because `read`, which holds the bytes, ends with this
    // function.
    case FileBytes::Status::Read: return std::string(read.bytes.view());
    case FileBytes::Status::Missing:
        print_message(Message{Message::Kind::Error, "Fout",
                              "Kan " + export_path + " niet lezen: het bestand bestaat niet."});
        return std::nullopt;
    case FileBytes::Status::Failed:
        print_message(Message{Message::Kind::Error, "Fout", "Kan " + export_path + " niet lezen: " + read.failure + "."});
        return std::nullopt;
    case FileBytes::Status::TooLarge:
    case FileBytes::Status::NoMemory:
        print_message(Message{Message::Kind::Error, "Onvoldoende geheugen",
                              "Kan " + export_path + " niet lezen: er is niet genoeg geheugen vrij."});
        return std::nullopt;
    }
    return std::nullopt;
}

// Text for XML: the five special characters escaped, and the control characters that XML 1.0
// cannot hold at all left out.
std::string xml_text(std::string_view text)
{
    // Works byte by byte in one pass, so an ampersand that an escape brings in is not escaped
    // again: `A&B <x>` becomes `A&amp;B &lt;x&gt;`.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // The cast matters where char is signed: the bytes of a UTF-8 letter such as é (C3 A9)
            // would then be negative, compare below 0x20 and be dropped.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
    return out;
}

// Text inside an XML comment, which may not hold "--".
std::string comment_text(std::string_view text)
{
    std::string out = xml_text(text);
    // Searches again from the start after each replacement, because the second hyphen can form a
    // new pair with the one after it: `---` becomes `- --` and then `- - -`. Each round separates
    // one adjacent pair, so the loop ends.
    for (std::size_t at; (at = out.find("--")) != std::string::npos;)
        out.replace(at, 2, "- -");
    return out;
}

std::string name_of(const json::Value& record, Level level)
{
    // A record without a name gives an empty string, so callers can print it without a check of
    // their own.
    return std::string(record_name(record, level).value_or(std::string_view{}));
}

} // namespace

// Returns 0 also when there was nothing new to add; in that case the data file is not saved at
// all. The channels go in as one list with one save, so a problem reported while adding leaves the
// file as it was.
int import_channels(const std::string& path, const std::string& export_path, const std::string& group_typed,
                    const std::string& category_typed, const std::string& subcategory_typed)
{
    // These are views into the parameters, which outlive them; they are copied into strings only
    // for the closing line.
    const std::string_view group = trim_text(group_typed);
    const std::string_view category = trim_text(category_typed);
    const std::string_view subcategory = trim_text(subcategory_typed);
    if (group.empty() || category.empty() || subcategory.empty()) {
        print_message(Message{Message::Kind::Warning, "Invoerfout",
                              "Geef een groep, een categorie en een subcategorie, niet alleen witruimte."});
        return 1;
    }
    DataFile file(path);
    LoadResult loaded = file.load();
    if (!usable(path, loaded))
        return 1;
    // Read after the data file has proved usable, so that standard input is not consumed for an
    // import that cannot go ahead.
    const std::optional<std::string> bytes = read_export(export_path);
    if (!bytes)
        return 1;
    const ExportRead read =
        read_channel_export(*bytes, export_path == "-" ? std::string("de standaardinvoer") : export_path);
    if (read.problem) {
        print_message(*read.problem);
        return 1;
    }
    // Valid only because the problem case has returned above. It refers into `read`, which must
    // stay alive as long as `exported` is used.
    const ChannelExport& exported = *read.channels;

    std::vector<ChannelTexts> added;
    {
        // The lookup is built from the data as loaded, and its block ends before add_channel_list
        // changes that data. Channels are compared by key, not by name or by the URL's text.
        const ChannelPlaces places(loaded.data);
        for (const ExportedChannel& channel : exported.channels)
            if (!places.find(channel.key))
                added.push_back(ChannelTexts{channel.name, "", channel.url});
    }
    // Channels already in the data plus repeats within the export itself. With 10 distinct
    // channels of which 7 are new, and 2 repeats, this is 10 - 7 + 2 = 5. Entries that are no
    // channel are counted apart, in passed_over.
    const std::size_t skipped = exported.channels.size() - added.size() + exported.repeats;
    if (!added.empty()) {
        loaded.data.set_file_name(file_name_of(path));
        AddOutcome outcome = add_channel_list(loaded.data, group, category, subcategory, added);
        if (outcome.problem) {
            print_message(*outcome.problem);
            return 1;
        }
        SaveResult saved = file.save(loaded.data);
        // The notice and the error are printed independently of each other, and `ok` alone decides
        // whether the import failed, so a notice can accompany a successful save.
        if (saved.backup_notice)
            print_message(*saved.backup_notice);
        if (saved.error)
            print_message(*saved.error);
        if (!saved.ok)
            return 1;
    }
    // Reached only after a successful save or when nothing had to be added, so the counts never
    // announce channels that were not stored.
    std::string line = counted(Level::Channel, added.size()) + " toegevoegd aan " + std::string(group) + " › "
                       + std::string(category) + " › " + std::string(subcategory) + "; "
                       + std::to_string(skipped) + " overgeslagen (al aanwezig)";
    if (exported.passed_over > 0)
        line += "; " + std::to_string(exported.passed_over) + " overgeslagen (geen YouTube-kanaal)";
    std::printf("%s\n", line.c_str());
    return 0;
}

// Prints two kinds of finding: first each channel that stands in several places, with those places
// indented below it, then each record whose URL is not a channel's.
void print_channel_findings(const std::string& path, const Dashboard& data)
{
    for (const std::vector<PathCode>& places : ChannelPlaces(data).repeated()) {
        // The places in one list hold the same channel, so the first record's URL can stand for
        // them all. The dereferences rely on repeated() listing only records whose URL is present
        // and parses.
        const json::Value& first = locate(data, places.front())->record();
        const std::string url = canonical_channel_url(*parse_channel_url(*channel_url_of(first)));
        std::printf("%s: kanaal op %s plaatsen: %s\n", path.c_str(), std::to_string(places.size()).c_str(),
                    url.c_str());
        for (const PathCode& code : places)
            std::printf("    %s\n", place_text(data, code).c_str());
    }
    for (const PathCode& code : non_channel_urls(data)) {
        const json::Value& record = locate(data, code)->record();
        // The URL is copied into a string first because a string_view need not end in a zero byte,
        // which %s requires. The temporary lives until printf returns.
        std::printf("%s: geen kanaal-URL in %s: '%s' %s\n", path.c_str(), place_text(data, code).c_str(),
                    name_of(record, Level::Channel).c_str(), std::string(*channel_url_of(record)).c_str());
    }
}

// Builds the whole document in memory and writes it at the end, so an unusable data file leaves
// standard output empty. Channels without a channel ID do not make the export fail; they are
// listed in a comment and the result is still 0.
int export_opml(const std::string& path)
{
    LoadResult loaded = read_data_file(path);
    if (!usable(path, loaded))
        return 1;
    const Dashboard& data = loaded.data;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n    <title>"
                      + xml_text(file_name_of(path)) + "</title>\n  </head>\n  <body>\n";
    std::string without_id;
    std::size_t without_id_count = 0;
    // Opens an outline element that must be matched by close() with the same depth. The indent is
    // 2 * depth + 4 spaces: 4 for a group, 6 for a category and 8 for a subcategory, which puts
    // channels at 10.
    auto folder = [&](int depth, const json::Value& record, Level level) {
        const std::string name = xml_text(name_of(record, level));
        out.append(static_cast<std::size_t>(2 * depth + 4), ' ');
        out += "<outline text=\"" + name + "\" title=\"" + name + "\">\n";
    };
    auto close = [&](int depth) {
        out.append(static_cast<std::size_t>(2 * depth + 4), ' ');
        out += "</outline>\n";
    };
    for (const json::Value& group : data.groups()) {
        folder(0, group, Level::Group);
        const json::ArrayBody* categories = child_list(group, Level::Group);
        // A record without a child list gives a null pointer, which skips the loop; its folder is
        // still opened and closed, so the XML stays balanced. The two inner loops do the same.
        for (std::uint32_t c = 0; categories && c < categories->size; ++c) {
            folder(1, (*categories)[c], Level::Category);
            const json::ArrayBody* subcategories = child_list((*categories)[c], Level::Category);
            for (std::uint32_t s = 0; subcategories && s < subcategories->size; ++s) {
                folder(2, (*subcategories)[s], Level::Subcategory);
                const json::ArrayBody* channels = child_list((*subcategories)[s], Level::Subcategory);
                for (std::uint32_t k = 0; channels && k < channels->size; ++k) {
                    const json::Value& channel = (*channels)[k];
                    const std::string_view url = channel_url_of(channel).value_or(std::string_view{});
                    const std::optional<ChannelUrl> parsed = parse_channel_url(url);
                    const std::string name = name_of(channel, Level::Channel);
                    // Only the ID form carries the ID that the feed address is made from. Other
                    // channels are collected here and skipped before any outline is written for
                    // them.
                    if (!parsed || parsed->form != ChannelForm::Id) {
                        ++without_id_count;
                        // Goes through comment_text and not just xml_text, since a double hyphen
                        // in a name or URL would make the XML comment malformed.
                        without_id += "    " + comment_text(name) + " — " + comment_text(url) + "\n";
                        continue;
                    }
                    out.append(10, ' ');
                    out += "<outline type=\"rss\" text=\"" + xml_text(name) + "\" title=\"" + xml_text(name)
                           + "\" xmlUrl=\"" + xml_text(feed_url(parsed->name)) + "\" htmlUrl=\""
                           + xml_text(channel_id_url(parsed->name)) + "\"/>\n";
                }
                close(2);
            }
            close(1);
        }
        close(0);
    }
    out += "  </body>\n";
    if (without_id_count > 0)
        out += "  <!-- Zonder kanaal-ID, dus zonder feed:\n" + without_id + "  -->\n";
    out += "</opml>\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        print_message(Message{Message::Kind::Error, "Fout", "Kan de OPML niet naar de standaarduitvoer schrijven."});
        return 1;
    }
    // Goes to standard error, so that redirected standard output holds nothing but the OPML.
    if (without_id_count > 0)
        std::fprintf(stderr, "%s zonder kanaal-ID (een @handle, /c/ of /user/ of geen kanaal-URL) staan alleen "
                             "in het commentaar aan het eind.\n",
                     counted(Level::Channel, without_id_count).c_str());
    return 0;
}

} // namespace orbelin::tool

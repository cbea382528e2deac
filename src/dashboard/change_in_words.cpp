/*
 * Puts positions and counts in the dashboard into Dutch phrases, without changing the data.
 * Phrases about one record start from its path code: one walk goes down from the groups to name
 * the place, another recurses below the record to count what hangs there. Comparing two versions
 * instead uses their total counts and sorted group names. Both build their text from parts that
 * may be empty, joined so that an empty part leaves no trace.
 */
#include "change_in_words.h"

#include "record_counts.h"
#include "shown_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orbelin {

namespace {

constexpr std::string_view kBetween = " › ";
// Names listed in one difference before the rest is only counted.
constexpr std::size_t kNamesListed = 3;

std::string name_or_blank(const json::Value& record, Level level)
{
    const auto name = record_name(record, level);
    return name ? cut_for_showing(*name) : std::string("(zonder naam)");
}

// Counts by recursion, leaving out the record itself. A category with two subcategories of 3 and 4
// channels gives 2 subcategories and 7 channels. A record without a list simply has nothing below
// it, and an element is counted whatever it holds, since its type is not tested here.
RecordCounts counts_below(const json::Value& record, Level level)
{
    RecordCounts c;
    if (level == Level::Channel)
        return c;
    const json::ArrayBody* list = child_list(record, level);
    if (!list)
        return c;
    const Level below = static_cast<Level>(static_cast<int>(level) + 1);
    for (const json::Value& child : *list) {
        switch (below) {
        case Level::Category: ++c.categories; break;
        case Level::Subcategory: ++c.subcategories; break;
        case Level::Channel: ++c.channels; break;
        case Level::Group: break;
        }
        const RecordCounts deeper = counts_below(child, below);
        c.categories += deeper.categories;
        c.subcategories += deeper.subcategories;
        c.channels += deeper.channels;
    }
    return c;
}

// Sorted because std::set_difference needs both of its ranges in order. Groups without a readable
// name are left out, while a name used twice stays in twice.
std::vector<std::string> group_names(const Dashboard& data)
{
    std::vector<std::string> names;
    for (const json::Value& group : data.groups())
        if (const auto name = record_name(group, Level::Group))
            names.emplace_back(*name);
    std::sort(names.begin(), names.end());
    return names;
}

// The comma goes in only between two non-empty parts, so callers can pass every part without
// testing it first.
void add_part(std::string& text, const std::string& part)
{
    if (part.empty())
        return;
    if (!text.empty())
        text += ", ";
    text += part;
}

// "groep 'A' ontbreekt", "groepen 'A', 'B' en 2 meer ontbreken".
std::string named_groups(const std::vector<std::string>& names, std::string_view one, std::string_view more)
{
    if (names.empty())
        return {};
    std::string text = names.size() == 1 ? "groep " : "groepen ";
    for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i)
        text += (i ? ", '" : "'") + cut_for_showing(names[i]) + "'";
    // The test also keeps the unsigned subtraction from wrapping when fewer than three names are
    // given.
    if (names.size() > kNamesListed)
        text += " en " + std::to_string(names.size() - kNamesListed) + " meer";
    text += ' ';
    text += names.size() == 1 ? one : more;
    return text;
}

// Worded from the version's side: 5 in the version against 8 now gives 3 "minder". The smaller is
// taken from the larger because the counts are unsigned.
std::string count_difference(Level level, std::uint64_t version, std::uint64_t now)
{
    if (version == now)
        return {};
    const std::uint64_t by = version > now ? version - now : now - version;
    return counted(level, by) + (version > now ? " meer" : " minder");
}

} // namespace

std::string place_of(const Dashboard& data, const PathCode& code)
{
    std::string text;
    const json::ArrayBody* list = &data.groups();
    for (int level = 0; level < code.depth() && list; ++level) {
        // An index past the end of its list ends the walk, and the names found so far are
        // returned.
        if (code.index[level] >= list->size)
            break;
        const json::Value& record = (*list)[code.index[level]];
        if (level)
            text += kBetween;
        text += name_or_blank(record, static_cast<Level>(level));
        // A channel has no list below it, so the walk stops there.
        list = level < 3 ? child_list(record, static_cast<Level>(level)) : nullptr;
    }
    return text;
}

std::string records_below(const Dashboard& data, const PathCode& code)
{
    const auto slot = locate(data, code);
    if (!slot)
        return {};
    const RecordCounts c = counts_below(slot->record(), code.level);
    std::string text;
    // Only levels deeper than the record's own are named: a category gets subcategories and
    // channels, a channel gets an empty text.
    if (code.level < Level::Category)
        add_part(text, counted(Level::Category, c.categories));
    if (code.level < Level::Subcategory)
        add_part(text, counted(Level::Subcategory, c.subcategories));
    if (code.level < Level::Channel)
        add_part(text, counted(Level::Channel, c.channels));
    return text;
}

std::string deletion_details(const Dashboard& data, const PathCode& code)
{
    std::string text = "In: " + place_of(data, code) + ".";
    if (code.level != Level::Channel)
        text += " Gaat mee: " + records_below(data, code) + ".";
    return text;
}

std::uint64_t sorted_lists(const Dashboard& data)
{
    // Starts at 1 for the list of groups itself. A list counts even when empty, a missing one does
    // not: one group with two categories, both with a list, and one subcategory with its channel
    // list make 1 + 1 + 2 + 1 = 5.
    std::uint64_t lists = 1;
    for (const json::Value& group : data.groups()) {
        const json::ArrayBody* categories = child_list(group, Level::Group);
        if (!categories)
            continue;
        ++lists;
        for (const json::Value& category : *categories) {
            const json::ArrayBody* subcategories = child_list(category, Level::Category);
            if (!subcategories)
                continue;
            ++lists;
            for (const json::Value& subcategory : *subcategories)
                lists += child_list(subcategory, Level::Subcategory) ? 1 : 0;
        }
    }
    return lists;
}

std::string difference_in_words(const Dashboard& version, const Dashboard& now)
{
    const RecordCounts a = count_records(version), b = count_records(now);
    std::string text;
    add_part(text, count_difference(Level::Channel, a.channels, b.channels));
    add_part(text, count_difference(Level::Subcategory, a.subcategories, b.subcategories));
    add_part(text, count_difference(Level::Category, a.categories, b.categories));
    const std::vector<std::string> in_version = group_names(version), in_now = group_names(now);
    std::vector<std::string> missing, extra;
    // Repeated names are matched one for one, so a name held twice now and once in the version is
    // still reported once.
    std::set_difference(in_now.begin(), in_now.end(), in_version.begin(), in_version.end(), std::back_inserter(missing));
    std::set_difference(in_version.begin(), in_version.end(), in_now.begin(), in_now.end(), std::back_inserter(extra));
    add_part(text, named_groups(extra, "erbij", "erbij"));
    add_part(text, named_groups(missing, "ontbreekt", "ontbreken"));
    // Reached when the totals and the group names agree, as after renaming a category or moving a
    // channel.
    if (text.empty())
        return "evenveel van alles; namen, teksten of volgorde verschillen";
    return text;
}

} // namespace orbelin

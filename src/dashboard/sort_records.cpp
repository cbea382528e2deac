#include "sort_records.h"

#include "out_of_memory.h"
#include "shown_text.h"
#include "side_thread.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace orbelin {

namespace {

// Lower-cases eight ASCII bytes at once; sets `changes` when one of them was upper case.
std::uint64_t lower_ascii_word(std::uint64_t word, bool& changes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    // Per byte (all below 0x80, so no carry crosses bytes): bit 7 set from 'A' on, and from
    // past 'Z' on; upper case letters have exactly one of the two.
    std::uint64_t from_a = word + kOnes * (0x80 - 'A');
    std::uint64_t past_z = word + kOnes * (0x80 - 'Z' - 1);
    std::uint64_t upper = (from_a ^ past_z) & (kOnes * 0x80);
    changes |= upper != 0;
    return word | (upper >> 2);
}

// The length of the UTF-8 sequence at `text` when it is a character of a block without any
// case mapping that names often hold: the emoji (U+1F000..U+1FFFF), the symbols and dingbats of
// U+2600..U+2BFF (☀, ✈, ⚽, ⭐) and the variation selectors (U+FE00..U+FE0F). Otherwise 0.
std::size_t caseless_symbol(const char* text, std::size_t left)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if ((byte(i) & 0xC0) != 0x80)
                return false;
        return true;
    };
    if (left >= 4 && byte(0) == 0xF0 && byte(1) == 0x9F && continues(2, 4))
        return 4;
    if (left >= 3 && ((byte(0) == 0xE2 && byte(1) >= 0x98 && byte(1) <= 0xAF)
                      || (byte(0) == 0xEF && byte(1) == 0xB8)) && continues(1, 3))
        return 3;
    return 0;
}

// Unicode's full default lower-case mapping (root locale: no Turkish or Lithuanian rules),
// appended to `out`. Returns false when `name` needs no change, leaving `out` alone.
bool append_lower_case(std::string_view name, std::string& out)
{
    // Quick path for ASCII and Latin-1 (two-byte sequences C2 xx and C3 xx), where the
    // mapping is plain: A-Z and U+00C0..U+00DE except U+00D7 move up by 0x20, nothing else
    // changes, and for the emoji and symbols that stay as they are. It works on a copy,
    // dropped again when the name leaves those ranges.
    std::size_t start = out.size();
    out.append(name);
    char* text = out.data() + start;
    std::size_t size = name.size();
    bool changes = false;
    bool latin1 = true;
    for (std::size_t i = 0; i < size && latin1;) {
        std::uint64_t word;
        if (i + 8 <= size) {
            std::memcpy(&word, text + i, 8);
            if ((word & 0x8080808080808080) == 0) {
                word = lower_ascii_word(word, changes);
                std::memcpy(text + i, &word, 8);
                i += 8;
                continue;
            }
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bool upper = static_cast<unsigned>(c - 'A') < 26;
            text[i] = static_cast<char>(c | (upper << 5));
            changes |= upper;
            i += 1;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < size
                   && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            bool upper = c == 0xC3 && next <= 0x9E && next != 0x97;
            text[i + 1] = static_cast<char>(next | (upper << 5));
            changes |= upper;
            i += 2;
        } else if (const std::size_t length = caseless_symbol(text + i, size - i)) {
            i += length;
        } else {
            latin1 = false;
        }
    }
    if (latin1 && changes)
        return true;
    out.resize(start);
    if (latin1)
        return false;
    if (name.size() > INT32_MAX / 4)
        return false; // beyond ICU's lengths; such a name sorts as it stands

    struct Close { void operator()(UCaseMap* map) const { ucasemap_close(map); } };
    thread_local std::unique_ptr<UCaseMap, Close> map;
    UErrorCode status = U_ZERO_ERROR;
    if (!map) {
        map.reset(ucasemap_open("", 0, &status));
        if (U_FAILURE(status))
            return false;
    }
    // Lower-casing grows UTF-8 by at most half (İ, two bytes, becomes three).
    std::size_t capacity = name.size() * 2 + 4;
    out.resize(start + capacity);
    std::int32_t length = ucasemap_utf8ToLower(map.get(), out.data() + start,
                                               static_cast<std::int32_t>(capacity), name.data(),
                                               static_cast<std::int32_t>(name.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(start + static_cast<std::size_t>(length));
        length = ucasemap_utf8ToLower(map.get(), out.data() + start, length, name.data(),
                                      static_cast<std::int32_t>(name.size()), &status);
    }
    if (U_FAILURE(status)) {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<std::size_t>(length));
    return true;
}

// The names of the records above a list, for messages: group first.
using Ancestors = std::vector<std::pair<Level, std::string_view>>;

Message not_sortable(std::string_view file_name, Level level, std::uint32_t index,
                     const Ancestors& ancestors, const char* verb, const char* fault)
{
    std::string item(kind_name(level));
    item += " nr. " + std::to_string(index + 1);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        item += it == ancestors.rbegin() ? " van " : " in ";
        item += kind_name(it->first);
        item += " '";
        item += cut_for_showing(it->second);
        item += "'";
    }
    std::string text = "Er is niets gesorteerd. In ";
    text += file_name;
    text += ' ';
    text += verb;
    text += ' ';
    text += item;
    text += ' ';
    text += fault;
    text += '.';
    return Message{Message::Kind::Warning, "Ongeldige gegevens", std::move(text)};
}

Level level_below(Level level)
{
    return static_cast<Level>(static_cast<int>(level) + 1);
}

// One sort key: the name itself, or its lower-cased copy in the planner's keys.
struct Entry {
    union {
        const char* key;    // the name, or the copy once every key of the list is made
        std::size_t offset; // until then: where the copy stands in the keys
    };
    std::size_t size;
    // The key's first eight bytes as a big-endian number, zero-padded: most comparisons end
    // there, without following the key.
    std::uint64_t prefix;
    std::uint32_t index; // position before the sort
    bool copied;         // the key is a lower-cased copy

    std::string_view view() const { return {key, size}; }
};

std::uint64_t prefix_of(std::string_view key)
{
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

bool less(const Entry& a, const Entry& b)
{
    // Zero padding orders a key before its longer continuations, or ties with them (when the
    // next byte is zero), and a tie is settled by the whole keys. char_traits<char> compares
    // as unsigned char: bytewise UTF-8 order is code point order.
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return a.view() < b.view();
}

void stable_sort(std::vector<Entry>& entries)
{
    // Most lists are short: an insertion sort needs no buffer and is stable.
    if (entries.size() > 16) {
        std::stable_sort(entries.begin(), entries.end(), less);
        return;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        Entry moving = entries[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, entries[j - 1]); --j)
            entries[j] = entries[j - 1];
        entries[j] = moving;
    }
}

// The one walk over every list that the sort reaches: it checks each record, looks its name up
// once, and finds the list's new order, which is only kept; nothing is reordered until every
// record has passed, so that data that cannot be sorted is left exactly as it was. Looking a
// record's name up is a cache miss, and with a million channels those are most of a sort. The
// buffers for one list's keys serve every list, so they stay in the processor's cache.
class Planner {
public:
    explicit Planner(std::string_view file_name) : file_name_(file_name) {}

    std::optional<Message> problem;
    // The lists whose order changes, and their new order.
    std::vector<json::ArrayBody*> lists;
    Reordered order;

    // The list and everything below it.
    bool plan(json::ArrayBody* list, Level level)
    {
        return plan_list(list, level) && (!list || plan_below(*list, level, 0, list->size));
    }

    // The list alone: its records checked and its new order found.
    bool plan_list(json::ArrayBody* list, Level level)
    {
        if (!list)
            return true; // absent, or not a list: left as it is
        entries_.clear();
        keys_.clear();
        for (std::uint32_t i = 0; i < list->size; ++i) {
            json::ObjectBody* record = (*list)[i].object();
            if (!record) {
                problem = not_sortable(file_name_, level, i, ancestors_, "is", "geen object");
                return false;
            }
            json::Value* name = record->get(name_key(level));
            if (!name) {
                problem = not_sortable(file_name_, level, i, ancestors_, "heeft", "geen naam");
                return false;
            }
            if (!name->is_string()) {
                problem = not_sortable(file_name_, level, i, ancestors_, "heeft", "een naam die geen tekst is");
                return false;
            }
            if (list->size > 1)
                add_key(name->text(), i);
        }
        if (list->size > 1)
            keep_order(list);
        return true;
    }

    // What the records [first, last) of a checked list hold.
    bool plan_below(const json::ArrayBody& list, Level level, std::uint32_t first, std::uint32_t last)
    {
        if (level == Level::Channel)
            return true;
        for (std::uint32_t i = first; i < last; ++i) {
            const json::Value& record = list[i];
            ancestors_.emplace_back(level, *record_name(record, level));
            bool ok = plan(child_list(record, level), level_below(level));
            ancestors_.pop_back();
            if (!ok)
                return false;
        }
        return true;
    }

    // Takes on the lists `later` planned after this one's.
    void append(Planner&& later)
    {
        lists.insert(lists.end(), later.lists.begin(), later.lists.end());
        for (auto [list, first] : later.order.lists)
            order.lists.emplace(list, first + order.from.size());
        order.from.insert(order.from.end(), later.order.from.begin(), later.order.from.end());
    }

private:
    void add_key(std::string_view name, std::uint32_t index)
    {
        Entry entry{};
        entry.index = index;
        const std::size_t offset = keys_.size();
        entry.copied = append_lower_case(name, keys_);
        if (entry.copied) {
            entry.offset = offset;
            entry.size = keys_.size() - offset;
        } else {
            entry.key = name.data();
            entry.size = name.size();
        }
        entries_.push_back(entry);
    }

    void keep_order(json::ArrayBody* list)
    {
        for (Entry& e : entries_) {
            if (e.copied)
                e.key = keys_.data() + e.offset; // keys_ no longer grows
            e.prefix = prefix_of(e.view());
        }
        stable_sort(entries_);
        bool moved = false;
        for (std::uint32_t i = 0; i < list->size && !moved; ++i)
            moved = entries_[i].index != i;
        if (!moved)
            return;
        lists.push_back(list);
        order.lists.emplace(list, order.from.size());
        for (const Entry& e : entries_)
            order.from.push_back(e.index);
    }

    std::string_view file_name_; // for the message
    Ancestors ancestors_;
    std::vector<Entry> entries_;
    std::string keys_;
};

// The order of every list that the sort changed, as it was before.
struct SavedOrder {
    std::vector<std::pair<json::ArrayBody*, std::size_t>> lists; // list, offset into items
    std::vector<json::Value> items;
};

} // namespace

std::string lower_case_key(std::string_view name)
{
    std::string key;
    if (!append_lower_case(name, key))
        key = name;
    return key;
}

SortOutcome sort_dashboard(Dashboard& data, std::size_t two_parts_from)
{
    Undo undo;
    try {
        // The groups, then what they hold: a big file's second half of the groups planned on
        // a second processor meanwhile. A problem in the first half is the one a single walk
        // would have met first.
        json::ArrayBody& groups = data.groups();
        Planner planned(data.file_name());
        if (!planned.plan_list(&groups, Level::Group))
            return SortOutcome{std::move(planned.problem), [] {}, {}};
        const std::uint32_t half = groups.size / 2;
        Planner second(data.file_name());
        bool second_ok = true;
        bool second_failed = false; // ran out of memory
        auto plan_second = [&] {
            try {
                second_ok = second.plan_below(groups, Level::Group, half, groups.size);
            } catch (...) { // an exception may not leave the thread
                second_failed = true;
            }
        };
        // Joined before what it uses goes, also when planning the first half throws.
        const bool halves = data.doc().source().size() >= two_parts_from && half > 0;
        platform::SideThread thread = halves ? platform::SideThread([&] { plan_second(); }, 1 << 20)
                                             : platform::SideThread();
        const bool ok = planned.plan_below(groups, Level::Group, 0, halves ? half : groups.size);
        thread.join();
        if (!ok)
            return SortOutcome{std::move(planned.problem), [] {}, {}};
        if (halves) {
            if (second_failed)
                throw std::bad_alloc();
            if (!second_ok)
                return SortOutcome{std::move(second.problem), [] {}, {}};
            planned.append(std::move(second));
        }

        auto saved = std::make_shared<SavedOrder>();
        // Every list's former order is kept before the list is reordered, in room taken here,
        // so the undo can set back whatever was sorted when memory runs out half-way.
        saved->items.reserve(planned.order.from.size());
        saved->lists.reserve(planned.lists.size());
        undo = [saved] {
            for (auto [list, offset] : saved->lists)
                std::copy_n(saved->items.begin() + offset, list->size, list->begin());
        };
        // The lists were planned in this order, so their new orders follow one another.
        std::size_t first = 0;
        for (json::ArrayBody* list : planned.lists) {
            const std::size_t start = saved->items.size();
            saved->lists.emplace_back(list, start);
            saved->items.insert(saved->items.end(), list->begin(), list->end());
            for (std::uint32_t i = 0; i < list->size; ++i)
                (*list)[i] = saved->items[start + planned.order.from[first + i]];
            first += list->size;
        }
        return SortOutcome{std::nullopt, std::move(undo), std::move(planned.order)};
    } catch (const std::bad_alloc&) {
        if (undo)
            undo();
        return SortOutcome{out_of_memory("Er is niets gesorteerd", data.file_name()), [] {}, {}};
    }
}

} // namespace orbelin

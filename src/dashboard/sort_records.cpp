#include "sort_records.h"

#include "out_of_memory.h"
#include "shown_text.h"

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

// Unicode's full default lower-case mapping (root locale: no Turkish or Lithuanian rules),
// appended to `out`. Returns false when `name` needs no change, leaving `out` alone.
bool append_lower_case(std::string_view name, std::string& out)
{
    // Quick path for ASCII and Latin-1 (two-byte sequences C2 xx and C3 xx), where the
    // mapping is plain: A-Z and U+00C0..U+00DE except U+00D7 move up by 0x20, nothing else
    // changes. It works on a copy, dropped again when the name leaves that range.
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

// Checks every record that the sort reaches before anything is reordered, so that data that
// cannot be sorted is left exactly as it was. Counts the elements of the lists that have
// something to order, for the saved order.
class Checker {
public:
    explicit Checker(std::string_view file_name) : file_name_(file_name) {}

    std::optional<Message> problem;
    std::size_t elements = 0;

    bool check(const json::ArrayBody* list, Level level)
    {
        if (!list)
            return true; // absent, or not a list: left as it is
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
        }
        if (list->size > 1)
            elements += list->size;
        if (level == Level::Channel)
            return true;
        for (const json::Value& record : *list) {
            ancestors_.emplace_back(level, *record_name(record, level));
            bool ok = check(child_list(record, level), level_below(level));
            ancestors_.pop_back();
            if (!ok)
                return false;
        }
        return true;
    }

private:
    std::string_view file_name_; // for the message
    Ancestors ancestors_;
};

// The order of every list that the sort changed, as it was before.
struct SavedOrder {
    std::vector<std::pair<json::ArrayBody*, std::size_t>> lists; // list, offset into items
    std::vector<json::Value> items;
};

// Sorts checked lists one at a time. Its buffers serve every list, so a sort of a million
// channels allocates a handful of times, not once per record or per comparison.
class Sorter {
public:
    explicit Sorter(SavedOrder& saved) : saved_(saved) {}

    void sort(json::ArrayBody* list, Level level)
    {
        if (!list)
            return;
        if (list->size > 1)
            sort_one(*list, level);
        if (level == Level::Channel)
            return;
        for (const json::Value& record : *list)
            sort(child_list(record, level), level_below(level));
    }

private:
    struct Entry {
        const char* key;    // the name itself, or, until all keys are made, nullptr
        std::size_t offset; // where the key stands in keys_ when it is not the name
        std::size_t size;
        std::uint32_t index; // position before the sort

        std::string_view view() const { return {key, size}; }
    };

    static bool less(const Entry& a, const Entry& b)
    {
        // char_traits<char> compares as unsigned char: bytewise UTF-8 order is code point order.
        return a.view() < b.view();
    }

    void sort_one(json::ArrayBody& list, Level level)
    {
        entries_.clear();
        keys_.clear();
        for (std::uint32_t i = 0; i < list.size; ++i) {
            std::string_view name = list[i].object()->get(name_key(level))->text();
            std::size_t offset = keys_.size();
            if (append_lower_case(name, keys_))
                entries_.push_back(Entry{nullptr, offset, keys_.size() - offset, i});
            else
                entries_.push_back(Entry{name.data(), 0, name.size(), i});
        }
        for (Entry& e : entries_)
            if (!e.key)
                e.key = keys_.data() + e.offset; // keys_ no longer grows
        stable_sort();

        bool moved = false;
        for (std::size_t i = 0; i < entries_.size() && !moved; ++i)
            moved = entries_[i].index != i;
        if (!moved)
            return;
        saved_.lists.emplace_back(&list, saved_.items.size());
        saved_.items.insert(saved_.items.end(), list.begin(), list.end());
        std::size_t start = saved_.lists.back().second;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            list[i] = saved_.items[start + entries_[i].index];
    }

    void stable_sort()
    {
        // Most lists are short: an insertion sort needs no buffer and is stable.
        if (entries_.size() > 16) {
            std::stable_sort(entries_.begin(), entries_.end(), less);
            return;
        }
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            Entry moving = entries_[i];
            std::size_t j = i;
            for (; j > 0 && less(moving, entries_[j - 1]); --j)
                entries_[j] = entries_[j - 1];
            entries_[j] = moving;
        }
    }

    SavedOrder& saved_;
    std::vector<Entry> entries_;
    std::string keys_;
};

} // namespace

std::string lower_case_key(std::string_view name)
{
    std::string key;
    if (!append_lower_case(name, key))
        key = name;
    return key;
}

SortOutcome sort_dashboard(Dashboard& data)
{
    Undo undo;
    try {
        Checker checker(data.file_name());
        if (!checker.check(&data.groups(), Level::Group))
            return SortOutcome{std::move(checker.problem), [] {}};

        auto saved = std::make_shared<SavedOrder>();
        // Every list's former order is kept before the list is reordered, in room taken here,
        // so the undo can set back whatever was sorted when memory runs out half-way.
        saved->items.reserve(checker.elements);
        undo = [saved] {
            for (auto [list, offset] : saved->lists)
                std::copy_n(saved->items.begin() + offset, list->size, list->begin());
        };
        Sorter(*saved).sort(&data.groups(), Level::Group);
        return SortOutcome{std::nullopt, std::move(undo)};
    } catch (const std::bad_alloc&) {
        if (undo)
            undo();
        return SortOutcome{out_of_memory("Er is niets gesorteerd", data.file_name()), [] {}};
    }
}

} // namespace orbelin

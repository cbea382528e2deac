#include "written_size.h"

#include "byte_blocks.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orbelin::json {

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t add(std::uint64_t a, std::uint64_t b)
{
    return a > kSaturated - b ? kSaturated : a + b;
}

// How many bytes the escapes of `text` add to its length: one for the short escapes, five for
// \u00XX, three for a kept lone surrogate (three bytes written as six).
std::uint64_t escape_growth(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    std::uint64_t growth = 0;
    while (p < end) {
        // Sixteen bytes at a time while none of them needs a look.
        if (end - p >= 16 && platform::escape_stops16(p) == 0) {
            p += 16;
            continue;
        }
        auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': case '\\': case '\b': case '\f': case '\n': case '\r': case '\t':
            growth += 1;
            break;
        case 0xED:
            if (end - p >= 3 && static_cast<unsigned char>(p[1]) >= 0xA0) {
                growth += 3;
                p += 3;
                continue;
            }
            break;
        default:
            if (c < 0x20)
                growth += 5;
        }
        ++p;
    }
    return growth;
}

std::uint64_t string_size(std::string_view text, std::string_view plain)
{
    const bool verbatim = !plain.empty() && text.data() >= plain.data()
        && text.data() + text.size() <= plain.data() + plain.size();
    return add(text.size() + 2, verbatim ? 0 : escape_growth(text));
}

struct Open {
    const Value* container;
    std::uint32_t next;
    std::uint32_t end; // the container's size, or where a slice of it stops
    std::uint64_t level;
};

// The size of `root` written at `indent`, or, with `slice`, of its elements [first, last).
std::uint64_t size_of(const Value& root, int indent, std::string_view plain, bool slice,
                      std::uint32_t first, std::uint32_t last)
{
    std::uint64_t total = 0;
    std::vector<Open> open;

    // Everything of a value but the elements of a non-empty container, which are pushed.
    auto value_size = [&](const Value& value, std::uint64_t level) -> std::uint64_t {
        switch (value.kind()) {
        case Kind::Null: return 4;
        case Kind::False: return 5;
        case Kind::True: return 4;
        case Kind::Number: return value.text() == "-0" ? 1 : value.text().size();
        case Kind::String: return string_size(value.text(), plain);
        case Kind::Array:
        case Kind::Object: {
            const std::uint32_t size = value.is_array() ? value.array()->size : value.object()->size;
            if (size == 0)
                return 2;
            open.push_back(Open{&value, 0, size, level});
            // The brackets, and the closing one's line: a line feed and the indentation.
            return 2 + 1 + 4 * level;
        }
        }
        return 0;
    };

    const std::uint64_t level = static_cast<std::uint64_t>(indent < 0 ? 0 : indent);
    if (!slice)
        total = value_size(root, level);
    else if (first < last)
        open.push_back(Open{&root, first, last, level}); // no brackets: they are not in a slice
    // Depth first, one container open per level, as the writer goes.
    while (!open.empty()) {
        Open& top = open.back();
        const ArrayBody* array = top.container->array();
        const ObjectBody* object = top.container->object();
        if (top.next == top.end) {
            open.pop_back();
            continue;
        }
        const std::uint32_t index = top.next++;
        const std::uint64_t inner = top.level + 1;
        // Each element line: a comma after the one before, a line feed and the indentation.
        total = add(total, (index ? 1 : 0) + 1 + 4 * inner);
        if (array) {
            total = add(total, value_size(array->items[index], inner)); // may push: `top` is stale
        } else {
            const Member& member = object->members[index];
            total = add(total, add(string_size(member.key, plain) + 2, value_size(member.value, inner)));
        }
    }
    return total;
}

} // namespace

std::uint64_t written_size(const Value& value, int indent, std::string_view plain)
{
    return size_of(value, indent, plain, false, 0, 0);
}

std::uint64_t written_size_of_elements(const Value& array, std::uint32_t first, std::uint32_t last,
                                       int indent, std::string_view plain)
{
    const std::uint32_t size = array.is_array() ? array.array()->size : 0;
    return size_of(array, indent, plain, true, std::min(first, size), std::min(last, size));
}

} // namespace orbelin::json

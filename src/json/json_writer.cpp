#include "json_writer.h"

#include "byte_blocks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orbelin::json {

void TextBuffer::append(std::string_view text)
{
    char* base = make_room(size_, text.size());
    if (!text.empty())
        std::memcpy(base + size_, text.data(), text.size());
    size_ += text.size();
}

void TextBuffer::drain_to(Drain drain, std::size_t piece)
{
    drain_ = std::move(drain);
    piece_ = piece;
}

void TextBuffer::flush()
{
    if (drain_ && size_ > 0)
        drain_(view());
    size_ = 0;
}

char* TextBuffer::make_room(std::size_t& used, std::size_t n)
{
    if (drain_ && used > 0 && used + n > capacity_) {
        drain_({data_.get(), used});
        used = 0;
    }
    if (used + n > capacity_) {
        std::size_t wanted = drain_ ? std::max(n, piece_) : std::max(used + n, capacity_ * 2);
        LargeMemory fresh = platform::allocate_large(wanted); // not zero-filled: every byte is written first
        if (used)
            std::memcpy(fresh.get(), data_.get(), used);
        data_ = std::move(fresh);
        capacity_ = wanted;
    }
    return data_.get();
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Block copies may store up to 16 bytes past what they keep.
constexpr std::size_t kSlack = 64;

// A raw cursor into a TextBuffer: one room check per piece of output.
class Out {
public:
    explicit Out(TextBuffer& buffer) : buffer_(buffer)
    {
        std::size_t used = buffer_.size();
        base_ = buffer_.make_room(used, 4096);
        p = base_ + used;
        end_ = base_ + buffer_.capacity();
    }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out() { buffer_.set_size(static_cast<std::size_t>(p - base_)); }

    void need(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - p) < n + kSlack) {
            std::size_t used = static_cast<std::size_t>(p - base_);
            base_ = buffer_.make_room(used, n + kSlack);
            p = base_ + used;
            end_ = base_ + buffer_.capacity();
        }
    }
    // Unchecked: callers make room first.
    void raw(const char* bytes, std::size_t n)
    {
        std::memcpy(p, bytes, n);
        p += n;
    }
    void put(std::string_view text)
    {
        need(text.size());
        raw(text.data(), text.size());
    }

    char* p;

private:
    TextBuffer& buffer_;
    char* base_;
    char* end_;
};

// Where the writer's bytes are only counted: the size of a text is found by the writer itself,
// so that measured and written cannot disagree. Strings that lie inside `plain` (the bytes a
// parse read them from, where a string without escapes is a view) are known to need no escape
// and are not scanned. The count saturates instead of wrapping.
class Count {
public:
    explicit Count(std::string_view plain) : plain_(plain) {}

    void add(std::uint64_t n) { total = total > UINT64_MAX - n ? UINT64_MAX : total + n; }
    void put(std::string_view text) { add(text.size()); }
    bool verbatim(std::string_view text) const
    {
        return !plain_.empty() && text.data() >= plain_.data()
            && text.data() + text.size() <= plain_.data() + plain_.size();
    }

    std::uint64_t total = 0;

private:
    std::string_view plain_;
};

// ",\n" and then spaces: the start of every element line but the first.
constexpr std::size_t kSpaces = 1024;
const char* line_breaks()
{
    static const std::string text = ",\n" + std::string(kSpaces, ' ');
    return text.data();
}

// The comma (unless it is the first element), the line feed and the indentation of `level`.
void new_line(Out& out, int level, bool first)
{
    std::size_t spaces = static_cast<std::size_t>(level) * 4;
    const char* breaks = line_breaks();
    out.need(2 + std::min(spaces, kSpaces));
    if (first)
        out.raw(breaks + 1, 1 + std::min(spaces, kSpaces));
    else
        out.raw(breaks, 2 + std::min(spaces, kSpaces));
    while (spaces > kSpaces) { // only in absurdly deep nesting
        spaces -= kSpaces;
        std::size_t part = std::min(spaces, kSpaces);
        out.put(std::string_view(breaks + 2, part));
    }
}

void new_line(Count& out, int level, bool first)
{
    out.add((first ? 1 : 2) + static_cast<std::uint64_t>(level) * 4);
}

char* put_escape(char* o, unsigned code)
{
    *o++ = '\\';
    *o++ = 'u';
    *o++ = kHex[(code >> 12) & 0xF];
    *o++ = kHex[(code >> 8) & 0xF];
    *o++ = kHex[(code >> 4) & 0xF];
    *o++ = kHex[code & 0xF];
    return o;
}

// Writes the byte at `p` that stopped the plain copy (and the rest of a kept surrogate);
// returns how many input bytes it took.
std::size_t put_special(char*& o, const char* p, const char* end)
{
    unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
    case '"': *o++ = '\\'; *o++ = '"'; return 1;
    case '\\': *o++ = '\\'; *o++ = '\\'; return 1;
    case '\b': *o++ = '\\'; *o++ = 'b'; return 1;
    case '\f': *o++ = '\\'; *o++ = 'f'; return 1;
    case '\n': *o++ = '\\'; *o++ = 'n'; return 1;
    case '\r': *o++ = '\\'; *o++ = 'r'; return 1;
    case '\t': *o++ = '\\'; *o++ = 't'; return 1;
    case 0xED: {
        // ED A0..BF xx is a lone surrogate kept from a \u escape; ED 80..9F xx is an
        // ordinary character (U+D000..U+D7FF).
        unsigned char second = end - p >= 2 ? static_cast<unsigned char>(p[1]) : 0;
        if (second >= 0xA0 && end - p >= 3) {
            unsigned code = 0xD000 | ((second & 0x3Fu) << 6) | (static_cast<unsigned char>(p[2]) & 0x3Fu);
            o = put_escape(o, code);
            return 3;
        }
        *o++ = static_cast<char>(c);
        return 1;
    }
    default:
        o = put_escape(o, c);
        return 1;
    }
}

void put_string(Out& out, std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    out.need(text.size() + 2);
    char* o = out.p;
    *o++ = '"';
    for (;;) {
        // Sixteen bytes at a time: store them all, keep those before the first stop.
        unsigned stops = 0;
        while (end - p >= 16) {
            stops = platform::copy_escape_stops16(o, p);
            if (stops)
                break;
            p += 16;
            o += 16;
        }
        if (!stops && p < end) {
            const std::size_t left = static_cast<std::size_t>(end - p);
            stops = platform::copy_escape_stops_tail(o, p, left);
            if (!stops) {
                p = end;
                o += left;
            }
        }
        if (!stops)
            break;
        const auto skip = static_cast<unsigned>(std::countr_zero(stops));
        p += skip;
        o += skip;
        // An escape takes up to six bytes for one; make room for it and the rest.
        out.p = o;
        out.need(6 + static_cast<std::size_t>(end - p) + 1);
        o = out.p;
        p += put_special(o, p, end);
    }
    *o++ = '"';
    out.p = o;
}

// The bytes put_string writes: the escapes' own, found by writing each into a scratch block.
void put_string(Count& out, std::string_view text)
{
    out.add(text.size() + 2);
    if (out.verbatim(text))
        return;
    const char* p = text.data();
    const char* end = p + text.size();
    char scratch[16];
    while (p < end) {
        const std::size_t left = static_cast<std::size_t>(end - p);
        const unsigned stops = left >= 16 ? platform::escape_stops16(p)
                                          : platform::copy_escape_stops_tail(scratch, p, left);
        if (!stops) {
            p += std::min<std::size_t>(left, 16);
            continue;
        }
        p += std::countr_zero(stops);
        char* o = scratch;
        const std::size_t taken = put_special(o, p, end);
        out.add(static_cast<std::size_t>(o - scratch) - taken);
        p += taken;
    }
}

template <class Output> void put_number(Output& out, std::string_view token)
{
    // Integers keep their digits whatever their size; minus zero is the integer zero.
    out.put(token == "-0" ? std::string_view("0") : token);
}

struct Open {
    const Value* container;
    std::uint32_t next;
    std::uint32_t end;  // the container's size, or where a slice of it stops
    int level;
    bool closes;        // false for a slice: its closing line is somebody else's
};

// Depth first, with one container open per level, so that no nesting depth can exhaust the
// stack. Into a buffer (Out) or a count (Count).
template <class Output> class Writer {
public:
    explicit Writer(Output& out) : out_(out) {}

    void value(const Value& root, int indent)
    {
        begin_value(root, indent);
        run();
    }

    void elements(const Value& array, std::uint32_t first, std::uint32_t last, int indent)
    {
        if (first < last)
            open_.push_back(Open{&array, first, last, indent, false});
        run();
    }

private:
    // Writes a scalar or an empty container whole; opens any other container.
    void begin_value(const Value& value, int level)
    {
        switch (value.kind()) {
        case Kind::Null: out_.put("null"); break;
        case Kind::False: out_.put("false"); break;
        case Kind::True: out_.put("true"); break;
        case Kind::Number: put_number(out_, value.text()); break;
        case Kind::String: put_string(out_, value.text()); break;
        case Kind::Array:
        case Kind::Object: {
            const bool is_object = value.is_object();
            const std::uint32_t size = is_object ? value.object()->size : value.array()->size;
            if (size == 0) {
                out_.put(is_object ? "{}" : "[]");
            } else {
                out_.put(is_object ? "{" : "[");
                open_.push_back(Open{&value, 0, size, level, true});
            }
            break;
        }
        }
    }

    void run()
    {
        while (!open_.empty()) {
            Open& top = open_.back();
            const Value& container = *top.container;
            const bool is_object = container.is_object();
            if (top.next == top.end) {
                const int level = top.level;
                const bool closes = top.closes;
                open_.pop_back();
                if (closes) {
                    new_line(out_, level, true);
                    out_.put(is_object ? "}" : "]");
                }
                continue;
            }
            const std::uint32_t index = top.next++;
            const int level = top.level + 1;
            new_line(out_, level, index == 0);
            if (is_object) {
                const Member& member = container.object()->members[index];
                put_string(out_, member.key);
                out_.put(": ");
                begin_value(member.value, level); // may open one: `top` is stale
            } else {
                begin_value((*container.array())[index], level);
            }
        }
    }

    Output& out_;
    std::vector<Open> open_;
};

} // namespace

void write(const Value& root, TextBuffer& buffer, int indent)
{
    Out out(buffer);
    Writer<Out>(out).value(root, indent);
}

void write_elements(const Value& array, std::uint32_t first, std::uint32_t last, TextBuffer& buffer,
                    int indent)
{
    const std::uint32_t size = array.is_array() ? array.array()->size : 0;
    Out out(buffer);
    Writer<Out>(out).elements(array, std::min(first, size), std::min(last, size), indent);
}

std::uint64_t written_size(const Value& value, int indent, std::string_view plain)
{
    Count count(plain);
    Writer<Count>(count).value(value, indent);
    return count.total;
}

std::uint64_t written_size_of_elements(const Value& array, std::uint32_t first, std::uint32_t last,
                                       int indent, std::string_view plain)
{
    const std::uint32_t size = array.is_array() ? array.array()->size : 0;
    Count count(plain);
    Writer<Count>(count).elements(array, std::min(first, size), std::min(last, size), indent);
    return count.total;
}

void write(const Value& value, std::string& out, int indent)
{
    TextBuffer buffer;
    write(value, buffer, indent);
    out.append(buffer.view());
}

} // namespace orbelin::json

#include "json_reader.h"

#include "byte_blocks.h"
#include "side_thread.h"
#include "utf8.h"

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orbelin::json {

namespace {

// Objects with more members than this look duplicates up in a hash map instead of scanning.
constexpr std::uint32_t kLinearKeyScan = 16;


struct Fault {
    const char* what;
    const char* at;
};

// An array or object being read: its elements so far sit on the reader's scratch stacks from
// `base` on, until its closing bracket moves them into the document's arena.
struct Frame {
    bool is_object;
    std::size_t base;
    std::string_view key; // objects: the name of the member whose value is being read
    std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index;
};

constexpr const char* kTooDeep = "Nested deeper than 1000 levels";
static_assert(kMaxDepth == 1000, "kTooDeep names the limit");

bool is_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void append_code_point(std::string& out, std::uint32_t cp)
{
    // Lone surrogates (D800..DFFF) take the same three-byte form as other BMP characters.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Where a run starts: at the text's value; inside the top-level array at an element (the
// second part of a text read in two parts); or where an earlier run stopped.
enum class Start { Value, InsideArray, Resume };

class Reader {
public:
    Reader(Document& doc, std::string_view text, const char* from = nullptr)
        : doc_(doc), begin_(text.data()), end_(text.data() + text.size()), p_(from ? from : begin_) {}

    // Runs to the end of the text, or, with stop_at, until the next element of the top-level
    // array begins there (stopped() tells which).
    std::optional<ParseError> run(Start start = Start::Value, const char* stop_at = nullptr);
    bool stopped() const { return stopped_; }
    // After a stop: the top-level array of the elements read so far and then `rest`.
    void join_top_level(const ArrayBody& rest);

private:
    char peek() const { return p_ < end_ ? *p_ : '\0'; }
    void skip_space();
    bool read_string(std::string_view& out);
    bool read_number(Value& out);
    bool read_word(const char* word, std::size_t length);
    bool fail(const char* what, const char* at)
    {
        fault_ = Fault{what, at};
        return false;
    }
    bool add_member(Frame& frame, Value value);
    Value close_array(Frame& frame);
    Value close_object(Frame& frame);
    ParseError describe(const Fault& fault) const;

    Document& doc_;
    const char* begin_;
    const char* end_;
    const char* p_;
    const char* stop_at_ = nullptr;
    bool stopped_ = false;
    Fault fault_{nullptr, nullptr};
    std::string unescaped_;
    std::vector<Frame> frames_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

void Reader::skip_space()
{
    // Indentation comes in long runs of spaces after a line break: take the break at once and
    // the spaces thirty-two bytes at a time. The text is followed by readable padding, so a
    // block may reach past its end; what lies there is never taken.
    if (p_ < end_ && *p_ == '\n')
        ++p_;
    while (p_ < end_) {
        const unsigned first = platform::spaces16(p_);
        if (first == 0xFFFF) {
            const unsigned second = platform::spaces16(p_ + 16);
            if (second == 0xFFFF) {
                p_ += 32;
                continue;
            }
            p_ += 16 + std::countr_one(second);
        } else {
            p_ += std::countr_one(first);
        }
        if (p_ >= end_ || !is_space(*p_))
            break;
        ++p_;
    }
    if (p_ > end_)
        p_ = end_;
}

// At the opening quotation mark. Plain strings become views into the text; strings with
// escapes are decoded into the document's arena.
bool Reader::read_string(std::string_view& out)
{
    const char* start = p_;
    const char* q = p_ + 1;
    // The text is followed by readable padding, so whole blocks may be read past its end.
    for (;;) {
        const unsigned stops = platform::string_stops16(q);
        if (stops) {
            q += std::countr_zero(stops);
            break;
        }
        q += 16;
        if (q >= end_)
            break;
    }
    if (q >= end_)
        return fail("Unterminated string starting at", start);
    if (*q == '"') {
        out = std::string_view(start + 1, static_cast<std::size_t>(q - start - 1));
        p_ = q + 1;
        return true;
    }

    unescaped_.assign(start + 1, q);
    for (;;) {
        if (q >= end_)
            return fail("Unterminated string starting at", start);
        char c = *q;
        if (c == '"')
            break;
        if (static_cast<unsigned char>(c) < 0x20)
            return fail("Invalid control character at", q);
        if (c != '\\') {
            const char* run = q;
            while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20)
                ++q;
            unescaped_.append(run, q);
            continue;
        }
        const char* escape = q;
        if (q + 1 >= end_)
            return fail("Unterminated string starting at", start);
        char kind = q[1];
        q += 2;
        switch (kind) {
        case '"': unescaped_ += '"'; break;
        case '\\': unescaped_ += '\\'; break;
        case '/': unescaped_ += '/'; break;
        case 'b': unescaped_ += '\b'; break;
        case 'f': unescaped_ += '\f'; break;
        case 'n': unescaped_ += '\n'; break;
        case 'r': unescaped_ += '\r'; break;
        case 't': unescaped_ += '\t'; break;
        case 'u': {
            auto read_hex = [&](const char* at, std::uint32_t& value) {
                if (end_ - at < 4)
                    return false;
                value = 0;
                for (int i = 0; i < 4; ++i) {
                    int digit = hex_digit(at[i]);
                    if (digit < 0)
                        return false;
                    value = value * 16 + static_cast<std::uint32_t>(digit);
                }
                return true;
            };
            std::uint32_t cp;
            if (!read_hex(q, cp))
                return fail("Invalid \\uXXXX escape", escape + 1);
            q += 4;
            // A high surrogate followed by an escaped low one is one character; any other
            // surrogate stays alone and is written back as its escape.
            std::uint32_t low;
            if (cp >= 0xD800 && cp <= 0xDBFF && end_ - q >= 6 && q[0] == '\\' && q[1] == 'u'
                && read_hex(q + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                q += 6;
            }
            append_code_point(unescaped_, cp);
            break;
        }
        default:
            return fail("Invalid \\escape", escape);
        }
    }
    out = doc_.copy_text(unescaped_);
    p_ = q + 1;
    return true;
}

bool Reader::read_word(const char* word, std::size_t length)
{
    if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0)
        return false;
    p_ += length;
    return true;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, kept as its token.
bool Reader::read_number(Value& out)
{
    const char* start = p_;
    auto digit = [&] { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; };
    if (peek() == '-') {
        ++p_;
        if (read_word("Infinity", 8)) {
            out = Value::number_token({start, 9});
            return true;
        }
    }
    if (!digit())
        return fail("Expecting value", start);
    if (*p_ == '0')
        ++p_;
    else
        while (digit())
            ++p_;
    // A fraction or exponent without digits ends the number before it, as in Python's reader;
    // what follows is then a fault of the enclosing structure.
    if (peek() == '.' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') {
        p_ += 1;
        while (digit())
            ++p_;
    }
    if (peek() == 'e' || peek() == 'E') {
        const char* mark = p_;
        ++p_;
        if (peek() == '+' || peek() == '-')
            ++p_;
        if (digit()) {
            while (digit())
                ++p_;
        } else {
            p_ = mark;
        }
    }
    out = Value::number_token({start, static_cast<std::size_t>(p_ - start)});
    return true;
}

bool Reader::add_member(Frame& frame, Value value)
{
    std::size_t count = members_.size() - frame.base;
    if (frame.index) {
        auto [it, fresh] = frame.index->try_emplace(frame.key, members_.size());
        if (!fresh) {
            members_[it->second].value = value;
            return true;
        }
    } else {
        for (std::size_t i = frame.base; i < members_.size(); ++i) {
            if (members_[i].key == frame.key) {
                // A repeated name keeps its first place and takes the later value.
                members_[i].value = value;
                return true;
            }
        }
        if (count + 1 > kLinearKeyScan) {
            frame.index = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
            for (std::size_t i = frame.base; i < members_.size(); ++i)
                frame.index->emplace(members_[i].key, i);
            frame.index->emplace(frame.key, members_.size());
        }
    }
    members_.push_back(Member{frame.key, value});
    return true;
}

Value Reader::close_array(Frame& frame)
{
    std::size_t count = items_.size() - frame.base;
    Value value = doc_.make_array(count);
    ArrayBody* body = value.array();
    std::memcpy(static_cast<void*>(body->items), items_.data() + frame.base, count * sizeof(Value));
    body->size = static_cast<std::uint32_t>(count);
    items_.resize(frame.base);
    return value;
}

Value Reader::close_object(Frame& frame)
{
    std::size_t count = members_.size() - frame.base;
    Value value = doc_.make_object(count);
    ObjectBody* body = value.object();
    std::memcpy(static_cast<void*>(body->members), members_.data() + frame.base, count * sizeof(Member));
    body->size = static_cast<std::uint32_t>(count);
    members_.resize(frame.base);
    return value;
}

void Reader::join_top_level(const ArrayBody& rest)
{
    const std::size_t count = items_.size();
    Value value = doc_.make_array(count + rest.size);
    ArrayBody* body = value.array();
    std::memcpy(static_cast<void*>(body->items), items_.data(), count * sizeof(Value));
    std::memcpy(static_cast<void*>(body->items + count), rest.items, rest.size * sizeof(Value));
    body->size = static_cast<std::uint32_t>(count + rest.size);
    items_.clear();
    frames_.clear();
    doc_.root = value;
}

std::optional<ParseError> Reader::run(Start start, const char* stop_at)
{
    Value value;
    stop_at_ = stop_at;
    stopped_ = false;
    if (start == Start::InsideArray)
        frames_.push_back(Frame{false, items_.size(), {}, nullptr});
    skip_space();

    // Each state is a label: a value is expected, a member name is expected, or a value has
    // just been read and is handed to the enclosing container.
read_value:
    switch (peek()) {
    case '{':
        if (frames_.size() >= kMaxDepth)
            return describe({kTooDeep, p_});
        ++p_;
        skip_space();
        if (peek() == '}') {
            ++p_;
            value = doc_.make_object();
            goto have_value;
        }
        frames_.push_back(Frame{true, members_.size(), {}, nullptr});
        goto read_key;
    case '[':
        if (frames_.size() >= kMaxDepth)
            return describe({kTooDeep, p_});
        ++p_;
        skip_space();
        if (peek() == ']') {
            ++p_;
            value = doc_.make_array();
            goto have_value;
        }
        frames_.push_back(Frame{false, items_.size(), {}, nullptr});
        goto read_value;
    case '"': {
        std::string_view text;
        if (!read_string(text))
            return describe(fault_);
        value = Value::string_view_of(text);
        goto have_value;
    }
    case 't':
        if (!read_word("true", 4))
            return describe({"Expecting value", p_});
        value = Value::boolean(true);
        goto have_value;
    case 'f':
        if (!read_word("false", 5))
            return describe({"Expecting value", p_});
        value = Value::boolean(false);
        goto have_value;
    case 'n':
        if (!read_word("null", 4))
            return describe({"Expecting value", p_});
        value = Value::null();
        goto have_value;
    case 'N':
        if (!read_word("NaN", 3))
            return describe({"Expecting value", p_});
        value = Value::number_token({p_ - 3, 3});
        goto have_value;
    case 'I':
        if (!read_word("Infinity", 8))
            return describe({"Expecting value", p_});
        value = Value::number_token({p_ - 8, 8});
        goto have_value;
    default:
        if (!read_number(value))
            return describe(fault_);
        goto have_value;
    }

read_key: {
    if (peek() != '"')
        return describe({"Expecting property name enclosed in double quotes", p_});
    std::string_view key;
    if (!read_string(key))
        return describe(fault_);
    skip_space();
    if (peek() != ':')
        return describe({"Expecting ':' delimiter", p_});
    ++p_;
    skip_space();
    frames_.back().key = key;
    goto read_value;
}

have_value:
    if (frames_.empty()) {
        skip_space();
        if (p_ != end_)
            return describe({"Extra data", p_});
        doc_.root = value;
        return std::nullopt;
    }
    {
        Frame& frame = frames_.back();
        if (frame.is_object)
            add_member(frame, value);
        else
            items_.push_back(value);
        skip_space();
        char next = peek();
        if (next == ',') {
            ++p_;
            skip_space();
            if (frame.is_object)
                goto read_key;
            if (p_ == stop_at_ && frames_.size() == 1) {
                stopped_ = true;
                return std::nullopt;
            }
            goto read_value;
        }
        if (frame.is_object && next == '}') {
            ++p_;
            value = close_object(frame);
            frames_.pop_back();
            goto have_value;
        }
        if (!frame.is_object && next == ']') {
            ++p_;
            value = close_array(frame);
            frames_.pop_back();
            goto have_value;
        }
        return describe({"Expecting ',' delimiter", p_});
    }
}

ParseError Reader::describe(const Fault& fault) const
{
    std::string_view before(begin_, static_cast<std::size_t>(fault.at - begin_));
    std::size_t line_start = before.rfind('\n');
    std::size_t line = 1;
    for (char c : before)
        line += c == '\n';
    std::size_t column = line_start == std::string_view::npos
        ? utf8::count_chars(before) + 1
        : utf8::count_chars(before.substr(line_start + 1)) + 1;
    std::size_t offset = utf8::count_chars(before);
    return ParseError{std::string(fault.what) + ": line " + std::to_string(line) + " column "
                          + std::to_string(column) + " (char " + std::to_string(offset) + ")",
                      before.size()};
}

// The place where a big text may be cut in two for reading: the first element of the
// top-level array, in the file form of data.js, that begins after the middle of the text.
// Only a guess from the layout: it is taken only if reading the first part arrives there.
const char* second_part_start(std::string_view text)
{
    constexpr std::string_view kElementLine = ",\n    {";
    const std::size_t found = text.find(kElementLine, text.size() / 2);
    return found == std::string_view::npos ? nullptr : text.data() + found + kElementLine.size() - 1;
}

// The second part of a text read in two parts: from `from` to the end, on a thread of its
// own, into a document of its own (its arena), whose root becomes an array of the elements
// read. The source bytes stay the caller's.
struct SecondPart {
    std::string_view text;
    const char* from;
    Document doc;
    std::optional<ParseError> error;
    bool failed = false; // ran out of memory: the first part goes on alone

    void operator()()
    {
        try {
            Reader reader(doc, text, from);
            error = reader.run(Start::InsideArray);
        } catch (...) { // an exception may not leave the thread
            failed = true;
        }
    }
};

} // namespace

std::optional<ParseError> parse(Document& doc, std::string_view text, std::size_t two_parts_from)
{
    doc.root = Value::null();
    Reader reader(doc, text);
    std::optional<ParseError> error;
    const char* split = text.size() >= two_parts_from ? second_part_start(text) : nullptr;
    SecondPart second{text, split, Document(), std::nullopt};
    if (!split) {
        error = reader.run();
    } else {
        // Joined before `second` goes, also when reading the first part throws.
        platform::SideThread thread([&second] { second(); }, 1 << 20); // the reader does not recurse
        error = reader.run(Start::Value, split);
        thread.join();
        // Both parts are what one reading would have found only if the first arrived at the cut
        // between two elements of the top-level array.
        if (!error && reader.stopped()) {
            if (second.failed) {
                error = reader.run(Start::Resume);
            } else if (second.error) {
                error = second.error;
            } else {
                // Adopted first: should joining fail, the root still points at nothing freed.
                const ArrayBody& rest = *second.doc.root.array();
                doc.adopt(std::move(second.doc));
                reader.join_top_level(rest);
            }
        }
    }
    if (error)
        doc.root = Value::null();
    return error;
}

ParseResult parse_copy(std::string_view text)
{
    ParseResult result{Document(SourceBuffer(text)), std::nullopt};
    result.error = parse(result.doc, result.doc.source().view());
    return result;
}

} // namespace orbelin::json

// The ordered JSON model that holds a whole data.js in memory.
//
// A Value is a 16-byte handle: strings and number tokens point at bytes, arrays and objects
// point at a body. Everything a Value points to belongs to a Document, which owns the file's
// bytes (strings without escapes are views into them) and an arena for everything else.
// Handles are trivially copyable, so lists can be reordered, snapshotted and restored cheaply,
// and nothing is ever freed one node at a time: a Document frees its arena chunks in one
// sweep, whatever the nesting depth.
#pragma once

#include "memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbelin::json {

using platform::LargeMemory;

enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

struct ArrayBody;
struct ObjectBody;

// Strings are UTF-8. A \u escape of a lone surrogate is kept as its three-byte generalized
// UTF-8 form (ED A0..BF xx); valid UTF-8 never contains those bytes, so the writer can turn
// them back into the same escape.
class Value {
public:
    Value() : Value(Kind::Null) {}

    static Value null() { return Value(); }
    static Value boolean(bool b) { return Value(b ? Kind::True : Kind::False); }
    // `token` must outlive the value (a view into the document's storage).
    static Value number_token(std::string_view token) { return Value(Kind::Number, token); }
    static Value string_view_of(std::string_view text) { return Value(Kind::String, text); }
    static Value array(ArrayBody* body) { Value v(Kind::Array); v.array_ = body; return v; }
    static Value object(ObjectBody* body) { Value v(Kind::Object); v.object_ = body; return v; }

    Kind kind() const { return static_cast<Kind>(kind_); }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // For String: the decoded text; for Number: the token as read.
    std::string_view text() const { return {text_, static_cast<std::size_t>(size_)}; }
    ArrayBody* array() const { return is_array() ? array_ : nullptr; }
    ObjectBody* object() const { return is_object() ? object_ : nullptr; }

private:
    explicit Value(Kind k) : kind_(static_cast<std::uint64_t>(k)), size_(0), text_(nullptr) {}
    Value(Kind k, std::string_view t) : kind_(static_cast<std::uint64_t>(k)), size_(t.size()), text_(t.data()) {}

    // Both of one type, so that they share eight bytes under Microsoft's bit-field layout too,
    // which gives each declared type a unit of its own.
    std::uint64_t kind_ : 8;
    std::uint64_t size_ : 56;
    union {
        const char* text_;
        ArrayBody* array_;
        ObjectBody* object_;
    };
};
static_assert(sizeof(Value) == 16);

struct Member {
    std::string_view key;
    Value value;
};

// Bodies grow through Document::append; their element storage lives in the arena.
struct ArrayBody {
    Value* items = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;

    Value* begin() const { return items; }
    Value* end() const { return items + size; }
    Value& operator[](std::size_t i) const { return items[i]; }
};

struct ObjectBody {
    Member* members = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;

    Member* begin() const { return members; }
    Member* end() const { return members + size; }
    // The member named `key`, or nullptr. Keys are unique after reading.
    Member* find(std::string_view key) const;
    Value* get(std::string_view key) const {
        Member* m = find(key);
        return m ? &m->value : nullptr;
    }
};

// Bump allocator: many small blocks carved from large chunks, freed all at once. Each chunk is
// twice the size of the one before, up to a limit, so that a big file takes a handful of
// large fresh blocks rather than hundreds of small ones.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    // A moved-from arena is empty, and allocates anew.
    Arena(Arena&& other) noexcept;
    Arena& operator=(Arena&& other) noexcept;

    void* allocate(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
    template <class T> T* make_array(std::size_t n) {
        return static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
    }
    // The bytes handed out so far (and those left unused at the end of a full chunk).
    std::size_t used() const { return bytes_ - left_; }

private:
    std::vector<LargeMemory> chunks_;
    std::size_t bytes_ = 0;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t next_chunk_size_ = 0;
};

// Bytes read from a file, followed by kPadding zero bytes so that scanners may read a
// whole block past the end. Heap-held, so views into it survive moves.
class SourceBuffer {
public:
    static constexpr std::size_t kPadding = 64;

    SourceBuffer() = default;
    explicit SourceBuffer(std::size_t size);
    explicit SourceBuffer(std::string_view bytes);

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {bytes_.get(), size_}; }
    // Shortens the logical size (after a short read); the padding stays zeroed.
    void truncate(std::size_t size);

private:
    LargeMemory bytes_;
    std::size_t size_ = 0;
};

// Owns the bytes a parse read from and every body and string made since.
class Document {
public:
    Document() = default;
    // Takes over `source`; values parsed from it may point into it.
    explicit Document(SourceBuffer source) : source_(std::move(source)) {}
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;

    const SourceBuffer& source() const { return source_; }

    Value root;

    // New values whose storage lives in this document.
    Value make_string(std::string_view text);
    std::string_view copy_text(std::string_view text);
    Value make_array(std::size_t reserve = 0);
    Value make_object(std::size_t reserve = 0);

    // Appends, growing the body's storage in the arena when it is full. A member's key must
    // outlive the document: a literal, or text from copy_text.
    void append(ArrayBody& array, Value item);
    void append(ObjectBody& object, std::string_view key, Value value);

    // The bytes handed out by this document's arenas.
    std::size_t arena_used() const;

    // Keeps `other`'s arena (and what its values point to) alive as long as this document;
    // its source must be this one's, or outlive it.
    void adopt(Document&& other);

private:
    SourceBuffer source_;
    Arena arena_;
    std::vector<Arena> adopted_;
};

} // namespace orbelin::json

/*
 * Storage behind the JSON values: a zero-padded buffer for the source bytes, and an arena from
 * which a document carves array and object bodies, their elements and copied text. Allocation
 * moves a pointer through the newest chunk and starts a larger chunk when a request does not fit.
 * Chunks stay at their address when an arena is moved or adopted, so values pointing into them
 * remain valid. Bodies are made with size 0; callers either fill the reserved elements and set the
 * size, or use append, which moves full storage to a larger block.
 */
#include "json_value.h"

#include <algorithm>
#include <cstring>

namespace orbelin::json {

namespace {
// A small document takes one chunk of the first size; a million channels (about 140 MB of
// bodies and decoded strings) take eight.
constexpr std::size_t kFirstChunkSize = std::size_t{1} << 20;
constexpr std::size_t kLargestChunkSize = std::size_t{64} << 20;
} // namespace

SourceBuffer::SourceBuffer(std::size_t size)
    : bytes_(platform::allocate_large(size + kPadding)), size_(size)
{
    std::memset(bytes_.get() + size, 0, kPadding);
}

SourceBuffer::SourceBuffer(std::string_view bytes) : SourceBuffer(bytes.size())
{
    // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (!bytes.empty())
        std::memcpy(bytes_.get(), bytes.data(), bytes.size());
}

void SourceBuffer::truncate(std::size_t size)
{
    if (size < size_) {
        // Clears the whole dropped tail, so the bytes after the new end are zero: cutting 100 to
        // 40 clears 40 to 99, and the old padding follows. A larger size is ignored.
        std::memset(bytes_.get() + size, 0, size_ - size);
        size_ = size;
    }
}

Member* ObjectBody::find(std::string_view key) const
{
    for (Member& m : *this)
        if (m.key == key)
            return &m;
    return nullptr;
}

// The zeroed counters make the source's next allocation open a chunk of the first size instead of
// writing into memory it gave away.
Arena::Arena(Arena&& other) noexcept
    : chunks_(std::move(other.chunks_)), bytes_(std::exchange(other.bytes_, 0)),
      next_(std::exchange(other.next_, nullptr)), left_(std::exchange(other.left_, 0)),
      next_chunk_size_(std::exchange(other.next_chunk_size_, 0))
{
    other.chunks_.clear();
}

Arena& Arena::operator=(Arena&& other) noexcept
{
    if (this != &other) {
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        bytes_ = std::exchange(other.bytes_, 0);
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
        next_chunk_size_ = std::exchange(other.next_chunk_size_, 0);
    }
    return *this;
}

void* Arena::allocate(std::size_t bytes, std::size_t align)
{
    // The mask needs `align` to be a power of two. An address ending in 13 with align 8 gives 13 &
    // 7 = 5, so 3 bytes are skipped.
    auto misalignment = reinterpret_cast<std::uintptr_t>(next_) & (align - 1);
    std::size_t skip = misalignment ? align - misalignment : 0;
    if (bytes + skip > left_) {
        const std::size_t chunk = next_chunk_size_ ? next_chunk_size_ : kFirstChunkSize;
        // The extra `align` bytes leave room for any skip at the start of the new chunk.
        const std::size_t size = std::max(chunk, bytes + align);
        // Held before it is listed: a failed allocation, of either, leaves the arena as it was.
        LargeMemory block = platform::allocate_large(size);
        chunks_.push_back(std::move(block));
        // Doubles the planned size, not the actual one, so a single oversized request does not
        // inflate later chunks.
        next_chunk_size_ = std::min(chunk * 2, kLargestChunkSize);
        bytes_ += size;
        next_ = chunks_.back().get();
        left_ = size;
        misalignment = reinterpret_cast<std::uintptr_t>(next_) & (align - 1);
        skip = misalignment ? align - misalignment : 0;
    }
    char* result = next_ + skip;
    next_ = result + bytes;
    left_ -= bytes + skip;
    return result;
}

std::size_t Document::arena_used() const
{
    std::size_t used = arena_.used();
    for (const Arena& arena : adopted_)
        used += arena.used();
    return used;
}

void Document::adopt(Document&& other)
{
    // Only arenas are taken over; new allocations still come from `arena_`.
    adopted_.push_back(std::move(other.arena_));
    for (Arena& arena : other.adopted_)
        adopted_.push_back(std::move(arena));
    other.adopted_.clear();
}

std::string_view Document::copy_text(std::string_view text)
{
    if (text.empty())
        return {};
    char* bytes = arena_.make_array<char>(text.size());
    std::memcpy(bytes, text.data(), text.size());
    return {bytes, text.size()};
}

Value Document::make_string(std::string_view text)
{
    return Value::string_view_of(copy_text(text));
}

Value Document::make_array(std::size_t reserve)
{
    auto* body = new (arena_.make_array<ArrayBody>(1)) ArrayBody{};
    if (reserve) {
        body->items = arena_.make_array<Value>(reserve);
        body->capacity = static_cast<std::uint32_t>(reserve);
    }
    return Value::array(body);
}

Value Document::make_object(std::size_t reserve)
{
    auto* body = new (arena_.make_array<ObjectBody>(1)) ObjectBody{};
    if (reserve) {
        body->members = arena_.make_array<Member>(reserve);
        body->capacity = static_cast<std::uint32_t>(reserve);
    }
    return Value::object(body);
}

// Storage outgrown in the arena stays there until the document goes; appends are user-paced.
template <class T>
static void grow(Arena& arena, T*& items, std::uint32_t size, std::uint32_t& capacity)
{
    // Capacity goes 4, 8, 16; a body reserved for 5 goes to 10.
    std::uint32_t wanted = capacity ? capacity * 2 : 4;
    T* fresh = arena.make_array<T>(wanted);
    if (size)
        std::memcpy(static_cast<void*>(fresh), items, size * sizeof(T));
    items = fresh;
    capacity = wanted;
}

void Document::append(ArrayBody& array, Value item)
{
    // Growing leaves earlier element pointers on the old copy, so fetch them again after
    // appending.
    if (array.size == array.capacity)
        grow(arena_, array.items, array.size, array.capacity);
    array.items[array.size++] = item;
}

void Document::append(ObjectBody& object, std::string_view key, Value value)
{
    // Names are not checked for duplicates here; `find` would return the first.
    if (object.size == object.capacity)
        grow(arena_, object.members, object.size, object.capacity);
    object.members[object.size++] = Member{key, value};
}

} // namespace orbelin::json

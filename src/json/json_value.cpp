#include "json_value.h"

#include "speed_thresholds.h"

#include <algorithm>
#include <cstring>

namespace orbelin::json {

namespace {
// A small document takes one chunk of the first size; a million channels (about 140 MB of
// bodies and decoded strings) take eight.
constexpr std::size_t kFirstChunkSize = std::size_t{1} << 20;
constexpr std::size_t kLargestChunkSize = std::size_t{64} << 20;
// Big chunks are faulted in on a second thread a stretch ahead of use: by then the document is
// big, and its parse would otherwise spend a tenth of its time waiting for the kernel to zero
// fresh pages. Stretch by stretch, so that no more than two of them are taken from the system
// before they are needed.
using platform::kPrefaultedChunkFrom;
using platform::kPrefaultStretch;
} // namespace

SourceBuffer::SourceBuffer(std::size_t size)
    : bytes_(platform::allocate_large(size + kPadding)), size_(size)
{
    std::memset(bytes_.get() + size, 0, kPadding);
}

SourceBuffer::SourceBuffer(std::string_view bytes) : SourceBuffer(bytes.size())
{
    if (!bytes.empty())
        std::memcpy(bytes_.get(), bytes.data(), bytes.size());
}

void SourceBuffer::truncate(std::size_t size)
{
    if (size < size_) {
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

Arena::Arena(Arena&& other) noexcept
    : chunks_(std::move(other.chunks_)), warming_(std::move(other.warming_)),
      bytes_(std::exchange(other.bytes_, 0)), next_(std::exchange(other.next_, nullptr)),
      left_(std::exchange(other.left_, 0)), warm_from_(std::exchange(other.warm_from_, nullptr)),
      chunk_end_(std::exchange(other.chunk_end_, nullptr)),
      next_chunk_size_(std::exchange(other.next_chunk_size_, 0))
{
    other.chunks_.clear();
}

Arena& Arena::operator=(Arena&& other) noexcept
{
    if (this != &other) {
        warming_ = platform::Prefault(); // done with the chunks before they go
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        warming_ = std::move(other.warming_);
        bytes_ = std::exchange(other.bytes_, 0);
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
        next_chunk_size_ = std::exchange(other.next_chunk_size_, 0);
        warm_from_ = std::exchange(other.warm_from_, nullptr);
        chunk_end_ = std::exchange(other.chunk_end_, nullptr);
    }
    return *this;
}

void* Arena::allocate(std::size_t bytes, std::size_t align)
{
    auto misalignment = reinterpret_cast<std::uintptr_t>(next_) & (align - 1);
    std::size_t skip = misalignment ? align - misalignment : 0;
    if (bytes + skip > left_) {
        const std::size_t chunk = next_chunk_size_ ? next_chunk_size_ : kFirstChunkSize;
        const std::size_t size = std::max(chunk, bytes + align);
        // Held before it is listed: a failed allocation, of either, leaves the arena as it was.
        LargeMemory block = platform::allocate_large(size);
        chunks_.push_back(std::move(block));
        const bool warmed = size >= kPrefaultedChunkFrom;
        warm_from_ = warmed ? chunks_.back().get() : nullptr;
        chunk_end_ = warmed ? chunks_.back().get() + size : nullptr;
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
    if (warm_from_ < chunk_end_ && next_ + kPrefaultStretch > warm_from_)
        warm_ahead();
    return result;
}

void Arena::warm_ahead()
{
    const std::size_t stretch = std::min<std::size_t>(kPrefaultStretch, chunk_end_ - warm_from_);
    // The stretch before has long been done: joining it costs nothing.
    warming_ = platform::Prefault(warm_from_, stretch);
    warm_from_ += stretch;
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
    std::uint32_t wanted = capacity ? capacity * 2 : 4;
    T* fresh = arena.make_array<T>(wanted);
    if (size)
        std::memcpy(static_cast<void*>(fresh), items, size * sizeof(T));
    items = fresh;
    capacity = wanted;
}

void Document::append(ArrayBody& array, Value item)
{
    if (array.size == array.capacity)
        grow(arena_, array.items, array.size, array.capacity);
    array.items[array.size++] = item;
}

void Document::append(ObjectBody& object, std::string_view key, Value value)
{
    if (object.size == object.capacity)
        grow(arena_, object.members, object.size, object.capacity);
    object.members[object.size++] = Member{key, value};
}

} // namespace orbelin::json

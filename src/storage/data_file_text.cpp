#include "data_file_text.h"

#include "byte_count_text.h"
#include "memory.h"
#include "side_thread.h"
#include "speed_thresholds.h"
#include "written_size.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orbelin {

namespace {

constexpr std::string_view kFrameStart = "const dashboardData = ";
constexpr std::string_view kFrameEnd = ";\n";

// A written text may be this many times the memory its data takes, but at least kTextFloor.
// A file the editor wrote comes back at its own size, and compact JSON grows by the
// indentation, about twice for a dashboard's eight levels; only values nested hundreds of
// levels deep grow by more, because each level is indented four spaces further (one value
// nested a thousand levels deep in 2 kB writes 4 MB). The bound keeps such a save to what the
// data justifies, in time and disk space, instead of letting it run for minutes; the floor
// lets a small file hold whatever text a user pastes.
constexpr std::uint64_t kTextGrowth = 8;
constexpr std::uint64_t kTextFloor = std::uint64_t{256} << 20;

std::uint64_t text_bound(const Dashboard& data)
{
    const std::uint64_t held = data.doc().source().size() + data.doc().arena_used();
    return std::max(kTextGrowth * held, kTextFloor);
}

// Big enough that a write costs little per byte, small enough to stay in the processor's cache.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// A big text is built in two parts at once, one on each processor: the frame's start and the
// first half of the top-level elements on this thread, the rest on a second, which writes it at
// the offset where it begins while this part is built. Such a text is measured in the same two
// halves at once.
using platform::kTwoPartsFrom;

// The size of the elements [first, last) of the top-level array, measured on a second thread
// while `here` runs on this one.
template <class Here>
std::uint64_t measure_beside(const json::Value& root, std::uint32_t first, std::uint32_t last,
                             std::string_view plain, Here here)
{
    std::uint64_t size = 0;
    bool failed = false;
    auto measure = [&] {
        try {
            size = json::written_size_of_elements(root, first, last, 0, plain);
        } catch (...) { // an exception may not leave the thread
            failed = true;
        }
    };
    platform::SideThread thread(measure, 256 * 1024);
    here();
    thread.join();
    if (failed)
        return json::written_size_of_elements(root, first, last, 0, plain);
    return size;
}

} // namespace

TextSize measure_data_file_text(const Dashboard& data)
{
    const json::Value& root = data.doc().root;
    const std::string_view plain = data.doc().source().view();
    const std::uint32_t count = root.is_array() ? root.array()->size : 0;
    TextSize size;
    if (count < 2) {
        size.total = kFrameStart.size() + json::written_size(root, 0, plain) + kFrameEnd.size();
        return size;
    }
    // "[", the elements, the closing line "\n]".
    const std::uint32_t half = count / 2;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (plain.size() >= kTwoPartsFrom / 2) {
        second = measure_beside(root, half, count, plain,
                                [&] { first = json::written_size_of_elements(root, 0, half, 0, plain); });
    } else {
        first = json::written_size_of_elements(root, 0, half, 0, plain);
        second = json::written_size_of_elements(root, half, count, 0, plain);
    }
    // The sizes saturate rather than wrap, and so do these sums: the bound must see them.
    auto sum = [](std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; };
    size.first_part = sum(kFrameStart.size() + 1, first);
    size.total = sum(size.first_part, sum(second, 2 + kFrameEnd.size()));
    if (size.total >= kTwoPartsFrom)
        size.cut = half;
    return size;
}

std::uint64_t data_file_size(const Dashboard& data)
{
    return measure_data_file_text(data).total;
}

std::optional<std::string> refuse_text_size(const Dashboard& data, std::uint64_t size)
{
    const std::uint64_t bound = text_bound(data);
    if (size <= bound)
        return std::nullopt;
    return "de tekst zou " + byte_count_text(size) + " worden, meer dan de " + byte_count_text(bound)
        + " die Orbelin voor deze gegevens schrijft (elke laag van een waarde wordt verder "
          "ingesprongen, en deze gegevens zijn zeer diep genest)";
}

std::optional<std::string> render_data_file(const Dashboard& data, json::TextBuffer& out)
{
    out.clear();
    const std::uint64_t size = data_file_size(data);
    if (auto refused = refuse_text_size(data, size))
        return refused;
    // Only what is not held yet counts: the buffer may be reused.
    const std::uint64_t headroom = platform::memory_headroom();
    if (size > out.capacity() && size - out.capacity() > headroom)
        return "de tekst zou " + byte_count_text(size) + " worden, en er is maar "
            + byte_count_text(headroom) + " geheugen vrij";
    out.reserve(static_cast<std::size_t>(size));
    out.append(kFrameStart);
    json::write(data.doc().root, out, 0);
    out.append(kFrameEnd);
    return std::nullopt;
}

std::string render_data_file(const Dashboard& data)
{
    json::TextBuffer text;
    if (render_data_file(data, text))
        throw std::length_error("data file text beyond its bound");
    return std::string(text.view());
}

namespace {

// Where the pieces of one part of the text go: at the file's position (offset -1), or at a
// fixed offset with pwrite (the parts written side by side).
class PieceSink {
public:
    PieceSink(int fd, std::int64_t offset) : fd_(fd), offset_(offset) {}

    void operator()(std::string_view bytes)
    {
        if (error || stop.load(std::memory_order_relaxed))
            return; // the rest is built but goes nowhere: the save has failed
        const std::int64_t at = offset_ + static_cast<std::int64_t>(written);
        error = offset_ < 0 ? platform::write_all(fd_, bytes)
                            : platform::write_all_at(fd_, bytes, static_cast<std::uint64_t>(at));
        if (error)
            return;
        written += bytes.size();
    }

    int error = 0;
    std::uint64_t written = 0;
    std::atomic<bool> stop{false}; // set when the other part failed

private:
    int fd_;
    std::int64_t offset_;
};

// Streams a text into `piece`, whose drain is `sink` while it lasts.
template <class Build> void stream(json::TextBuffer& piece, PieceSink& sink, Build build)
{
    piece.drain_to([&sink](std::string_view bytes) { sink(bytes); }, kPiece);
    struct Undrain { // the drain refers to this frame
        json::TextBuffer& piece;
        ~Undrain() { piece.drain_to({}, 0); }
    } undrain{piece};
    piece.clear();
    build();
    piece.flush();
}

// The second part of a text built in two parts: the elements [first, last) of the top-level
// array, the closing line and the frame's end, written at the sink's offset.
struct SecondPart {
    const json::Value* root;
    std::uint32_t first, last;
    json::TextBuffer piece;
    PieceSink sink;
    bool failed = false; // ran out of memory

    void operator()()
    {
        try {
            stream(piece, sink, [&] {
                json::write_elements(*root, first, last, piece, 0);
                piece.append("\n]");
                piece.append(kFrameEnd);
            });
        } catch (...) { // an exception may not leave the thread
            failed = true;
        }
    }
};

// The text in two parts, at once where a second thread can be had.
int write_in_two_parts(const Dashboard& data, const TextSize& text, int fd, std::int64_t start,
                       json::TextBuffer& piece)
{
    const json::Value& root = data.doc().root;
    const std::uint32_t count = root.array()->size;
    const std::uint32_t half = text.cut;
    const std::uint64_t first_size = text.first_part;
    const std::uint64_t size = text.total;

    SecondPart second{&root, half, count, {}, PieceSink(fd, start + static_cast<std::int64_t>(first_size))};
    // Its block is taken here, so that the thread allocates nothing for the usual text.
    second.piece.reserve(kPiece);
    // Joined before `second` goes, also when building the first part throws.
    platform::SideThread thread([&second] { second(); }, 256 * 1024); // the writer does not recurse

    PieceSink first(fd, start);
    int error = 0;
    try {
        stream(piece, first, [&] {
            piece.append(kFrameStart);
            piece.append("[");
            json::write_elements(root, 0, half, piece, 0);
        });
    } catch (...) {
        error = ENOMEM;
    }
    if (error || first.error)
        second.sink.stop = true;
    thread.join();

    if (!error)
        error = first.error ? first.error : second.failed ? ENOMEM : second.sink.error;
    if (!error && (first.written != first_size || first_size + second.sink.written != size))
        error = EIO; // never stands on disk as the new content
    // The file's position as after one write of the whole text.
    if (!error)
        error = platform::seek(fd, static_cast<std::uint64_t>(start) + size);
    return error;
}

} // namespace

int write_data_file_text(const Dashboard& data, const TextSize& text, int fd, json::TextBuffer& piece)
{
    std::uint64_t at = 0;
    const std::int64_t start = platform::position(fd, at) == 0 ? static_cast<std::int64_t>(at) : -1;
    const json::Value& root = data.doc().root;
    const std::uint64_t size = text.total;
    if (start >= 0 && text.cut > 0 && root.is_array() && text.cut < root.array()->size)
        return write_in_two_parts(data, text, fd, start, piece);

    PieceSink sink(fd, -1);
    stream(piece, sink, [&] {
        piece.append(kFrameStart);
        json::write(root, piece, 0);
        piece.append(kFrameEnd);
    });
    if (!sink.error && sink.written != size)
        return EIO; // never stands on disk as the new content
    return sink.error;
}

} // namespace orbelin

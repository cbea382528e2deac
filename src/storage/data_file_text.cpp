#include "data_file_text.h"

#include "byte_count_text.h"
#include "memory.h"
#include "written_size.h"

#include <algorithm>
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

} // namespace

std::uint64_t data_file_size(const Dashboard& data)
{
    const std::string_view plain = data.doc().source().view();
    const std::uint64_t array = json::written_size(data.doc().root, 0, plain);
    // The size saturates rather than wraps, and so does this sum: the bound must see it.
    const std::uint64_t frame = kFrameStart.size() + kFrameEnd.size();
    return array > UINT64_MAX - frame ? UINT64_MAX : array + frame;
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

int write_data_file_text(const Dashboard& data, std::uint64_t size, int fd, const WriteBytes& write,
                         json::TextBuffer& piece)
{
    int error = 0;
    std::uint64_t written = 0;
    piece.drain_to(
        [&](std::string_view bytes) {
            if (error)
                return; // the rest is built but goes nowhere: the save has failed
            error = platform::write_all(fd, bytes, write);
            written += bytes.size();
        },
        kPiece);
    struct Undrain { // the drain refers to this frame
        json::TextBuffer& piece;
        ~Undrain() { piece.drain_to({}, 0); }
    } undrain{piece};
    piece.clear();
    piece.append(kFrameStart);
    json::write(data.doc().root, piece, 0);
    piece.append(kFrameEnd);
    piece.flush();
    if (!error && written != size)
        return EIO; // never stands on disk as the new content
    return error;
}

} // namespace orbelin

/*
 * Swaps a record with a neighbour in the list that locate finds for its code. The swap is built as
 * a closure, run once to make the move, then handed back as the undo, since exchanging the same
 * two places again restores the order.
 */
#include "move_record.h"

#include "out_of_memory.h"

#include <cstdint>
#include <new>
#include <utility>

namespace orbelin {

MoveOutcome move_record(Dashboard& data, const PathCode& code, int direction)
{
    std::optional<RecordSlot> slot = locate(data, code);
    if (!slot)
        return MoveOutcome{std::nullopt, [] {}, std::nullopt};
    // Signed and 64 bits wide, so index 0 with direction -1 gives -1 and is refused instead of
    // wrapping round.
    std::int64_t to = std::int64_t{slot->index} + direction;
    if (to < 0 || to >= slot->list->size)
        return MoveOutcome{std::nullopt, [] {}, std::nullopt};

    json::ArrayBody* list = slot->list;
    std::uint32_t from = slot->index;
    // Made before the exchange: holding it may take memory, the exchange takes none.
    Undo exchange;
    try {
        exchange = [list, from, to] { std::swap((*list)[from], (*list)[to]); };
    } catch (const std::bad_alloc&) {
        return MoveOutcome{std::nullopt, [] {},
                           out_of_memory("Er is niets verplaatst", data.file_name())};
    }
    exchange();
    PathCode target = code;
    target.index[code.depth() - 1] = static_cast<std::uint32_t>(to);
    return MoveOutcome{target, std::move(exchange), std::nullopt};
}

} // namespace orbelin

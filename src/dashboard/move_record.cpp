#include "move_record.h"

#include <cstdint>
#include <utility>

namespace orbelin {

MoveOutcome move_record(Dashboard& data, const PathCode& code, int direction)
{
    std::optional<RecordSlot> slot = locate(data, code);
    if (!slot)
        return MoveOutcome{std::nullopt, [] {}};
    std::int64_t to = std::int64_t{slot->index} + direction;
    if (to < 0 || to >= slot->list->size)
        return MoveOutcome{std::nullopt, [] {}};

    json::ArrayBody* list = slot->list;
    std::uint32_t from = slot->index;
    auto exchange = [list, from, to] { std::swap((*list)[from], (*list)[to]); };
    exchange();
    PathCode target = code;
    target.index[code.depth() - 1] = static_cast<std::uint32_t>(to);
    return MoveOutcome{target, exchange};
}

} // namespace orbelin

#include "delete_record.h"

#include <algorithm>

namespace orbelin {

DeleteOutcome delete_record(Dashboard& data, const PathCode& code)
{
    std::optional<RecordSlot> slot = locate(data, code);
    if (!slot)
        return DeleteOutcome{false, [] {}};

    json::ArrayBody* list = slot->list;
    std::uint32_t index = slot->index;
    json::Value removed = list->items[index];
    std::copy(list->begin() + index + 1, list->end(), list->begin() + index);
    --list->size;

    json::Document* doc = &data.doc();
    return DeleteOutcome{true, [doc, list, index, removed] {
        // Grow by one (the storage may be full), then open the gap again.
        doc->append(*list, removed);
        std::copy_backward(list->begin() + index, list->end() - 1, list->end());
        (*list)[index] = removed;
    }};
}

} // namespace orbelin

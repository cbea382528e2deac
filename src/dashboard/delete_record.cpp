#include "delete_record.h"

#include "out_of_memory.h"

#include <algorithm>
#include <new>

namespace orbelin {

DeleteOutcome delete_record(Dashboard& data, const PathCode& code)
{
    std::optional<RecordSlot> slot = locate(data, code);
    if (!slot)
        return DeleteOutcome{false, [] {}, std::nullopt};

    json::ArrayBody* list = slot->list;
    std::uint32_t index = slot->index;
    json::Value removed = list->items[index];
    // Made before the removal: holding it may take memory, the removal takes none. Putting
    // the record back needs no memory either: the storage had room for it.
    Undo undo;
    try {
        undo = [list, index, removed] {
            ++list->size;
            std::copy_backward(list->begin() + index, list->end() - 1, list->end());
            (*list)[index] = removed;
        };
    } catch (const std::bad_alloc&) {
        return DeleteOutcome{false, [] {},
                             out_of_memory("Er is niets verwijderd", data.file_name())};
    }
    std::copy(list->begin() + index + 1, list->end(), list->begin() + index);
    --list->size;
    return DeleteOutcome{true, std::move(undo), std::nullopt};
}

} // namespace orbelin

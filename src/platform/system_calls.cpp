/*
 * Finds table entries by name with a linear scan and changes, resets or lists them. A replacement
 * touches only an entry's current function; its original stays, which is what makes restoring
 * possible.
 */
#include "system_call_table.h"

namespace orbelin::platform {

namespace {

SystemCallEntry* find(std::string_view name)
{
    const SystemCallTable table = system_call_table();
    for (std::size_t i = 0; i < table.size; ++i)
        if (name == table.entries[i].name)
            return &table.entries[i];
    return nullptr;
}

} // namespace

bool replace_system_call(std::string_view name, SystemCall replacement)
{
    SystemCallEntry* entry = find(name);
    if (entry)
        entry->current = replacement ? replacement : entry->original;
    return entry != nullptr;
}

SystemCall original_system_call(std::string_view name)
{
    const SystemCallEntry* entry = find(name);
    return entry ? entry->original : nullptr;
}

void restore_system_calls()
{
    const SystemCallTable table = system_call_table();
    for (std::size_t i = 0; i < table.size; ++i)
        table.entries[i].current = table.entries[i].original;
}

std::string_view next_system_call(std::string_view name)
{
    const SystemCallTable table = system_call_table();
    // An empty name starts the walk; passing each result back in visits the entries in table order
    // until an empty name ends it.
    if (name.empty())
        return table.size ? table.entries[0].name : std::string_view();
    // Written as i + 1 < size because size - 1 would wrap around for an empty table.
    for (std::size_t i = 0; i + 1 < table.size; ++i)
        if (name == table.entries[i].name)
            return table.entries[i + 1].name;
    return {};
}

} // namespace orbelin::platform

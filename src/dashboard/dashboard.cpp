/*
 * Maps each level of the tree to its member names and Dutch words, and reads records of the
 * generic JSON by those names. child_list and record_name check the type at each step, so a record
 * of another form gives nullptr or nullopt.
 */
#include "dashboard.h"

namespace orbelin {

std::string_view name_key(Level level)
{
    return level == Level::Group ? "group" : "name";
}

std::string_view list_key(Level level)
{
    switch (level) {
    case Level::Group: return "categories";
    case Level::Category: return "subcategories";
    case Level::Subcategory: return "channels";
    case Level::Channel: return {};
    }
    return {};
}

std::string_view kind_name(Level level)
{
    switch (level) {
    case Level::Group: return "groep";
    case Level::Category: return "categorie";
    case Level::Subcategory: return "subcategorie";
    case Level::Channel: return "kanaal";
    }
    return {};
}

std::string counted(Level level, std::size_t count)
{
    std::string_view plural;
    switch (level) {
    case Level::Group: plural = "groepen"; break;
    case Level::Category: plural = "categorieën"; break;
    case Level::Subcategory: plural = "subcategorieën"; break;
    case Level::Channel: plural = "kanalen"; break;
    }
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? kind_name(level) : plural;
    return text;
}

Dashboard::Dashboard()
{
    doc_.root = doc_.make_array();
}

Dashboard::Dashboard(json::Document doc) : doc_(std::move(doc))
{
    // groups() dereferences the root's array without a check, so another root is replaced by an
    // empty array.
    if (!doc_.root.is_array())
        doc_.root = doc_.make_array();
}

json::ArrayBody* child_list(const json::Value& record, Level level)
{
    json::ObjectBody* object = record.object();
    // A channel's list_key is empty and must not be looked up as a member name.
    if (!object || level == Level::Channel)
        return nullptr;
    json::Value* list = object->get(list_key(level));
    // The const of `record` does not extend to the list: callers can change the data through this
    // pointer.
    return list ? list->array() : nullptr;
}

std::optional<std::string_view> record_name(const json::Value& record, Level level)
{
    json::ObjectBody* object = record.object();
    if (!object)
        return std::nullopt;
    json::Value* name = object->get(name_key(level));
    if (!name || !name->is_string())
        return std::nullopt;
    return name->text();
}

} // namespace orbelin

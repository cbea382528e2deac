// The dashboard data: a list of group records, each holding categories, subcategories and
// channels, kept as generic ordered JSON so that unknown members and member order survive.
#pragma once

#include "json_value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

enum class Level { Group, Category, Subcategory, Channel };

// "group" for a group record, "name" for the other three kinds.
std::string_view name_key(Level level);
// "categories", "subcategories" or "channels"; empty for a channel, which holds no list.
std::string_view list_key(Level level);
// The kind of record in the user's words: "groep", "categorie", "subcategorie", "kanaal".
std::string_view kind_name(Level level);
// A number of records of one kind in Dutch: "1 groep", "0 groepen", "2 categorieën".
std::string counted(Level level, std::size_t count);

class Dashboard {
public:
    Dashboard(); // no group records
    // `doc.root` must be an array.
    explicit Dashboard(json::Document doc);
    Dashboard(Dashboard&&) noexcept = default;
    Dashboard& operator=(Dashboard&&) noexcept = default;

    json::ArrayBody& groups() const { return *doc_.root.array(); }
    json::Document& doc() { return doc_; }
    const json::Document& doc() const { return doc_; }

    // The name of the file that holds this data, as the operations' messages give it
    // ("Er is niets gesorteerd. In muziek.js ..."); the editor sets it to the file it edits.
    const std::string& file_name() const { return file_name_; }
    void set_file_name(std::string name) { file_name_ = std::move(name); }

private:
    json::Document doc_;
    std::string file_name_ = "data.js";
};

// Records read from a file written by other means may have any form. These accessors are the
// one place that decides what such data means:
// - a list element that is not an object is a record without members: it has no name and no
//   lists;
// - a list member ("categories", ...) that is absent or not an array counts as an absent
//   list: nullptr here, and it stays as it is in the file;
// - a name member that is absent or not a text has no name: nullopt here, and it matches no
//   typed text.
json::ArrayBody* child_list(const json::Value& record, Level level);
std::optional<std::string_view> record_name(const json::Value& record, Level level);

// Takes a change back in memory, after a save that failed. It holds places in the data, so
// it is called at once, before any other change, and at most once.
using Undo = std::function<void()>;

} // namespace orbelin

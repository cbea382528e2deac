/*
 * Descends through groups, categories and subcategories in nested loops, adding one for each, and
 * takes the size of each channel list whole.
 */
#include "record_counts.h"

namespace orbelin {

RecordCounts count_records(const Dashboard& data)
{
    RecordCounts c;
    for (const json::Value& group : data.groups()) {
        ++c.groups;
        // The group is counted before its list is looked up, so one without a list still adds one.
        json::ArrayBody* categories = child_list(group, Level::Group);
        if (!categories)
            continue;
        for (const json::Value& category : *categories) {
            ++c.categories;
            json::ArrayBody* subcategories = child_list(category, Level::Category);
            if (!subcategories)
                continue;
            for (const json::Value& subcategory : *subcategories) {
                ++c.subcategories;
                if (json::ArrayBody* channels = child_list(subcategory, Level::Subcategory))
                    c.channels += channels->size;
            }
        }
    }
    return c;
}

} // namespace orbelin

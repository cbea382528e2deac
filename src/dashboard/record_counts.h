// How many records of each kind a dashboard holds.
#pragma once

#include "dashboard.h"

#include <cstdint>

namespace orbelin {

struct RecordCounts {
    std::uint64_t groups = 0, categories = 0, subcategories = 0, channels = 0;

    std::uint64_t total() const { return groups + categories + subcategories + channels; }
};

// Every list element is a record, whatever its form; a list member that is not an array
// counts as no list, as everywhere in Orbelin. Only the lists above the channels are walked.
RecordCounts count_records(const Dashboard& data);

} // namespace orbelin

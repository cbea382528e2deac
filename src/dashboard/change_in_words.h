// What a change does, and how one version of the data differs from another, in the user's
// words: the second text of the deletion and sort questions, the notice after a change, and
// the list of earlier versions.
#pragma once

#include "dashboard.h"
#include "path_code.h"

#include <cstdint>
#include <string>

namespace orbelin {

// Where the record at `code` stands and what a deletion takes with it:
// "In: 🎓 Leren › Wetenschap. Gaat mee: 3 subcategorieën, 23 kanalen."
std::string deletion_details(const Dashboard& data, const PathCode& code);
// "3 subcategorieën, 23 kanalen": the records below the one at `code`; empty when none.
std::string records_below(const Dashboard& data, const PathCode& code);
// "Leren › Wetenschap": the names from the group down to the record at `code`.
std::string place_of(const Dashboard& data, const PathCode& code);

// The number of lists a sort puts in order: the groups, and every list of categories,
// subcategories and channels.
std::uint64_t sorted_lists(const Dashboard& data);

// How `version` differs from `now`: "3 kanalen meer, groep 'Muziek' ontbreekt" (the version
// holds three channels more, and no group Muziek, which `now` holds).
std::string difference_in_words(const Dashboard& version, const Dashboard& now);

} // namespace orbelin

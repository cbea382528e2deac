// The earlier versions of a data file as the user sees them: when each was replaced, what it
// holds, and how it differs from the file now. For the "Eerdere versies" list and
// `orbelin-data versions`.
#pragma once

#include "dashboard.h"
#include "versions.h"

#include <string>
#include <vector>

namespace orbelin {

struct VersionSummary {
    Version version;
    std::string when;     // its local date and time: "18-12-2026 07:50:05"
    std::string contents; // "3 groepen, 350 kanalen", or why it cannot be read
    std::string difference; // from the file now, in words
};

// The versions of the data file at `path`, newest first, each compared with what the file
// holds now (as empty data when it cannot be read).
std::vector<VersionSummary> summarize_versions(const std::string& path);

} // namespace orbelin

/*
 * Reads the file as it is now once, then reads each kept version in turn and puts its moment, its
 * counts and its difference from the current data into Dutch text. A version that cannot be read
 * still gets its row, with the cause where the difference would stand, so that one bad file does
 * not hide the others.
 */
#include "version_list.h"

#include "change_in_words.h"
#include "clock.h"
#include "data_file.h"
#include "record_counts.h"

#include <cstdio>

namespace orbelin {

namespace {

std::string local_time_text(std::int64_t us)
{
    // Whole seconds are enough here, so 1999999 microseconds count as second 1.
    const platform::LocalTime t = platform::local_time(us / 1000000);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return text;
}

} // namespace

std::vector<VersionSummary> summarize_versions(const std::string& path)
{
    std::vector<VersionSummary> summaries;
    const LoadResult current = read_data_file(path);
    const Dashboard& now = current.data;
    const std::string_view now_bytes = current.error ? std::string_view() : now.doc().source().view();
    for (Version& version : list_versions(DataFile(path).target())) {
        VersionSummary summary;
        summary.when = local_time_text(version.replaced_at_us);
        LoadResult loaded = read_data_file(version.path);
        if (loaded.error || loaded.missing) {
            summary.contents = "kan niet worden gelezen";
            summary.difference = loaded.error ? loaded.error->text : std::string("het bestand is weg");
        } else {
            const RecordCounts c = count_records(loaded.data);
            summary.contents = counted(Level::Group, c.groups) + ", " + counted(Level::Channel, c.channels);
            // Equal bytes settle the matter without comparing records; with no file now, the
            // difference is put in words instead.
            summary.difference = !current.missing && loaded.data.doc().source().view() == now_bytes
                                     ? std::string("gelijk aan het bestand nu")
                                     : difference_in_words(loaded.data, now);
        }
        // Moved last, because the lines above still read its path and moment.
        summary.version = std::move(version);
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

} // namespace orbelin

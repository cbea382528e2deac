// orbelin-data's commands about channels: import of an exported channel list, the check's
// report of channels filed twice and of URLs that are no channel's, and the OPML export.
#pragma once

#include "dashboard.h"

#include <string>

namespace orbelin::tool {

// import FILE EXPORT GROUP CATEGORY SUBCATEGORY; EXPORT "-" is standard input. 0 or 1.
int import_channels(const std::string& path, const std::string& export_path, const std::string& group,
                    const std::string& category, const std::string& subcategory);

// check's lines after its counts, on standard output.
void print_channel_findings(const std::string& path, const Dashboard& data);

// export FILE opml: OPML 2.0 on standard output. 0 or 1.
int export_opml(const std::string& path);

} // namespace orbelin::tool

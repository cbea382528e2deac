// Stub until the data file lands.
#include "data_file.h"

namespace orbelin {
std::string render_data_file(const Dashboard&) { return {}; }
LoadResult read_data_file(const std::string&) { return {}; }
DataFile::DataFile(std::string path) : path_(std::move(path)) {}
LoadResult DataFile::load() { return {}; }
SaveResult DataFile::save(const Dashboard&) { return {}; }
} // namespace orbelin

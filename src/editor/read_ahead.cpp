#include "read_ahead.h"

namespace orbelin::ui {

std::string data_file_path(const std::optional<std::string>& named_file)
{
    return named_file.value_or(std::string(FILENAME));
}

ReadAhead::ReadAhead(const std::optional<std::string>& named_file)
    : file_(data_file_path(named_file)),
      loaded_(std::async(std::launch::async, [this] { return file_.load(); }))
{
}

std::pair<DataFile, LoadResult> ReadAhead::take()
{
    LoadResult result = loaded_.get();
    return {std::move(file_), std::move(result)};
}

} // namespace orbelin::ui

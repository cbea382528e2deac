/*
 * Loads the data file from construction on, on a thread of its own if one can start; take() hands
 * over file and result, once, since it moves file_ out.
 */
#include "read_ahead.h"

#include <system_error>

namespace orbelin::ui {

std::string data_file_path(const std::optional<std::string>& named_file)
{
    return named_file.value_or(std::string(FILENAME));
}

ReadAhead::ReadAhead(const std::optional<std::string>& named_file)
    : file_(data_file_path(named_file))
{
    try {
        loaded_ = std::async(std::launch::async, [this] { return file_.load(); });
    } catch (const std::system_error&) {
        // No thread could start: take() reads the file itself.
        loaded_ = std::async(std::launch::deferred, [this] { return file_.load(); });
    }
}

std::pair<DataFile, LoadResult> ReadAhead::take()
{
    // Must come before the move: load() may be using file_ until get() returns.
    LoadResult result = loaded_.get();
    return {std::move(file_), std::move(result)};
}

} // namespace orbelin::ui

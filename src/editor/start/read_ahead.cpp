/*
 * The constructor starts the load on a side thread, and take() joins that thread before handing
 * over its result or its exception.
 */
#include "read_ahead.h"

namespace orbelin::ui {

std::string data_file_path(const std::optional<std::string>& named_file)
{
    return named_file.value_or(std::string(FILENAME));
}

ReadAhead::ReadAhead(const std::optional<std::string>& named_file)
    : file_(data_file_path(named_file)), thread_([this] {
          try {
              loaded_ = file_.load();
          } catch (...) { // an exception may not leave the thread
              failed_ = std::current_exception();
          }
      })
{
}

std::pair<DataFile, LoadResult> ReadAhead::take()
{
    // The thread writes loaded_ and failed_ without a lock, so neither may be read before this
    // join.
    thread_.join();
    if (failed_)
        std::rethrow_exception(failed_);
    return {std::move(file_), std::move(loaded_)};
}

} // namespace orbelin::ui

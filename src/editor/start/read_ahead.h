// The data file, loaded on a thread of its own while Qt starts: loading its plugins and
// connecting to the display keeps the main thread waiting more than working, and the file is
// then ready when the window is built.
#pragma once

#include "data_file.h"
#include "side_thread.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace orbelin::ui {

// The file the editor works on: the one named on the command line, else data.js in the
// current working directory.
std::string data_file_path(const std::optional<std::string>& named_file);

class ReadAhead {
public:
    explicit ReadAhead(const std::optional<std::string>& named_file);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits for the load, then hands over the file (which keeps what it learned of the file on
    // disk for the first save) with what the load gave. Once.
    std::pair<DataFile, LoadResult> take();

private:
    DataFile file_;
    LoadResult loaded_;
    std::exception_ptr failed_; // what the load threw, thrown again by take()
    platform::SideThread thread_; // declared last: its end waits for the thread
};

} // namespace orbelin::ui

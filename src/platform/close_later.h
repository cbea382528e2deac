// Closing a file on a second thread, for a close that can wait for the disk: the last close of a
// file that a save replaced frees its space, which takes a while where the file system discards
// freed blocks (ext4 mounted with `discard`: a quarter of a second at a file of hundreds of
// megabytes).
#pragma once

#include "files.h"
#include "side_thread.h"

namespace orbelin::platform {

class CloseLater {
public:
    CloseLater() = default;
    // Neither copied nor moved: the thread works on `work_` where it is.
    CloseLater(const CloseLater&) = delete;
    CloseLater& operator=(const CloseLater&) = delete;
    ~CloseLater() { thread_.join(); }

    // Closes `file` on a second thread, after the close before has finished; here when no
    // thread can be started.
    void close(File file);

private:
    struct Work {
        File file;
        void operator()() { file.close(); } // calls nothing but the kernel: it allocates nothing
    };
    Work work_;
    SideThread thread_;
};

} // namespace orbelin::platform

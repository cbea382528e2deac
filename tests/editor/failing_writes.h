// Makes every write of more than a few bytes to a file fail (EFBIG), for as long as it lives:
// a save that fails without anything on disk changing, as a full disk fails it.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace orbelin::test {

class FailingWrites {
public:
    FailingWrites()
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails instead of ending the process
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limited = before_;
        limited.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FailingWrites() { ::setrlimit(RLIMIT_FSIZE, &before_); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    rlimit before_{};
};

} // namespace orbelin::test

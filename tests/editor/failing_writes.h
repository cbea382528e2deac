// Makes every write of more than a few bytes to a file fail, for as long as it lives: a save
// that fails without anything on disk changing, as a full disk fails it. On Linux the kernel
// refuses it (a file size limit: EFBIG); Windows has no such limit, and there the platform's
// WriteFile fails as on a full disk.
#pragma once

#ifdef _WIN32
#include "system_calls.h"

#include <windows.h>
#else
#include <sys/resource.h>

#include <csignal>
#endif

namespace orbelin::test {

class FailingWrites {
public:
    static constexpr unsigned long kLimit = 16;

#ifdef _WIN32
    FailingWrites() { platform::replace_system_call<platform::Call::WriteFile>(&write_file); }
    ~FailingWrites() { platform::restore_system_calls(); }
#else
    FailingWrites()
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails instead of ending the process
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limited = before_;
        limited.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FailingWrites() { ::setrlimit(RLIMIT_FSIZE, &before_); }
#endif
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
#ifdef _WIN32
    static BOOL WINAPI write_file(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                  LPOVERLAPPED overlapped)
    {
        if (size <= kLimit)
            return platform::original_system_call<platform::Call::WriteFile>()(file, data, size,
                                                                               written, overlapped);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
#else
    rlimit before_{};
#endif
};

} // namespace orbelin::test

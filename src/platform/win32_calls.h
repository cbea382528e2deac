// The Win32 calls of files_win32.cpp, each through its entry of the table of system_calls.h:
// files_win32.cpp writes os::CreateFileW(...) where it would write ::CreateFileW(...). A test's
// replacement has the type of the system's own function (replace_system_call<Call::CreateFileW>
// takes a decltype(&::CreateFileW)).
#pragma once

#include "system_call_table.h"

#include <io.h>
#include <windows.h>

// decltype takes each type from the system headers, calling convention included, so a replacement
// must be declared with the same one (WINAPI for the Win32 functions). The order of the list is
// the order of the table: CreateFileW is entry 0, _close entry 22. Search handles from
// FindFirstFileExW are closed by FindClose and other handles by CloseHandle, while _close takes a
// C runtime descriptor and closes the handle beneath it too; a test that counts closings has to
// replace the right one.
#define ORBELIN_WIN32_CALLS(X)                                                                     \
    X(CreateFileW, decltype(&::CreateFileW), ::CreateFileW)                                        \
    X(ReadFile, decltype(&::ReadFile), ::ReadFile)                                                 \
    X(WriteFile, decltype(&::WriteFile), ::WriteFile)                                              \
    X(FlushFileBuffers, decltype(&::FlushFileBuffers), ::FlushFileBuffers)                         \
    X(SetFilePointerEx, decltype(&::SetFilePointerEx), ::SetFilePointerEx)                         \
    X(SetFileInformationByHandle, decltype(&::SetFileInformationByHandle), ::SetFileInformationByHandle) \
    X(GetFileInformationByHandle, decltype(&::GetFileInformationByHandle), ::GetFileInformationByHandle) \
    X(GetFileInformationByHandleEx, decltype(&::GetFileInformationByHandleEx), ::GetFileInformationByHandleEx) \
    X(GetFileType, decltype(&::GetFileType), ::GetFileType)                                        \
    X(GetFinalPathNameByHandleW, decltype(&::GetFinalPathNameByHandleW), ::GetFinalPathNameByHandleW) \
    X(MoveFileExW, decltype(&::MoveFileExW), ::MoveFileExW)                                        \
    X(ReplaceFileW, decltype(&::ReplaceFileW), ::ReplaceFileW)                                     \
    X(CreateHardLinkW, decltype(&::CreateHardLinkW), ::CreateHardLinkW)                            \
    X(GetDiskFreeSpaceExW, decltype(&::GetDiskFreeSpaceExW), ::GetDiskFreeSpaceExW)                \
    X(DeleteFileW, decltype(&::DeleteFileW), ::DeleteFileW)                                        \
    X(CreateDirectoryW, decltype(&::CreateDirectoryW), ::CreateDirectoryW)                         \
    X(LockFileEx, decltype(&::LockFileEx), ::LockFileEx)                                           \
    X(DeviceIoControl, decltype(&::DeviceIoControl), ::DeviceIoControl)                            \
    X(FindFirstFileExW, decltype(&::FindFirstFileExW), ::FindFirstFileExW)                         \
    X(FindNextFileW, decltype(&::FindNextFileW), ::FindNextFileW)                                  \
    X(FindClose, decltype(&::FindClose), ::FindClose)                                              \
    X(CloseHandle, decltype(&::CloseHandle), ::CloseHandle)                                        \
    X(_close, int (*)(int), ::_close)

// Makes the enumerators, their types and the os:: forwarders from the list. A forwarder does
// nothing after the call, so GetLastError() still tells the caller what the function left there; a
// replacement that fails a call must therefore use SetLastError itself. Null pointers are passed
// as nullptr, since a plain 0 would be deduced as an int.
ORBELIN_DECLARE_CALLS(ORBELIN_WIN32_CALLS)

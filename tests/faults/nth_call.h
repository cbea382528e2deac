// The one call a fault test fails: the Nth call of one family of calls, counted from the
// moment the data file is first opened. Shared by the preloaded library and the one that
// fails the platform's system calls through its table; it allocates nothing.
#pragma once

#include <atomic>

namespace orbelin::test {

struct NthCall {
    int family = -1;
    long nth = 0;
    std::atomic<long> calls{0};
    std::atomic<int> failed{0};
    std::atomic<bool> armed{false};

    // True when this call is the one to fail. Only the chosen family counts, and only once armed.
    bool fail_now(int of)
    {
        if (of != family || !armed.load(std::memory_order_relaxed))
            return false;
        const long n = calls.fetch_add(1) + 1;
        if (n != nth)
            return false;
        failed.store(1);
        return true;
    }
};

} // namespace orbelin::test

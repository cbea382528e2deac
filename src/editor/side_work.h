// Work done on a thread of its own, so that the start-up need not wait for it; where no thread
// can start (a limit on processes or memory), it is done at once on the calling thread instead
// and the program goes on.
#pragma once

#include <functional>
#include <thread>

namespace orbelin::ui {

class SideWork {
public:
    explicit SideWork(std::function<void()> work);
    SideWork(SideWork&&) noexcept = default;
    SideWork& operator=(SideWork&&) = delete;
    SideWork(const SideWork&) = delete;
    SideWork& operator=(const SideWork&) = delete;
    ~SideWork() { join(); }

    // Waits until the work is done.
    void join();

private:
    std::thread thread_;
};

} // namespace orbelin::ui

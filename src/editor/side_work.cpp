#include "side_work.h"

#include <system_error>
#include <utility>

namespace orbelin::ui {

SideWork::SideWork(std::function<void()> work)
{
    try {
        thread_ = std::thread(work); // a copy: `work` stays whole when the thread cannot start
    } catch (const std::system_error&) {
        work();
    }
}

void SideWork::join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace orbelin::ui

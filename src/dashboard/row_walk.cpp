/*
 * Keeps the list at each level from the groups down to the current record, so that a step goes
 * down, along or back up without starting from the top.
 */
#include "row_walk.h"

namespace orbelin {

RowWalk::RowWalk(const Dashboard& data, const PathCode& code) : code_(code)
{
    lists_[0] = &data.groups();
    for (int d = 0;; ++d) {
        if (!lists_[d] || code.index[d] >= lists_[d]->size) {
            done_ = true;
            return;
        }
        if (d == depth())
            return;
        lists_[d + 1] = child_list((*lists_[d])[code.index[d]], static_cast<Level>(d));
    }
}

void RowWalk::next()
{
    if (done_)
        return;
    if (code_.level != Level::Channel) {
        json::ArrayBody* children = child_list(record(), code_.level);
        if (children && children->size > 0) {
            // The level changes first, because depth() in the next two lines reads it.
            code_.level = static_cast<Level>(depth() + 1);
            lists_[depth()] = children;
            code_.index[depth()] = 0;
            return;
        }
    }
    // After the last channel under s_0_0_0 this tries s_0_0_1, then c_0_1, then g_1.
    for (;;) {
        const int d = depth();
        if (code_.index[d] + 1 < lists_[d]->size) {
            ++code_.index[d];
            return;
        }
        // Unused indexes go back to zero because PathCode's == compares all four.
        code_.index[d] = 0;
        if (d == 0) {
            done_ = true;
            return;
        }
        code_.level = static_cast<Level>(d - 1);
    }
}

} // namespace orbelin

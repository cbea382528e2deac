// A walk over every record in the order of the tree's rows (depth first: a record, then what it
// holds), from any record on. Each step costs a look at one record, where finding a record
// anew from its path code looks up every list on the way down.
#pragma once

#include "dashboard.h"
#include "path_code.h"

#include <array>

namespace orbelin {

class RowWalk {
public:
    // Starts at `code`; done() at once when there is no record there.
    RowWalk(const Dashboard& data, const PathCode& code);

    bool done() const { return done_; }
    const json::Value& record() const { return (*lists_[depth()])[code_.index[depth()]]; }
    const PathCode& code() const { return code_; }
    // To the next row: the first record this one holds, else the next of it or of its nearest
    // ancestor that has one.
    void next();

private:
    int depth() const { return code_.depth() - 1; }

    std::array<json::ArrayBody*, 4> lists_{}; // the list at each level on the way down
    PathCode code_;
    bool done_ = false;
};

} // namespace orbelin

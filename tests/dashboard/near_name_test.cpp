#include "near_name.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

TEST(NearName, OffersTheRecordThatDiffersOnlyInFolding)
{
    const Dashboard data = test::dashboard_from(
        R"([{"group": "🎓 Leren"}, {"group": "klassiek"}, {"group": "Été"}, {"group": "Muziek"}, {"group": "muziek"}])");
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> offered;
    };
    const Case cases[] = {
        {"Leren", 0},       {"leren ", 0},  {"Klassiek ", 1}, {"ete", 2},
        {"🎓 Leren", {}},   // equal: no new record is made
        {"Muziek", {}},     // equal to one, though folding matches another
        {"MUZIEK", 3},      // the first of two
        {"Lere", {}},       {"", {}},       {"🎓", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(near_name(&data.groups(), Level::Group, c.typed), c.offered) << c.typed;
    EXPECT_FALSE(near_name(nullptr, Level::Category, "x"));
}

} // namespace
} // namespace orbelin

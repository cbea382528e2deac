/*
 * Checks the Dutch text for a number of records, where the level picks the noun and the count
 * picks its form.
 */
#include "dashboard.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

TEST(Counted, DutchSingularForOneAndPluralOtherwise)
{
    // Only 1 takes the singular, so 0 reads "0 groepen" and 11 is plural although it ends in 1.
    // The million shows that digits are not grouped.
    struct Case {
        Level level;
        std::size_t count;
        const char* text;
    } cases[] = {
        {Level::Group, 1, "1 groep"},
        {Level::Group, 0, "0 groepen"},
        {Level::Category, 1, "1 categorie"},
        {Level::Category, 2, "2 categorieën"},
        {Level::Subcategory, 1, "1 subcategorie"},
        {Level::Subcategory, 11, "11 subcategorieën"},
        {Level::Channel, 1, "1 kanaal"},
        {Level::Channel, 1000000, "1000000 kanalen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counted(c.level, c.count), c.text);
}

} // namespace
} // namespace orbelin

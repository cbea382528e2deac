// The tree and the pickers are built only when the memory left holds them; otherwise the
// "Fout" box gives the file's size and the memory free, and the view stays empty.
#include "byte_count_text.h"
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"
#include "view_memory.h"

#include <QTreeView>
#include <gtest/gtest.h>

namespace orbelin::ui {
namespace {

// Five rows in the tree, two names in the group picker.
const std::string kFile = test::data_file_for(
    R"([{"group": "A", "categories": [{"name": "C", "subcategories": [{"name": "S", "channels": [
        {"name": "K", "desc": "", "url": "u"}]}]}]}, {"group": "B"}])");
constexpr std::uint64_t kTreeNeeds = 5 * kTreeRowBytes;
constexpr std::uint64_t kPickerNeeds = 2 * kPickerRowBytes;

class ViewMemory : public ::testing::Test {
protected:
    ~ViewMemory() override { set_memory_left_for_tests({}); }

    void leave(std::uint64_t bytes)
    {
        set_memory_left_for_tests([bytes] { return bytes; });
    }

    QStringList box_texts() const
    {
        QStringList texts;
        for (const ShownBox& box : boxes.boxes) {
            EXPECT_EQ(box.kind, BoxKind::Error);
            EXPECT_EQ(box.title, "Fout");
            texts << box.text;
        }
        return texts;
    }

    test::WorkDir dir;
    test::BoxRecorder boxes;
};

QString refusal(const char* view, std::uint64_t left, std::uint64_t need, const char* outcome)
{
    auto bytes = [](std::uint64_t count) { return QString::fromStdString(byte_count_text(count)); };
    return QStringLiteral("data.js is te groot om %1 te tonen: het bestand is %2, en er is %3 "
                          "geheugen vrij, minder dan de %4 die Orbelin voor %1 nodig kan hebben. %5")
        .arg(QString::fromUtf8(view), bytes(kFile.size()), bytes(left), bytes(need),
             QString::fromUtf8(outcome));
}

TEST_F(ViewMemory, ViewsThatDoNotFitInTheMemoryLeftAreNotBuilt)
{
    dir.write("data.js", kFile);
    const std::uint64_t cases[] = {kTreeNeeds, kTreeNeeds - 1, kPickerNeeds, kPickerNeeds - 1};
    for (const std::uint64_t left : cases) {
        SCOPED_TRACE(left);
        boxes.boxes.clear();
        leave(left);
        QWidget window;
        DashboardGUI editor(&window);
        editor.notebook->setCurrentIndex(1);

        QStringList expected;
        if (kPickerNeeds > left)
            expected << refusal("de keuzelijst", left, kPickerNeeds, "De keuzelijst blijft leeg.");
        if (kTreeNeeds > left)
            expected << refusal("de structuur", left, kTreeNeeds, "De structuur wordt niet getoond.");
        EXPECT_EQ(box_texts(), expected);
        EXPECT_EQ(editor.group_cb->list(),
                  kPickerNeeds > left ? QStringList{} : QStringList({"A", "B"}));
        EXPECT_EQ(editor.tree->model()->rowCount(), kTreeNeeds > left ? 0 : 2);
    }
}

// A tree built while there was room is emptied, not left stale, when a later rebuild finds
// too little: its rows would point at records that have moved.
TEST_F(ViewMemory, TreeIsEmptiedWhenARebuildDoesNotFit)
{
    dir.write("data.js", kFile);
    leave(kTreeNeeds);
    QWidget window;
    DashboardGUI editor(&window);
    editor.notebook->setCurrentIndex(1);
    ASSERT_EQ(editor.tree->model()->rowCount(), 2);

    leave(kTreeNeeds - 1);
    editor.populate_tree();
    EXPECT_EQ(editor.tree->model()->rowCount(), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

} // namespace
} // namespace orbelin::ui

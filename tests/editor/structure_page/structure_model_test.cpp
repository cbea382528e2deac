// The structure tree's model on its own: row texts, path codes and Qt's model checks, on data
// of the usual form and on data written by other means.
#include "dashboard_gui.h"
#include "delete_record.h"
#include "json_reader.h"
#include "structure_model.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace orbelin::ui {
namespace {

Dashboard dashboard_from(std::string_view json_text)
{
    json::ParseResult parsed = json::parse_copy(json_text);
    EXPECT_FALSE(parsed.error) << parsed.error->description;
    return Dashboard(std::move(parsed.doc));
}

// Every row depth first, indented by depth: "<text> | <path code>".
void list_rows(const QAbstractItemModel& model, const QModelIndex& parent, int depth,
               QStringList& rows)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        rows << QString(depth * 2, QLatin1Char(' ')) + row.data().toString()
                    + QStringLiteral(" | ") + row.data(PathCodeRole).toString();
        list_rows(model, row, depth + 1, rows);
    }
}

QStringList rows_of(const QAbstractItemModel& model)
{
    QStringList rows;
    list_rows(model, {}, 0, rows);
    return rows;
}

// Names as stored (untrimmed, empty, with "_"), absent lists, a list that is not an array, a
// name that is not a text and list elements that are not records.
constexpr std::string_view kOddlyShaped = R"([
  {"group": " Beeld ", "categories": [
    {"name": "Foto_grafie", "subcategories": [
      {"name": "Vocal", "channels": [
        {"name": "", "desc": "d", "url": "u"},
        {"name": "Kanaal 2", "desc": "", "url": ""}
      ]},
      {"name": "Leeg"}
    ]},
    {"name": 42, "subcategories": []},
    7
  ]},
  {"group": "Beeld"},
  {"categories": "geen lijst"},
  "los"
])";

const QStringList kOddlyShapedRows = {
    QStringLiteral("📂 [ Beeld ] | g_0"),
    QStringLiteral("  📁 [Foto_grafie] | c_0_0"),
    QStringLiteral("    📂 Vocal | s_0_0_0"),
    QStringLiteral("      📺  | ch_0_0_0_0"),
    QStringLiteral("      📺 Kanaal 2 | ch_0_0_0_1"),
    QStringLiteral("    📂 Leeg | s_0_0_1"),
    QStringLiteral("  📁 [] | c_0_1"),
    QStringLiteral("  📁 [] | c_0_2"),
    QStringLiteral("📂 [Beeld] | g_1"),
    QStringLiteral("📂 [] | g_2"),
    QStringLiteral("📂 [] | g_3"),
};

// Ids pack ancestor positions into 62 bits; with less room the model numbers parents instead.
// Both must give the same rows.
TEST(StructureModel, RowTextsAndPathCodesFollowTheDataInBothIdSchemes)
{
    const Dashboard data = dashboard_from(kOddlyShaped);
    for (int id_bits : {62, 2}) {
        SCOPED_TRACE(id_bits);
        StructureModel model(data, nullptr, id_bits);
        EXPECT_EQ(model.rowCount(), 0); // no rows before the first rebuild
        model.rebuild();
        EXPECT_EQ(rows_of(model), kOddlyShapedRows);

        // Finding a row from its code is the inverse of reading the code off the row.
        for (const char* text : {"g_0", "c_0_2", "s_0_0_1", "ch_0_0_0_1", "g_3"}) {
            const QModelIndex row = model.index_of(*parse_path_code(text));
            ASSERT_TRUE(row.isValid()) << text;
            EXPECT_EQ(row.data(PathCodeRole).toString(), QString::fromLatin1(text));
        }
        EXPECT_FALSE(model.index_of(*parse_path_code("ch_0_0_0_2")).isValid());
        EXPECT_FALSE(model.index_of(*parse_path_code("c_2_0")).isValid());
    }
}

// A screen reader reads a row's accessible text: its kind and its name as stored, in words,
// without the symbol and brackets that are drawn.
TEST(StructureModel, RowsAreSpokenByKindAndName)
{
    const Dashboard data = dashboard_from(R"([{"group": "Reizen & Natuur", "categories": [
      {"name": "Musea", "subcategories": [{"name": "Vocal Coaches", "channels": [
        {"name": "Rijksmuseum", "desc": "", "url": "u"},
        {"name": "🔭 Sterren", "desc": "", "url": "u"},
        {"name": "", "desc": "", "url": "u"}]}]}]}])");
    StructureModel model(data);
    model.rebuild();
    const QModelIndex group = model.index(0, 0);
    const QModelIndex category = model.index(0, 0, group);
    const QModelIndex subcategory = model.index(0, 0, category);
    QStringList spoken;
    for (const QModelIndex& row : {group, category, subcategory, model.index(0, 0, subcategory),
                                   model.index(1, 0, subcategory), model.index(2, 0, subcategory)})
        spoken << row.data(Qt::AccessibleTextRole).toString();
    EXPECT_EQ(spoken, (QStringList{"Groep Reizen & Natuur", "Categorie Musea",
                                   "Subcategorie Vocal Coaches", "Kanaal Rijksmuseum",
                                   "Kanaal 🔭 Sterren", "Kanaal"}));
    EXPECT_EQ(model.index(0, 0).data().toString(), "📂 [Reizen & Natuur]") << "drawn as before";
}

TEST(StructureModel, PassesQtModelChecksAcrossRebuildsAfterChanges)
{
    static QStringList failures;
    failures.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg)
                failures << text;
        });

    for (int id_bits : {62, 2}) {
        Dashboard data = dashboard_from(kOddlyShaped);
        StructureModel model(data, nullptr, id_bits);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // Grow a list past its packed width, and drop a group, between rebuilds.
        json::ArrayBody& subcategories =
            *child_list((*child_list(data.groups()[0], Level::Group))[0], Level::Category);
        for (int i = 0; i < 5; ++i)
            data.doc().append(subcategories, subcategories[0]);
        model.rebuild();
        EXPECT_EQ(model.rowCount(model.index_of(*parse_path_code("c_0_0"))), 7);
        EXPECT_EQ(model.index_of(*parse_path_code("ch_0_0_6_1")).data().toString(),
                  QStringLiteral("📺 Kanaal 2"));
        ASSERT_TRUE(delete_record(data, *parse_path_code("g_0")).removed);
        model.rebuild();
        EXPECT_EQ(model.rowCount(), 3);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(StructureModel, HeadingFlagsAndEmptyData)
{
    const Dashboard empty;
    StructureModel model(empty);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Structuur van je Dashboard"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    const Dashboard data = dashboard_from(kOddlyShaped);
    StructureModel full(data);
    full.rebuild();
    const QModelIndex channel = full.index_of(*parse_path_code("ch_0_0_0_0"));
    const QModelIndex subcategory = full.index_of(*parse_path_code("s_0_0_0"));
    EXPECT_EQ(full.flags(channel),
              Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
    EXPECT_EQ(full.flags(subcategory), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Rows with nothing to open say so too, so that opening the whole tree stores nothing
    // for them: an empty list, no list, a list member that is no list, a record that is no
    // object.
    for (const char* code : {"s_0_0_1", "c_0_1", "c_0_2", "g_1", "g_2", "g_3"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(full.flags(full.index_of(*parse_path_code(code))),
                  Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
    }
}

// Qt hashes an index as (row << 4) + internal id; ids built from plain positions gave
// thousands of open rows the same hash, and expanding a large tree took seconds.
TEST(StructureModel, HashesOfOpenRowsDoNotCollide)
{
    std::string text = "[";
    for (int g = 0; g < 300; ++g) {
        text += g ? ",{" : "{";
        text += R"("group": "G", "categories": [)";
        for (int c = 0; c < 10; ++c) {
            text += c ? "," : "";
            text += R"({"name": "C", "subcategories": [)";
            for (int s = 0; s < 10; ++s)
                text += s ? R"(,{"name": "S"})" : R"({"name": "S"})";
            text += "]}";
        }
        text += "]}";
    }
    text += "]";
    const Dashboard data = dashboard_from(text);
    StructureModel model(data);
    model.rebuild();

    QSet<size_t> hashes;
    int open_rows = 0;
    for (int g = 0; g < model.rowCount(); ++g) {
        const QModelIndex group = model.index(g, 0);
        for (int c = 0; c < model.rowCount(group); ++c) {
            const QModelIndex category = model.index(c, 0, group);
            hashes << qHash(category);
            for (int s = 0; s < model.rowCount(category); ++s)
                hashes << qHash(model.index(s, 0, category));
            open_rows += 1 + model.rowCount(category);
        }
    }
    EXPECT_EQ(open_rows, 33000);
    EXPECT_GT(hashes.size(), open_rows * 99 / 100);
}

} // namespace
} // namespace orbelin::ui

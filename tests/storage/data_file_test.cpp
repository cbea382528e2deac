#include "data_file.h"
#include "failing_writes.h"
#include "file_bytes.h"
#include "safe_write.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {
namespace {

using orbelin::test::put;
using orbelin::test::slurp;

const std::string kBroken = "const dashboardData = [ {\"group\": } ];\n";

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class DataFileTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }
    std::vector<std::string> entries() const { return test::entries(dir.path()); }
    LoadResult read(std::string_view content)
    {
        put(at("data.js"), content);
        return read_data_file(at("data.js"));
    }

    test::TemporaryFolder dir;
};

TEST_F(DataFileTest, ArrayTextRunsFromFirstOpenToLastCloseBracket)
{
    struct Case {
        std::string_view content;
        std::size_t groups;
    } cases[] = {
        {"[]", 0},
        {"const dashboardData = [];\n", 0},
        // Whatever surrounds the array is ignored when it holds no bracket.
        {"\xEF\xBB\xBF/* kop */ var andereNaam = [{\"group\": \"A\"}] // geen puntkomma", 1},
        {"const dashboardData = [\r\n    {\"group\": \"A\"},\r\n    {\"group\": \"B\"}\r\n];\r\n", 2},
    };
    for (const Case& c : cases) {
        LoadResult result = read(c.content);
        EXPECT_FALSE(result.error) << c.content;
        EXPECT_EQ(result.data.groups().size, c.groups) << c.content;
    }
}

TEST_F(DataFileTest, FileWithoutAUsableArrayShowsItsBoxAndGivesEmptyData)
{
    const std::string no_array = "Geen geldige data-array [...] gevonden in data.js";
    const std::string bad_json = "Kan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: ";
    struct Case {
        std::string_view content;
        std::string_view title;
        const std::string& text; // the whole text, or the part before the parser's description
    } cases[] = {
        {"", "Fout", no_array},
        {" \n\t\r\n", "Fout", no_array},
        {"const dashboardData = [{\"group\": \"A\"};", "Fout", no_array},
        {"const dashboardData = {\"group\": \"A\"}];", "Fout", no_array},
        {"x ] y [ z", "Fout in data.js", bad_json},                    // empty array text
        {"// zie [1]\nconst dashboardData = [];", "Fout in data.js", bad_json},
        {"const dashboardData = [];\n// zie [1]", "Fout in data.js", bad_json},
        {"[{\"group\": \"A\"},]", "Fout in data.js", bad_json},         // JSON, not JavaScript
        {"[/* c */]", "Fout in data.js", bad_json},
        {"[{'group': 'A'}]", "Fout in data.js", bad_json},
    };
    for (const Case& c : cases) {
        LoadResult result = read(c.content);
        ASSERT_TRUE(result.error) << c.content;
        EXPECT_EQ(result.error->kind, Message::Kind::Error);
        EXPECT_EQ(result.error->title, c.title) << c.content;
        if (c.title == "Fout") {
            EXPECT_EQ(result.error->text, c.text);
        } else {
            EXPECT_EQ(result.error->text.substr(0, c.text.size()), c.text) << c.content;
            EXPECT_GT(result.error->text.size(), c.text.size()) << "no parser description";
        }
        EXPECT_EQ(result.data.groups().size, 0u);
    }
}

TEST_F(DataFileTest, FaultIsPlacedWithinTheArrayTextNotTheFile)
{
    // Line 1 is the line of the "[", which is column 1 there; later lines keep the file's columns.
    LoadResult first_line = read("// a\n// b\nconst dashboardData = [1 2];");
    ASSERT_TRUE(first_line.error);
    EXPECT_NE(first_line.error->text.find("line 1 column 4"), std::string::npos) << first_line.error->text;

    LoadResult later_line = read("// a\nconst dashboardData = [\n    1,\n    x\n];");
    ASSERT_TRUE(later_line.error);
    EXPECT_NE(later_line.error->text.find("line 3 column 5"), std::string::npos) << later_line.error->text;
}

// The one line the editor shows while the file cannot be used places a fault in the file as a
// text editor shows it, whatever line the array starts on.
TEST_F(DataFileTest, UnusableFileIsSaidInOneLineThatPlacesTheFaultInTheFile)
{
    const std::string after = ": er wordt niets opgeslagen tot het bestand hersteld is.";
    struct Case {
        std::string_view content;
        std::string why;
    } cases[] = {
        {"// a\n// b\nconst dashboardData = [1 2];", " (regel 3, kolom 26)"},
        {"// a\nconst dashboardData = [\n    1,\n    x\n];", " (regel 4, kolom 5)"},
        {"const dashboardData = [\n  {\"name\": \"Søren\" \"x\"}];", " (regel 2, kolom 20)"},
        {"[\"ab\xFF\"]", " (geen UTF-8 op regel 1, kolom 5)"},
        {"[\n\"é\xFF\"]", " (geen UTF-8 op regel 2, kolom 3)"},
        {"const dashboardData = {};", " (geen data-array [...])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        LoadResult result = read(c.content);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.unusable_line, "data.js kon niet worden ingelezen" + c.why + after);
    }
    EXPECT_EQ(read("[]").unusable_line, "");
    ASSERT_EQ(::mkdir(at("map.js").c_str(), 0755), 0);
    const std::string directory = read_data_file(at("map.js")).unusable_line;
    EXPECT_TRUE(directory.starts_with("map.js kon niet worden ingelezen (")) << directory;
    EXPECT_TRUE(directory.ends_with(after)) << directory;
}

TEST_F(DataFileTest, FileThatCannotBeReadShowsFoutNamingTheCause)
{
    // Invalid UTF-8 names the offset of the first bad byte in the file.
    LoadResult bad_bytes = read("[\"ab\xFF\"]");
    ASSERT_TRUE(bad_bytes.error);
    EXPECT_EQ(bad_bytes.error->title, "Fout");
    EXPECT_NE(bad_bytes.error->text.find("UTF-8"), std::string::npos);
    EXPECT_NE(bad_bytes.error->text.find(" 4 "), std::string::npos) << bad_bytes.error->text;

    ASSERT_EQ(::mkdir(at("map.js").c_str(), 0755), 0);
    LoadResult directory = read_data_file(at("map.js"));
    ASSERT_TRUE(directory.error);
    EXPECT_EQ(directory.error->title, "Fout");
    EXPECT_NE(directory.error->text.find("map"), std::string::npos) << directory.error->text;

    // A FIFO must neither block the start nor be read.
    ASSERT_EQ(::mkfifo(at("fifo.js").c_str(), 0644), 0);
    LoadResult fifo = read_data_file(at("fifo.js"));
    ASSERT_TRUE(fifo.error);
    EXPECT_NE(fifo.error->text.find("geen gewoon bestand"), std::string::npos) << fifo.error->text;

    // Nothing at the path is no failure at all.
    ASSERT_EQ(::symlink("nergens.js", at("dangling.js").c_str()), 0);
    for (const char* name : {"missing.js", "dangling.js"}) {
        LoadResult missing = read_data_file(at(name));
        EXPECT_FALSE(missing.error) << name;
        EXPECT_EQ(missing.data.groups().size, 0u);
    }
}

TEST_F(DataFileTest, FileWrittenByTheEditorReadsAndWritesToTheSameBytes)
{
    const char* data_dir = std::getenv("ORBELIN_TEST_DATA");
    ASSERT_TRUE(data_dir) << "run through ctest, which sets ORBELIN_TEST_DATA";
    const std::string fixture = std::string(data_dir) + "/file_written_by_editor.js";
    const std::string original = slurp(fixture);
    ASSERT_FALSE(original.empty());
    LoadResult result = read_data_file(fixture);
    ASSERT_FALSE(result.error) << result.error->text;
    EXPECT_EQ(render_data_file(result.data), original);

    EXPECT_EQ(render_data_file(Dashboard()), "const dashboardData = [];\n");
}

TEST_F(DataFileTest, HandEditedFileIsSavedInTheFixedForm)
{
    // Byte-order mark, comments, another name, CRLF, a duplicate key, NaN and a 40-digit integer.
    put(at("data.js"),
        "\xEF\xBB\xBF// met de hand\r\nlet data = [\r\n"
        "  {\"group\": \"A\", \"group\": \"B\", \"categories\": [], \"zz\": NaN},\r\n"
        "  {\"group\": \"C\", \"nr\": 1234567890123456789012345678901234567890, \"e\": \"\xF0\x9F\x98\x80\\u00e9\"}\r\n"
        "]\r\n/* einde */\r\n");
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    SaveResult saved = file.save(loaded.data);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(slurp(at("data.js")),
              "const dashboardData = [\n"
              "    {\n"
              "        \"group\": \"B\",\n"
              "        \"categories\": [],\n"
              "        \"zz\": NaN\n"
              "    },\n"
              "    {\n"
              "        \"group\": \"C\",\n"
              "        \"nr\": 1234567890123456789012345678901234567890,\n"
              "        \"e\": \"\xF0\x9F\x98\x80\xC3\xA9\"\n"
              "    }\n"
              "];\n");
    // The comments and the other name are gone from data.js, so the file was kept first.
    EXPECT_TRUE(saved.backup_notice);
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.js", "data.js.bak"}));
}

// A save writes "const dashboardData = ", the array and ";\n", and nothing else: whatever else
// stood around the array is kept in a backup before the first save, and the box says so. White
// space, line ends and the semicolon carry nothing and need no backup.
TEST_F(DataFileTest, TextOutsideTheArrayIsKeptInABackupBeforeTheFirstSave)
{
    struct Case {
        std::string_view content;
        bool outside;
    } cases[] = {
        {"[]", false},
        {"const dashboardData = [];\n", false},
        {"const dashboardData=[]", false},
        {"\r\n  const\tdashboardData\r\n=\n[] ;\r\n\r\n", false},
        {"// kop\nconst dashboardData = [];\n", true},
        {"const dashboardData = [];\nexport default dashboardData;\n", true},
        {"const dashboardData = [];\n/* einde */", true},
        {"let dashboardData = [];", true},
        {"const andereNaam = [];", true},
        {"dashboardData = [];", true},
        {"const dashboardData [];", true},
        {"const dashboardData = {\"a\": [1]};", true}, // reads as [1]
        {"const dashboardData = [];;", true},
        {"\xEF\xBB\xBF" "const dashboardData = [];", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ::unlink(at("data.js.bak").c_str());
        put(at("data.js"), c.content);
        DataFile file(at("data.js"));
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        EXPECT_EQ(loaded.text_outside_array, c.outside);
        EXPECT_EQ(read_data_file(at("data.js")).text_outside_array, c.outside);

        SaveResult first = file.save(loaded.data);
        EXPECT_TRUE(first.ok);
        EXPECT_EQ(first.backup_notice.has_value(), c.outside);
        if (c.outside) {
            EXPECT_EQ(slurp(at("data.js.bak")), c.content);
            EXPECT_EQ(first.backup_notice->kind, Message::Kind::Warning);
            EXPECT_EQ(first.backup_notice->title, "Reservekopie gemaakt");
            EXPECT_NE(first.backup_notice->text.find("buiten de data-array"), std::string::npos)
                << first.backup_notice->text;
            EXPECT_NE(first.backup_notice->text.find(at("data.js.bak")), std::string::npos)
                << first.backup_notice->text;
        }
        EXPECT_FALSE(file.save(loaded.data).backup_notice);
        EXPECT_EQ(entries().size(), c.outside ? 2 : 1);
    }
}

TEST_F(DataFileTest, FirstSaveCreatesAMissingFile)
{
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    EXPECT_FALSE(loaded.error);
    SaveResult saved = file.save(loaded.data);
    EXPECT_TRUE(saved.ok);
    EXPECT_FALSE(saved.error);
    EXPECT_FALSE(saved.backup_notice);
    EXPECT_EQ(slurp(at("data.js")), "const dashboardData = [];\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.js"});

    // A new file gets the usual bits less the umask. A chain of links that ends nowhere
    // creates the file at its end, relative to each link's own folder, and the links stay.
    const mode_t old_mask = ::umask(027);
    ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub/tussen.js", at("link.js").c_str()), 0);
    ASSERT_EQ(::symlink("nieuw.js", at("sub/tussen.js").c_str()), 0);
    for (const char* name : {"nieuw.js", "link.js"}) {
        DataFile fresh(at(name));
        EXPECT_TRUE(fresh.save(loaded.data).ok) << name;
    }
    ::umask(old_mask);
    EXPECT_EQ(mode_of(at("nieuw.js")), 0640u);
    EXPECT_EQ(slurp(at("sub/nieuw.js")), "const dashboardData = [];\n");
    EXPECT_EQ(mode_of(at("sub/nieuw.js")), 0640u);
    char target[64] = {};
    ASSERT_GT(::readlink(at("sub/tussen.js").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "nieuw.js");
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.js", "link.js", "nieuw.js", "sub"}));
}

TEST_F(DataFileTest, SaveKeepsPermissionBitsAndASymbolicLink)
{
    put(at("echt.js"), "[]");
    ASSERT_EQ(::chmod(at("echt.js").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("echt.js", at("data.js").c_str()), 0);
    put(at("los.js"), "[]");
    ASSERT_EQ(::chmod(at("los.js").c_str(), 0604), 0);
    // Run as root (as CI is), a save must not take the file away from its owner.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(at("los.js").c_str(), 65534, 65534), 0);
    }

    for (const char* name : {"data.js", "los.js"}) {
        DataFile file(at(name));
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        ASSERT_TRUE(file.save(loaded.data).ok) << name;
    }
    char target[64] = {};
    ASSERT_GT(::readlink(at("data.js").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "echt.js");
    EXPECT_EQ(slurp(at("echt.js")), "const dashboardData = [];\n");
    EXPECT_EQ(mode_of(at("echt.js")), 0640u);
    EXPECT_EQ(mode_of(at("los.js")), 0604u);
    if (root) {
        struct stat st {};
        ::stat(at("los.js").c_str(), &st);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(slurp(at("los.js")), "const dashboardData = [];\n");
}

TEST_F(DataFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string small = "const dashboardData = [{\"group\": \"Oud\"}];\n";
    // Written in pieces of a megabyte: this one fails in its second piece, after the first one
    // reached the temporary file.
    std::string large = "const dashboardData = [";
    for (int i = 0; i < 40000; ++i)
        large += std::string(i ? ", " : "") + "{\"group\": \"Groep " + std::to_string(i) + "\"}";
    large += "];\n";
    struct Case {
        const std::string& old;
        std::size_t budget;
        int error;
        std::string_view cause;
    } cases[] = {{small, 0, ENOSPC, "de schijf is vol"},
                 {small, 10, ENOSPC, "de schijf is vol"},
                 {small, 30, EIO, "invoer-/uitvoerfout"},
                 {large, 1500000, ENOSPC, "de schijf is vol"}};
    for (const Case& c : cases) {
        const std::string& old = c.old;
        put(at("data.js"), old);
        DataFile file(at("data.js"));
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        SaveResult saved = [&] {
            test::FailingWrites full(c.budget, c.error);
            return file.save(loaded.data);
        }();
        EXPECT_FALSE(saved.ok);
        ASSERT_TRUE(saved.error);
        EXPECT_EQ(saved.error->title, "Fout bij opslaan");
        EXPECT_NE(saved.error->text.find(c.cause), std::string::npos) << saved.error->text;
        EXPECT_EQ(slurp(at("data.js")), old);
        EXPECT_EQ(entries(), std::vector<std::string>{"data.js"});
    }
}

// A text of several megabytes is built in two parts at once, each written where it belongs.
// Both must meet exactly, and a part that cannot be written fails the save like any write.
TEST_F(DataFileTest, BigTextIsWrittenInTwoPartsThatMeet)
{
    // Groups of unequal size, so that the parts differ in length; about 12 MB written.
    std::string old = "const dashboardData = [";
    for (int i = 0; i < 3000; ++i) {
        old += std::string(i ? ", " : "") + "{\"group\": \"Groep \\\"" + std::to_string(i)
            + "\\\"\", \"categories\": [";
        for (int c = 0; c < (i % 7) * 20; ++c)
            old += std::string(c ? ", " : "") + "{\"name\": \"Categorie " + std::to_string(c) + "\"}";
        old += "]}";
    }
    old += "];\n";
    put(at("data.js"), old);
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    const std::string text = render_data_file(loaded.data);
    ASSERT_GT(text.size(), std::size_t{9} << 20);

    // A file size limit lets the first part through and stops the second, which lies beyond it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = 8 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    SaveResult refused = file.save(loaded.data);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(refused.ok);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->title, "Fout bij opslaan");
    EXPECT_TRUE(slurp(at("data.js")) == old);
    EXPECT_EQ(entries(), std::vector<std::string>{"data.js"});

    SaveResult saved = file.save(loaded.data);
    EXPECT_TRUE(saved.ok);
    EXPECT_TRUE(slurp(at("data.js")) == text) << "the parts do not make the text";
}

// What cannot be read is never written over (a folder, a FIFO); a path that leads through no
// folder, or names a folder by its last "/", gets its own cause. Nothing is made anywhere.
TEST_F(DataFileTest, SaveFailsWhereNoFileCanBeWritten)
{
    ASSERT_EQ(::mkdir(at("data.js").c_str(), 0755), 0);
    put(at("data.js/binnen.txt"), "x");
    put(at("plat"), "plat bestand");
    ASSERT_EQ(::mkfifo(at("fifo.js").c_str(), 0644), 0);

    using Refusal = SaveResult::Refusal;
    struct Case {
        std::string name;
        std::string_view cause;
        Refusal refused;
    } cases[] = {
        {"data.js", "kon niet worden ingelezen", Refusal::Unusable},
        {"plat/data.js", "geen map", Refusal::None},
        {"fifo.js", "kon niet worden ingelezen", Refusal::Unusable},
        {"nieuw.js/", "eindigt, is die van een map", Refusal::None},
    };
    for (const Case& c : cases) {
        DataFile file(at(c.name));
        LoadResult loaded = file.load();
        SaveResult saved = file.save(loaded.data);
        EXPECT_FALSE(saved.ok) << c.name;
        ASSERT_TRUE(saved.error) << c.name;
        EXPECT_EQ(saved.error->title, "Fout bij opslaan");
        EXPECT_NE(saved.error->text.find(c.cause), std::string::npos) << saved.error->text;
        EXPECT_EQ(saved.refused, c.refused) << c.name;
        EXPECT_FALSE(saved.backup_notice) << c.name;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(at("fifo.js").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(slurp(at("data.js/binnen.txt")), "x");
    EXPECT_EQ(slurp(at("plat")), "plat bestand");
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.js", "fifo.js", "plat"}));
}

TEST_F(DataFileTest, NameWithoutRoomForATemporaryFileIsWrittenInPlace)
{
    // NAME_MAX leaves no room for the suffix of a temporary file or of a backup.
    const std::string name(255, 'd');
    put(at(name), "[]");
    DataFile file(at(name));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    SaveResult saved = file.save(loaded.data);
    EXPECT_TRUE(saved.ok) << (saved.error ? saved.error->text : "");
    EXPECT_EQ(slurp(at(name)), "const dashboardData = [];\n");
}

TEST_F(DataFileTest, InPlaceWriteTakesBackAWriteThatFails)
{
    const std::string longer(5000, 'n');
    const std::string old = "oude inhoud die er stond\n";
    for (const std::string& fresh : {longer, std::string("kort")}) {
        put(at("data.js"), old);
        auto failed = [&] {
            test::FailingWrites full(3, ENOSPC, old);
            return write_in_place(save_target(at("data.js")), fresh);
        }();
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->file_intact);
        EXPECT_EQ(slurp(at("data.js")), old);

        EXPECT_FALSE(write_in_place(save_target(at("data.js")), fresh));
        EXPECT_EQ(slurp(at("data.js")), fresh);
    }
    // A file that the failed write created does not stay behind.
    {
        test::FailingWrites full(3, ENOSPC);
        EXPECT_TRUE(write_in_place(save_target(at("nieuw.js")), longer));
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"data.js"});
}

// A save goes only where the path led at the load: a link anywhere on it that points elsewhere
// now, also one of a folder, refuses the save and is named; the file it points to now is not
// touched. Links that stay as they were keep working.
TEST_F(DataFileTest, ALinkOnThePathMovedSinceTheLoadRefusesTheSave)
{
    ASSERT_EQ(::mkdir(at("map1").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("map2").c_str(), 0755), 0);
    for (const char* name : {"b.js", "c.js", "map1/data.js", "map2/data.js"})
        put(at(name), "[]");
    ASSERT_EQ(::symlink("b.js", at("a.js").c_str()), 0);
    ASSERT_EQ(::symlink("a.js", at("data.js").c_str()), 0);
    ASSERT_EQ(::symlink("map1", at("map").c_str()), 0);

    struct Case {
        std::string path;
        std::string link;  // moved after the load
        std::string to;    // its new text
        std::string other; // the file it leads to now, which must stay as it is
    } cases[] = {
        {"data.js", "a.js", "c.js", "c.js"},
        {"map/data.js", "map", "map2", "map2/data.js"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DataFile file(at(c.path));
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        ASSERT_TRUE(file.save(loaded.data).ok); // through the links, as they are
        const std::string before = slurp(at(c.other));
        const std::string kept = at(c.link + ".oud");
        ASSERT_EQ(::rename(at(c.link).c_str(), kept.c_str()), 0);
        ASSERT_EQ(::symlink(c.to.c_str(), at(c.link).c_str()), 0);
        EXPECT_TRUE(file.changed_on_disk());
        SaveResult saved = file.save(loaded.data);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::ChangedOutside);
        ASSERT_TRUE(saved.error);
        EXPECT_NE(saved.error->text.find("Kan " + at(c.path) + " niet opslaan"), std::string::npos) << saved.error->text;
        EXPECT_NE(saved.error->text.find("koppeling " + at(c.link) + " wijst"), std::string::npos) << saved.error->text;
        EXPECT_EQ(slurp(at(c.other)), before);
        // Put back as it was, the path leads to the file that was read again.
        ASSERT_EQ(::rename(kept.c_str(), at(c.link).c_str()), 0);
        EXPECT_FALSE(file.changed_on_disk());
        EXPECT_TRUE(file.save(loaded.data).ok);
    }
    EXPECT_EQ(slurp(at("c.js")), "[]");
    EXPECT_EQ(slurp(at("map2/data.js")), "[]");
    EXPECT_EQ(slurp(at("b.js")), "const dashboardData = [];\n");
    EXPECT_EQ(slurp(at("map1/data.js")), "const dashboardData = [];\n");
}

// A file that could not be used is left as it is, save after save, until it is mended and
// read again; load() then starts afresh.
TEST_F(DataFileTest, BrokenFileIsRefusedUntilItIsMendedAndReadAgain)
{
    put(at("data.js"), kBroken);
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_TRUE(loaded.error);
    for (int i = 0; i < 2; ++i) {
        SaveResult saved = file.save(loaded.data);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::Unusable);
        ASSERT_TRUE(saved.error);
        EXPECT_NE(saved.error->text.find(at("data.js") + " kon niet worden ingelezen"), std::string::npos)
            << saved.error->text;
        EXPECT_FALSE(saved.backup_notice);
        EXPECT_EQ(slurp(at("data.js")), kBroken);
    }
    // Mended outside: a save still refuses until the file is read again.
    put(at("data.js"), "[]");
    EXPECT_TRUE(file.changed_on_disk());
    EXPECT_EQ(file.save(loaded.data).refused, SaveResult::Refusal::ChangedOutside);
    loaded = file.load();
    ASSERT_FALSE(loaded.error);
    EXPECT_FALSE(file.changed_on_disk());
    EXPECT_TRUE(file.save(loaded.data).ok);
    EXPECT_EQ(slurp(at("data.js")), "const dashboardData = [];\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.js"});
}

// A change by another program since the last read or save is never written over, however it
// came: in place at the same size (only the times tell), by a rename, by removing the file, or
// by making a file that was missing at the load.
TEST_F(DataFileTest, FileChangedBehindTheEditorsBackIsNotWrittenOver)
{
    const std::string by_hand = "const dashboardData = [0]\n";
    struct Case {
        const char* how;
        std::function<void()> change;
        std::optional<std::string> left; // what data.js holds after the refusal
    } cases[] = {
        {"in place", [&] { put(at("data.js"), by_hand); }, by_hand},
        {"renamed over", [&] { put(at("ander.js"), by_hand); ::rename(at("ander.js").c_str(), at("data.js").c_str()); }, by_hand},
        {"removed", [&] { ::unlink(at("data.js").c_str()); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        put(at("data.js"), "[]");
        DataFile file(at("data.js"));
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        ASSERT_TRUE(file.save(loaded.data).ok);
        ASSERT_EQ(by_hand.size(), slurp(at("data.js")).size());
        EXPECT_FALSE(file.changed_on_disk());
        c.change();
        EXPECT_TRUE(file.changed_on_disk());
        SaveResult saved = file.save(loaded.data);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::ChangedOutside);
        ASSERT_TRUE(saved.error);
        EXPECT_NE(saved.error->text.find("buiten Orbelin om gewijzigd"), std::string::npos) << saved.error->text;
        EXPECT_EQ(test::exists(at("data.js")), c.left.has_value());
        if (c.left) {
            EXPECT_EQ(slurp(at("data.js")), *c.left);
        }
        EXPECT_EQ(entries().size(), c.left ? 1 : 0);
        // Read again, it saves.
        loaded = file.load();
        EXPECT_TRUE(file.save(loaded.data).ok);
        ::unlink(at("data.js").c_str());
    }

    DataFile fresh(at("nieuw.js"));
    LoadResult none = fresh.load();
    put(at("nieuw.js"), by_hand);
    EXPECT_EQ(fresh.save(none.data).refused, SaveResult::Refusal::ChangedOutside);
    EXPECT_EQ(slurp(at("nieuw.js")), by_hand);
}

} // namespace
} // namespace orbelin

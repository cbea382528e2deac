// Runs the built orbelin-data (path in ORBELIN_DATA) as a user would.
#include "orbelin_version.h"
#include "file_bytes.h"
#include "temporary_folder.h"
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using orbelin::test::entries;
using orbelin::test::exists;
using orbelin::test::put;
using orbelin::test::slurp;

const std::string kSaved =
    "const dashboardData = [\n"
    "    {\n"
    "        \"group\": \"A\",\n"
    "        \"categories\": []\n"
    "    }\n"
    "];\n";

struct Outcome {
    int exit_code;
    std::string out;
    std::string err;
};

class OrbelinData : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }

    // `before`: words before the program's own, such as "env" and a variable, or setpriv;
    // `closed`: the standard streams to close after all ("2>&-").
    Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& before = {},
                const std::string& closed = {}) const
    {
        std::string command;
        for (const std::string& word : before)
            command += "'" + word + "' ";
        command += "'" + program + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        command += " >'" + at("stdout") + "' 2>'" + at("stderr") + "' </dev/null " + closed;
        int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(at("stdout")), slurp(at("stderr"))};
    }

    orbelin::test::TemporaryFolder dir;
    std::string program = std::getenv("ORBELIN_DATA");
};

TEST_F(OrbelinData, CheckCountsEveryLevelWhateverTheFormOfTheData)
{
    // A list that is not an array counts nothing; an element that is not an object still counts.
    put(at("data.js"), R"(const dashboardData = [
  {"group": "A", "categories": [
    {"name": "a1", "subcategories": [
      {"name": "s1", "channels": [{"name": "k1"}, {"name": "k2"}, 3]},
      {"name": "s2", "channels": "geen lijst"},
      {"name": "s3"}
    ]},
    {"name": "a2", "subcategories": {}}
  ]},
  {"group": "B", "categories": null},
  7
];)");
    Outcome r = run({"check", at("data.js")});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, at("data.js") + ": 3 groepen, 2 categorieën, 3 subcategorieën, 3 kanalen\n");
    EXPECT_EQ(r.err, "");
}

// The editor starts empty on a missing data.js; a file named on the command line that is not
// there is a mistake, and `format` must not overwrite OUT with an empty dashboard.
TEST_F(OrbelinData, MissingInputFailsAndTouchesNothing)
{
    const std::string out_before = "const dashboardData = [1];\n";
    put(at("data.js"), out_before);
    ASSERT_EQ(::symlink("nergens.js", at("dangling.js").c_str()), 0);
    const std::vector<std::vector<std::string>> calls = {
        {"check", at("daat.js")},
        {"check", at("dangling.js")},
        {"format", at("daat.js"), at("data.js")},
        {"format", at("daat.js")},
        {"format", at("dangling.js")},
    };
    for (const auto& args : calls) {
        Outcome r = run(args);
        EXPECT_EQ(r.exit_code, 1) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Fout\nKan " + args[1] + " niet lezen: het bestand bestaat niet.\n");
    }
    EXPECT_EQ(slurp(at("data.js")), out_before);
    EXPECT_FALSE(exists(at("daat.js")));
    EXPECT_FALSE(exists(at("nergens.js")));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"dangling.js", "data.js", "stderr", "stdout"}));
}

// Dutch counts: the singular for exactly one, the plural for every other number.
TEST_F(OrbelinData, CheckCountsInTheSingularForOne)
{
    put(at("data.js"), R"(const dashboardData = [{"group": "A", "categories": [
        {"name": "a", "subcategories": [{"name": "s", "channels": [{"name": "k"}]}]}]}];)");
    Outcome r = run({"check", at("data.js")});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, at("data.js") + ": 1 groep, 1 categorie, 1 subcategorie, 1 kanaal\n");
}

TEST_F(OrbelinData, CheckReportsTheBoxOnStandardError)
{
    // The box names the file by its file name, whatever its folder.
    struct Case {
        std::string file;
        std::string content;
        std::string first_lines;
    } cases[] = {
        {"data.js", "const dashboardData = ;", "Fout\nGeen geldige data-array [...] gevonden in data.js\n"},
        {"data.js", "[1,]", "Fout in data.js\nKan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: "},
        {"kapot.js", "const dashboardData = ;", "Fout\nGeen geldige data-array [...] gevonden in kapot.js\n"},
        {"kapot.js", "[1,]", "Fout in kapot.js\nKan kapot.js niet inlezen vanwege een opmaakfout.\n\nDetails: "},
    };
    for (const Case& c : cases) {
        put(at(c.file), c.content);
        Outcome r = run({"check", at(c.file)});
        EXPECT_EQ(r.exit_code, 1) << c.content;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, c.first_lines.size()), c.first_lines) << r.err;
    }
}

TEST_F(OrbelinData, FormatWritesAsTheEditorSaves)
{
    const std::string by_hand = "const dashboardData = [ {\"group\":\"A\",\"categories\":[]} ]";
    put(at("data.js"), by_hand);
    ASSERT_EQ(::chmod(at("data.js").c_str(), 0640), 0);

    Outcome to_other = run({"format", at("data.js"), at("uit.js")});
    EXPECT_EQ(to_other.exit_code, 0) << to_other.err;
    EXPECT_EQ(slurp(at("uit.js")), kSaved);
    EXPECT_EQ(slurp(at("data.js")), by_hand);

    Outcome in_place = run({"format", at("data.js")});
    EXPECT_EQ(in_place.exit_code, 0) << in_place.err;
    EXPECT_EQ(in_place.out + in_place.err, "");
    EXPECT_EQ(slurp(at("data.js")), kSaved);
    struct stat st {};
    ::stat(at("data.js").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A standard stream closed at the start gives no file of the save its number: a stray line on
// standard output and error in the middle of each write (a preloaded fsync) lands nowhere,
// neither in the new file nor in the backup kept of the former one.
TEST_F(OrbelinData, StrayOutputWithStandardStreamsClosedStaysOutOfTheFilesWritten)
{
    const char* preload = std::getenv("STRAY_OUTPUT_PRELOAD");
    ASSERT_TRUE(preload) << "run through ctest, which sets STRAY_OUTPUT_PRELOAD";
    const std::vector<std::string> stray{"env", std::string("LD_PRELOAD=") + preload,
                                         "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    const std::string by_hand = "// met de hand\nconst dashboardData = [{\"group\":\"A\",\"categories\":[]}];\n";
    for (const char* closed : {"2>&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        put(at("data.js"), by_hand);
        std::remove(at("data.js.bak").c_str());
        EXPECT_EQ(run({"format", at("data.js"), at("uit.js")}, stray, closed).exit_code, 0);
        EXPECT_EQ(slurp(at("uit.js")), kSaved);
        EXPECT_EQ(run({"format", at("data.js")}, stray, closed).exit_code, 0);
        EXPECT_EQ(slurp(at("data.js")), kSaved);
        EXPECT_EQ(slurp(at("data.js.bak")), by_hand);
    }
}

// Text around the array other than the frame a save writes: check names it and still
// succeeds; format in place keeps the file as a backup first and says where; format to OUT
// leaves the file itself as it was and keeps nothing.
TEST_F(OrbelinData, TextOutsideTheArrayIsNamedAndKeptBeforeFormatReplacesIt)
{
    const std::string by_hand = "// met de hand\nconst dashboardData = [{\"group\":\"A\",\"categories\":[]}];\n"
                                "export default dashboardData;\n";
    put(at("data.js"), by_hand);
    Outcome checked = run({"check", at("data.js")});
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.err, "");
    const std::string counts = at("data.js") + ": 1 groep, 0 categorieën, 0 subcategorieën, 0 kanalen\n";
    ASSERT_EQ(checked.out.substr(0, counts.size()), counts);
    EXPECT_NE(checked.out.find(at("data.js") + ": buiten de data-array staat meer dan", counts.size()),
              std::string::npos) << checked.out;

    Outcome to_other = run({"format", at("data.js"), at("uit.js")});
    EXPECT_EQ(to_other.exit_code, 0);
    EXPECT_EQ(slurp(at("uit.js")), kSaved);
    EXPECT_EQ(slurp(at("data.js")), by_hand);
    EXPECT_FALSE(exists(at("data.js.bak")));

    Outcome in_place = run({"format", at("data.js")});
    EXPECT_EQ(in_place.exit_code, 0);
    EXPECT_EQ(slurp(at("data.js")), kSaved);
    EXPECT_EQ(slurp(at("data.js.bak")), by_hand);
    EXPECT_EQ(in_place.err.substr(0, 21), "Reservekopie gemaakt\n") << in_place.err;
    EXPECT_NE(in_place.err.find(at("data.js.bak")), std::string::npos) << in_place.err;

    // Formatted, the file holds only the frame: nothing more to say or keep.
    checked = run({"check", at("data.js")});
    EXPECT_EQ(checked.out, counts);
    in_place = run({"format", at("data.js")});
    EXPECT_EQ(in_place.out + in_place.err, "");
    EXPECT_FALSE(exists(at("data.js.bak.1")));
}

// The same in a folder the user may not write to, while the file itself is writable (so the save
// goes in place): the backup goes to the user's state folder, and format says where. Only when
// that folder takes no file either is nothing written. Run as a user whom the folder's mode stops.
TEST_F(OrbelinData, BackupGoesToTheStateFolderWhenTheFilesFolderTakesNone)
{
    const auto as_user = orbelin::test::unprivileged_user();
    if (!as_user)
        GTEST_SKIP() << "setpriv (util-linux) is missing: root cannot be stopped by a folder's mode";
    if (orbelin::test::emulated_out_of_reach(*as_user, program))
        GTEST_SKIP() << "the emulated program lies where the other user cannot reach it";
    const orbelin::test::ReachableCopies programs;
    program = programs.copy(program);
    const std::string by_hand = "// met de hand\nconst dashboardData = [{\"group\":\"A\",\"categories\":[]}];\n";
    const std::string work = at("werk"), data = at("werk/data.js"), state = at("state"), closed = at("dicht");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const std::string& folder : {work, state, closed})
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
    // Closed to its owner too: when the test does not run as root, the tool runs as that owner.
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    put(data, by_hand);
    ASSERT_EQ(::chmod(data.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(work.c_str(), 0555), 0);
    auto as_user_with_state = [&](const std::string& folder) {
        std::vector<std::string> words = {"env", "XDG_STATE_HOME=" + folder, "ASAN_OPTIONS=detect_leaks=0"};
        words.insert(words.end(), as_user->begin(), as_user->end());
        return words;
    };

    Outcome refused = run({"format", data}, as_user_with_state(closed));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err.substr(0, 17), "Fout bij opslaan\n") << refused.err;
    EXPECT_NE(refused.err.find("geen reservekopie"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(data), by_hand);

    Outcome saved = run({"format", data}, as_user_with_state(state));
    EXPECT_EQ(saved.exit_code, 0) << saved.err;
    EXPECT_EQ(slurp(data), kSaved);
    std::vector<std::string> kept = entries(state + "/orbelin");
    ASSERT_EQ(kept.size(), 2u) << saved.err;
    EXPECT_EQ(kept.back(), "versies");
    kept.pop_back();
    EXPECT_TRUE(std::regex_match(kept[0], std::regex("data\\.js-[0-9a-f]{16}\\.bak"))) << kept[0];
    const std::string backup = state + "/orbelin/" + kept[0];
    EXPECT_EQ(slurp(backup), by_hand);
    EXPECT_EQ(saved.err.substr(0, 21), "Reservekopie gemaakt\n") << saved.err;
    EXPECT_NE(saved.err.find("bewaard in " + backup + "."), std::string::npos) << saved.err;
    EXPECT_EQ(entries(work), std::vector<std::string>{"data.js"});
    ::chmod(work.c_str(), 0755); // so that the temporary folder can go
}

TEST_F(OrbelinData, FormatWritesNothingWhenTheFileCannotBeRead)
{
    put(at("data.js"), "[{\"group\": 'A'}]");
    Outcome r = run({"format", at("data.js"), at("uit.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.substr(0, 16), "Fout in data.js\n");
    EXPECT_FALSE(exists(at("uit.js")));

    r = run({"format", at("data.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(slurp(at("data.js")), "[{\"group\": 'A'}]");
    EXPECT_FALSE(exists(at("data.js.bak")));

    // A save that fails is reported the same way.
    put(at("goed.js"), "[]");
    r = run({"format", at("goed.js"), at("geen-map/uit.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.substr(0, 17), "Fout bij opslaan\n") << r.err;
}

// Nesting beyond the reader's limit is a read fault like any other; a text that would grow
// beyond its bound (a hundred values 999 levels deep: 200 kB that would write 400 MB) is a
// failed save, and nothing is written.
TEST_F(OrbelinData, TooDeepAndRunawayFilesAreReportedAsFaults)
{
    put(at("data.js"), std::string(1001, '[') + std::string(1001, ']'));
    Outcome r = run({"check", at("data.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Fout in data.js\nKan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: "
                     "Nested deeper than 1000 levels: line 1 column 1001 (char 1000)\n");

    std::string deep = "[{\"group\": \"Diep\", \"x\": " + std::string(998, '[') + std::string(998, ']') + "}";
    std::string content = deep;
    for (int i = 1; i < 100; ++i)
        content += "," + deep.substr(1);
    content += "]";
    put(at("data.js"), content);
    EXPECT_EQ(run({"check", at("data.js")}).exit_code, 0);
    r = run({"format", at("data.js"), at("uit.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.substr(0, 17), "Fout bij opslaan\n") << r.err;
    EXPECT_FALSE(exists(at("uit.js")));
    r = run({"format", at("data.js")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(slurp(at("data.js")), content);
}

TEST_F(OrbelinData, HelpAndWrongCalls)
{
    // The same options as the editor's, anywhere on the line.
    for (const char* option : {"--help", "-h"}) {
        Outcome help = run({"check", option});
        EXPECT_EQ(help.exit_code, 0) << option;
        EXPECT_NE(help.out.find("orbelin-data check"), std::string::npos) << option;
        EXPECT_EQ(help.err, "") << option;
    }
    for (const char* option : {"--version", "-v"}) {
        Outcome version = run({option});
        EXPECT_EQ(version.exit_code, 0) << option;
        EXPECT_EQ(version.out, "orbelin-data " ORBELIN_VERSION "\n"
                               "Copyright (c) 2026 The Orbelin developers\n"
                               "Vrije software onder de MIT-licentie.\n")
            << option;
        EXPECT_EQ(version.err, "") << option;
    }

    const std::vector<std::vector<std::string>> wrong = {
        {}, {"check"}, {"check", "a", "b"}, {"format"}, {"format", "a", "b", "c"}, {"controleer", "a"},
        {"check", "--stil", "a"},
    };
    for (const auto& args : wrong) {
        Outcome r = run(args);
        EXPECT_EQ(r.exit_code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("orbelin-data check"), std::string::npos);
    }
}

} // namespace

namespace {

// Every save keeps what it replaced; `versions` lists them newest first, each line beginning
// with its number, and `restore` writes one back exactly, as a save does.
TEST_F(OrbelinData, VersionsListedNewestFirstAndRestoredExactly)
{
    const std::vector<std::string> env = {"env", "XDG_STATE_HOME=" + at("state"), "ASAN_OPTIONS=detect_leaks=0"};
    const std::string one = "const dashboardData = [{\"group\": \"A\"}]; // met de hand\n";
    const std::string two = "const dashboardData = [{\"group\": \"A\"}, {\"group\": \"B\"}];\n";
    put(at("data.js"), one);
    ASSERT_EQ(run({"format", at("data.js")}, env).exit_code, 0);
    put(at("data.js"), two);
    ASSERT_EQ(run({"format", at("data.js")}, env).exit_code, 0);
    const std::string now = slurp(at("data.js"));

    Outcome listed = run({"versions", at("data.js")}, env);
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::string first, second, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, rest)) << listed.out;
    EXPECT_TRUE(std::regex_match(first, std::regex("1 \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d — 2 groepen, 0 kanalen — .*")))
        << first;
    EXPECT_TRUE(std::regex_match(second, std::regex("2 .* — 1 groep, 0 kanalen — groep 'B' ontbreekt"))) << second;

    struct Refused {
        const char* number;
        int exit_code;
    } refused[] = {{"3", 2}, {"0", 2}, {"x", 2}, {"-1", 2}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.number);
        Outcome out = run({"restore", at("data.js"), r.number}, env);
        EXPECT_EQ(out.exit_code, r.exit_code) << out.err;
        EXPECT_EQ(slurp(at("data.js")), now);
    }

    Outcome restored = run({"restore", at("data.js"), "2"}, env);
    EXPECT_EQ(restored.exit_code, 0) << restored.err;
    EXPECT_EQ(slurp(at("data.js")), one);
    // What the restore replaced is the newest version now.
    EXPECT_EQ(run({"versions", at("data.js")}, env).out.substr(0, 2), "1 ");
    EXPECT_EQ(run({"restore", at("data.js"), "1"}, env).exit_code, 0);
    EXPECT_EQ(slurp(at("data.js")), now);
}

// A restore meets the same refusals as every save: here another program is saving the file.
TEST_F(OrbelinData, RestoreRefusedWhileAnotherProgramSavesTheFile)
{
    const std::vector<std::string> env = {"env", "XDG_STATE_HOME=" + at("state"), "ASAN_OPTIONS=detect_leaks=0"};
    put(at("data.js"), "const dashboardData = [{\"group\": \"A\"}];\n");
    ASSERT_EQ(run({"format", at("data.js")}, env).exit_code, 0);
    const std::string now = slurp(at("data.js"));
    const int held = ::open(at("data.js").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Outcome out = run({"restore", at("data.js"), "1"}, env);
    ::close(held);
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_NE(out.err.find("een ander programma slaat het op dit moment op"), std::string::npos) << out.err;
    EXPECT_EQ(slurp(at("data.js")), now);
}

// No state folder to keep versions in: the save goes ahead and says why, on standard error.
TEST_F(OrbelinData, FormatSaysWhenNoVersionCanBeKept)
{
    put(at("bezet"), "");
    put(at("data.js"), "const dashboardData = [{\"group\": \"A\"}];\n");
    Outcome out = run({"format", at("data.js")}, {"env", "XDG_STATE_HOME=" + at("bezet"), "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(slurp(at("data.js")), "const dashboardData = [\n    {\n        \"group\": \"A\"\n    }\n];\n");
    EXPECT_NE(out.err.find("Let op: eerdere versies van " + at("data.js") + " kunnen niet worden bewaard"),
              std::string::npos)
        << out.err;
}

} // namespace

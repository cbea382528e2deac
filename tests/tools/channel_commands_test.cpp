// orbelin-data's import, the check's channel lines and the OPML export, run as a user would.
#include "file_bytes.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using orbelin::test::put;
using orbelin::test::slurp;

// kA is already in kData, as the channel 'A & co', and kB is not, so an import of both shows a
// skipped channel beside an added one.
const std::string kA = "UCAAAAAAAAAAAAAAAAAAAAAA";
const std::string kB = "UCBBBBBBBBBBBBBBBBBBBBBB";

// The four records are a handle, a video that is no channel, a channel ID, and the first handle
// again with another scheme, host and letter case and a trailing /videos, which counts as the same
// channel.
const std::string kData = R"(const dashboardData = [
    {"group": "Beeld", "categories": [{"name": "Wetenschap", "subcategories": [{"name": "Natuurkunde", "channels": [
        {"name": "Veritasium", "desc": "", "url": "https://www.youtube.com/@veritasium"},
        {"name": "Een video", "desc": "", "url": "https://www.youtube.com/watch?v=x"},
        {"name": "A & co", "desc": "", "url": "https://www.youtube.com/channel/UCAAAAAAAAAAAAAAAAAAAAAA"}
    ]}]}]},
    {"group": "Muziek", "categories": [{"name": "Klassiek", "subcategories": [{"name": "Piano", "channels": [
        {"name": "Nog eens", "desc": "", "url": "http://m.youtube.com/@Veritasium/videos"}
    ]}]}]}
];
)";

struct Outcome {
    int exit_code;
    std::string out;
    std::string err;
};

// Each test starts from a new folder with kData as data.js, so what an import changes does not
// reach the next test.
class ChannelCommands : public ::testing::Test {
protected:
    void SetUp() override { put(at("data.js"), kData); }
    std::string at(const std::string& name) const { return dir.at(name); }

    // Builds one shell command with each word in single quotes, so spaces arrive unchanged; no
    // word may hold a single quote itself. system() waits for the command, so both output files
    // are complete when they are read, and the next run overwrites them.
    Outcome run(const std::vector<std::string>& args, const std::string& input = "/dev/null") const
    {
        std::string command = "'" + program + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        command += " >'" + at("stdout") + "' 2>'" + at("stderr") + "' <'" + input + "'";
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(at("stdout")), slurp(at("stderr"))};
    }

    orbelin::test::TemporaryFolder dir;
    std::string program = std::getenv("ORBELIN_DATA");
};

TEST_F(ChannelCommands, ImportFilesTheNewChannelsInOneSaveAndCountsTheRest)
{
    put(at("subscriptions.csv"), "Channel Id,Channel Url,Channel Title\n"
                                 + kA + ",http://www.youtube.com/channel/" + kA + ",A\n"
                                 + kB + ",http://www.youtube.com/channel/" + kB + ",\"B, de tweede\"\n"
                                 + kB + ",http://www.youtube.com/channel/" + kB + ",B\n");
    Outcome r = run({"import", at("data.js"), at("subscriptions.csv"), " Muziek ", "Nieuw", "Lijst"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Of the three rows, A is in data.js already and the second B repeats the row before it. Both
    // count as present, so 1 is added and 2 are skipped.
    EXPECT_EQ(r.out, "1 kanaal toegevoegd aan Muziek › Nieuw › Lijst; 2 overgeslagen (al aanwezig)\n");
    const std::string saved = slurp(at("data.js"));
    // The quoted title keeps its comma, the first B row gives the name, and the http address is
    // stored as https. The spaces and line breaks of the raw string are part of the match, so a
    // change of layout fails here too.
    EXPECT_NE(saved.find(R"("name": "Lijst",
                        "channels": [
                            {
                                "name": "B, de tweede",
                                "desc": "",
                                "url": "https://www.youtube.com/channel/)" + kB + "\""), std::string::npos) << saved;

    // Again: everything is there now, and nothing is written.
    r = run({"import", at("data.js"), at("subscriptions.csv"), "Muziek", "Nieuw", "Lijst"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "0 kanalen toegevoegd aan Muziek › Nieuw › Lijst; 3 overgeslagen (al aanwezig)\n");
    EXPECT_EQ(slurp(at("data.js")), saved);
}

TEST_F(ChannelCommands, ImportReadsStandardInputAndCountsWhatIsNotYouTube)
{
    put(at("newpipe.json"), R"({"app_version": "0.27.0", "app_version_int": 999, "subscriptions": [
        {"service_id": 0, "url": "https://www.youtube.com/@Nieuw", "name": "Nieuw"},
        {"service_id": 1, "url": "https://soundcloud.com/x", "name": "Geluid"}]})");
    // With - in place of a path the list comes from standard input, which run() connects to
    // newpipe.json.
    const Outcome r = run({"import", at("data.js"), "-", "Beeld", "Wetenschap", "Natuurkunde"}, at("newpipe.json"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The number already present is printed even at 0, while the part about entries that are not
    // YouTube channels is left out when there are none, as in the test above.
    EXPECT_EQ(r.out, "1 kanaal toegevoegd aan Beeld › Wetenschap › Natuurkunde; 0 overgeslagen (al aanwezig); "
                     "1 overgeslagen (geen YouTube-kanaal)\n");
    EXPECT_NE(slurp(at("data.js")).find("https://www.youtube.com/@Nieuw"), std::string::npos);
}

TEST_F(ChannelCommands, ImportRefusesAndWritesNothing)
{
    put(at("brief.txt"), "Beste lezer,\nDit is geen lijst.\n");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string err_holds;
    };
    // Exit code 1 is for input that fails, 2 for a call of the wrong form. brief.txt is no list in
    // any of these cases, yet the missing weg.js and the blank category must still be named in the
    // error.
    const std::vector<Case> cases = {
        {{"import", at("data.js"), at("brief.txt"), "G", "C", "S"}, 1, "Google Takeout"},
        {{"import", at("data.js"), at("weg.csv"), "G", "C", "S"}, 1, "bestaat niet"},
        {{"import", at("weg.js"), at("brief.txt"), "G", "C", "S"}, 1, "bestaat niet"},
        {{"import", at("data.js"), at("brief.txt"), "G", " ", "S"}, 1, "Invoerfout"},
        {{"import", at("data.js"), at("brief.txt"), "G", "C"}, 2, "Gebruik:"},
        {{"export", at("data.js"), "json"}, 2, "Gebruik:"},
        {{"check", "-"}, 2, "Gebruik:"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args.back();
        EXPECT_NE(r.err.find(c.err_holds), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(slurp(at("data.js")), kData);
    }
}

TEST_F(ChannelCommands, CheckNamesChannelsInSeveralPlacesAndUrlsOfNoChannel)
{
    const Outcome r = run({"check", at("data.js")});
    EXPECT_EQ(r.exit_code, 0);
    const std::string file = at("data.js");
    // Findings leave the exit code at 0, and the video still counts among the 4 channels. The two
    // spellings of the handle are one channel, shown by the address that comes first in the file.
    EXPECT_EQ(r.out, file + ": 2 groepen, 2 categorieën, 2 subcategorieën, 4 kanalen\n"
                     + file + ": kanaal op 2 plaatsen: https://www.youtube.com/@veritasium\n"
                              "    Beeld › Wetenschap › Natuurkunde\n"
                              "    Muziek › Klassiek › Piano\n"
                     + file + ": geen kanaal-URL in Beeld › Wetenschap › Natuurkunde: 'Een video' "
                              "https://www.youtube.com/watch?v=x\n");
}

TEST_F(ChannelCommands, ExportWritesNestedOpmlAndListsChannelsWithoutId)
{
    const Outcome r = run({"export", at("data.js"), "opml"});
    EXPECT_EQ(r.exit_code, 0);
    // Only 'A & co' has a channel ID in its address, so it alone becomes a feed line, with its &
    // escaped. Piano stays as an empty outline, and the other addresses go into the closing
    // comment as stored.
    EXPECT_EQ(r.out, R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0">
  <head>
    <title>data.js</title>
  </head>
  <body>
    <outline text="Beeld" title="Beeld">
      <outline text="Wetenschap" title="Wetenschap">
        <outline text="Natuurkunde" title="Natuurkunde">
          <outline type="rss" text="A &amp; co" title="A &amp; co" xmlUrl="https://www.youtube.com/feeds/videos.xml?channel_id=UCAAAAAAAAAAAAAAAAAAAAAA" htmlUrl="https://www.youtube.com/channel/UCAAAAAAAAAAAAAAAAAAAAAA"/>
        </outline>
      </outline>
    </outline>
    <outline text="Muziek" title="Muziek">
      <outline text="Klassiek" title="Klassiek">
        <outline text="Piano" title="Piano">
        </outline>
      </outline>
    </outline>
  </body>
  <!-- Zonder kanaal-ID, dus zonder feed:
    Veritasium — https://www.youtube.com/@veritasium
    Een video — https://www.youtube.com/watch?v=x
    Nog eens — http://m.youtube.com/@Veritasium/videos
  -->
</opml>
)");
    // This note goes to standard error, so standard output holds nothing but the OPML and can be
    // saved as it is.
    EXPECT_EQ(r.err, "3 kanalen zonder kanaal-ID (een @handle, /c/ of /user/ of geen kanaal-URL) staan alleen "
                     "in het commentaar aan het eind.\n");

    // What it writes reads back as an export: the channels with an ID.
    put(at("uit.opml"), r.out);
    put(at("leeg.js"), "const dashboardData = [];\n");
    const Outcome back = run({"import", at("leeg.js"), at("uit.opml"), "G", "C", "S"});
    // The three channels in the XML comment are not read back: they count neither as added nor as
    // skipped.
    EXPECT_EQ(back.out, "1 kanaal toegevoegd aan G › C › S; 0 overgeslagen (al aanwezig)\n");
}

} // namespace

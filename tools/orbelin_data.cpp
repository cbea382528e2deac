// orbelin-data: checks and formats a data.js from the command line, exactly as the editor reads
// and writes it, for people who also edit the file by hand or keep it in version control.
#include "dashboard.h"
#include "console.h"
#include "data_file.h"
#include "orbelin_version.h"
#include "record_counts.h"
#include "version_list.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace orbelin;

namespace {

constexpr const char* kUsage =
    "Gebruik:\n"
    "  orbelin-data check BESTAND          leest BESTAND zoals de editor data.js leest en telt\n"
    "                                      groepen, categorieën, subcategorieën en kanalen\n"
    "  orbelin-data format BESTAND [UIT]   leest BESTAND en schrijft het zoals de editor opslaat,\n"
    "                                      naar UIT of, zonder UIT, veilig in BESTAND zelf\n"
    "  orbelin-data versions BESTAND       toont de eerdere versies van BESTAND, de nieuwste eerst,\n"
    "                                      elk met zijn nummer (1 is de nieuwste)\n"
    "  orbelin-data restore BESTAND N      zet versie N terug in BESTAND, zoals opslaan dat doet\n"
    "  orbelin-data -h, --help             toont deze uitleg\n"
    "  orbelin-data -v, --version          toont het versienummer en de licentie\n"
    "\n"
    "Afsluitcode: 0 gelukt, 1 het bestand kon niet worden gelezen of geschreven, 2 verkeerde aanroep\n"
    "(bij restore ook: er is geen versie N).\n"
    "\n"
    "Elke opslag bewaart de inhoud die zij vervangt als versie, in\n"
    "$XDG_STATE_HOME/orbelin/versies/ (standaard ~/.local/state/orbelin/versies/): de nieuwste 100\n"
    "en alle van de laatste 30 dagen, samen hoogstens 1 GB of een tiende van de vrije ruimte.\n";

void print_message(const Message& message)
{
    std::fprintf(stderr, "%s\n%s\n", message.title.c_str(), message.text.c_str());
}

// The editor starts empty on a missing data.js, but a file named here that is not there is a
// typo or a wrong folder: reading it as empty data would let `format` overwrite OUT with nothing.
bool usable(const std::string& path, const LoadResult& loaded)
{
    bool ok = true;
    if (loaded.missing) {
        print_message(Message{Message::Kind::Error, "Fout",
                              "Kan " + path + " niet lezen: het bestand bestaat niet."});
        ok = false;
    } else if (loaded.error) {
        print_message(*loaded.error);
        ok = false;
    }
    if (loaded.interrupted_save)
        print_message(*loaded.interrupted_save);
    return ok;
}

int check(const std::string& path)
{
    LoadResult loaded = read_data_file(path);
    if (!usable(path, loaded))
        return 1;
    const RecordCounts c = count_records(loaded.data);
    std::printf("%s: %s, %s, %s, %s\n", path.c_str(), counted(Level::Group, c.groups).c_str(),
                counted(Level::Category, c.categories).c_str(),
                counted(Level::Subcategory, c.subcategories).c_str(),
                counted(Level::Channel, c.channels).c_str());
    if (loaded.zero_bytes_after_array)
        std::printf("%s: na de data-array staan nul-bytes, zoals een onderbroken opslag ze achterlaat; "
                    "opslaan schrijft ze niet terug, en Orbelin en format bewaren het bestand daarom eerst "
                    "als reservekopie.\n",
                    path.c_str());
    else if (loaded.text_outside_array)
        std::printf("%s: buiten de data-array staat meer dan \"const dashboardData = \" en \";\" "
                    "(zoals commentaar, een andere naam of een export); opslaan schrijft die tekst "
                    "niet terug, en Orbelin en format bewaren het bestand daarom eerst als "
                    "reservekopie.\n",
                    path.c_str());
    return 0;
}

// What a save says besides its result: a backup kept, an error or warning, and versions that
// cannot be kept.
void print_save_messages(const SaveResult& saved)
{
    if (saved.backup_notice)
        print_message(*saved.backup_notice);
    // With ok, the error is a warning: the file was written, its folder not flushed.
    if (saved.error)
        print_message(*saved.error);
    if (saved.versions_problem)
        std::fprintf(stderr, "Let op: %s.\n", saved.versions_problem->c_str());
}

int format(const std::string& path, const std::string* out)
{
    // Reading and writing through one DataFile refuses the save when the file changed in between.
    DataFile source(path);
    LoadResult loaded = source.load();
    if (!usable(path, loaded))
        return 1;
    DataFile target(out ? *out : path);
    SaveResult saved = out ? target.save(loaded.data) : source.save(loaded.data);
    print_save_messages(saved);
    return saved.ok ? 0 : 1;
}

int versions(const std::string& path)
{
    const std::vector<VersionSummary> list = summarize_versions(path);
    if (list.empty())
        std::printf("Er zijn nog geen eerdere versies van %s.\n", path.c_str());
    for (std::size_t i = 0; i < list.size(); ++i)
        std::printf("%zu %s — %s — %s\n", i + 1, list[i].when.c_str(), list[i].contents.c_str(),
                    list[i].difference.c_str());
    return 0;
}

int restore(const std::string& path, const std::string& number)
{
    std::size_t n = 0;
    const bool digits = !number.empty() && number.size() < 10
                        && number.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        n = std::stoul(number);
    DataFile file(path);
    (void)file.load(); // pins the file: the restore writes only over what stands there now
    const std::vector<Version> list = list_versions(file.target());
    if (n == 0 || n > list.size()) {
        std::fprintf(stderr, "Er is geen versie %s van %s; er %s %zu (zie orbelin-data versions).\n",
                     number.c_str(), path.c_str(), list.size() == 1 ? "is" : "zijn", list.size());
        return 2;
    }
    const RestoreResult restored = file.restore(list[n - 1].path);
    print_save_messages(restored.saved);
    return restored.saved.ok ? 0 : 1;
}

int wrong_call()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int run(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::fputs("orbelin-data " ORBELIN_VERSION "\n" ORBELIN_LICENCE_NOTICE, stdout);
            return 0;
        }
    }
    // File names that begin with "-" are taken for unknown options; "./-naam" reaches them.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return wrong_call();
    if (argc < 2)
        return wrong_call();
    const std::string command = argv[1];
    if (command == "check" && argc == 3)
        return check(argv[2]);
    if (command == "format" && (argc == 3 || argc == 4)) {
        std::string out = argc == 4 ? argv[3] : std::string();
        return format(argv[2], argc == 4 ? &out : nullptr);
    }
    if (command == "versions" && argc == 3)
        return versions(argv[2]);
    if (command == "restore" && argc == 4)
        return restore(argv[2], argv[3]);
    return wrong_call();
}

} // namespace

int main(int argc, char** argv)
{
    // Reading and saving report their own allocation failures; this catches the rest (a file
    // name, a count's text), none of which has touched a file. Printed without allocating.
    try {
        orbelin::platform::prepare_standard_streams();
        std::vector<std::string> arguments = orbelin::platform::arguments(argc, argv);
        std::vector<char*> pointers;
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        return run(static_cast<int>(arguments.size()), pointers.data());
    } catch (const std::bad_alloc&) {
        std::fputs("Onvoldoende geheugen\nEr is niet genoeg geheugen vrij. Het bestand is niet gewijzigd.\n",
                   stderr);
        return 1;
    }
}

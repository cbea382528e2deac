// What keeping every version costs: a change with versions kept against the same change with
// none (the state folder unusable, so that nothing but a failed stat is added), an undo and a
// redo against a change, a save beside a full versions folder against one beside an empty
// folder, and the room the versions take after many changes against their bound. Prints one
// JSON object of samples (seconds, bytes) on standard output.
//
//   undo_bench FILE CHANGES   a fresh editor on a copy of FILE; CHANGES rounds of each
#include "dashboard_gui.h"
#include "data_file.h"
#include "message_boxes.h"
#include "versions.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using orbelin::ui::DashboardGUI;

namespace {

std::map<std::string, std::vector<double>> samples;

double seconds_of(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void select_first_channel(QTreeView* tree)
{
    QModelIndex index;
    for (int row : {0, 0, 0, 0})
        index = tree->model()->index(row, 0, index);
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

std::uint64_t folder_bytes(const std::string& folder)
{
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        total += entry.file_size();
    return total;
}

// Fills the versions folder with `count` small versions of the last hour, which the limits keep.
void fill_versions(const std::string& folder, int count)
{
    fs::create_directories(folder);
    const auto now = std::chrono::system_clock::now() - std::chrono::hours(1);
    for (int i = 0; i < count; ++i) {
        const std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(i));
        char name[64];
        std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", std::gmtime(&t));
        std::ofstream(folder + "/" + name + ".000000Z.js") << "const dashboardData = [];\n";
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: undo_bench FILE CHANGES\n";
        return 2;
    }
    const std::string file = fs::absolute(argv[1]).string();
    const int changes = std::stoi(argv[2]);
    const fs::path dir = fs::temp_directory_path() / ("orbelin-undo-" + std::to_string(::getpid()));
    fs::create_directories(dir / "state");
    std::ofstream(dir / "geen-map") << "";
    fs::current_path(dir);
    fs::copy_file(file, "data.js", fs::copy_options::overwrite_existing);
    ::sync();
    orbelin::ui::set_box_handler([](const orbelin::ui::ShownBox&) { return true; });
    const std::string with = (dir / "state").string(), without = (dir / "geen-map").string();
    {
        QWidget root;
        ::setenv("XDG_STATE_HOME", with.c_str(), 1);
        DashboardGUI gui(&root);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root))
            return 1;
        gui.notebook->setCurrentIndex(1);
        QApplication::processEvents();
        const std::string target = orbelin::DataFile("data.js").target();
        const std::string folder = orbelin::versions_folder(target);
        auto change = [&] {
            select_first_channel(gui.tree);
            gui.move_item(1);
        };
        change(); // the first change pays for memory touched for the first time
        for (int i = 0; i < changes; ++i) {
            // Interleaved, so that the machine's load falls on both alike.
            ::setenv("XDG_STATE_HOME", without.c_str(), 1);
            ::sync();
            samples["change_without_versions"].push_back(seconds_of(change));
            ::setenv("XDG_STATE_HOME", with.c_str(), 1);
            ::sync();
            samples["change_with_versions"].push_back(seconds_of(change));
            ::sync();
            samples["undo"].push_back(seconds_of([&] { gui.undo(); }));
            ::sync();
            samples["redo"].push_back(seconds_of([&] { gui.redo(); }));
        }
        samples["versions_bytes"].push_back(static_cast<double>(folder_bytes(folder)));
        samples["versions_count"].push_back(static_cast<double>(orbelin::list_versions(target).size()));
        // A save beside a thousand versions against one beside none.
        for (int i = 0; i < changes; ++i) {
            fs::remove_all(folder);
            ::sync();
            samples["change_empty_versions_folder"].push_back(seconds_of(change));
            fs::remove_all(folder);
            fill_versions(folder, 1000);
            ::sync();
            samples["change_full_versions_folder"].push_back(seconds_of(change));
        }
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    std::cout << "{";
    bool first = true;
    for (const auto& [name, values] : samples) {
        std::cout << (first ? "" : ",") << "\n  \"" << name << "\": [";
        for (std::size_t i = 0; i < values.size(); ++i)
            std::cout << (i ? ", " : "") << values[i];
        std::cout << "]";
        first = false;
    }
    std::cout << "\n}\n";
    return 0;
}

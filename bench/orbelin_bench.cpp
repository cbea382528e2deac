// Measures the editor on one data.js and prints one JSON object of samples (seconds) per
// measurement on standard output, for bench/run.py to tabulate.
//
//   orbelin_bench measure FILE REPS   load, simdjson, save, plain write, GUI operations
//   orbelin_bench hold [FILE]         starts the editor on FILE (or none), shows both pages,
//                                     saves once and exits: for peak memory under time -v
//   orbelin_bench shape FILE          an odd shape, once: load, start-up, structure page, save
//   orbelin_bench sort FILE REPS      a fresh editor on FILE: the sort of everything, each beside
//                                     the editor's own save of the same data
//   orbelin_bench paint FILE REPS    the structure page's tree painted REPS times, each at
//                                     another place
//   orbelin_bench first-change FILE LATER
//                                     a fresh editor on FILE: the first move after start-up,
//                                     then LATER more, each timed end to end
//   orbelin_bench search FILE REPS    a fresh editor on FILE: each keystroke of a search in the
//                                     structure tree, the first after a rebuild apart, and F3
//   orbelin_bench channels FILE REPS  the places of every channel made and asked; 10,000 new
//                                     channels imported against a save of FILE, in the data layer
//                                     and through the window; the add page's hint for a known
//                                     channel, typed and pasted after a change
#include "add_channel_records.h"
#include "app_setup.h"
#include "channel_export.h"
#include "channel_places.h"
#include "channel_url.h"
#include "dashboard_gui.h"
#include "data_file.h"
#include "find_records.h"
#include "message_boxes.h"
#include "record_counts.h"
#include "move_to_parent.h"
#include "picker_combo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QTreeView>
#include <QWidget>

#include <simdjson.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using orbelin::ui::DashboardGUI;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(const std::function<void()>& work)
{
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::vector<double>> samples;

void record(const std::string& name, double value)
{
    samples[name].push_back(value);
}

void print_samples()
{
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
}

// A GUI change is over when the window has processed its events: laid out and painted again.
double gui_seconds_of(const std::function<void()>& work)
{
    return seconds_of([&] {
        work();
        QApplication::processEvents();
    });
}

// Every box is answered yes, at once.
void answer_boxes_yes()
{
    orbelin::ui::set_box_handler([](const orbelin::ui::ShownBox&) { return true; });
}

// The row at a path of row numbers, from the top of the tree.
QModelIndex row_at(QTreeView* tree, std::initializer_list<int> rows)
{
    QModelIndex index;
    for (int row : rows)
        index = tree->model()->index(row, 0, index);
    return index;
}

void select(QTreeView* tree, const QModelIndex& index)
{
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void measure_data_layer(const std::string& file, const std::string& work_dir, int reps)
{
    std::string text = read_all(file);
    std::string array_text = text.substr(text.find('['), text.rfind(']') - text.find('[') + 1);
    simdjson::padded_string padded(array_text);

    for (int i = 0; i < reps; ++i) {
        record("load_data", seconds_of([&] { orbelin::read_data_file(file); }));
        // For comparison only: simdjson reading the file itself, as load_data does.
        record("simdjson_load_and_parse", seconds_of([&] {
            simdjson::dom::parser parser;
            simdjson::padded_string loaded;
            if (simdjson::padded_string::load(file).get(loaded))
                std::abort();
            // The array text, parsed where it lies: the file's own padding follows it.
            std::string_view all(loaded.data(), loaded.size());
            std::size_t first = all.find('[');
            std::size_t last = all.rfind(']');
            simdjson::dom::element root;
            if (parser.parse(all.data() + first, last - first + 1, false).get(root))
                std::abort();
        }));
        record("simdjson_dom_parse", seconds_of([&] {
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            if (parser.parse(padded).get(root))
                std::abort();
        }));
    }

    orbelin::LoadResult loaded = orbelin::read_data_file(file);
    std::string target = work_dir + "/save-target.js";
    orbelin::DataFile data_file(target);
    // One write of each, untimed, so that both then replace a file of the same size.
    auto plain_write = [&] {
        int fd = ::open((work_dir + "/plain-target.js").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char* p = text.data();
        std::size_t left = text.size();
        while (left) {
            ssize_t n = ::write(fd, p, left);
            if (n <= 0)
                std::abort();
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    };
    data_file.save(loaded.data);
    plain_write();
    for (int i = 0; i < reps; ++i) {
        // Each write starts with no other write still being flushed.
        ::sync();
        record("save_data", seconds_of([&] {
            if (!data_file.save(loaded.data).ok)
                std::abort();
        }));
        ::sync();
        record("plain_write_fsync", seconds_of(plain_write));
    }
    if (read_all(target) != text)
        std::cerr << "warning: save did not reproduce the file byte for byte\n";
}

// Painting the tree's visible rows (on the structure page), each time at another place in the
// tree, so that other names, and their emoji, are shown.
void measure_tree_paint(QTreeView* tree, int reps)
{
    QScrollBar* bar = tree->verticalScrollBar();
    for (int i = 0; i < reps; ++i) {
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * i / std::max(1, reps - 1)));
        QApplication::processEvents();
        record("paint_tree", seconds_of([&] { tree->viewport()->repaint(); }));
    }
    bar->setValue(0);
}

// The sort on the structure page, each beside the editor's own save of the same data after it,
// taking turns: the sort's target is set against that save. `before` runs before each sort.
// The search keys are made again after each save (a save tells the search that the data
// changed) and complete before each sort, as they are after a while of editing, so that the
// sort takes them along.
void measure_sorts(DashboardGUI& gui, int reps, const std::function<void(int)>& before)
{
    for (int i = 0; i < reps; ++i) {
        before(i);
        QTest::qWait(2000);
        ::sync();
        record("sort", gui_seconds_of([&] { gui.sort_alphabetically(); }));
        ::sync();
        record("sort_own_save", seconds_of([&] {
            if (!gui.save_data())
                std::abort();
        }));
        gui.populate_tree();
    }
}

void measure_gui(const std::string& file, const std::string& work_dir, int reps)
{
    fs::current_path(work_dir);
    write_all("data.js", read_all(file));
    answer_boxes_yes();

    std::unique_ptr<QWidget> root;
    std::unique_ptr<DashboardGUI> gui;
    for (int i = 0; i < reps; ++i) {
        gui.reset();
        root.reset();
        record("startup", seconds_of([&] {
            root = std::make_unique<QWidget>();
            gui = std::make_unique<DashboardGUI>(root.get());
            root->show();
            if (!QTest::qWaitForWindowExposed(root.get()))
                std::abort();
        }));
    }

    for (int i = 0; i < reps; ++i) {
        gui->notebook->setCurrentIndex(0);
        record("switch_to_structure", gui_seconds_of([&] { gui->notebook->setCurrentIndex(1); }));
    }

    measure_tree_paint(gui->tree, reps);

    QTreeView* tree = gui->tree;
    for (int i = 0; i < reps; ++i) {
        select(tree, row_at(tree, {0, 0, 0, 0}));
        record("move", gui_seconds_of([&] { gui->move_item(1); }));
    }
    for (int i = 0; i < reps; ++i) {
        select(tree, row_at(tree, {0, 0, 0, 1}));
        record("edit", gui_seconds_of([&] {
            gui->edit_selected_item();
            QPushButton* save = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == QStringLiteral("Item Bewerken"))
                    save = window->findChild<QPushButton*>();
            if (!save)
                std::abort();
            save->click();
        }));
    }
    for (int i = 0; i < reps; ++i) {
        select(tree, row_at(tree, {0, 0, 0, 2}));
        record("delete", gui_seconds_of([&] { gui->delete_selected_item(); }));
    }
    for (int i = 0; i < reps; ++i) {
        gui->notebook->setCurrentIndex(0);
        gui->group_cb->set_text(QStringLiteral("Bench groep"));
        gui->cat_cb->set_text(QStringLiteral("Bench categorie"));
        gui->sub_cb->set_text(QStringLiteral("Bench subcategorie"));
        gui->name_entry->setText(QStringLiteral("Bench kanaal %1").arg(i));
        gui->desc_entry->setText(QStringLiteral("Een kanaal voor de meting"));
        gui->url_entry->setText(QStringLiteral("https://www.youtube.com/@bench"));
        record("add_channel", gui_seconds_of([&] { gui->add_channel(); }));
    }
    gui->notebook->setCurrentIndex(1);
    measure_sorts(*gui, reps, [](int) {});

    orbelin::ui::set_box_handler({});
}

int hold(const char* file)
{
    fs::path dir = fs::temp_directory_path() / ("orbelin-hold-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    if (file)
        write_all("data.js", read_all(file));
    answer_boxes_yes();
    {
        QWidget root;
        DashboardGUI gui(&root);
        root.show();
        QTest::qWaitForWindowExposed(&root);
        gui.notebook->setCurrentIndex(1);
        QApplication::processEvents();
        gui.save_data();
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}

// One pass over an odd shape: each step is timed once, since a step that is not proportional
// to the file's size would take minutes.
void measure_shape(const std::string& file, const std::string& work_dir)
{
    record("load_data", seconds_of([&] { orbelin::read_data_file(file); }));

    fs::current_path(work_dir);
    write_all("data.js", read_all(file));
    answer_boxes_yes();
    QWidget root;
    std::unique_ptr<DashboardGUI> gui;
    record("startup", seconds_of([&] {
        gui = std::make_unique<DashboardGUI>(&root);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root))
            std::abort();
    }));
    record("switch_to_structure", gui_seconds_of([&] { gui->notebook->setCurrentIndex(1); }));
    // Saved as it stands (the deep shape is refused: that is timed too).
    record("save_data", seconds_of([&] { gui->save_data(); }));
    orbelin::ui::set_box_handler({});
}

// A fresh editor on a copy of `file` in a folder of its own, shown, on its structure page; the
// folder goes afterwards. `before` runs once the copy is made, before the editor starts.
void on_fresh_editor(const std::string& file, const char* name,
                     const std::function<void()>& before, const std::function<void(DashboardGUI&)>& work)
{
    fs::path dir = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    fs::copy_file(file, "data.js", fs::copy_options::overwrite_existing);
    before();
    {
        QWidget root;
        DashboardGUI gui(&root);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root))
            std::abort();
        gui.notebook->setCurrentIndex(1);
        QApplication::processEvents();
        work(gui);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    print_samples();
}

// The sort alone on a fresh editor. Each sort finds the file's own order: the file is put back
// and read again before it.
int sort(const std::string& file, int reps)
{
    on_fresh_editor(file, "orbelin-sort-", [] { answer_boxes_yes(); }, [&](DashboardGUI& gui) {
        measure_sorts(gui, reps, [&](int i) {
            if (i == 0)
                return;
            fs::copy_file(file, "data.js", fs::copy_options::overwrite_existing);
            gui.reload_data();
        });
    });
    return 0;
}

// The structure page's paint alone, on a fresh editor.
int paint(const std::string& file, int reps)
{
    on_fresh_editor(file, "orbelin-paint-", [] {}, [&](DashboardGUI& gui) { measure_tree_paint(gui.tree, reps); });
    return 0;
}

// What a user meets after starting the editor: the first change pays for memory the process
// has not touched yet (the text of the save, the tree's rows); later ones reuse it. The file is
// copied by the kernel, so that no memory of this process is warmed before the editor starts.
int first_change(const std::string& file, int later)
{
    const auto before = [] {
        ::sync(); // the copy is on disk before the first save, as a file the user opens would be
        answer_boxes_yes();
    };
    on_fresh_editor(file, "orbelin-first-", before, [&](DashboardGUI& gui) {
        for (int i = 0; i <= later; ++i) {
            select(gui.tree, row_at(gui.tree, {0, 0, 0, 0}));
            record(i == 0 ? "first_change" : "later_change", gui_seconds_of([&] { gui.move_item(1); }));
        }
    });
    return 0;
}

// Keystrokes of a search in the structure tree, each timed end to end (the row found selected,
// shown and painted). The first keystroke after a change of the data is timed on its own: it
// finds keys taken along by the change, or makes those still missing.
int search(const std::string& file, int reps)
{
    {
        orbelin::LoadResult loaded = orbelin::read_data_file(file);
        orbelin::Dashboard& data = loaded.data;
        for (int i = 0; i < reps; ++i) {
            std::optional<orbelin::RecordSearch> records;
            record("search_keys_made", seconds_of([&] {
                records.emplace(data);
                for (bool done = false; !done;) // in the editor's slices, each timed too
                    record("search_keys_slice",
                           seconds_of([&] { done = records->add_more(data, 20000); }));
            }));
            for (const char* typed : {"b", "bo", "boe", "boek"})
                record("search_find", seconds_of([&] { records->find(typed); }));
            // The largest move there is: the first group, with all it holds, to the end.
            const orbelin::PathCode first{};
            const auto moved = orbelin::move_to_parent(data, first, orbelin::Destination{});
            record("search_follow_group_move",
                   seconds_of([&] { records->follow_move(data, first, *moved.target); }));
        }
    }
    const auto before = [] { answer_boxes_yes(); };
    on_fresh_editor(file, "orbelin-search-", before, [&](DashboardGUI& gui) {
        QLineEdit* entry = gui.tab_manage->findChild<QLineEdit*>();
        if (!entry)
            std::abort();
        auto key = [](QWidget* to, int code, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
            QApplication::sendEvent(to, &press);
        };
        // The first letter of `word` typed into the tree and timed as `first`, then the others
        // and F3.
        int words = 0;
        auto search_for = [&](const char* first) {
            const QString word = words++ % 2 ? QStringLiteral("zeilen") : QStringLiteral("boek");
            record(first, gui_seconds_of([&] { key(gui.tree, 0, word.left(1)); }));
            for (const QChar c : word.mid(1))
                record("search_key", gui_seconds_of([&] { key(entry, 0, QString(c)); }));
            record("search_next", gui_seconds_of([&] { key(entry, Qt::Key_F3, {}); }));
            key(entry, Qt::Key_Escape, {});
        };
        QTest::qWait(3000); // the keys are made a slice at a time meanwhile
        for (int i = 0; i < reps; ++i) {
            search_for("search_first_key");

            // The first channel to the first subcategory of the last group, as a drop does.
            const orbelin::PathCode channel{orbelin::Level::Channel, {}};
            orbelin::PathCode last_subcategory{orbelin::Level::Subcategory, {}};
            last_subcategory.index[0] = static_cast<std::uint32_t>(gui.data.groups().size - 1);
            gui.move_item_to(channel, orbelin::Destination{last_subcategory, 0u});
            QApplication::processEvents();
            search_for("search_first_key_after_move");

            select(gui.tree, row_at(gui.tree, {0, 0, 0, 0}));
            gui.move_item(1);
            QApplication::processEvents();
            search_for("search_first_key_after_move_down");

            // The last channel of its list down: nothing moves, the file is written all the same.
            const QModelIndex list = row_at(gui.tree, {0, 0, 0});
            select(gui.tree, gui.tree->model()->index(gui.tree->model()->rowCount(list) - 1, 0, list));
            gui.move_item(1);
            QApplication::processEvents();
            search_for("search_first_key_after_move_at_end");

            gui.notebook->setCurrentIndex(0);
            gui.notebook->setCurrentIndex(1);
            QApplication::processEvents();
            search_for("search_first_key_after_page_switch");

            select(gui.tree, row_at(gui.tree, {0, 0, 0, 1}));
            gui.delete_selected_item();
            QApplication::processEvents();
            search_for("search_first_key_after_deletion");

            // Every list in a new order: the keys are made anew.
            gui.sort_alphabetically();
            QApplication::processEvents();
            search_for("search_first_key_after_sort");
            QTest::qWait(3000);
        }
    });
    return 0;
}

// A Takeout subscriptions.csv of `count` channels, none of them in the generated files (whose
// channels all go by handle).
std::string takeout_csv(int count, int first = 0)
{
    std::string csv = "Channel Id,Channel Url,Channel Title\n";
    for (int i = 0; i < count; ++i) {
        std::string id = "UC" + std::to_string(1000000000 + first + i);
        id.resize(24, 'x');
        csv += id + ",http://www.youtube.com/channel/" + id + ",Kanaal " + std::to_string(i) + "\n";
    }
    return csv;
}

// What an import costs beside what a save costs, and the add page's hint for a known channel.
int channels(const std::string& file, int reps)
{
    const std::string csv = takeout_csv(10000);
    fs::path dir = fs::temp_directory_path() / ("orbelin-channels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    write_all("subscriptions.csv", csv);
    {
        orbelin::LoadResult loaded = orbelin::read_data_file(file);
        for (int i = 0; i < reps; ++i) {
            std::optional<orbelin::ChannelPlaces> places;
            record("channel_places_made", seconds_of([&] { places.emplace(loaded.data); }));
            const std::string key = *orbelin::channel_key(*orbelin::channel_url_of(
                orbelin::locate(loaded.data, orbelin::PathCode{orbelin::Level::Channel, {}})->record()));
            record("channel_places_find", seconds_of([&] { places->find(key); }));
        }
    }
    for (int i = 0; i < reps; ++i) {
        fs::copy_file(file, "data.js", fs::copy_options::overwrite_existing);
        orbelin::DataFile data_file("data.js");
        orbelin::LoadResult loaded = data_file.load();
        record("save_data", seconds_of([&] { data_file.save(loaded.data); }));
        // As orbelin-data import does it once the file is read: the export read, the channels
        // already there found, the rest filed and saved.
        record("import_10000_data_layer", seconds_of([&] {
            const orbelin::ExportRead exported = orbelin::read_channel_export(csv, "subscriptions.csv");
            std::vector<orbelin::ChannelTexts> added;
            const orbelin::ChannelPlaces places(loaded.data);
            for (const orbelin::ExportedChannel& channel : exported.channels->channels)
                if (!places.find(channel.key))
                    added.push_back(orbelin::ChannelTexts{channel.name, "", channel.url});
            orbelin::add_channel_list(loaded.data, "Import", "Takeout", "Abonnementen", added);
            if (!data_file.save(loaded.data).ok)
                std::abort();
        }));
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);

    const auto before = [] { answer_boxes_yes(); };
    on_fresh_editor(file, "orbelin-channels-", before, [&](DashboardGUI& gui) {
        gui.notebook->setCurrentIndex(0);
        QApplication::processEvents();
        const QString url = QStringLiteral("https://m.youtube.com/@boek");
        auto key = [&](const QString& text) {
            return gui_seconds_of([&] {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
                QApplication::sendEvent(gui.url_entry, &press);
            });
        };
        auto change = [&] {
            gui.url_entry->clear();
            gui.url_entry->setFocus();
            gui.save_data(); // as every change does: the places are made anew
        };
        for (int i = 0; i < reps; ++i) {
            // Typed at once after a change, a key every 30 ms: the places are made meanwhile.
            change();
            for (const QChar c : url) {
                record("url_hint_key", key(QString(c)));
                QTest::qWait(30);
            }
            // Pasted at once after a change: the places are finished first.
            change();
            record("url_hint_paste_at_once", key(url));
            // Pasted a second after a change.
            change();
            QTest::qWait(1000);
            record("url_hint_paste_later", key(url));
        }
        gui.group_cb->set_text("Import");
        gui.cat_cb->set_text("Takeout");
        gui.sub_cb->set_text("Venster");
        for (int i = 0; i < reps; ++i) {
            write_all("subscriptions.csv", takeout_csv(10000, 10000 * (i + 1)));
            // The dialog accepted as soon as it shows, with every channel checked.
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->accept();
            });
            const std::uint64_t before = orbelin::count_records(gui.data).channels;
            record("import_10000_window", gui_seconds_of([&] { gui.open_import(QStringLiteral("subscriptions.csv")); }));
            if (orbelin::count_records(gui.data).channels != before + 10000)
                std::abort();
            record("save_data_window", gui_seconds_of([&] { gui.save_data(); }));
        }
    });
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    orbelin::ui::prepare_application();

    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold") {
        const std::string file = argc > 2 ? fs::absolute(argv[2]).string() : std::string();
        return hold(file.empty() ? nullptr : file.c_str());
    }
    if (mode == "shape" && argc == 3) {
        const std::string file = fs::absolute(argv[2]).string();
        fs::path work = fs::path(file).parent_path() / "work";
        fs::create_directories(work);
        measure_shape(file, work.string());
        print_samples();
        return 0;
    }
    if (mode == "sort" && argc == 4)
        return sort(fs::absolute(argv[2]).string(), std::stoi(argv[3]));
    if (mode == "paint" && argc == 4)
        return paint(fs::absolute(argv[2]).string(), std::stoi(argv[3]));
    if (mode == "search" && argc == 4)
        return search(fs::absolute(argv[2]).string(), std::stoi(argv[3]));
    if (mode == "channels" && argc == 4)
        return channels(fs::absolute(argv[2]).string(), std::stoi(argv[3]));
    if (mode == "first-change" && argc == 4)
        return first_change(fs::absolute(argv[2]).string(), std::stoi(argv[3]));
    if (mode != "measure" || argc != 4) {
        std::cerr << "usage: orbelin_bench measure FILE REPS | orbelin_bench hold [FILE] | "
                     "orbelin_bench shape FILE | orbelin_bench first-change FILE LATER | "
                     "orbelin_bench paint FILE REPS | orbelin_bench search FILE REPS | "
                     "orbelin_bench channels FILE REPS | orbelin_bench sort FILE REPS\n";
        return 2;
    }
    std::string file = fs::absolute(argv[2]).string();
    int reps = std::stoi(argv[3]);
    fs::path work = fs::path(file).parent_path() / "work";
    fs::create_directories(work);

    measure_data_layer(file, work.string(), reps);
    measure_gui(file, work.string(), reps);
    print_samples();
    return 0;
}

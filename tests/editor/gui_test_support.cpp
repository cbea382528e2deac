#include "gui_test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orbelin::test {

WorkDir::WorkDir() : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(dir_.path().toStdString());
}

WorkDir::~WorkDir()
{
    std::filesystem::current_path(previous_);
}

std::string WorkDir::path(const std::string& name) const
{
    std::string base = dir_.path().toStdString();
    return name.empty() ? base : base + "/" + name;
}

void WorkDir::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string WorkDir::read(const std::string& name) const
{
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WorkDir::exists(const std::string& name) const
{
    return std::filesystem::exists(path(name));
}

BoxRecorder::BoxRecorder()
{
    ui::set_box_handler([this](const ui::ShownBox& box) {
        boxes.push_back(box);
        if (on_box)
            on_box(box);
        if (box.kind != ui::BoxKind::Question || answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    ui::set_box_handler({});
}

} // namespace orbelin::test

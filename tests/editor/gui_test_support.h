// Shared pieces of the GUI tests: a working folder of their own, and boxes answered by script.
#pragma once

#include "message_boxes.h"

#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace orbelin::test {

// A fresh temporary folder made the current working directory for the test's life.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    std::string path(const std::string& name = {}) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const; // empty when missing
    bool exists(const std::string& name) const;

private:
    QTemporaryDir dir_;
    std::string previous_;
};

// Records every box instead of showing it; questions take the queued answers in turn
// (no when none is left). `on_box` runs at each box, while it would be open.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<ui::ShownBox> boxes;
    std::deque<bool> answers;
    std::function<void(const ui::ShownBox&)> on_box;
};

} // namespace orbelin::test

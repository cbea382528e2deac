// While the data file cannot be used, both pages show at their very top one line that says
// so: the file's name, where it could not be read, and that nothing is saved until it is
// mended. An empty tree then does not read as a dashboard whose channels are gone. It is no
// box: it takes no keyboard, and a screen reader hears it as an alert when it appears (on the
// page shown) and finds it at the top of either page. It goes by itself once the file is read again.
#pragma once

#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace orbelin::ui {

class UnusableFileLine {
public:
    // A line for the top of `page`, which its layout takes first; shown while the file cannot
    // be used.
    QLabel* make_line(QWidget* page);
    // After every read of the file: `text` says why it cannot be used, or is empty.
    void show(const std::string& text);

private:
    QString text_;
    std::vector<QPointer<QLabel>> lines_;
};

} // namespace orbelin::ui

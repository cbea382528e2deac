// The notice over the structure tree's lower left corner after a change that is easy to make
// by mistake (a deletion, a sort, a move to another parent): what was done, in words, and a
// button "Ongedaan maken". It asks nothing and takes no keyboard focus (Tab reaches its
// button), goes by itself after some seconds, and a screen reader hears it as an alert.
#pragma once

#include <QFrame>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;
class QTreeView;

namespace orbelin::ui {

class UndoNotice : public QFrame {
public:
    // Over `tree`, in its parent; `undo` is what the button does.
    UndoNotice(QTreeView* tree, std::function<void()> undo);
    void show_text(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTreeView* tree_;
    QLabel* text_;
    QPushButton* button_;
    QTimer shown_;
};

} // namespace orbelin::ui

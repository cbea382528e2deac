// An editable drop-down whose text and list are independent: replacing the list never changes
// the text, typing neither completes nor filters, and Enter never adds the text to the list.
// `changed_by_user` fires on a choice from the list (also of the item already chosen) and on
// every key release while it has the keyboard focus; changes made by the program fire nothing.
// Each listed value keeps the stored name it stands for, so that a name the list can show only
// in part (cut, or holding a lone surrogate) still finds its record when chosen.
#pragma once

#include <QComboBox>
#include <QStringList>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbelin::ui {

class PickerComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickerComboBox(QWidget* parent = nullptr);

    QString text() const;
    void set_text(const QString& text);
    // The name the picker names, as the data functions take it (UTF-8, white space cut from
    // both ends): the stored name of the listed value whose text the field holds, else the
    // typed text.
    std::string name() const;
    QStringList list() const;
    // The listed values show the names. A name that its value shows only in part is kept
    // beside it, not copied: it must stay until the list is next replaced (the dashboard's
    // storage does).
    void set_list(const std::vector<std::string_view>& names);

    // The listed value that Down shows first when it opens the list (the one a near name hint
    // offers); -1 for none.
    void set_offered(int row) { offered_ = row; }
    int offered() const { return offered_; }
    // Opens the list, on the offered value when there is one.
    void open_list();

signals:
    void changed_by_user();

private:
    // The names that their listed values cannot show, by position, in order. Usually none: a
    // list of millions of names costs nothing here.
    std::vector<std::pair<int, std::string_view>> unshown_names_;
    int offered_ = -1;
};

} // namespace orbelin::ui

// An editable drop-down whose text and list are independent: replacing the list never changes
// the text, typing neither completes nor filters, and Enter never adds the text to the list.
// `changed_by_user` fires on a choice from the list (also of the item already chosen) and on
// every key release while it has the keyboard focus; changes made by the program fire nothing.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace orbelin::ui {

class PickerComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickerComboBox(QWidget* parent = nullptr);

    QString text() const;
    void set_text(const QString& text);
    QStringList list() const;
    void set_list(const QStringList& values);

signals:
    void changed_by_user();
};

} // namespace orbelin::ui

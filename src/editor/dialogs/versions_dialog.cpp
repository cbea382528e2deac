/*
 * Builds a modal window with one row per version and calls `restore` with the path behind the
 * chosen row. The rows and a separate vector of paths are filled in the same loop, so a row's
 * number is the index of its path. The button and the activation of a row run the same handler,
 * which closes the window before it calls `restore`. The function itself returns as soon as the
 * window is shown, without waiting for a choice.
 */
#include "versions_dialog.h"

#include "display_text.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbelin::ui {

namespace {

QString line_of(const VersionSummary& version)
{
    return display_text(version.when + " — " + version.contents + " — " + version.difference);
}

} // namespace

QWidget* open_versions_dialog(QWidget* parent, const std::vector<VersionSummary>& versions,
                              std::function<void(const std::string& version)> restore)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("versions_win"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Eerdere versies"));
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(dialog);

    auto* heading = new QLabel(versions.empty()
                                   ? QStringLiteral("Er zijn nog geen eerdere versies van dit bestand.")
                                   : QStringLiteral("Kies een versie; \"Terugzetten\" zet haar terug als een "
                                                    "wijziging, die Ctrl+Z weer ongedaan maakt."),
                               dialog);
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto* list = new QListWidget(dialog);
    list->setAccessibleName(QStringLiteral("Eerdere versies"));
    heading->setBuddy(list);
    // Nothing may sort, insert or remove rows without doing the same here, or the handler would
    // pick the path of another version.
    std::vector<std::string> paths;
    for (const VersionSummary& version : versions) {
        list->addItem(line_of(version));
        paths.push_back(version.version.path);
    }
    column->addWidget(list, 1);

    auto* buttons = new QHBoxLayout;
    auto* restore_button = new QPushButton(QStringLiteral("Terugzetten"), dialog);
    auto* close_button = new QPushButton(QStringLiteral("Sluiten"), dialog);
    buttons->addStretch(1);
    buttons->addWidget(restore_button);
    buttons->addWidget(close_button);
    column->addLayout(buttons);

    restore_button->setEnabled(!versions.empty());
    if (!versions.empty())
        list->setCurrentRow(0);
    QObject::connect(close_button, &QPushButton::clicked, dialog, &QDialog::close);
    // Captured by value: the caller's `versions` and `restore` may be gone by the time the user
    // chooses.
    auto chosen = [dialog, list, paths, restore] {
        const int row = list->currentRow();
        // With no current row, `currentRow()` is -1, and a cast to an unsigned index would make
        // that huge.
        if (row < 0 || row >= static_cast<int>(paths.size()))
            return;
        const std::string path = paths[static_cast<std::size_t>(row)];
        // Deletion on close is deferred to the event loop, so this handler and its captures still
        // exist for the call below.
        dialog->close();
        restore(path);
    };
    QObject::connect(restore_button, &QPushButton::clicked, dialog, chosen);
    QObject::connect(list, &QListWidget::itemActivated, dialog, chosen);

    dialog->resize(dialog->fontMetrics().averageCharWidth() * 90, dialog->fontMetrics().height() * 20);
    dialog->show();
    list->setFocus();
    return dialog;
}

} // namespace orbelin::ui

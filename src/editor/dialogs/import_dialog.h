// The import dialog: what an export holds, a check box per channel, and the place they go.
#pragma once

#include "channel_export.h"
#include "channel_places.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace orbelin::ui {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // `place` is "GROUP › CATEGORY › SUBCATEGORY", empty when a picker is empty; the channels
    // already in `data` are listed unchecked with where they stand.
    ImportDialog(QWidget* parent, const ChannelExport& exported, const Dashboard& data,
                 const ChannelPlaces& places, const std::string& place);

    // The positions in the export of the channels checked.
    std::vector<std::size_t> checked() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// Watches the window for a file dropped on any of its widgets and hands its path on.
void accept_dropped_files(QWidget* window, std::function<void(const QString&)> open);

} // namespace orbelin::ui

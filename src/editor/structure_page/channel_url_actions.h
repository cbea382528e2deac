// What a channel row's menu offers for its URL: opening it in the desktop's browser and copying
// it. The tree's context menu adds these for a channel row.
#pragma once

#include <QString>

class QMenu;

namespace orbelin::ui {

// Appends "Openen in browser" (the desktop's default browser, through QDesktopServices) and
// "URL kopiëren" (to the clipboard) to `menu`, for `url` as stored. Opening is not offered for
// a text that is no web address.
void add_channel_url_actions(QMenu* menu, const QString& url);

} // namespace orbelin::ui

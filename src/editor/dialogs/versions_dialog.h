// "Eerdere versies": the versions of the data file that earlier saves replaced, newest first,
// each with its local date and time, what it holds and how it differs from the file now.
// "Terugzetten" hands the chosen one to the editor, which writes it back as a change.
#pragma once

#include "version_list.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace orbelin::ui {

// Opens the dialog over `parent` (application-modal; it deletes itself when closed).
// `restore` gets the path of the version chosen, after the dialog has closed.
QWidget* open_versions_dialog(QWidget* parent, const std::vector<VersionSummary>& versions,
                              std::function<void(const std::string& version)> restore);

} // namespace orbelin::ui

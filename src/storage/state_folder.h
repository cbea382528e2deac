// The user's state folder for Orbelin: where a copy of a data file goes when none can be kept
// beside it (a folder the user may not write to), so that it still lies somewhere the user owns.
#pragma once

#include <string>
#include <string_view>

namespace orbelin {

// $XDG_STATE_HOME/orbelin, else ~/.local/state/orbelin; empty when there is no home folder.
std::string state_folder();

// The name in that folder for a copy of the file at `absolute`, ending in `suffix`:
// "<name>-<16 hex digits of the absolute path><suffix>", so that it says which file it is from,
// and files of one name in different folders get different names.
std::string state_name(const std::string& absolute, std::string_view suffix);

// Makes the folder and any missing parents (private, as the XDG rules ask), each on disk before
// a copy relies on it: 0, or the errno of the failure.
int make_state_folder(const std::string& dir);

} // namespace orbelin

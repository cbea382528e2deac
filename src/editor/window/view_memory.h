// The memory a view of the records needs, checked before it is built. The tree and the pickers
// take memory for every row they list; on Linux an allocation beyond what is left may succeed
// and the editor is then killed when the memory is touched, so a view that would not fit is
// refused with a box instead.
#pragma once

#include "dashboard.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace orbelin::ui {

// What one row costs. Measured as the heap's growth (AddressSanitizer's count of the bytes
// asked for) while the view was built in the offscreen editor, on generated files of 100,000
// records:
// - the tree, all rows open: 42 bytes a row where no row has children (the view's list of
//   laid-out rows), 57 for 100,000 channels under 2,000 parents, 143 where three rows in
//   four are open parents (each also keeps a persistent index in the view's set of open
//   rows);
// - a picker: 63 to 78 bytes a name of 10 to 16 characters (its text in UTF-16 and its place
//   in the list), 2 more for each further character.
// The figures below take the worst of these, plus malloc's own 16 bytes or so for each block
// and room for a list that grows while it is built.
inline constexpr std::uint64_t kTreeRowBytes = 256;
inline constexpr std::uint64_t kPickerRowBytes = 192;

// Which view is refused, in the box's words.
enum class View { Tree, Picker };

// True when `rows` rows of `view` fit in the memory left. Otherwise shows the "Fout" box over
// `parent`, with the size of the file at `path` (as read: `data`'s bytes) and the memory
// free, and returns false: the caller then leaves the view empty.
bool room_for_view(QWidget* parent, const std::string& path, const Dashboard& data, View view,
                   std::uint64_t rows);

// Tests: while set, `measure` stands in for the memory left; an empty function restores the
// measured value.
void set_memory_left_for_tests(std::function<std::uint64_t()> measure);

} // namespace orbelin::ui

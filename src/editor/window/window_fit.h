// Windows keep the size they were designed with at the default font, and grow when their
// content needs more: with a larger desktop font or a higher scale that size would cut labels,
// pickers, entries and buttons. They never grow past the screen's free area (what the desktop's
// panels leave); there the content that can give up room, the structure tree, gives it first.
#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

namespace orbelin::ui {

enum class Resizing {
    Fixed, // the user cannot change the size
    Free,  // the user may make it larger, or smaller down to what the content needs
};

// Sizes `window`, whose content is built, and sizes it again whenever its content asks for
// other room (a font or a screen that changes later).
void fit_to_content(QWidget* window, QSize designed, Resizing resizing);

// `content` that cannot give up room (a form), in a scroll area made a child of `parent` that
// asks for all of it. Where the screen is too small for the window, its layouts take the room
// first from their largest part, this area, which then scrolls instead of squashing the
// widgets below their text.
QScrollArea* scroll_when_short(QWidget* content, QWidget* parent);

} // namespace orbelin::ui

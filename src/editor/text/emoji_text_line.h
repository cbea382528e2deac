// One line of text drawn with its emoji as colour images at the text's height (emoji_glyphs.h),
// for the places where Qt would draw them with the text font: labels, buttons and tabs (through
// the style) and the names in the tree and the pickers' lists (through their delegate).
#pragma once

#include "emoji_glyphs.h"

#include <QRect>

#include <vector>

class QPainter;

namespace orbelin::ui {

bool has_emoji(const std::vector<TextRun>& runs);

// Draws `runs` on one line in `rect`, placed as `alignment` asks, in the painter's font and pen.
// When `elide`, a line wider than `rect` ends at its right edge with "…".
void draw_emoji_line(QPainter* painter, const QRect& rect, Qt::Alignment alignment,
                     const std::vector<TextRun>& runs, bool elide = false);

} // namespace orbelin::ui

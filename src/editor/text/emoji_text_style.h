// The application's style: Fusion, drawing the emoji in the texts of buttons, tabs and labels
// as colour images at the height of the text (emoji_glyphs.h); a symbol followed by U+FE0F,
// such as "⚙️", is drawn in colour too where the text family has a plain glyph of it, which
// Qt would otherwise take.
#pragma once

#include <QProxyStyle>

namespace orbelin::ui {

class EmojiTextStyle : public QProxyStyle {
public:
    EmojiTextStyle();

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole text_role = QPalette::NoRole) const override;
};

} // namespace orbelin::ui

// The application's style: Fusion, drawing emoji presentation sequences (a symbol followed by
// U+FE0F, such as "⚙️") from the colour emoji family even where the widget's text family has
// a plain glyph of that symbol, which Qt would otherwise take.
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

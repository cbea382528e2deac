#include "fonts.h"

#include <QStringList>

namespace orbelin::ui {

namespace {
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
}

QFont with_emoji(QFont font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    if (!families.contains(kEmojiFamily))
        families << kEmojiFamily;
    font.setFamilies(families);
    return font;
}

QFont helvetica(int points, bool bold)
{
    QFont font(QStringLiteral("Helvetica"), points, bold ? QFont::Bold : QFont::Normal);
    return with_emoji(font);
}

} // namespace orbelin::ui

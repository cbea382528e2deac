#include "fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace orbelin::ui {

namespace {
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
}

QString emoji_family()
{
    return kEmojiFamily;
}

QFont with_emoji(QFont font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    families.removeAll(kEmojiFamily);
    // Qt looks a family list up name by name and takes the first installed family. A name
    // that only fontconfig resolves ("Helvetica", "Sans Serif") would be passed over, and the
    // emoji family would become the text font; so the family that the name resolves to comes
    // right after it.
    QFont text_font = font;
    text_font.setFamilies(families);
    // QFontInfo may name the foundry too ("Nimbus Sans [urw]"), which the lookup of a family
    // list does not take.
    QString resolved = QFontInfo(text_font).family();
    resolved = resolved.left(resolved.indexOf(QStringLiteral(" [")));
    if (!resolved.isEmpty() && !families.contains(resolved))
        families << resolved;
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

#include "fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#ifdef Q_OS_WIN
#include <QRawFont>
#include <QtEndian>
#include <cmath>
#else
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <optional>
#include <utility>

namespace orbelin::ui {

namespace {
// Windows has no "Helvetica" and no fontconfig to resolve it: its Arial has Helvetica's
// widths, so that a field sized in average characters comes out as on Linux.
#ifdef Q_OS_WIN
const QString kEmojiFamily = QStringLiteral("Segoe UI Emoji");
const QString kHelveticaFamily = QStringLiteral("Arial");
#else
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
const QString kHelveticaFamily = QStringLiteral("Helvetica");
#endif
} // namespace

void load_font_configuration()
{
#ifndef Q_OS_WIN
    FcInit();
#endif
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

#ifdef Q_OS_WIN

ExtraLineRoom extra_line_room(const QFont& font)
{
    // The font's own line from its "hhea" table, which Windows' font engine hands out, scaled
    // and rounded up to whole pixels as FreeType scales it on Linux.
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() < 8 || raw.unitsPerEm() <= 0)
        return {};
    const auto units = [&hhea](int offset) { return qFromBigEndian<qint16>(hhea.constData() + offset); };
    const qreal scale = QFontInfo(font).pixelSize() / raw.unitsPerEm();
    const int ascent = static_cast<int>(std::ceil(units(4) * scale));
    const int descent = static_cast<int>(std::ceil(-units(6) * scale));
    const QFontMetrics metrics(font);
    return {std::max(0, metrics.ascent() - ascent), std::max(0, metrics.descent() - descent)};
}

#else

namespace {

// The file and face index that fontconfig gives for a font's resolved family and weight.
std::optional<std::pair<QByteArray, int>> font_file(const QFont& font)
{
    const QFontInfo info(font);
    QString family = info.family();
    family = family.left(family.indexOf(QStringLiteral(" ["))); // without a foundry
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, info.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, info.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<std::pair<QByteArray, int>> found;
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found.emplace(QByteArray(reinterpret_cast<const char*>(file)), index);
    }
    if (match)
        FcPatternDestroy(match);
    return found;
}

} // namespace

ExtraLineRoom extra_line_room(const QFont& font)
{
    // Qt 6.4 gives no access to a font's tables (QRawFont::fontTable comes back empty), so
    // the font's own line is read from its file as FreeType scales it.
    const std::optional<std::pair<QByteArray, int>> file = font_file(font);
    if (!file)
        return {};
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    ExtraLineRoom extra;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file->first.constData(), file->second, &face) == 0) {
        const QFontMetrics metrics(font);
        if (FT_IS_SCALABLE(face)
            && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(QFontInfo(font).pixelSize())) == 0) {
            const int ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
            const int descent = static_cast<int>((-face->size->metrics.descender + 63) / 64);
            extra = {std::max(0, metrics.ascent() - ascent),
                     std::max(0, metrics.descent() - descent)};
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return extra;
}

#endif

QFont helvetica(int points, bool bold)
{
    QFont font(kHelveticaFamily, points, bold ? QFont::Bold : QFont::Normal);
    return with_emoji(font);
}

QFont helvetica_with_desktop(int points, bool bold)
{
    // The size that Qt gives its default font when the desktop names none.
    constexpr qreal kQtDefaultPoints = 9;
    QFont font = helvetica(points, bold);
    const QFont desktop_font = QApplication::font();
    const qreal desktop = desktop_font.pointSizeF() > 0 ? desktop_font.pointSizeF()
                                                        : QFontInfo(desktop_font).pointSizeF();
    if (desktop > kQtDefaultPoints)
        font.setPointSizeF(points * desktop / kQtDefaultPoints);
    return font;
}

} // namespace orbelin::ui

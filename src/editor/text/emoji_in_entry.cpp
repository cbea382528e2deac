#include "emoji_in_entry.h"

#include "emoji_glyphs.h"
#include "fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>

namespace orbelin::ui {

namespace {

// The colour emoji family at the size at which the picture of an emoji stands as high as a line
// of `text` (ascent plus descent), as in the tree: at the text's own size it stands lower.
QFont emoji_font(const QFont& text)
{
    QFont font = text;
    font.setFamilies(QStringList{emoji_family()});
    font.setPixelSize(emoji_pixel_size(QFontMetrics(text).height()));
    return font;
}

class EmojiFormats : public QObject {
public:
    explicit EmojiFormats(QLineEdit* entry) : QObject(entry), entry_(entry)
    {
        entry->installEventFilter(this);
        QObject::connect(entry, &QLineEdit::textChanged, this, [this] { set_formats(); });
        set_formats();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod && !setting_)
            composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        else if (event->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(this, [this] { set_formats(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void set_formats()
    {
        if (composing_)
            return;
        // The font is sized only once there are emoji: sizing draws one.
        QTextCharFormat emoji;
        QList<QInputMethodEvent::Attribute> formats;
        // An input method's formats start at the cursor.
        qsizetype at = -entry_->cursorPosition();
        for (const TextRun& run : split_emoji(entry_->text())) {
            if (run.emoji) {
                if (formats.isEmpty())
                    emoji.setFont(emoji_font(entry_->font()));
                formats.append({QInputMethodEvent::TextFormat, static_cast<int>(at),
                                static_cast<int>(run.text.size()), emoji});
            }
            at += run.text.size();
        }
        // A text without emoji needs no event, unless formats of an earlier text are left.
        if (formats.isEmpty() && !formatted_)
            return;
        formatted_ = !formats.isEmpty();
        // With no text to commit and no pre-edit text, the event changes neither the text, the
        // cursor, the selection nor the undo history.
        QInputMethodEvent event(QString(), formats);
        setting_ = true;
        QCoreApplication::sendEvent(entry_, &event);
        setting_ = false;
    }

    QLineEdit* entry_;
    bool composing_ = false;
    bool setting_ = false;
    bool formatted_ = false;
};

} // namespace

void show_emoji_in_colour(QLineEdit* entry)
{
    new EmojiFormats(entry);
}

} // namespace orbelin::ui

/*
 * Parses the channel's URL text once, then appends two menu entries whose handlers hold their own
 * copies.
 */
#include "channel_url_actions.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

namespace orbelin::ui {

void add_channel_url_actions(QMenu* menu, const QString& url)
{
    // "youtube.com/@x" as typed opens as https, as a browser's address bar would take it.
    const QUrl address = QUrl::fromUserInput(url.trimmed());
    QAction* open = menu->addAction(QStringLiteral("Openen in browser"));
    // fromUserInput also yields other schemes, "/tmp/x" becoming a file URL, so a valid address
    // alone is not enough.
    const bool web = address.isValid() && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    open->setEnabled(web);
    QObject::connect(open, &QAction::triggered, menu, [address] { QDesktopServices::openUrl(address); });
    QAction* copy = menu->addAction(QStringLiteral("URL kopiëren"));
    // Copies the text as given, not the parsed address: "youtube.com/@x" stays without a scheme.
    QObject::connect(copy, &QAction::triggered, menu, [url] { QGuiApplication::clipboard()->setText(url); });
}

} // namespace orbelin::ui

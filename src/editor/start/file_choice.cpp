#include "file_choice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orbelin::ui {

namespace {

const QString kLastFileKey = QStringLiteral("last_file");

// Named explicitly, so that it needs no application object.
QSettings user_settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("orbelin"), QStringLiteral("orbelin"));
}

QString remembered()
{
    return user_settings().value(kLastFileKey).toString();
}

} // namespace

std::optional<QString> last_file()
{
    const QString path = remembered();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

void remember_last_file(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An unchanged value is not written again.
    if (remembered() == absolute)
        return;
    QSettings settings = user_settings();
    settings.setValue(kLastFileKey, absolute);
}

std::optional<QString> ask_for_data_file()
{
    const QFileInfo last(remembered());
    // Qt's own chooser keeps its history in ~/.config/QtProject.conf when it closes, also when
    // it is cancelled; a cancelled start must write nothing, so its settings go to a folder that
    // goes with it. Ours are read before and written after, at their usual place.
    QTemporaryDir chooser_settings;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (chooser_settings.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, chooser_settings.path());
    struct Restore {
        QString config;
        ~Restore() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config); }
    } restore{config};

    const bool known = !last.filePath().isEmpty();
    const QString folder = known && last.dir().exists() ? last.absolutePath() : QDir::homePath();
    // A save dialog takes an existing file as well as a new name; it opens, so its button says
    // so, and choosing an existing file asks nothing.
    QFileDialog chooser(nullptr, QStringLiteral("Kies of maak een data.js — Orbelin"), folder);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setNameFilters({QStringLiteral("JavaScript-bestanden (*.js)"),
                            QStringLiteral("Alle bestanden (*)")});
    chooser.setDefaultSuffix(QStringLiteral("js"));
    chooser.setLabelText(QFileDialog::Accept, QStringLiteral("Openen"));
    chooser.selectFile(known ? last.fileName() : QStringLiteral("data.js"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}

} // namespace orbelin::ui

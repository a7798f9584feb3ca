// Where a program keeps its settings and writes its files. Both folders are
// named after the application (QCoreApplication::applicationName, which each
// program's main sets): settings in "$XDG_CONFIG_HOME/<program>/<program>.ini"
// (folder 0700, file 0600), files by default in the per-user data folder
// (QStandardPaths::AppDataLocation, 0700), never in the program's own folder.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace varkel::programs {

class ProgramFolders {
public:
    ProgramFolders();

    QString SettingsFolder() const;
    QString SettingsFile() const;
    // The program's INI settings, folder and file made private first; null
    // when they cannot be made (a symbolic link in their place, no space).
    std::unique_ptr<QSettings> OpenSettings() const;
    // Writes the settings out and keeps the file private; false on failure.
    static bool SaveSettings(QSettings& settings);

    // The default folder for files the program writes, made 0700 when
    // missing; empty when it cannot be made.
    QString DataFolder() const;

    // Makes `path` (and missing parents) a folder only the user can enter;
    // false when it cannot, or when a non-folder or a link is in its place.
    static bool MakePrivateFolder(const QString& path);

private:
    QString program_;
};

} // namespace varkel::programs

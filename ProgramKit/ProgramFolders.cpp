/*
 * Builds the settings and data paths from the application name read once at construction, so the
 * name must be set before a ProgramFolders is made. OpenSettings runs in order: private folder,
 * private file, then QSettings on that file, so Qt finds it already at 0600. SaveSettings tightens
 * the file again after each write.
 */
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varkel::programs {

namespace {

// Creates the file when missing and makes it 0600; refuses a link.
bool MakePrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last path element is a symbolic link.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // The mode given to open counts only for a new file, so fchmod also narrows an existing one,
    // say from 0644 to 0600.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

} // namespace

ProgramFolders::ProgramFolders() : program_(QCoreApplication::applicationName()) {}

QString ProgramFolders::SettingsFolder() const
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config without it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + program_;
}

QString ProgramFolders::SettingsFile() const
{
    return SettingsFolder() + QLatin1Char('/') + program_ + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> ProgramFolders::OpenSettings() const
{
    if (program_.isEmpty() || !MakePrivateFolder(SettingsFolder()) || !MakePrivateFile(SettingsFile()))
        return nullptr;
    return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
}

bool ProgramFolders::SaveSettings(QSettings& settings)
{
    // sync comes first, so that the status read below covers this write.
    settings.sync();
    // Qt replaces the file on each write; keep the new one private too.
    return settings.status() == QSettings::NoError && MakePrivateFile(settings.fileName());
}

QString ProgramFolders::DataFolder() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !MakePrivateFolder(folder))
        return QString();
    return folder;
}

bool ProgramFolders::MakePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    // EEXIST is no failure yet: the lstat below decides whether what is there is a real folder
    // owned by the user.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // The mask takes in the set-id and sticky bits, so 01700 is also reset to 0700.
    return (st.st_mode & 07777) == 0700 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace varkel::programs

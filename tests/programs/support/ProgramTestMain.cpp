#include "ProgramTestMain.h"

#include "PrivateNetwork.h"
#include "ScreenFit.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace varkel::programtest {

void PrepareProcess()
{
    // Offscreen, on a screen with room for each window at its own size,
    // unless the test named another screen or platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        UseScreen(kDesktopScreen);
    // Nothing a program writes may land in the real home: a fresh home for
    // the whole run, removed at exit.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/varkel-program-test-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home\n");
        std::exit(1);
    }
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_STATE_HOME", path + "/state");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    const QByteArray runtime = path + "/runtime";
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    PrivateNetwork::EnterIfChild();
}

} // namespace varkel::programtest

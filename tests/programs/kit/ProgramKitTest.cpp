// The program kit's helpers: file names from camera text, the camera web
// page, the settings and data folders, the PC's address list, closing work
// held back while a call runs under the wait cursor, and calls handed from a
// worker to the GUI thread.
#include "CameraWebPage.h"
#include "LocalAddresses.h"
#include "PrivateNetwork.h"
#include "ProgramFolders.h"
#include "ProgramTestMain.h"
#include "UrlCatcher.h"
#include "OneLineText.h"
#include "SafeFileName.h"
#include "ThreadHandOver.h"
#include "WaitCursor.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace varkel::programs;

namespace {

// Permission bits of the path itself: lstat doesn't follow a link, so a link can't pass for the
// private folder or file it points to. The mask 07777 keeps the set-id and sticky bits, so an
// unexpected one fails the comparison too. A missing path gives -1, which equals no mode.
int ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Takes queued calls out of their receiver's queue unrun, as destroying
// the receiver does.
class CallDropper : public QObject {
public:
    int dropped = 0;

protected:
    // Qt delivers a queued call as a MetaCall event. Returning true ends its delivery before the
    // receiver sees it, so the function inside is destroyed without having run; other events pass
    // through untouched.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall)
            return false;
        ++dropped;
        return true;
    }
};

} // namespace

// Receives the URLs that QDesktopServices would hand to the browser.

class ProgramKitTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the first test. The application name becomes part of the settings
    // and data paths, so the folder tests below depend on it.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("KitProgram")); }

    // QtTest pairs each test with the slot of the same name plus _data and runs it once per row,
    // so the two names must change together.
    void safeFileNameIsOnePathElement_data();
    void safeFileNameIsOnePathElement();
    void longNamesAreCutAtACharacterBoundary();
    void cameraTextStaysOnOneLine_data();
    void cameraTextStaysOnOneLine();

    void webPageOpensOnlyDottedIpv4_data();
    void webPageOpensOnlyDottedIpv4();

    void settingsLiveInAPrivateIniFile();
    void settingsRefuseALinkInPlaceOfTheirFolder();
    void dataFolderIsPrivate();

    void closingWorkWaitsForTheOutermostCall();
    void callsHandedToTheGuiThreadSeeWhatTheWorkerWrote();
    void aBlockingCallDroppedUnrunReturnsFalse();

    void localAddressesLeaveOutLoopback();
    void localAddressesInPrivateNetwork();
};

void ProgramKitTest::safeFileNameIsOnePathElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "192.168.0.10" << "192.168.0.10";
    // Only the very first dot is replaced; later dots are harmless once the slashes are gone. That
    // turns "../../etc/passwd" into "_._.._etc_passwd".
    QTest::newRow("slashes") << "../../etc/passwd" << "_._.._etc_passwd";
    QTest::newRow("backslash") << "a\\b" << "a_b";
    QTest::newRow("dot-dot") << ".." << "_.";
    QTest::newRow("dot") << "." << "_";
    QTest::newRow("hidden") << ".profile" << "_profile";
    // An empty text still has to give a usable name, or the path would end at the folder itself.
    QTest::newRow("empty") << "" << "_";
    // Each control character becomes its own underscore, so three of them give three.
    QTest::newRow("controls") << QString::fromUtf8("cam\x01\n\x7f") << "cam___";
    // The zero is added as a QChar because a plain C string literal would end there and the row
    // would test only "a".
    QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "a_b";
    QTest::newRow("utf-8 kept") << QString::fromUtf8("Kamera-\xed\x98\xb8\xf0\x9f\x93\xb7") << QString::fromUtf8("Kamera-\xed\x98\xb8\xf0\x9f\x93\xb7");
    // Half a surrogate pair has no valid UTF-8 form, so it is replaced instead of reaching the
    // file system.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << "_x";
}

void ProgramKitTest::safeFileNameIsOnePathElement()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    const QString made = SafeFileName(text);
    QCOMPARE(made, name);
    // These two checks hold for every row whatever its expected text says, so a wrong entry in the
    // table can't hide a name that leaves its folder.
    QVERIFY(!made.contains(QLatin1Char('/')));
    QVERIFY(made != QLatin1String(".") && made != QLatin1String(".."));
}

void ProgramKitTest::longNamesAreCutAtACharacterBoundary()
{
    // 200 two-byte characters: 400 bytes, cut to 127 whole characters.
    const QString made = SafeFileName(QString(200, QChar(0x00E9)));
    // 127 characters of 2 bytes are 254; one more would make 256 and pass the 255 bytes a file
    // name may have.
    QCOMPARE(made.toUtf8().size(), 254);
    QCOMPARE(made, QString(127, QChar(0x00E9)));
    // Four-byte characters stay whole (surrogate pairs are not split).
    const QString emoji = QString::fromUtf8("\xf0\x9f\x93\xb7").repeated(100);
    const QString cut = SafeFileName(emoji);
    // 63 characters of 4 bytes are 252, and a 64th would again make 256. In a QString each of them
    // is two units, so a cut that counted units could split one.
    QCOMPARE(cut.toUtf8().size(), 252);
    QCOMPARE(cut, QString::fromUtf8("\xf0\x9f\x93\xb7").repeated(63));
}

void ProgramKitTest::cameraTextStaysOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "Cap640x480_0001.yuv" << "Cap640x480_0001.yuv";
    // The expected text holds a visible backslash and letter in place of each line break, so
    // camera text can't start a second line that looks like a genuine entry.
    QTest::newRow("forged line") << "a.jpg\r\nSave Trigger File : 10.0.0.1 b.jpg"
                                 << "a.jpg\\r\\nSave Trigger File : 10.0.0.1 b.jpg";
    QTest::newRow("tab") << "a\tb" << "a\\tb";
    QTest::newRow("other controls") << QString(QStringLiteral("a") + QChar(0) + QChar(0x1B) + QChar(0x7F))
                                    << "a\\x00\\x1b\\x7f";
    QTest::newRow("next line") << QString(QChar(0x85)) << "\\x85";
    QTest::newRow("separators") << QString(QChar(0x2028)) + QChar(0x2029) << "\\u2028\\u2029";
    QTest::newRow("utf-8 kept") << QString::fromUtf8("Kamera-\xed\x98\xb8") << QString::fromUtf8("Kamera-\xed\x98\xb8");
}

void ProgramKitTest::cameraTextStaysOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(OneLineText(text), line);
}

void ProgramKitTest::webPageOpensOnlyDottedIpv4_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");   // empty: nothing opens
    QTest::newRow("dotted") << "192.168.0.10" << "http://192.168.0.10";
    QTest::newRow("path") << "192.168.0.10/cgi-bin/x" << "";
    QTest::newRow("user part") << "evil@192.168.0.10" << "";
    QTest::newRow("port") << "192.168.0.10:8080" << "";
    QTest::newRow("scheme") << "file:///etc/passwd" << "";
    QTest::newRow("name") << "camera.example" << "";
    QTest::newRow("short form") << "10.1" << "";
    // Some address parsers read a leading zero as octal, which would make 010 mean 8, so such a
    // form is refused instead of being interpreted.
    QTest::newRow("leading zero") << "192.168.000.010" << "";
    QTest::newRow("blank") << " 192.168.0.10" << "";
    QTest::newRow("empty") << "" << "";
    // The part before the zero is a valid address by itself. A check that stopped at the zero
    // would accept the whole text.
    QTest::newRow("nul inside") << QString(QStringLiteral("10.0.0.2") + QChar(0) + QStringLiteral("/x")) << "";
}

void ProgramKitTest::webPageOpensOnlyDottedIpv4()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    // Catching "file" as well as "http" means that a wrongly accepted file address is recorded
    // here instead of being opened on the desktop.
    varkel::programtest::UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("file")});
    const bool opened = OpenCameraWebPage(address);
    // The return value and the URLs caught are checked separately: a refusal must report false and
    // also open nothing.
    QCOMPARE(opened, !url.isEmpty());
    if (url.isEmpty()) {
        QVERIFY(catcher.Opened().isEmpty());
    } else {
        QCOMPARE(catcher.Opened(), QList<QUrl>{QUrl(url)});
    }
}

void ProgramKitTest::settingsLiveInAPrivateIniFile()
{
    ProgramFolders folders;
    const QString expectedFolder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/KitProgram");
    QCOMPARE(folders.SettingsFolder(), expectedFolder);
    QCOMPARE(folders.SettingsFile(), expectedFolder + QStringLiteral("/KitProgram.ini"));
    {
        // The inner scope destroys this settings object before the file and its mode are examined,
        // so the checks below look at what was saved.
        auto settings = folders.OpenSettings();
        QVERIFY(settings != nullptr);
        settings->setValue(QStringLiteral("Login/user"), QStringLiteral("admin"));
        QVERIFY(ProgramFolders::SaveSettings(*settings));
    }
    QCOMPARE(ModeOf(expectedFolder), 0700);
    QCOMPARE(ModeOf(folders.SettingsFile()), 0600);
    QFile file(folders.SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The key "Login/user" is stored as "user" within a "Login" section, which is why the raw file
    // is searched for "user=admin" without the group.
    QVERIFY(file.readAll().contains("user=admin"));
    auto again = folders.OpenSettings();
    QVERIFY(again != nullptr);
    QCOMPARE(again->value(QStringLiteral("Login/user")).toString(), QStringLiteral("admin"));
    // A folder made wider by someone is made private again.
    QVERIFY(QFile::setPermissions(expectedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    // The folder now has mode 0705: everything for the owner, reading and entering for others.
    // Opening the settings has to bring it back to 0700, not only create it that way.
    QVERIFY(folders.OpenSettings() != nullptr);
    QCOMPARE(ModeOf(expectedFolder), 0700);
}

void ProgramKitTest::settingsRefuseALinkInPlaceOfTheirFolder()
{
    // The other name gives this test a settings path that no earlier test has created, so a link
    // can be put there.
    QCoreApplication::setApplicationName(QStringLiteral("LinkedProgram"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/elsewhere")));
    QVERIFY(QFile::link(config + QStringLiteral("/elsewhere"), config + QStringLiteral("/LinkedProgram")));
    ProgramFolders folders;
    // The link leads to a real, writable folder, so following it would work. The refusal must
    // therefore come from its being a link.
    QVERIFY(folders.OpenSettings() == nullptr);
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/elsewhere/LinkedProgram.ini")));
    // The tests that follow expect their paths under "KitProgram" again.
    QCoreApplication::setApplicationName(QStringLiteral("KitProgram"));
}

void ProgramKitTest::dataFolderIsPrivate()
{
    ProgramFolders folders;
    const QString folder = folders.DataFolder();
    QCOMPARE(folder, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/KitProgram"));
    // Nothing here creates the folder, so asking for its path must have done so.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(ModeOf(folder), 0700);
}

// Closing work started from the loop around a call (as a notice handler
// would) waits until the outermost call has returned, nested calls
// included, and then runs in order before the result reaches the caller;
// work whose owner is gone is dropped; with no call running it runs at once.
void ProgramKitTest::closingWorkWaitsForTheOutermostCall()
{
    using varkel::programs::AfterCameraCalls;
    using varkel::programs::CameraCallRunning;
    using varkel::programs::UnderWaitCursor;
    QObject owner;
    QStringList order;
    AfterCameraCalls(&owner, [&] { order << QStringLiteral("at once"); });
    QCOMPARE(order, QStringList{QStringLiteral("at once")});
    QVERIFY(!CameraCallRunning());

    order.clear();
    // Held by pointer so that this owner can be destroyed while the call is still running.
    auto leaving = std::make_unique<QObject>();
    // The wrapper hands back the callable's own result, here 7, but only after the work held back
    // during the call has run.
    const int result = UnderWaitCursor([&owner, &order, &leaving] {
        // The owner belongs to the test's thread, so the notice runs there, and the callable waits
        // until it has finished.
        InvokeBlocking(
            &owner,
            [&order, &owner, &leaving] {
                order << (CameraCallRunning() ? QStringLiteral("notice in call") : QStringLiteral("notice"));
                AfterCameraCalls(&owner, [&order] { order << QStringLiteral("first"); });
                AfterCameraCalls(leaving.get(), [&order] { order << QStringLiteral("dropped"); });
                // Its closing work was accepted one line earlier and is still held, so destroying
                // the owner now must drop it: "dropped" may not appear in the order.
                leaving.reset();
                // A nested call that returns must not release the held work, since the outer one
                // is still running. "nested returned" therefore comes before "first" in the
                // expected order.
                UnderWaitCursor([] { return 0; });
                order << QStringLiteral("nested returned");
                AfterCameraCalls(&owner, [&order] { order << QStringLiteral("second"); });
            });
        return 7;
    });
    order << QStringLiteral("returned");
    QCOMPARE(result, 7);
    // The extra parentheses keep the commas of the list from being read as separate macro
    // arguments.
    QCOMPARE(order, (QStringList{QStringLiteral("notice in call"), QStringLiteral("nested returned"),
                                 QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("returned")}));
    QVERIFY(!CameraCallRunning());
}

// Plain values written on one thread and read on the other: under
// ThreadSanitizer the hand-over itself must order them (Qt's own locks are
// invisible to it).
void ProgramKitTest::callsHandedToTheGuiThreadSeeWhatTheWorkerWrote()
{
    QObject owner;
    std::vector<int> seen;   // GUI thread only
    int beforeQueued = 0;
    int beforeBlocking = 0;
    int writtenInCall = 0;
    int readAfterCall = 0;
    bool queued = false;
    bool blocked = false;
    // The one value polled while the worker still runs, hence atomic. The plain ones are read here
    // only after the join.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        beforeQueued = 1;
        queued = InvokeQueued(&owner, [&] { seen.push_back(beforeQueued); });
        // A separate variable from beforeQueued, because the queued call may be reading that one
        // at this very moment.
        beforeBlocking = 2;
        blocked = InvokeBlocking(&owner, [&] {
            seen.push_back(beforeBlocking);
            writtenInCall = 3;
        });
        // Reading this without a lock is in order because a blocking call returns only after its
        // function has finished.
        readAfterCall = writtenInCall;
        done = true;
    });
    // The wait runs the event loop, which the handed-over calls need. Joining straight away would
    // block the thread that has to run them, and the worker would never finish.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    worker.join();
    QVERIFY(queued);
    QVERIFY(blocked);
    // Both calls go to the same receiver, and the queued one was posted first, so it also runs
    // first.
    QCOMPARE(seen, (std::vector<int>{1, 2}));
    QCOMPARE(readAfterCall, 3);
    // On the owner's own thread a blocking call runs at once.
    QVERIFY(InvokeBlocking(&owner, [&] { seen.push_back(4); }));
    QCOMPARE(seen, (std::vector<int>{1, 2, 4}));
}

// A blocking call that never runs (its receiver went first) returns false
// instead of waiting for ever.
void ProgramKitTest::aBlockingCallDroppedUnrunReturnsFalse()
{
    QObject owner;
    CallDropper dropper;
    // Installed before the worker starts, so its call can't reach the owner unfiltered.
    owner.installEventFilter(&dropper);
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    // -1 means still waiting, 0 a call that was dropped and 1 a call that ran, so the poll below
    // can tell all three apart.
    std::thread worker([&] { result = InvokeBlocking(&owner, [&] { ran = true; }) ? 1 : 0; });
    QTRY_COMPARE_WITH_TIMEOUT(result.load(), 0, 60000);
    worker.join();
    QVERIFY(!ran.load());
    // Exactly one event was taken, so the false came from dropping the call and not from a failure
    // to post it.
    QCOMPARE(dropper.dropped, 1);
}

void ProgramKitTest::localAddressesLeaveOutLoopback()
{
    // A machine without any network address gives an empty list and passes; the exact list is
    // checked by the next test.
    for (const QString& address : LocalIpv4Addresses())
        QVERIFY2(!address.startsWith(QLatin1String("127.")), qPrintable(address));
}

void ProgramKitTest::localAddressesInPrivateNetwork()
{
    // Outside the private network the test has itself run again inside it, where the addresses are
    // known. The return keeps the inner run from starting another.
    if (varkel::programtest::PrivateNetwork::Inside()) {
        QCOMPARE(LocalIpv4Addresses(), QStringList{QString::fromLatin1(varkel::programtest::PrivateNetwork::kAdapterAddress)});
        return;
    }
    // The string names this same slot, so it has to follow when the slot is renamed.
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("localAddressesInPrivateNetwork"));
}

VARKEL_PROGRAM_TEST_MAIN(ProgramKitTest)
#include "ProgramKitTest.moc"

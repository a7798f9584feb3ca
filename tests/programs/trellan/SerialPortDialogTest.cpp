// The serial port dialog: its settings against the simulated camera's port
// document, the RS-485 page, and the pass-through tunnel against a TCP peer
// of the test on loopback.
#include "CameraPages.h"
#include "CSerialPortInfoDlg.h"
#include "ProgramTestSupport.h"
#include "TcpListener.h"
#include "TrellanDialogFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>

using namespace trellantest;
using varkel::programs::test::SpinUntil;

namespace {

// The settings tests store a port document, build the dialog and compare its controls, its
// requests and the logged boxes. The Tunnel tests go further: their SetUp connects the dialog to a
// listening socket, and the test then plays the far end through the accepted descriptor. Tunnel
// reads finish after the click has returned, so those tests spin until a box appears or TunnelBusy
// turns false. The port document must be stored before the dialog is built, and a dialog still
// alive at the end is idle before it is destroyed.
const std::string kPorts = "/PSIA/System/Serial/ports";

// Just the id and the switch vary. The other values are fixed, and the tests expect exactly these
// in the controls, such as 9600 baud and two stop bits.
std::string PortXml(const std::string& id, const std::string& enabled)
{
    return "<SerialPort><id>" + id + "</id><enabled>" + enabled +
           "</enabled><serialPortType>RS232</serialPortType><duplexMode>full</duplexMode>"
           "<direction>bdirectional</direction><baudRate>9600</baudRate><dataBits>8</dataBits>"
           "<parityType>odd</parityType><stopBits>2</stopBits></SerialPort>";
}

class SerialPort : public DialogFixture {
protected:
    void SetUp() override
    {
        // The base SetUp is overridden here and would not run by itself. The address 7 and the
        // protocol pelcod set after it are what the RS-485 controls are expected to show.
        DialogFixture::SetUp();
        cam.Cgi().Set("custom", "rs485", {{"address", "7"}, {"protocol", "pelcod"}});
    }
    // The port list and its one port.
    void ServePort(const std::string& id, const std::string& enabled)
    {
        // The list and the single port are stored with the same text, so it makes no difference to
        // a test which of them a value is read from.
        cam.Store(kPorts, "<SerialPortList>" + PortXml(id, enabled) + "</SerialPortList>");
        cam.Store(kPorts + "/" + id, PortXml(id, enabled));
    }
    static void Choose(QComboBox* list, int item)
    {
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice.
        // Without the explicit signal the dialog would not react as it does to a real selection.
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    static std::vector<bool> Enabled(QWidget* dlg, std::initializer_list<int> ids)
    {
        // The results keep the order of the ids, so one comparison covers a whole group of
        // controls. A control also counts as disabled when a parent widget is.
        std::vector<bool> out;
        for (int id : ids)
            out.push_back(Control<QWidget>(dlg, id)->isEnabled());
        return out;
    }
};

TEST_F(SerialPort, TheSettingsShowAndEnableFollowsTheList)
{
    ServePort("1", "true");
    CSerialPortInfoDlg dlg;
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1152)->text(), "1");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1058)->currentText(), "Enable");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1153)->currentText(), "RS232");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1155)->currentText(), "bdirect");
    EXPECT_EQ(Control<QComboBox>(&dlg, 256)->currentText(), "odd");
    EXPECT_EQ(Control<QComboBox>(&dlg, 257)->currentText(), "2");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1156)->text(), "9600");
    // The pass-through port is not part of the port document; 4083 is what the dialog shows
    // without being given one.
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1014)->text(), "4083");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1035)->text(), "7");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1036)->currentText(), "pelcod");
    // Only Connect among the tunnel controls.
    EXPECT_EQ(Enabled(&dlg, {1042, 1043, 1037, 1038, 1039, 1040}),
              (std::vector<bool>{true, false, false, false, false, false}));

    const std::initializer_list<int> settings = {1153, 1154, 1155, 256, 257, 1156, 1157};
    // Item 1 turns the port off: all seven settings are disabled and blanked, with index -1 in the
    // lists. Going back to item 0 must bring the camera's values back, so the blanking may not
    // discard them.
    Choose(Control<QComboBox>(&dlg, 1058), 1);
    EXPECT_EQ(Enabled(&dlg, settings), std::vector<bool>(7, false));
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1156)->text(), "");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1153)->currentIndex(), -1);
    Choose(Control<QComboBox>(&dlg, 1058), 0);
    EXPECT_EQ(Enabled(&dlg, settings), std::vector<bool>(7, true));
    EXPECT_EQ(Control<QComboBox>(&dlg, 1153)->currentText(), "RS232");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1156)->text(), "9600");

    // Modify sends what the Enable list shows and reports only a failure.
    Choose(Control<QComboBox>(&dlg, 1058), 1);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    ASSERT_EQ(Targets("PUT"), std::vector<std::string>{kPorts + "/1"});
    // The settings are blank on screen at this point, yet the PUT still carries RS232. Building
    // the body from the visible controls alone would lose it.
    EXPECT_NE(Compact(Bodies("PUT")[0]).find("<id>1</id><enabled>false</enabled><serialPortType>RS232"),
              std::string::npos)
        << Bodies("PUT")[0];
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A baud rate typed with a letter after it is read by its digits (it was
// once sent as 0); one beyond the field is refused without a request.
TEST_F(SerialPort, TheDialogFitsTheScreen)
{
    ServePort("1", "true");
    CSerialPortInfoDlg dlg;
    dlg.show();
    // The wait comes before measuring because the frame's size is known only once the window
    // system has put the window up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 768);
    // The shorter column keeps its groups at their height, no empty frame below.
    for (const QGroupBox* group : dlg.findChildren<QGroupBox*>())
        EXPECT_LE(group->height(), group->sizeHint().height()) << group->title().toStdString();
}

TEST_F(SerialPort, TheBaudRateIsReadByItsDigitsAndRefusedWhenItDoesNotFit)
{
    ServePort("1", "true");
    CSerialPortInfoDlg dlg;
    auto* baud = Control<QLineEdit>(&dlg, 1156);
    ASSERT_TRUE(baud->isEnabled());
    // setText does not emit textEdited, so the signal is sent by hand to make the change count as
    // typing.
    baud->setText("19200x");
    emit baud->textEdited(baud->text());
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    ASSERT_EQ(Bodies("PUT").size(), 1u);
    EXPECT_NE(Compact(Bodies("PUT")[0]).find("<baudRate>19200</baudRate>"), std::string::npos) << Bodies("PUT")[0];

    // This is 2 to the power of 32, one more than a 32-bit field holds. Cut to 32 bits it would
    // become 0, so it has to be refused before any request is made.
    baud->setText("4294967296");
    emit baud->textEdited(baud->text());
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    EXPECT_EQ(Targets("PUT"), std::vector<std::string>{});
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{{"Trellan", "Enter an integer between 0 and 4294967295."}}));
}

TEST_F(SerialPort, ANotReportedIdIsGreyed)
{
    // (The kit never hands over an `enabled` other than 0 or 1: an unknown
    // word reads as 0 and a missing one fails the read.)
    ServePort("NA", "true");
    CSerialPortInfoDlg dlg;
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1152)->text(), "");
    EXPECT_FALSE(Control<QLineEdit>(&dlg, 1152)->isEnabled());
    EXPECT_TRUE(Control<QComboBox>(&dlg, 1058)->isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SerialPort, AFailedSettingsReadShowsTheCodeAndClosesAtOnce)
{
    // No port is stored, so the settings read fails. exec must then return by itself: nobody is
    // there to close the dialog, and the test would hang in its event loop.
    CSerialPortInfoDlg dlg;
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Failure("NOT_SUPPORTED\t\t\t\t")});
}

TEST_F(SerialPort, CommandAndRs485Requests)
{
    ServePort("1", "true");
    cam.Cgi().Set("serial", "command", {});
    CSerialPortInfoDlg dlg;
    // The edit itself limits the text, so 70 characters are cut to 64 before anything is sent, and
    // the request below carries exactly those 64.
    Control<QLineEdit>(&dlg, 1033)->setText(QString(70, QChar('x')));
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1033)->text().size(), 64);
    Control<QLineEdit>(&dlg, 1035)->setText("40");
    Choose(Control<QComboBox>(&dlg, 1036), 2);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1034)->click();
    Control<QPushButton>(&dlg, 1022)->click();
    // The requests are compared in the order of the two presses. Item 2 of the protocol list
    // stands for "path", and the address is the 40 typed over the stored 7.
    EXPECT_EQ(Targets("GET"),
              (std::vector<std::string>{"/cgi-bin/httpapi/serial.cgi?svc=command&action=exec&szCmd=" +
                                            std::string(64, 'x'),
                                        kCustomPage + "rs485&action=sets&address=40&protocol=path"}));
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{{"Trellan", "Success"}, {"Trellan", "Success"}}));
}

// The tunnel against a peer of the test; the pass-through port comes from 1014.
class Tunnel : public SerialPort {
protected:
    void SetUp() override
    {
        // The order is fixed: the port document has to exist before the dialog reads it, and the
        // peer's port has to be in 1014 before 1042 connects to it.
        SerialPort::SetUp();
        ServePort("1", "true");
        dlg = std::make_unique<CSerialPortInfoDlg>();
        Control<QLineEdit>(dlg.get(), 1014)->setText(QString::number(peer.port()));
        Control<QPushButton>(dlg.get(), 1042)->click();
        ASSERT_TRUE(Control<QWidget>(dlg.get(), 1043)->isEnabled());
        // The connection is accepted only now, after the dialog already counts as connected: a
        // listening socket completes it in its queue without waiting for the accept.
        fd = peer.Accept(stop);
        ASSERT_TRUE(fd.get() >= 0);
    }
    void TearDown() override
    {
        // A test may have destroyed the dialog already. Otherwise the tunnel has to come to rest
        // first, so that no read or write is still running when the dialog goes.
        if (dlg) {
            EXPECT_TRUE(SpinUntil([&] { return !dlg->TunnelBusy(); }));
        }
        dlg.reset();
        SerialPort::TearDown();
    }
    // What the peer received within a short wait.
    std::string Received()
    {
        pollfd p{fd.get(), POLLIN, 0};
        std::string data;
        // TCP may deliver the text in pieces, so reading goes on until nothing comes for two
        // seconds, the connection ends, or enough has arrived.
        while (poll(&p, 1, 2000) > 0) {
            char buffer[256];
            const ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, static_cast<size_t>(n));
            p.revents = 0;
            // Five bytes are the length of "hello", the one text expected here. Stopping at that
            // count saves the last two-second wait, and a longer text would need a higher count.
            if (data.size() >= 5)
                break;
        }
        return data;
    }
    // True when the peer sees its connection closed.
    bool PeerClosed()
    {
        pollfd p{fd.get(), POLLIN, 0};
        char byte = 0;
        // A recv of 0 means an orderly close. Data still waiting would return 1 and a silent
        // connection would let the poll run out, and both give false.
        return poll(&p, 1, 2000) > 0 && recv(fd.get(), &byte, 1, 0) == 0;
    }

    varkel::test::TcpListener peer;
    varkel::test::StopSignal stop;
    varkel::test::UniqueFd fd;
    std::unique_ptr<CSerialPortInfoDlg> dlg;
};

TEST_F(Tunnel, WriteAndReadShowTheDataUpToAZeroByte)
{
    EXPECT_EQ(Enabled(dlg.get(), {1042, 1043, 1037, 1038, 1039, 1040}),
              (std::vector<bool>{false, true, true, true, true, true}));
    Control<QLineEdit>(dlg.get(), 1037)->setText("hello");
    Control<QPushButton>(dlg.get(), 1038)->click();
    // The result of a write is reported in a box that may come after the click has returned, so
    // the test waits for it rather than looking at once.
    ASSERT_TRUE(SpinUntil([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{{"Trellan", "Success"}}));
    EXPECT_EQ(Received(), "hello");

    boxes.Clear();
    // All five bytes are sent, but the zero in the middle ends the shown text: "ab" appears and
    // "cd" does not.
    const char reply[] = {'a', 'b', '\0', 'c', 'd'};
    // MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that would
    // end the whole test program.
    ASSERT_EQ(send(fd.get(), reply, sizeof reply, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof reply));
    Control<QPushButton>(dlg.get(), 1039)->click();
    // A successful read shows no box, so the end of the work is the thing to wait for here.
    ASSERT_TRUE(SpinUntil([&] { return !dlg->TunnelBusy(); }));
    EXPECT_EQ(Control<QLineEdit>(dlg.get(), 1040)->text(), "ab");
    EXPECT_TRUE(boxes.Boxes().empty());

    // An empty write: the kit refuses a zero length.
    Control<QLineEdit>(dlg.get(), 1037)->clear();
    Control<QPushButton>(dlg.get(), 1038)->click();
    ASSERT_TRUE(SpinUntil([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Failure("NULL_ARGUMENT\t\t\t\t")});

    Control<QPushButton>(dlg.get(), 1043)->click();
    EXPECT_TRUE(PeerClosed());
    EXPECT_EQ(Enabled(dlg.get(), {1042, 1043, 1037, 1038, 1039, 1040}),
              (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(Tunnel, ASilentPeerTimesOutWhileTheWindowStaysLive)
{
    // The old text shows that a read that times out leaves the edit empty; a disconnected read,
    // tested below, leaves it alone.
    Control<QLineEdit>(dlg.get(), 1040)->setText("old");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    Control<QPushButton>(dlg.get(), 1039)->click();
    ASSERT_TRUE(dlg->TunnelBusy());
    // During a read a second read or write is barred, but 1043 stays enabled so that the user can
    // break it off.
    EXPECT_EQ(Enabled(dlg.get(), {1042, 1043, 1038, 1039}), (std::vector<bool>{false, true, false, false}));
    ASSERT_TRUE(SpinUntil([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Failure("FAILED_WAIT_RESPONSE\t(time-out)\t")});
    // At 100 ms a tick, more than ten ticks mean that events were handled for over a second while
    // the read waited.
    EXPECT_GT(ticks, 10); // the GUI thread kept running through the read
    EXPECT_EQ(Control<QLineEdit>(dlg.get(), 1040)->text(), "");
    // The connection stays usable after a time-out.
    EXPECT_EQ(Enabled(dlg.get(), {1042, 1043, 1038, 1039}), (std::vector<bool>{false, true, true, true}));
}

TEST_F(Tunnel, DisconnectDuringAReadEndsTheReadAtOnceWithoutABox)
{
    Control<QLineEdit>(dlg.get(), 1040)->setText("old");
    Control<QPushButton>(dlg.get(), 1039)->click();
    ASSERT_TRUE(dlg->TunnelBusy());
    // The peer has sent nothing, so the read can end early only because the connection is closed
    // under it. That is the user's own doing, so it counts as no failure: no box, and the old text
    // stays.
    Control<QPushButton>(dlg.get(), 1043)->click();
    EXPECT_TRUE(PeerClosed());
    // Far below the 10 s receive time-out the read would otherwise wait.
    ASSERT_TRUE(SpinUntil([&] { return !dlg->TunnelBusy(); }, std::chrono::seconds(3)));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Control<QLineEdit>(dlg.get(), 1040)->text(), "old");
    EXPECT_EQ(Enabled(dlg.get(), {1042, 1043, 1037, 1038, 1039, 1040}),
              (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(Tunnel, ClosingTheDialogDuringAReadDisconnectsAtOnce)
{
    Control<QPushButton>(dlg.get(), 1039)->click();
    ASSERT_TRUE(dlg->TunnelBusy());
    // With the pointer now empty, TearDown skips its wait for the tunnel, so this test has to give
    // the worker time to finish itself.
    dlg.reset(); // never waits for the read
    EXPECT_TRUE(PeerClosed());
    // Let the completion run (it joins the worker).
    QCoreApplication::processEvents();
    // The condition is never true, so this keeps spinning for the full 100 ms, and its result does
    // not matter.
    SpinUntil([] { return false; }, std::chrono::milliseconds(100));
}

} // namespace

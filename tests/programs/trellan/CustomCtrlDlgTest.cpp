// Trellan's custom control dialog against the simulated camera's vendor
// pages: what each group shows of the camera and the exact query of each
// Modify.
#include "CCustomCtrlDlg.h"
#include "CameraPages.h"
#include "TrellanSettingsFixture.h"

using namespace trellantest;

namespace {

// Auto clip is read with GET and written with PUT as XML, unlike the other groups, whose writes
// are queries on the custom page.
const std::string kAutoClip = "/PSIA/Custom/MiscCommand/autoClip";

// Lists multiples of ten from the highest down. Maxima(3) gives "sensUpMaxListCount=3", then
// "30;20;10" on the next line.
std::string Maxima(int count)
{
    std::string list = "sensUpMaxListCount=" + std::to_string(count) + "\n";
    for (int v = count; v >= 1; --v)
        list += std::to_string(10 * v) + (v > 1 ? ";" : "\n");
    return list;
}

// Sets up the camera's answers and picks the writes out of its requests. The dialog reads the
// camera while it is constructed, so Serve() and any changes to single groups have to come before
// that, unless a test wants them to apply only to later presses.
class CustomCtrlDialog : public TrellanDialog {
protected:
    // A camera of `channels` channels, in manual gain, with strobe strength 5
    // and 60 sensor-up maxima.
    void Serve(const std::string& channels)
    {
        cam.Store(kAutoClip, "<autoClip><enabled>true</enabled><nightClipValue>48</nightClipValue></autoClip>");
        cam.Route("GET", kCustomPage + "sensupMaxList&action=gets", varkel::test::Reply::Text(Maxima(60)));
        auto& cgi = cam.Cgi();
        cgi.Set("custom", "sensupInfo", {{"enabled", "true"}, {"maxValue", "30"}});
        cgi.Set("custom", "multichannels", {{"channelCount", channels}, {"mode", "all"}});
        cgi.Set("custom", "videoOutput", {{"enabled", "true"}, {"outputFormat", "PAL"}});
        cgi.Set("custom", "deFog", {{"type", "middle"}});
        cgi.Set("custom", "agcCtrl", {{"type", "manual"}});
        cgi.Set("custom", "ppRecord", {{"record", "true"}, {"type", "image"}});
        cgi.Set("custom", "strobeNightOnly", {{"nightOnlyOnOff", "on"}});
        cgi.Set("custom", "strobeStrength", {{"strength", "5"}});
    }
    // The method cannot tell writes from reads here, as both are GETs on the custom page; what
    // lacks "action=gets" counts as a write. A read of the auto clip page lacks it too and would
    // be listed.
    std::vector<std::string> WriteTargets() const
    {
        std::vector<std::string> targets;
        for (const auto& request : cam.Requests())
            if (request.target.find("action=gets") == std::string::npos)
                targets.push_back(request.method + " " + request.target);
        return targets;
    }
};

// Checks first that the opening reads reach the controls, then that each button sends its own
// group and nothing else.
TEST_F(CustomCtrlDialog, EachGroupShowsTheCameraAndSendsItsChoice)
{
    Serve("4");
    CCustomCtrlDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(Find<QComboBox>(&dlg, 1029)->currentIndex(), 1);
    EXPECT_EQ(Text(&dlg, 1030), "48");
    auto* maxima = Find<QComboBox>(&dlg, 1033);
    EXPECT_EQ(maxima->count(), 50) << "60 listed, room for 50";
    // The camera lists 600 first and 10 last, yet 10 must be the first item, so the cut to 50 may
    // not fall on the low end.
    EXPECT_EQ(maxima->itemText(0), "10");
    EXPECT_EQ(maxima->currentText(), "30");
    EXPECT_EQ(Text(&dlg, 1063), "4");
    EXPECT_TRUE(Enabled(&dlg, 1064));
    EXPECT_EQ(Find<QComboBox>(&dlg, 1037)->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(&dlg, 1060)->currentIndex(), 2);
    // The camera's "manual" has no entry of its own name selected. Pressing Modify with this left
    // alone sends type=high, as the case for button 1041 expects.
    EXPECT_EQ(Find<QComboBox>(&dlg, 1061)->currentText(), "high") << "manual gain";
    EXPECT_EQ(Find<QComboBox>(&dlg, 1039)->currentIndex(), 1);
    EXPECT_FALSE(Enabled(&dlg, 1043)) << "strength 5 is not offered";

    // `choose` changes the controls before the press, and `query` is what must follow kCustomPage
    // in the one request sent.
    struct Case {
        int button;
        std::function<void()> choose;
        std::string query;
    };
    // The lambdas hold `dlg` and `maxima` by reference, so the table must not outlive the dialog.
    // The maximum can be typed freely: 250 is sent as written. Entry 3 of the channel view goes
    // out as ch3.
    const Case cases[] = {
        {1034, [&] { maxima->setEditText("250"); }, "sensupInfo&action=sets&enabled=true&maxValue=250"},
        {1035, [&] { Choose(&dlg, 1064, 3); }, "multichannels&action=sets&mode=ch3"},
        {1036, [] {}, "multichannelsSync&action=exec"},
        {1038, [&] { Choose(&dlg, 1037, 0); }, "videoOutput&action=sets&enabled=true&outputFormat=NTSC"},
        {1040, [&] { Choose(&dlg, 1060, 0); }, "deFog&action=sets&type=off"},
        {1041, [] {}, "agcCtrl&action=sets&type=high"},
        {1042, [&] { Choose(&dlg, 1062, 0); }, "ppRecord&action=sets&record=false&type=image"},
        {1044, [&] { Choose(&dlg, 1065, 0); }, "strobeNightOnly&action=sets&nightOnlyOnOff=off"},
    };
    // Serve() leaves this group out; it is set here for the exec sent by button 1036.
    cam.Cgi().Set("custom", "multichannelsSync", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.choose();
        // Cleared after the choice and before the press, so the requests compared below belong to
        // the press alone.
        cam.ClearRequests();
        Press(&dlg, c.button);
        EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
        EXPECT_EQ(WriteTargets(), std::vector<std::string>{"GET " + kCustomPage + c.query});
    }

    // The strength combo the camera's 5 left disabled sends nothing, even
    // with an entry forced into it.
    EXPECT_EQ(Find<QComboBox>(&dlg, 1043)->currentIndex(), -1);
    // Shows that being disabled is enough to hold the write back, and not merely the missing
    // selection.
    Find<QComboBox>(&dlg, 1043)->setCurrentIndex(1);
    cam.ClearRequests();
    Press(&dlg, 1045);
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{});
}

TEST_F(CustomCtrlDialog, AStrengthTheListHoldsIsSent)
{
    Serve("4");
    // Takes the place of the 5 from Serve() before the dialog reads it, so the combo finds its
    // entry and stays usable.
    cam.Cgi().Set("custom", "strobeStrength", {{"strength", "3"}});
    CCustomCtrlDlg dlg;
    EXPECT_EQ(Find<QComboBox>(&dlg, 1043)->currentText(), "3");
    // Entry 1 goes out as strength 2: the value sent is the entry's, not its index.
    Choose(&dlg, 1043, 1);
    cam.ClearRequests();
    Press(&dlg, 1045);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{"GET " + kCustomPage + "strobeStrength&action=sets&strength=2"});
}

TEST_F(CustomCtrlDialog, AutoClipWritesTheTypedValueAndReadsAgain)
{
    Serve("4");
    CCustomCtrlDlg dlg;
    Choose(&dlg, 1029, 0);
    // Text that is no number is written as 0, and entry 0 of the combo as false.
    Type(&dlg, 1030, "abc");
    cam.ClearRequests();
    Press(&dlg, 1031);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto put = Only("PUT");
    EXPECT_EQ(put.target, kAutoClip);
    EXPECT_TRUE(Holds(put.body, "<enabled>false</enabled>")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<nightClipValue>0</nightClipValue>")) << put.body;
    // The list was cleared just before the press, so neither of the two is the dialog's opening
    // read.
    EXPECT_EQ(Requests("GET").size(), 2u) << "read before and after the write";
    // The "abc" typed above has given way to the value read back from the camera.
    EXPECT_EQ(Text(&dlg, 1030), "0");
}

TEST_F(CustomCtrlDialog, OneChannelGreysTheViewAndFailuresHaveTheirOwnTexts)
{
    Serve("1");
    CCustomCtrlDlg dlg;
    EXPECT_EQ(Text(&dlg, 1063), "1");
    // The channel view and the buttons that modify and synchronise it have no use with a single
    // channel.
    for (int id : {1064, 1035, 1036})
        EXPECT_FALSE(Enabled(&dlg, id)) << id;

    // Enabled again, the camera refuses both.
    cam.Cgi().SetOverride("custom", "multichannels", {.status = 500});
    // The group has to exist before its failure can be set. Both failures come after the dialog
    // opened, so its own read of the channels still succeeded.
    cam.Cgi().Set("custom", "multichannelsSync", {});
    cam.Cgi().SetOverride("custom", "multichannelsSync", {.status = 500});
    // Enabled by hand, because with one channel the presses would otherwise not get as far as the
    // camera.
    for (int id : {1064, 1035, 1036})
        Find(&dlg, id)->setEnabled(true);
    Press(&dlg, 1035);
    Press(&dlg, 1036);
    // The extra parentheses keep the comma between the two texts from splitting the macro's
    // arguments; braces alone do not.
    EXPECT_EQ(TakeBoxes(), (QStringList{"Trellan: Failed channel modify.", "Trellan: Failed channel sync."}));
}

TEST_F(CustomCtrlDialog, AFailedReadGreysOnlyItsGroup)
{
    Serve("4");
    // Two kinds of failure at once: a 500 on one group and a 404 on the read of another. Neither
    // may raise a message box while the dialog opens.
    cam.Cgi().SetOverride("custom", "deFog", {.status = 500});
    cam.Route("GET", kCustomPage + "multichannels&action=gets", varkel::test::Reply{404});
    CCustomCtrlDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_FALSE(Enabled(&dlg, 1060));
    // A channel count that could not be read shows as 0 and greys the synchronise button, as a
    // single channel does.
    EXPECT_EQ(Text(&dlg, 1063), "0");
    EXPECT_FALSE(Enabled(&dlg, 1036));
    // Gain and sensor-up were read normally and must not suffer from their neighbours' failures.
    EXPECT_TRUE(Enabled(&dlg, 1061));
    EXPECT_TRUE(Enabled(&dlg, 1033));
}

TEST_F(CustomCtrlDialog, GroupsTheCameraDidNotReportSendNothing)
{
    // Starts from a camera that answers everything, then makes six groups fail, so what is missing
    // below comes from those failures.
    Serve("4");
    for (const char* group : {"deFog", "strobeNightOnly", "videoOutput", "ppRecord", "agcCtrl", "strobeStrength"})
        cam.Cgi().SetOverride("custom", group, {.status = 500});
    CCustomCtrlDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    // Not read: no selection, so no value of the dialog's own is sent.
    for (int combo : {1060, 1065, 1059, 1037, 1062, 1039, 1061, 1043}) {
        EXPECT_EQ(Find<QComboBox>(&dlg, combo)->currentIndex(), -1) << combo;
        EXPECT_FALSE(Enabled(&dlg, combo)) << combo;
    }
    cam.ClearRequests();
    // One Modify for each of the six failed groups. With nothing read there is nothing to send,
    // and no success or failure box may appear either.
    for (int button : {1040, 1044, 1038, 1042, 1041, 1045})
        Press(&dlg, button);
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{});
}
} // namespace


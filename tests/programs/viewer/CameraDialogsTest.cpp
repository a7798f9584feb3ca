// The viewer's camera settings dialogs against the simulated camera with
// canned documents: what each shows, and the exact requests its writes send.
#include "CCameraItem.h"
#include "CDeviceInfoDlg.h"
#include "CFeatureInfoDlg.h"
#include "DialogHelpers.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace viewer;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::test::RecordedRequest;

namespace {

template <typename Widget>
Widget* Control(QWidget* dialog, int id)
{
    auto* widget = dialog->findChild<Widget*>(QString::number(id));
    if (widget == nullptr)
        qFatal("control %d missing", id);
    return widget;
}

void Click(QWidget* dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

std::vector<RecordedRequest> Writes(LoopbackCamera& camera)
{
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : camera.Sim().Requests())
        if (r.method != "GET")
            out.push_back(std::move(r));
    return out;
}

// The text of the first element of this name in a body; nullopt when the
// body has none.
std::optional<std::string> Element(const std::string& body, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const size_t begin = body.find(open);
    if (begin == std::string::npos)
        return std::nullopt;
    const size_t end = body.find("</" + name + ">", begin);
    if (end == std::string::npos)
        return std::nullopt;
    return body.substr(begin + open.size(), end - begin - open.size());
}

std::string Doc(const std::string& root, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" + inner + "</" + root + ">\n";
}

const std::string kVideoInputs = "/PSIA/System/Video/inputs/channels";

// One video input channel; `replace` swaps whole lines of the usual one
// ("" drops the line).
std::string VideoInput(const std::vector<std::pair<std::string, std::string>>& replace = {})
{
    std::vector<std::pair<std::string, std::string>> lines = {
        {"id", "<id>1</id>"},
        {"inputPort", "<inputPort>sensor0</inputPort>"},
        {"powerLineFrequencyMode", "<powerLineFrequencyMode>50hz</powerLineFrequencyMode>"},
        {"whiteBalanceMode", "<whiteBalanceMode>auto</whiteBalanceMode>"},
        {"whiteBalanceLevel", "<whiteBalanceLevel>50</whiteBalanceLevel>"},
        {"exposureMode", "<exposureMode>manual</exposureMode>"},
        {"Exposure", "<Exposure><exposureTarget>128</exposureTarget><exposureAutoMin>10</exposureAutoMin>"
                     "<exposureAutoMax>33333</exposureAutoMax></Exposure>"},
        {"gainLevel", "<gainLevel>32</gainLevel>"},
        {"brightnessLevel", "<brightnessLevel>50</brightnessLevel>"},
        {"contrastLevel", "<contrastLevel>55</contrastLevel>"},
        {"sharpnessLevel", "<sharpnessLevel>60</sharpnessLevel>"},
        {"saturationLevel", "<saturationLevel>50</saturationLevel>"},
        {"hueLevel", "<hueLevel>40</hueLevel>"},
        {"gammaCorrectionEnabled", "<gammaCorrectionEnabled>true</gammaCorrectionEnabled>"},
        {"gammaCorrectionLevel", "<gammaCorrectionLevel>45</gammaCorrectionLevel>"},
        {"DayNightFilter", "<DayNightFilter><dayNightFilterType>auto</dayNightFilterType>"
                           "<switchScheduleEnabled>true</switchScheduleEnabled><beginTime>06:30:00</beginTime>"
                           "<endTime>19:15:00</endTime></DayNightFilter>"},
    };
    std::string inner;
    for (auto& [name, line] : lines) {
        for (const auto& [which, instead] : replace)
            if (which == name)
                line = instead;
        if (!line.empty())
            inner += line + "\n";
    }
    return Doc("VideoInputChannel", inner);
}

void ServeVideoInput(LoopbackCamera& camera, const std::string& channel)
{
    const size_t body = channel.find("<VideoInputChannel ");
    camera.Sim().Store(kVideoInputs + "/1", channel);
    camera.Sim().Store(kVideoInputs, Doc("VideoInputChannelList", channel.substr(body)));
}

} // namespace

class CameraDialogsTest : public QObject {
    Q_OBJECT

private:
    // A camera the viewer can open: port 80 of a loopback address of the
    // test's own with device information; null when it cannot be served.
    std::unique_ptr<LoopbackCamera> Served()
    {
        auto camera = LoopbackCamera::Start();
        if (camera)
            camera->ServeDeviceInfo();
        return camera;
    }
    static std::unique_ptr<CCameraItem> ItemOf(const std::string& address)
    {
        return std::make_unique<CCameraItem>(DiscoveredCamera{address, "dev", "QV-100"});
    }

private slots:
    void deviceInfoShowsTheCameraAndSendsOnlyTheName();
    void deviceInfoRefusesAnEmptyNameAndReportsARefusedWrite();
    void deviceInfoOfAnUnreachableCameraClosesSilently();
    void featureDialog_data();
    void featureDialog();
    void featureModifyAfterAFailedReadSendsNothing();
};

#define SERVED_OR_SKIP(camera)                                                       \
    auto camera = Served();                                                          \
    if (!camera)                                                                     \
        QSKIP("port 80 of a loopback address cannot be served here")

void CameraDialogsTest::deviceInfoShowsTheCameraAndSendsOnlyTheName()
{
    SERVED_OR_SKIP(camera);
    auto item = ItemOf(camera->address());
    CDeviceInfoDlg dialog(item.get());
    QVERIFY(dialog.Loaded());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Device Info."));
    QCOMPARE(Control<QLineEdit>(&dialog, 1003)->text(), QStringLiteral("Loading Dock East"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1005)->text(), QStringLiteral("SIM-2120"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1006)->text(), QStringLiteral("SC2120-004571"));
    QVERIFY(Control<QLineEdit>(&dialog, 1003)->isEnabled());
    for (int id = 1004; id <= 1008; ++id)
        QVERIFY(!Control<QLineEdit>(&dialog, id)->isEnabled());

    // 99 characters fit; the 100th cannot be typed.
    QLineEdit* name = Control<QLineEdit>(&dialog, 1003);
    name->clear();
    QTest::keyClicks(name, QString(100, QLatin1Char('n')));
    QCOMPARE(name->text(), QString(99, QLatin1Char('n')));

    name->setText(QStringLiteral("Gate 2"));
    camera->Sim().ClearRequests();
    dialog.show();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].method, std::string("PUT"));
    QCOMPARE(Element(writes[0].body, "deviceName"), std::optional<std::string>("Gate 2"));
}

void CameraDialogsTest::deviceInfoRefusesAnEmptyNameAndReportsARefusedWrite()
{
    SERVED_OR_SKIP(camera);
    auto item = ItemOf(camera->address());
    CDeviceInfoDlg dialog(item.get());
    dialog.show();
    camera->Sim().ClearRequests();
    {
        Control<QLineEdit>(&dialog, 1003)->clear();
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Incorrect device name"));
        QCOMPARE(ok.Caption(), varkel::programkit::ProgramCaption());
        QVERIFY(Writes(*camera).empty());
        QVERIFY(dialog.isVisible());
    }
    {
        Control<QLineEdit>(&dialog, 1003)->setText(QStringLiteral("Gate 3"));
        camera->Sim().SetPutStatus(4);
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Could not modify device name"));
        QCOMPARE(Writes(*camera).size(), size_t(1));
        QVERIFY(dialog.isVisible());
    }
}

void CameraDialogsTest::deviceInfoOfAnUnreachableCameraClosesSilently()
{
    auto item = ItemOf(LoopbackCamera::UnusedAddress());
    CDeviceInfoDlg dialog(item.get());
    QVERIFY(!dialog.Loaded());
    MessageBoxAnswerer none(QMessageBox::Ok);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!none.Answered());
}

namespace {

enum class FeatureStep { None, ManualExposure, UncheckGamma, LongBeginTime, KeyboardSlider, ChooseManualBalance };

struct FeatureExpect {
    std::string element;
    std::optional<std::string> text;   // nullopt: not sent
};

} // namespace

Q_DECLARE_METATYPE(FeatureStep)
Q_DECLARE_METATYPE(std::vector<FeatureExpect>)

void CameraDialogsTest::featureDialog_data()
{
    QTest::addColumn<QString>("line");          // the element whose line is replaced
    QTest::addColumn<QString>("instead");
    QTest::addColumn<FeatureStep>("step");
    QTest::addColumn<int>("disabledControl");   // 0: none
    QTest::addColumn<std::vector<FeatureExpect>>("sent");

    QTest::newRow("hue not reported") << "hueLevel" << "" << FeatureStep::None << 1017
                                       << std::vector<FeatureExpect>{{"hueLevel", std::nullopt},
                                                                     {"brightnessLevel", "50"},
                                                                     {"gainLevel", "32"}};
    QTest::newRow("auto exposure, then manual")
        << "exposureMode" << "<exposureMode>auto</exposureMode>" << FeatureStep::ManualExposure << 0
        << std::vector<FeatureExpect>{{"exposureMode", "manual"}};
    QTest::newRow("gamma unchecked") << "" << "" << FeatureStep::UncheckGamma << 1019
                                     << std::vector<FeatureExpect>{{"gammaCorrectionEnabled", "false"},
                                                                   {"gammaCorrectionLevel", "45"}};
    QTest::newRow("begin time of 25 characters")
        << "" << "" << FeatureStep::LongBeginTime << 0
        << std::vector<FeatureExpect>{{"beginTime", "0123456789abcdefghi"}, {"endTime", "19:15:00"}};
    QTest::newRow("slider moved by keyboard") << "" << "" << FeatureStep::KeyboardSlider << 0
                                              << std::vector<FeatureExpect>{{"brightnessLevel", "51"}};
    QTest::newRow("manual listed third") << "" << "" << FeatureStep::ChooseManualBalance << 0
                                         << std::vector<FeatureExpect>{{"whiteBalanceMode", "manual"}};
    QTest::newRow("schedule and time not reported")
        << "DayNightFilter"
        << "<DayNightFilter><dayNightFilterType>night</dayNightFilterType><beginTime>NA</beginTime>"
           "<endTime>NA</endTime></DayNightFilter>"
        << FeatureStep::None << 1036 << std::vector<FeatureExpect>{{"dayNightFilterType", "night"}};
}

void CameraDialogsTest::featureDialog()
{
    QFETCH(QString, line);
    QFETCH(QString, instead);
    QFETCH(FeatureStep, step);
    QFETCH(int, disabledControl);
    QFETCH(std::vector<FeatureExpect>, sent);

    SERVED_OR_SKIP(camera);
    ServeVideoInput(*camera, line.isEmpty() ? VideoInput()
                                            : VideoInput({{line.toStdString(), instead.toStdString()}}));
    auto item = ItemOf(camera->address());
    CFeatureInfoDlg dialog(item.get());
    dialog.show();
    QCOMPARE(Control<QLabel>(&dialog, 1020)->text(), QStringLiteral("32"));
    if (disabledControl == 1017 || disabledControl == 1036) {
        QVERIFY(!Control<QWidget>(&dialog, disabledControl)->isEnabled());
    }
    if (disabledControl == 1036) {
        QVERIFY(!Control<QLineEdit>(&dialog, 1058)->isEnabled());
        QVERIFY(!Control<QLineEdit>(&dialog, 1059)->isEnabled());
    }
    // Entries are listed alphabetically, each keeping its value.
    auto* balance = Control<QComboBox>(&dialog, 1030);
    QCOMPARE(balance->itemText(2), QStringLiteral("manual"));
    QCOMPARE(balance->itemData(2).toInt(), 0);

    auto* gain = Control<QSlider>(&dialog, 1012);
    switch (step) {
    case FeatureStep::None:
        break;
    case FeatureStep::ManualExposure: {
        QVERIFY(!gain->isEnabled());
        auto* mode = Control<QComboBox>(&dialog, 1031);
        mode->setCurrentIndex(mode->findText(QStringLiteral("manual")));
        QVERIFY(gain->isEnabled());
        break;
    }
    case FeatureStep::UncheckGamma:
        QVERIFY(gain->isEnabled());
        QVERIFY(Control<QSlider>(&dialog, 1019)->isEnabled());
        Control<QCheckBox>(&dialog, 1018)->click();
        QVERIFY(!Control<QSlider>(&dialog, disabledControl)->isEnabled());
        break;
    case FeatureStep::LongBeginTime:
        Control<QLineEdit>(&dialog, 1058)->setText(QStringLiteral("0123456789abcdefghijklmno"));
        break;
    case FeatureStep::KeyboardSlider: {
        auto* exposureTarget = Control<QLineEdit>(&dialog, 1032);
        exposureTarget->setText(QStringLiteral("999"));   // unsent typing goes back to the held value
        auto* brightness = Control<QSlider>(&dialog, 1013);
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_Right);
        QCOMPARE(Control<QLabel>(&dialog, 1021)->text(), QStringLiteral("51"));
        QCOMPARE(exposureTarget->text(), QStringLiteral("128"));
        break;
    }
    case FeatureStep::ChooseManualBalance:
        balance->setCurrentIndex(2);
        break;
    }

    camera->Sim().ClearRequests();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kVideoInputs + "/1");
    for (const FeatureExpect& e : sent)
        QVERIFY2(Element(writes[0].body, e.element) == e.text, (e.element + " in " + writes[0].body).c_str());
}

void CameraDialogsTest::featureModifyAfterAFailedReadSendsNothing()
{
    SERVED_OR_SKIP(camera);
    // No video input on the camera: the read fails and the dialog shows nothing.
    auto item = ItemOf(camera->address());
    CFeatureInfoDlg dialog(item.get());
    dialog.show();
    QCOMPARE(Control<QComboBox>(&dialog, 1030)->count(), 0);
    QCOMPARE(Control<QSlider>(&dialog, 1012)->value(), 0);
    QCOMPARE(Control<QLabel>(&dialog, 1020)->text(), QStringLiteral("100"));   // never filled

    // The camera answers again, but a blank record is never written over it.
    ServeVideoInput(*camera, VideoInput());
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QStringLiteral("Could not modify feature info"));
    QVERIFY(Writes(*camera).empty());
    QVERIFY(dialog.isVisible());
}

VARKEL_PROGRAM_TEST_MAIN(CameraDialogsTest)
#include "CameraDialogsTest.moc"

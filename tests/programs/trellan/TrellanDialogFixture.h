// Shared by the tests of Trellan's settings dialogs: the simulated camera,
// the application object holding a camera handle on it, the boxes the
// dialog shows, and the dialog's controls by their numbers.
#pragma once

#include "CTrellanApp.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace trellantest {

// Every message box shown while it lives, in order, each answered with OK.
class BoxLog : public QObject {
public:
    struct Box {
        std::string caption;
        std::string text;
        bool operator==(const Box&) const = default;
        friend void PrintTo(const Box& box, std::ostream* os) { *os << box.caption << ": " << box.text; }
    };

    BoxLog()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }
    const std::vector<Box>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible() || box->property("logged").toBool())
                continue;
            box->setProperty("logged", true);
            boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer timer_;
    std::vector<Box> boxes_;
};

inline BoxLog::Box Success() { return {"Trellan", "Success."}; }
inline BoxLog::Box Failure(const std::string& text) { return {"Fail", text}; }

// A document without the blanks between its elements, to compare with
// the compact texts a test writes.
inline std::string Compact(const std::string& xml)
{
    std::string out;
    size_t at = 0;
    while (at < xml.size()) {
        const size_t gt = xml.find('>', at);
        if (gt == std::string::npos) {
            out += xml.substr(at);
            break;
        }
        out += xml.substr(at, gt + 1 - at);
        at = gt + 1;
        const size_t next = xml.find_first_not_of(" \t\r\n", at);
        if (next == std::string::npos)
            break;
        if (xml[next] == '<')
            at = next;
    }
    return out;
}

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        app.SetCameraHandle(handle);
    }
    void TearDown() override
    {
        app.SetCameraHandle(nullptr);
        VARKEL_DestroyCameraHandle(handle);
    }

    // The control numbered `id` of `dialog`; fails the test when missing.
    template <typename T>
    static T* Control(QWidget* dialog, int id)
    {
        T* control = dialog->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // The targets of the requests with this method, in order.
    std::vector<std::string> Targets(const std::string& method) const
    {
        std::vector<std::string> out;
        for (const auto& r : cam.Requests())
            if (r.method == method)
                out.push_back(r.target);
        return out;
    }
    std::vector<std::string> Bodies(const std::string& method) const
    {
        std::vector<std::string> out;
        for (const auto& r : cam.Requests())
            if (r.method == method)
                out.push_back(r.body);
        return out;
    }

    varkel::test::SimCamera cam;
    CTrellanApp app;
    BoxLog boxes;
    void* handle = nullptr;
};

} // namespace trellantest

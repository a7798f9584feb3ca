// Shared by the tests of Trellan's settings dialogs: the simulated camera as
// the current camera, every message box answered and noted, and a look at
// the changes the camera received.
#pragma once

#include "CTrellanApp.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace trellantest {

using varkel::test::RecordedRequest;
using varkel::test::SimCamera;

struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << '[' << box.caption << "] " << box.text;
}

// Presses OK on every message box the dialog under test opens, in order.
class BoxRecorder {
public:
    BoxRecorder()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    // The boxes seen since the last call.
    std::vector<Box> Take() { return std::exchange(boxes_, {}); }

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible() || box->button(QMessageBox::Ok) == nullptr)
                continue;
            boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
            box->button(QMessageBox::Ok)->click();
            return;
        }
    }

    QTimer timer_;
    std::vector<Box> boxes_;
};

inline Box Fail(const char* text) { return {"Fail", text}; }
inline Box Success(const char* text = "Success.") { return {"Trellan", text}; }

class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest()
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        app.SetCameraHandle(handle);
    }
    ~SettingsDialogTest() override
    {
        app.SetCameraHandle(nullptr);
        if (handle != nullptr)
            VARKEL_DestroyCameraHandle(handle);
    }

    template <typename Widget>
    static Widget* Control(QWidget* dialog, int id)
    {
        auto* widget = dialog->findChild<Widget*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    static QLineEdit* Edit(QWidget* dialog, int id) { return Control<QLineEdit>(dialog, id); }
    static QComboBox* Combo(QWidget* dialog, int id) { return Control<QComboBox>(dialog, id); }
    static QTreeWidget* List(QWidget* dialog, int id) { return Control<QTreeWidget>(dialog, id); }
    static void Click(QWidget* dialog, int id) { Control<QAbstractButton>(dialog, id)->click(); }
    static void Type(QWidget* dialog, int id, const char* text) { Edit(dialog, id)->setText(QString::fromUtf8(text)); }
    static std::string Text(QWidget* dialog, int id) { return Edit(dialog, id)->text().toStdString(); }
    static bool Enabled(QWidget* dialog, int id)
    {
        return Control<QWidget>(dialog, id)->isEnabled();
    }
    // Clicks row `row` of list `id` (its selection mark moves there).
    static void SelectRow(QWidget* dialog, int id, int row)
    {
        QTreeWidget* list = List(dialog, id);
        list->setCurrentItem(list->topLevelItem(row));
        emit list->itemClicked(list->topLevelItem(row), 0);
    }
    // Each row's column texts.
    static std::vector<std::vector<std::string>> Rows(QWidget* dialog, int id)
    {
        std::vector<std::vector<std::string>> rows;
        QTreeWidget* list = List(dialog, id);
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < list->columnCount(); ++c)
                row.push_back(list->topLevelItem(r)->text(c).toStdString());
            rows.push_back(row);
        }
        return rows;
    }

    // The writes (everything but GET) the camera received since the last call,
    // as "METHOD path".
    std::vector<std::string> Changes()
    {
        std::vector<std::string> out;
        bodies.clear();
        for (const RecordedRequest& request : cam.Requests()) {
            if (request.method == "GET")
                continue;
            out.push_back(request.method + " " + request.Path());
            bodies.push_back(request.body);
        }
        cam.ClearRequests();
        return out;
    }
    // The text of <element> in the body of the change number `index` of the
    // last Changes(); "(none)" when it is missing.
    std::string Sent(size_t index, const std::string& element) const
    {
        if (index >= bodies.size())
            return "(no change)";
        const std::string& body = bodies[index];
        const std::string open = "<" + element + ">";
        const size_t start = body.find(open);
        if (start == std::string::npos)
            return body.find("<" + element + "/>") != std::string::npos ? "" : "(none)";
        const size_t end = body.find("</" + element + ">", start);
        return end == std::string::npos ? "(none)" : body.substr(start + open.size(), end - start - open.size());
    }

    // Types `typed` into edit `id` and presses `button`: <element> of the
    // one change the camera received, or, when nothing was changed, the
    // boxes shown ("caption: text", joined by '|').
    std::string SentAfterTyping(QWidget* dialog, int id, const char* typed, int button, const std::string& element)
    {
        Changes();
        boxes.Take();
        Type(dialog, id, typed);
        Click(dialog, button);
        const std::vector<Box> shown = boxes.Take();
        const std::vector<std::string> changes = Changes();
        if (!changes.empty()) {
            EXPECT_EQ(changes.size(), 1u);
            return Sent(0, element);
        }
        std::string text;
        for (const Box& box : shown)
            text += (text.empty() ? "" : "|") + box.caption + ": " + box.text;
        return text;
    }

    SimCamera cam;
    CTrellanApp app;
    void* handle = nullptr;
    BoxRecorder boxes;
    std::vector<std::string> bodies;
};

} // namespace trellantest

// What the tests of Trellan's settings dialogs share: the simulated camera
// with a camera handle on it as the program's current one, every message
// box answered and noted, the dialog's controls by their ids, and the
// requests the camera received.
#pragma once

#include "CTrellanApp.h"
#include "MessageBoxAnswerer.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace trellantest {

class TrellanDialog : public ::testing::Test {
protected:
    TrellanDialog()
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        app.SetCameraHandle(handle);
    }
    ~TrellanDialog() override
    {
        app.SetCameraHandle(nullptr);
        if (handle != nullptr)
            VARKEL_DestroyCameraHandle(handle);
    }

    template <typename Control = QWidget>
    static Control* Find(QWidget* dialog, int id)
    {
        auto* control = dialog->findChild<Control*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static QString Text(QWidget* dialog, int id) { return Find<QLineEdit>(dialog, id)->text(); }
    static bool Enabled(QWidget* dialog, int id) { return Find(dialog, id)->isEnabled(); }
    static void Type(QWidget* dialog, int id, const QString& text) { Find<QLineEdit>(dialog, id)->setText(text); }
    static void Press(QWidget* dialog, int id) { Find<QAbstractButton>(dialog, id)->click(); }
    // Chooses a combo entry as the user does (the selection-change handler runs).
    static void Choose(QWidget* dialog, int id, int index)
    {
        auto* combo = Find<QComboBox>(dialog, id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // The boxes shown since the last call, as "caption: text".
    QStringList TakeBoxes()
    {
        QStringList boxes = answerer->Boxes().mid(seenBoxes);
        seenBoxes = answerer->Boxes().size();
        return boxes;
    }
    std::vector<varkel::test::RecordedRequest> Requests(const std::string& method) const
    {
        std::vector<varkel::test::RecordedRequest> out;
        for (auto& request : cam.Requests())
            if (request.method == method)
                out.push_back(request);
        return out;
    }
    // The one request of this method the camera received; fails otherwise.
    varkel::test::RecordedRequest Only(const std::string& method) const
    {
        auto requests = Requests(method);
        EXPECT_EQ(requests.size(), 1u) << method;
        return requests.empty() ? varkel::test::RecordedRequest{} : requests.front();
    }
    // True when the body holds `elements`, the line breaks and indents
    // between its elements left out.
    static bool Holds(const std::string& body, const std::string& elements)
    {
        std::string compact;
        for (size_t at = 0; at < body.size(); ++at) {
            if (body[at] != '\n') {
                compact += body[at];
                continue;
            }
            while (at + 1 < body.size() && body[at + 1] == ' ')
                ++at;
        }
        return compact.find(elements) != std::string::npos;
    }
    // The text of the label left of control `id` in its grid.
    static QString LabelBeside(QWidget* dialog, int id)
    {
        QWidget* control = Find(dialog, id);
        auto* grid = qobject_cast<QGridLayout*>(control->parentWidget()->layout());
        if (grid == nullptr)
            return QStringLiteral("(no grid)");
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(control), &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* item = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label != nullptr ? label->text() : QStringLiteral("(no label)");
    }
    // The requests that are not GET, in order.
    std::vector<varkel::test::RecordedRequest> Writes() const
    {
        std::vector<varkel::test::RecordedRequest> out;
        for (auto& request : cam.Requests())
            if (request.method != "GET")
                out.push_back(request);
        return out;
    }
    // Types `typed` into edit `id` and presses `button`: the text of the
    // first <element> of the one write the camera received ("(none)" when it
    // has none), or, when nothing was written, the boxes shown ("caption:
    // text", joined by '|').
    std::string SentAfterTyping(QWidget* dialog, int id, const QString& typed, int button, const std::string& element)
    {
        Type(dialog, id, typed);
        cam.ClearRequests();
        Press(dialog, button);
        const QStringList shown = TakeBoxes();
        const auto writes = Writes();
        if (writes.empty())
            return shown.join(u'|').toStdString();
        EXPECT_EQ(writes.size(), 1u);
        const std::string& body = writes.front().body;
        const std::string open = "<" + element + ">";
        const size_t at = body.find(open);
        if (at == std::string::npos)
            return "(none)";
        const size_t start = at + open.size();
        return body.substr(start, body.find('<', start) - start);
    }

    varkel::test::SimCamera cam;
    CTrellanApp app;
    void* handle = nullptr;
    std::unique_ptr<varkel::programtest::MessageBoxAnswerer> answerer =
        std::make_unique<varkel::programtest::MessageBoxAnswerer>(QMessageBox::Ok, true);
    qsizetype seenBoxes = 0;
};

} // namespace trellantest

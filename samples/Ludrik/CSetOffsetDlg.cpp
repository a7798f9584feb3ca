/*
 * Shows three x/y offset pairs read through an event handle and writes edited ones back. The
 * constructor builds the controls and then reads the pairs once; until that read succeeds the
 * edits show zeros. Modify goes the other way, from the edits through a checked copy to the
 * camera. Both directions share offsets_, a flat array in which image i has its x at 2 * i and its
 * y at 2 * i + 1.
 */
#include "CSetOffsetDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DataExchange.h"
#include "LudrikControls.h"
#include "VarkelCtrl.h"
#include "WaitCursor.h"

using namespace ludrik;
using varkel::programs::UnderWaitCursor;

namespace {

// Ids count up in the order of offsets_: image 2 gets 1018 + 4 = 1022 for x and 1023 for y.
constexpr int kFirstEditId = 1018;

} // namespace

CSetOffsetDlg::CSetOffsetDlg(void* eventHandle, QWidget* parent) : QDialog(parent), eventHandle_(eventHandle)
{
    setWindowTitle(QStringLiteral("Capture Image Offset Info"));
    // The x and y of each image in the columns under their headings.
    DialogLayout form(this);
    form.RowWith(DialogLayout::kUnnamed, " ", new QLabel(QStringLiteral("x"), this),
                 new QLabel(QStringLiteral("y"), this));
    for (int image = 0; image < 3; ++image) {
        const QByteArray label = QStringLiteral("Offset %1").arg(image).toLatin1();
        edits_[image * 2] = MakeEdit(this, kFirstEditId + image * 2);
        edits_[image * 2 + 1] = MakeEdit(this, kFirstEditId + image * 2 + 1);
        form.RowWith(DialogLayout::kUnnamed, label.constData(), edits_[image * 2], edits_[image * 2 + 1]);
    }
    modify_ = MakeButton(this, 1011, QStringLiteral("Modify"));
    QPushButton* close = MakeButton(this, 1, QStringLiteral("OK"));
    close->setDefault(true);

    for (const char* note : {"* width, height : same as the resolution of each Channel 0 ~ 2.",
                             "* range of x : min 0, max (full size of image - width of resolution)",
                             "* range of y : min 0, max (full size of image - height of resolution)"})
        form.Row(DialogLayout::kUnnamed, nullptr, new QLabel(QString::fromLatin1(note), this));
    form.ButtonRow({modify_}, {close});

    connect(modify_, &QPushButton::clicked, this, &CSetOffsetDlg::OnModify);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it fills, disables and focuses controls made above.
    OnInitDialog();
}

CSetOffsetDlg::~CSetOffsetDlg() = default;

void CSetOffsetDlg::OnInitDialog()
{
    ShowOffsets();
    ST_VARKEL_EVENT_CAPTURE_OFFSET pairs[3] = {};
    for (int i = 0; i < 3; ++i)
        pairs[i] = {offsets_[i * 2], offsets_[i * 2 + 1]};
    // The call fills the pairs through pointers. They reach offsets_ only on success, so a failed
    // read leaves the zeros on display.
    const VARKEL_RESULT result = UnderWaitCursor(
        [&] { return VARKEL_Event_GetTriggerCaptureInfo(eventHandle_, &pairs[0], &pairs[1], &pairs[2]); });
    if (result == VARKEL_SUCCESS) {
        for (int i = 0; i < 3; ++i) {
            offsets_[i * 2] = pairs[i].horizontal;
            offsets_[i * 2 + 1] = pairs[i].vertical;
        }
        ShowOffsets();
    } else {
        ShowResultText(this, result);
        for (QLineEdit* edit : edits_)
            edit->setEnabled(false);
        // What the edits hold was never the camera's: writing it back would
        // move every capture image to the corner.
        modify_->setEnabled(false);
    }
    edits_[0]->setFocus(Qt::OtherFocusReason);
}

void CSetOffsetDlg::ShowOffsets()
{
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->setText(NumberString(offsets_[i]));
}

void CSetOffsetDlg::OnModify()
{
    // The edits are read into a copy, so when one entry is refused offsets_ keeps its old values
    // and nothing is sent, not even the entries that were fine.
    std::array<int32_t, 6> typed = offsets_;
    varkel::programkit::DataExchange dx(this);
    for (size_t i = 0; i < edits_.size(); ++i)
        dx.Integer(edits_[i], typed[i]);
    if (!dx.Ok())
        return;
    offsets_ = typed;
    // One call carries all three pairs, so changing a single edit still writes the other five
    // numbers again.
    const ST_VARKEL_EVENT_CAPTURE_OFFSET pair0{offsets_[0], offsets_[1]};
    const ST_VARKEL_EVENT_CAPTURE_OFFSET pair1{offsets_[2], offsets_[3]};
    const ST_VARKEL_EVENT_CAPTURE_OFFSET pair2{offsets_[4], offsets_[5]};
    ReportResult(this,
                 UnderWaitCursor([&] { return VARKEL_Event_SetTriggerCaptureInfo(eventHandle_, pair0, pair1, pair2); }));
}

/*
 * Shows the camera's three stream regions in a grid and sends them back one at a time. The
 * constructor builds the rows and then refreshes, so a first read has been tried before a button
 * can be pressed. Data runs from the camera into list_ and through ShowList to the controls;
 * TakeList carries it back into list_, from which Modify sends a single record.
 */
#include "CStreamROIInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace varkel::programkit;

namespace {

// The controls of rows "1" to "3": enable combo, start x, start y, width,
// height, Modify.
constexpr int kRoiRowIds[3][6] = {
    {1045, 1048, 1051, 1536, 1539, 1060},
    {1046, 1049, 1052, 1537, 1540, 1022},
    {1047, 1050, 1053, 1538, 1541, 1061},
};

// The region's start x, start y, width and height. The records are
// byte-packed, so fields are copied, never referenced.
std::array<int32_t, 4> Fields(const ST_VARKEL_STREAM_ROI_INFO& roi)
{
    // This order must match the edits of a row and the column headers, because ShowList and
    // TakeList pair them by index.
    return {roi.startX, roi.startY, roi.width, roi.height};
}

} // namespace

CStreamROIInfoDlg::CStreamROIInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1284"));
    setWindowTitle(QStringLiteral("Stream ROI Info"));
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Stream ROI Info"));
    auto* grid = new QGridLayout(group);
    const char* const headers[] = {"ID", "Enable", "Start X", "Start Y", "Width", "Height"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c])), 0, c);
    // The pattern also accepts an empty edit and sets no upper limit, so TakeList still has to
    // check for a number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int r = 0; r < 3; ++r) {
        Row& row = rows_[r];
        grid->addWidget(new QLabel(QString::number(r + 1)), r + 1, 0);
        row.enabled = new QComboBox;
        row.enabled->setObjectName(QString::number(kRoiRowIds[r][0]));
        // The item index doubles as the stored value of enabled, 0 for false and 1 for true, so
        // the order must stay.
        row.enabled->insertItem(0, QStringLiteral("false"));
        row.enabled->insertItem(1, QStringLiteral("true"));
        row.enabled->setCurrentIndex(0);
        grid->addWidget(row.enabled, r + 1, 1);
        for (int i = 0; i < 4; ++i) {
            row.edits[i] = new QLineEdit;
            // Entry 0 is the combo, hence i + 1: for r = 1 and i = 2 this gives 1537, the width
            // edit in grid column 4.
            row.edits[i]->setObjectName(QString::number(kRoiRowIds[r][i + 1]));
            row.edits[i]->setValidator(digits);
            grid->addWidget(row.edits[i], r + 1, i + 2);
        }
        row.modify = new QPushButton(QStringLiteral("Modify"));
        row.modify->setObjectName(QString::number(kRoiRowIds[r][5]));
        // Buttons in a QDialog are auto-default, so Enter in an edit could otherwise press one.
        row.modify->setAutoDefault(false);
        grid->addWidget(row.modify, r + 1, 6);
        connect(row.modify, &QPushButton::clicked, this, [this, r] { Modify(r); });
    }
    top->addWidget(group);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("1062"));
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &CStreamROIInfoDlg::Refresh);
    top->addWidget(refresh, 0, Qt::AlignRight);

    // Must come last, since it dereferences the controls of every row.
    Refresh();
}

void CStreamROIInfoDlg::Refresh()
{
    // Cleared first so that regions from an earlier read do not linger when this one fails.
    list_ = {};
    const bool read =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetStreamROI(CurrentCameraHandle(), &list_) == VARKEL_SUCCESS; });
    if (!read)
        ShowMessage(this, QStringLiteral("Could not get stream ROI info"));
    ShowList();
    // After a failed read no row can be written until a later Refresh succeeds.
    for (Row& row : rows_)
        row.modify->setEnabled(read);
}

void CStreamROIInfoDlg::ShowList()
{
    for (size_t r = 0; r < rows_.size(); ++r) {
        const ST_VARKEL_STREAM_ROI_INFO& roi = list_.roi[r];
        // A value other than 0 or 1, such as 2, leaves the combo with no selection.
        rows_[r].enabled->setCurrentIndex(roi.enabled >= 0 && roi.enabled < 2 ? roi.enabled : -1);
        const std::array<int32_t, 4> fields = Fields(roi);
        for (size_t i = 0; i < 4; ++i)
            rows_[r].edits[i]->setText(QString::number(fields[i]));
    }
}

// All three rows are taken, so an empty edit in row 3 also stops a Modify of row 1. Returning
// false does not undo what was already stored in list_.
bool CStreamROIInfoDlg::TakeList()
{
    DataExchange dx(this);
    for (size_t r = 0; r < rows_.size(); ++r) {
        ST_VARKEL_STREAM_ROI_INFO& roi = list_.roi[r];
        roi.enabled = rows_[r].enabled->currentIndex();
        std::array<int32_t, 4> fields = Fields(roi);
        for (size_t i = 0; i < 4; ++i)
            dx.Integer(rows_[r].edits[i], fields[i]);
        roi.startX = fields[0];
        roi.startY = fields[1];
        roi.width = fields[2];
        roi.height = fields[3];
    }
    return dx.Ok();
}

void CStreamROIInfoDlg::Modify(int row)
{
    // An edit left without a number has shown its prompt: nothing is sent.
    if (!TakeList())
        return;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetStreamROI(CurrentCameraHandle(), list_.roi[row]); });
    ShowMessage(this, result != VARKEL_SUCCESS ? QStringLiteral("Could not set stream ROI.")
                                               : QStringLiteral("Success."));
}

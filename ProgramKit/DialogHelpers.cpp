/*
 * Puts camera values into dialog controls, reads the user's choices back, and shows the boxes that
 * report an outcome. A value marked as not reported leaves its control empty and disabled;
 * ChosenIndexOr then returns the camera's own field, so a combo nobody could use changes nothing.
 * The address edit's validator and the check for a whole address share one pattern, so they agree
 * on what a field may hold. All boxes go through ShowBox, which returns only when the user has
 * closed the box.
 */
#include "DialogHelpers.h"

#include "EditWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>

#include "NumberText.h"
#include "ResultTexts.h"

namespace varkel::programkit {

namespace {

// A 16-bit field is widened before the test, so its all-ones mark arrives as 65535 and not as
// 0xFFFFFFFF. Both marks are therefore checked, and a 32-bit field holding 65535 counts as not
// reported too.
constexpr uint32_t kNotReported16 = 65535;
constexpr uint32_t kNotReported32 = 0xFFFFFFFFu;

// The item data as the whole unsigned number it holds; an entry never given
// data holds 0, as a list entry of the class library does.
bool ItemDataEquals(const QVariant& data, uint16_t value)
{
    if (!data.isValid())
        return value == 0;
    bool ok = false;
    // Compared at full width: item data 65537 does not match 1, as it would if cut to 16 bits.
    // Data that does not convert to a number matches nothing.
    const qulonglong number = data.toULongLong(&ok);
    return ok && number == value;
}

// The window a box of `parent` is shown over: the parent's own window, or,
// while that is still being built (not shown yet), the nearest shown window
// it belongs to.
QWidget* ShownWindow(QWidget* parent)
{
    QWidget* window = parent != nullptr ? parent->window() : nullptr;
    // The parent widget of a window is the window's owner, so each turn climbs one window; the
    // result is null when none of them is visible.
    while (window != nullptr && !window->isVisible())
        window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    return window;
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption)
{
    QMessageBox box(icon, caption.isEmpty() ? ProgramCaption() : caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // A box raised while its dialog is built stays the dialog's, and is
    // centred over the window the dialog opens from, not at the corner.
    QWidget* shown = ShownWindow(parent);
    if (parent != nullptr && !parent->window()->isVisible() && shown != nullptr) {
        // The box needs its final size before its centre can be used. Over a window centred at
        // (800, 500), a box of 300 x 120 has its own centre at (149, 59) and moves to (651, 441).
        box.adjustSize();
        box.move(shown->frameGeometry().center() - box.rect().center());
    }
    box.exec();
}

void SelectAndEnable(QComboBox* combo, int index, bool enabled)
{
    combo->setCurrentIndex(index);
    combo->setEnabled(enabled);
}

} // namespace

bool IsNotReported(uint32_t value)
{
    return value == kNotReported16 || value == kNotReported32;
}

bool IsNotReported(std::string_view field)
{
    return field == "NA";
}

void SelectOrNone(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int ChosenIndex(const QComboBox* combo)
{
    return combo->isEnabled() ? combo->currentIndex() : -1;
}

uint16_t ChosenIndexOr(const QComboBox* combo, uint16_t field)
{
    // Entry 0 is a real choice, so only a negative index falls back to the field.
    const int index = ChosenIndex(combo);
    return index >= 0 ? static_cast<uint16_t>(index) : field;
}

void SetEditNumber(QLineEdit* edit, uint32_t value)
{
    if (edit == nullptr)
        return;
    // The marks are tested before the cast below, which would show 0xFFFFFFFF as -1.
    if (IsNotReported(value)) {
        edit->setText(QString());
        edit->setEnabled(false);
        return;
    }
    // The cast shows the upper half of the range as negative numbers: 4294967286 appears as -10.
    edit->setText(QString::fromStdString(DecimalText(static_cast<int32_t>(value))));
    // An earlier fill may have disabled this edit, so a reported value has to enable it again.
    edit->setEnabled(true);
}

void SelectComboItemByData(QComboBox* combo, uint16_t value, bool byItemData)
{
    if (combo == nullptr)
        return;
    const int count = combo->count();
    if (byItemData) {
        for (int i = 0; i < count; ++i) {
            if (ItemDataEquals(combo->itemData(i, Qt::UserRole), value)) {
                SelectAndEnable(combo, i, true);
                return;
            }
        }
        SelectAndEnable(combo, -1, false);
        return;
    }
    // With three entries, values 0 to 2 are selected, while 3 and above clear and disable the
    // combo.
    if (value == kNotReported16 || static_cast<int>(value) >= count) {
        SelectAndEnable(combo, -1, false);
        return;
    }
    SelectAndEnable(combo, value, true);
}

QLineEdit* NewAddressEdit(QWidget* parent, int id)
{
    auto* edit = Named(new QLineEdit(parent), id);
    TakeAddressOnly(edit);
    return edit;
}

namespace {

// An octet with no leading zero, four of them joined by dots.
QRegularExpression AddressPattern()
{
    // The alternatives cover 250-255, 200-249, 100-199 and 0-99 in turn, so neither 256 nor 01 is
    // a whole match.
    const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    return QRegularExpression(octet + QStringLiteral("(\\.") + octet + QStringLiteral("){3}"));
}

} // namespace

void TakeAddressOnly(QLineEdit* edit)
{
    // The validator lets an unfinished address such as "1.2" stand while it is being typed, so
    // reading code still needs IsWholeAddress. The edit is its parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(AddressPattern(), edit));
    edit->setMaxLength(15);
    varkel::programs::WidenToValue(edit, varkel::programs::kWidestIPv4);
}

bool IsWholeAddress(const QString& text)
{
    // Without the anchors a match inside a longer text would do, and "1.2.3.4.5" would pass.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(AddressPattern().pattern()));
    return whole.match(text.trimmed()).hasMatch();
}

std::string AddressText(const QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {};
    QStringList fields = text.split(QLatin1Char('.'));
    while (fields.size() < 4)
        fields.append(QString());
    std::string address;
    // Fields past the fourth are dropped. The clamp also covers text placed by setText, which the
    // validator does not check: 300 becomes 255.
    for (qsizetype i = 0; i < 4; ++i) {
        // The edit's validator lets only 0..255 into a field.
        const int32_t octet = std::clamp(LeadingInteger(fields[i].toStdString()), 0, 255);
        if (i > 0)
            address += '.';
        address += DecimalText(octet);
    }
    return address;
}

void LayOutAboutBox(QDialog* box, const QString& caption, const QString& text, const QIcon& icon)
{
    box->setWindowTitle(caption);
    auto* picture = new QLabel(box);
    picture->setPixmap(icon.pixmap(32, 32));
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(new QLabel(text, box), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    // The button box only emits a signal; this connection is what closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QString ProgramCaption()
{
    // Qt falls back to the application name when no display name is set.
    return QGuiApplication::applicationDisplayName();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& caption)
{
    ShowBox(parent, QMessageBox::NoIcon, text, caption);
}

void ShowWarning(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Warning, text, QString());
}

void ShowMessage(QWidget* parent, const std::string& text, const QString& caption)
{
    ShowMessage(parent, QString::fromStdString(text), caption);
}

void ShowFailure(QWidget* parent, VARKEL_RESULT code)
{
    ShowMessage(parent, GetErrorCodeText(static_cast<uint32_t>(code)), QStringLiteral("Fail"));
}

void ShowSuccess(QWidget* parent)
{
    ShowMessage(parent, QStringLiteral("Success."));
}

bool ReportChange(QWidget* parent, VARKEL_RESULT code)
{
    if (code != VARKEL_SUCCESS) {
        ShowFailure(parent, code);
        return false;
    }
    ShowSuccess(parent);
    return true;
}

// Unlike ReportChange it shows nothing on success, so it can precede the filling of the controls
// without a box in between.
bool ReportRead(QWidget* parent, VARKEL_RESULT code)
{
    if (code != VARKEL_SUCCESS) {
        ShowFailure(parent, code);
        return false;
    }
    return true;
}

} // namespace varkel::programkit

/*
 * Moves values between record fields and Qt controls. The Show functions disable a control whose
 * value was not reported, while the Take functions look at the field itself, not the control, to
 * decide whether to overwrite it.
 */
#include "RecordControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstring>
#include <optional>
#include <string>

#include "Ipv6Text.h"

namespace varkel::programkit {

QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = Named(new QComboBox(parent), id);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    // Qt selects the first item added to an empty list, so the selection is cleared after filling.
    combo->setCurrentIndex(-1);
    return combo;
}

void Fill(QComboBox* combo, std::span<const char* const> items)
{
    combo->clear();
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    combo->setCurrentIndex(0);
}

void SelectData(QComboBox* combo, int data)
{
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void ShowFlag(QCheckBox* check, int64_t flag)
{
    check->setChecked(flag == 1);
    // The cast to 32 bits turns a flag of -1 into 4294967295, the all-ones mark.
    check->setEnabled(!IsNotReported(static_cast<uint32_t>(flag)));
}

void ShowText(QLineEdit* edit, std::string_view text)
{
    const bool reported = !IsNotReported(text);
    edit->setText(reported ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : QString());
    edit->setEnabled(reported);
}

namespace {

void Take(char* field, size_t width, const QLineEdit* edit, bool ipv6)
{
    // strnlen keeps the read inside the field even when it has no terminating zero.
    if (IsNotReported(std::string_view(field, strnlen(field, width))))
        return;
    const std::string typed = edit->text().toStdString();
    // Without a shorter form the typed text is copied, cut to the field if need be.
    const std::optional<std::string> shorter = ipv6 ? text::ShorterIPv6(typed, width) : std::nullopt;
    CopyStringToBuffer(shorter ? *shorter : typed, field, width);
}

} // namespace

void TakeText(char* field, size_t width, const QLineEdit* edit) { Take(field, width, edit, false); }

void TakeIPv6Text(char* field, size_t width, const QLineEdit* edit) { Take(field, width, edit, true); }

} // namespace varkel::programkit

/*
 * Moves a record's text into an edit and back, with both directions testing the same mark, so a
 * field shown disabled is not overwritten.
 */
#include "RecordControls.h"

#include <QLineEdit>

#include <algorithm>
#include <cstring>

using namespace varkel::programkit;

void ShowRecordText(QLineEdit* edit, std::string_view text)
{
    const bool reported = !IsNotReported(text);
    edit->setText(reported ? QString::fromStdString(std::string(text)) : QString());
    edit->setEnabled(reported);
}

void ReadRecordText(QLineEdit* edit, char* field, size_t width)
{
    // strnlen stops at the width, so an unterminated field is not read past its end.
    if (IsNotReported(std::string_view(field, strnlen(field, width))))
        return;
    CopyStringToBuffer(edit->text().toStdString(), field, width);
}


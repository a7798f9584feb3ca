// How the settings dialogs show and take back a record's text fields and
// pick new ids, with the camera's not-reported mark "NA" kept as it came.
#pragma once

#include "DialogHelpers.h"
#include "ResultTexts.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;

using varkel::programkit::IsNotReported;

// Shows the text and enables the edit, or empties and disables it for "NA".
void ShowRecordText(QLineEdit* edit, std::string_view text);
template <size_t N>
void ShowRecordText(QLineEdit* edit, const char (&field)[N])
{
    ShowRecordText(edit, varkel::programkit::FieldText(field));
}

// Takes the edit's text into the field (cut to fit), unless the field holds "NA".
void ReadRecordText(QLineEdit* edit, char* field, size_t width);
template <size_t N>
void ReadRecordText(QLineEdit* edit, char (&field)[N])
{
    ReadRecordText(edit, field, N);
}


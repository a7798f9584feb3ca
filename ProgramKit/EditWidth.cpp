#include "EditWidth.h"

#include <QLineEdit>

#include <algorithm>

namespace varkel::programs {
namespace {

// The line edit's frame and text margins.
constexpr int kEditPadding = 16;

int DigitsWidth(const QLineEdit* edit, int characters)
{
    return edit->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
}

} // namespace

void WidenToText(QLineEdit* edit)
{
    const int text = edit->fontMetrics().horizontalAdvance(edit->text());
    edit->setMinimumWidth(std::min(text, DigitsWidth(edit, kWidestEditCharacters)) + kEditPadding);
}

void WidenToCharacters(QLineEdit* edit, int characters)
{
    edit->setMinimumWidth(DigitsWidth(edit, characters) + kEditPadding);
}

void NarrowToCharacters(QLineEdit* edit, int characters)
{
    edit->setMaximumWidth(DigitsWidth(edit, characters) + kEditPadding);
}

} // namespace varkel::programs

#include "EditWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace varkel::programs {
namespace {

// The line edit keeps two pixels each side of its text; the cursor takes
// one after it, and the laid-out text may round one wider than measured.
constexpr int kInnerMargins = 2 * 2;
constexpr int kCursorAndRounding = 2;

QString Digits(int characters)
{
    return QString(characters, QLatin1Char('0'));
}

} // namespace

int WidthToShow(const QLineEdit* edit, const QString& text)
{
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + kInnerMargins + kCursorAndRounding +
                      margins.left() + margins.right();
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    const QSize contents(inner, edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, contents, edit).width();
}

void WidenToText(QLineEdit* edit)
{
    const QString widest = Digits(kWidestEditCharacters);
    edit->setMinimumWidth(std::min(WidthToShow(edit, edit->text()), WidthToShow(edit, widest)));
}

void WidenToValue(QLineEdit* edit, const char* widest)
{
    const QString held = QString::fromLatin1(widest).left(edit->maxLength());
    edit->setMinimumWidth(std::max(edit->minimumWidth(), WidthToShow(edit, held)));
}

void WidenToCharacters(QLineEdit* edit, int characters)
{
    const QString held = Digits(std::min(characters, edit->maxLength()));
    edit->setMinimumWidth(std::max(edit->minimumWidth(), WidthToShow(edit, held)));
}

void FitToCharacters(QLineEdit* edit, int characters)
{
    edit->setFixedWidth(WidthToShow(edit, Digits(characters)));
}

} // namespace varkel::programs

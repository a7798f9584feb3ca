#include "LongestValues.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace varkel::programtest {

int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    const int line = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().width() - 2 * line - margins.left() - margins.right() - 2 * 2;
}

std::string LongestValueFault(QWidget* dialog, int id, const char* value)
{
    const std::string edit_name = "edit " + std::to_string(id);
    auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
    if (edit == nullptr)
        return edit_name + " missing";
    edit->setText(QString::fromLatin1(value));
    // An edit holds no more than its field: the value cut to that.
    const QString held = QString::fromLatin1(value).left(edit->maxLength());
    if (edit->text() != held)
        return edit_name + " holds \"" + edit->text().toStdString() + "\" of \"" + value + "\"";
    const int text = edit->fontMetrics().horizontalAdvance(held);
    if (text + 1 > TextRoom(edit))
        return edit_name + " shows " + std::to_string(TextRoom(edit)) + " px of \"" + value + "\" (" +
               std::to_string(text + 1) + " px)";
    return {};
}

} // namespace varkel::programtest

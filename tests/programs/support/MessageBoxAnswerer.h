// Answers the next message box a window under test opens (they run modal
// loops of their own): it waits for the box, notes its caption and text,
// and presses the given button.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace varkel::programtest {

class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer);
    // With `everyBox`, it goes on answering every box that opens and notes
    // each one as "caption: text" in Boxes().
    MessageBoxAnswerer(QMessageBox::StandardButton answer, bool everyBox);

    bool Answered() const { return answered_; }
    const QString& Caption() const { return caption_; }
    const QString& Text() const { return text_; }
    const QStringList& Boxes() const { return boxes_; }

private:
    void Look();

    QMessageBox::StandardButton answer_;
    QTimer timer_;
    bool everyBox_ = false;
    bool answered_ = false;
    QStringList boxes_;
    QString caption_;
    QString text_;
};

} // namespace varkel::programtest

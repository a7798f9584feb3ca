// The dialogs a program shows while it lives (message boxes aside), by
// their captions. Each is closed as soon as it shows, or, as a user would
// leave it, when the deadline has passed.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace varkel::programtest {

class ShownDialogs : public QObject {
public:
    // Longest a dialog stays, and a closed window may take to go once what
    // holds it has ended.
    static constexpr int kDeadlineMs = 10000;

    // `window` is the program's own window, never counted.
    ShownDialogs(QWidget* window, bool closeAtOnce);
    ~ShownDialogs() override;
    ShownDialogs(const ShownDialogs&) = delete;
    ShownDialogs& operator=(const ShownDialogs&) = delete;

    bool DeadlinePassed() const { return !closeAtOnce_ && !deadline_.isActive(); }
    QStringList titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool closeAtOnce_;
    QTimer deadline_;
};

} // namespace varkel::programtest

// Watches a window while a call runs from its thread: asks it to repaint
// every 20 ms and records a paint that arrives while the wait cursor shows,
// which only happens when the window keeps painting during the call. Once
// seen, runs `onSeen` (e.g. letting a silent camera go so the call ends).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace varkel::programtest {

class SilentCamera;

class BusyWindowProbe : public QObject {
public:
    BusyWindowProbe(QWidget* window, std::function<void()> onSeen);
    ~BusyWindowProbe() override;

    // A paint arrived while the wait cursor was shown.
    bool PaintedUnderWaitCursor() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool WaitCursorShown();

    QPointer<QWidget> window_;
    std::function<void()> onSeen_;
    QTimer timer_;
    bool seen_ = false;
};

// Shows `window` and runs `call` (camera calls on `silent`) under a probe
// that lets the camera go once the window painted under the wait cursor, so
// the calls after fail at once. True when it painted so (false also when the
// window could not be shown).
bool PaintsWhileCalling(QWidget* window, SilentCamera& silent, const std::function<void()>& call);

} // namespace varkel::programtest

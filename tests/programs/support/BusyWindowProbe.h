// Watches a window while a call runs from its thread: asks it and its
// widgets to repaint every 20 ms and counts the paints (of the window or a
// widget in it) that arrive while the wait cursor shows,
// which only happens when the window keeps painting during the call. At the
// first, runs `onSeen` (e.g. letting a silent camera go so the call ends).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

namespace varkel::programtest {

class SilentCamera;

class BusyWindowProbe : public QObject {
public:
    BusyWindowProbe(QWidget* window, std::function<void()> onSeen);
    ~BusyWindowProbe() override;

    // A paint arrived while the wait cursor was shown.
    bool PaintedUnderWaitCursor() const { return seen_; }
    // The paints under the wait cursor so far (read on any thread).
    const std::atomic<uint64_t>& Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool WaitCursorShown();

    QPointer<QWidget> window_;
    std::function<void()> onSeen_;
    QTimer timer_;
    bool seen_ = false;
    std::atomic<uint64_t> paints_{0};
};

// Shows `window` and runs `call` (camera calls on `silent`) under a probe,
// the camera silent throughout: each request is held until the window has
// painted under the wait cursor since it came, then fails. True when the
// window so painted through every request (false also when the window could
// not be shown); what failed is printed.
bool PaintsWhileCalling(QWidget* window, SilentCamera& silent, const std::function<void()>& call);

} // namespace varkel::programtest

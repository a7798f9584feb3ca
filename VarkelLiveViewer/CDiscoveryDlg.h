// The modeless progress dialog of a discovery round: a banner header, a
// progress bar the frame steps and a Cancel button. It owns the round's
// worker, which hands each camera found to the camera pane.
//
// Cancel hides the dialog at once and gives the frame back; the round runs
// on (it cannot be interrupted) and its cameras are still listed. The frame
// deletes the dialog once the worker has ended.
#pragma once

#include "CDiscoveryWorker.h"

#include <QDialog>

class QProgressBar;

namespace viewer {

class CCameraView;

class CDiscoveryDlg : public QDialog {
    Q_OBJECT
public:
    // `receiver` lists the cameras found (none listed without one).
    CDiscoveryDlg(CCameraView* receiver, const QPixmap& banner, QWidget* parent);
    ~CDiscoveryDlg() override;   // waits for a round that still runs

    // Starts the worker; false when its thread cannot be made.
    bool StartDiscovery();
    // Waits for the worker to end.
    void StopDiscovery();
    bool WorkerRunning() const { return worker_.Running(); }

    // One step of the bar (wrapping at its end).
    void StepIt();
    QProgressBar* Progress() const { return progress_; }

    static constexpr int kStep = 2;

public slots:
    // Cancel (also Escape and the window's close): the dialog hides.
    void reject() override;

private:
    static QPixmap HeaderImage(const QPixmap& banner, const QFont& font, const QColor& background);

    CCameraView* receiver_;
    QProgressBar* progress_;
    CDiscoveryWorker worker_;
};

} // namespace viewer

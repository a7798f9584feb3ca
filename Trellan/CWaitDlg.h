// The "Discovery" progress box: "Wait" and a row of dots that grows every
// half second while a discovery round runs. The main window closes it with
// CloseSoon once the round has ended.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class QLabel;

namespace trellan {

class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent = nullptr);

    // Ends the dialog (accepted) 100 ms from now.
    void CloseSoon();
    // One tick of the dots: past 30 dots they restart at "..".
    void Tick();
    const QString& Dots() const { return dots_; }

signals:
    // The dialog is up: the round may start.
    void started();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* dotsLabel_ = nullptr;
    QString dots_;
    QTimer dotsTimer_;
    QTimer closeTimer_;
};

} // namespace trellan

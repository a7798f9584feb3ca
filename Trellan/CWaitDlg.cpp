/*
 * Shows a small box whose row of dots is driven by a repeating timer and which closes through a
 * second, single-shot timer. Each show resets the dots, starts the repeating timer and emits
 * started, so a receiver has to be connected before the dialog is shown. CloseSoon only arms the
 * closing timer and returns; the accept comes later from the event loop.
 */
#include "CWaitDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace trellan {

namespace {
constexpr int kDotsPeriodMs = 500;
constexpr int kCloseDelayMs = 100;
constexpr int kMaxDots = 30;
} // namespace

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Discovery"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wait"), this));
    dotsLabel_ = new QLabel(QStringLiteral("."), this);
    dotsLabel_->setObjectName(QStringLiteral("1004"));
    dotsLabel_->setMinimumWidth(200);
    layout->addWidget(dotsLabel_);
    // The round cannot be cancelled: the button exists but is never shown.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setVisible(false);
    dotsTimer_.setInterval(kDotsPeriodMs);
    connect(&dotsTimer_, &QTimer::timeout, this, &CWaitDlg::Tick);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        dotsTimer_.stop();
        accept();
    });
}

void CWaitDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The label shows one dot while dots_ is empty, so the first tick leaves the label as it is
    // and the second shows two.
    dots_.clear();
    dotsLabel_->setText(QStringLiteral("."));
    dotsTimer_.start();
    emit started();
}

void CWaitDlg::CloseSoon()
{
    closeTimer_.start();
}

void CWaitDlg::Tick()
{
    // Tested before the append: the row reaches 31 dots, and the next tick sets two and adds one,
    // showing three.
    if (dots_.size() > kMaxDots)
        dots_ = QStringLiteral("..");
    dots_ += QLatin1Char('.');
    dotsLabel_->setText(dots_);
}

} // namespace trellan

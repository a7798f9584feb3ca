/*
 * Shows the progress of a discovery round while a worker thread searches, and passes each camera
 * found to the pane through a queued call. The owner starts the round with StartDiscovery, steps
 * the bar with StepIt while WorkerRunning holds, and then deletes the dialog. Hiding and ending
 * are separate: reject touches only the window, while StopDiscovery, which the destructor also
 * runs, waits for the worker.
 */
#include "CDiscoveryDlg.h"

#include "CCameraView.h"
#include "ThreadHandOver.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace viewer {

CDiscoveryDlg::CDiscoveryDlg(CCameraView* receiver, const QPixmap& banner, QWidget* parent)
    : QDialog(parent), receiver_(receiver)
{
    setObjectName(QStringLiteral("DiscoveryDialog"));
    setWindowTitle(QStringLiteral("Discovery cameras"));
    // The frame stays blocked while the dialog shows, and free once it hides.
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    // No margin at the top and sides, so the banner fills the width fixed below.
    layout->setContentsMargins(0, 0, 0, 8);
    auto* header = new QLabel(this);
    header->setObjectName(QStringLiteral("DiscoveryHeader"));
    header->setPixmap(HeaderImage(banner, font(), palette().color(QPalette::Window)));
    header->setFixedHeight(banner.height());
    layout->addWidget(header);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    body->addWidget(progress_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDiscoveryDlg::reject);
    body->addWidget(buttons);
    layout->addLayout(body);
    setFixedWidth(banner.width());
}

CDiscoveryDlg::~CDiscoveryDlg()
{
    StopDiscovery();
}

QPixmap CDiscoveryDlg::HeaderImage(const QPixmap& banner, const QFont& font, const QColor& background)
{
    QPixmap header(banner.width(), banner.height());
    // The fill shows through wherever the banner is transparent.
    header.fill(background);
    QPainter p(&header);
    p.drawPixmap(0, 0, banner);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(header.rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("Discovery cameras. Taskes a few minutes."));
    return header;
}

bool CDiscoveryDlg::StartDiscovery()
{
    StopDiscovery();
    // The pointer is copied so that the worker's callback does not refer to this dialog.
    CCameraView* pane = receiver_;
    return worker_.Start([pane](DiscoveredCamera found) {
        // Runs on the worker. The pane outlives the worker (the frame deletes
        // this dialog, which waits for it, before the pane); a call that is
        // never delivered frees its copy.
        if (pane != nullptr)
            varkel::programs::InvokeQueued(pane, [pane, found = std::move(found)] { pane->OnAddCamera(found); });
    });
}

void CDiscoveryDlg::StopDiscovery()
{
    worker_.Wait();
}

void CDiscoveryDlg::StepIt()
{
    // The range is 0 to 100: 98 steps to 100, and the next value, 102, wraps to 0.
    const int next = progress_->value() + kStep;
    progress_->setValue(next > progress_->maximum() ? progress_->minimum() : next);
}

void CDiscoveryDlg::reject()
{
    // QDialog::reject is not called, so neither finished nor rejected is emitted.
    hide();
    setResult(QDialog::Rejected);
}

} // namespace viewer

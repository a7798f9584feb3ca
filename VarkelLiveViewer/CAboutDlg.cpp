#include "CAboutDlg.h"

#include "ViewerImages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace viewer {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About VarkelLiveViewer"));
    auto* icon = new QLabel(this);
    icon->setPixmap(ViewerImages::ApplicationIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("VarkelLiveViewer, Version 3.1.2.0"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

} // namespace viewer

#include "CSnapShotPathDlg.h"

#include "DialogHelpers.h"
#include "EditWidth.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>

namespace viewer {

CSnapShotPathDlg::CSnapShotPathDlg(const QString& path, QWidget* parent) : QDialog(parent), path_(path)
{
    setObjectName(QStringLiteral("316"));
    setWindowTitle(QStringLiteral("Set SnapShot Path"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);
    folder_ = new QLineEdit(path_, this);
    folder_->setObjectName(QStringLiteral("1002"));
    folder_->setReadOnly(true);
    // A folder path of 64 characters shows whole.
    varkel::programs::WidenToCharacters(folder_, varkel::programs::kWidestEditCharacters);
    browse_ = new QToolButton(this);
    browse_->setObjectName(QStringLiteral("Browse"));
    browse_->setText(QStringLiteral("..."));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    grid->addWidget(folder_, 0, 0, 1, 3);
    grid->addWidget(browse_, 0, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(ok, 1, 1);
    grid->addWidget(cancel, 1, 2, 1, 2);
    connect(browse_, &QToolButton::clicked, this, &CSnapShotPathDlg::OnBrowse);
    connect(ok, &QPushButton::clicked, this, &CSnapShotPathDlg::OnClickedOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSnapShotPathDlg::SetFolder(const QString& folder)
{
    folder_->setText(folder);
}

void CSnapShotPathDlg::OnBrowse()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select SnapShot Path"), folder_->text());
    if (!chosen.isEmpty())
        SetFolder(chosen);
}

void CSnapShotPathDlg::OnClickedOK()
{
    const QString text = folder_->text();
    if (text.isEmpty()) {
        varkel::programkit::ShowMessage(this, QStringLiteral("Invalid SnapShot Path."));
        return;
    }
    path_ = text;
    accept();
}

} // namespace viewer

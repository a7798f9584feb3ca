/*
 * Lets the user pick a folder, starting from the path passed in. The browse button writes its
 * choice into a read-only edit, and only OnClickedOK copies the edit into path_, so GetPath still
 * gives the former path after Cancel.
 */
#include "CSnapShotPathDlg.h"

#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>

namespace viewer {

using varkel::programkit::DialogLayout;

CSnapShotPathDlg::CSnapShotPathDlg(const QString& path, QWidget* parent) : QDialog(parent), path_(path)
{
    setObjectName(QStringLiteral("316"));
    setWindowTitle(QStringLiteral("Set SnapShot Path"));
    setSizeGripEnabled(true);
    DialogLayout form(this);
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
    form.RowWith(DialogLayout::kUnnamed, nullptr, folder_, browse_);
    form.ButtonRow({}, {ok, cancel});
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
    // Browsing starts at the folder now in the edit, so a second browse begins at the previous
    // choice.
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select SnapShot Path"), folder_->text());
    // A cancelled folder dialog returns an empty string; the folder shown then stays.
    if (!chosen.isEmpty())
        SetFolder(chosen);
}

void CSnapShotPathDlg::OnClickedOK()
{
    const QString text = folder_->text();
    // The edit can be empty when the dialog was opened with an empty path and no folder has been
    // chosen since. The dialog stays open and path_ is untouched.
    if (text.isEmpty()) {
        varkel::programkit::ShowMessage(this, QStringLiteral("Invalid SnapShot Path."));
        return;
    }
    path_ = text;
    accept();
}

} // namespace viewer

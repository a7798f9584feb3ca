// "Set SnapShot Path": the folder snapshots go to, changed only through the
// browse button; an empty folder is refused.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QToolButton;

namespace viewer {

class CSnapShotPathDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSnapShotPathDlg(const QString& path, QWidget* parent = nullptr);

    QString GetPath() const { return path_; }
    QLineEdit* FolderEdit() const { return folder_; }
    QToolButton* BrowseButton() const { return browse_; }

    // Sets the folder as the browse button does.
    void SetFolder(const QString& folder);
    void OnClickedOK();

private:
    void OnBrowse();

    QString path_;
    QLineEdit* folder_ = nullptr;
    QToolButton* browse_ = nullptr;
};

} // namespace viewer

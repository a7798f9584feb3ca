// The base of the viewer's camera settings dialogs: the camera they work on,
// and closing at once, silently, when a dialog could not read the camera
// its start needs.
#pragma once

#include <QDialog>

namespace viewer {

class CCameraItem;

class CCameraDialog : public QDialog {
    Q_OBJECT
public:
    CCameraDialog(CCameraItem* camera, QWidget* parent) : QDialog(parent), camera_(camera) {}

    // False when the start could not read the camera: the dialog then ends
    // as cancelled as soon as it is shown, without a message.
    bool Loaded() const { return loaded_; }

protected:
    void showEvent(QShowEvent* event) override;

    CCameraItem* const camera_;   // not owned
    bool loaded_ = true;
};

} // namespace viewer

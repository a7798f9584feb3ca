/*
 * Edits a camera's talk method and TCP port. The constructor builds the controls and reads the
 * camera once through InitDialog; exec shows the dialog only if that read succeeded. The record
 * read stays in talkInfo_, and OnModify falls back on it for what the controls do not give.
 */
#include "CSetupTalkDlg.h"

#include "CCameraItem.h"
#include "DataExchange.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace viewer {

using varkel::programkit::DialogLayout;

CSetupTalkDlg::CSetupTalkDlg(CCameraItem* camera, QWidget* parent) : QDialog(parent), camera_(camera)
{
    setObjectName(QStringLiteral("324"));
    setWindowTitle(QStringLiteral("Setup Talking"));
    DialogLayout form(this);
    mode_ = form.Combo(1092, "Talk mode");
    port_ = form.DigitEdit(1093, "TCP Port");
    modify_ = new QPushButton(QStringLiteral("Modify"), this);
    modify_->setDefault(true);
    form.AtRight(1, modify_);

    mode_->addItem(QStringLiteral("sipRtp"), kMethodSipRtp);
    mode_->addItem(QStringLiteral("tcpDirect"), kMethodTcpDirect);
    // A combo selects its first entry as soon as it is added, so the selection is cleared again,
    // before the connect, to keep OnModeChanged from running.
    mode_->setCurrentIndex(-1);
    connect(mode_, &QComboBox::currentIndexChanged, this, &CSetupTalkDlg::OnModeChanged);
    connect(modify_, &QPushButton::clicked, this, &CSetupTalkDlg::OnModify);
    // Read here, as the other camera dialogs read, so that a close of the
    // frame during the read is honoured before the dialog would show.
    loaded_ = InitDialog();
}

int CSetupTalkDlg::exec()
{
    if (!loaded_)
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CSetupTalkDlg::InitDialog()
{
    talkInfo_ = ST_VARKEL_TALK_INFO{};
    if (camera_ == nullptr ||
        CameraCall(camera_, [this](void* handle) { return VARKEL_GetTalkInfo(handle, &talkInfo_); }) != VARKEL_SUCCESS)
        return false;
    // A method without an entry makes findData return -1, so nothing is selected and OnModify
    // sends the method as it was read.
    mode_->setCurrentIndex(mode_->findData(int(talkInfo_.method)));
    // 0 to 65535: every port the camera can name shows as it is.
    port_->setText(QString::number(talkInfo_.portNo));
    // Called directly because currentIndexChanged is not emitted when the index stays the same.
    OnModeChanged();
    return true;
}

void CSetupTalkDlg::OnModeChanged()
{
    if (mode_->currentIndex() >= 0)
        port_->setEnabled(mode_->currentData().toInt() == kMethodTcpDirect);
}

void CSetupTalkDlg::OnModify()
{
    uint32_t port = 0;
    varkel::programkit::DataExchange dx(this);
    dx.Unsigned(port_, port, 0, 65535);
    if (!dx.Ok())
        return;
    ST_VARKEL_TALK_INFO info{};
    info.method = mode_->currentIndex() >= 0 ? static_cast<uint16_t>(mode_->currentData().toInt()) : talkInfo_.method;
    info.portNo = static_cast<uint16_t>(port);
    // No control shows the audio format, so the value read goes back with the new settings.
    info.audioFormat = talkInfo_.audioFormat;
    if (camera_ != nullptr &&
        CameraCall(camera_, [&info](void* handle) { return VARKEL_SetTalkInfo(handle, info); }) == VARKEL_SUCCESS) {
        accept();
        return;
    }
    varkel::programkit::ShowMessage(this, QStringLiteral("Could not modify talk info"));
}

} // namespace viewer

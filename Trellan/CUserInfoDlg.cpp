/*
 * Shows a camera's user accounts in a list and lets the user add, change or delete one.
 * LoadUserList reads the accounts into users_ and builds one list row per record in the same
 * order, so a row's position serves both as the index into users_ and as the index given to the
 * camera. The add, modify and delete handlers send their change to the camera and then load the
 * list again, whatever the result. The records hold passwords, so users_ and the handlers' local
 * copies are overwritten before they are dropped.
 */
#include "CUserInfoDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <string.h>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// Uses explicit_bzero because a plain memset on a record that is not read again may be optimised
// away.
void Wipe(ST_VARKEL_USER_ACCOUNT_INFO& user)
{
    explicit_bzero(&user, sizeof user);
}

// The longest user name cameras take.
constexpr int kUserNameCharacters = 32;

} // namespace

CUserInfoDlg::CUserInfoDlg(QWidget* parent)
    : QDialog(parent),
      list_(MakeList(235, {{"index", 50, "000"},
                           {"ID", 50, "00000"},
                           {"User Name", 100, varkel::programs::WidestText(kUserNameCharacters)}})),
      id_(Named(new QLineEdit, 1163)), userName_(Named(new QLineEdit, 1164)), password_(Named(new QLineEdit, 1165))
{
    setWindowTitle(QStringLiteral("User Info"));
    id_->setReadOnly(true);
    password_->setEchoMode(QLineEdit::Password);

    DialogLayout form(this);
    DialogLayout listGroup = form.Group("User List");
    listGroup.Grow(list_);
    auto* add = MakeButton("Add", 1020);
    auto* remove = MakeButton("Delete", 236);
    listGroup.Line(nullptr, {add, remove});

    form.Row(1163, "ID", id_);
    form.Row(1164, "User Name", userName_);
    form.Row(1165, "Password", password_);
    auto* modify = MakeButton("Modify", 1017);
    form.AtRight(1017, modify);

    connect(list_, &QTreeWidget::itemClicked, this, &CUserInfoDlg::ShowSelectedUser);
    connect(add, &QPushButton::clicked, this, &CUserInfoDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CUserInfoDlg::OnDelete);
    connect(modify, &QPushButton::clicked, this, &CUserInfoDlg::OnModify);
    LoadUserList();
}

CUserInfoDlg::~CUserInfoDlg()
{
    ClearUsers();
}

void CUserInfoDlg::ClearUsers()
{
    // The wipe has to come before clear(), which ends the records' lifetime but leaves their bytes
    // in the vector's buffer.
    for (auto& user : users_)
        Wipe(user);
    users_.clear();
}

void CUserInfoDlg::LoadUserList()
{
    list_->clear();
    ClearUsers();
    // The accounts are read off the UI thread; the list is filled after.
    const VARKEL_RESULT failure = varkel::programs::UnderWaitCursor([this] {
        const int32_t count = VARKEL_GetUserAccountCount(CurrentCameraHandle());
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_USER_ACCOUNT_INFO user{};
            const VARKEL_RESULT code = VARKEL_GetUserAccountInfo(CurrentCameraHandle(), i, &user);
            if (code == 0)
                users_.push_back(user);
            // Runs on success and on failure, ahead of the early return; users_ already has its
            // own copy by then.
            Wipe(user);
            // The first failed read ends the loop. With five accounts and a failure at index 3,
            // the three read before it are still listed, and the code is reported afterwards.
            if (code != 0)
                return code;
        }
        return VARKEL_RESULT{0};
    });
    for (size_t i = 0; i < users_.size(); ++i) {
        const auto& row = users_[i];
        auto* item = new QTreeWidgetItem(list_);
        // The index shown counts from 1, while users_ and the camera calls count from 0.
        item->setText(0, QString::number(i + 1));
        item->setText(1, QString::fromUtf8(FieldText(row.id)));
        item->setText(2, QString::fromUtf8(FieldText(row.userName)));
    }
    if (failure != 0)
        ShowFailure(this, failure);
    SetSelectionMark(list_, 0);
    // Called directly because itemClicked is emitted for mouse clicks, not for a selection made in
    // code.
    ShowSelectedUser();
}

void CUserInfoDlg::ShowSelectedUser()
{
    const int row = SelectedRecord(list_, users_.size());
    if (row < 0)
        return;
    const auto& user = users_[static_cast<size_t>(row)];
    ShowText(id_, user.id);
    ShowText(userName_, user.userName);
    ShowText(password_, user.password);
}

void CUserInfoDlg::TakeEdits(ST_VARKEL_USER_ACCOUNT_INFO& user) const
{
    TakeText(user.userName, userName_);
    TakeText(user.password, password_);
}

void CUserInfoDlg::OnModify()
{
    const int row = SelectedRecord(list_, users_.size());
    if (row < 0)
        return;
    // Edits a copy, so the fields the dialog does not offer go back as they were read, and users_
    // stays as it was if the camera refuses.
    ST_VARKEL_USER_ACCOUNT_INFO user = users_[static_cast<size_t>(row)];
    TakeEdits(user);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetUserAccountInfo(CurrentCameraHandle(), user); });
    Wipe(user);
    ReportChange(this, result);
    LoadUserList();
}

void CUserInfoDlg::OnAdd()
{
    ST_VARKEL_USER_ACCOUNT_INFO user = NewListItem(users_);
    TakeEdits(user);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_AddUserAccountInfo(CurrentCameraHandle(), user); });
    Wipe(user);
    ReportChange(this, result);
    LoadUserList();
}

void CUserInfoDlg::OnDelete()
{
    const int row = SelectedRecord(list_, users_.size());
    if (row < 0)
        return;
    // The row goes to the camera unchanged: deleting the row that shows 3 sends index 2, the index
    // that record was read with.
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_DeleteUserAccountInfo(CurrentCameraHandle(), row); });
    ReportChange(this, result);
    LoadUserList();
}

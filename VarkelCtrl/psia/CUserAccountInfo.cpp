/*
 * Lists, looks up, writes and deletes the camera's user accounts under one list path.
 * GetUserAccountCount loads the inherited cache_, and the other calls pass it to their helpers as
 * the way to load that list.
 */
#include "CUserAccountInfo.h"

#include "RecordConverters.h"

using namespace varkel::psia;

namespace {

constexpr const char* kUsersPath = "/PSIA/Security/AAA/users";
constexpr size_t kUserIdWidth = sizeof(ST_VARKEL_USER_ACCOUNT_INFO::id);

} // namespace

int32_t CUserAccountInfo::GetUserAccountCount()
{
    return CountById<_DVL_USER>(List(kUsersPath), kUserIdWidth, DVL_GetNumUsers, DVL_GetIDUsers, DVL_ParseUserWhole,
                                UserAccountInfoFromDVL);
}

bool CUserAccountInfo::GetUserAccountInfo(int32_t userId, ST_VARKEL_USER_ACCOUNT_INFO* out)
{
    return LookUpItem(cache_, userId, out, [this] { GetUserAccountCount(); });
}

bool CUserAccountInfo::SetUserAccountInfo(const ST_VARKEL_USER_ACCOUNT_INFO* record, int32_t* status)
{
    // Shared by the write and the text reread, which must agree on path and cache; the reread uses
    // the count's parser and converter, so an account is read the same way in both.
    auto users = List(kUsersPath);
    return WriteItem<_DVL_USER>(users, *record, status, [this] { GetUserAccountCount(); },
                                RereadItemTexts<_DVL_USER>(users, DVL_ParseUserWhole, UserAccountInfoFromDVL),
                                UserAccountInfoToDVL, DVL_MakeUpUserWhole, KeepCallerRecord{});
}

bool CUserAccountInfo::DeleteUserAccountInfo(int32_t userId)
{
    return DeleteItem(List(kUsersPath), userId, [this] { GetUserAccountCount(); });
}

#include "CUserAccountInfo.h"

#include "RecordConverters.h"

using namespace varkel::psia;

namespace {

constexpr const char* kUsersPath = "/PSIA/Security/AAA/users";
constexpr size_t kUserIdWidth = sizeof(ST_VARKEL_USER_ACCOUNT_INFO::id);

int32_t ParseUser(const char* text, _DVL_USER* user) { return DVL_ParseUser(text, 0, user); }

int32_t MakeUpUser(const _DVL_USER& user, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpUser(user, buffer, capacity, length);
}

} // namespace

int32_t CUserAccountInfo::GetUserAccountCount()
{
    return CountById<_DVL_USER>(List(kUsersPath), kUserIdWidth, DVL_GetNumUsers, DVL_GetIDUsers, ParseUser,
                                UserAccountInfoFromDVL);
}

bool CUserAccountInfo::GetUserAccountInfo(int32_t userId, ST_VARKEL_USER_ACCOUNT_INFO* out)
{
    return LookUpItem(cache_, userId, out, [this] { GetUserAccountCount(); });
}

bool CUserAccountInfo::SetUserAccountInfo(const ST_VARKEL_USER_ACCOUNT_INFO* record, int32_t* status)
{
    return WriteItem<_DVL_USER>(List(kUsersPath), *record, status, [this] { GetUserAccountCount(); },
                                UserAccountInfoToDVL, MakeUpUser, KeepCallerRecord{});
}

bool CUserAccountInfo::DeleteUserAccountInfo(int32_t userId)
{
    return DeleteItem(List(kUsersPath), userId, [this] { GetUserAccountCount(); });
}

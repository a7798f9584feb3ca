// The camera's user accounts, "/PSIA/Security/AAA/users". The cache keeps
// each account as the caller last wrote it (not as the camera cut it), and
// every cached or scratch copy is wiped when it is freed.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CUserAccountInfo : public varkel::psia::CResourceInfo<ST_VARKEL_USER_ACCOUNT_INFO> {
public:
    // texts: the handle's store, for the accounts' camera texts.
    CUserAccountInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : CResourceInfo(client, texts)
    {
    }

    int32_t GetUserAccountCount();
    bool GetUserAccountInfo(int32_t userId, ST_VARKEL_USER_ACCOUNT_INFO* out);
    // Serves Set and Add: the account is written under the record's own id.
    bool SetUserAccountInfo(const ST_VARKEL_USER_ACCOUNT_INFO* record, int32_t* status);
    bool DeleteUserAccountInfo(int32_t userId);
};

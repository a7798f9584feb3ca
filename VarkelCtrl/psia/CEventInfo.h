// The camera's event configuration under "/PSIA/Custom/Event": its triggers
// with their notifications, its weekly schedule and its notification methods.
#pragma once

#include "CHttpClient.h"

class CEventInfo {
public:
    explicit CEventInfo(CHttpClient* client) noexcept : client_(client) {}
    CEventInfo(const CEventInfo&) = delete;
    CEventInfo& operator=(const CEventInfo&) = delete;

private:
    CHttpClient* client_;
};

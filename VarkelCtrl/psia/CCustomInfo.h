// The vendor's own resources under "/PSIA/Custom": the areas it holds (events
// first) and the forwarding setters through which the exports pass their
// records by value to them.
#pragma once

#include "CEventInfo.h"
#include "CHttpClient.h"
#include "CMotionInfo.h"

class CCustomInfo {
public:
    explicit CCustomInfo(CHttpClient* client) noexcept;
    CCustomInfo(const CCustomInfo&) = delete;
    CCustomInfo& operator=(const CCustomInfo&) = delete;

    CEventInfo& Event() noexcept { return event_; }
    CMotionInfo& Motion() noexcept { return motion_; }

private:
    CHttpClient* client_;
    CMotionInfo motion_{client_};
    // The areas below "/PSIA/Custom", in construction order; the camera
    // trigger and misc-command areas follow the event area.
    CEventInfo event_;
};

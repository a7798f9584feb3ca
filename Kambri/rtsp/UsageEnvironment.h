// The environment every object of one session's RTSP/RTP client shares: its
// scheduler and the text of the last result.
#pragma once

#include "TaskScheduler.h"

#include <string>

namespace kambri::rtsp {

class UsageEnvironment {
public:
    explicit UsageEnvironment(TaskScheduler& scheduler) : scheduler_(scheduler) {}
    UsageEnvironment(const UsageEnvironment&) = delete;
    UsageEnvironment& operator=(const UsageEnvironment&) = delete;

    TaskScheduler& taskScheduler() const noexcept { return scheduler_; }
    // Short, informative text of the last outcome (bounded; no line breaks).
    const std::string& getResultMsg() const noexcept { return resultMsg_; }
    void setResultMsg(std::string_view text);

private:
    TaskScheduler& scheduler_;
    std::string resultMsg_;
};

} // namespace kambri::rtsp

// A media session made from an SDP description: session-level attributes and
// one MediaSubsession per "m=" line, in SDP order.
#pragma once

#include "MediaSubsession.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kambri::rtsp {

class UsageEnvironment;

class MediaSession {
public:
    static constexpr size_t kMaxSubsessions = 16;
    static constexpr size_t kMaxLines = 4096;

    // Null when the text has no "v=" line or no media at all is parsable.
    static std::unique_ptr<MediaSession> CreateNew(UsageEnvironment& env, std::string_view sdp);
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    UsageEnvironment& env() const noexcept { return env_; }
    const std::string& controlPath() const noexcept { return controlPath_; }
    const std::string& sessionName() const noexcept { return sessionName_; }
    bool hasSubsessions() const noexcept { return !subsessions_.empty(); }
    const std::vector<std::unique_ptr<MediaSubsession>>& subsessions() const noexcept { return subsessions_; }

    // Play range: the session's own, else that of the first subsession with one.
    double playStartTime() const noexcept;
    double playEndTime() const noexcept;
    // Absolute ("clock=") range: the session's own, else the first subsession's.
    const std::string& absStartTime() const noexcept;
    const std::string& absEndTime() const noexcept;

private:
    explicit MediaSession(UsageEnvironment& env) : env_(env) {}
    bool Parse(std::string_view sdp);

    UsageEnvironment& env_;
    std::string sessionName_;
    std::string controlPath_;
    MediaSubsession::Range range_;
    std::vector<std::unique_ptr<MediaSubsession>> subsessions_;
};

// Walks the subsessions of a session in SDP order.
class MediaSubsessionIterator {
public:
    explicit MediaSubsessionIterator(const MediaSession& session) : session_(session) {}
    MediaSubsession* next() noexcept
    {
        const auto& list = session_.subsessions();
        return index_ < list.size() ? list[index_++].get() : nullptr;
    }
    void reset() noexcept { index_ = 0; }

private:
    const MediaSession& session_;
    size_t index_ = 0;
};

} // namespace kambri::rtsp

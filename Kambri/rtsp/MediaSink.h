// Base of the consumers of a subsession's frames: started on a source, it
// keeps asking for frames through ContinuePlaying until stopped or until the
// source closes, which it reports to the after-playing handler.
#pragma once

namespace kambri::rtsp {

class RtpSource;
class UsageEnvironment;

class MediaSink {
public:
    using AfterPlayingFunc = void (*)(void* clientData);
    // What a sink does with its frames; callers check it before they cast.
    enum class Kind {
        Frame,         // hands received frames to the caller
        BackChannel,   // sends the caller's audio to the server
    };

    virtual ~MediaSink();
    MediaSink(const MediaSink&) = delete;
    MediaSink& operator=(const MediaSink&) = delete;

    bool startPlaying(RtpSource& source, AfterPlayingFunc afterFunc, void* afterClientData);
    void stopPlaying();
    UsageEnvironment& envir() const noexcept { return env_; }
    Kind kind() const noexcept { return kind_; }

protected:
    MediaSink(UsageEnvironment& env, Kind kind) : env_(env), kind_(kind) {}
    virtual bool continuePlaying() = 0;
    // Called when the sink stops playing (not from the base's destructor).
    virtual void onStopPlaying() {}
    // The source ended: stop and tell the after-playing handler.
    static void onSourceClosure(void* clientData);

    RtpSource* fSource = nullptr;

private:
    UsageEnvironment& env_;
    Kind kind_;
    AfterPlayingFunc afterFunc_ = nullptr;
    void* afterClientData_ = nullptr;
};

} // namespace kambri::rtsp

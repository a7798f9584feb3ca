// What a window manager does on the test's X server, for a program test
// running on it (the xcb platform): it closes a window as a window manager
// does when the user closes it, and puts a mark on a window that the
// program sees after everything sent to it before.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace varkel::programtest {

class WindowManagerPeer : public QAbstractNativeEventFilter {
public:
    // Null (with `why` set) when the display of $DISPLAY cannot be reached.
    // Needs the application object; watches its X events for the marks.
    static std::unique_ptr<WindowManagerPeer> Connect(QString* why = nullptr);
    ~WindowManagerPeer() override;
    WindowManagerPeer(const WindowManagerPeer&) = delete;
    WindowManagerPeer& operator=(const WindowManagerPeer&) = delete;

    // The close (WM_DELETE_WINDOW) a window manager sends `window`; the
    // program takes it as its user's input.
    bool SendClose(WId window);
    // A property of `window` changed: the program hears of it after
    // everything sent to it before, also while it holds its user's input.
    bool Mark(WId window);
    // The marks the program has seen so far (UI thread).
    int MarksSeen() const { return marksSeen_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const;
    };

    explicit WindowManagerPeer(std::unique_ptr<xcb_connection_t, Disconnect> connection);
    uint32_t Atom(const char* name) const;

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    uint32_t protocols_ = 0;
    uint32_t deleteWindow_ = 0;
    uint32_t mark_ = 0;
    uint32_t marksSent_ = 0;
    int marksSeen_ = 0;
};

} // namespace varkel::programtest

/*
 * Acts as a second X client beside the program's own connection. Closes and marks go out over this
 * private connection, while the marks are counted where the program receives its events, in a
 * native event filter. The X server handles one connection's requests in order, so a mark sent
 * after a close also arrives after it. Callers therefore note MarksSeen(), send the close, then
 * the mark, and wait for the count to change.
 */
#include "WindowManagerPeer.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace varkel::programtest {

void WindowManagerPeer::Disconnect::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

std::unique_ptr<WindowManagerPeer> WindowManagerPeer::Connect(QString* why)
{
    // With a null display name xcb takes the display from DISPLAY.
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    // xcb gives a connection in an error state rather than none.
    if (xcb_connection_has_error(connection.get()) != 0) {
        if (why != nullptr)
            *why = QStringLiteral("no X server at DISPLAY=") + qEnvironmentVariable("DISPLAY");
        return nullptr;
    }
    std::unique_ptr<WindowManagerPeer> peer(new WindowManagerPeer(std::move(connection)));
    // The constructor has no way to report failure, so a failed atom shows as 0 here. Returning
    // drops the peer, which takes its filter out again and disconnects.
    if (peer->protocols_ == 0 || peer->deleteWindow_ == 0 || peer->mark_ == 0) {
        if (why != nullptr)
            *why = QStringLiteral("the X server names no atoms");
        return nullptr;
    }
    return peer;
}

WindowManagerPeer::WindowManagerPeer(std::unique_ptr<xcb_connection_t, Disconnect> connection)
    : connection_(std::move(connection))
{
    protocols_ = Atom("WM_PROTOCOLS");
    deleteWindow_ = Atom("WM_DELETE_WINDOW");
    mark_ = Atom("VARKEL_TEST_MARK");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerPeer::~WindowManagerPeer()
{
    // The application object may be gone before the peer, and then there is no filter list left to
    // leave.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint32_t WindowManagerPeer::Atom(const char* name) const
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_.get(), 0, static_cast<uint16_t>(std::strlen(name)), name);
    // xcb hands out replies allocated with malloc, which the caller must release with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_.get(), cookie, nullptr), &std::free);
    return reply != nullptr ? reply->atom : 0;
}

bool WindowManagerPeer::SendClose(WId window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = protocols_;
    event.data.data32[0] = deleteWindow_;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the event goes to the program that made the window.
    xcb_send_event(connection_.get(), 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb only queues requests, so without the flush the event could stay in this process. True
    // means it was written out, not that the program has acted on it.
    return xcb_flush(connection_.get()) > 0;
}

bool WindowManagerPeer::Mark(WId window)
{
    const uint32_t value = ++marksSent_;
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), mark_,
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    return xcb_flush(connection_.get()) > 0;
}

bool WindowManagerPeer::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    // PropertyNotify is 28; sent by a client it would arrive as 156 (28 + 128), and masking with
    // 0x7F gives 28 in both cases.
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client.
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        static_cast<const xcb_property_notify_event_t*>(message)->atom == mark_)
        ++marksSeen_;
    // Marks are only counted, never swallowed, so Qt still handles every event itself.
    return false;
}

} // namespace varkel::programtest

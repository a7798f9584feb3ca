// The message-window bridge: library threads post and send to a window
// whose messages Qt's event loop dispatches on the GUI thread.
#include "MessageWindowBridge.h"
#include "ProgramTestMain.h"

#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

using varkel::programs::MessageWindowBridge;

namespace {

// True once the window's fd says a message waits (the sender is queued).
bool MessageWaits(VK_HWND window, int timeoutMs)
{
    pollfd p{VkGetWindowFd(window), POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

} // namespace

class MessageWindowBridgeTest : public QObject {
    Q_OBJECT
private slots:
    void postedMessagesArriveInOrderOnTheGuiThread();
    void sentMessageIsAnsweredWithTheHandlersResult();
    void destroyingTheBridgeReleasesAWaitingSender();
};

void MessageWindowBridgeTest::postedMessagesArriveInOrderOnTheGuiThread()
{
    std::vector<uintptr_t> seen;
    bool offThread = false;
    MessageWindowBridge bridge([&](uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
        offThread |= QThread::currentThread() != qApp->thread();
        seen.push_back(message == WM_EVENT_NOTIFY && lParam == 0 ? wParam : 0);
        return 0;
    });
    QVERIFY(bridge.window() != nullptr);
    constexpr uintptr_t kCount = 500;
    // Two threads; within each, its messages keep their order.
    std::thread a([&] {
        for (uintptr_t i = 1; i <= kCount; ++i)
            VkPostMessage(bridge.window(), WM_EVENT_NOTIFY, i, 0);
    });
    std::thread b([&] {
        for (uintptr_t i = 1; i <= kCount; ++i)
            VkPostMessage(bridge.window(), WM_EVENT_NOTIFY, 100000 + i, 0);
    });
    a.join();
    b.join();
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), size_t(2 * kCount), 10000);
    QVERIFY(!offThread);
    uintptr_t lastA = 0, lastB = 100000;
    for (uintptr_t v : seen) {
        uintptr_t& last = v > 100000 ? lastB : lastA;
        QCOMPARE(v, last + 1);
        last = v;
    }
}

void MessageWindowBridgeTest::sentMessageIsAnsweredWithTheHandlersResult()
{
    std::vector<uint32_t> order;
    MessageWindowBridge bridge([&](uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
        order.push_back(message);
        return static_cast<intptr_t>(wParam) * 1000 + lParam;
    });
    // A post, then a send from the same thread: handled in that order, and
    // the send returns the handler's result.
    std::atomic<int32_t> sent{-1};
    std::atomic<intptr_t> result{0};
    std::thread sender([&] {
        VkPostMessage(bridge.window(), WM_SYSLOG_SERVER_EVENT, 1, 0);
        intptr_t r = 0;
        sent = VkSendMessage(bridge.window(), WM_TRIGGER_SERVER_EVENT, 42, 7, &r);
        result = r;
    });
    QTRY_VERIFY_WITH_TIMEOUT(sent.load() != -1, 10000);
    sender.join();
    QCOMPARE(sent.load(), 1);
    QCOMPARE(result.load(), intptr_t(42007));
    QCOMPARE(order, (std::vector<uint32_t>{WM_SYSLOG_SERVER_EVENT, WM_TRIGGER_SERVER_EVENT}));
}

void MessageWindowBridgeTest::destroyingTheBridgeReleasesAWaitingSender()
{
    bool handled = false;
    auto bridge = std::make_unique<MessageWindowBridge>([&](uint32_t, uintptr_t, intptr_t) -> intptr_t {
        handled = true;
        return 5;
    });
    VK_HWND window = bridge->window();
    std::atomic<int32_t> sent{-1};
    std::atomic<intptr_t> result{-1};
    std::thread sender([&] {
        intptr_t r = -1;
        sent = VkSendMessage(window, WM_TRIGGER_SERVER_EVENT, 1, 0, &r);
        result = r;
    });
    // No event loop runs here: the message stays queued with its sender.
    QVERIFY(MessageWaits(window, 10000));
    bridge.reset();
    sender.join();
    QCOMPARE(sent.load(), 0);
    QCOMPARE(result.load(), intptr_t(0));
    QVERIFY(!handled);
    QCOMPARE(VkIsWindow(window), 0);
    // Nothing of the gone window is dispatched later.
    QCoreApplication::processEvents();
    QVERIFY(!handled);
}

VARKEL_PROGRAM_TEST_MAIN(MessageWindowBridgeTest)
#include "MessageWindowBridgeTest.moc"

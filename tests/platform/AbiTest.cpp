#include <gtest/gtest.h>

#include "VarkelPlatform.h"

extern "C" intptr_t VarkelPlatformFromC(void);

namespace {

// The numbers are shared with callers built elsewhere: they must not drift.
TEST(PlatformAbi, MessageNumbersAndWaitCodes)
{
    EXPECT_EQ(WM_STREAM_FRAME, 1759);
    EXPECT_EQ(WM_SYSLOG_SERVER_EVENT, 1760);
    EXPECT_EQ(WM_TRIGGER_SERVER_EVENT, 1761);
    EXPECT_EQ(WM_EVENT_NOTIFY, 0x45C);
    EXPECT_EQ(VK_WAIT_OBJECT_0, 0u);
    EXPECT_EQ(VK_WAIT_TIMEOUT, 258u);
    EXPECT_EQ(VK_WAIT_FAILED, 0xFFFFFFFFu);
    EXPECT_EQ(VK_INFINITE, 0xFFFFFFFFu);
}

TEST(PlatformAbi, UsableFromC) { EXPECT_EQ(VarkelPlatformFromC(), WM_EVENT_NOTIFY + 1); }

} // namespace

// Reply bodies may hold passwords: the HTTP client frees no copy of a reply
// without wiping it, however the body grew on its way in. This program
// replaces the global allocation functions so that every block freed on the
// test's own thread is searched for the secret.
#include "CHttpClient.h"
#include "CameraTextsStore.h"
#include "CNotificationInfo.h"
#include "SecureWipe.h"
#include "SimCamera.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kSecret[] = "pw-Q7x!secret-9f3c";
thread_local bool watching = false;
std::atomic<int> unwipedFrees{0};

void Inspect(void* p) noexcept
{
    if (!watching || p == nullptr)
        return;
    const size_t size = malloc_usable_size(p);
    if (memmem(p, size, kSecret, sizeof kSecret - 1) != nullptr)
        unwipedFrees.fetch_add(1);
}

void* Allocate(size_t n)
{
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Inspect(p); std::free(p); }
void operator delete[](void* p) noexcept { Inspect(p); std::free(p); }
void operator delete(void* p, size_t) noexcept { Inspect(p); std::free(p); }
void operator delete[](void* p, size_t) noexcept { Inspect(p); std::free(p); }

namespace {

using varkel::test::Reply;
using varkel::test::SimCamera;

// A user list large enough to grow the body many times, with bytes that are
// not UTF-8 so that the sanitised copy differs from what arrived.
std::string UserListWithPasswords()
{
    std::string body = "<UserList>";
    for (int i = 0; i < 3000; ++i)
        body += "<User><id>" + std::to_string(i) + "</id><password>" + kSecret + "</password>\xFF</User>";
    return body + "</UserList>";
}

} // namespace

TEST(ReplyWipe, NoCopyOfAReplyIsFreedUnwiped)
{
    SimCamera cam;
    const std::string body = UserListWithPasswords();
    struct Case { const char* name; int status; bool ok; };
    for (const Case c : {Case{"list", 200, true}, Case{"error page", 500, false}}) {
        SCOPED_TRACE(c.name);
        cam.Route("GET", "/PSIA/Security/AAA/users", Reply::Xml(body, c.status));
        unwipedFrees = 0;
        bool ok = false;
        bool sawSecret = false;
        watching = true;
        {
            CHttpClient client;
            client.SetConnectParameter("127.0.0.1", cam.port(), "admin", "pw");
            std::string reply;
            ok = client.SendRequest(client.MakeUrl("/PSIA/Security/AAA/users"), reply, HTTP_VERB_GET);
            sawSecret = reply.find(kSecret) != std::string::npos;
            varkel::SecureWipe(reply);   // the caller's copy is the caller's to wipe
        }
        watching = false;
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(sawSecret, c.ok);
        EXPECT_EQ(unwipedFrees.load(), 0);
    }
}

// A list that carries its items in full (mail and FTP servers with their
// passwords) is read into the cache without leaving an unwiped copy behind.
TEST(ReplyWipe, AListCountedFromItsItemsLeavesNoUnwipedCopy)
{
    SimCamera cam;
    std::string ftp = "<FTPNotificationList>";
    std::string methods = "<EventNotificationMethods><FTPNotificationList>";
    for (int i = 1; i <= 3; ++i) {
        const std::string item = "<FTPNotification><id>" + std::to_string(i) +
                                 "</id><addressingFormatType>hostname</addressingFormatType><hostName>ftp</hostName>"
                                 "<userName>u</userName><password>" + kSecret + "</password></FTPNotification>";
        ftp += item;
        methods += item;
    }
    cam.Route("GET", "/PSIA/Custom/Event/notification", Reply::Xml(methods + "</FTPNotificationList></EventNotificationMethods>"));
    cam.Route("GET", "/PSIA/Custom/Event/notification/ftp", Reply::Xml(ftp + "</FTPNotificationList>"));
    CHttpClient client;
    client.SetConnectParameter("127.0.0.1", cam.port(), "admin", "pw");
    varkel::psia::CameraTextsStore texts;
    CNotificationInfo notification(&client, &texts);
    // The first reads warm the parser; the watched count is the second.
    ASSERT_EQ(notification.GetNotificationFTPCount(), 3);
    unwipedFrees = 0;
    watching = true;
    const int32_t count = notification.GetNotificationFTPCount();
    notification.ClearCache();
    watching = false;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(unwipedFrees.load(), 0);
}

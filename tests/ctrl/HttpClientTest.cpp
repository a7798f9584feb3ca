/*
 * Checks the HTTP client in two stages: the pure parts, such as URL building, Base64, the
 * authorization header and time-outs, without a network, and then whole exchanges against a
 * simulated camera on the loopback address. An exchange is judged by three things together: the
 * return value, the raw status the client keeps, and the result code mapped from that status. A
 * status of 0 stands for no proper reply and maps to a failed connection. Most tables start a new
 * camera and client per case, so no status carries over, except where that is what is tested.
 */
#include "Base64.h"
#include "CHttpClient.h"
#include "CameraEndpoint.h"
#include "HttpTransport.h"
#include "ResultMapping.h"
#include "SimCamera.h"
#include "TcpListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

using varkel::test::ClosedPort;
using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {

// A client already pointed at the loopback address, with credentials most tests do not care about.
struct Client {
    explicit Client(uint16_t port, const char* user = "admin", const char* password = "secret")
    {
        http.SetConnectParameter("127.0.0.1", port, user, password);
    }
    CHttpClient http;
};

} // namespace

// The port alone decides the scheme: 443 gives https, anything else http. 80 and 443 are the
// defaults of their schemes and are left out of the URL; other ports are written.
TEST(HttpClientUnit, BuildUrlPortsAndSchemes)
{
    struct Case { uint16_t port; const char* url; };
    const Case cases[] = {
        {80, "http://cam.local/PSIA/x"},
        {443, "https://cam.local/PSIA/x"},
        {8080, "http://cam.local:8080/PSIA/x"},
        {40000, "http://cam.local:40000/PSIA/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHttpClient::BuildUrl("cam.local", "/PSIA/x", c.port), c.url);
}

// Each of these hosts is empty or holds a character that would end the host or shift its meaning
// within the URL; "user@host", for instance, would make "user" a login name. The answer is an
// empty URL, not an escaped one.
TEST(HttpClientUnit, BuildUrlRefusesHostsThatReshapeTheUrl)
{
    for (const char* host : {"", "evil.com/x", "a?b", "a#b", "user@host", "a b", "a\tb", "a\r\nX: y",
                             "a\\b", "h\x7f"})
        EXPECT_EQ(CHttpClient::BuildUrl(host, "/PSIA/x", 80), "") << host;
}

// The inputs run from 0 to 6 bytes, so each remainder of a division by three occurs, with two, one
// or no padding characters.
TEST(HttpClientUnit, Base64Vectors)
{
    // RFC 4648 test vectors, through the Basic header the client builds.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [in, out] : vectors)
        EXPECT_EQ(varkel::Base64Encode(in, std::strlen(in)), out);
}

TEST(CameraEndpoint, HeaderFollowsEachSetAndSurvivesItsOwnPassword)
{
    varkel::CameraEndpoint e;
    // Before the first Set there is no header at all, which differs from a header for empty
    // credentials further down.
    EXPECT_EQ(e.AuthHeader(), "");
    e.Set("cam", 8080, "admin", "secret");
    // The Base64 text is that of "admin:secret".
    EXPECT_EQ(e.AuthHeader(), "Authorization: Basic YWRtaW46c2VjcmV0");
    // Passing back what it holds must not wipe the secret before copying it.
    e.Set(e.Host(), e.Port(), e.User(), e.Password());
    EXPECT_EQ(e.Password(), "secret");
    EXPECT_EQ(e.AuthHeader(), "Authorization: Basic YWRtaW46c2VjcmV0");
    e.Set("cam", 80, "", "");
    // Empty user and password still give a header, made from the lone colon between them.
    EXPECT_EQ(e.AuthHeader(), "Authorization: Basic Og==");
    EXPECT_EQ(e.Url("/x"), "http://cam/x");
    // FormatUrl leaves the host as given; BuildUrl refuses one that reshapes the URL.
    EXPECT_EQ(varkel::CameraEndpoint::FormatUrl("a@b", 443, "/x"), "https://a@b/x");
    EXPECT_EQ(varkel::CameraEndpoint::BuildUrl("a@b", 443, "/x"), "");
}

// Time-outs are given in seconds and kept in milliseconds. -1 is the starting value and passes
// through unchanged, while other negative values become 0.
TEST(HttpClientUnit, TimeoutsAreStoredInMsAndClamped)
{
    CHttpClient c;
    EXPECT_EQ(c.ConnectTimeoutMs(), -1);
    c.SetTimeouts(3, 3);
    EXPECT_EQ(c.ConnectTimeoutMs(), 3000);
    EXPECT_EQ(c.ReceiveTimeoutMs(), 3000);
    // 2147483647 s times 1000 does not fit an int32_t, so the largest int32_t is stored instead.
    c.SetTimeouts(-1, 2147483647);
    EXPECT_EQ(c.ConnectTimeoutMs(), -1);
    EXPECT_EQ(c.ReceiveTimeoutMs(), 2147483647);   // clamped, not overflowed
    c.SetTimeouts(-7, 0);
    EXPECT_EQ(c.ConnectTimeoutMs(), 0);
    EXPECT_EQ(c.ReceiveTimeoutMs(), 0);
}

// Sends a GET without a body and a PUT with one and checks what the camera received, header by
// header.
TEST(HttpClientSim, RequestShape)
{
    SimCamera cam;
    cam.Route("*", "/PSIA/System/deviceInfo", Reply::Xml("<DeviceInfo/>"));
    // The colon in the password must survive: the header encodes "admin:pa:ss", and the first
    // colon alone separates user from password.
    Client c(cam.port(), "admin", "pa:ss");
    std::string reply;
    ASSERT_TRUE(c.http.SendRequest(c.http.MakeUrl("/PSIA/System/deviceInfo"), reply, HTTP_VERB_GET));
    // Holds a two-byte UTF-8 character, which has to arrive unchanged, as the Content-Type
    // announces UTF-8.
    const char body[] = "<Time>\xc3\xa9</Time>";
    ASSERT_TRUE(c.http.SendRequest(c.http.MakeUrl("/PSIA/System/deviceInfo"), reply, HTTP_VERB_PUT, body));

    const auto requests = cam.Requests();
    // Stops the test here when a request is missing, as both are indexed below.
    ASSERT_EQ(requests.size(), 2u);
    const auto& get = requests[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/PSIA/System/deviceInfo");
    EXPECT_EQ(get.version, "HTTP/1.0");
    EXPECT_EQ(get.Header("User-Agent"), "VarkelCtrl");
    EXPECT_EQ(get.Header("Authorization"), "Basic YWRtaW46cGE6c3M=");
    // A request without a body carries no Content-Type.
    EXPECT_FALSE(get.Header("Content-Type").has_value());
    EXPECT_TRUE(get.body.empty());
    const auto& put = requests[1];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.Header("Content-Type"), "application/xml; charset=\"UTF-8\"");
    EXPECT_EQ(put.body, body);
}

// One GET per kind of reply, covering good and bad lengths, error statuses, replies that are not
// HTTP, slow servers and invalid text. The return value has to be read first: the status mapping
// gives VARKEL_NOT_SUPPORTED for a 200 even when the exchange succeeded.
TEST(HttpClientSim, ReplyCases)
{
    struct Case {
        const char* name;
        Reply reply;
        bool ok;
        // Status as the client keeps it; 0 when the reply was missing, unreadable or cut short.
        int32_t lastStatus;
        VARKEL_RESULT mapped;   // HttpStatusToResult after the exchange
        std::optional<std::string> response;
        // In seconds; -1 leaves the client at its own setting.
        int receiveTimeoutSeconds = -1;
    };
    Reply shortLength = Reply::Xml("<a>0123456789</a>");
    // Fewer bytes announced than sent: the client takes the first six, "<a>012", and succeeds.
    shortLength.contentLengthOverride = 6;
    Reply longLength = Reply::Xml("<a>full</a>");
    // More bytes announced than the 11 sent, so the 200 cannot be trusted to be whole and ends as
    // status 0.
    longLength.contentLengthOverride = 100;
    Reply noLength = Reply::Xml("<a>no length</a>");
    noLength.omitContentLength = true;
    Reply silent = Reply::Xml("<late/>");
    // Answers after 4 s, well beyond the receive limit of 1 s that its case sets.
    silent.delayMs = 4000;
    Reply hangUp;
    hangUp.closeWithoutReply = true;
    Reply odd;
    // The status line can be read, so 506 is kept as the raw status, yet it maps to a failed
    // connection, unlike 503.
    odd.rawResponse = std::string("HTTP/1.0 506 Odd\r\nContent-Length: 1\r\n\r\nx");
    Reply broken;
    broken.rawResponse = std::string("garbage\r\n\r\n");
    Reply drip = Reply::Xml(std::string(3000, 'd'));
    // 3000 bytes in six pieces, 100 ms apart. Each gap is far below the 1 s limit, which counts
    // inactivity.
    drip.dripBytesPerChunk = 500;
    drip.dripIntervalMs = 100;
    // Two bytes that cannot occur in UTF-8; each is replaced by its own U+FFFD, the three bytes ef
    // bf bd.
    Reply badUtf8 = Reply::Text("ok\xff\xfe!");
    // An error page cut short of its announced 300 bytes. The status is already known then and is
    // kept, since it says more than a failed connection; a cut 200 is treated the other way round.
    const auto cutPage = [](int status) {
        Reply page = Reply::Text("Authorization required", status);
        page.contentLengthOverride = 300;
        return page;
    };

    const std::vector<Case> cases = {
        {"200 with body", Reply::Xml("<ok/>"), true, 200, VARKEL_NOT_SUPPORTED, "<ok/>"},
        {"200 empty body", Reply::Xml(""), false, 200, VARKEL_NOT_SUPPORTED, ""},
        {"200 without Content-Length", noLength, true, 200, VARKEL_NOT_SUPPORTED, "<a>no length</a>"},
        {"Content-Length shorter", shortLength, true, 200, VARKEL_NOT_SUPPORTED, "<a>012"},
        {"body ends before its Content-Length", longLength, false, 0, VARKEL_FAILED_CONNECT, ""},
        {"401", Reply::Text("no", 401), false, 401, VARKEL_FAILED_AUTH_USER, ""},
        {"401 whose page ends before its Content-Length", cutPage(401), false, 401, VARKEL_FAILED_AUTH_USER, ""},
        {"404 whose page ends before its Content-Length", cutPage(404), false, 404, VARKEL_NOT_SUPPORTED, ""},
        {"404", Reply::Text("no", 404), false, 404, VARKEL_NOT_SUPPORTED, ""},
        {"503", Reply::Text("busy", 503), false, 503, VARKEL_NOT_SUPPORTED, ""},
        {"status 506 is no answer", odd, false, 506, VARKEL_FAILED_CONNECT, ""},
        {"unreadable status line", broken, false, 0, VARKEL_FAILED_CONNECT, ""},
        {"hang-up without reply", hangUp, false, 0, VARKEL_FAILED_CONNECT, ""},
        {"silent server, 1 s receive limit", silent, false, 0, VARKEL_FAILED_CONNECT, "", 1},
        {"slow drip within the inactivity limit", drip, true, 200, VARKEL_NOT_SUPPORTED,
         std::string(3000, 'd'), 1},
        {"invalid UTF-8 is replaced", badUtf8, true, 200, VARKEL_NOT_SUPPORTED, "ok\xef\xbf\xbd\xef\xbf\xbd!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimCamera cam;
        cam.Route("GET", "/r", c.reply);
        Client client(cam.port());
        client.http.SetTimeouts(3, c.receiveTimeoutSeconds);
        // Text left from before must not survive: the failing cases expect an empty string, so the
        // client has to clear it.
        std::string response = "stale";
        EXPECT_EQ(client.http.SendRequest(client.http.MakeUrl("/r"), response, HTTP_VERB_GET), c.ok);
        EXPECT_EQ(client.http.LastStatusRaw(), c.lastStatus);
        EXPECT_EQ(HttpStatusToResult(client.http), c.mapped);
        if (c.response) {
            EXPECT_EQ(response, *c.response);
        }
    }
}

// A camera that trickles its reply a byte at a time, each byte inside the
// receive time-out, is cut off by the rate floor once connect plus receive
// time-out have passed, as no answer: a document exchange (also after a
// request body) as a raw transfer. Before, the 40-byte reply held the
// caller for some 28 s.
TEST(HttpClientSim, ATrickledReplyEndsAtTheRateFloor)
{
    SimCamera cam;
    Reply trickle = Reply::Xml(std::string(40, 't'));
    // 40 bytes at 0.7 s each would take 28 s. Each gap stays below the 1 s receive time-out, so a
    // limit on silence alone would never end this reply.
    trickle.dripBytesPerChunk = 1;
    trickle.dripIntervalMs = 700;
    cam.Route("GET", "/slow", trickle);
    cam.Route("PUT", "/slow", trickle);
    cam.Route("GET", "/snap", trickle);
    Client client(cam.port());
    client.http.SetTimeouts(1, 1);

    const auto start = std::chrono::steady_clock::now();
    // The same trickle is tried without and with a request body, as both must end at the floor.
    for (const int32_t verb : {HTTP_VERB_GET, HTTP_VERB_PUT}) {
        SCOPED_TRACE(verb);
        std::string response;
        EXPECT_FALSE(client.http.SendRequest(client.http.MakeUrl("/slow"), response, verb,
                                             verb == HTTP_VERB_PUT ? "<Item/>" : nullptr));
        // The camera's 200 does not count once the body has been given up.
        EXPECT_EQ(client.http.LastStatusRaw(), 0);
        EXPECT_EQ(HttpStatusToResult(client.http), VARKEL_FAILED_CONNECT);
    }
    std::vector<char> buffer(64, '#');
    uint64_t bytes = 0;
    EXPECT_EQ(client.http.GetToBuffer(client.http.MakeUrl("/snap"), buffer.data(), buffer.size(), &bytes),
              FetchResult::Failed);
    EXPECT_EQ(client.http.LastStatusRaw(), 0);
    // Three exchanges of 2 s each, with the transport's polling slack.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
}

// How a reply is taken: a document read, a document after a request body
// (a write), or a raw transfer into the caller's buffer.
enum class PacedExchange { Read, Write, Raw };

// GoogleTest finds this overload through the parameter's type and prints a word instead of raw
// bytes in its messages.
void PrintTo(PacedExchange kind, std::ostream* os)
{
    *os << (kind == PacedExchange::Read ? "read" : kind == PacedExchange::Write ? "write" : "raw");
}

class PacedReply : public ::testing::TestWithParam<PacedExchange> {};

// Every exchange is bounded by silence and by the rate floor (1 KiB per
// receive time-out once connect plus receive time-out have passed), not as
// a whole: a reply that takes longer than connect plus receive time-out
// arrives whole. Before, every such document failed as no answer after
// 2 s, as raw transfers had before that.
TEST_P(PacedReply, EndsOnSilenceOrATrickleOnly)
{
    // "whole" tells whether the complete reply must arrive. A stallAfter of 0 goes with the cases
    // that have no pause.
    struct Case {
        const char* name;
        size_t size;
        size_t chunk;
        int intervalMs;
        size_t stallAfter;
        int stallMs;
        bool whole;
    };
    // Time-outs of 1 s and 1 s: each paced case runs well past 2 s.
    const Case cases[] = {
        {"paced at 5 KiB/s, five times the floor", 16 * 1024, 1024, 200, 0, 0, true},
        {"paced at 320 bytes/s, a third of the floor", 16 * 1024, 64, 200, 0, 0, false},
        {"a pause of 0.3 s within the receive time-out", 64 * 1024, 8 * 1024, 200, 24 * 1024, 300, true},
        {"silent for 2.5 s after 24 KiB", 64 * 1024, 8 * 1024, 200, 24 * 1024, 2500, false},
    };
    const PacedExchange exchange = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimCamera cam;
        std::string reply(c.size, '\0');
        // A running alphabet instead of one repeated letter: no chunk size used here is a multiple
        // of 26, so a lost or repeated chunk shifts the pattern and is noticed.
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = static_cast<char>('a' + i % 26);
        Reply paced = Reply::Text(reply);
        paced.dripBytesPerChunk = c.chunk;
        paced.dripIntervalMs = c.intervalMs;
        paced.stallAfterBodyBytes = c.stallAfter;
        paced.stallMs = c.stallMs;
        cam.Route("*", "/paced", paced);
        Client client(cam.port());
        client.http.SetTimeouts(1, 1);
        const std::string url = client.http.MakeUrl("/paced");
        std::string received;
        bool whole = false;
        if (exchange == PacedExchange::Raw) {
            // Exactly as large as the reply, so a whole transfer has to fit without spare room.
            std::vector<char> buffer(c.size, '#');
            uint64_t bytes = 0;
            whole = client.http.GetToBuffer(url, buffer.data(), buffer.size(), &bytes) == FetchResult::Ok;
            // Takes as many bytes as the client reports, which for a failed transfer may be the
            // part that had arrived.
            received.assign(buffer.data(), bytes);
        } else {
            const bool write = exchange == PacedExchange::Write;
            whole = client.http.SendRequest(url, received, write ? HTTP_VERB_PUT : HTTP_VERB_GET,
                                            write ? "<Item/>" : nullptr);
        }
        EXPECT_EQ(whole, c.whole);
        if (c.whole) {
            EXPECT_EQ(client.http.LastStatusRaw(), 200);
            EXPECT_EQ(received.size(), c.size);
            // Compared inside EXPECT_TRUE, so a mismatch does not print up to 64 KiB of text
            // twice.
            EXPECT_TRUE(received == reply);
        } else {
            EXPECT_EQ(client.http.LastStatusRaw(), 0);
            EXPECT_EQ(HttpStatusToResult(client.http), VARKEL_FAILED_CONNECT);
            EXPECT_LT(received.size(), c.size);
        }
    }
}

// The lambda gives each instance a readable suffix, such as ".../Read". GoogleTest accepts
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(HttpClientSim, PacedReply,
                         ::testing::Values(PacedExchange::Read, PacedExchange::Write, PacedExchange::Raw),
                         [](const ::testing::TestParamInfo<PacedExchange>& kind) {
                             switch (kind.param) {
                             case PacedExchange::Read: return "Read";
                             case PacedExchange::Write: return "Write";
                             default: return "Raw";
                             }
                         });

// The status belongs to the latest exchange. A client that kept the 401 would report wrong
// credentials for a camera that cannot be reached.
TEST(HttpClientSim, RefusedConnectionAndStaleStatusReset)
{
    SimCamera cam;
    cam.Route("GET", "/r", Reply::Text("no", 401));
    Client client(cam.port());
    std::string response;
    EXPECT_FALSE(client.http.SendRequest(client.http.MakeUrl("/r"), response, HTTP_VERB_GET));
    EXPECT_EQ(HttpStatusToResult(client.http), VARKEL_FAILED_AUTH_USER);

    // The next exchange fails without an answer: the 401 must not linger.
    client.http.SetConnectParameter("127.0.0.1", ClosedPort(), "admin", "secret");
    // The URL is built again because the port has changed; the old one would still lead to the
    // running camera.
    EXPECT_FALSE(client.http.SendRequest(client.http.MakeUrl("/r"), response, HTTP_VERB_GET));
    EXPECT_EQ(client.http.LastStatusRaw(), 0);
    EXPECT_EQ(HttpStatusToResult(client.http), VARKEL_FAILED_CONNECT);
}

// A camera that restarts may drop the connection or answer nonsense, so for the reboot URL such an
// ending counts as success. The same four replies on another URL must fail, which shows that the
// rule hangs on the URL and not on the kind of reply.
TEST(HttpClientSim, RebootRuleAppliesOnlyToTheRebootUrl)
{
    // No proper reply: a hang-up, or a boot loader answering something that is
    // not HTTP (no status line, a bad one, binary bytes).
    Reply hangUp;
    hangUp.closeWithoutReply = true;
    Reply garbage;
    garbage.rawResponse = std::string("garbage\r\n\r\n");
    Reply badStatusLine;
    badStatusLine.rawResponse = std::string("HTTP/1.0 OK\r\n\r\n");
    Reply binary;
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    binary.rawResponse = std::string("\x00\x01\x02\xff boot\n", 10);
    for (const Reply& reply : {hangUp, garbage, badStatusLine, binary}) {
        SimCamera cam;
        cam.Route("PUT", "/PSIA/System/reboot", reply);
        cam.Route("PUT", "/PSIA/System/other", reply);
        Client client(cam.port());
        std::string response = "x";
        EXPECT_TRUE(client.http.SendRequest(client.http.MakeUrl("/PSIA/System/reboot"), response, HTTP_VERB_PUT))
            << reply.rawResponse.value_or("hang-up");
        // No such status was received; the client sets 200 itself, so that callers who look at the
        // status see a success too.
        EXPECT_EQ(client.http.LastStatusRaw(), 200);
        EXPECT_TRUE(response.empty());
        EXPECT_FALSE(client.http.SendRequest(client.http.MakeUrl("/PSIA/System/other"), response, HTTP_VERB_PUT));
        EXPECT_EQ(client.http.LastStatusRaw(), 0);
    }
}

// One byte over the limit. The reply is refused as a whole, and the caller does not get the first
// part of it.
TEST(HttpClientSim, OversizedBodyFails)
{
    SimCamera cam;
    cam.Route("GET", "/big", Reply::Text(std::string(varkel::http::kDefaultMaxBody + 1, 'b')));
    Client client(cam.port());
    std::string response;
    EXPECT_FALSE(client.http.SendRequest(client.http.MakeUrl("/big"), response, HTTP_VERB_GET));
    EXPECT_TRUE(response.empty());
}

TEST(HttpClientSim, GetToBufferNeverWritesPastCapacity)
{
    SimCamera cam;
    const std::string image(10000, 'J');
    cam.Route("GET", "/snap", Reply::Text(image));
    cam.Route("GET", "/missing", Reply::Text("not here", 404));
    Client client(cam.port());

    // Capacity told to the client, and the result and byte count it must report. An exact fit is
    // still Ok; with 4000 bytes for an image of 10000 the buffer is filled and the result is
    // TooSmall.
    struct Case { size_t capacity; FetchResult result; uint64_t bytes; };
    const Case cases[] = {
        {image.size(), FetchResult::Ok, image.size()},
        {image.size() + 50, FetchResult::Ok, image.size()},
        {4000, FetchResult::TooSmall, 4000},
    };
    for (const auto& c : cases) {
        // The vector is 16 bytes larger than the capacity passed on, so a write beyond it lands in
        // memory the test owns and can inspect.
        std::vector<char> buffer(c.capacity + 16, '#');
        // A value no case expects, so a count that is never set shows up.
        uint64_t bytes = 99;
        EXPECT_EQ(client.http.GetToBuffer(client.http.MakeUrl("/snap"), buffer.data(), c.capacity, &bytes), c.result)
            << c.capacity;
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(std::string(buffer.data(), bytes), image.substr(0, bytes));
        EXPECT_LE(bytes, c.capacity);
        for (size_t i = c.capacity; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '#') << "written past capacity at " << i;
    }

    std::vector<char> buffer(64, '#');
    uint64_t bytes = 99;
    EXPECT_EQ(client.http.GetToBuffer(client.http.MakeUrl("/missing"), buffer.data(), buffer.size(), &bytes),
              FetchResult::Failed);
    // With an error status the count is reset and not left at its old value.
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(buffer[0], '#');   // the error page never reaches the buffer
    EXPECT_EQ(client.http.LastStatusRaw(), 404);
}

// A body that ends before its announced length is no proper reply: a cut
// image or configuration export never passes for a whole one. An error page
// cut short keeps its status. Without a Content-Length the body runs to the
// end of the connection.
TEST(HttpClientSim, GetToBufferFailsABodyCutShortOfItsLength)
{
    // "bytes" is what the client reports. The cut 200 still reports the 400 bytes that reached the
    // buffer, so the count alone does not tell a whole transfer; the result does. Error pages
    // report 0.
    struct Case {
        const char* name;
        int status;
        std::optional<long> announced;   // nullopt: no Content-Length
        FetchResult result;
        int32_t lastStatus;
        VARKEL_RESULT mapped;
        uint64_t bytes;
    };
    const Case cases[] = {
        {"200 cut short", 200, 1000, FetchResult::Failed, 0, VARKEL_FAILED_CONNECT, 400},
        {"200 without a length", 200, std::nullopt, FetchResult::Ok, 200, VARKEL_NOT_SUPPORTED, 400},
        {"401 cut short", 401, 1000, FetchResult::Failed, 401, VARKEL_FAILED_AUTH_USER, 0},
        {"503 cut short", 503, 1000, FetchResult::Failed, 503, VARKEL_NOT_SUPPORTED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimCamera cam;
        // 400 bytes are sent in each case; the announced 1000 leaves 600 missing.
        Reply reply = Reply::Text(std::string(400, 'c'), c.status);
        if (c.announced)
            reply.contentLengthOverride = *c.announced;
        else
            reply.omitContentLength = true;
        cam.Route("GET", "/r", reply);
        Client client(cam.port());
        std::vector<char> buffer(8000, '#');
        uint64_t bytes = 99;
        EXPECT_EQ(client.http.GetToBuffer(client.http.MakeUrl("/r"), buffer.data(), buffer.size(), &bytes), c.result);
        EXPECT_EQ(client.http.LastStatusRaw(), c.lastStatus);
        EXPECT_EQ(HttpStatusToResult(client.http), c.mapped);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(std::string(buffer.data(), c.bytes), std::string(c.bytes, 'c'));
        // The byte right behind the reported ones is untouched, so the count covers what was
        // written. For error pages this is the first byte of the buffer.
        EXPECT_EQ(buffer[c.bytes], '#');
    }
}

// Makes the same request twice against a camera with its own certificate, first without and then
// with that certificate as a trusted one. The second half matters: without it, a broken
// redirection would look like a refused certificate.
TEST(HttpClientSim, HttpsRefusesAnUntrustedCertificate)
{
    SimCamera cam(SimCamera::Options{.tls = true});
    cam.Route("GET", "/PSIA/System/deviceInfo", Reply::Xml("<DeviceInfo/>"));
    // Port 443 selects HTTPS; the connection is redirected to the test camera.
    Client client(443);
    CHttpClient::TestHooks hooks;
    hooks.connectTo = {"127.0.0.1:443:127.0.0.1:" + std::to_string(cam.port())};
    client.http.SetTestHooks(hooks);
    const std::string url = client.http.MakeUrl("/PSIA/System/deviceInfo");
    // rfind with position 0 can match only at the start, so this tests for the prefix. It makes
    // sure the request really uses HTTPS.
    ASSERT_EQ(url.rfind("https://127.0.0.1/", 0), 0u);
    std::string response;
    EXPECT_FALSE(client.http.SendRequest(url, response, HTTP_VERB_GET));
    EXPECT_EQ(HttpStatusToResult(client.http), VARKEL_FAILED_CONNECT);

    // Trusting the camera's certificate makes the same request work, so the
    // refusal above came from verification.
    const auto pem = std::filesystem::temp_directory_path() / ("varkel-cert-" + std::to_string(::getpid()) + ".pem");
    // The file name contains the process id, so test processes running side by side do not
    // overwrite each other's certificate.
    ASSERT_TRUE(cam.WriteCertificatePem(pem.string()));
    hooks.caFile = pem.string();
    // Hands the hooks over again now that the certificate file is filled in; the redirection in
    // them is still needed.
    client.http.SetTestHooks(hooks);
    EXPECT_TRUE(client.http.SendRequest(url, response, HTTP_VERB_GET));
    EXPECT_EQ(response, "<DeviceInfo/>");
    std::filesystem::remove(pem);
}

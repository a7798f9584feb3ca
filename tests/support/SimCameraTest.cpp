/*
 * Exercises SimCamera from the outside, over real loopback connections, and TalkPeer in one last
 * test. Most tests set up a camera, send hand-written requests through RawClient and check both
 * the parsed reply and what the camera recorded or stored. Raw sockets allow broken requests,
 * split writes and checks on when a connection closes, while curl shows how an ordinary client
 * takes the same replies and certificate. Cameras listen on ephemeral ports and share no state
 * between tests. Checks on timing use lower bounds or generous limits, so that a loaded machine
 * does not fail them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "TestBase64.h"
#include "ChildProcess.h"
#include "ParsedReply.h"
#include "PsiaDocuments.h"
#include "RawClient.h"
#include "SimCamera.h"
#include "TalkPeer.h"
#include "Prerequisites.h"

namespace varkel::test {
namespace {

using namespace std::chrono_literals;

// Opens a new connection for each request, so what one exchange leaves behind cannot affect the
// next.
ParsedReply Fetch(const SimCamera& cam, std::string_view request) {
  return ParsedReply::From(RawClient::Exchange(cam.port(), request));
}

// Extra headers are passed as raw text, each line with its own CRLF, so a test can write them in a
// form a client library would refuse.
ParsedReply Get(const SimCamera& cam, std::string_view target, std::string_view headers = {}) {
  return Fetch(cam, MakeRequest("GET", target, headers));
}

bool HaveCurl() { return std::string_view(VARKEL_CURL).find("NOTFOUND") == std::string_view::npos; }

// curl against loopback only, ignoring any proxy settings and ~/.curlrc.
ChildProcess::Result Curl(std::vector<std::string> args) {
  // The -q option has to come first for curl to skip its configuration file. The 20 second limit
  // is below the 30 seconds given to Run, so curl normally gives up first and reports its own exit
  // code.
  std::vector<std::string> argv = {VARKEL_CURL, "-q", "-sS", "--noproxy", "*", "--max-time", "20"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProcess::Run(argv, 30s);
}

// ---- routing ---------------------------------------------------------------

TEST(SimCameraRouting, MostSpecificRouteWins) {
  SimCamera cam;
  // The routes overlap on purpose. GET /c?x=1 matches three of them with ranks 1, 3 and 2, and the
  // exact method with the query wins. POST /c?x=1 matches only the "*" route with the query.
  // DELETE /c matches none, since the route for its bare path is for GET.
  cam.Route("GET", "/a", Reply::Text("get-a"));
  cam.Route("*", "/a", Reply::Text("any-a"));
  cam.Route("GET", "/c", Reply::Text("c-path"));
  cam.Route("GET", "/c?x=1", Reply::Text("c-query"));
  cam.Route("*", "/c?x=1", Reply::Text("c-query-any"));
  cam.Route("GET", "/r", Reply::Text("old"));
  cam.Route("GET", "/r", Reply::Text("new"));  // replaces

  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* body;
  } cases[] = {
      {"GET", "/a", 200, "get-a"},          {"PUT", "/a", 200, "any-a"},
      {"GET", "/a?q=1", 200, "get-a"},      {"GET", "/c", 200, "c-path"},
      {"GET", "/c?x=1", 200, "c-query"},    {"GET", "/c?x=2", 200, "c-path"},
      {"POST", "/c?x=1", 200, "c-query-any"}, {"DELETE", "/c", 404, nullptr},
      {"GET", "/nowhere", 404, nullptr},    {"GET", "/r", 200, "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    const auto r = Fetch(cam, MakeRequest(c.method, c.target));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status, c.status);
    // A null body means that only the status matters for that row.
    if (c.body != nullptr) {
      EXPECT_EQ(r.body, c.body);
    }
  }
}

TEST(SimCameraRouting, SequenceIsConsumedInOrderAndLastRepeats) {
  SimCamera cam;
  cam.RouteSequence("GET", "/seq", {Reply::Text("busy", 503), Reply::Text("err", 500), Reply::Text("fine")});
  // The third reply is the last, so the fourth and fifth requests get it again.
  const int expected[] = {503, 500, 200, 200, 200};
  for (int status : expected) EXPECT_EQ(Get(cam, "/seq").status, status);
}

TEST(SimCameraRouting, ReplyCarriesReasonHeadersAndExactLength) {
  SimCamera cam;
  // An unusual status with a reason of its own shows that the scripted phrase reaches the status
  // line unchanged.
  Reply reply = Reply::Text("abcdef", 299);
  reply.reason = "Odd But Fine";
  reply.headers.emplace_back("X-First", "1");
  reply.headers.emplace_back("X-Second", "2");
  cam.Route("GET", "/h", reply);

  // The reply takes the version of the request, and the connection closes for both, since the
  // route does not ask to keep it.
  for (std::string_view version : {"HTTP/1.0", "HTTP/1.1"}) {
    const auto raw = RawClient::Exchange(cam.port(), MakeRequest("GET", "/h", {}, {}, version));
    const auto r = ParsedReply::From(raw);
    ASSERT_TRUE(r.ok) << raw;
    EXPECT_EQ(r.statusLine, std::string(version) + " 299 Odd But Fine");
    // Guards the indexing below. The route's own headers come first, in the order given; Send then
    // adds Content-Length and Connection.
    ASSERT_GE(r.headers.size(), 4u);
    EXPECT_EQ(r.headers[0].first, "Content-Type");
    EXPECT_EQ(r.headers[1].first, "X-First");
    EXPECT_EQ(r.headers[2].first, "X-Second");
    EXPECT_EQ(r.Header("Content-Length"), "6");
    EXPECT_EQ(r.Header("Connection"), "close");
    EXPECT_EQ(r.body, "abcdef");
  }
}

TEST(SimCameraRouting, CgiReplyWritesKeyValueLines) {
  SimCamera cam;
  // The route has no query, so it matches the request whatever query follows the path. An empty
  // value must still give its line, "empty=".
  cam.Route("GET", "/cgi-bin/httpapi/system.cgi", CgiReply({{"model", "SIM"}, {"port", "80"}, {"empty", ""}}));
  const auto r = Get(cam, "/cgi-bin/httpapi/system.cgi?action=get");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "model=SIM\nport=80\nempty=\n");
}

// ---- authentication --------------------------------------------------------

TEST(SimCameraAuth, BasicCredentialsAreRequiredOnceSet) {
  SimCamera cam;
  cam.Route("GET", "/x", Reply::Text("in"));
  EXPECT_EQ(Get(cam, "/x").status, 200) << "no credentials set: everything is accepted";

  // The colon and the space in the password would expose a check that splits the decoded text at
  // the wrong place or trims it.
  cam.SetCredentials("admin", "s3cret:with colon");
  const std::string good = BasicAuthorization("admin", "s3cret:with colon");
  // Each row changes one thing about a good header: letter case of the scheme, password, case of
  // the user name, encoding, a missing token, or another scheme with the same token. User names
  // are compared with case, scheme names without.
  struct Case {
    std::string header;
    int status;
  } cases[] = {
      {"", 401},
      {"Authorization: " + good + "\r\n", 200},
      {"authorization: basic " + good.substr(6) + "\r\n", 200},  // names and scheme are case-blind
      {"Authorization: " + BasicAuthorization("admin", "wrong") + "\r\n", 401},
      {"Authorization: " + BasicAuthorization("Admin", "s3cret:with colon") + "\r\n", 401},
      {"Authorization: Basic !!notbase64!!\r\n", 401},
      {"Authorization: Basic\r\n", 401},
      {"Authorization: Digest " + good.substr(6) + "\r\n", 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const auto r = Get(cam, "/x", c.header);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 401) {
      EXPECT_EQ(r.Header("WWW-Authenticate"), "Basic realm=\"camera\"");
    }
  }
  // A refused request is recorded like any other.
  EXPECT_EQ(cam.Requests().size(), 1 + std::size(cases));

  // Clearing must bring back open access, not a camera that refuses everyone.
  cam.ClearCredentials();
  EXPECT_EQ(Get(cam, "/x").status, 200);
}

TEST(SimCameraAuth, CurlBasicAuthIsAccepted) {
  if (!HaveCurl()) VARKEL_GTEST_MISSING("curl");
  SimCamera cam;
  cam.SetCredentials("user", "pw");
  cam.Route("GET", "/PSIA/System/deviceInfo", Reply::Xml(SampleDeviceInfoXml()));
  const std::string url = cam.BaseUrl() + "/PSIA/System/deviceInfo";

  // The body is thrown away and curl prints just the status code, so the output is exactly "401".
  auto denied = Curl({"-o", "/dev/null", "-w", "%{http_code}", url});
  EXPECT_EQ(denied.out, "401");
  auto allowed = Curl({"-u", "user:pw", "-0", "-A", "VarkelCtrl", url});
  EXPECT_EQ(allowed.exitCode, 0);
  EXPECT_EQ(allowed.out, SampleDeviceInfoXml());

  const auto reqs = cam.Requests();
  // With -u curl sends the Basic header on its first try, without waiting for a challenge, so the
  // allowed fetch adds one request and not two.
  ASSERT_EQ(reqs.size(), 2u);
  // This comes from the -0 option, which makes curl speak HTTP/1.0.
  EXPECT_EQ(reqs[1].version, "HTTP/1.0");
  EXPECT_EQ(reqs[1].Header("user-agent"), "VarkelCtrl");
  EXPECT_EQ(reqs[1].Header("Authorization"), BasicAuthorization("user", "pw"));
}

// ---- recording -------------------------------------------------------------

TEST(SimCameraRecording, KeepsRawBytesHeadersInOrderAndBody) {
  SimCamera cam;
  // The blank line inside the body would end the request early if the camera looked for one
  // instead of counting Content-Length bytes.
  const std::string body = "<Doc>\r\n\r\nnot a head end</Doc>";
  const std::string request = "PUT /PSIA/System/time?when=now HTTP/1.1\r\n"
                              "Host: 127.0.0.1\r\n"
                              "x-lower: a\r\n"
                              "X-Dup: one\r\n"
                              "X-Dup:  two  \r\n"
                              "Content-Type: application/xml\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // Dribble it in small bits so the request is put together across reads.
  RawClient client(cam.port());
  for (size_t i = 0; i < request.size(); i += 7) {
    ASSERT_TRUE(client.Send(request.substr(i, 7)));
    // Pauses after every seventh piece (i = 0, 49, 98 and so on), so that the pieces do not all
    // merge into a single read.
    if (i % 49 == 0) std::this_thread::sleep_for(2ms);
  }
  const auto reply = ParsedReply::From(client.ReadAll());
  EXPECT_EQ(reply.status, 200);  // a PUT to a new path is stored

  const auto reqs = cam.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  const RecordedRequest& r = reqs[0];
  // The raw record must equal what was sent byte for byte, including the padding around "two" that
  // the parsed header loses.
  EXPECT_EQ(r.raw, request);
  EXPECT_EQ(r.method, "PUT");
  EXPECT_EQ(r.target, "/PSIA/System/time?when=now");
  EXPECT_EQ(r.Path(), "/PSIA/System/time");
  EXPECT_EQ(r.Query(), "when=now");
  EXPECT_EQ(r.version, "HTTP/1.1");
  EXPECT_EQ(r.body, body);
  const HeaderList expected = {{"Host", "127.0.0.1"},           {"x-lower", "a"},
                               {"X-Dup", "one"},                {"X-Dup", "two"},
                               {"Content-Type", "application/xml"}, {"Content-Length", std::to_string(body.size())}};
  // Both X-Dup lines are kept, in order and in their own letter case, while a lookup by name
  // ignores case and gives the first.
  EXPECT_EQ(r.headers, expected);
  EXPECT_EQ(r.Header("X-LOWER"), "a");
  EXPECT_EQ(r.Header("x-dup"), "one");
  EXPECT_FALSE(r.Header("Missing").has_value());

  cam.ClearRequests();
  EXPECT_TRUE(cam.Requests().empty());
}

TEST(SimCameraRecording, KeepAliveRouteServesPipelinedRequests) {
  SimCamera cam;
  Reply first = Reply::Text("one");
  first.keepAlive = true;
  cam.Route("GET", "/1", first);
  cam.Route("*", "/2", Reply::Text("two"));
  cam.Route("GET", "/3", Reply::Text("three"));

  RawClient client(cam.port());
  // All three requests leave in one send, so the second and third are probably buffered before the
  // first is answered. The first reply keeps the connection, the second does not, and the third is
  // never read as a request.
  ASSERT_TRUE(client.Send(MakeRequest("GET", "/1") + MakeRequest("POST", "/2", {}, "body") +
                          MakeRequest("GET", "/3")));
  const std::string all = client.ReadAll();
  EXPECT_TRUE(client.eof());
  const auto r1 = ParsedReply::From(all);
  EXPECT_EQ(r1.Header("Connection"), "keep-alive");
  // ParsedReply takes everything after the first head as body, so the second reply follows "one"
  // here and only the first three bytes are compared.
  EXPECT_EQ(r1.body.substr(0, 3), "one");
  EXPECT_NE(all.find("\r\n\r\ntwo"), std::string::npos) << all;
  EXPECT_EQ(all.find("three"), std::string::npos) << "the second reply closed the connection";

  const auto reqs = cam.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].raw, MakeRequest("GET", "/1"));
  EXPECT_EQ(reqs[1].raw, MakeRequest("POST", "/2", {}, "body"));
  EXPECT_EQ(reqs[1].body, "body");
}

TEST(SimCameraRecording, ObserverRunsBeforeTheReplyAndWaitSeesRequests) {
  SimCamera cam;
  cam.Route("GET", "/obs", Reply::Text("done"));
  std::atomic<int> seen{0};
  cam.OnRequest([&](const RecordedRequest& r) {
    // The sleep widens the gap: a reply sent before the observer had finished would reach the
    // client while seen is still 0.
    std::this_thread::sleep_for(50ms);
    if (r.target == "/obs") seen.fetch_add(1);
  });
  // Nothing has been sent yet, so this wait has to run out.
  EXPECT_FALSE(cam.WaitForRequests(1, 20ms));
  const auto r = Get(cam, "/obs");
  EXPECT_EQ(r.body, "done");
  EXPECT_EQ(seen.load(), 1) << "the reply came before the observer had run";
  EXPECT_TRUE(cam.WaitForRequests(1, 0ms));

  // The fetch runs on another thread so that this one can wait for a request still in flight. The
  // request counts as soon as it is recorded, before the observer and the reply.
  auto later = std::async(std::launch::async, [&] { return Get(cam, "/obs"); });
  EXPECT_TRUE(cam.WaitForRequests(2, 10s));
  EXPECT_EQ(later.get().status, 200);
}

// ---- store -----------------------------------------------------------------

TEST(SimCameraStore, GetPutDeleteFollowTheStore) {
  SimCamera cam;
  const std::string path = "/PSIA/System/deviceInfo";
  cam.Store(path, SampleDeviceInfoXml());

  auto r = Get(cam, path);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Type"), "application/xml");
  EXPECT_EQ(r.body, SampleDeviceInfoXml());

  r = Fetch(cam, MakeRequest("PUT", path, {}, "<DeviceInfo>changed</DeviceInfo>"));
  EXPECT_EQ(r.status, 200);
  // The ResponseStatus names the path written to and carries the default code, 1.
  EXPECT_EQ(r.body, ResponseStatusXml(path, 1));
  EXPECT_NE(r.body.find("<statusCode>1</statusCode>"), std::string::npos);
  EXPECT_NE(r.body.find("<statusString>OK</statusString>"), std::string::npos);
  EXPECT_EQ(cam.Stored(path), "<DeviceInfo>changed</DeviceInfo>");
  EXPECT_EQ(Get(cam, path).body, "<DeviceInfo>changed</DeviceInfo>");

  r = Fetch(cam, MakeRequest("DELETE", path));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<ResponseStatus"), std::string::npos);
  EXPECT_FALSE(cam.Stored(path).has_value());
  EXPECT_EQ(Get(cam, path).status, 404);
  // The first DELETE removed the path, so a second finds nothing to delete and is a 404, not a
  // repeated success.
  EXPECT_EQ(Fetch(cam, MakeRequest("DELETE", path)).status, 404);
}

TEST(SimCameraStore, WriteStatusCodesDecideWhatIsStored) {
  // A per-path code wins over the global one in both directions: 1 with 5 on the path refuses the
  // write, 4 with 1 on the path stores it. Refusals still come with HTTP status 200; the code in
  // the body tells them apart.
  struct Case {
    int global;
    std::optional<int> perPath;
    int answered;  // statusCode in the ResponseStatus; -1: not a ResponseStatus
    bool stored;
  } cases[] = {
      {1, {}, 1, true},  {0, {}, 0, true},  {7, {}, 7, true},   {2, {}, 2, false},
      {4, {}, 4, false}, {6, {}, 6, false}, {1, 5, 5, false},   {4, 1, 1, true},
      {-1, {}, -1, false}, {1, -1, -1, false},
  };
  for (const auto& c : cases) {
    // The 99 is just a label in the trace for rows without a per-path code.
    SCOPED_TRACE("global " + std::to_string(c.global) + " per path " + std::to_string(c.perPath.value_or(99)));
    // A new camera for each row, so neither codes nor stored text carry over.
    SimCamera cam;
    const std::string path = "/PSIA/Security/AAA/users/1";
    cam.Store(path, "old");
    cam.Store("/other", "other");
    cam.SetPutStatus(c.global);
    if (c.perPath) cam.SetPutStatus(path, *c.perPath);

    const auto r = Fetch(cam, MakeRequest("PUT", path, {}, "new"));
    EXPECT_EQ(r.status, 200);
    if (c.answered == -1) {
      EXPECT_EQ(r.body.find("ResponseStatus"), std::string::npos);
      EXPECT_NE(r.body.find("<?xml"), std::string::npos);
    } else {
      EXPECT_EQ(r.body, ResponseStatusXml(path, c.answered));
    }
    EXPECT_EQ(cam.Stored(path), c.stored ? "new" : "old");

    // A per-path code stays with its path.
    const auto other = Fetch(cam, MakeRequest("PUT", "/other", {}, "x"));
    // With a global -1 the reply is no ResponseStatus, so there is no code to look for.
    if (c.global != -1) {
      EXPECT_NE(other.body.find("<statusCode>" + std::to_string(c.global) + "<"), std::string::npos);
    }
  }
}

TEST(SimCameraStore, PostNeedsAStoredPathAndRoutesComeFirst) {
  SimCamera cam;
  cam.Store("/PSIA/Custom/Event/triggers", "<list/>");
  cam.Store("/routed", "stored");
  cam.Route("GET", "/routed", Reply::Text("routed"));

  auto r = Fetch(cam, MakeRequest("POST", "/PSIA/Custom/Event/triggers", {}, "<list><item/></list>"));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<statusCode>1</statusCode>"), std::string::npos);
  EXPECT_EQ(cam.Stored("/PSIA/Custom/Event/triggers"), "<list><item/></list>");

  // POST never creates a document, unlike PUT, so an unknown path is a 404 and stays absent.
  EXPECT_EQ(Fetch(cam, MakeRequest("POST", "/PSIA/unknown", {}, "x")).status, 404);
  EXPECT_FALSE(cam.Stored("/PSIA/unknown").has_value());

  // A PUT to a new item path adds it, as a camera adds a list item.
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", "/PSIA/Custom/Event/triggers/3", {}, "<item/>")).status, 200);
  EXPECT_EQ(cam.Stored("/PSIA/Custom/Event/triggers/3"), "<item/>");

  EXPECT_EQ(Get(cam, "/routed").body, "routed");
  EXPECT_EQ(Get(cam, "/routed?any=query").body, "routed");
  // The route is for GET only, so OPTIONS passes it and reaches the store, which knows the path
  // but not the method. On a path not stored it would be a 404.
  EXPECT_EQ(Fetch(cam, MakeRequest("OPTIONS", "/routed")).status, 405);
}

// A list of two users as a camera lists them, and its first item in full.
const std::string kUsersPath = "/PSIA/Security/AAA/users";
// The ids are 1 and 3, so an item has to be found by its id and not by its position. Later tests
// compare the list byte for byte, so the indentation and line ends here matter.
const std::string kUserList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
    "  <User version=\"1.0\"><id>1</id><userName>admin</userName></User>\n"
    "  <User version=\"1.0\"><id>3</id><userName>viewer</userName></User>\n"
    "</UserList>\n";

// An item as a client sends it: a whole document with an XML declaration and a namespace.
std::string UserXml(const std::string& id, const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<User version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + id +
         "</id><userName>" + name + "</userName></User>\n";
}

// The same item as it looks once spliced into the list: the declaration is gone, the namespace
// stays, and it gets the indent and line end of its neighbours. It must change together with
// UserXml.
std::string UserEntry(const std::string& id, const std::string& name) {
  return "  <User version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + id + "</id><userName>" + name +
         "</userName></User>\n";
}

// The requests nothing answered (no route, CGI service or document) are
// listed, a route's own 404 is not, and ClearRequests forgets them.
TEST(SimCameraStore, UnservedRequestsAreListedUntilCleared) {
  SimCamera cam;
  cam.Store("/served", "doc");
  // A scripted 404 is an answer the test asked for, so it must not show up among the unserved
  // requests.
  cam.Route("GET", "/refused", Reply::Text("gone", 404));
  cam.Cgi().Set("custom", "snmp", {{"enabled", "true"}});
  EXPECT_EQ(Get(cam, "/served").status, 200);
  EXPECT_EQ(Get(cam, "/refused").status, 404);
  EXPECT_EQ(Get(cam, "/cgi-bin/httpapi/custom.cgi?svc=snmp&action=gets").status, 200);
  EXPECT_EQ(Get(cam, "/missing?x=1").status, 404);
  // The page exists but this service was not set, so the request falls through to the store and
  // then to the 404.
  EXPECT_EQ(Get(cam, "/cgi-bin/httpapi/custom.cgi?svc=ddns&action=gets").status, 404);
  EXPECT_EQ(Fetch(cam, MakeRequest("POST", "/PSIA/unknown", {}, "x")).status, 404);
  // Entries keep the order of the requests and the full target, query included.
  EXPECT_EQ(cam.Unserved(), (std::vector<std::string>{"GET /missing?x=1",
                                                      "GET /cgi-bin/httpapi/custom.cgi?svc=ddns&action=gets",
                                                      "POST /PSIA/unknown"}));
  cam.ClearRequests();
  EXPECT_TRUE(cam.Unserved().empty());
}

TEST(SimCameraStore, ListFollowsThePutAndDeleteOfItsItems) {
  SimCamera cam;
  cam.Store(kUsersPath, kUserList);
  cam.Store(kUsersPath + "/1", UserXml("1", "admin"));
  cam.Store(kUsersPath + "/3", UserXml("3", "viewer"));
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
  // This entry has no namespace of its own, because no write touches it; it has to stay exactly as
  // in the original list.
  const std::string admin = "  <User version=\"1.0\"><id>1</id><userName>admin</userName></User>\n";

  // An existing item is replaced inside the list, in its place.
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", kUsersPath + "/3", {}, UserXml("3", "guest"))).status, 200);
  // The new entry takes the place of the old one after admin, and the rest of the list text is
  // unchanged.
  EXPECT_EQ(Get(cam, kUsersPath).body, head + admin + UserEntry("3", "guest") + "</UserList>\n");
  EXPECT_EQ(Get(cam, kUsersPath + "/3").body, UserXml("3", "guest"));

  // A new item joins the list at its end.
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", kUsersPath + "/4", {}, UserXml("4", "night"))).status, 200);
  EXPECT_EQ(Get(cam, kUsersPath).body,
            head + admin + UserEntry("3", "guest") + UserEntry("4", "night") + "</UserList>\n");

  // A deleted item leaves it.
  EXPECT_EQ(Fetch(cam, MakeRequest("DELETE", kUsersPath + "/3")).status, 200);
  EXPECT_EQ(Get(cam, kUsersPath).body, head + admin + UserEntry("4", "night") + "</UserList>\n");
  // The item has to vanish from its own path as well as from the list.
  EXPECT_EQ(Get(cam, kUsersPath + "/3").status, 404);

  // An item only the list holds can still be deleted; then it is gone.
  EXPECT_EQ(Fetch(cam, MakeRequest("DELETE", kUsersPath + "/1")).status, 200);
  EXPECT_EQ(cam.Stored(kUsersPath), head + UserEntry("4", "night") + "</UserList>\n");
  EXPECT_EQ(Fetch(cam, MakeRequest("DELETE", kUsersPath + "/1")).status, 404);
}

TEST(SimCameraStore, ItemIdsMatchTheirEncodedPathSegment) {
  SimCamera cam;
  // No item is stored under its own path, so each DELETE can succeed only through the list. The
  // ids need both kinds of decoding: "x%26y" in the path has to match "x&amp;y" in the XML.
  cam.Store(kUsersPath,
            "<UserList><User><id>a/b</id></User><User><id>x&amp;y</id></User><User><id>50%</id></User></UserList>");
  for (const char* segment : {"a%2Fb", "x%26y", "50%25"}) {
    EXPECT_EQ(Fetch(cam, MakeRequest("DELETE", kUsersPath + "/" + segment)).status, 200) << segment;
  }
  // Each DELETE took out just its own entry, and the emptied list keeps its root element.
  EXPECT_EQ(cam.Stored(kUsersPath), "<UserList></UserList>");
}

TEST(SimCameraStore, WritesThatAreNotStoredOrNotItemsLeaveTheList) {
  SimCamera cam;
  cam.Store(kUsersPath, kUserList);
  // Code 4 refuses the write, so the list must not take the new name although the HTTP status is
  // 200.
  cam.SetPutStatus(kUsersPath + "/1", 4);
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", kUsersPath + "/1", {}, UserXml("1", "refused"))).status, 200);
  // This body is accepted but holds no element that could become an entry, so the list text stays
  // the same.
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", kUsersPath + "/9", {}, "not a document")).status, 200);
  EXPECT_EQ(cam.Stored(kUsersPath), kUserList);

  // Below a document that is not a list, nothing is spliced.
  const std::string iface = "<NetworkInterface><id>1</id><IPAddress><ipVersion>v4</ipVersion></IPAddress></NetworkInterface>";
  // The parent has an id and child elements much like a list, but its root is not one, so writing
  // below it must not alter it.
  cam.Store("/PSIA/System/Network/interfaces/1", iface);
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", "/PSIA/System/Network/interfaces/1/ipAddress", {},
                                   "<IPAddress><ipVersion>v6</ipVersion></IPAddress>")).status,
            200);
  EXPECT_EQ(cam.Stored("/PSIA/System/Network/interfaces/1"), iface);

  // Writing the list itself leaves its items as they are.
  cam.Store(kUsersPath + "/3", UserXml("3", "viewer"));
  EXPECT_EQ(Fetch(cam, MakeRequest("PUT", kUsersPath, {}, "<UserList/>")).status, 200);
  EXPECT_EQ(cam.Stored(kUsersPath + "/3"), UserXml("3", "viewer"));
}

// ---- faults ----------------------------------------------------------------

// Items made on demand answer what nothing stored does; a stored item wins.
TEST(SimCameraStore, MadeItemsAnswerWhatIsNotStored) {
  SimCamera cam;
  cam.MakeItems(kUsersPath, [](const std::string& id) -> std::optional<std::string> {
    // Lets the maker turn down one id, which has to end in the camera's ordinary 404.
    if (id == "none") return std::nullopt;
    return UserXml(id, "made");
  });
  cam.Store(kUsersPath + "/2", UserXml("2", "stored"));
  // The path /1/more is looked up under the parent /1, which has no maker, and the list path
  // itself is not an item of anything with one. Both are therefore 404, while "a%2Fb" is a single
  // id and reaches the maker decoded.
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {kUsersPath + "/1", 200, UserXml("1", "made")},
      {kUsersPath + "/a%2Fb", 200, UserXml("a/b", "made")},
      {kUsersPath + "/2", 200, UserXml("2", "stored")},
      {kUsersPath + "/none", 404, "Not Found\n"},
      {kUsersPath + "/1/more", 404, "Not Found\n"},
      {kUsersPath, 404, "Not Found\n"},
  };
  for (const Case& c : cases) {
    const ParsedReply r = Get(cam, c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(r.body, c.body) << c.target;
  }
}

TEST(SimCameraFaults, ContentLengthMismatchAndOmission) {
  SimCamera cam;
  // Eleven bytes announced as five, then five announced as a hundred: the header lies in both
  // directions while the whole body is still sent.
  Reply shorter = Reply::Text("hello world");
  shorter.contentLengthOverride = 5;
  Reply longer = Reply::Text("hello");
  longer.contentLengthOverride = 100;
  longer.keepAlive = true;  // a short body must still end with a close
  Reply omitted = Reply::Text("no length here");
  omitted.omitContentLength = true;
  Reply negative = Reply::Text("x");
  // A negative length goes out as it stands, and since it cannot match a body the connection
  // closes.
  negative.contentLengthOverride = -4;
  cam.Route("GET", "/short", shorter);
  cam.Route("GET", "/long", longer);
  cam.Route("GET", "/omit", omitted);
  cam.Route("GET", "/neg", negative);

  struct Case {
    const char* path;
    const char* length;  // nullptr: no header
    const char* body;
  } cases[] = {
      {"/short", "5", "hello world"},
      {"/long", "100", "hello"},
      {"/omit", nullptr, "no length here"},
      {"/neg", "-4", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RawClient client(cam.port());
    client.Send(MakeRequest("GET", c.path));
    const auto r = ParsedReply::From(client.ReadAll());
    // Checked on the client itself, since for these replies the close is what marks the end of the
    // body.
    EXPECT_TRUE(client.eof());
    ASSERT_TRUE(r.ok);
    if (c.length != nullptr) {
      EXPECT_EQ(r.Header("Content-Length"), c.length);
    } else {
      EXPECT_FALSE(r.HasHeader("Content-Length"));
    }
    EXPECT_EQ(r.Header("Connection"), "close");
    EXPECT_EQ(r.body, c.body);
  }

  if (!HaveCurl()) VARKEL_GTEST_MISSING("curl");
  // Exit code 18 is curl's sign that the transfer ended before the announced length: 5 bytes of
  // 100.
  EXPECT_EQ(Curl({cam.BaseUrl() + "/long"}).exitCode, 18) << "curl must see a partial body";
  const auto whole = Curl({"-0", cam.BaseUrl() + "/omit"});
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_EQ(whole.out, "no length here");
  // curl stops reading at the announced length and gives 5 of the 11 bytes sent.
  const auto cut = Curl({cam.BaseUrl() + "/short"});
  EXPECT_EQ(cut.out, "hello");
}

TEST(SimCameraFaults, CloseWithoutReplyAndRawResponse) {
  SimCamera cam;
  Reply silent;
  silent.closeWithoutReply = true;
  cam.Route("*", "/silent", silent);
  Reply broken;
  // The status has the letter O twice instead of zeros, so it is not a number. A raw response is
  // sent as written, with nothing added or corrected.
  broken.rawResponse = std::string("HTTP/1.0 2OO Sort of\r\nContent-Length: 3\r\n\r\nabc");
  cam.Route("GET", "/broken", broken);

  RawClient client(cam.port());
  client.Send(MakeRequest("PUT", "/silent", {}, "payload"));
  // An empty read with an end of stream means that the camera closed without sending even a status
  // line.
  EXPECT_EQ(client.ReadAll(), "");
  EXPECT_TRUE(client.eof());
  ASSERT_TRUE(cam.WaitForRequests(1, 5s));
  EXPECT_EQ(cam.Requests()[0].body, "payload") << "the request is read in full before the close";

  EXPECT_EQ(RawClient::Exchange(cam.port(), MakeRequest("GET", "/broken")), *broken.rawResponse);

  if (!HaveCurl()) VARKEL_GTEST_MISSING("curl");
  EXPECT_EQ(Curl({cam.BaseUrl() + "/silent"}).exitCode, 52) << "curl: empty reply from server";
  // Any failure will do here; which code curl picks for a malformed status line is not the point.
  EXPECT_NE(Curl({cam.BaseUrl() + "/broken"}).exitCode, 0);
}

TEST(SimCameraFaults, DripAndDelayHoldBackTheReply) {
  SimCamera cam;
  Reply drip = Reply::Text("0123456789");
  // Ten bytes in twos make five pieces with four pauses between them, so the reply takes at least
  // 240 ms.
  drip.dripBytesPerChunk = 2;
  drip.dripIntervalMs = 60;
  cam.Route("GET", "/drip", drip);
  Reply late = Reply::Text("late");
  late.delayMs = 200;
  cam.Route("GET", "/late", late);

  // Lower bounds only: the camera must wait at least this long.
  auto start = std::chrono::steady_clock::now();
  RawClient client(cam.port());
  client.Send(MakeRequest("GET", "/drip"));
  std::vector<std::string> chunks;
  // Collects the data as it arrives, to show that it came spread out and not in one piece.
  while (!client.eof()) {
    auto chunk = client.ReadSome(10s);
    if (!chunk.empty()) chunks.push_back(chunk);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, 4 * 60ms);
  std::string all;
  for (const auto& c : chunks) all += c;
  EXPECT_EQ(ParsedReply::From(all).body, "0123456789");
  // TCP may join neighbouring pieces, so the test asks for two reads or more rather than an exact
  // number.
  EXPECT_GE(chunks.size(), 2u) << "the body came all at once";

  start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(cam, "/late").body, "late");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(SimCameraFaults, MalformedRequestsAreRefusedAndRecorded) {
  // The rows cover the request line, header syntax, length values, an unsupported transfer coding
  // and the size limits. A length of 23 digits is malformed and gives 400, while 999999999999 is a
  // valid number that is too large and gives 413. A head of over 70000 bytes gives 431, whether
  // its bulk is in a header or in the target.
  struct Case {
    std::string request;
    int status;
  } cases[] = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 400},
      {"GET  / HTTP/1.0\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\nNoColon\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\n folded: x\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\nBad Name: x\r\n\r\n", 400},
      {"POST / HTTP/1.0\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
      {"POST / HTTP/1.0\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST / HTTP/1.0\r\nContent-Length: 0x10\r\n\r\n", 400},
      {"POST / HTTP/1.0\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
      {"POST / HTTP/1.0\r\nContent-Length: 999999999999\r\n\r\n", 413},
      {"GET / HTTP/1.0\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n", 431},
      {"GET /" + std::string(70000, 'p') + " HTTP/1.0\r\n\r\n", 431},
  };
  SimCamera cam;
  // Would answer any well-formed request for the root with 200, so a refusal there comes from the
  // parser and not from a missing route.
  cam.Route("*", "/", Reply::Text("root"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    cam.ClearRequests();
    const auto r = Fetch(cam, c.request);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status, c.status);
    const auto reqs = cam.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].method.empty());
    // Only the start is compared, since the record of an oversized request is cut off.
    EXPECT_EQ(reqs[0].raw.substr(0, 20), c.request.substr(0, 20));
  }
  // Bare LF line ends are tolerated.
  EXPECT_EQ(Fetch(cam, "GET / HTTP/1.0\nHost: x\n\n").body, "root");
}

// ---- connections and stopping ----------------------------------------------

TEST(SimCameraConnections, SlowClientDoesNotBlockOthers) {
  SimCamera cam;
  Reply slow = Reply::Text("slow");
  slow.delayMs = 3000;
  cam.Route("GET", "/slow", slow);
  cam.Route("GET", "/fast", Reply::Text("fast"));

  RawClient idle(cam.port());
  // Leaves one worker waiting in the middle of a head. It never becomes a request, so the wait
  // below can be met only by /slow.
  idle.Send("GET /fast HTTP/1.0\r\nHost:");  // never finished
  RawClient waiting(cam.port());
  waiting.Send(MakeRequest("GET", "/slow"));
  ASSERT_TRUE(cam.WaitForRequests(1, 10s));

  EXPECT_EQ(Get(cam, "/fast").body, "fast");
  // A zero wait just looks at what has arrived. The three second delay leaves ample time for the
  // fast fetch to finish before this check.
  EXPECT_EQ(waiting.ReadSome(0ms), "") << "the slow reply is still held";
  EXPECT_EQ(ParsedReply::From(waiting.ReadAll()).body, "slow");
}

TEST(SimCameraConnections, StopReturnsWhileClientsHoldConnections) {
  auto cam = std::make_unique<SimCamera>();
  Reply slow = Reply::Text("slow");
  // A full minute, far beyond the limit on Stop below, so the test passes only if the pause is cut
  // short.
  slow.delayMs = 60000;
  cam->Route("GET", "/slow", slow);
  Reply drip = Reply::Text(std::string(1000, 'd'));
  drip.dripBytesPerChunk = 1;
  drip.dripIntervalMs = 1000;
  cam->Route("GET", "/drip", drip);

  // The four clients hold their workers in different places: before any byte, inside a head, in
  // the delay before a reply, and between two pieces of a body. Stop has to free each of them.
  RawClient idle(cam->port());  // connected, sends nothing
  RawClient partial(cam->port());
  partial.Send("GET /slow HTTP/1.0\r\n");
  RawClient delayed(cam->port());
  delayed.Send(MakeRequest("GET", "/slow"));
  RawClient dripping(cam->port());
  dripping.Send(MakeRequest("GET", "/drip"));
  // Two and not four, because the idle and partial clients never complete a request.
  ASSERT_TRUE(cam->WaitForRequests(2, 10s));
  // Makes sure the dripping reply has begun before the camera is stopped.
  EXPECT_FALSE(dripping.ReadSome(10s).empty());

  const uint16_t port = cam->port();
  // Runs on another thread so that the wait has a limit and a hang is reported as a failure with
  // its own message.
  auto stopped = std::async(std::launch::async, [&] { cam->Stop(); });
  ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "Stop() hangs on open connections";
  for (RawClient* c : {&idle, &partial, &delayed, &dripping}) {
    c->ReadAll(10s);
    // Dropped connections have to show as closed to the client, not just be forgotten by the
    // camera.
    EXPECT_TRUE(c->eof());
  }
  // The listening socket is closed as well, so a new connection is refused at once instead of
  // waiting in a queue.
  EXPECT_THROW(RawClient{port}, std::runtime_error) << "a stopped camera still accepts";
  cam->Stop();  // twice is harmless
  cam.reset();
}

// ---- TLS -------------------------------------------------------------------

class SimCameraTls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveCurl()) VARKEL_GTEST_MISSING("curl");
    cam_.Route("GET", "/PSIA/System/deviceInfo", Reply::Xml(SampleDeviceInfoXml()));
    // The process id keeps test processes that run side by side from sharing one file.
    certFile_ = std::filesystem::temp_directory_path() / ("simcam-cert-" + std::to_string(::getpid()) + ".pem");
  }
  void TearDown() override {
    std::error_code ec;
    // The error code overload does not throw when the file is absent, as it is after tests that
    // never write it.
    std::filesystem::remove(certFile_, ec);
  }
  std::string Url(const std::string& host = "127.0.0.1") const {
    return "https://" + host + ":" + std::to_string(cam_.port()) + "/PSIA/System/deviceInfo";
  }

  // The fixture is built anew for each test, so each has its own certificate, port and empty
  // record.
  SimCamera cam_{SimCamera::Options{.tls = true}};
  std::filesystem::path certFile_;
};

TEST_F(SimCameraTls, ServesHttpsToAClientThatSkipsVerification) {
  EXPECT_TRUE(cam_.tls());
  EXPECT_EQ(cam_.BaseUrl().substr(0, 8), "https://");
  // The -k option accepts a certificate that nobody vouches for, which leaves the transport itself
  // to be tested.
  const auto r = Curl({"-k", "-0", Url()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, SampleDeviceInfoXml());
  ASSERT_EQ(cam_.Requests().size(), 1u);
  EXPECT_EQ(cam_.Requests()[0].target, "/PSIA/System/deviceInfo");
}

TEST_F(SimCameraTls, VerifyingClientRefusesTheCertificate) {
  const auto r = Curl({Url()});
  // Exit code 60 is curl's refusal of a certificate it cannot verify. curl gives up before sending
  // its request, so none is recorded.
  EXPECT_EQ(r.exitCode, 60) << "curl: peer certificate cannot be verified";
  EXPECT_TRUE(cam_.Requests().empty());
  // A plain HTTP request to the TLS port is not served either, and does not hang.
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(cam_.port(), MakeRequest("GET", "/"))).status, 0);
  EXPECT_TRUE(cam_.Requests().empty());
}

TEST_F(SimCameraTls, CertificateIsValidForLoopbackNamesOnceTrusted) {
  const std::string pem = cam_.CertificatePem();
  EXPECT_EQ(pem.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
  ASSERT_TRUE(cam_.WriteCertificatePem(certFile_.string()));
  // The self-signed certificate serves as its own authority here, and the address in the URL must
  // be among the names it covers.
  const auto byAddress = Curl({"--cacert", certFile_.string(), Url()});
  EXPECT_EQ(byAddress.exitCode, 0);
  EXPECT_EQ(byAddress.out, SampleDeviceInfoXml());
  // The --resolve option points a name at the loopback address without any lookup, so only the
  // name that curl checks differs from the fetch before.
  const auto byName = Curl({"--cacert", certFile_.string(), "--resolve",
                            "localhost:" + std::to_string(cam_.port()) + ":127.0.0.1", Url("localhost")});
  EXPECT_EQ(byName.exitCode, 0);
  const auto wrongName = Curl({"--cacert", certFile_.string(), "--resolve",
                               "camera.invalid:" + std::to_string(cam_.port()) + ":127.0.0.1",
                               Url("camera.invalid")});
  // The certificate is trusted this time, so the refusal is due to the name alone.
  EXPECT_EQ(wrongName.exitCode, 60);

  // Without TLS there is no certificate: the text is empty and the write reports false.
  SimCamera plain;
  EXPECT_TRUE(plain.CertificatePem().empty());
  EXPECT_FALSE(plain.WriteCertificatePem(certFile_.string()));
}

// A long talk kept to a bounded head: every byte is counted, only the head
// is held; the one hook object sees every block, its state carried over.
TEST(TalkPeerBounds, KeepsAHeadCountsEveryByteAndKeepsTheHooksState) {
  TalkPeer peer;
  peer.KeepAtMost(100);
  std::atomic<size_t> lastSeen{0};
  // The count lives inside the lambda, not outside. If the hook were copied for each block, every
  // copy would start from 0 and lastSeen would stay at 1.
  peer.OnBytes([&lastSeen, blocks = size_t{0}](size_t, const char*, size_t) mutable { lastSeen = ++blocks; });
  RawClient talker(peer.port());
  std::string sent;
  constexpr size_t kBlocks = 5;
  for (size_t block = 0; block < kBlocks; ++block) {
    const std::string bytes(64, static_cast<char>('a' + block));
    ASSERT_TRUE(talker.Send(bytes));
    sent += bytes;
    // Waiting for each block before sending the next keeps TCP from joining them, so the hook runs
    // once per block and the count can be exact.
    ASSERT_TRUE(peer.WaitBytes(sent.size()));  // read as a block of its own
  }
  EXPECT_EQ(peer.ReceivedCount(), kBlocks * 64);
  // Of the 320 bytes sent, the kept 100 are all 64 of the first block and 36 of the second.
  EXPECT_EQ(peer.Received(), sent.substr(0, 100));
  EXPECT_EQ(lastSeen.load(), kBlocks);
  // Closes only the sending side, so the peer sees the end of the talk while the client socket is
  // still open.
  talker.ShutdownWrite();
  EXPECT_TRUE(peer.WaitClosedByTalker());
  EXPECT_FALSE(peer.Send("late")) << "the ended connection is closed";
}

}  // namespace
}  // namespace varkel::test

// The varkel-simcam program as the README's smoke check runs it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestBase64.h"
#include "ChildProcess.h"
#include "NetNamespace.h"
#include "ParsedReply.h"
#include "PsiaDocuments.h"
#include "RawClient.h"
#include "ServeDirectory.h"
#include "SimCamera.h"
#include "UniqueFd.h"

namespace varkel::test {
namespace {

using namespace std::chrono_literals;

// In a network namespace of its own (loopback only), starts the program with
// --discovery and sends it a discovery request from 127.0.0.1. The exit code
// names the step that failed (77: no namespace could be made).
int DiscoveryInNamespace() {
  if (!EnterPrivateNamespace() || !Sh("ip link set lo up")) return 77;
  ChildProcess tool({VARKEL_SIMCAM_TOOL, "--discovery"});
  std::optional<std::string> line;
  // The request below is sent once and never repeated, so it waits for the program to report that
  // it is up. Other lines are skipped; when no line comes, the loop ends with an empty `line` and
  // the step fails as 2.
  while ((line = tool.ReadLine(20s)) && line->rfind("listening on", 0) != 0) {
  }
  if (!line) return 2;
  UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(4079);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  static const uint8_t kRequest[8] = {0x42, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
  if (::sendto(sock.get(), kRequest, sizeof kRequest, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 8) {
    return 3;
  }
  pollfd ready{sock.get(), POLLIN, 0};
  // Waits at most 5 s, so that a missing reply ends as step 4 and the recv below can't block for
  // good.
  if (::poll(&ready, 1, 5000) != 1) return 4;
  char reply[256];
  // The buffer is larger than the 108 bytes expected, so a longer reply shows its extra length
  // here and isn't cut to a passing size. The length also covers the offsets read below, up to 44
  // + 14 = 58.
  if (::recv(sock.get(), reply, sizeof reply, 0) != 108) return 5;
  if (std::memcmp(reply + 32, "\x7f\x00\x00\x01", 4) != 0) return 6;  // its first address
  // The explicit 14 takes in the zero byte after the 13 characters of the name; without it the
  // string would end before that zero.
  if (std::string(reply + 44, 14) != std::string("varkel-simcam\0", 14)) return 7;  // its model
  tool.Signal(SIGTERM);
  return tool.Wait(20s) == 0 ? 0 : 8;
}

// Gives each test a small folder to serve and at most one running program. googletest makes a new
// fixture object for each test, so tool_ and before_ start empty. TearDown runs before the members
// are destroyed, so the folder goes before tool_ does.
class SimCameraTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process run in turn and reuse the name, after TearDown has emptied it.
    dir_ = std::filesystem::temp_directory_path() / ("simcam-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "cgi-bin" / "httpapi");
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before anything can read it.
    std::ofstream(dir_ / "cgi-bin" / "httpapi" / "system.cgi") << "model=SIM\n";
    std::ofstream(dir_ / "top.xml") << "<Top/>";
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed cleanup here instead of throwing, and the
    // test result stands.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the program and reads the port from its "listening on" line; the
  // lines before it are kept in before_.
  uint16_t Start(std::vector<std::string> args) {
    args.insert(args.begin(), VARKEL_SIMCAM_TOOL);
    tool_ = std::make_unique<ChildProcess>(args);
    for (;;) {
      const auto line = tool_->ReadLine(20s);
      // 0 can't be mistaken for a port, since PortAfter refuses it; callers assert on it before
      // they go on.
      if (!line) return 0;
      if (const auto port = PortAfter(*line, "listening on 127.0.0.1:")) return *port;
      before_.push_back(*line);
    }
  }

  // The port of the line before "listening on" that starts with `prefix`.
  uint16_t PortBefore(const std::string& prefix) const {
    // Sees only what Start has read, so Start must have returned first. The first line with the
    // prefix and a valid port wins.
    for (const std::string& line : before_) {
      if (const auto port = PortAfter(line, prefix)) return *port;
    }
    return 0;
  }

  static std::optional<uint16_t> PortAfter(const std::string& line, const std::string& prefix) {
    // Searching from position 0 only matches at the very start of the line, so this is a "starts
    // with" test.
    if (line.rfind(prefix, 0) != 0) return std::nullopt;
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(line.data() + prefix.size(), line.data() + line.size(), port);
    // The number must run to the end of the line: "8080" passes, "8080 x" doesn't. It is parsed as
    // unsigned and checked before the cast, so 70000 is refused instead of wrapping to 4464.
    if (ec != std::errc() || end != line.data() + line.size() || port == 0 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> tool_;
  std::vector<std::string> before_;
};

// The event port named on the CGI page pushes events in turn to its client,
// and the talk mode document names the talk port, which takes the audio.
TEST_F(SimCameraTool, OffersTheEventPortAndTheTalkPort) {
  const uint16_t port = Start({"--events", "1", "--talk"});
  ASSERT_NE(port, 0);
  const uint16_t eventPort = PortBefore("event port on 127.0.0.1:");
  const uint16_t talkPort = PortBefore("talk port on 127.0.0.1:");
  ASSERT_NE(eventPort, 0);
  ASSERT_NE(talkPort, 0);

  const auto page = ParsedReply::From(RawClient::Exchange(
      port, MakeRequest("GET", "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets")));
  EXPECT_EQ(page.status, 200);
  // The line end is part of the search, so that port 4000 wouldn't be found inside
  // "eventPortNum=40001".
  EXPECT_NE(page.body.find("eventPortNum=" + std::to_string(eventPort) + "\r\n"), std::string::npos) << page.body;

  // A trigger (code 0x1100, param 1), then a motion event (0x1200) with its
  // attachment flag and one entry.
  RawClient events(eventPort);
  std::string bytes;
  // Two messages of 24 bytes each. TCP keeps no message borders, so one read may bring a part of a
  // message or several, and the bytes are gathered until both are whole.
  while (bytes.size() < 24 + 24) {
    const std::string more = events.ReadSome(5s);
    ASSERT_FALSE(more.empty()) << "after " << bytes.size() << " bytes";
    bytes += more;
  }
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xff\x00\xff\x00\x11\x00\x00\x01", 8));
  EXPECT_EQ(bytes.substr(24, 4), std::string("\xff\x00\xff\x00", 4));
  EXPECT_EQ(bytes.substr(28, 2), std::string("\x12\x00", 2));
  // Offset 32 is byte 8 of the second message. Where char is signed, 0x80 reads as -128 and would
  // never equal 0x80u without the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[32]), 0x80u);
  EXPECT_EQ(bytes[33], 1);

  const auto talkMode = ParsedReply::From(
      RawClient::Exchange(port, MakeRequest("GET", "/PSIA/Custom/MiscCommand/audioTalkMode")));
  EXPECT_EQ(talkMode.status, 200);
  EXPECT_EQ(talkMode.body, RawTcpTalkModeXml(talkPort));
  RawClient talker(talkPort);
  EXPECT_TRUE(talker.Send(std::string(320, '\x01')));

  // Both client connections are still open here, so the exit code also shows that the program
  // stops cleanly with clients attached.
  tool_->Signal(SIGTERM);
  EXPECT_EQ(tool_->Wait(20s), 0);
}

// With the longest quiet a client allows (10 s) as the event interval, a
// keep-alive comes first, well before the client would give up; echoed as
// the kit echoes it, the connection stays and the event follows.
TEST_F(SimCameraTool, KeepsAQuietEventConnectionWithKeepAlives) {
  const uint16_t port = Start({"--events", "10"});
  ASSERT_NE(port, 0);
  const uint16_t eventPort = PortBefore("event port on 127.0.0.1:");
  ASSERT_NE(eventPort, 0);
  RawClient events(eventPort);
  std::string bytes;
  std::vector<std::string> codes;  // of each whole message, as "1000", "1100", ...
  // Runs until the newest message is something other than a keep-alive; the checks after the loop
  // then tell what it was.
  while (codes.empty() || codes.back() == "1000") {
    // Each wait shorter than the client's 10 s: a message comes in time.
    const std::string more = events.ReadSome(9s);
    ASSERT_FALSE(more.empty()) << "silence after " << codes.size() << " messages";
    bytes += more;
    // Takes out whole messages only; a partial one stays in `bytes` until the next read completes
    // it.
    while (bytes.size() >= 24) {
      std::string message = bytes.substr(0, 24);
      bytes.erase(0, 24);
      ASSERT_EQ(message.substr(0, 4), std::string("\xff\x00\xff\x00", 4));
      char code[5];
      std::snprintf(code, sizeof code, "%02x%02x", static_cast<unsigned char>(message[4]),
                    static_cast<unsigned char>(message[5]));
      codes.push_back(code);
      if (codes.back() == "1000") {
        // The echo is the received message with only these two bytes changed.
        message[6] = 0;
        message[7] = 1;
        ASSERT_TRUE(events.Send(message));
      }
    }
  }
  // An event with no keep-alive before it would end the loop with a single code, which this
  // catches.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front(), "1000");
  EXPECT_EQ(codes.back(), "1100");
  tool_->Signal(SIGTERM);
  EXPECT_EQ(tool_->Wait(20s), 0);
}

// Talks one after another: each is logged once however many blocks it sends,
// and an ended talk leaves no descriptor open in the camera.
TEST_F(SimCameraTool, LogsEachTalkOnceAndClosesEndedTalks) {
  // The shell joins the error output to the standard output, so the log can be read. The first
  // argument after the script becomes $0, here the program's path. exec replaces the shell, so
  // pid() and Signal below reach the program itself.
  tool_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" --talk 2>&1", VARKEL_SIMCAM_TOOL});
  uint16_t talkPort = 0;
  for (;;) {
    const auto line = tool_->ReadLine(20s);
    ASSERT_TRUE(line);
    // Reading goes on past this line up to "listening on", so the descriptor count below is taken
    // after startup.
    if (const auto p = PortAfter(*line, "talk port on 127.0.0.1:")) talkPort = *p;
    if (line->rfind("listening on", 0) == 0) break;
  }
  ASSERT_NE(talkPort, 0);
  // /proc/<pid>/fd holds one entry for each open descriptor of the program, so the number of
  // entries is the number of descriptors.
  const auto openFds = [pid = tool_->pid()] {
    const auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd");
    return std::distance(begin(it), end(it));
  };
  const auto idle = openFds();
  constexpr int kTalks = 4;
  constexpr int kBlocks = 12;
  for (int talk = 0; talk < kTalks; ++talk) {
    // Made anew in each turn, so one talk ends before the next begins.
    RawClient talker(talkPort);
    for (int block = 0; block < kBlocks; ++block) {
      ASSERT_TRUE(talker.Send(std::string(320, static_cast<char>(block))));
      std::this_thread::sleep_for(10ms);  // blocks apart, as a talker paces them
    }
  }
  auto open = openFds();
  // The program notices a closed connection in its own time, so the count is polled for up to 100
  // × 100 ms = 10 s before it is judged.
  for (int i = 0; i < 100 && open != idle; ++i) {
    std::this_thread::sleep_for(100ms);
    open = openFds();
  }
  EXPECT_EQ(open, idle) << "descriptors left by ended talks";

  tool_->Signal(SIGTERM);
  std::istringstream log(tool_->ReadAll(20s));
  EXPECT_EQ(tool_->Wait(20s), 0);
  std::vector<std::string> talks;
  for (std::string line; std::getline(log, line);) {
    // The "talk port on" line also contains "talk", but the startup loop has already consumed it,
    // so only lines about connections are left.
    if (line.find("talk") != std::string::npos) talks.push_back(line);
  }
  std::vector<std::string> expected;
  // Four lines in all, numbered from 1, although 4 × 12 = 48 blocks were sent.
  for (int talk = 1; talk <= kTalks; ++talk)
    expected.push_back("varkel-simcam: talk connection " + std::to_string(talk) + " sends audio");
  EXPECT_EQ(talks, expected);
}

TEST_F(SimCameraTool, ServesDeviceInfoAndFilesUntilTerminated) {
  // Port 0 lets the system pick a free port, which Start then reads from the output.
  const uint16_t port = Start({"--port", "0", "--user", "admin", "--password", "pw", "--serve-dir", dir_.string()});
  ASSERT_NE(port, 0);
  const std::string auth = "Authorization: " + BasicAuthorization("admin", "pw") + "\r\n";

  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", "/PSIA/System/deviceInfo"))).status,
            401);
  const auto info =
      ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", "/PSIA/System/deviceInfo", auth)));
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.Header("Content-Type"), "application/xml");
  EXPECT_EQ(info.body, SampleDeviceInfoXml());
  // The comparison above would pass if the sample itself lacked something, so its root and
  // elements are checked by name too.
  EXPECT_NE(info.body.find("<DeviceInfo version=\"1.0\" xmlns=\"urn:psialliance-org\">"), std::string::npos);
  for (const char* element :
       {"deviceName", "deviceID", "deviceDescription", "deviceLocation", "systemContact", "model", "serialNumber",
        "macAddress", "firmwareVersion", "firmwareReleasedDate", "bootVersion", "bootReleasedDate",
        "hardwareVersion"}) {
    EXPECT_NE(info.body.find("<" + std::string(element) + ">"), std::string::npos) << element;
  }

  const auto cgi = ParsedReply::From(
      RawClient::Exchange(port, MakeRequest("GET", "/cgi-bin/httpapi/system.cgi?action=get", auth)));
  EXPECT_EQ(cgi.body, "model=SIM\n");
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", "/top.xml", auth))).body, "<Top/>");

  tool_->Signal(SIGTERM);
  EXPECT_EQ(tool_->Wait(20s), 0);
}

TEST_F(SimCameraTool, ServesAListAndItsItemsFromOneFolder) {
  const auto users = dir_ / "PSIA" / "Security" / "AAA" / "users";
  std::filesystem::create_directories(users);
  const std::string list =
      "<UserList version=\"1.0\">\n"
      "  <User version=\"1.0\"><id>1</id></User>\n"
      "</UserList>\n";
  const std::string item = "<User version=\"1.0\"><id>1</id><userName>admin</userName></User>";
  // The folder's path under dir_ is the path in the URL: _index.xml answers for the folder itself,
  // and the file "1" for the item below it.
  std::ofstream(users / "_index.xml") << list;
  std::ofstream(users / "1") << item;
  const uint16_t port = Start({"--serve-dir", dir_.string()});
  ASSERT_NE(port, 0);
  const std::string path = "/PSIA/Security/AAA/users";

  auto r = ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", path)));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Type"), "application/xml");
  EXPECT_EQ(r.body, list);
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", path + "/1"))).body, item);
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", path + "/_index.xml"))).status, 404);

  // The served list follows a new item.
  const std::string added = "<User version=\"1.0\"><id>2</id><userName>guest</userName></User>";
  // The stored item also goes into the list, as its last entry before the closing tag, with the
  // list's two-space indent.
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("PUT", path + "/2", {}, added))).status, 200);
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", path))).body,
            "<UserList version=\"1.0\">\n"
            "  <User version=\"1.0\"><id>1</id></User>\n"
            "  " + added + "\n"
            "</UserList>\n");
  tool_->Signal(SIGTERM);
  EXPECT_EQ(tool_->Wait(20s), 0);
}

TEST_F(SimCameraTool, ServesListedFilesAtTheirListedPathsOnly) {
  std::filesystem::create_directories(dir_ / "docs");
  std::ofstream(dir_ / "docs" / "shape.xml") << "<shape/>";
  std::ofstream(dir_ / "docs" / "other.xml") << "<other/>";
  // Comment and blank lines count towards the reported numbers, so the line without a slash is
  // number 5 and the one with three fields number 6. A missing file is reported without a number
  // and after them, though its line comes earlier.
  std::ofstream(dir_ / "_paths.txt") << "# served elsewhere\n"
                                        "\n"
                                        "/PSIA/Custom/shape docs/shape.xml\n"
                                        "/PSIA/Custom/missing docs/none.xml\n"
                                        "no-slash docs/other.xml\n"
                                        "/PSIA/Custom/three docs/other.xml extra\n";
  // The camera runs inside the test here, so its stored documents and the exact error text can be
  // compared directly.
  SimCamera camera;
  std::ostringstream errors;
  ASSERT_TRUE(ServeDirectory(camera, dir_, errors));
  EXPECT_EQ(camera.Stored("/PSIA/Custom/shape"), "<shape/>");
  EXPECT_EQ(camera.Stored("/docs/shape.xml"), std::nullopt);
  // Bad lines leave the file where it lies.
  EXPECT_EQ(camera.Stored("/docs/other.xml"), "<other/>");
  EXPECT_EQ(camera.Stored("/_paths.txt"), std::nullopt);
  EXPECT_EQ(camera.Stored("/PSIA/Custom/missing"), std::nullopt);
  EXPECT_EQ(errors.str(),
            "varkel-simcam: _paths.txt:5: expected \"<served path> <file>\"\n"
            "varkel-simcam: _paths.txt:6: expected \"<served path> <file>\"\n"
            "varkel-simcam: _paths.txt: no file \"docs/none.xml\"\n");
}

TEST_F(SimCameraTool, ServesTheCgiServicesOfAPagesFolder) {
  const auto page = dir_ / "cgi-bin" / "httpapi" / "custom.cgi";
  std::filesystem::create_directories(page);
  // The blank third line is skipped silently, while the fourth, without an equals sign, is
  // reported and left out. A key with an empty value is kept.
  std::ofstream(page / "snmp") << "enabled=true\r\ncst_ipAddress=\r\n\nno equals sign\n";
  std::ofstream(page / "digitalInputs.txt") << "total=1\r\n0;true;NO\r\n";
  SimCamera camera;
  std::ostringstream errors;
  ASSERT_TRUE(ServeDirectory(camera, dir_, errors));
  EXPECT_EQ(errors.str(), "varkel-simcam: cgi-bin/httpapi/custom.cgi/snmp:4: expected \"key=value\"\n");
  const auto get = [&](const std::string& target) {
    return ParsedReply::From(RawClient::Exchange(camera.port(), MakeRequest("GET", target)));
  };
  const std::string custom = "/cgi-bin/httpapi/custom.cgi?svc=";
  // Key=value lines: read, changed by a "sets", read again.
  EXPECT_EQ(get(custom + "snmp&action=gets").body, "enabled=true\r\ncst_ipAddress=\r\n");
  EXPECT_EQ(get(custom + "snmp&action=sets&cst_ipAddress=192.0.2.9").body, "OK\r\n");
  EXPECT_EQ(get(custom + "snmp&action=gets").body, "enabled=true\r\ncst_ipAddress=192.0.2.9\r\n");
  // A file with an extension: its bytes as they lie, and a "sets" taken.
  EXPECT_EQ(get(custom + "digitalInputs&action=gets").body, "total=1\r\n0;true;NO\r\n");
  EXPECT_EQ(get(custom + "digitalInputs&action=sets&id=0&enabled=false").body, "OK\r\n");
  // The page and service names pick the record; svc and action themselves are not among the
  // recorded pairs.
  EXPECT_EQ(camera.Cgi().LastParameters("custom", "digitalInputs"),
            (SimCgiStore::Pairs{{"id", "0"}, {"enabled", "false"}}));
  // The page's own file is still a document at its path; its folder is not.
  EXPECT_EQ(get("/cgi-bin/httpapi/system.cgi?action=get").body, "model=SIM\n");
  EXPECT_EQ(camera.Stored("/cgi-bin/httpapi/custom.cgi/snmp"), std::nullopt);
  EXPECT_EQ(get(custom + "pppoe&action=gets").status, 404);
}

TEST_F(SimCameraTool, AnswersDiscoveryFromThisMachine) {
  // A process of its own: only a single-threaded one can enter a namespace.
  ChildProcess child(DiscoveryInNamespace);
  // 90 s is more than one 20 s line wait, the 5 s poll and the 20 s stop together, so a slow step
  // can still report its own code.
  EXPECT_EQ(child.Wait(90s), 0) << "step that failed (77: no network namespace)";
}

TEST_F(SimCameraTool, HelpTellsTheFolderConvention) {
  for (const char* flag : {"--help", "-h"}) {
    const auto r = ChildProcess::Run({VARKEL_SIMCAM_TOOL, flag}, 20s);
    EXPECT_EQ(r.exitCode, 0) << flag;
    EXPECT_EQ(r.out.rfind("usage: varkel-simcam", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("users/_index.xml   served at /PSIA/Security/AAA/users\n"), std::string::npos) << r.out;
    for (const char* option : {"--events SECONDS", "--discovery", "--talk"}) {
      // The line break and two spaces before the option, and the space after it, demand an entry
      // of its own in the option list; a mention in the usage line isn't enough.
      EXPECT_NE(r.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
  }
}

TEST_F(SimCameraTool, StopsOnInterruptAndRejectsBadArguments) {
  // Without a user and password the same document is served with no credentials, where the test
  // with both got 401.
  const uint16_t port = Start({});
  ASSERT_NE(port, 0);
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", "/PSIA/System/deviceInfo"))).status,
            200);
  tool_->Signal(SIGINT);
  EXPECT_EQ(tool_->Wait(20s), 0);

  // Covers a port out of range or not a number, a user without a password, an unknown option,
  // options without their value, a zero or non-numeric interval, and a folder that doesn't exist.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port", "x"}, {"--user", "u"}, {"--bogus", "1"}, {"--port"},
           {"--events", "0"}, {"--events", "x"}, {"--events"},
           {"--serve-dir", (dir_ / "missing").string()}}) {
    bad.insert(bad.begin(), VARKEL_SIMCAM_TOOL);
    const auto r = ChildProcess::Run(bad, 20s);
    // The program's path was put in front, so bad[1] is the option under test.
    EXPECT_NE(r.exitCode, 0) << bad[1];
    EXPECT_EQ(r.out, "") << bad[1];
  }
}

}  // namespace
}  // namespace varkel::test

// The varkel-simcam program as the README's smoke check runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "TestBase64.h"
#include "ChildProcess.h"
#include "ParsedReply.h"
#include "PsiaDocuments.h"
#include "RawClient.h"
#include "ServeDirectory.h"
#include "SimCamera.h"

namespace varkel::test {
namespace {

using namespace std::chrono_literals;

class SimCameraTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("simcam-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "cgi-bin" / "httpapi");
    std::ofstream(dir_ / "cgi-bin" / "httpapi" / "system.cgi") << "model=SIM\n";
    std::ofstream(dir_ / "top.xml") << "<Top/>";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the program and reads the port from its first line.
  uint16_t Start(std::vector<std::string> args) {
    args.insert(args.begin(), VARKEL_SIMCAM_TOOL);
    tool_ = std::make_unique<ChildProcess>(args);
    const auto line = tool_->ReadLine(20s);
    if (!line) return 0;
    const std::string prefix = "listening on 127.0.0.1:";
    if (line->rfind(prefix, 0) != 0) return 0;
    unsigned port = 0;
    std::from_chars(line->data() + prefix.size(), line->data() + line->size(), port);
    return static_cast<uint16_t>(port);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> tool_;
};

TEST_F(SimCameraTool, ServesDeviceInfoAndFilesUntilTerminated) {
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
  std::ofstream(dir_ / "_paths.txt") << "# served elsewhere\n"
                                        "\n"
                                        "/PSIA/Custom/shape docs/shape.xml\n"
                                        "/PSIA/Custom/missing docs/none.xml\n"
                                        "no-slash docs/other.xml\n"
                                        "/PSIA/Custom/three docs/other.xml extra\n";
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

TEST_F(SimCameraTool, HelpTellsTheFolderConvention) {
  for (const char* flag : {"--help", "-h"}) {
    const auto r = ChildProcess::Run({VARKEL_SIMCAM_TOOL, flag}, 20s);
    EXPECT_EQ(r.exitCode, 0) << flag;
    EXPECT_EQ(r.out.rfind("usage: varkel-simcam", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("users/_index.xml   served at /PSIA/Security/AAA/users\n"), std::string::npos) << r.out;
  }
}

TEST_F(SimCameraTool, StopsOnInterruptAndRejectsBadArguments) {
  const uint16_t port = Start({});
  ASSERT_NE(port, 0);
  EXPECT_EQ(ParsedReply::From(RawClient::Exchange(port, MakeRequest("GET", "/PSIA/System/deviceInfo"))).status,
            200);
  tool_->Signal(SIGINT);
  EXPECT_EQ(tool_->Wait(20s), 0);

  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port", "x"}, {"--user", "u"}, {"--bogus", "1"}, {"--port"},
           {"--serve-dir", (dir_ / "missing").string()}}) {
    bad.insert(bad.begin(), VARKEL_SIMCAM_TOOL);
    const auto r = ChildProcess::Run(bad, 20s);
    EXPECT_NE(r.exitCode, 0) << bad[1];
    EXPECT_EQ(r.out, "") << bad[1];
  }
}

}  // namespace
}  // namespace varkel::test

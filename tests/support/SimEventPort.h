#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UniqueFd.h"

namespace varkel::test {

// The camera's event port for tests: a TCP listener on 127.0.0.1 that takes
// one client connection at a time and speaks the camera's binary event
// stream (24-byte big-endian headers with the 0xFF00FF00 magic, event
// messages with attachment entries, keep-alives that the client must echo).
// Driven from the test's thread: every call waits at most its time-out.
class SimEventPort {
 public:
  static constexpr uint32_t kMagic = 0xFF00FF00u;
  static constexpr uint16_t kKeepAlive = 0x1000;
  static constexpr uint16_t kTrigger = 0x1100;
  static constexpr uint16_t kMotion = 0x1200;
  static constexpr uint16_t kAlarm = 0x1300;
  static constexpr uint16_t kClose = 0x1400;
  static constexpr uint16_t kRecordFail = 0x1500;
  static constexpr uint16_t kThermalAlarm = 0x1600;
  static constexpr uint16_t kConnectionLimit = 0x2000;

  // One attachment entry: a 16-byte head, the text, the data. The
  // overrides write other lengths into the head than the true ones.
  struct Attachment {
    std::string text;
    std::string data;
    uint8_t entryFlag = 0;
    std::optional<uint32_t> entryLength;
    std::optional<uint16_t> textLength;
  };

  // One message. The defaults give a well-formed trigger event.
  struct Message {
    uint32_t magic = kMagic;
    uint16_t code = kTrigger;
    uint16_t param = 0;
    uint8_t flagCount = 0;  // bit 7: attachment flag; bits 0..6: count when `count` is 0
    std::optional<uint8_t> count;  // unset: the number of attachments
    uint16_t param2 = 0;
    uint16_t year = 2024;
    uint8_t month = 5, day = 17, hour = 13, minute = 45, second = 30;
    std::vector<Attachment> attachments;
    std::string trailer;  // bytes after the entries (e.g. a keep-alive's body)
    std::optional<uint32_t> totalLength;  // unset: the true length
  };

  static std::string Encode(const Message& message);
  // A trigger event with one attachment, the message's attachment flag set.
  static Message WithAttachment(std::string text, std::string data);
  // A keep-alive with `bodyBytes` bytes of body after its header.
  static std::string KeepAlive(size_t bodyBytes = 0);
  // A byte string as the client must echo it: `param` set to 1.
  static std::string ExpectedEcho(std::string keepAlive);

  // Listens on `address` (127.0.0.0/8 only); throws std::runtime_error when
  // it cannot listen.
  explicit SimEventPort(const std::string& address = "127.0.0.1");
  SimEventPort(const SimEventPort&) = delete;
  SimEventPort& operator=(const SimEventPort&) = delete;

  uint16_t port() const { return port_; }
  // Takes the next client connection (the previous one is closed); false
  // when none came within the time-out.
  bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // How many connections were accepted so far.
  int accepted() const { return accepted_; }
  bool Send(std::string_view bytes);
  // Reads exactly n bytes from the client; nullopt when they did not all
  // come within the time-out or the client closed first.
  std::optional<std::string> Read(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Sends a keep-alive and reads the client's answer; true when it is the
  // same message with `param` 1. `why` (optional) tells what went wrong.
  bool KeepAliveEchoed(size_t bodyBytes = 0, std::string* why = nullptr,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // True when the client closed the connection within the time-out (bytes
  // it sent meanwhile are read and dropped).
  bool ClientClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Ends the current connection from the camera's side.
  void CloseConnection();

 private:
  UniqueFd listener_;
  UniqueFd conn_;
  uint16_t port_ = 0;
  int accepted_ = 0;
};

}  // namespace varkel::test

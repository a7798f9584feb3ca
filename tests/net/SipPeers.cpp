/*
 * Plays the camera in SIP tests, either as a SIPp process driven by a scenario file or as a UDP
 * socket whose messages the test writes itself. Starting SIPp returns only once its port is bound,
 * so a test can call it at once; after that the two sides meet through SIP messages and through
 * files in a temporary folder, which holds the logs and markers and is removed with the camera
 * object. The text helpers copy headers from a received request into a response, which lets the
 * sender match the two.
 */
#include "SipPeers.h"

#include <arpa/inet.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "NetTestSupport.h"

namespace varkel::siptest {

SippCamera::SippCamera(const std::string& scenario, const std::vector<std::pair<std::string, std::string>>& keys,
                       int calls, uint16_t port)
{
    char dir[] = "/tmp/varkel-sipp-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        throw std::runtime_error("no temporary folder for SIPp");
    dir_ = dir;
    port_ = port != 0 ? port : static_cast<uint16_t>(varkel::nettest::FreePort(SOCK_DGRAM));
    // exec puts SIPp in the shell's place, so the exit code and any signal are SIPp's own.
    // -timeout with -timeout_error turns a stuck scenario into a failed run.
    std::string command = "exec sipp -sf '" VARKEL_SIP_SCENARIOS "/" + scenario + "' -i 127.0.0.1 -p " +
                          std::to_string(port_) + " -m " + std::to_string(calls) +
                          " -timeout 60 -timeout_error -nostdin -trace_err" +
                          " -error_file '" + dir_ + "/errors.log' -trace_msg -message_file '" + dir_ + "/messages.log'";
    // Values go into the shell line unquoted, so they must hold no spaces or shell characters:
    // {"rtpport", "40000"} adds -key rtpport 40000.
    for (const auto& [name, value] : keys)
        command += " -key " + name + " " + value;
    command += " -key marker '" + dir_ + "/marker'";
    command += " >'" + dir_ + "/screen.log' 2>&1";
    child_ = std::make_unique<varkel::test::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", command});
    if (!varkel::nettest::WaitUntil([&] { return varkel::nettest::UdpPortBound(port_); }))
        throw std::runtime_error("SIPp did not start: " + Log());
}

SippCamera::~SippCamera()
{
    // SIPp writes into the folder until it ends, so the child goes first. The error_code overload
    // then keeps a failed removal from throwing out of the destructor.
    child_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

int SippCamera::Finish(std::chrono::milliseconds limit)
{
    const auto code = child_->Wait(limit);
    return code ? *code : -1;
}

std::string SippCamera::Log() const
{
    std::string text;
    for (const char* name : {"/errors.log", "/messages.log"}) {
        std::ifstream file(dir_ + name);
        std::stringstream all;
        all << file.rdbuf();
        text += all.str();
    }
    // The end of a long exchange tells what went wrong.
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

std::optional<std::string> SippCamera::WaitMarker(const std::string& suffix, std::chrono::milliseconds limit) const
{
    // The scenario writes a marker whole under another name and renames it.
    const std::string path = dir_ + "/marker" + suffix;
    if (!varkel::nettest::WaitUntil([&] { return ::access(path.c_str(), F_OK) == 0; }, limit))
        return std::nullopt;
    std::ifstream file(path);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

void SippCamera::Step(const std::string& callId)
{
    RawSipPeer peer;
    // A new number per step gives each INFO its own branch and CSeq (the second has z9hG4bKstep2
    // and 2 INFO), so it does not look like a repeat of the last one; the Call-ID ties it to the
    // call.
    const std::string n = std::to_string(++steps_);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer.SendTo("INFO sip:cam@127.0.0.1:" + std::to_string(port_) + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" +
                    std::to_string(peer.port()) + ";branch=z9hG4bKstep" + n +
                    "\r\nFrom: <sip:test@127.0.0.1>;tag=step\r\nTo: <sip:cam@127.0.0.1>\r\nCall-ID: " + callId +
                    "\r\nCSeq: " + n + " INFO\r\nContent-Length: 0\r\n\r\n",
                to);
}

RawSipPeer::RawSipPeer(const char* address, uint16_t port)
{
    fd_ = varkel::test::UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    if (fd_.get() < 0 || ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw std::runtime_error(std::string("cannot bind a UDP socket to ") + address);
    socklen_t len = sizeof sa;
    ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
}

std::optional<std::string> RawSipPeer::Receive(std::chrono::milliseconds limit, sockaddr_in* from)
{
    pollfd p{fd_.get(), POLLIN, 0};
    // A limit of 0 only looks at what is already queued; a timeout and a poll error both come back
    // as nothing.
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0)
        return std::nullopt;
    // Larger than any IPv4 UDP payload, so a datagram is never cut.
    std::string buffer(65536, '\0');
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const ssize_t n = ::recvfrom(fd_.get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0)
        return std::nullopt;
    if (from != nullptr)
        *from = sa;
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

void RawSipPeer::SendTo(const std::string& message, const sockaddr_in& to)
{
    ::sendto(fd_.get(), message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

std::string Method(const std::string& message)
{
    return message.substr(0, message.find(' '));
}

std::string Header(const std::string& message, const std::string& name)
{
    // The leading line break and the colon keep a name from matching in the start line or as part
    // of a longer name; the match is case-sensitive.
    const std::string key = "\r\n" + name + ":";
    const size_t at = message.find(key);
    if (at == std::string::npos)
        return {};
    size_t start = at + key.size();
    while (start < message.size() && message[start] == ' ')
        ++start;
    // If no line break follows, end is npos and the count still exceeds what is left, so substr
    // gives the rest.
    const size_t end = message.find("\r\n", start);
    return message.substr(start, end - start);
}

std::string ResponseTo(const std::string& request, const std::string& statusLine, const std::string& toTag,
                       const std::string& extra, const std::string& body)
{
    std::string to = Header(request, "To");
    // A request within a dialog already carries a tag in its To, so callers pass an empty toTag
    // there, as for a BYE.
    if (!toTag.empty())
        to += ";tag=" + toTag;
    std::string response = "SIP/2.0 " + statusLine + "\r\nVia: " + Header(request, "Via") +
                           "\r\nFrom: " + Header(request, "From") + "\r\nTo: " + to + "\r\nCall-ID: " +
                           Header(request, "Call-ID") + "\r\nCSeq: " + Header(request, "CSeq") + "\r\n" + extra;
    if (!body.empty())
        response += "Content-Type: application/sdp\r\n";
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return response;
}

} // namespace varkel::siptest

// libFuzzer target: the SIP agent's handling of incoming datagrams (parse,
// match to the call, event) after it sent its INVITE. The input is a series
// of datagrams split at NUL bytes; in each, "$C", "$T" and "$B" stand for the
// call's Call-ID, the agent's tag and the INVITE's branch, so that the fuzzer
// reaches the matching paths. A datagram beginning with '!' comes from
// another address, "TERMINATE" ends the call and "TIMERS" runs the timers
// far ahead.
#include "CSipAgent.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The camera's side: a loopback socket that takes whatever the agent sends.
uint16_t CameraPort()
{
    static const uint16_t port = [] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            std::abort();
        return ntohs(sa.sin_port);   // kept open for the whole run
    }();
    return port;
}

sockaddr_in From(const char* ip)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(CameraPort());
    ::inet_pton(AF_INET, ip, &sa.sin_addr);
    return sa;
}

void Replace(std::string& text, const std::string& token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CSipAgent agent;
    if (!agent.Open("127.0.0.1", CameraPort()) || !agent.SendInvite())
        std::abort();
    const sockaddr_in camera = From("127.0.0.1");
    const sockaddr_in stranger = From("127.0.0.2");
    bool answered = false;
    bool ended = false;
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        std::string datagram = input.substr(start, end - start);
        start = end + 1;
        std::optional<CSipAgent::Event> event;
        if (datagram == "TERMINATE") {
            agent.Terminate();
            continue;
        }
        if (datagram == "TIMERS") {
            event = agent.RunTimers(std::chrono::steady_clock::now() + std::chrono::seconds(40));
        } else {
            const bool foreign = !datagram.empty() && datagram[0] == '!';
            Replace(datagram, "$C", agent.CallId());
            Replace(datagram, "$T", agent.LocalTag());
            Replace(datagram, "$B", agent.InviteBranch());
            event = agent.HandleDatagram(datagram.data(), datagram.size(), foreign ? stranger : camera);
            // Nobody but the camera makes an event.
            if (foreign && event)
                std::abort();
        }
        if (!event)
            continue;
        // Nothing follows the call's end; one answer per call; each event
        // carries what its kind promises.
        if (ended)
            std::abort();
        switch (event->type) {
        case CSipAgent::EventType::Ringing:
            if (event->status != 180 || answered)
                std::abort();
            break;
        case CSipAgent::EventType::Answered:
            if (answered || event->status < 200 || event->status > 299 || event->audioPort < 0 ||
                event->audioPort > 65535)
                std::abort();
            answered = true;
            break;
        case CSipAgent::EventType::Closed:
            if (!answered || event->status != 0)
                std::abort();
            ended = true;
            break;
        case CSipAgent::EventType::Failure:
            if (answered || event->status < 300 || event->status > 699)
                std::abort();
            ended = true;
            break;
        }
    }
    return 0;
}

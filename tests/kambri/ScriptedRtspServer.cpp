#include "ScriptedRtspServer.h"

#include "RtspMessageParser.h"

#include <poll.h>
#include <sys/socket.h>

#include "RawClient.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kambri::test {

std::string ScriptedRtspServer::Request::Header(const std::string& name) const
{
    const std::string key = "\r\n" + name + ":";
    const size_t at = raw.find(key);
    if (at == std::string::npos)
        return {};
    size_t start = at + key.size();
    while (start < raw.size() && raw[start] == ' ')
        ++start;
    return raw.substr(start, raw.find("\r\n", start) - start);
}

ScriptedRtspServer::ScriptedRtspServer(Script script) : script_(std::move(script))
{
    thread_ = std::thread(&ScriptedRtspServer::Run, this);
}

ScriptedRtspServer::~ScriptedRtspServer()
{
    stop_.Trigger();
    thread_.join();
}

std::string ScriptedRtspServer::Url(const std::string& path) const
{
    return "rtsp://127.0.0.1:" + std::to_string(port()) + path;
}

void ScriptedRtspServer::Run()
{
    while (!stop_.Triggered()) {
        varkel::test::UniqueFd conn = listener_.Accept(stop_);
        if (!conn)
            return;
        ++accepted_;
        {
            std::lock_guard<std::mutex> lock(writeLock_);
            fd_ = conn.get();
        }
        std::vector<uint8_t> input;
        while (!stop_.Triggered()) {
            pollfd fds[2] = {{conn.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
            if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
                break;
            uint8_t buf[4096];
            const ssize_t n = ::recv(conn.get(), buf, sizeof buf, 0);
            if (n <= 0)
                break;
            input.insert(input.end(), buf, buf + n);
            while (!input.empty()) {
                rtsp::RtspMessage msg;
                size_t consumed = 0;
                const auto r = rtsp::RtspMessageParser::Parse(input.data(), input.size(), msg, consumed);
                if (r == rtsp::RtspMessageParser::Result::NeedMore)
                    break;
                if (r == rtsp::RtspMessageParser::Result::Message && msg.kind == rtsp::RtspMessage::Kind::Interleaved) {
                    // The packet points into the input: copy it before the
                    // input moves up.
                    {
                        std::lock_guard<std::mutex> lock(lock_);
                        interleaved_.emplace_back(msg.channel, Bytes(msg.data, msg.data + msg.dataLength));
                    }
                    cv_.notify_all();
                    input.erase(input.begin(), input.begin() + static_cast<long>(consumed));
                    continue;
                }
                const std::string raw(input.begin(), input.begin() + static_cast<long>(consumed));
                input.erase(input.begin(), input.begin() + static_cast<long>(consumed));
                if (r != rtsp::RtspMessageParser::Result::Message || msg.kind != rtsp::RtspMessage::Kind::Request)
                    continue;   // stray bytes
                Request req;
                req.method = msg.method;
                req.uri = msg.uri;
                req.raw = raw;
                req.cseq = msg.CSeq();
                {
                    std::lock_guard<std::mutex> lock(lock_);
                    requests_.push_back(req);
                }
                cv_.notify_all();
                script_(*this, req);
            }
        }
        std::lock_guard<std::mutex> lock(writeLock_);
        fd_ = -1;
    }
}

void ScriptedRtspServer::Reply(const Request& request, int status, const std::string& headers,
                               const std::string& body)
{
    std::string text = "RTSP/1.0 " + std::to_string(status) + (status == 200 ? " OK" : " Failed") + "\r\n";
    if (request.cseq >= 0)
        text += "CSeq: " + std::to_string(request.cseq) + "\r\n";
    text += headers;
    if (!body.empty())
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n" + body;
    Send(text);
}

void ScriptedRtspServer::Send(const std::string& bytes, size_t chunk)
{
    std::lock_guard<std::mutex> lock(writeLock_);
    if (fd_ < 0)
        return;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t n = chunk == 0 ? bytes.size() - pos : std::min(chunk, bytes.size() - pos);
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 1000);
        const ssize_t sent = ::send(fd_, bytes.data() + pos, n, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN)
                continue;
            return;
        }
        pos += static_cast<size_t>(sent);
        if (chunk != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ScriptedRtspServer::SendInterleaved(uint8_t channel, const Bytes& packet, size_t chunk)
{
    std::string frame = {'$', static_cast<char>(channel), static_cast<char>(packet.size() >> 8),
                         static_cast<char>(packet.size() & 0xFF)};
    frame.append(packet.begin(), packet.end());
    Send(frame, chunk);
}

void ScriptedRtspServer::CloseConnection()
{
    std::lock_guard<std::mutex> lock(writeLock_);
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void ScriptedRtspServer::EndStream(StreamEnd end, uint8_t rtcpChannel, uint32_t ssrc)
{
    switch (end) {
    case StreamEnd::kSilence:
        break;
    case StreamEnd::kBye:
        SendInterleaved(rtcpChannel, RtcpBye(ssrc));
        break;
    case StreamEnd::kTeardown:
        Send("TEARDOWN " + Url("/stream") + " RTSP/1.0\r\nCSeq: 1\r\nSession: 4242\r\n\r\n");
        break;
    case StreamEnd::kClose:
        CloseConnection();
        break;
    }
}

int ScriptedRtspServer::Connections()
{
    // Under lock_.
    auto probes = [this] {
        return std::count_if(requests_.begin(), requests_.end(), [](const Request& r) { return r.method == "PROBE"; });
    };
    std::unique_lock<std::mutex> lock(lock_);
    const auto before = probes();
    lock.unlock();
    varkel::test::RawClient probe(port());
    probe.Send("PROBE * RTSP/1.0\r\nCSeq: 1\r\n\r\n");
    lock.lock();
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return probes() > before; });
    return accepted_.load() - 1;
}

std::vector<ScriptedRtspServer::Request> ScriptedRtspServer::Requests()
{
    std::lock_guard<std::mutex> lock(lock_);
    return requests_;
}

int ScriptedRtspServer::SetupNumber(const std::string& track, const std::string& key)
{
    for (const Request& r : Requests()) {
        if (r.method != "SETUP" || r.uri.find(track) == std::string::npos)
            continue;
        const std::string transport = r.Header("Transport");
        const size_t at = transport.find(key);
        return at == std::string::npos ? -1 : std::atoi(transport.c_str() + at + key.size());
    }
    return -1;
}

bool ScriptedRtspServer::WaitFor(const std::string& method, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, limit, [&] {
        for (const Request& r : requests_)
            if (r.method == method)
                return true;
        return false;
    });
}

bool ScriptedRtspServer::WaitForInterleaved(uint8_t channel, size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, limit, [&] {
        size_t n = 0;
        for (const auto& [ch, packet] : interleaved_)
            n += ch == channel ? 1 : 0;
        return n >= count;
    });
}

std::vector<Bytes> ScriptedRtspServer::Interleaved(uint8_t channel)
{
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<Bytes> out;
    for (const auto& [ch, packet] : interleaved_)
        if (ch == channel)
            out.push_back(packet);
    return out;
}

std::vector<std::pair<uint8_t, Bytes>> ScriptedRtspServer::InterleavedInOrder()
{
    std::lock_guard<std::mutex> lock(lock_);
    return interleaved_;
}

void ScriptedRtspServer::Standard(ScriptedRtspServer& server, const Request& r, const std::string& sdp)
{
    if (r.method == "OPTIONS") {
        server.Reply(r, 200, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER\r\n");
    } else if (r.method == "DESCRIBE") {
        server.Reply(r, 200, "Content-Type: application/sdp\r\nContent-Base: " + server.Url("/stream/") + "\r\n", sdp);
    } else if (r.method == "SETUP") {
        server.Reply(r, 200, "Transport: " + r.Header("Transport") + ";ssrc=11223344\r\nSession: 4242;timeout=60\r\n");
    } else {
        server.Reply(r, 200, "Session: 4242\r\n");
    }
}

StandardPlayback::StandardPlayback(const std::string& sdp)
    : server([sdp](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) { ScriptedRtspServer::Standard(s, r, sdp); }),
      player(events.handle(), true, server.Url("/stream"))
{
    ready = player.Start(collector) && server.WaitFor("PLAY", std::chrono::seconds(5));
}

Bytes RtpPacketBytes(uint8_t payloadType, uint16_t seq, uint32_t ts, bool marker, const Bytes& payload, uint32_t ssrc)
{
    const uint8_t header[12] = {0x80,
                                static_cast<uint8_t>((marker ? 0x80 : 0) | payloadType),
                                static_cast<uint8_t>(seq >> 8),
                                static_cast<uint8_t>(seq),
                                static_cast<uint8_t>(ts >> 24),
                                static_cast<uint8_t>(ts >> 16),
                                static_cast<uint8_t>(ts >> 8),
                                static_cast<uint8_t>(ts),
                                static_cast<uint8_t>(ssrc >> 24),
                                static_cast<uint8_t>(ssrc >> 16),
                                static_cast<uint8_t>(ssrc >> 8),
                                static_cast<uint8_t>(ssrc)};
    Bytes p(sizeof header + payload.size());
    std::memcpy(p.data(), header, sizeof header);
    if (!payload.empty())
        std::memcpy(p.data() + sizeof header, payload.data(), payload.size());
    return p;
}

Bytes RtcpBye(uint32_t ssrc)
{
    return {0x81, 203, 0, 1, static_cast<uint8_t>(ssrc >> 24), static_cast<uint8_t>(ssrc >> 16),
            static_cast<uint8_t>(ssrc >> 8), static_cast<uint8_t>(ssrc)};
}

} // namespace kambri::test

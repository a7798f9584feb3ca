// The library's small TCP client socket: connect with an optional time-out,
// send everything, receive once, or receive an exact count within a time-out.
// Every wait is a poll of the socket together with the wake fd, so a stop or
// a shutdown of the socket ends it; no call blocks inside send or recv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CSockBase {
public:
    static constexpr int kNoSocket = -1;
    // Largest count RecvWithTimeout takes whole.
    static constexpr int kMaxWanted = 32767;

    CSockBase() = default;
    virtual ~CSockBase();
    CSockBase(const CSockBase&) = delete;
    CSockBase& operator=(const CSockBase&) = delete;

    // Takes the socket, and its receive time-out (SO_RCVTIMEO) as the limit
    // of Recv's wait.
    bool Attach(int socket);
    int Detach();
    int Socket() const { return socket_; }
    bool IsConnected() const { return connected_; }
    // errno of the last failed call (EAGAIN for an expired receive time-out).
    int LastError() const { return lastError_; }
    // An fd that, when readable, ends every wait of this object (-1: none).
    void SetWakeFd(int fd) { wakeFd_ = fd; }

    virtual void Close();
    // host: dotted IPv4 text (no name look-up). Time-outs in seconds, 0 none.
    virtual int32_t Connect(const std::string& host, uint16_t port, int32_t connectTimeoutSeconds,
                            int32_t receiveTimeoutSeconds);
    // len, 0 when nothing was accepted, -1 on an error or when not connected.
    virtual int32_t Send(const void* data, int32_t len);
    // Byte count, 0 when the peer closed, -1 on an error (LastError EAGAIN
    // when the receive time-out passed, ECANCELED when woken).
    virtual int32_t Recv(void* buffer, int32_t size);
    // wanted once exactly that many bytes were read, 0 when they did not
    // arrive within ms (0: no limit), -1 on an error, a closed peer or a
    // wanted count outside 1..kMaxWanted.
    virtual int32_t RecvWithTimeout(void* buffer, int32_t wanted, int32_t ms);

private:
    void SetReceiveLimit(int64_t ms);

    int socket_ = kNoSocket;
    bool connected_ = false;
    int lastError_ = 0;
    int wakeFd_ = -1;
    int receiveTimeoutMs_ = -1;   // Recv's wait; -1 none
};

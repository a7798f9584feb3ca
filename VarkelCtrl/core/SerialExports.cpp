// Serial tunnel exports: a raw TCP connection to the camera's serial
// pass-through port. The serial handle is the socket's value plus one.
#include "CSockBase.h"
#include "Text.h"
#include "VarkelCtrl.h"

#include <cerrno>
#include <cstring>

namespace {

int ToSocket(uintptr_t serial)
{
    return static_cast<int>(serial - 1);
}

// Lends the handle's socket to a CSockBase for one call; the connection stays open.
class BorrowedSocket {
public:
    explicit BorrowedSocket(uintptr_t serial) { sock_.Attach(ToSocket(serial)); }
    ~BorrowedSocket() { sock_.Detach(); }
    CSockBase* operator->() { return &sock_; }

private:
    CSockBase sock_;
};

} // namespace

extern "C" {

VARKEL_API uintptr_t VARKEL_ConnectSerialPort(const char* address, int32_t port, int32_t receiveTimeoutSeconds)
{
    if (address == nullptr || port <= 0)
        return 0;
    CSockBase sock;
    if (sock.Connect(address, static_cast<uint16_t>(port & 0xFFFF), 1, receiveTimeoutSeconds) != 0)
        return 0;
    return static_cast<uintptr_t>(sock.Detach()) + 1;
}

VARKEL_API VARKEL_RESULT VARKEL_DisconnectSerialPort(uintptr_t serial)
{
    if (serial == 0)
        return VARKEL_INVALID_SERVER_HANDLE;
    CSockBase sock;
    sock.Attach(ToSocket(serial));   // closed when sock goes
    return VARKEL_SUCCESS;
}

VARKEL_API VARKEL_RESULT VARKEL_ReadSerialData(uintptr_t serial, int32_t size, uint8_t* buffer, int32_t* length)
{
    if (serial == 0)
        return VARKEL_INVALID_SERVER_HANDLE;
    if (buffer == nullptr || size <= 0)
        return VARKEL_FAIL;
    std::memset(buffer, 0, static_cast<size_t>(size));
    BorrowedSocket sock(serial);
    const int32_t n = sock->Recv(buffer, size);
    if (n < 0) {
        const int e = sock->LastError();
        return (e == EAGAIN || e == EWOULDBLOCK || e == ETIMEDOUT) ? VARKEL_FAILED_WAIT_RESPONSE : VARKEL_FAIL;
    }
    if (n == 0)
        return VARKEL_FAILED_CONNECT;
    if (length)
        *length = n;
    return VARKEL_SUCCESS;
}

VARKEL_API VARKEL_RESULT VARKEL_WriteSerialData(uintptr_t serial, const uint8_t* data, int32_t length, int32_t* sent)
{
    if (serial == 0)
        return VARKEL_INVALID_SERVER_HANDLE;
    if (data == nullptr || length <= 0)
        return VARKEL_NULL_ARGUMENT;
    BorrowedSocket sock(serial);
    const int32_t n = sock->Send(data, length);
    if (n <= 0)
        return VARKEL_FAILED_CONNECT;
    if (sent)
        *sent = n;
    return VARKEL_SUCCESS;
}

} // extern "C"

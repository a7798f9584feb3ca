// Serial tunnel exports: a raw TCP connection to the camera's serial
// pass-through port. A serial handle is a registry value, never the socket's
// number: a stale handle fails instead of reaching whatever reused the number.
#include "CSerialConnection.h"
#include "CSockBase.h"
#include "ExportFrame.h"
#include "VarkelCtrl.h"

#include <cerrno>
#include <cstring>
#include <memory>

using varkel::ctrl::Guarded;

extern "C" {

VARKEL_API uintptr_t VARKEL_ConnectSerialPort(const char* address, int32_t port, int32_t receiveTimeoutSeconds)
{
    if (address == nullptr || port <= 0)
        return 0;
    return Guarded<uintptr_t>(0, [&]() -> uintptr_t {
        CSockBase sock;
        if (sock.Connect(address, static_cast<uint16_t>(port & 0xFFFF), 1, receiveTimeoutSeconds) != 0)
            return 0;
        auto connection = std::make_shared<CSerialConnection>(varkel::Fd(sock.Detach()));
        if (!connection->Valid())
            return 0;
        return CSerialConnection::Register(std::move(connection));
    });
}

VARKEL_API VARKEL_RESULT VARKEL_DisconnectSerialPort(uintptr_t serial)
{
    const std::shared_ptr<CSerialConnection> connection = CSerialConnection::Unregister(serial);
    if (!connection)
        return VARKEL_INVALID_SERVER_HANDLE;
    // Reads and writes still running on other threads return now; the socket
    // is closed when the last of them lets go.
    connection->Disconnect();
    return VARKEL_SUCCESS;
}

VARKEL_API VARKEL_RESULT VARKEL_ReadSerialData(uintptr_t serial, int32_t size, uint8_t* buffer, int32_t* length)
{
    const std::shared_ptr<CSerialConnection> connection = CSerialConnection::Find(serial);
    if (!connection)
        return VARKEL_INVALID_SERVER_HANDLE;
    if (buffer == nullptr || size <= 0)
        return VARKEL_FAIL;
    std::memset(buffer, 0, static_cast<size_t>(size));
    CSerialConnection::Borrowed sock(*connection);
    const int32_t n = sock->Recv(buffer, size);
    if (connection->Disconnected())
        return VARKEL_FAILED_CONNECT;   // disconnected under the read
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
    const std::shared_ptr<CSerialConnection> connection = CSerialConnection::Find(serial);
    if (!connection)
        return VARKEL_INVALID_SERVER_HANDLE;
    if (data == nullptr || length <= 0)
        return VARKEL_NULL_ARGUMENT;
    CSerialConnection::Borrowed sock(*connection);
    const int32_t n = sock->Send(data, length);
    if (n <= 0)
        return VARKEL_FAILED_CONNECT;
    if (sent)
        *sent = n;
    return VARKEL_SUCCESS;
}

} // extern "C"

/*
 * Keeps serial connections in a process-wide handle table and lends each one's socket to a
 * CSockBase for a single call. Callers hold the connection through the shared_ptr from Find, so
 * Unregister only takes the handle out of use while calls in progress finish.
 */
#include "CSerialConnection.h"

#include "HandleRegistry.h"

#include <sys/socket.h>

namespace {

varkel::HandleRegistry<CSerialConnection>& Connections()
{
    // Never destroyed: a read may still run on another thread at exit.
    static auto* table = new varkel::HandleRegistry<CSerialConnection>(0x3);
    return *table;
}

} // namespace

CSerialConnection::CSerialConnection(varkel::Fd socket) : socket_(std::move(socket)) {}

void CSerialConnection::Disconnect() noexcept
{
    // Signalled before the shutdown, so a thread the shutdown wakes already sees Disconnected() as
    // true.
    wake_.Signal();
    if (socket_)
        ::shutdown(socket_.get(), SHUT_RDWR);
}

CSerialConnection::Borrowed::Borrowed(CSerialConnection& connection)
{
    sock_.Attach(connection.socket_.get());
    sock_.SetWakeFd(connection.wake_.fd());
}

uintptr_t CSerialConnection::Register(std::shared_ptr<CSerialConnection> connection)
{
    return Connections().Add(std::move(connection));
}

std::shared_ptr<CSerialConnection> CSerialConnection::Find(uintptr_t handle)
{
    return Connections().Find(handle);
}

std::shared_ptr<CSerialConnection> CSerialConnection::Unregister(uintptr_t handle)
{
    return Connections().Remove(handle);
}

// One serial pass-through connection behind a serial handle. Reads and writes
// on several threads borrow its socket; a disconnect wakes them and shuts the
// socket down at once, while the descriptor itself is closed only when the
// last borrower has let go, so its number is never reused under a caller.
#pragma once

#include "CSockBase.h"
#include "Fd.h"
#include "WakeFd.h"

#include <cstdint>
#include <memory>

class CSerialConnection {
public:
    explicit CSerialConnection(varkel::Fd socket);
    CSerialConnection(const CSerialConnection&) = delete;
    CSerialConnection& operator=(const CSerialConnection&) = delete;

    bool Valid() const noexcept { return socket_ && wake_.valid(); }
    // Ends every wait on the connection and shuts the socket down.
    void Disconnect() noexcept;
    bool Disconnected() const noexcept { return wake_.IsSignalled(); }

    // The socket lent to a CSockBase for one call; the connection stays open.
    class Borrowed {
    public:
        explicit Borrowed(CSerialConnection& connection);
        ~Borrowed() { sock_.Detach(); }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        CSockBase* operator->() noexcept { return &sock_; }

    private:
        CSockBase sock_;
    };

    // The live connections, by handle value: values never repeat, so a stale
    // handle finds nothing. 0 is never a handle.
    static uintptr_t Register(std::shared_ptr<CSerialConnection> connection);
    static std::shared_ptr<CSerialConnection> Find(uintptr_t handle);
    static std::shared_ptr<CSerialConnection> Unregister(uintptr_t handle);

private:
    varkel::Fd socket_;
    varkel::WakeFd wake_;
};

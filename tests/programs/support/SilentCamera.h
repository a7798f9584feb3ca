// A camera that accepts connections on port 80 of a fresh loopback address
// and never answers: requests wait until the caller's own time limit. Let go
// (Release) and every waiting or later request fails at once.
#pragma once

#include "TcpListener.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace varkel::programtest {

class SilentCamera {
public:
    // Null (with `why` set) when port 80 cannot be served here.
    static std::unique_ptr<SilentCamera> Start(QString* why = nullptr);

    const std::string& address() const { return address_; }
    QString Address() const { return QString::fromStdString(address_); }
    // Stops listening: the connections queued unanswered are reset.
    void Release() { listener_.reset(); }

private:
    SilentCamera(std::string address, std::unique_ptr<varkel::test::TcpListener> listener)
        : address_(std::move(address)), listener_(std::move(listener))
    {
    }

    std::string address_;
    std::unique_ptr<varkel::test::TcpListener> listener_;
};

} // namespace varkel::programtest

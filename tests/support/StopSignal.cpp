/*
 * Turns an eventfd into a one-way latch: Trigger makes the descriptor readable, while Triggered
 * and SleepFor just poll it, so the state stays visible to later callers.
 */
#include "StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace varkel::test {

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_) throw std::runtime_error("eventfd failed");
}

void StopSignal::Trigger() {
  const uint64_t one = 1;
  // The counter is never read, so one write keeps it readable for good.
  [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

bool StopSignal::Triggered() const {
  pollfd p{fd_.get(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool StopSignal::SleepFor(int ms) const {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  for (;;) {
    // Rounding up turns a remainder of 0.4 ms into a 1 ms poll; truncating it to 0 would end the
    // sleep early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return !Triggered();
    pollfd p{fd_.get(), POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return false;
    if (r < 0 && errno != EINTR) return !Triggered();
  }
}

}  // namespace varkel::test

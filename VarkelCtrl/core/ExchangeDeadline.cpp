#include "ExchangeDeadline.h"

ExchangeDeadline::ExchangeDeadline(std::chrono::milliseconds limit)
    : timer_([this, limit](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          // Ends early, without setting the flag, when the exchange is over.
          wake_.wait_for(lock, stop, limit, [] { return false; });
          if (!stop.stop_requested())
              expired_.store(true, std::memory_order_relaxed);
      })
{
}

ExchangeDeadline::~ExchangeDeadline()
{
    timer_.request_stop();
    timer_.join();
}

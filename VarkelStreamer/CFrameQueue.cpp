#include "CFrameQueue.h"

#include "CDiagnosticLog.h"

namespace varkel::streamer {

void CFrameQueue::DropOldestLocked()
{
    if (queue_.size() > kQueueBound) {
        queue_.pop_front();
        CDiagnosticLog::TraceToDebugger("%s", overflowTrace_);
    }
}

void CFrameQueue::Push(FramePtr frame)
{
    FramePtr dropped;   // freed outside the lock
    std::lock_guard<std::mutex> lock(mu_);
    if (queue_.size() > kQueueBound) {
        dropped = std::move(queue_.front());
        queue_.pop_front();
        CDiagnosticLog::TraceToDebugger("%s", overflowTrace_);
    }
    queue_.push_back(std::move(frame));
}

void CFrameQueue::ApplyBound()
{
    std::lock_guard<std::mutex> lock(mu_);
    DropOldestLocked();
}

void CFrameQueue::Append(FramePtr frame)
{
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(frame));
}

FramePtr CFrameQueue::Pop()
{
    std::lock_guard<std::mutex> lock(mu_);
    if (queue_.empty())
        return nullptr;
    FramePtr front = std::move(queue_.front());
    queue_.pop_front();
    return front;
}

size_t CFrameQueue::Count() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return queue_.size();
}

void CFrameQueue::Clear()
{
    std::deque<FramePtr> old;
    {
        std::lock_guard<std::mutex> lock(mu_);
        old.swap(queue_);
    }
}

} // namespace varkel::streamer

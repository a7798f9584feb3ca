#include "CEventQueue.h"

#include <cstring>

namespace varkel::event {

void CEventQueue::Append(std::unique_ptr<Item> item)
{
    const size_t cost = item->Cost();
    items_.push_back(std::move(item));
    bytes_ += cost;
}

size_t CEventQueue::Push(int32_t status, const ST_VARKEL_EVENT_INFO* record, const uint8_t* data, size_t length)
{
    // Build outside the lock: the copy of a large attachment must not hold
    // up a caller that is draining.
    auto item = std::make_unique<Item>();
    item->status = status;
    if (record != nullptr)
        item->record = std::make_unique<ST_VARKEL_EVENT_INFO>(*record);
    if (data != nullptr && length != 0)
        item->data.assign(data, data + length);
    auto overflow = std::make_unique<Item>();
    overflow->status = STATUS_BUFFER_FULL;

    std::lock_guard<std::mutex> lock(mu_);
    const bool lastIsOverflow = !items_.empty() && items_.back()->status == STATUS_BUFFER_FULL;
    if (status == STATUS_EVENT && bytes_ + item->Cost() > maxBytes_) {
        // Out of room: the event is dropped; one marker per gap.
        if (lastIsOverflow)
            return 0;
        Append(std::move(overflow));
        return 1;
    }
    size_t appended = 0;
    if (items_.size() > kOverflowCount) {
        Append(std::move(overflow));
        ++appended;
    }
    Append(std::move(item));
    return appended + 1;
}

bool CEventQueue::TakeNext(int32_t* status, ST_VARKEL_EVENT_INFO* out)
{
    std::unique_ptr<Item> freed;   // released after the lock
    std::lock_guard<std::mutex> lock(mu_);
    freed = std::move(taken_);
    if (items_.empty())
        return false;
    taken_ = std::move(items_.front());
    items_.pop_front();
    bytes_ -= taken_->Cost();
    *status = taken_->status;
    if (taken_->record) {
        if (out->size == sizeof(ST_VARKEL_EVENT_INFO)) {
            std::memcpy(out, taken_->record.get(), sizeof(ST_VARKEL_EVENT_INFO));
        } else {
            // The older 527-byte layout. Its size field stays as the caller
            // set it: with 529 written there, the next call would copy 529
            // bytes into a 527-byte record.
            constexpr size_t kOldLayout = offsetof(ST_VARKEL_EVENT_INFO, param2);
            constexpr size_t kSizeField = sizeof(ST_VARKEL_EVENT_INFO::size);
            std::memcpy(reinterpret_cast<char*>(out) + kSizeField,
                        reinterpret_cast<const char*>(taken_->record.get()) + kSizeField, kOldLayout - kSizeField);
        }
    }
    return true;
}

bool CEventQueue::TakeAttachData(uint8_t* buffer)
{
    std::unique_ptr<Item> freed;
    std::lock_guard<std::mutex> lock(mu_);
    if (!taken_)
        return false;
    freed = std::move(taken_);
    if (!freed->data.empty())
        std::memcpy(buffer, freed->data.data(), freed->data.size());
    return true;
}

size_t CEventQueue::Count() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return items_.size();
}

size_t CEventQueue::WaitingBytes() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return bytes_;
}

void CEventQueue::Flush()
{
    std::deque<std::unique_ptr<Item>> freed;
    std::unique_ptr<Item> freedTaken;
    std::lock_guard<std::mutex> lock(mu_);
    freed.swap(items_);
    freedTaken = std::move(taken_);
    bytes_ = 0;
}

} // namespace varkel::event

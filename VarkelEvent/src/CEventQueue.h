// The queue of received camera events and status items that the caller
// drains, with the item it took last. Bounded twice: past kOverflowCount
// waiting items every new item is preceded by a STATUS_BUFFER_FULL item (the
// caller is told it lags, nothing is dropped), and past a memory bound camera
// events are dropped and one STATUS_BUFFER_FULL item marks the gap, so a
// camera cannot fill memory while the caller does not drain.
#pragma once

#include "VarkelEvent.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace varkel::event {

class CEventQueue {
public:
    static constexpr size_t kOverflowCount = 10;
    static constexpr size_t kDefaultMaxBytes = 64u * 1024 * 1024;
    // What one item costs against the bound besides its attachment bytes.
    static constexpr size_t kItemCost = 1024;

    explicit CEventQueue(size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Appends an item; record is null for the status items; data is copied.
    // Returns how many items were appended (0 to 2) so that the caller can
    // announce each. May throw std::bad_alloc (nothing is appended then).
    size_t Push(int32_t status, const ST_VARKEL_EVENT_INFO* record, const uint8_t* data, size_t length);

    // Frees the item taken last, takes the oldest waiting one and copies its
    // status and, for an event, its record in the layout out->size asks for.
    // False when none waits (nothing written).
    bool TakeNext(int32_t* status, ST_VARKEL_EVENT_INFO* out);
    // Copies the attachment of the item taken last and frees that item;
    // false when no item is held.
    bool TakeAttachData(uint8_t* buffer);
    size_t Count() const;
    size_t WaitingBytes() const;
    // Frees every waiting item and the item taken last.
    void Flush();

private:
    struct Item {
        int32_t status = STATUS_EVENT;
        std::unique_ptr<ST_VARKEL_EVENT_INFO> record;
        std::vector<uint8_t> data;
        size_t Cost() const { return kItemCost + data.size(); }
    };

    void Append(std::unique_ptr<Item> item);   // with mu_ held

    const size_t maxBytes_;
    mutable std::mutex mu_;
    std::deque<std::unique_ptr<Item>> items_;
    std::unique_ptr<Item> taken_;
    size_t bytes_ = 0;
};

} // namespace varkel::event

/*
 * Ties one cached record to its entry in a CameraTextsStore by a store pointer and an entry
 * number, where 0 means nothing is held. The number is looked up afresh at each use, so texts the
 * store has dropped show as a failed lookup under a number that is still set.
 */
#include "KeptTexts.h"

#include <utility>

namespace varkel::psia {

KeptTexts::KeptTexts(CameraTextsStore* store, CameraTexts texts)
    : store_(store), entry_(store != nullptr ? store->Add(std::move(texts)) : 0)
{
}

KeptTexts::KeptTexts(KeptTexts&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)), entry_(std::exchange(other.entry_, 0))
{
}

KeptTexts& KeptTexts::operator=(KeptTexts&& other) noexcept
{
    if (this != &other) {
        // The old entry goes first, while store_ and entry_ still name it.
        Reset();
        store_ = std::exchange(other.store_, nullptr);
        entry_ = std::exchange(other.entry_, 0);
    }
    return *this;
}

const CameraTexts* KeptTexts::Get() const noexcept
{
    return entry_ != 0 ? store_->Find(entry_) : nullptr;
}

bool KeptTexts::Dropped() const noexcept { return entry_ != 0 && store_->Find(entry_) == nullptr; }

void KeptTexts::Retain(const void* record) noexcept
{
    // Dropped texts stay dropped: the record still has to be read again.
    if (Get() != nullptr && !store_->Retain(entry_, record))
        entry_ = 0;
}

void KeptTexts::Reset() noexcept
{
    if (entry_ != 0)
        store_->Remove(entry_);
    entry_ = 0;
}

} // namespace varkel::psia

// One cached record's hold on its camera texts in its handle's store
// (CameraTextsStore.h): none, kept, or dropped by the store past its bound.
// A holder that finds them dropped reads the record again before a write,
// as a fresh handle would, rather than send the marks and cuts its fields
// show. Releasing the hold wipes the texts.
#pragma once

#include "CameraTexts.h"
#include "CameraTextsStore.h"

#include <cstdint>

namespace varkel::psia {

class KeptTexts {
public:
    KeptTexts() = default;
    // Keeps texts in store as its newest entry; none when texts is empty or
    // there is no store.
    KeptTexts(CameraTextsStore* store, CameraTexts texts);
    ~KeptTexts() { Reset(); }
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;
    KeptTexts(KeptTexts&& other) noexcept;
    KeptTexts& operator=(KeptTexts&& other) noexcept;

    // The texts; null when none are kept or the store dropped them.
    const CameraTexts* Get() const noexcept;
    // True when texts were kept and the store has dropped them since.
    bool Dropped() const noexcept;
    // After the record was written: keeps the texts its fields still show.
    void Retain(const void* record) noexcept;
    // Gives the texts up: none kept.
    void Reset() noexcept;

private:
    CameraTextsStore* store_ = nullptr;
    uint64_t entry_ = 0;   // 0: none
};

} // namespace varkel::psia

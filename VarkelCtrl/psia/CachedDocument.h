// A single settings document whose last read is kept (ispMisc, SD-card
// control, trigger settings, talk mode): the CResourceInfo.h shapes for one
// document with a cache of one record.
//
//   Read   frees the kept record, then reads the document (ReadRecord) and
//          keeps it; a failed read leaves nothing kept.
//   Write  reads first when nothing is kept (as Read does), or, when the
//          handle's store dropped the kept record's camera texts
//          (CameraTextsStore.h), reads its texts again against the kept
//          record (RereadKeptTexts), and sends nothing when that read fails
//          (a write from nothing would be a guess, one without the camera's
//          texts a cut); then toDvl, make-up and PUT (WriteDocument). Status
//          0 or 1 keeps the record converted back from the library record
//          that was sent, so the kept copy holds what the camera was given.
#pragma once

#include "CResourceInfo.h"

#include <memory>
#include <string>

namespace varkel::psia {

template <typename Record, typename Dvl>
class CachedDocument {
public:
    // texts: the handle's store for the record's camera texts (none kept without).
    explicit CachedDocument(CameraTextsStore* texts = nullptr) noexcept : store_(texts) {}

    const Record* Cached() const noexcept { return cached_.get(); }
    void Clear() noexcept
    {
        cached_.reset();
        texts_.Reset();
    }

    template <typename Parse, typename FromDvl>
    bool Read(CHttpClient& client, const std::string& path, Record* out, Parse&& parse, FromDvl&& fromDvl)
    {
        Clear();
        Record record{};
        CameraTexts texts;
        if (!ReadRecord<Dvl>(client, path, record, parse, fromDvl, &texts))
            return false;
        texts_ = KeptTexts(store_, std::move(texts));
        cached_ = std::make_unique<Record>(record);
        if (out != nullptr)
            *out = record;
        return true;
    }

    // parse and fromDvl as Read takes them.
    template <typename Parse, typename ToDvl, typename MakeUp, typename FromDvl>
    bool Write(CHttpClient& client, const std::string& path, const Record& record, int32_t* status, Parse&& parse,
               ToDvl&& toDvl, MakeUp&& makeUp, FromDvl&& fromDvl)
    {
        *status = 0;
        if (!cached_)
            Read(client, path, nullptr, parse, fromDvl);
        else if (texts_.Dropped() && !RereadKeptTexts<Dvl>(client, path, *cached_, texts_, store_, parse, fromDvl))
            return false;
        if (!cached_)
            return false;
        Dvl library{};
        ScopedWipe wipeLibrary(library);
        LibraryTexts whole;
        if (!ConvertForWrite(toDvl, record, library, texts_.Get(), whole)) {
            *status = kStatusInvalidItem;
            return false;
        }
        const bool sent = PutDocument(client, path, status, [&](char* buffer, uint32_t capacity, uint32_t* length) {
            return MakeUpLibrary(makeUp, library, whole, buffer, capacity, length);
        });
        if (sent && StatusUpdatesCache(*status)) {
            Record kept{};
            CameraTexts texts;
            ConvertFromCamera(fromDvl, kept, library, &texts, &whole);
            cached_ = std::make_unique<Record>(kept);
            texts_ = KeptTexts(store_, std::move(texts));
        }
        return sent;
    }

private:
    CameraTextsStore* store_;
    std::unique_ptr<Record> cached_;
    KeptTexts texts_;   // the camera's texts behind the kept record's marks and cuts
};

} // namespace varkel::psia

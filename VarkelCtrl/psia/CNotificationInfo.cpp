/*
 * Reads and writes the camera's event notification settings and their three destination lists:
 * mailing, FTP and HTTP host. The public list methods only choose a descriptor, and the templates
 * Count, LookUp, Write and Delete do the work for whichever list it describes. All of them share
 * one cached entry, which Entry() reads on demand. The counts in its record decide how many items
 * a list read covers, so Write and Delete keep them in step with the caches. SetNotificationInfo
 * sends the settings and the cached lists as one document.
 */
#include "CNotificationInfo.h"

#include "RecordConverters.h"
#include "SecureWipe.h"

#include <algorithm>
#include <string>

using namespace varkel::psia;
using varkel::SecureWipe;

namespace {

constexpr const char* kNotificationPath = "/PSIA/Custom/Event/notification";
// Also bounds the index into the library record's slots, so each slot array must have at least
// this many elements.
constexpr uint16_t kMaxListEntries = 16;

// One destination list: where it lives, its count in the notification
// record, its cache in the entry, its slots in the library record and its
// Dorvel functions and converters.
template <typename Record, typename Dvl, size_t N>
struct DestinationList {
    using RecordType = Record;
    using DvlType = Dvl;
    const char* path;
    // The member pointers name a field without an object, so one template can reach the right
    // count, cache or slots in the entry or record it is given.
    uint16_t ST_VARKEL_NOTIFICATION_INFO::*count;
    IdKeyedCache<Record> NotificationEntry::*cache;
    Dvl (_DVL_EVENT_NOTIFICATION_METHODS::*slots)[N];
    int32_t (*parseAt)(const char*, int32_t, Dvl*, const _DVL_WHOLE_TEXTS*);
    int32_t (*makeUp)(const Dvl*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*);
    bool (*toDvl)(const Record*, Dvl*, const CameraTexts*, LibraryTexts*);
    void (*fromDvl)(Record*, const Dvl*, CameraTexts*, const LibraryTexts*);
};
// The descriptor is an aggregate without constructors, so C++17 needs this guide to deduce the
// types and the slot count N. A function belonging to another list's types then fails to compile.
template <typename Record, typename Dvl, size_t N>
DestinationList(const char*, uint16_t ST_VARKEL_NOTIFICATION_INFO::*, IdKeyedCache<Record> NotificationEntry::*,
                Dvl (_DVL_EVENT_NOTIFICATION_METHODS::*)[N],
                int32_t (*)(const char*, int32_t, Dvl*, const _DVL_WHOLE_TEXTS*),
                int32_t (*)(const Dvl*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                bool (*)(const Record*, Dvl*, const CameraTexts*, LibraryTexts*),
                void (*)(Record*, const Dvl*, CameraTexts*, const LibraryTexts*)) -> DestinationList<Record, Dvl, N>;

// The values follow the order of the fields in DestinationList; all parts of one descriptor must
// belong to the same list.
const DestinationList kMailing{"/PSIA/Custom/Event/notification/mailing",
                               &ST_VARKEL_NOTIFICATION_INFO::mailingCount,
                               &NotificationEntry::mailing,
                               &_DVL_EVENT_NOTIFICATION_METHODS::mailingNotification,
                               DVL_ParseMailingNotificationListWhole,
                               DVL_MakeUpMailingNotificationWhole,
                               NotificationMailingInfoToDVL,
                               NotificationMailingInfoFromDVL};
const DestinationList kFtp{"/PSIA/Custom/Event/notification/ftp",
                           &ST_VARKEL_NOTIFICATION_INFO::ftpCount,
                           &NotificationEntry::ftp,
                           &_DVL_EVENT_NOTIFICATION_METHODS::ftpNotification,
                           DVL_ParseFTPNotificationListWhole,
                           DVL_MakeUpFTPNotificationWhole,
                           NotificationFTPInfoToDVL,
                           NotificationFTPInfoFromDVL};
const DestinationList kHttp{"/PSIA/Custom/Event/notification/httpHost",
                            &ST_VARKEL_NOTIFICATION_INFO::httpHostCount,
                            &NotificationEntry::http,
                            &_DVL_EVENT_NOTIFICATION_METHODS::httpHostNotification,
                            DVL_ParseHttpHostNotificationListWhole,
                            DVL_MakeUpHttpHostNotificationWhole,
                            NotificationHTTPInfoToDVL,
                            NotificationHTTPInfoFromDVL};

// Runs shape(items, idWidth, getNum, parseAt, makeEntry) with the arguments
// of CountByItems for the list: its items as the list document carries them,
// as many as the notification record gives.
template <typename List, typename Shape>
auto OverListed(CHttpClient& client, NotificationEntry& entry, const List& list, Shape&& shape)
{
    using Record = typename List::RecordType;
    // Copied here, so the count stays the same for the whole run even if the record changes
    // meanwhile.
    const uint32_t listed = entry.record.*(list.count);
    return shape(
        ItemList<Record>{client, entry.*(list.cache), list.path}, sizeof(Record::id),
        [listed](const char*, uint32_t* count) {
            *count = listed;
            // The text is ignored: the number of items comes from the notification record and not
            // from the list document.
            return DVL_OK;
        },
        [&list](const char* text, uint32_t index, auto* library, const _DVL_WHOLE_TEXTS* whole) {
            return list.parseAt(text, static_cast<int32_t>(index), library, whole);
        },
        [&list](const auto& library, CameraTexts* texts, const LibraryTexts* whole) {
            // make_unique zeroes the record, so a field the converter leaves alone reads as 0.
            auto record = std::make_unique<Record>();
            list.fromDvl(record.get(), &library, texts, whole);
            return record;
        });
}

} // namespace

// Drops the settings together with the three list caches, ending every pointer that Entry()
// returned.
void CNotificationInfo::ClearCache() noexcept
{
    if (entry_) {
        // Has to happen before the reset below, because freeing memory does not erase the settings
        // in it.
        SecureWipe(&entry_->record, sizeof(entry_->record));
        entry_->texts.Reset();
    }
    entry_.reset();
}

// Null means the settings could not be read. Nothing is cached then, so the next call asks the
// camera again.
NotificationEntry* CNotificationInfo::Entry()
{
    if (!entry_)
        GetNotificationInfo(nullptr);
    return entry_.get();
}

// Shared by the normal read and by the re-reading of dropped texts in SetNotificationInfo. When
// the read fails, record is left untouched.
bool CNotificationInfo::ReadMethods(ST_VARKEL_NOTIFICATION_INFO& record, CameraTexts& texts)
{
    auto library = std::make_unique<_DVL_EVENT_NOTIFICATION_METHODS>();
    // Declared after library and so destroyed before it: the wipe runs while the memory is still
    // owned, on every return path.
    ScopedWipe wipeLibrary(*library);
    LibraryTexts whole;
    if (!ReadLibraryRecord(*client_, kNotificationPath, *library, DVL_ParseEventNotificationMethodWhole, whole))
        return false;
    NotificationInfoFromDVL(&record, library.get(), &texts, &whole);
    return true;
}

// Reads the settings afresh and forgets the lists; their items are read again on the next count or
// lookup.
bool CNotificationInfo::GetNotificationInfo(ST_VARKEL_NOTIFICATION_INFO* out)
{
    ClearCache();
    // Built aside and moved into entry_ only after a successful read, so other methods never meet
    // a half-read entry.
    auto entry = std::make_unique<NotificationEntry>(texts_);
    CameraTexts texts;
    if (!ReadMethods(entry->record, texts))
        return false;
    entry->texts = KeptTexts(texts_, std::move(texts));
    entry_ = std::move(entry);
    if (out != nullptr)
        *out = entry_->record;
    return true;
}

template <typename List>
int32_t CNotificationInfo::Count(const List& list)
{
    NotificationEntry* entry = Entry();
    if (entry == nullptr)
        return 0;
    // OverListed hands over the arguments and this lambda picks the operation. Write uses the same
    // helper for its re-reading, so both see the list in the same way.
    return OverListed(*client_, *entry, list, [](auto items, size_t idWidth, auto getNum, auto parseAt, auto makeEntry) {
        return CountByItems<typename List::DvlType>(items, idWidth, getNum, parseAt, makeEntry);
    });
}

template <typename List, typename Record>
bool CNotificationInfo::LookUp(const List& list, int32_t id, Record* out)
{
    NotificationEntry* entry = Entry();
    // Count calls Entry() again but finds this same entry, so the cache passed to LookUpItem stays
    // valid during the callback.
    return entry != nullptr && LookUpItem(entry->*(list.cache), id, out, [&] { Count(list); });
}

// Writes one destination of a list. A return of false with *status at 0 can mean that the settings
// could not be read at all.
template <typename List, typename Record>
bool CNotificationInfo::Write(const List& list, const Record& record, int32_t* status)
{
    *status = 0;
    NotificationEntry* entry = Entry();
    if (entry == nullptr)
        return false;
    auto& cache = entry->*(list.cache);
    using Dvl = typename List::DvlType;
    // Compared after the write to notice a changed cache size, whether from a new entry or from
    // the list having been read during the write.
    const size_t before = cache.Size();
    // Re-reads the texts of the one item with this id from the list document, for use when the
    // store has dropped them.
    const auto reread = [&](const std::string& id) {
        return OverListed(*client_, *entry, list,
                          [&id](auto items, size_t idWidth, auto getNum, auto parseAt, auto makeEntry) {
                              return RereadListedTexts<Dvl>(items, idWidth, getNum, parseAt, makeEntry, id);
                          });
    };
    const bool sent = WriteItem<Dvl>(ItemList<Record>{*client_, cache, list.path}, record, status,
                                     [&] { Count(list); }, reread, list.toDvl, list.makeUp,
                                     FromLibraryRecord{list.fromDvl});
    // A new entry raises the list's count, so the next count reads it too.
    if (cache.Size() != before)
        entry->record.*(list.count) = static_cast<uint16_t>(cache.Size());
    return sent;
}

template <typename List>
bool CNotificationInfo::Delete(const List& list, int32_t id)
{
    NotificationEntry* entry = Entry();
    if (entry == nullptr)
        return false;
    auto& cache = entry->*(list.cache);
    if (!DeleteItem(ItemList<typename List::RecordType>{*client_, cache, list.path}, id, [&] { Count(list); }))
        return false;
    // The record's count follows the cache: with 3 entries held and one deleted it becomes 2, so
    // the next count does not ask for a third item.
    entry->record.*(list.count) = static_cast<uint16_t>(cache.Size());
    return true;
}

// Sends the settings with as many entries of each list as the record's counts ask for. Everything
// is converted and checked before the single request, so a refused write has sent nothing.
bool CNotificationInfo::SetNotificationInfo(const ST_VARKEL_NOTIFICATION_INFO* record, int32_t* status)
{
    *status = 0;
    NotificationEntry* entry = Entry();
    if (entry == nullptr)
        return false;
    // Texts the store dropped are read again first, against the record as it
    // was shown (RereadTexts); the cached record and lists stay.
    if (entry->texts.Dropped()) {
        // A scratch record: only the texts of this read are wanted, and its values are wiped when
        // the block ends.
        ST_VARKEL_NOTIFICATION_INFO read{};
        ScopedWipe wipeRead(read);
        CameraTexts kept;
        kept.ShownBefore(&entry->record);
        const bool reread = ReadMethods(read, kept);
        // Ends the tie to the cached record before the texts move into the store, on the failure
        // path too.
        kept.ShownBefore(nullptr);
        if (!reread)
            return false;
        entry->texts = KeptTexts(texts_, std::move(kept));
    }
    auto library = std::make_unique<_DVL_EVENT_NOTIFICATION_METHODS>();
    ScopedWipe wipeLibrary(*library);
    LibraryTexts texts;
    if (!NotificationInfoToDVL(record, library.get(), entry->texts.Get(), &texts)) {
        *status = kStatusInvalidItem;
        return false;
    }
    bool carried = true;   // every cached entry's texts went in whole
    // The caller's settings, with the counts replaced below by what is really sent; this copy
    // becomes the cached record.
    ST_VARKEL_NOTIFICATION_INFO written = *record;
    bool whole = true;
    // Copies one cached list into its slots of the library record and notes in whole and carried
    // whether anything would be lost.
    auto carry = [&](const auto& list) {
        const uint16_t asked = record->*(list.count);
        auto& cache = entry->*(list.cache);
        // More entries than one document carries: the rest would be deleted.
        if (asked > 0 && (!EnsureWholeList(cache, [&] { Count(list); }) || cache.Size() > kMaxListEntries))
            whole = false;
        // Asked 5 with 3 cached sends 3; asked 2 with 3 cached sends the first 2 in key order.
        // Asked 0 sends none and does not even read the list.
        const auto count = static_cast<uint16_t>(std::min<size_t>({asked, cache.Size(), kMaxListEntries}));
        uint16_t i = 0;
        cache.ForEach([&](std::string_view key, const auto& item) {
            // ForEach goes through the whole cache, so the items past count are skipped here; this
            // also keeps i within the slots.
            if (i >= count)
                return;
            auto& slot = ((*library).*(list.slots))[i++];
            LibraryTexts itemTexts;
            // The conversion comes first in the && so that later items are still converted after
            // one has failed.
            carried = list.toDvl(&item, &slot, cache.FindTexts(key), &itemTexts) && carried;
            // The item's texts are named from the start of its slot; the offset renames them from
            // the start of the whole library record.
            texts.Merge(itemTexts, FieldOffset(library.get(), &slot));
        });
        written.*(list.count) = count;
    };
    carry(kMailing);
    carry(kFtp);
    carry(kHttp);
    // Tested before whole, so when both went wrong the caller gets kStatusInvalidItem.
    if (!carried) {
        *status = kStatusInvalidItem;
        return false;
    }
    if (!whole) {
        *status = kStatusNotParsed;
        return false;
    }
    // The number of slots really filled, which can be lower than the counts in the caller's
    // record.
    library->mailingNotificationCount = written.mailingCount;
    library->ftpNotificationCount = written.ftpCount;
    library->httpHostNotificationCount = written.httpHostCount;
    // Taken after the three carry calls, when all texts of the settings and the lists have been
    // merged.
    const _DVL_WHOLE_TEXTS hooks = texts.Hooks();
    const bool sent = PutDocument(*client_, kNotificationPath, status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpEventNotificationMethodWhole(library.get(), &hooks, buffer,
                                                                                    capacity, length);
                                  });
    if (sent && StatusUpdatesCache(*status)) {
        entry->record = written;
        // Retain is given the cached record, so the assignment before it must come first.
        entry->texts.Retain(&entry->record);
    }
    SecureWipe(&written, sizeof(written));
    return sent;
}

// Reads the list again on each call, as many items as the notification record gives; 0 also stands
// for settings that could not be read.
int32_t CNotificationInfo::GetNotificationMailingCount() { return Count(kMailing); }
bool CNotificationInfo::GetNotificationMailingInfo(int32_t id, ST_VARKEL_NOTIFICATION_MAILING_INFO* out)
{
    return LookUp(kMailing, id, out);
}
bool CNotificationInfo::SetNotificationMailingInfo(const ST_VARKEL_NOTIFICATION_MAILING_INFO* record, int32_t* status)
{
    // The record is dereferenced here and the status inside Write, so neither may be null.
    return Write(kMailing, *record, status);
}
// On success the mailing count in the cached settings is lowered as well, so no new read of the
// settings is needed.
bool CNotificationInfo::DeleteNotificationMailingInfo(int32_t id) { return Delete(kMailing, id); }

int32_t CNotificationInfo::GetNotificationFTPCount() { return Count(kFtp); }
bool CNotificationInfo::GetNotificationFTPInfo(int32_t id, ST_VARKEL_NOTIFICATION_FTP_INFO* out)
{
    // May be called without a count before it, since the lookup can fill the list itself.
    return LookUp(kFtp, id, out);
}
bool CNotificationInfo::SetNotificationFTPInfo(const ST_VARKEL_NOTIFICATION_FTP_INFO* record, int32_t* status)
{
    return Write(kFtp, *record, status);
}
bool CNotificationInfo::DeleteNotificationFTPInfo(int32_t id) { return Delete(kFtp, id); }

int32_t CNotificationInfo::GetNotificationHTTPCount() { return Count(kHttp); }
bool CNotificationInfo::GetNotificationHTTPInfo(int32_t id, ST_VARKEL_NOTIFICATION_HTTP_INFO* out)
{
    return LookUp(kHttp, id, out);
}
bool CNotificationInfo::SetNotificationHTTPInfo(const ST_VARKEL_NOTIFICATION_HTTP_INFO* record, int32_t* status)
{
    return Write(kHttp, *record, status);
}
// Returns false both when the settings could not be read and when the delete itself failed; the
// cached count changes only on success.
bool CNotificationInfo::DeleteNotificationHTTPInfo(int32_t id) { return Delete(kHttp, id); }

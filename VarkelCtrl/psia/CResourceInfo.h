// The pattern every PSIA area follows.
//
// An area object keeps a pointer to its camera handle's CHttpClient (never
// owned) and an IdKeyedCache of the records it has read: CResourceInfo<Entry>
// is that pair. An area method is one of five shapes, written once here:
//
//   ReadRecord    single read: GET one document (3 s / 3 s), parse it into a
//                 zeroed Dorvel record, convert it into the public record.
//   CountById     list count: clear the cache, GET the list, then GET list
//                 + "/" + id for each listed id and cache the converted item
//                 under the id read from the list. CountByItems does the
//                 same for lists that carry their items in full. The cache
//                 is marked complete only when every listed item was cached
//                 (IdKeyedCache.h): a list that could not be read, an item
//                 whose read failed, a skipped id or two ids that are one key
//                 leave it incomplete, which EnsureWholeList tells apart
//                 from an empty list.
//   LookUpItem    item read: the record cached under the decimal text of the
//                 caller's number (the list is counted first when the cache
//                 is empty); no request otherwise.
//   WriteItem     write: the public record goes through its ToDVL converter
//                 and a DVL_MakeUp* into a zeroed 20000-byte buffer and is PUT
//                 (default time-outs) to list + "/" + its own id; the reply's
//                 ResponseStatus gives the status, and status 0 or 1 updates
//                 the cache. WriteDocument is the same without a list.
//   DeleteItem    delete: DELETE list + "/" + key (3 s / 3 s) of a cached
//                 item, then erase it.
//
// The export frame (ExportFrame.h) turns the outcome into a VARKEL_RESULT:
// booleans through the HTTP status, write statuses through
// ResponseStatusToResult, counts unchanged.
//
// A new area is a class deriving from CResourceInfo<its record>, plus its
// converters; each of its operations is one call of a shape with the list's
// path and its Dorvel functions, as in CUserAccountInfo.cpp:
//
//     int32_t CFooInfo::GetFooCount()
//     {
//         return CountById<_DVL_FOO>(List(kFooPath), kIdWidth, DVL_GetNumFoo,
//                                    DVL_GetIDFoo, ParseFoo, FooInfoFromDVL);
//     }
//
// Entries. A cache entry is usually the public record itself. An area whose
// entries hold more (a streaming channel: its settings plus capability
// lists) declares two functions next to its entry type, found by argument-
// dependent look-up:
//     Record& EntryRecord(Entry&) noexcept;   // the public record inside
//     void ReleaseEntry(Entry&) noexcept;     // frees and wipes what it owns
// The shapes then read, look up and write the record inside the entry
// (RecordOf), and the cache runs the release hook before it frees an entry
// (IdKeyedCache.h). CountById takes a finishing step, finish(entry, item
// path, library record), run on each read entry before it is cached, for
// what an entry keeps or loads besides its record.
//
// Completeness. Every list cache knows whether it holds the camera's whole
// list (IdKeyedCache::Complete): the list shapes set it, Clear resets it. A
// write whose document carries a whole list (a parent with its items, as
// the syslog switch with its servers) goes through EnsureWholeList first and
// is refused with status 5, nothing sent, unless the list was read whole
// with every item's camera texts; a count of 0 from an incomplete cache
// means "could not read", not "none".
//
// Names. A ToDVL converter may return bool: false refuses the record because
// a text that names something (an id, address, user name, password) would
// be cut on its way to the camera (CopyName, RecordConverters.h), or, in the
// records written back, a text of the caller's could not go whole
// (TextsToCamera.h: there a caller's text longer than the library field
// goes beside it, as a camera's does); the write then reports status 6
// without sending anything. On the way in, such a name that does not fit
// reads "NA"; descriptive texts are cut to the public field, the camera's
// whole text kept beside it (Camera texts).
//
// Camera texts. "NA" never reaches a camera, nor does a cut. The shapes read
// with the Dorvel Whole forms where the area gives them (a parse taking
// _DVL_WHOLE_TEXTS*), so Dorvel hands over every text longer than its field
// (LibraryTexts.h), and keep, beside each cached record, the camera's own
// texts behind its marks, cuts and texts longer than the library fields
// (CameraTexts.h, IdKeyedCache::KeepTexts). A converter that takes them
// (RecordConverters.h, "Records written back") sends them back whole where
// the written record still shows what the kit filled, and the caller's own
// texts whole likewise: in the library field when it fits, else beside it
// for the Whole make-up, which the area gives as well (a make-up taking
// _DVL_WHOLE_TEXTS*; a text it could not carry makes the write fail with
// status 5, nothing sent). Every other "NA" element is left out of the
// document sent (SendDocument). After a write the texts kept are those the
// camera now holds: a field the caller changed drops its camera text
// (IdKeyedCache::RetainTexts).
//
// Kept texts are bounded for the whole handle (CameraTextsStore.h): past the
// bound the oldest records' texts are dropped. A write of a record whose
// texts were dropped reads it again first, as a fresh handle would (a list
// item alone: reread(id) of WriteItem, RereadItemTexts, RereadListedTexts;
// a single document: RereadKeptTexts; a whole list through EnsureWholeList),
// and sends nothing when its texts are still missing after that, since its
// fields hold marks and cuts: status 6 when the camera answered 404 for the
// item (RestoreTexts), else 0. The texts are read against the cached record,
// which the caller was shown (RereadTexts), so a field the camera has
// changed since goes as the camera now holds it while the caller leaves it
// so, never as the cut or mark of the text it had.
//
// Ids. An id from a camera's list that does not fit the public record's id
// field is skipped, never cut (a cut id names another item); an empty id is
// skipped too. Every id is percent-encoded as one path segment
// (ResourcePath.h). A write whose record has an empty id sends nothing and
// reports status 6.
//
// Statuses written by a write besides the camera's statusCode: 0 when the
// request itself failed (or the reread before it: see "Kept texts"), 5 when
// the document could not be made up, the reply was not a ResponseStatus (but
// for the serial port's write, where such a reply is success: OtherReply) or
// a whole-list write found its list incomplete (EnsureWholeList), 6 when the
// item has no id or its parent is not listed or the item was gone on its
// reread or a text of the record would be cut, 65535 when the ResponseStatus
// had no statusCode.
#pragma once

#include "CHttpClient.h"
#include "Dorvel.h"
#include "FieldText.h"
#include "IdKeyedCache.h"
#include "LibraryTexts.h"
#include "ResourcePath.h"
#include "ScopedWipe.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace varkel::psia {

inline constexpr uint32_t kDocumentBufferBytes = 20000;

inline constexpr int32_t kStatusNotParsed = 5;    // document not made up, reply not a ResponseStatus, list incomplete
inline constexpr int32_t kStatusInvalidItem = 6;  // no id, parent not listed, item gone, a text would be cut

inline bool StatusUpdatesCache(int32_t status) { return status == 0 || status == 1; }

// What a write reply that is not a ResponseStatus means: status 5 for every
// write but the serial port's, whose cameras answer it with other documents
// and for which such a reply is success (status 0).
enum class OtherReply { NotParsed, Success };

// --- The three exchanges --------------------------------------------------

// GET with 3 s / 3 s time-outs; true with the reply text on status 200 and a body.
bool GetDocument(CHttpClient& client, const std::string& path, std::string& text);

// DELETE with 3 s / 3 s time-outs, no body; true on status 200 (the reply is not read).
bool DeleteResource(CHttpClient& client, const std::string& path);

// The document without its element lines "<name>NA</name>": an element whose
// value is absent is left out, also where the make-up always writes it.
std::string WithoutAbsentElements(std::string_view document);

// PUT of a made-up document (WithoutAbsentElements) with the default
// time-outs, then the reply read as a ResponseStatus into *status (see
// above). True when the exchange worked.
bool SendDocument(CHttpClient& client, const std::string& path, std::string_view document, int32_t* status,
                  OtherReply other = OtherReply::NotParsed);

// The status a write reports for a reply: its ResponseStatus's statusCode, or
// for a reply that is not a ResponseStatus 5 (0 with OtherReply::Success).
int32_t ReplyStatus(const std::string& reply, OtherReply other = OtherReply::NotParsed);

// Makes a document up in a zeroed 20000-byte buffer with
// makeUp(buffer, capacity, &length) and sends it (SendDocument). A make-up
// that fails or does not fit sets status 5 and sends nothing.
template <typename MakeUp>
bool PutDocument(CHttpClient& client, const std::string& path, int32_t* status, MakeUp&& makeUp,
                 OtherReply other = OtherReply::NotParsed)
{
    *status = 0;
    std::vector<char> buffer(kDocumentBufferBytes, '\0');
    struct Wipe {
        std::vector<char>& b;
        ~Wipe() { SecureWipe(b.data(), b.size()); }
    } wipe{buffer};
    uint32_t length = 0;
    if (makeUp(buffer.data(), kDocumentBufferBytes, &length) != DVL_OK || length == 0 ||
        length >= kDocumentBufferBytes) {
        *status = kStatusNotParsed;
        return false;
    }
    return SendDocument(client, path, std::string_view(buffer.data(), length), status, other);
}

// --- Entries and converters -------------------------------------------------

// The public record inside a cache entry (see "Entries" above).
template <typename Entry>
auto& RecordOf(Entry& entry) noexcept
{
    if constexpr (requires { EntryRecord(entry); })
        return EntryRecord(entry);
    else
        return entry;
}

// No finishing step for the entries of a list count.
struct NoFinish {
    template <typename Entry, typename Dvl>
    void operator()(Entry&, const std::string&, const Dvl&) const noexcept
    {
    }
};

// Runs toDvl(&record, &library), with the record's camera texts and the
// whole texts for the make-up where the converter takes them (see "Camera
// texts"); false when a converter that returns bool refused the record.
template <typename ToDvl, typename Record, typename Dvl>
bool ConvertForWrite(ToDvl&& toDvl, const Record& record, Dvl& library, const CameraTexts* texts,
                     LibraryTexts& whole)
{
    if constexpr (std::is_invocable_v<ToDvl&, const Record*, Dvl*, const CameraTexts*, LibraryTexts*>) {
        return toDvl(&record, &library, texts, &whole);
    } else if constexpr (std::is_same_v<std::invoke_result_t<ToDvl&, const Record*, Dvl*>, bool>) {
        return toDvl(&record, &library);
    } else {
        toDvl(&record, &library);
        return true;
    }
}

// Runs fromDvl(&record, &library), with Dorvel's whole texts of the library
// record and keeping the camera's texts in texts (may be null) where the
// converter takes them.
template <typename FromDvl, typename Record, typename Dvl>
void ConvertFromCamera(FromDvl&& fromDvl, Record& record, const Dvl& library, CameraTexts* texts,
                       const LibraryTexts* whole)
{
    if constexpr (std::is_invocable_v<FromDvl&, Record*, const Dvl*, CameraTexts*, const LibraryTexts*>)
        fromDvl(&record, &library, texts, whole);
    else
        fromDvl(&record, &library);
}

// Runs parse(where..., &library), where being the text (and, for an item of
// a list document, its index), with the hooks of whole where the parse is a
// Dorvel Whole form.
template <typename Parse, typename Dvl, typename... Where>
int32_t ParseLibrary(Parse& parse, Dvl& library, LibraryTexts& whole, Where... where)
{
    if constexpr (std::is_invocable_v<Parse&, Where..., Dvl*, const _DVL_WHOLE_TEXTS*>) {
        const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
        return parse(where..., &library, &hooks);
    } else {
        return parse(where..., &library);
    }
}

// Runs makeUp(library, buffer, capacity, length), or a Dorvel Whole form
// makeUp(&library, hooks of whole, buffer, capacity, length). A make-up that
// cannot carry the whole texts a converter handed it makes nothing: a cut is
// never sent.
template <typename MakeUp, typename Dvl>
int32_t MakeUpLibrary(MakeUp& makeUp, const Dvl& library, LibraryTexts& whole, char* buffer, uint32_t capacity,
                      uint32_t* length)
{
    if constexpr (std::is_invocable_v<MakeUp&, const Dvl*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*>) {
        const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
        return makeUp(&library, &hooks, buffer, capacity, length);
    } else {
        return whole.Empty() ? makeUp(library, buffer, capacity, length) : DVL_ERR_ARGUMENT;
    }
}

// --- Shapes ---------------------------------------------------------------

// A list resource and the cache that mirrors it.
template <typename Record>
struct ItemList {
    CHttpClient& client;
    IdKeyedCache<Record>& cache;
    std::string path;
};

// Shape 1. parse(text, Dvl*) or parse(text, Dvl*, const _DVL_WHOLE_TEXTS*),
// and fromDvl(Record*, const Dvl*[, CameraTexts*, const LibraryTexts*]);
// out is written only on success. ReadLibraryRecord stops before the
// conversion; whole receives the texts Dorvel read longer than their fields.
template <typename Dvl, typename Parse>
bool ReadLibraryRecord(CHttpClient& client, const std::string& path, Dvl& library, Parse&& parse,
                       LibraryTexts& whole)
{
    std::string text;
    ScopedWipe wipeText(text);
    if (!GetDocument(client, path, text))
        return false;
    return ParseLibrary(parse, library, whole, text.c_str()) == DVL_OK;
}

template <typename Dvl, typename Parse>
bool ReadLibraryRecord(CHttpClient& client, const std::string& path, Dvl& library, Parse&& parse)
{
    LibraryTexts whole;
    return ReadLibraryRecord(client, path, library, parse, whole);
}

template <typename Dvl, typename Record, typename Parse, typename FromDvl>
bool ReadRecord(CHttpClient& client, const std::string& path, Record& out, Parse&& parse, FromDvl&& fromDvl,
                CameraTexts* texts = nullptr)
{
    Dvl library{};
    ScopedWipe wipeLibrary(library);
    LibraryTexts whole;
    if (!ReadLibraryRecord(client, path, library, parse, whole))
        return false;
    Record record{};
    ScopedWipe wipeRecord(record);
    ConvertFromCamera(fromDvl, record, library, texts, &whole);
    out = record;
    return true;
}

// The id of item index of a list document, read with
// getId(text, index, buffer, size) into a buffer as wide as the public id
// field: false for an id that does not fit (Dorvel refuses it rather than
// cut it), an empty id, or an item without one.
template <typename GetId>
bool ReadListId(GetId&& getId, const std::string& text, uint32_t index, size_t idWidth, std::string& id)
{
    std::string buffer(idWidth, '\0');
    if (getId(text.c_str(), static_cast<int32_t>(index), buffer.data(), static_cast<uint32_t>(idWidth)) != DVL_OK)
        return false;
    const std::string_view value = FieldText(buffer.data(), idWidth);
    if (value.empty() || value.size() >= idWidth)
        return false;
    id.assign(value);
    return true;
}

// One item of a list count: GET list + "/" + id, parse, convert into a new
// entry, finish it, cache it under id.
template <typename Dvl, typename Entry, typename Parse, typename FromDvl, typename Finish>
bool LoadItem(ItemList<Entry>& list, const std::string& id, Parse&& parse, FromDvl&& fromDvl, Finish&& finish)
{
    auto entry = std::make_unique<Entry>();
    const std::string path = ItemPath(list.path, id);
    Dvl library{};
    ScopedWipe wipeLibrary(library);
    LibraryTexts whole;
    if (!ReadLibraryRecord(list.client, path, library, parse, whole))
        return false;
    CameraTexts texts;
    ConvertFromCamera(fromDvl, RecordOf(*entry), library, &texts, &whole);
    if (list.cache.Find(id) != nullptr) {
        // The first item keeps the id; Insert releases (and wipes) this one.
        list.cache.Insert(id, std::move(entry));
        return false;
    }
    finish(*entry, path, library);
    if (list.cache.Insert(id, std::move(entry)) == nullptr)
        return false;
    list.cache.KeepTexts(id, std::move(texts));
    return true;
}

// What a reread of an item whose texts the store dropped found: its texts,
// no answer it could use, or the camera without the item (404).
enum class Reread { Kept, Failed, Gone };

// True when the camera answered the last request 404.
bool AnsweredNotFound(const CHttpClient& client);

// The camera texts of a record read again (GET path; parse and fromDvl as its
// read takes them) for a write of `shown`, the record as the caller was shown
// it: read against it (CameraTexts::ShownBefore), so a text the camera has
// changed since goes back as the camera now holds it while the caller leaves
// its field as shown. The record read is not kept.
template <typename Dvl, typename Record, typename Parse, typename FromDvl>
Reread RereadTexts(CHttpClient& client, const std::string& path, const Record& shown, Parse&& parse,
                   FromDvl&& fromDvl, CameraTexts& texts)
{
    Record record{};
    ScopedWipe wipeRecord(record);
    texts.ShownBefore(&shown);
    const bool read = ReadRecord<Dvl>(client, path, record, parse, fromDvl, &texts);
    texts.ShownBefore(nullptr);
    if (read)
        return Reread::Kept;
    return AnsweredNotFound(client) ? Reread::Gone : Reread::Failed;
}

// Before a write of a single document whose texts (held by kept) the store
// dropped: its texts read again against `shown`, the record kept for it
// (RereadTexts), and kept anew in store. False when that read failed: they
// are still missing, and the write sends nothing.
template <typename Dvl, typename Record, typename Parse, typename FromDvl>
bool RereadKeptTexts(CHttpClient& client, const std::string& path, const Record& shown, KeptTexts& kept,
                     CameraTextsStore* store, Parse&& parse, FromDvl&& fromDvl)
{
    CameraTexts texts;
    if (RereadTexts<Dvl>(client, path, shown, parse, fromDvl, texts) != Reread::Kept)
        return false;
    kept = KeptTexts(store, std::move(texts));
    return true;
}

// The reread of WriteItem and RestoreTexts for a list read item by item
// (parse and fromDvl as its CountById takes them): reread(id) reads the item
// cached under id again as the count reads it (GET list + "/" + id) and
// keeps its camera texts, read against the cached record, in place of those
// the store dropped; the cached record stays. They are still missing when
// that read fails.
template <typename Dvl, typename Entry, typename Parse, typename FromDvl>
auto RereadItemTexts(ItemList<Entry>& list, Parse parse, FromDvl fromDvl)
{
    return [&list, parse, fromDvl](const std::string& id) {
        Entry* cached = list.cache.Find(id);
        if (cached == nullptr)
            return Reread::Failed;
        CameraTexts texts;
        const Reread found =
            RereadTexts<Dvl>(list.client, ItemPath(list.path, id), RecordOf(*cached), parse, fromDvl, texts);
        if (found == Reread::Kept)
            list.cache.KeepTexts(id, std::move(texts));
        return found;
    };
}

// Shape 2, items fetched one by one. getNum(text, uint32_t*), getId as in
// ReadListId; finish as in "Entries" above. Returns the number of entries
// now cached.
template <typename Dvl, typename Entry, typename GetNum, typename GetId, typename Parse, typename FromDvl,
          typename Finish = NoFinish>
int32_t CountById(ItemList<Entry> list, size_t idWidth, GetNum&& getNum, GetId&& getId, Parse&& parse,
                  FromDvl&& fromDvl, Finish&& finish = {})
{
    list.cache.Clear();
    std::string text;
    ScopedWipe wipeText(text);
    uint32_t count = 0;
    if (!GetDocument(list.client, list.path, text) || getNum(text.c_str(), &count) != DVL_OK)
        return 0;
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        if (!ReadListId(getId, text, i, idWidth, id) || !LoadItem<Dvl>(list, id, parse, fromDvl, finish))
            complete = false;
    }
    list.cache.SetComplete(complete);
    return static_cast<int32_t>(list.cache.Size());
}

// Item index of a list document that carries its items: parsed, its id
// into id, converted into a new entry by makeEntry (its camera texts into
// texts where makeEntry takes them). Null for an item that does not parse
// or whose id is empty or does not fit.
template <typename Dvl, typename ParseAt, typename MakeEntry>
auto ListedItem(const std::string& text, uint32_t index, size_t idWidth, ParseAt& parseAt, MakeEntry& makeEntry,
                std::string& id, CameraTexts& texts)
{
    Dvl library{};
    ScopedWipe wipeLibrary(library);
    LibraryTexts whole;
    const bool read = ParseLibrary(parseAt, library, whole, text.c_str(), index) == DVL_OK &&
                      IdFromLibraryField(library.id, idWidth, id);
    if constexpr (std::is_invocable_v<MakeEntry&, const Dvl&, CameraTexts*, const LibraryTexts*>)
        return read ? makeEntry(library, &texts, &whole) : decltype(makeEntry(library, &texts, &whole))();
    else
        return read ? makeEntry(library) : decltype(makeEntry(library))();
}

// Shape 2, items read from the list document itself and keyed by their own
// id. parseAt(text, index, Dvl*[, const _DVL_WHOLE_TEXTS*]); makeEntry(const
// Dvl&) gives the new entry, or makeEntry(const Dvl&, CameraTexts*, const
// LibraryTexts*) keeping its camera texts.
template <typename Dvl, typename Record, typename GetNum, typename ParseAt, typename MakeEntry>
int32_t CountByItems(ItemList<Record> list, size_t idWidth, GetNum&& getNum, ParseAt&& parseAt, MakeEntry&& makeEntry)
{
    list.cache.Clear();
    std::string text;   // mail and FTP lists carry passwords
    ScopedWipe wipeText(text);
    uint32_t count = 0;
    if (!GetDocument(list.client, list.path, text) || getNum(text.c_str(), &count) != DVL_OK)
        return 0;
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        CameraTexts texts;
        std::unique_ptr<Record> entry = ListedItem<Dvl>(text, i, idWidth, parseAt, makeEntry, id, texts);
        if (!entry || list.cache.Insert(id, std::move(entry)) == nullptr)
            complete = false;
        else
            list.cache.KeepTexts(id, std::move(texts));
    }
    list.cache.SetComplete(complete);
    return static_cast<int32_t>(list.cache.Size());
}

// The reread for a list that carries its items: the list document read
// again (getNum, parseAt and makeEntry as in CountByItems) and the camera
// texts of its item wanted kept, read against the cached record (see
// RereadTexts), which stays.
template <typename Dvl, typename Record, typename GetNum, typename ParseAt, typename MakeEntry>
Reread RereadListedTexts(ItemList<Record> list, size_t idWidth, GetNum&& getNum, ParseAt&& parseAt,
                         MakeEntry&& makeEntry, const std::string& wanted)
{
    const Record* cached = list.cache.Find(wanted);
    if (cached == nullptr)
        return Reread::Failed;
    std::string text;
    ScopedWipe wipeText(text);
    uint32_t count = 0;
    if (!GetDocument(list.client, list.path, text))
        return AnsweredNotFound(list.client) ? Reread::Gone : Reread::Failed;
    if (getNum(text.c_str(), &count) != DVL_OK)
        return Reread::Failed;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        CameraTexts texts;
        texts.ShownBefore(cached);
        std::unique_ptr<Record> entry = ListedItem<Dvl>(text, i, idWidth, parseAt, makeEntry, id, texts);
        texts.ShownBefore(nullptr);
        if (!entry)
            continue;
        ScopedWipe wipeEntry(*entry);
        if (CompareIds(id, wanted) == 0) {
            list.cache.KeepTexts(wanted, std::move(texts));
            return Reread::Kept;
        }
    }
    return Reread::Failed;
}

// Whole-list writes. A document that carries a list's items (a switch with
// its servers, a filter with its addresses) replaces the camera's list, so it
// is sent only from a complete cache that still holds every item's camera
// texts: the list is read again (refill) unless it is so, and false means it
// still is not - the caller then reports status 5 and sends nothing, so a
// failed or partial read never shrinks the camera's list, and an item never
// goes back with marks or cuts.
template <typename Record, typename Refill>
bool EnsureWholeList(IdKeyedCache<Record>& cache, Refill&& refill)
{
    const auto whole = [&cache] { return cache.Complete() && !cache.TextsDropped(); };
    if (!whole())
        refill();
    return whole();
}

// Before a write of the record cached under key that sends its camera texts:
// reread(key) when the store dropped them. False when they are still
// missing: the write then sends nothing, with status 6 when the camera no
// longer has the item (as for an item it does not list), else status 0 and
// the reread's outcome.
template <typename Entry, typename ReadAgain>
bool RestoreTexts(IdKeyedCache<Entry>& cache, const std::string& key, ReadAgain&& reread, int32_t* status)
{
    if (cache.TextsDropped(key) && reread(key) == Reread::Gone)
        *status = kStatusInvalidItem;
    return !cache.TextsDropped(key);
}

// The reread of WriteItem for lists whose records keep no camera texts.
struct NoReread {
    Reread operator()(const std::string&) const noexcept { return Reread::Failed; }
};

// Shape 3. refill() runs the area's list count when the cache is empty.
// FindItem gives the cached entry; LookUpItem copies its record to out.
template <typename Entry, typename Refill>
Entry* FindItem(IdKeyedCache<Entry>& cache, int32_t number, Refill&& refill)
{
    if (cache.Empty())
        refill();
    return cache.Find(DecimalKey(number));
}

template <typename Entry, typename Record, typename Refill>
bool LookUpItem(IdKeyedCache<Entry>& cache, int32_t number, Record* out, Refill&& refill)
{
    Entry* entry = FindItem(cache, number, refill);
    if (entry == nullptr)
        return false;
    if (out != nullptr)
        *out = RecordOf(*entry);
    return true;
}

// New cache entries of a write: the caller's record as sent, or the record
// converted back from the library record and the whole texts sent with it.
struct KeepCallerRecord {
    template <typename Record, typename Dvl>
    std::unique_ptr<Record> operator()(const Record& record, const Dvl&, const LibraryTexts&) const
    {
        return std::make_unique<Record>(record);
    }
};

template <typename FromDvl>
struct FromLibraryRecord {
    FromDvl fromDvl;
    template <typename Record, typename Dvl>
    std::unique_ptr<Record> operator()(const Record&, const Dvl& library, const LibraryTexts& whole) const
    {
        auto record = std::make_unique<Record>();
        ConvertFromCamera(fromDvl, *record, library, nullptr, &whole);
        return record;
    }
};
template <typename FromDvl>
FromLibraryRecord(FromDvl) -> FromLibraryRecord<FromDvl>;

// A write never adds an entry (entries that hold more than their record are
// made only by the list count).
struct NoNewEntry {
    template <typename Record, typename Dvl>
    std::nullptr_t operator()(const Record&, const Dvl&, const LibraryTexts&) const noexcept
    {
        return nullptr;
    }
};

// Shape 4 on a list: PUT of the record under its own id (Set and Add alike).
// reread(id) reads the camera texts of the cached item again when the store
// dropped them (RereadItemTexts, RereadListedTexts; NoReread for records
// without texts) and says what it found; when they are still missing the
// write sends nothing (RestoreTexts). toDvl(const Record*, Dvl*[, const
// CameraTexts*, LibraryTexts*]) (see "Names"); makeUp(const Dvl&, buffer, capacity, length*) or a Dorvel
// Whole form (const Dvl*, const _DVL_WHOLE_TEXTS*, buffer, capacity,
// length*); newEntry(record, library, whole texts) gives the entry cached for
// an id the cache does not hold (null: none); other as in SendDocument.
template <typename Dvl, typename Entry, typename Record, typename Refill, typename ReadAgain, typename ToDvl,
          typename MakeUp, typename NewEntry>
bool WriteItem(ItemList<Entry> list, const Record& record, int32_t* status, Refill&& refill, ReadAgain&& reread,
               ToDvl&& toDvl, MakeUp&& makeUp, NewEntry&& newEntry, OtherReply other = OtherReply::NotParsed)
{
    *status = 0;
    const std::string id(FieldText(record.id));
    if (id.empty()) {
        *status = kStatusInvalidItem;
        return false;
    }
    if (list.cache.Empty())
        refill();
    if (!RestoreTexts(list.cache, id, reread, status))
        return false;
    Dvl library{};
    ScopedWipe wipeLibrary(library);
    LibraryTexts whole;
    if (!ConvertForWrite(toDvl, record, library, list.cache.FindTexts(id), whole)) {
        *status = kStatusInvalidItem;
        return false;
    }
    const bool sent = PutDocument(
        list.client, ItemPath(list.path, id), status,
        [&](char* buffer, uint32_t capacity, uint32_t* length) {
            return MakeUpLibrary(makeUp, library, whole, buffer, capacity, length);
        },
        other);
    if (sent && StatusUpdatesCache(*status)) {
        if (Entry* cached = list.cache.Find(id)) {
            RecordOf(*cached) = record;
            list.cache.RetainTexts(id, &RecordOf(*cached));
        } else
            list.cache.Insert(id, std::unique_ptr<Entry>(newEntry(record, library, whole)));
    }
    return sent;
}

// Shape 4 on one document: toDvl, make-up and PUT; no cache. texts are the
// camera's texts kept for the record last read (may be null).
template <typename Dvl, typename Record, typename ToDvl, typename MakeUp>
bool WriteDocument(CHttpClient& client, const std::string& path, const Record& record, int32_t* status,
                   ToDvl&& toDvl, MakeUp&& makeUp, const CameraTexts* texts = nullptr)
{
    *status = 0;
    Dvl library{};
    ScopedWipe wipeLibrary(library);
    LibraryTexts whole;
    if (!ConvertForWrite(toDvl, record, library, texts, whole)) {
        *status = kStatusInvalidItem;
        return false;
    }
    return PutDocument(client, path, status, [&](char* buffer, uint32_t capacity, uint32_t* length) {
        return MakeUpLibrary(makeUp, library, whole, buffer, capacity, length);
    });
}

// Shape 5.
template <typename Record, typename Refill>
bool DeleteItem(ItemList<Record> list, int32_t number, Refill&& refill)
{
    if (list.cache.Empty())
        refill();
    const std::string key = DecimalKey(number);
    if (list.cache.Find(key) == nullptr)
        return false;
    if (!DeleteResource(list.client, ItemPath(list.path, key)))
        return false;
    list.cache.Erase(key);
    return true;
}

// --- The area base --------------------------------------------------------

template <typename Entry>
class CResourceInfo {
public:
    // texts: the handle's store, for an area whose records keep camera texts.
    explicit CResourceInfo(CHttpClient* client, CameraTextsStore* texts = nullptr) noexcept
        : client_(client), cache_(texts)
    {
    }
    CResourceInfo(const CResourceInfo&) = delete;
    CResourceInfo& operator=(const CResourceInfo&) = delete;

    void ClearCache() noexcept { cache_.Clear(); }
    size_t CachedCount() const noexcept { return cache_.Size(); }

protected:
    ~CResourceInfo() = default;

    ItemList<Entry> List(std::string path) { return ItemList<Entry>{*client_, cache_, std::move(path)}; }
    CHttpClient& Client() noexcept { return *client_; }

    CHttpClient* client_;
    IdKeyedCache<Entry> cache_;
};

} // namespace varkel::psia

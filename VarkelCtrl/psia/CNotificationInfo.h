// The camera's notification methods, "/PSIA/Custom/Event/notification", and
// its three destination lists below it (mail servers, FTP servers, HTTP
// hosts).
//
// Where this area leaves the shapes of CResourceInfo.h:
//  - The lists carry their items in full, but their length is the count the
//    notification record gives: a list count reads items 0 to count - 1 of
//    the list document (CountByItems with that count), so the notification
//    record is read first.
//  - A list write or delete that changes the number of cached entries sets
//    that list's count in the cached notification record to it.
//  - The notification write carries the lists: it is a whole-list write
//    (EnsureWholeList) for every list whose count the caller gives above 0,
//    and writes min(that count, cached entries) entries of each. A list of
//    more than 16 entries cannot travel in one document: the write is then
//    refused with status 5 and nothing is sent.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>

// The record's camera texts and those of the lists are kept in the handle's store.
struct NotificationEntry {
    explicit NotificationEntry(varkel::psia::CameraTextsStore* store) noexcept : mailing(store), ftp(store), http(store)
    {
    }
    ST_VARKEL_NOTIFICATION_INFO record{};
    varkel::psia::KeptTexts texts;   // the camera's texts behind the record's marks and cuts
    varkel::psia::IdKeyedCache<ST_VARKEL_NOTIFICATION_MAILING_INFO> mailing;
    varkel::psia::IdKeyedCache<ST_VARKEL_NOTIFICATION_FTP_INFO> ftp;
    varkel::psia::IdKeyedCache<ST_VARKEL_NOTIFICATION_HTTP_INFO> http;
};

class CNotificationInfo {
public:
    // texts: the handle's store for the camera texts of the record and its lists.
    CNotificationInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : client_(client), texts_(texts)
    {
    }
    ~CNotificationInfo() { ClearCache(); }
    CNotificationInfo(const CNotificationInfo&) = delete;
    CNotificationInfo& operator=(const CNotificationInfo&) = delete;

    bool GetNotificationInfo(ST_VARKEL_NOTIFICATION_INFO* out);
    bool SetNotificationInfo(const ST_VARKEL_NOTIFICATION_INFO* record, int32_t* status);

    int32_t GetNotificationMailingCount();
    bool GetNotificationMailingInfo(int32_t id, ST_VARKEL_NOTIFICATION_MAILING_INFO* out);
    bool SetNotificationMailingInfo(const ST_VARKEL_NOTIFICATION_MAILING_INFO* record, int32_t* status);
    bool DeleteNotificationMailingInfo(int32_t id);

    int32_t GetNotificationFTPCount();
    bool GetNotificationFTPInfo(int32_t id, ST_VARKEL_NOTIFICATION_FTP_INFO* out);
    bool SetNotificationFTPInfo(const ST_VARKEL_NOTIFICATION_FTP_INFO* record, int32_t* status);
    bool DeleteNotificationFTPInfo(int32_t id);

    int32_t GetNotificationHTTPCount();
    bool GetNotificationHTTPInfo(int32_t id, ST_VARKEL_NOTIFICATION_HTTP_INFO* out);
    bool SetNotificationHTTPInfo(const ST_VARKEL_NOTIFICATION_HTTP_INFO* record, int32_t* status);
    bool DeleteNotificationHTTPInfo(int32_t id);

    void ClearCache() noexcept;

private:
    template <typename List>
    int32_t Count(const List& list);
    template <typename List, typename Record>
    bool LookUp(const List& list, int32_t id, Record* out);
    template <typename List, typename Record>
    bool Write(const List& list, const Record& record, int32_t* status);
    template <typename List>
    bool Delete(const List& list, int32_t id);
    NotificationEntry* Entry();
    // Reads the notification methods into record, their camera texts into texts.
    bool ReadMethods(ST_VARKEL_NOTIFICATION_INFO& record, varkel::psia::CameraTexts& texts);

    CHttpClient* client_;
    varkel::psia::CameraTextsStore* texts_;
    std::unique_ptr<NotificationEntry> entry_;
};

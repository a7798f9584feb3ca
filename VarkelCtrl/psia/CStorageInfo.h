// The camera's storage volumes, "/PSIA/System/Storage/volumes": the volume
// list, a volume's free space, its files, a file's bytes and the deletion of
// a file. Both lists carry their items in full (no request per item).
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>

// One cached volume with what the area has read below it.
struct StorageVolumeEntry {
    ST_VARKEL_STORAGE_VOLUME_INFO volume{};
    float freeSpace = 0.0f;   // the last status read
    varkel::psia::IdKeyedCache<ST_VARKEL_STORAGE_FILE_INFO> files;
};

class CStorageInfo : public varkel::psia::CResourceInfo<StorageVolumeEntry> {
public:
    explicit CStorageInfo(CHttpClient* client) noexcept : CResourceInfo(client) {}

    int32_t GetStorageVolumeCount();
    bool GetStorageVolumeInfo(int32_t volumeId, ST_VARKEL_STORAGE_VOLUME_INFO* out);
    bool GetStorageVolumeStatus(int32_t volumeId, float* freeSpace);
    // Reads the file list afresh: files gone from the camera leave the cache.
    int32_t GetStorageVolumeFileCount(int32_t volumeId);
    bool GetStorageVolumeFileInfo(int32_t volumeId, int32_t fileId, ST_VARKEL_STORAGE_FILE_INFO* out);
    // Stores at most size bytes; *bytesRead gets the count (0 on failure).
    bool GetStorageVolumeFileData(int32_t volumeId, int32_t fileId, void* buffer, uint64_t size, uint64_t* bytesRead);
    bool DeleteStorageVolumeFile(int32_t volumeId, int32_t fileId);

private:
    StorageVolumeEntry* FindVolume(int32_t volumeId);
    // The volume and its file, the file list read first when it is empty.
    bool FindFile(int32_t volumeId, int32_t fileId, std::string* filePath, ST_VARKEL_STORAGE_FILE_INFO* out);
};

/*
 * Answers storage queries from a cache of volumes, each holding its own cache of files. Calls
 * about one volume reach it through FindVolume, which reads the volume list when the cache is
 * empty; calls about one file go through FindFile, which does the same for that volume's file
 * list. Volume and file records come from these caches, while free space and file bytes are never
 * answered without a request to the camera. A deletion goes to the camera first and to the file
 * cache afterwards.
 */
#include "CStorageInfo.h"

#include "RecordConverters.h"

#include <memory>

using namespace varkel::psia;

namespace {

constexpr const char* kVolumesPath = "/PSIA/System/Storage/volumes";
constexpr size_t kStorageIdWidth = sizeof(ST_VARKEL_STORAGE_VOLUME_INFO::id);
// One width serves both lists, so the id fields of the two records must be equally wide.
static_assert(kStorageIdWidth == sizeof(ST_VARKEL_STORAGE_FILE_INFO::id));

std::string VolumePath(int32_t volumeId) { return ItemPath(kVolumesPath, DecimalKey(volumeId)); }
std::string FilesPath(int32_t volumeId) { return VolumePath(volumeId) + "/files"; }

std::unique_ptr<StorageVolumeEntry> NewVolumeEntry(const _DVL_STORAGE_VOLUME& library)
{
    auto entry = std::make_unique<StorageVolumeEntry>();
    StorageVolumeInfoFromDVL(&entry->volume, &library);
    return entry;
}

std::unique_ptr<ST_VARKEL_STORAGE_FILE_INFO> NewFileRecord(const _DVL_STORAGE_FILE& library)
{
    auto file = std::make_unique<ST_VARKEL_STORAGE_FILE_INFO>();
    InitStorageFileInfo(file.get());
    StorageFileInfoFromDVL(file.get(), &library);
    return file;
}

} // namespace

int32_t CStorageInfo::GetStorageVolumeCount()
{
    return CountByItems<_DVL_STORAGE_VOLUME>(List(kVolumesPath), kStorageIdWidth, DVL_GetNumStorageVolumeList,
                                             DVL_ParseStorageVolumeList, NewVolumeEntry);
}

StorageVolumeEntry* CStorageInfo::FindVolume(int32_t volumeId)
{
    // Only an empty cache triggers a read: an id absent from a filled cache gives null without
    // asking the camera again.
    if (cache_.Empty())
        GetStorageVolumeCount();
    return cache_.Find(DecimalKey(volumeId));
}

bool CStorageInfo::GetStorageVolumeInfo(int32_t volumeId, ST_VARKEL_STORAGE_VOLUME_INFO* out)
{
    const StorageVolumeEntry* entry = FindVolume(volumeId);
    if (entry == nullptr)
        return false;
    if (out != nullptr)
        *out = entry->volume;
    return true;
}

bool CStorageInfo::GetStorageVolumeStatus(int32_t volumeId, float* freeSpace)
{
    StorageVolumeEntry* entry = FindVolume(volumeId);
    if (entry == nullptr)
        return false;
    std::string text;
    if (!GetDocument(Client(), VolumePath(volumeId) + "/status", text))
        return false;
    // Parsed into a local first, so a failed parse leaves both the cached freeSpace and the
    // caller's value as they were.
    float value = 0.0f;
    if (DVL_ParseStorageVolumeStatus(text.c_str(), &value) != DVL_OK)
        return false;
    entry->freeSpace = value;
    if (freeSpace != nullptr)
        *freeSpace = value;
    return true;
}

int32_t CStorageInfo::GetStorageVolumeFileCount(int32_t volumeId)
{
    StorageVolumeEntry* entry = FindVolume(volumeId);
    if (entry == nullptr)
        return 0;
    // The list works directly on entry->files, so the count fills this volume's own file cache.
    ItemList<ST_VARKEL_STORAGE_FILE_INFO> files{Client(), entry->files, FilesPath(volumeId)};
    return CountByItems<_DVL_STORAGE_FILE>(files, kStorageIdWidth, DVL_GetNumStorageFileList, DVL_ParseStorageFileList,
                                           NewFileRecord);
}

bool CStorageInfo::FindFile(int32_t volumeId, int32_t fileId, std::string* filePath, ST_VARKEL_STORAGE_FILE_INFO* out)
{
    StorageVolumeEntry* entry = FindVolume(volumeId);
    if (entry == nullptr)
        return false;
    // The entry pointer stays usable across the callback: the volume was just found, so the cache
    // is not empty and the nested FindVolume does not read the volume list again.
    if (!LookUpItem(entry->files, fileId, out, [&] { GetStorageVolumeFileCount(volumeId); }))
        return false;
    if (filePath != nullptr)
        *filePath = ItemPath(FilesPath(volumeId), DecimalKey(fileId));
    return true;
}

bool CStorageInfo::GetStorageVolumeFileInfo(int32_t volumeId, int32_t fileId, ST_VARKEL_STORAGE_FILE_INFO* out)
{
    return FindFile(volumeId, fileId, nullptr, out);
}

bool CStorageInfo::GetStorageVolumeFileData(int32_t volumeId, int32_t fileId, void* buffer, uint64_t size,
                                            uint64_t* bytesRead)
{
    *bytesRead = 0;
    std::string path;
    if (!FindFile(volumeId, fileId, &path, nullptr) || buffer == nullptr)
        return false;
    CHttpClient& client = Client();
    client.SetTimeouts(3, 3);
    uint64_t stored = 0;
    const FetchResult result = client.GetToBuffer(client.MakeUrl(path + "/data"), buffer, static_cast<size_t>(size), &stored);
    // A file larger than the buffer leaves what fitted: never more than size bytes.
    if (result == FetchResult::Failed)
        return false;
    *bytesRead = stored <= size ? stored : size;
    return true;
}

bool CStorageInfo::DeleteStorageVolumeFile(int32_t volumeId, int32_t fileId)
{
    std::string path;
    if (!FindFile(volumeId, fileId, &path, nullptr))
        return false;
    if (!DeleteResource(Client(), path))
        return false;
    // Erased only after the deletion succeeded, so a failed one keeps the file in the cache. Once
    // the last file is erased, the next FindFile reads the list again.
    if (StorageVolumeEntry* entry = cache_.Find(DecimalKey(volumeId)))
        entry->files.Erase(DecimalKey(fileId));
    return true;
}

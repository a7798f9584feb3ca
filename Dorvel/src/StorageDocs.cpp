// StorageVolume and StorageFile (single documents and items of their lists)
// and StorageVolumeStatus. Read only.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Used for a StorageVolume document and for one item of a StorageVolumeList, so both have the same
// required fields. The capacity is asked for last: a volume that lacks an earlier required field
// ends the reading before it is reached.
void ReadStorageVolume(FieldReader& f, _DVL_STORAGE_VOLUME& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("volumeName", r.volumeName, Need::Required);
    f.Text("volumePath", r.volumePath, Need::Optional);
    f.Text("volumeDescription", r.volumeDescription, Need::Optional);
    f.Text("volumeType", r.volumeType, Need::Required);
    f.Text("storageDescription", r.storageDescription, Need::Optional);
    f.Text("storageLocation", r.storageLocation, Need::Optional);
    f.Text("storageType", r.storageType, Need::Optional);
    f.Real("capacity", r.capacity, Need::Required);
}

void ReadStorageFile(FieldReader& f, _DVL_STORAGE_FILE& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("fileName", r.fileName, Need::Required);
    f.Text("fileTimeStamp", r.fileTimeStamp, Need::Required);
    f.Real("fileSize", r.fileSize, Need::Required);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The count and the items come from separate calls that each take the whole list text. No state is
// kept between them, so the caller must pass the same text to both for the count to fit the index.
int32_t DVL_GetNumStorageVolumeList(const char* text, uint32_t* count) {
    return CountList(text, "StorageVolumeList", "StorageVolume", count);
}

int32_t DVL_ParseStorageVolumeList(const char* text, uint32_t index, _DVL_STORAGE_VOLUME* volume) {
    return ParseListItem(text, "StorageVolumeList", "StorageVolume", index, volume, ReadStorageVolume);
}

int32_t DVL_ParseStorageVolume(const char* text, _DVL_STORAGE_VOLUME* volume) {
    return ParseText(text, "StorageVolume", volume, ReadStorageVolume);
}

int32_t DVL_ParseStorageVolumeStatus(const char* text, float* freeSpace) {
    // Checked before any parsing, because the lambda below writes through the pointer. The value
    // stays untouched when there is no usable number, so a caller who needs to notice that should
    // set it beforehand.
    if (freeSpace == nullptr) return DVL_ERR_ARGUMENT;
    // Written only when freeSpace has a text that starts with a number.
    return ParseInPlace(text, "StorageVolumeStatus",
                        [freeSpace](FieldReader& f) { f.Real("freeSpace", *freeSpace, Need::Keep); });
}

int32_t DVL_GetNumStorageFileList(const char* text, uint32_t* count) {
    return CountList(text, "StorageFileList", "StorageFile", count);
}

int32_t DVL_ParseStorageFileList(const char* text, uint32_t index, _DVL_STORAGE_FILE* file) {
    // Same scheme as for the volumes, with ReadStorageFile as the item reader that
    // DVL_ParseStorageFile also uses.
    return ParseListItem(text, "StorageFileList", "StorageFile", index, file, ReadStorageFile);
}

int32_t DVL_ParseStorageFile(const char* text, _DVL_STORAGE_FILE* file) {
    return ParseText(text, "StorageFile", file, ReadStorageFile);
}

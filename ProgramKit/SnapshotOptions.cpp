/*
 * Guards the folder with a mutex; Folder returns a copy, usable after the lock is released.
 */
#include "SnapshotOptions.h"

namespace varkel::programs {

std::string SnapshotOptions::Folder() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return folder_;
}

void SnapshotOptions::SetFolder(std::string folder)
{
    std::lock_guard<std::mutex> lock(lock_);
    folder_ = std::move(folder);
}

} // namespace varkel::programs

// Files the programs save whole at once (snapshots, trigger images, event
// attachments): the bytes go to a hidden temporary in the same folder, which
// takes the file's name only once it is complete and closed, so that anyone
// watching the folder never opens a part of a file under its name. A failure
// removes the temporary and leaves what was under the name as it was.
// Replacing a file takes room for both copies until the rename.
//
// Written in place instead, as far as it goes, is what is under the name and
// not a regular file (a FIFO, a device: renamed over, it would be lost), and
// a file that is there when its folder takes no temporary (EACCES, EROFS); it
// keeps its own mode, and a failure leaves it as far as it got. A FIFO
// without a reader fails at once (ENXIO); a reader that takes no byte for
// five seconds fails the save (ETIMEDOUT), one that goes away fails it
// (EPIPE) without a SIGPIPE.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace varkel::programs {

// How a file is made: created with `mode` (less the umask), replacing a file
// of the same name; a symbolic link in its place is followed only with
// `followLink` (a path the user chose), else nothing is written (ELOOP),
// whether the file would be replaced or written in place. On failure
// `error`, when given, gets the errno of the failing step (EINVAL for data
// the format cannot take).
struct FileOptions {
    unsigned mode = 0666;
    bool followLink = false;
    int* error = nullptr;

    // Hands `code` to `error` when given; false, for chaining.
    bool Fail(int code) const
    {
        if (error != nullptr)
            *error = code;
        return false;
    }
};

// Writes the file at `path` through `fill`, which returns false when a write
// failed (the stream's errno then is the reason; EIO when it set none).
// True once the whole file is under its name.
bool WriteWholeFile(const std::string& path, const FileOptions& options, const std::function<bool(std::FILE*)>& fill);

} // namespace varkel::programs

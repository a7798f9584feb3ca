// The images cameras push to a trigger-image server, as the programs save
// them: the raw bytes under "<sender address>_<camera's file name>" made one
// path element of the data folder, and a YUV picture whose name announces its
// size also as a 24-bit BMP next to it (the raw name with ".bmp" appended).
// Nothing is ever written through a symbolic link.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace varkel::programs {

// Largest picture side a pushed name may announce.
constexpr uint32_t kMaxPushedPictureSide = 16384;

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size a pushed file name announces: the name holds ".yuv" and, from its
// first "Cap" on, reads "Cap<width>x<height>" (decimal, as "%d" reads them);
// both sides 1..kMaxPushedPictureSide, else nothing.
std::optional<PictureSize> PushedPictureSize(std::string_view name);

struct TriggerImage {
    std::string address;    // the sender's dotted address
    std::string fileName;   // as the camera sent it
    std::vector<uint8_t> data;
    // False when the bytes could not be taken (no memory, or the server
    // gave another size than it announced): `data` is then empty.
    bool complete = false;
};

// The image a trigger-image server announces, read inside the handler of
// its message: the description, then the bytes. Nothing for an unknown
// server.
std::optional<TriggerImage> TakeTriggerImage(void* server);

// Creates or truncates `path` (0600) and writes the bytes, through a link
// in its place only when `noFollow` is false; on failure a warning box on
// `parent` names the path and the reason.
bool SaveFile(QWidget* parent, const QString& path, const uint8_t* data, size_t size, bool noFollow);

// The path in `folder` of the file for `name` (camera text) made one path
// element.
QString FolderFile(const QString& folder, const QString& name);

// Saves a complete image in `folder` as the header says; failures show in a
// warning box on `parent`. Returns the raw file's path, or an empty text
// when it was not written.
QString SaveTriggerImage(QWidget* parent, const QString& folder, const TriggerImage& image);

} // namespace varkel::programs

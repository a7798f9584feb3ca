// The images cameras push to a trigger-image server, as the programs save
// them: the raw bytes under "<sender address>_<camera's file name>" made one
// path element of the data folder, and a YUV picture whose name announces its
// size also as a 24-bit BMP next to it (the raw name with ".bmp" appended).
// Nothing is ever written through a symbolic link.
#pragma once

#include "PictureFiles.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace varkel::programs {

// The size a pushed file name announces: the name holds ".yuv" and gives
// its size as CapturePictureSize reads it; else nothing.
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

// Saves a complete image in `folder` as the header says; failures show in a
// warning box on `parent`. Returns the raw file's path, or an empty text
// when it was not written.
QString SaveTriggerImage(QWidget* parent, const QString& folder, const TriggerImage& image);

} // namespace varkel::programs

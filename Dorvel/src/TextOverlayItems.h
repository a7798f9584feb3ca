// The text overlay item: read and written alone, in its list and inside a
// PTZ preset, always by the same reader and writer.
#pragma once

#include <string_view>

#include "DocumentWriter.h"
#include "Dorvel.h"
#include "FieldReader.h"

namespace dorvel {

void ReadTextOverlay(FieldReader& f, _DVL_TEXT_OVERLAY& r);

// Where an item's lines stand: its start tag, its fields and its end tag.
struct ItemIndents {
    std::string_view start;
    std::string_view fields;
    std::string_view end;
};

void WriteTextOverlayItem(DocumentWriter& w, const _DVL_TEXT_OVERLAY& r, const ItemIndents& indents);

}  // namespace dorvel

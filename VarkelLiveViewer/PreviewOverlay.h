// What the region preview's overlay draws, as its dialog publishes it: a
// copy owned by the preview, so the frame pump never reads a widget or a
// list record.
#pragma once

#include <cstdint>
#include <vector>

// What the overlay draws, as the dialog last published it.
struct PreviewOverlay {
    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    // The region being edited, as its Left/Top/Right/Bottom edits read.
    Rect edited;
    // Nonzero: ROI mode (coordinate-space units); 0: grid mode (cells, right
    // and bottom exclusive).
    int32_t regionType = 0;
    int32_t rows = 1;
    int32_t columns = 1;
    // The camera's region coordinate space (its largest stream resolution);
    // 0 x 0 when unknown, and then no region is drawn in ROI mode.
    uint32_t spaceWidth = 0;
    uint32_t spaceHeight = 0;
    // Whether the dialog shows a region list at all.
    bool listShown = false;
    // Every list entry's rectangle (coordinate pairs 0 and 3), in list order.
    std::vector<Rect> regions;
    // The list's current entry, -1 for none (also while it is dropped down).
    int32_t current = -1;
};

// The public header compiles as C with the same layout as in C++.
#include <gtest/gtest.h>

#include <cstddef>

#include "Dorvel.h"

// Compares record sizes and member offsets reported by code compiled as C with those C++ computes
// here; both sides must list the eight values in the same order, because they are matched by index
// alone.
extern "C" size_t dorvel_c_record_sizes(size_t* sizes, size_t capacity);

TEST(Header, RecordsHaveTheSameLayoutInC) {
    size_t sizes[8] = {};
    ASSERT_EQ(dorvel_c_record_sizes(sizes, 8), 8u);
    EXPECT_EQ(sizes[0], sizeof(_DVL_DEVICE_STATUS));
    EXPECT_EQ(sizes[1], sizeof(_DVL_SNMP_ADVANCED));
    EXPECT_EQ(sizes[2], sizeof(_DVL_EVENT_NOTIFICATION_METHODS));
    EXPECT_EQ(sizes[3], sizeof(_DVL_STREAMING_CAPABILITIES));
    EXPECT_EQ(sizes[4], sizeof(_DVL_PTZ_PRESET));
    EXPECT_EQ(sizes[5], sizeof(_DVL_AUDIO_TALK_MODE));
    EXPECT_EQ(sizes[6], offsetof(_DVL_EVENT_NOTIFICATION_ALERT, detectionRegion));
    EXPECT_EQ(sizes[7], offsetof(_DVL_PTZ_PATROL, patrolSequence));
}

/* Dorvel.h must stay a C header: compiled here as C, its record sizes are
   compared with the C++ ones. */
#include <stddef.h>

#include "Dorvel.h"

size_t dorvel_c_record_sizes(size_t* sizes, size_t capacity);

size_t dorvel_c_record_sizes(size_t* sizes, size_t capacity) {
    const size_t all[] = {
        sizeof(_DVL_DEVICE_STATUS), sizeof(_DVL_SNMP_ADVANCED), sizeof(_DVL_EVENT_NOTIFICATION_METHODS),
        sizeof(_DVL_STREAMING_CAPABILITIES), sizeof(_DVL_PTZ_PRESET), sizeof(_DVL_AUDIO_TALK_MODE),
        offsetof(_DVL_EVENT_NOTIFICATION_ALERT, detectionRegion), offsetof(_DVL_PTZ_PATROL, patrolSequence),
    };
    size_t i = 0;
    for (; i < capacity && i < sizeof all / sizeof all[0]; ++i) sizes[i] = all[i];
    return i;
}

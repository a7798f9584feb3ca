/* Both public headers compile as C, together, in this order and with the
 * event records defined once. */
#include "VarkelEvent.h"
#include "VarkelCtrl.h"

_Static_assert(sizeof(ST_VARKEL_EVENT_INFO) == 529, "event record");
_Static_assert(STATUS_DISCONNECTED == 2, "status values");

int VarkelEventHeaderAsC(void)
{
    ST_VARKEL_EVENT_INFO info = {0};
    info.size = sizeof info;
    return (int)info.size + EVENT_TRIGGER;
}

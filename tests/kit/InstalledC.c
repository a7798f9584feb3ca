/*
 * A C11 program built against the installed kit: every C header, and one
 * call into each library, with no network traffic.
 */
#include <Dorvel.h>
#include <VarkelCtrl.h>
#include <VarkelEvent.h>
#include <VarkelPlatform.h>
#include <VarkelStreamer.h>

#include <stdio.h>
#include <string.h>

/* The records a C caller declares by the names the documentation uses. */
_Static_assert(sizeof(ST_VARKEL_IP_FILTER_INFO) == 4, "IP filter record");
_Static_assert(sizeof(ST_VARKEL_CUSTOM_PRODUCT_TYPE_INFO) == sizeof(ST_VARKEL_PRODUCT_TYPE_INFO), "product type");
_Static_assert(VARKEL_NETWORK_ID_TEXT_SIZE == 12, "interface id text");

int main(void)
{
    void* camera = VARKEL_CreateCameraHandle("192.0.2.10", 8080, "admin", "secret");
    char address[sizeof "192.0.2.10"];
    int32_t port = 0;
    if (camera == NULL || VARKEL_GetCameraConnectParameter(camera, address, &port, NULL, NULL) != VARKEL_SUCCESS)
        return 1;
    VARKEL_DestroyCameraHandle(camera);

    static const char list[] = "<NTPServerList><NTPServer><id>1</id></NTPServer>"
                               "<NTPServer><id>2</id></NTPServer></NTPServerList>";
    uint32_t servers = 0;
    DVL_GetNumNtpServers(list, &servers);
    /* The SNMP and QoS make-ups take their record by pointer. */
    _DVL_QOS_DSCP dscp;
    memset(&dscp, 0, sizeof dscp);
    uint32_t needed = 0;
    if (DVL_MakeUpQosDscp(&dscp, NULL, 0, &needed) != DVL_ERR_CAPACITY || needed == 0)
        return 1;

    VK_HANDLE event = VkCreateEvent(1, 0);
    VkSetEvent(event);
    const uint32_t waited = VkWaitForSingleObject(event, 0);
    VkCloseHandle(event);

    printf("%s:%d servers=%u event=%u event-null=%d stream-null=%d\n", address, (int)port, (unsigned)servers,
           (unsigned)waited, (int)VEvent_DestroyHandle(NULL), (int)STREAM_DestroyStreamingHandle(NULL));
    return 0;
}

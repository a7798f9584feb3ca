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

    VK_HANDLE event = VkCreateEvent(1, 0);
    VkSetEvent(event);
    const uint32_t waited = VkWaitForSingleObject(event, 0);
    VkCloseHandle(event);

    printf("%s:%d servers=%u event=%u event-null=%d stream-null=%d\n", address, (int)port, (unsigned)servers,
           (unsigned)waited, (int)VEvent_DestroyHandle(NULL), (int)STREAM_DestroyStreamingHandle(NULL));
    return 0;
}

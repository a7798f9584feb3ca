/*
 * varkel-smoke: opens a camera handle, checks that the camera answers and
 * prints what the kit reads from it.
 *
 *   varkel-smoke ADDRESS PORT [USER [PASSWORD]]
 *
 * The password may also come from the VARKEL_PASSWORD environment variable,
 * so that it need not appear in the process list.
 */
#include <VarkelCtrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* ResultText(VARKEL_RESULT r)
{
    switch (r) {
    case VARKEL_SUCCESS: return "SUCCESS";
    case VARKEL_INVALID_CAMERA_HANDLE: return "INVALID_CAMERA_HANDLE";
    case VARKEL_FAILED_AUTH_USER: return "FAILED_AUTH_USER";
    case VARKEL_NOT_SUPPORTED: return "NOT_SUPPORTED";
    case VARKEL_FAILED_CONNECT: return "FAILED_CONNECT";
    default: return "FAIL";
    }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s ADDRESS PORT [USER [PASSWORD]]\n", argv[0]);
        return 2;
    }
    const char* address = argv[1];
    const int port = atoi(argv[2]);
    const char* user = argc > 3 ? argv[3] : "";
    const char* password = argc > 4 ? argv[4] : getenv("VARKEL_PASSWORD");

    void* camera = VARKEL_CreateCameraHandle(address, port, user, password);
    if (camera == NULL) {
        fprintf(stderr, "cannot create a camera handle\n");
        return 1;
    }
    /* The handle gives back the address as it was given, so a buffer of that
     * size holds it whatever its length. */
    char* host = malloc(strlen(address) + 1);
    if (host == NULL) {
        fprintf(stderr, "out of memory\n");
        VARKEL_DestroyCameraHandle(camera);
        return 1;
    }
    int32_t storedPort = 0;
    VARKEL_GetCameraConnectParameter(camera, host, &storedPort, NULL, NULL);
    printf("camera %s port %d\n", host, storedPort);
    free(host);

    VARKEL_RESULT r = VARKEL_IsConnectable(camera, 5);
    printf("connectable: %s (%d)\n", ResultText(r), r);
    if (r == VARKEL_SUCCESS) {
        ST_VARKEL_DEVICE_INFO info;
        r = VARKEL_GetDeviceInfo(camera, &info);
        if (r == VARKEL_SUCCESS) {
            /* Fields are zero-terminated within their width. */
            printf("name:     %.*s\n", (int)sizeof info.deviceName, info.deviceName);
            printf("model:    %.*s\n", (int)sizeof info.model, info.model);
            printf("serial:   %.*s\n", (int)sizeof info.serialNumber, info.serialNumber);
            printf("mac:      %.*s\n", (int)sizeof info.macAddress, info.macAddress);
            printf("firmware: %.*s\n", (int)sizeof info.firmwareVersion, info.firmwareVersion);
        } else {
            printf("device information: %s (%d)\n", ResultText(r), r);
        }
    }

    VARKEL_DestroyCameraHandle(camera);
    return r == VARKEL_SUCCESS ? 0 : 1;
}

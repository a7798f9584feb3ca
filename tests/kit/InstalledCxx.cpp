// A C++ program built against the installed kit: the C headers from C++ and
// the C++-only RTSP player header.
#include <Kambri.h>
#include <VarkelCtrl.h>

#include <cstdio>
#include <string>

int main()
{
    void* camera = VARKEL_CreateCameraHandle("192.0.2.11", 554, "viewer", "");
    std::string address(sizeof "192.0.2.11", '\0');
    int32_t port = 0;
    VARKEL_GetCameraConnectParameter(camera, address.data(), &port, nullptr, nullptr);
    VARKEL_DestroyCameraHandle(camera);
    std::printf("%s:%d disconnect-null=%d header=%zu\n", address.c_str(), static_cast<int>(port),
                static_cast<int>(KAMBRI_Disconnect(nullptr)), sizeof(KAMBRI_FRAME_HEADER));
    return 0;
}

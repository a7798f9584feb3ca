// The camera's key=value CGI area: the custom, storage, serial and streaming
// pages and the thermal spot services. Apart from the list of picture sizes
// it keeps nothing between calls; every call is a fresh request. Its members
// are written by service family (CHttpApiInfo*.cpp).
#pragma once

#include "CHttpClient.h"
#include "VarkelCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


// The client pointer is kept as given and the destructor only clears the picture sizes, so the
// CHttpClient stays the caller's and must outlive this object. Results come back through out
// pointers, while the return value tells whether the call worked.
class CHttpApiInfo {
public:
    // Nothing is requested here. The pointer is not checked, and services such as GetDefog
    // dereference it, so it must be valid before the first request.
    explicit CHttpApiInfo(CHttpClient* client) : client_(client) {}
    ~CHttpApiInfo() { ClearResolutions(); }
    // Copying and assigning are ruled out, so a list of picture sizes and its largest size belong
    // to one object.
    CHttpApiInfo(const CHttpApiInfo&) = delete;
    CHttpApiInfo& operator=(const CHttpApiInfo&) = delete;

    // Outcome of the raw reads: the size is written only with Ok.
    enum class RawResult { Ok, Failed, TooSmall };

    // --- Configuration, still images, serial command
    RawResult ExportConfig(int32_t* size, void* buffer, size_t capacity);
    bool ImportConfig(int32_t size, const void* data);
    RawResult GetSnapShotImage(int32_t* size, void* buffer, size_t capacity);
    RawResult GetChannelSnapShotImage(int32_t* size, void* buffer, size_t capacity, int32_t channel);
    bool SetSerialPortCommand(const char* command);

    // --- Picture sizes
    int32_t GetStreamCapaResolutionCount();
    bool GetStreamCapaResolutionInfo(int32_t index, ST_VARKEL_RESOLUTION_INFO* out);
    bool GetStreamCapaMaxResolution(ST_VARKEL_RESOLUTION_INFO* out);
    void ClearResolutions();
    void AddResolutionLine(std::string_view line);
    // Static, so a size text can be parsed without a client or a request.
    static bool ParseResolutionText(std::string_view text, int32_t* width, int32_t* height);
    // Looks only at the list in memory and sends nothing, so on a new object it gives 0 until
    // sizes have been added.
    size_t ResolutionCountHeld() const { return resolutions_.size(); }

    // --- Network services
    bool GetRS485Info(int32_t* address, char* protocol);
    bool SetRS485Info(int32_t address, const char* protocol);
    bool GetDDNS(ST_VARKEL_DDNS_INFO* info);
    bool SetDDNS(const ST_VARKEL_DDNS_INFO& info);
    // No buffer size is passed: userName must have room for VARKEL_PPPOE_USER_NAME_SIZE bytes. The
    // password is not handed back.
    bool GetPPPoE(char* userName);
    bool SetPPPoE(const char* userName, const char* password);
    // trapAddress must have room for VARKEL_SNMP_TRAP_ADDRESS_SIZE bytes, since the bound is a
    // constant and not an argument.
    bool GetSNMP(int32_t* enabled, int32_t* trapEnabled, char* trapAddress);
    bool SetSNMP(int32_t enabled, int32_t trapEnabled, const char* trapAddress);

    // --- Digital inputs and outputs
    bool GetDigitalInput(ST_VARKEL_DIGITAL_INPUT_LIST_INFO* list);
    bool SetDigitalInput(const ST_VARKEL_DIGITAL_INPUT_INFO& input);
    bool GetDigitalOutput(ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO* list);
    bool SetDigitalOutput(const ST_VARKEL_DIGITAL_OUTPUT_INFO& output);
    bool SetDigitalOutputToggling(int32_t id, bool enabled, int32_t intervalMs, int32_t maxSeconds);
    bool ExeDigitalOutput(int32_t id, int32_t active);

    // --- Image and stream settings
    bool GetSensorUpInfo(uint8_t* enabled, int32_t* maximum);
    bool SetSensorUpInfo(bool enabled, int32_t maximum);
    // capacity counts int32_t elements, not bytes, and it also limits the number reported in
    // count.
    bool GetSensorUpMaxList(int32_t* count, int32_t* values, size_t capacity);
    // Gives a VARKEL_RESULT where the other getters give a bool, so compare it with VARKEL_SUCCESS
    // instead of testing it for true.
    VARKEL_RESULT GetMultiChannelCount(int32_t* count);
    bool SetMultiChannelView(int32_t view);
    bool SetMultiChannelSync();
    bool GetStreamROI(ST_VARKEL_STREAM_ROI_LIST_INFO* list);
    bool SetStreamROI(const ST_VARKEL_STREAM_ROI_INFO& roi);
    bool GetVideoOutput(int32_t* enabled, int32_t* pal);
    bool SetVideoOutput(int32_t enabled, int32_t pal);
    bool GetResolutionChange(int32_t* size);
    bool SetResolutionChange(int32_t size);
    bool GetDefog(int32_t* level);
    bool SetDefog(int32_t level);
    bool GetIFrameItv(int32_t* i0, int32_t* i1, int32_t* i2, int32_t* i3);
    bool SetIFrameItv(int32_t i0, int32_t i1, int32_t i2, int32_t i3);
    bool GetAutoGainCtrl(int32_t* level);
    bool SetAutoGainCtrl(int32_t level);
    bool GetPrePostRecord(int32_t* record, int32_t* type);
    bool SetPrePostRecord(int32_t record, int32_t type);
    bool GetStrobeNightOnly(int32_t* on);
    bool SetStrobeNightOnly(int32_t on);
    bool GetStrobeStrength(int32_t* strength);
    bool SetStrobeStrength(int32_t strength);

    // --- Thermal spots
    bool GetThermalSpotInfo(ST_VARKEL_THERMAL_SPOT_LIST_INFO* list);
    bool GetThermalShowInfo(ST_VARKEL_THERMAL_SPOT_LIST_INFO* list);
    bool SetThermalSpot(const ST_VARKEL_THERMAL_SPOT_INFO& spot);

private:
    struct Resolution {
        int32_t width;
        int32_t height;
    };
    bool FetchResolutions();
    void ChooseLargest();
    RawResult FetchRaw(std::string path, int32_t* size, void* buffer, size_t capacity);

    CHttpClient* client_;
    // Width and height both start at 0, which marks a new object for which no largest size has
    // been chosen yet.
    int32_t largestWidth_ = 0;
    int32_t largestHeight_ = 0;
    std::vector<Resolution> resolutions_;
};

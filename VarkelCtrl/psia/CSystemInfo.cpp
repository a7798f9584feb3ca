/*
 * Reads and renames the camera's identity, restarts the camera and reads or writes its serial
 * ports, all by requests through client_. The identity is held in device_ and the camera's own
 * texts behind it in deviceTexts_: a read drops both before asking the camera and stores both on
 * success, and a rename builds its document from both. The serial ports go through shared list
 * helpers with serialPorts_ as their cache, and only the first port is handed out.
 */
#include "CSystemInfo.h"

#include "FieldText.h"
#include "RecordConverters.h"

#include <cstring>

using namespace varkel::psia;

namespace {

constexpr const char* kDeviceInfoPath = "/PSIA/System/deviceInfo";
constexpr const char* kRebootPath = "/PSIA/System/reboot";
constexpr const char* kSerialPortsPath = "/PSIA/System/Serial/ports";
constexpr size_t kSerialPortIdWidth = sizeof(ST_VARKEL_SERIAL_PORT_INFO::id);

// Gives the library parser the two-argument shape that CountById is handed, with the middle
// argument fixed at 0.
int32_t ParseSerialPort(const char* text, _DVL_SERIAL_PORT* r) { return DVL_ParseSerialPorts(text, 0, r); }

int32_t MakeUpSerialPort(const _DVL_SERIAL_PORT& r, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpSerialPorts(r, buffer, capacity, length);
}

// The identity document carries only the fields of the public record. The
// others are marked absent so the camera's description, location, contact
// and version texts are left out rather than sent blank.
void MarkUncarriedFieldsAbsent(_DVL_DEVICE_INFO& r)
{
    // Three bytes are 'N', 'A' and the terminating zero, so the field reads as NA whatever follows
    // in it.
    for (auto* field : {r.deviceDescription, r.deviceLocation, r.systemContact})
        std::memcpy(field, "NA", 3);
    for (auto* field : {r.firmwareReleasedDate, r.logicReleasedDate, r.bootReleasedDate, r.rescueReleasedDate})
        std::memcpy(field, "NA", 3);
    for (auto* field : {r.logicVersion, r.bootVersion, r.rescueVersion, r.hardwareVersion})
        std::memcpy(field, "NA", 3);
    std::memcpy(r.systemObjectID, "NA", 3);
}

} // namespace

bool CSystemInfo::GetDeviceInfo(ST_VARKEL_DEVICE_INFO* out)
{
    // Dropped before the request, so a failed read leaves no identity held, which is how
    // SetDeviceName learns of the failure.
    device_.reset();
    deviceTexts_.Reset();
    ST_VARKEL_DEVICE_INFO record{};
    CameraTexts texts;
    if (!ReadRecord<_DVL_DEVICE_INFO>(*client_, kDeviceInfoPath, record, DVL_ParseDeviceInfoWhole, DeviceInfoFromDVL,
                                      &texts))
        return false;
    device_ = std::make_unique<ST_VARKEL_DEVICE_INFO>(record);
    deviceTexts_ = KeptTexts(texts_, std::move(texts));
    // SetDeviceName passes null, as it wants only device_ and deviceTexts_ filled.
    if (out != nullptr)
        *out = record;
    return true;
}

bool CSystemInfo::SetDeviceName(const char* name, int32_t /*length*/, int32_t* status)
{
    *status = 0;
    // Texts the store dropped are read again, as a fresh handle would.
    if (!device_ || deviceTexts_.Dropped())
        GetDeviceInfo(nullptr);
    // A failed reread ends here too, because GetDeviceInfo has already dropped the old copy.
    // Nothing is sent and *status stays 0.
    if (!device_)
        return false;
    // A null name is taken as an empty one, which passes the length test below.
    const std::string_view newName = name != nullptr ? std::string_view(name) : std::string_view();
    // The rename is tried on a copy, so device_ keeps the old name if the conversion or the
    // request fails.
    ST_VARKEL_DEVICE_INFO renamed = *device_;
    _DVL_DEVICE_INFO library{};
    LibraryTexts whole;
    // A name is never cut: one the record could not hold is refused; one
    // longer than the library field goes whole beside it.
    bool fits = newName.size() < sizeof(renamed.deviceName);
    // The strict comparison leaves room for the terminating zero: a 32-byte field would take a
    // name of 31 bytes and refuse one of 32.
    if (fits) {
        CopyText(renamed.deviceName, newName);
        fits = DeviceInfoToDVL(&renamed, &library, deviceTexts_.Get(), &whole);
    }
    if (!fits) {
        *status = kStatusInvalidItem;
        return false;
    }
    // Comes after the conversion, so the marks stand whatever the conversion put in these fields.
    MarkUncarriedFieldsAbsent(library);
    const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
    const bool sent = PutDocument(*client_, kDeviceInfoPath, status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpDeviceInfoWhole(&library, &hooks, buffer, capacity, length);
                                  });
    // A request that went out is not enough, the camera's status must also allow the update.
    // Retain is called after the name is copied, so it is given the record as it now stands.
    if (sent && StatusUpdatesCache(*status) && device_) {
        CopyText(device_->deviceName, newName);
        deviceTexts_.Retain(device_.get());
    }
    return sent;
}

bool CSystemInfo::Reboot()
{
    client_->SetTimeouts(-1, -1);
    std::string reply;
    // The reply body is read into a local and dropped; the caller learns only what SendRequest
    // returned.
    return client_->SendRequest(client_->MakeUrl(kRebootPath), reply, HTTP_VERB_PUT);
}

bool CSystemInfo::GetSerialPortInfo(ST_VARKEL_SERIAL_PORT_INFO* out)
{
    // The count is ignored: the call is made to refill serialPorts_, and success is judged by
    // whether a first port is held afterwards.
    CountById<_DVL_SERIAL_PORT>(ItemList<ST_VARKEL_SERIAL_PORT_INFO>{*client_, serialPorts_, kSerialPortsPath},
                                kSerialPortIdWidth, DVL_GetNumSerialPorts, DVL_GetIDSerialPorts, ParseSerialPort,
                                SerialPortInfoFromDVL);
    const ST_VARKEL_SERIAL_PORT_INFO* first = serialPorts_.First();
    if (first == nullptr)
        return false;
    if (out != nullptr)
        *out = *first;
    return true;
}

bool CSystemInfo::SetSerialPortInfo(const ST_VARKEL_SERIAL_PORT_INFO* record, int32_t* status)
{
    // The loader passes null because it needs only the cache filled. The converter from the
    // library record is handed over as well, so the held port can be rebuilt from what was sent.
    return WriteItem<_DVL_SERIAL_PORT>(ItemList<ST_VARKEL_SERIAL_PORT_INFO>{*client_, serialPorts_, kSerialPortsPath},
                                       *record, status, [this] { GetSerialPortInfo(nullptr); }, NoReread{},
                                       SerialPortInfoToDVL, MakeUpSerialPort, FromLibraryRecord{SerialPortInfoFromDVL},
                                       OtherReply::Success);
}

/*
 * Builds the XML documents that a simulated PSIA camera answers with. They are put together as
 * plain strings, with a fixed frame around the few values that vary. Text from a request is
 * escaped on its way in, while numbers are written in decimal and need no escaping.
 */
#include "PsiaDocuments.h"

namespace varkel::test {

namespace {
// Works character by character in one pass, so the ampersands it writes are not escaped again. The
// apostrophe stays as it is, which is fine in element text and in attributes with double quotes.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}
}  // namespace

// Codes 0 and 1 share "OK", and a code outside 0 to 7 gives "Error". The views point to string
// literals, so they stay valid for the whole run.
std::string_view PsiaStatusString(int statusCode) {
  switch (statusCode) {
    case 0:
    case 1: return "OK";
    case 2: return "Device Busy";
    case 3: return "Device Error";
    case 4: return "Invalid Operation";
    case 5: return "Invalid XML Format";
    case 6: return "Invalid XML Content";
    case 7: return "Reboot Required";
    default: return "Error";
  }
}

// The URL comes back escaped, so a query such as a=1&b=2 cannot break the document. The code is
// written as given, even one without a text of its own: 9 appears as 9 with "Error".
std::string ResponseStatusXml(std::string_view requestUrl, int statusCode) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ResponseStatus version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
  out.append("<requestURL>").append(XmlEscape(requestUrl)).append("</requestURL>\n");
  out.append("<statusCode>").append(std::to_string(statusCode)).append("</statusCode>\n");
  out.append("<statusString>").append(PsiaStatusString(statusCode)).append("</statusString>\n");
  out.append("</ResponseStatus>\n");
  return out;
}

// Nothing in it varies, so a test may compare single fields with fixed values.
std::string SampleDeviceInfoXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<DeviceInfo version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
         "<deviceName>Loading Dock East</deviceName>\n"
         "<deviceID>5c1e0a77-2b94-4f3d-8e61-0d9a4c2f7b13</deviceID>\n"
         "<deviceDescription>Simulated camera</deviceDescription>\n"
         "<deviceLocation>Warehouse 2, north wall</deviceLocation>\n"
         "<systemContact>facilities@example.org</systemContact>\n"
         "<model>SIM-2120</model>\n"
         "<serialNumber>SC2120-004571</serialNumber>\n"
         "<macAddress>02:5a:31:0c:7e:42</macAddress>\n"
         "<firmwareVersion>2.4.1</firmwareVersion>\n"
         "<firmwareReleasedDate>2023-03-14</firmwareReleasedDate>\n"
         "<bootVersion>1.0.7</bootVersion>\n"
         "<bootReleasedDate>2022-11-02</bootReleasedDate>\n"
         "<hardwareVersion>B</hardwareVersion>\n"
         "</DeviceInfo>\n";
}

// Only the port varies; the method and the audio format are constant.
std::string RawTcpTalkModeXml(uint16_t tcpPort) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<audioTalkMode version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
         "<method>tcpDirect</method>\n<portNo>" +
         std::to_string(tcpPort) + "</portNo>\n<audioFormat>pcmUncompressed</audioFormat>\n</audioTalkMode>\n";
}

}  // namespace varkel::test

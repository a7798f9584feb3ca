/*
 * Runs a simulated camera on port 80 of a loopback address and fills it with PSIA documents. Start
 * draws random addresses and hands each to StartAt, which turns the simulator's exception into a
 * null pointer so that the next draw can follow. The Serve methods then store documents in the
 * simulator that the object owns, each under its request path.
 */
#include "LoopbackCamera.h"

#include "PsiaDocuments.h"
#include "TcpListener.h"

#include <random>
#include <stdexcept>

namespace varkel::programtest {

namespace {

std::string RandomLoopbackAddress()
{
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> part(1, 254);
    return "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "." +
           std::to_string(part(random));
}

// Bounds the draws in Start and UnusedAddress, so both end even where port 80 can be bound on no
// address.
constexpr int kTries = 64;

} // namespace

std::unique_ptr<LoopbackCamera> LoopbackCamera::StartAt(const std::string& address, QString* why)
{
    try {
        varkel::test::SimCamera::Options options;
        options.port = kHttpPort;
        options.address = address;
        // The constructor is private, out of reach of std::make_unique, so the object is made with
        // new and handed to the pointer at once.
        return std::unique_ptr<LoopbackCamera>(
            new LoopbackCamera(std::make_unique<varkel::test::SimCamera>(options)));
    } catch (const std::runtime_error& e) {
        if (why != nullptr)
            *why = QString::fromUtf8(e.what());
        return nullptr;
    }
}

std::unique_ptr<LoopbackCamera> LoopbackCamera::Start(QString* why)
{
    // Each failed try overwrites the reason, so after 64 failures it is the last one's. A success
    // does not clear it: callers must test the pointer, not the text.
    for (int i = 0; i < kTries; ++i) {
        if (auto camera = StartAt(RandomLoopbackAddress(), why))
            return camera;
    }
    return nullptr;
}

std::string LoopbackCamera::UnusedAddress()
{
    // Being able to listen on the port shows that the address is free; an address that throws is
    // dropped and another drawn.
    for (int i = 0; i < kTries; ++i) {
        const std::string address = RandomLoopbackAddress();
        try {
            varkel::test::TcpListener probe(kHttpPort, address);   // free now; closed again at once
            return address;
        } catch (const std::runtime_error&) {
        }
    }
    return "127.0.0.1";
}

void LoopbackCamera::ServeDeviceInfo()
{
    sim_->Store("/PSIA/System/deviceInfo", varkel::test::SampleDeviceInfoXml());
}

void LoopbackCamera::ServeChannels(const std::vector<Channel>& channels)
{
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<StreamingChannelList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
    // Each channel is used twice: as an element of the list and as a document of its own, so id
    // "101" is also stored under /PSIA/Streaming/channels/101. Only the stored document gets an
    // XML declaration, which may stand only at the start of a document. Id and codec go in
    // unescaped and must hold no XML markup characters.
    for (const Channel& c : channels) {
        const std::string channel =
            "<StreamingChannel version=\"1.0\" xmlns=\"urn:psialliance-org\">"
            "<id>" + c.id + "</id><channelName>Channel " + c.id + "</channelName><enabled>true</enabled>"
            "<Transport><rtspPortNo>" + std::to_string(c.rtspPort) + "</rtspPortNo><maxPacketSize>1446</maxPacketSize>"
            "<ControlProtocolList><ControlProtocol><streamingTransport>RTSP</streamingTransport></ControlProtocol>"
            "</ControlProtocolList>"
            "<Unicast><enabled>true</enabled><interfaceID>eth0</interfaceID><rtpTransportType>RTP/TCP</rtpTransportType></Unicast>"
            "<Multicast><enabled>false</enabled><destIPAddress>233.252.0.10</destIPAddress>"
            "<videoDestPortNo>50000</videoDestPortNo><audioDestPortNo>50002</audioDestPortNo><ttl>16</ttl></Multicast>"
            "<Security><enabled>false</enabled></Security></Transport>"
            "<Video><enabled>true</enabled><videoInputChannelID>1</videoInputChannelID>"
            "<videoCodecType>" + c.codec + "</videoCodecType><videoScanType>progressive</videoScanType>"
            "<videoResolutionWidth>" + std::to_string(c.width) + "</videoResolutionWidth>"
            "<videoResolutionHeight>" + std::to_string(c.height) + "</videoResolutionHeight>"
            "<videoQualityControlType>vbr</videoQualityControlType><fixedQuality>60</fixedQuality>"
            "<vbrUpperCap>8192</vbrUpperCap><vbrLowerCap>512</vbrLowerCap><maxFrameRate>2500</maxFrameRate>"
            "<keyFrameInterval>50</keyFrameInterval><rotationDegree>0</rotationDegree><mirrorEnabled>false</mirrorEnabled>"
            "<snapShotImageType>JPEG</snapShotImageType></Video>"
            "<Audio><enabled>true</enabled><audioInputChannelID>1</audioInputChannelID>"
            "<audioCompressionType>G.711ulaw</audioCompressionType>"
            "<audioInboundCompressionType>G.711alaw</audioInboundCompressionType><audioBitRate>64</audioBitRate>"
            "<audioSamplingRate>8</audioSamplingRate><audioResolution>16</audioResolution></Audio>"
            "</StreamingChannel>";
        list += channel + "\n";
        sim_->Store("/PSIA/Streaming/channels/" + c.id, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + channel);
    }
    list += "</StreamingChannelList>\n";
    sim_->Store("/PSIA/Streaming/channels", list);
}

} // namespace varkel::programtest

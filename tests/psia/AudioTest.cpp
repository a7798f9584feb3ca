// Audio channels against the simulated camera: a list that carries its
// channels in full, and writes that cache the caller's record.
#include "PsiaTestSupport.h"

#include <cstring>

using namespace psiatest;

namespace {

// Reads and writes audio channels through the VARKEL calls while a simulated camera records the
// requests. The count call fetches the list and fills the handle's cache; later info calls are
// answered from that cache by channel id. A successful write sends the record and puts it in the
// same cache. The tests clear the recorded requests between steps, so that a count of zero proves
// a step stayed off the network.
const std::string kAudioChannels = "/PSIA/System/Audio/channels";

class Audio : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve(kAudioChannels, "audioChannels.xml");
    }
};


TEST_F(Audio, TheListCarriesItsChannels)
{
    ASSERT_EQ(VARKEL_GetAudioCount(handle), 2);
    EXPECT_EQ(Requests("GET").size(), 1u) << "no request per channel";
    cam.ClearRequests();
    ST_VARKEL_AUDIO_INFO info{};
    ASSERT_EQ(VARKEL_GetAudioInfo(handle, 1, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.id, "1");
    // The unary plus hands gtest a promoted value instead of a reference to the field, so a narrow
    // integer prints as a number on failure.
    EXPECT_EQ(+info.enabled, 1);
    EXPECT_EQ(+info.audioMode, 3);
    EXPECT_EQ(+info.microphoneSource, 0);
    EXPECT_EQ(+info.microphoneVolume, 70);
    EXPECT_EQ(+info.speakerVolume, 55);
    ASSERT_EQ(VARKEL_GetAudioInfo(handle, 2, &info), VARKEL_SUCCESS);
    EXPECT_EQ(+info.audioMode, 0);
    EXPECT_EQ(+info.microphoneSource, 1);
    EXPECT_EQ(+info.speakerEnabled, 65535) << "not sent by the camera";
    // With ids 1 and 2 cached, an unknown id fails from the cache alone and costs no request.
    EXPECT_EQ(VARKEL_GetAudioInfo(handle, 3, &info), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(Audio, AWrittenChannelIsReadBackWithoutARequest)
{
    ASSERT_EQ(VARKEL_GetAudioCount(handle), 2);
    ST_VARKEL_AUDIO_INFO info{};
    std::strcpy(info.id, "5");
    info.enabled = 1;
    info.audioMode = 1;   // talkonly
    info.microphoneEnabled = 0;
    info.microphoneSource = 1;
    info.microphoneVolume = 10;
    info.speakerEnabled = 1;
    info.speakerVolume = 90;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetAudioInfo(handle, info), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, kAudioChannels + "/5");
    Xml sent(put.body);
    ASSERT_EQ(sent.RootName(), "AudioChannel");
    EXPECT_EQ(sent.Text("id"), "5");
    EXPECT_EQ(sent.Text("audioMode"), "talkonly");
    EXPECT_EQ(sent.Text("speakerVolume"), "90");

    cam.ClearRequests();
    ST_VARKEL_AUDIO_INFO back{};
    ASSERT_EQ(VARKEL_GetAudioInfo(handle, 5, &back), VARKEL_SUCCESS);
    // The compare covers the whole record, including the bytes of id behind its terminator, so
    // both records start zeroed.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(Audio, WriteOutcomes)
{
    ST_VARKEL_AUDIO_INFO info{};
    std::strcpy(info.id, "1");
    cam.SetPutStatus(kAudioChannels + "/1", -1);   // a reply that is not a ResponseStatus
    EXPECT_EQ(VARKEL_SetAudioInfo(handle, info), VARKEL_FAILED_PARSING_RESPONSE);

    // The camera holds 19 bytes of an id: a longer one is refused, not cut.
    std::strcpy(info.id, "channel-id-twenty-c");
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_SetAudioInfo(handle, info), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, kAudioChannels + "/channel-id-twenty-c");
    // One character more than the 19 just accepted: the call fails before a request goes out.
    std::strcpy(info.id, "channel-id-twenty-ch");
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_SetAudioInfo(handle, info), VARKEL_FAILED_UPDATE_CAMERA);
    EXPECT_EQ(RequestCount(), 0u);
}

} // namespace

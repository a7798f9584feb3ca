// AudioChannel readers (single and by list position) and make-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Checks audio channel documents in both directions: readers are fed hand-written XML, make-ups
// are compared with golden files, and records are sent through both and compared byte by byte. The
// wrappers turn a record or a vector of records into a MakeUpCall, so the same checks serve the
// single and the list form. Two values recur in the numeric fields: 0xFFFF for an element that is
// absent and 0 for a word the reader does not know. The constant here is the smallest body the
// reader accepts; leaving out any one of its three elements gives DVL_ERR_MISSING.
const std::string kAudioRequired = "<id>1</id><enabled>true</enabled><audioMode>talkandlisten</audioMode>";

// The same wrapped element serves as a whole document and as an item inside a list.
std::string AudioChannel(const std::string& body) {
    return "<AudioChannel version=\"1.0\" xmlns=\"urn:psialliance-org\">" + body + "</AudioChannel>";
}

// The vector is captured by value, so data() still points at live records when the call runs after
// the caller's temporary is gone. An empty vector gives a count of 0, which the golden table uses
// for a list without items.
MakeUpCall AudioChannelList(const std::vector<_DVL_AUDIO_CHANNEL>& channels) {
    return [channels](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpAudioChanneList(channels.data(), static_cast<uint32_t>(channels.size()), b, c, l);
    };
}

// Captures a copy of the record, which lets the golden table pass temporaries such as Zeroed
// records.
MakeUpCall Single(const _DVL_AUDIO_CHANNEL& channel) {
    return [channel](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpAudioChannel(channel, b, c, l); };
}

// The volumes are 65534, the largest 16-bit value that can be told from 0xFFFF, the mark for an
// absent element.
_DVL_AUDIO_CHANNEL FullAudioChannel() {
    auto r = Zeroed<_DVL_AUDIO_CHANNEL>();
    FillFull(r.id);
    r.enabled = 1, r.audioMode = 3, r.microphoneEnabled = 1, r.microphoneSource = 1, r.microphoneVolume = 65534;
    r.speakerEnabled = 1, r.speakerVolume = 65534;
    return r;
}

// Only the id is set. With enabled and audioMode at 0xFFFF as well, the document made from this
// record lacks elements the reader requires, so a test that reads it back must set those two
// first.
_DVL_AUDIO_CHANNEL AbsentAudioChannel() {
    auto r = Zeroed<_DVL_AUDIO_CHANNEL>();
    SetText(r.id, "r");
    r.enabled = r.audioMode = r.microphoneEnabled = r.microphoneSource = r.microphoneVolume = 0xFFFF;
    r.speakerEnabled = r.speakerVolume = 0xFFFF;
    return r;
}

}  // namespace

TEST(AudioFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("AudioChannel", DVL_ParseAudioChannel));
    // The list reader takes an index, so a lambda fixes it at 0 and casts the untyped record
    // pointer to give it the shape the shared check calls.
    ExpectNoRootRule({"AudioChannelList", sizeof(_DVL_AUDIO_CHANNEL), [](const char* t, void* r) {
                          return DVL_ParseAudioChannelList(t, 0, static_cast<_DVL_AUDIO_CHANNEL*>(r));
                      }});
    for (const auto& [what, text] : NotDocuments("AudioChannelList")) {
        SCOPED_TRACE(what);
        // 77 is an arbitrary start value: finding it again proves that a failed count writes
        // nothing.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumAudioChannelList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
    }
}

TEST(AudioChannel, ReaderCases) {
    // The rows that expect DVL_ERR_MISSING pass nullptr instead of a check, as they test only the
    // code.
    RunAnyCases<_DVL_AUDIO_CHANNEL>(
        DVL_ParseAudioChannel,
        {
            {"required elements only", AudioChannel(kAudioRequired), DVL_OK,
             [](const _DVL_AUDIO_CHANNEL& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.audioMode, 3);
                 // This and the four fields below belong to optional elements. Their absence does
                 // not fail the read but is recorded as 0xFFFF.
                 EXPECT_EQ(r.microphoneEnabled, 0xFFFF);
                 EXPECT_EQ(r.microphoneSource, 0xFFFF);
                 EXPECT_EQ(r.microphoneVolume, 0xFFFF);
                 EXPECT_EQ(r.speakerEnabled, 0xFFFF);
                 EXPECT_EQ(r.speakerVolume, 0xFFFF);
             }},
            {"capitals match no word",
             AudioChannel("<id>1</id><enabled>true</enabled><audioMode>TalkAndListen</audioMode>"
                     "<microphoneSource>External</microphoneSource>"),
             DVL_OK,
             [](const _DVL_AUDIO_CHANNEL& r) {
                 // A word that is present but unknown gives 0, not the 0xFFFF of an absent
                 // element, and the read still succeeds. Matching is case-sensitive.
                 EXPECT_EQ(r.audioMode, 0);
                 EXPECT_EQ(r.microphoneSource, 0);
             }},
            {"the microphone and speaker",
             AudioChannel(kAudioRequired + "<microphoneEnabled>0</microphoneEnabled><microphoneSource>external"
                                 "</microphoneSource><microphoneVolume>70</microphoneVolume><speakerEnabled>1"
                                 "</speakerEnabled><speakerVolume>65536</speakerVolume>"),
             DVL_OK,
             [](const _DVL_AUDIO_CHANNEL& r) {
                 EXPECT_EQ(r.microphoneEnabled, 0);
                 EXPECT_EQ(r.microphoneSource, 1);
                 EXPECT_EQ(r.microphoneVolume, 70);
                 EXPECT_EQ(r.speakerEnabled, 1);
                 EXPECT_EQ(r.speakerVolume, 0);  // the low 16 bits
             }},
            {"without audioMode", AudioChannel("<id>1</id><enabled>true</enabled>"), DVL_ERR_MISSING, nullptr},
            {"without enabled", AudioChannel("<id>1</id><audioMode>talkonly</audioMode>"), DVL_ERR_MISSING, nullptr},
            {"without id", AudioChannel("<enabled>true</enabled><audioMode>talkonly</audioMode>"), DVL_ERR_MISSING,
             nullptr},
        });
}

TEST(AudioChannelList, ItemsAreReadByPosition) {
    // The list mixes two complete channels, a foreign element between them and a third channel
    // with nothing but an id. Counting gives 3: the foreign element is skipped, while the
    // incomplete channel counts.
    const std::string list = "<AudioChannelList>" + AudioChannel(kAudioRequired) + "<Other/>" +
                             AudioChannel("<id>2</id><enabled>false</enabled><audioMode>talkonly</audioMode>") +
                             AudioChannel("<id>3</id>") + "</AudioChannelList>";
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumAudioChannelList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 3u);
    auto channel = Patterned<_DVL_AUDIO_CHANNEL>();
    // Index 1 means the second AudioChannel, not the second child, which is the foreign element.
    // So the id read is 2.
    ASSERT_EQ(DVL_ParseAudioChannelList(list.c_str(), 1, &channel), DVL_OK);
    EXPECT_EQ(Field(channel.id), "2");
    EXPECT_EQ(channel.audioMode, 1);
    // Index 2 exists but lacks required elements, 3 is past the end and the others are negative.
    // All give the same code, so a caller cannot tell a broken item from a missing one. The last
    // value is the smallest int32_t, written as a difference because 2147483648 does not fit an
    // int literal.
    for (int32_t index : {2, 3, -1, -2147483647 - 1}) {
        SCOPED_TRACE(index);
        auto untouched = Patterned<_DVL_AUDIO_CHANNEL>();
        EXPECT_EQ(DVL_ParseAudioChannelList(list.c_str(), index, &untouched), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(untouched, Patterned<_DVL_AUDIO_CHANNEL>()));
    }
    // An empty list is an error only when an item is asked for; counting it succeeds with 0.
    EXPECT_EQ(DVL_ParseAudioChannelList("<AudioChannelList/>", 0, &channel), DVL_ERR_MISSING);
    EXPECT_EQ(DVL_GetNumAudioChannelList("<AudioChannelList/>", &count), DVL_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DVL_GetNumAudioChannelList(list.c_str(), nullptr), DVL_ERR_ARGUMENT);
}

TEST(AudioFamily, GoldenMakeUps) {
    const struct {
        const char* file;
        MakeUpCall makeUp;
    } goldens[] = {
        {"AudioChannel.zeroed.xml", Single(Zeroed<_DVL_AUDIO_CHANNEL>())},
        {"AudioChannel.absent.xml", Single(AbsentAudioChannel())},
        {"AudioChannel.full.xml", Single(FullAudioChannel())},
        {"AudioChannelList.zeroed.xml", AudioChannelList({Zeroed<_DVL_AUDIO_CHANNEL>()})},
        {"AudioChannelList.absent.xml", AudioChannelList({})},
        {"AudioChannelList.full.xml", AudioChannelList({FullAudioChannel(), FullAudioChannel()})},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
        ExpectBoundedMakeUp(g.makeUp);
    }
    uint32_t length = 0;
    char buffer[512];
    // A null array with a count of 1 is refused as a bad argument, unlike the empty list in the
    // table above, whose count is 0.
    EXPECT_EQ(DVL_MakeUpAudioChanneList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(AudioFamily, AListMadeUpReadsBackItemByItem) {
    std::vector<_DVL_AUDIO_CHANNEL> channels = {FullAudioChannel(), AbsentAudioChannel(), Zeroed<_DVL_AUDIO_CHANNEL>()};
    SetText(channels[0].id, "1");
    // The reader fails without these two elements. The fields left at 0xFFFF are not written and
    // come back as 0xFFFF, so the record still compares equal.
    channels[1].enabled = 1, channels[1].audioMode = 2;
    SetText(channels[2].id, "3");
    const std::string list = Made(AudioChannelList(channels));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumAudioChannelList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        auto back = Patterned<_DVL_AUDIO_CHANNEL>();
        ASSERT_EQ(DVL_ParseAudioChannelList(list.c_str(), static_cast<int32_t>(i), &back), DVL_OK);
        // The comparison covers the whole record, starting from Patterned bytes. The reader must
        // therefore also set what lies behind the end of the id text.
        EXPECT_TRUE(SameBytes(back, channels[i]));
    }
}

TEST(AudioFamily, CorpusDocumentsReadAndRoundTrip) {
    const auto list = ReadFile(DataPath("corpus/AudioChannelList/two-way.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumAudioChannelList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 2u);
    auto channel = Zeroed<_DVL_AUDIO_CHANNEL>();
    ASSERT_EQ(DVL_ParseAudioChannelList(list.c_str(), 0, &channel), DVL_OK);
    EXPECT_EQ(channel.audioMode, 3);
    EXPECT_EQ(channel.speakerVolume, 55);
    ASSERT_EQ(DVL_ParseAudioChannelList(list.c_str(), 1, &channel), DVL_OK);
    // The record still holds the first item when the second is read into it, so the value for an
    // absent element has to be written over whatever was there.
    EXPECT_EQ(channel.speakerEnabled, 0xFFFF);

    auto single = Zeroed<_DVL_AUDIO_CHANNEL>();
    ASSERT_EQ(DVL_ParseAudioChannel(ReadFile(DataPath("corpus/AudioChannel/line-in.xml")).c_str(), &single), DVL_OK);
    EXPECT_EQ(single.microphoneSource, 1);
    auto back = Patterned<_DVL_AUDIO_CHANNEL>();
    ASSERT_EQ(DVL_ParseAudioChannel(MakeUp(DVL_MakeUpAudioChannel, single).c_str(), &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, single));
}

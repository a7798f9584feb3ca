// QoS and its CoS and DSCP entries: readers, make-ups against the golden
// documents, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Checks the QoS readers and make-ups in both directions. The builders give structures in an
// absent and a full state, and the text helpers give single elements that the tests join into
// documents. Reader tests hand such texts to the parse functions and inspect the filled structure,
// make-up tests compare the written text with stored golden files, and the round trips feed
// written text back to the reader and compare bytes. The tests share no state, but a changed
// builder value also changes what the golden files must hold.
_DVL_QOS_COS AbsentCos() {
    auto r = Zeroed<_DVL_QOS_COS>();
    SetText(r.id, "r"), SetText(r.vlanID, "NA");
    // All ones mark an absent number at the width of its field: priority needs 0xFFFFFFFF, since
    // 0xFFFF there would be the plain number 65535.
    r.enabled = 0xFFFF, r.priority = 0xFFFFFFFF, r.trafficType = 0xFFFF;
    return r;
}

_DVL_QOS_COS FullCos() {
    auto r = Zeroed<_DVL_QOS_COS>();
    FillFull(r.id), FillFull(r.vlanID);
    // 3 is the number the reader gives for the word audio, so this entry survives the round trip.
    r.enabled = 1, r.priority = 7, r.trafficType = 3;
    return r;
}

_DVL_QOS_DSCP AbsentDscp() {
    auto r = Zeroed<_DVL_QOS_DSCP>();
    SetText(r.id, "r");
    r.enabled = 0xFFFF, r.priorityValue = 0xFFFF, r.trafficType = 0xFFFF;
    return r;
}

_DVL_QOS_DSCP FullDscp() {
    auto r = Zeroed<_DVL_QOS_DSCP>();
    FillFull(r.id);
    r.enabled = 1, r.priorityValue = 46, r.trafficType = 2;
    return r;
}

// The zeroed counts serve as write indexes, so entries land from slot 0 without gaps. Callers must
// pass no more entries than the arrays hold.
_DVL_QOS Qos(std::initializer_list<_DVL_QOS_COS> coses, std::initializer_list<_DVL_QOS_DSCP> dscps) {
    auto r = Zeroed<_DVL_QOS>();
    for (const auto& c : coses) r.cos[r.cosCount++] = c;
    for (const auto& d : dscps) r.dscp[r.dscpCount++] = d;
    return r;
}

// The tag name is a parameter because a list entry is read as Cos while a document of its own has
// the root CoS. vlan is a whole element, so an empty string leaves vlanID out.
std::string Cos(const char* name, int id, const std::string& vlan = "<vlanID>10</vlanID>") {
    return std::string("<") + name + "><id>" + std::to_string(id) + "</id><enabled>true</enabled><priority>5</priority>" +
           vlan + "<trafficType>video</trafficType></" + name + ">";
}

// The id doubles as priorityValue, which lets a test tell from the value which entry landed in a
// slot.
std::string Dscp(int id, const char* type = "audio") {
    return "<DSCP><id>" + std::to_string(id) + "</id><enabled>1</enabled><priorityValue>" + std::to_string(id) +
           "</priorityValue><trafficType>" + type + "</trafficType></DSCP>";
}

}  // namespace

TEST(QosFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("QoS", DVL_ParseQos));
    ExpectNoRootRule(Reads("CoS", DVL_ParseQosCos));
    ExpectNoRootRule(Reads("DSCP", DVL_ParseQosDscp));
}

TEST(QosFamily, ReaderCases) {
    std::string twenty;
    // Ids 0 to 19 overrun the 16 slots by four, so the last entry kept is number 15.
    for (int i = 0; i < 20; ++i) twenty += Dscp(i);
    RunAnyCases<_DVL_QOS>(
        DVL_ParseQos,
        {
            {"entries named Cos are read, CoS ones are not",
             Doc("QoS", "<CoSList>" + Cos("Cos", 1) + Cos("CoS", 2) + Cos("Cos", 3) + "</CoSList><DSCPList>" + Dscp(4) +
                            "</DSCPList>"),
             DVL_OK,
             [](const _DVL_QOS& r) {
                 // Must stop the check on failure, because the next line looks at slot 1. The
                 // skipped CoS entry leaves no gap: id 3 follows id 1 directly.
                 ASSERT_EQ(r.cosCount, 2);
                 EXPECT_EQ(Field(r.cos[1].id), "3");
                 EXPECT_EQ(r.cos[0].enabled, 1);
                 EXPECT_EQ(r.cos[0].priority, 5u);
                 EXPECT_EQ(Field(r.cos[0].vlanID), "10");
                 // The word video reads as 2 and audio as 3; a word that matches none, such as
                 // Video, falls back to 0 without an error.
                 EXPECT_EQ(r.cos[0].trafficType, 2);
                 EXPECT_EQ(r.dscpCount, 1);
                 EXPECT_EQ(r.dscp[0].trafficType, 3);
             }},
            {"at most 16 DSCP entries", Doc("QoS", "<DSCPList>" + twenty + "</DSCPList>"), DVL_OK,
             [](const _DVL_QOS& r) {
                 EXPECT_EQ(r.cosCount, 0);
                 EXPECT_EQ(r.dscpCount, 16);
                 EXPECT_EQ(r.dscp[15].priorityValue, 15);
             }},
            {"a traffic type in another case is the first word", Doc("QoS", "<DSCPList>" + Dscp(1, "Video") + "</DSCPList>"),
             DVL_OK, [](const _DVL_QOS& r) { EXPECT_EQ(r.dscp[0].trafficType, 0); }},
            {"a Cos without vlanID", Doc("QoS", "<CoSList>" + Cos("Cos", 1, "") + "</CoSList>"), DVL_ERR_MISSING, nullptr},
            {"no lists", Doc("QoS", ""), DVL_OK, [](const _DVL_QOS& r) { EXPECT_EQ(r.cosCount + r.dscpCount, 0); }},
        });
    // Here the element is the document itself, so it is passed without the Doc wrapper.
    RunAnyCases<_DVL_QOS_COS>(DVL_ParseQosCos,
                              {
                                  {"a CoS document", Cos("CoS", 9), DVL_OK,
                                   [](const _DVL_QOS_COS& r) { EXPECT_EQ(Field(r.id), "9"); }},
                                  {"without priority", "<CoS><id>1</id><enabled>true</enabled></CoS>", DVL_ERR_MISSING,
                                   nullptr},
                              });
    RunAnyCases<_DVL_QOS_DSCP>(DVL_ParseQosDscp,
                               {
                                   {"a DSCP document", Dscp(46), DVL_OK,
                                    [](const _DVL_QOS_DSCP& r) {
                                        EXPECT_EQ(r.priorityValue, 46);
                                        // No element feeds reserved, yet it must come out as 0 for
                                        // the byte comparison in the round trips to hold.
                                        EXPECT_EQ(r.reserved, 0);
                                    }},
                                   {"without trafficType", "<DSCP><id>1</id><enabled>1</enabled><priorityValue>1"
                                                           "</priorityValue></DSCP>",
                                    DVL_ERR_MISSING, nullptr},
                               });
}

TEST(QosFamily, GoldenMakeUps) {
    // The full QoS document puts a zeroed entry after a full one, so the golden file also covers
    // an entry with nothing set inside a filled list.
    ExpectGoldens({
        {"CoS.zeroed.xml", MakeUpOf(DVL_MakeUpQosCos, Zeroed<_DVL_QOS_COS>())},
        {"CoS.absent.xml", MakeUpOf(DVL_MakeUpQosCos, AbsentCos())},
        {"CoS.full.xml", MakeUpOf(DVL_MakeUpQosCos, FullCos())},
        {"DSCP.zeroed.xml", MakeUpOf(DVL_MakeUpQosDscp, Zeroed<_DVL_QOS_DSCP>())},
        {"DSCP.absent.xml", MakeUpOf(DVL_MakeUpQosDscp, AbsentDscp())},
        {"DSCP.full.xml", MakeUpOf(DVL_MakeUpQosDscp, FullDscp())},
        {"QoS.zeroed.xml", MakeUpOf(DVL_MakeUpQos, Qos({}, {}))},
        {"QoS.absent.xml", MakeUpOf(DVL_MakeUpQos, Qos({AbsentCos()}, {AbsentDscp()}))},
        {"QoS.full.xml", MakeUpOf(DVL_MakeUpQos, Qos({FullCos(), Zeroed<_DVL_QOS_COS>()},
                                                     {FullDscp(), Zeroed<_DVL_QOS_DSCP>()}))},
    });
}

TEST(QosFamily, RoundTripsOfTheEntries) {
    const auto cos = FullCos();
    // The target starts from Patterned instead of Zeroed, so equal bytes require the reader to set
    // what no element covers, such as reserved and the rest of the text fields.
    auto cosBack = Patterned<_DVL_QOS_COS>();
    ASSERT_EQ(DVL_ParseQosCos(MakeUp(DVL_MakeUpQosCos, cos).c_str(), &cosBack), DVL_OK);
    EXPECT_TRUE(SameBytes(cosBack, cos));
    const auto dscp = FullDscp();
    auto dscpBack = Patterned<_DVL_QOS_DSCP>();
    ASSERT_EQ(DVL_ParseQosDscp(MakeUp(DVL_MakeUpQosDscp, dscp).c_str(), &dscpBack), DVL_OK);
    EXPECT_TRUE(SameBytes(dscpBack, dscp));
}

TEST(QosFamily, CorpusDocumentReads) {
    auto qos = Zeroed<_DVL_QOS>();
    ASSERT_EQ(DVL_ParseQos(ReadFile(DataPath("corpus/QoS/video-priority.xml")).c_str(), &qos), DVL_OK);
    ASSERT_EQ(qos.cosCount, 2);
    EXPECT_EQ(Field(qos.cos[1].vlanID), "20");
    EXPECT_EQ(qos.cos[1].trafficType, 2);
    // Guards the access to slot 2, the last of the three entries.
    ASSERT_EQ(qos.dscpCount, 3);
    EXPECT_EQ(qos.dscp[2].priorityValue, 46);
}

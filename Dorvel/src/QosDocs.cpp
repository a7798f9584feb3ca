// QoS (a list of CoS entries and a list of DSCP entries), and each entry as a
// document of its own. Inside the QoS list a CoS entry is read under the name
// `Cos` and written as `CoS`, as cameras do.
#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Only the children are read here, so the same reader works for an entry named `Cos` in the list
// and for a document with the root `CoS`.
void ReadCos(FieldReader& f, _DVL_QOS_COS& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Number("priority", r.priority, Need::Required);
    f.Text("vlanID", r.vlanID, Need::Required);
    // Reader and writer share kTrafficType, which keeps the words of both directions the same.
    f.Word("trafficType", r.trafficType, kTrafficType, Need::Required);
}

void ReadDscp(FieldReader& f, _DVL_QOS_DSCP& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Number("priorityValue", r.priorityValue, Need::Required);
    f.Word("trafficType", r.trafficType, kTrafficType, Need::Required);
}

// The results of List are not tested, so an empty list is not refused here, unlike the lists of a
// preset or patrol. A required element missing from one entry still fails the whole QoS document.
void ReadQos(FieldReader& f, _DVL_QOS& r) {
    f.List("CoSList", "Cos", r.cosCount, r.cos, ReadCos);
    f.List("DSCPList", "DSCP", r.dscpCount, r.dscp, ReadDscp);
}

void WriteCos(DocumentWriter& w, const _DVL_QOS_COS& r) {
    w.Indent(" ").Open("CoS").Indent("  ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Number("priority", r.priority);
    w.Text("vlanID", r.vlanID);
    w.Word("trafficType", r.trafficType, kTrafficType);
    w.Indent(" ").End("CoS");
}

void WriteDscp(DocumentWriter& w, const _DVL_QOS_DSCP& r) {
    w.Indent(" ").Open("DSCP").Indent("  ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Number("priorityValue", r.priorityValue);
    w.Word("trafficType", r.trafficType, kTrafficType);
    w.Indent(" ").End("DSCP");
}

void WriteQos(DocumentWriter& w, const _DVL_QOS& r) {
    w.Declaration().Indent("").Open("QoS");
    w.Indent(" ").Start("CoSList");
    // WriteCos sets its own indent and ends at one blank, so entries stand level with the list
    // tags around them.
    for (const auto& cos : Entries(r.cos, r.cosCount)) WriteCos(w, cos);
    w.Indent(" ").End("CoSList").Start("DSCPList");
    for (const auto& dscp : Entries(r.dscp, r.dscpCount)) WriteDscp(w, dscp);
    // The root closes one blank in.
    w.Indent(" ").End("DSCPList").End("QoS");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseQos(const char* text, _DVL_QOS* qos) {
    return ParseText(text, "QoS", qos, ReadQos);
}

// The record comes by pointer, which picks the MakeUpToBuffer overload that answers null with
// DVL_ERR_ARGUMENT before anything is written.
int32_t DVL_MakeUpQos(const _DVL_QOS* qos, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteQos, qos, buffer, capacity, length);
}

// The root asked for is `CoS`, the name WriteCos puts out, and not the `Cos` of the list reader.
int32_t DVL_ParseQosCos(const char* text, _DVL_QOS_COS* cos) {
    return ParseText(text, "CoS", cos, ReadCos);
}

int32_t DVL_MakeUpQosCos(const _DVL_QOS_COS* cos, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_QOS_COS, WriteCos>, cos, buffer, capacity, length);
}

int32_t DVL_ParseQosDscp(const char* text, _DVL_QOS_DSCP* dscp) {
    return ParseText(text, "DSCP", dscp, ReadDscp);
}

int32_t DVL_MakeUpQosDscp(const _DVL_QOS_DSCP* dscp, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_QOS_DSCP, WriteDscp>, dscp, buffer, capacity, length);
}

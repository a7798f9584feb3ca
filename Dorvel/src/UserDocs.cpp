// User and the UserList.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

void ReadUser(FieldReader& f, _DVL_USER& r) {
    // Unlike other documents, absent account texts stay empty, not "NA".
    f.Text("id", r.id, Need::Keep);
    // Need::Keep leaves the field as it was when the element is missing, so the record has to
    // reach this reader with its account texts already empty.
    f.Text("userName", r.userName, Need::Keep);
    f.Text("password", r.password, Need::Keep);
    // Only the first Protocol counts; any missing level gives "NA".
    f.Group("ProtocolList").Group("Protocol").Text("protocolID", r.protocolID, Need::Optional);
}

// The account texts are written with Text, not OptText, so their elements appear even when a field
// is empty.
void WriteUser(DocumentWriter& w, const _DVL_USER& r) {
    w.Declaration().Open("User");
    w.Text("id", r.id);
    w.Text("userName", r.userName);
    w.Text("password", r.password);
    // ReadUser stores "NA" for a missing protocol. The test turns that back into a missing
    // ProtocolList, so a user read without one is not made up with a protocolID of "NA".
    if (!IsAbsentText(r.protocolID, sizeof r.protocolID)) {
        w.Start("ProtocolList").Start("Protocol");
        w.Text("protocolID", r.protocolID);
        w.End("Protocol").End("ProtocolList");
    }
    w.Raw("</User>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumUsers(const char* text, uint32_t* count) {
    return CountList(text, "UserList", "User", count);
}

int32_t DVL_GetIDUsers(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "UserList", "User", index, id, idSize);
}

int32_t DVL_ParseUser(const char* text, int32_t, _DVL_USER* user) {
    // The unnamed second argument is ignored. A null texts means that no whole texts are handed
    // over, and the caller gets what fits the record's fields.
    return DVL_ParseUserWhole(text, user, nullptr);
}

int32_t DVL_ParseUserWhole(const char* text, _DVL_USER* user, const _DVL_WHOLE_TEXTS* texts) {
    // DVL_ERR_ROOT has to be spelled out here because texts comes after it in the argument list.
    return ParseText(text, "User", user, ReadUser, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpUser(_DVL_USER user, char* buffer, uint32_t capacity, uint32_t* length) {
    // The address is that of this function's own copy, which lives until the call returns.
    return DVL_MakeUpUserWhole(&user, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpUserWhole(const _DVL_USER* user, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity,
                            uint32_t* length) {
    return MakeUpToBuffer(WriteUser, user, buffer, capacity, length, texts);
}

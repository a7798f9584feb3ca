// MailingNotification, FTPNotification and HttpHostNotification, each alone
// and as a list.
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "NotificationItems.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Converts mailing, FTP and HTTP-host notification records to and from their XML text. A record
// kind has one reader, which fills it field by field, and one item writer, which puts the fields
// out in the reader's order. The parse exports hand the reader to ParseText for a document holding
// a single item, or to ParseListItem for one item of a list. The make-up exports wrap the item
// writer in WriteAlone or ListWriter, so an item has the same lines in either document. Field
// names and word tables appear in both reader and writer, so a change to one needs the same change
// in the other.
void ReadMailing(FieldReader& f, _DVL_MAILING_NOTIFICATION& r) {
    f.Text("id", r.id, Need::Required);
    f.Word("authenticationMode", r.authenticationMode, kAuthenticationMode, Need::Required);
    f.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Required);
    f.Text("hostName", r.hostName, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
    // The mail server and the POP server share the word table kAddressingFormatType, but this one
    // is optional while the one above is required. A notification without POP settings therefore
    // still parses.
    f.Word("popAddressingFormatType", r.popAddressingFormatType, kAddressingFormatType, Need::Optional);
    f.Text("popServerHostName", r.popServerHostName, Need::Optional);
    f.Text("popServerIPAddress", r.popServerIPAddress, Need::Optional);
    f.Text("popServerIPv6Address", r.popServerIPv6Address, Need::Optional);
    f.Text("accountName", r.accountName, Need::Optional);
    f.Text("password", r.password, Need::Optional);
}

// Unlike the other two readers, this one requires userName and password, so an FTP target without
// a login is refused. The host name and both addresses are optional and are not checked against
// addressingFormatType: a target that gives a host name format but no hostName still parses.
void ReadFtp(FieldReader& f, _DVL_FTP_NOTIFICATION& r) {
    f.Text("id", r.id, Need::Required);
    f.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Required);
    f.Text("hostName", r.hostName, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
    f.Text("userName", r.userName, Need::Required);
    f.Text("password", r.password, Need::Required);
    f.Boolean("passiveModeEnabled", r.passiveModeEnabled, Need::Optional);
    f.Text("uploadPath", r.uploadPath, Need::Optional);
    f.Text("baseFileName", r.baseFileName, Need::Optional);
}

// The login is optional here, so a host that needs none can leave out userName and password. The
// url is required in addition to the address fields, and the reader does not compare the two.
void ReadHttpHost(FieldReader& f, _DVL_HTTP_HOST_NOTIFICATION& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("url", r.url, Need::Required);
    f.Word("protocolType", r.protocolType, kProtocolType, Need::Required);
    f.Word("parameterFormatType", r.parameterFormatType, kParameterFormatType, Need::Required);
    f.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Required);
    f.Text("hostName", r.hostName, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
    f.Text("userName", r.userName, Need::Optional);
    f.Text("password", r.password, Need::Optional);
    f.Word("httpAuthenticationMethod", r.httpAuthenticationMethod, kHttpAuthenticationMethod, Need::Required);
}

}  // namespace

// Also called by WriteNotificationMethods, so a change to these lines alters the single document,
// the list and EventNotificationMethods together. It writes no XML declaration, which lets it be
// used in the middle of a document.
void WriteMailingItem(DocumentWriter& w, const _DVL_MAILING_NOTIFICATION& r) {
    // The indent is reset first because the item before this one leaves it at one blank. Without
    // the reset, the second item of a list would start one blank in.
    w.Indent("").Open("MailingNotification").Indent(" ");
    w.Text("id", r.id);
    w.Word("authenticationMode", r.authenticationMode, kAuthenticationMode);
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    w.OptText("hostName", r.hostName);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    // The Opt calls match the reader's Need::Optional fields: a field that holds its absent value
    // gets no line, so it is absent again when the text is parsed.
    w.OptWord("popAddressingFormatType", r.popAddressingFormatType, kAddressingFormatType);
    w.OptText("popServerHostName", r.popServerHostName);
    w.OptText("popServerIPAddress", r.popServerIPAddress);
    w.OptText("popServerIPv6Address", r.popServerIPv6Address);
    w.OptText("accountName", r.accountName);
    w.OptText("password", r.password);
    // The indent is still one blank here and stays so on return. A caller that wants its next tag
    // at the margin has to set the indent back itself, as WriteNotificationMethods does after its
    // loops.
    w.End("MailingNotification");
}

// Follows the pattern of WriteMailingItem, including the one-blank indent left behind on return.
void WriteFtpItem(DocumentWriter& w, const _DVL_FTP_NOTIFICATION& r) {
    w.Indent("").Open("FTPNotification").Indent(" ");
    w.Text("id", r.id);
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    w.OptText("hostName", r.hostName);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    // The login is written with plain Text, without a test for absence, because ReadFtp refuses an
    // item that lacks either element.
    w.Text("userName", r.userName);
    w.Text("password", r.password);
    w.OptBoolean("passiveModeEnabled", r.passiveModeEnabled);
    w.OptText("uploadPath", r.uploadPath);
    w.OptText("baseFileName", r.baseFileName);
    w.End("FTPNotification");
}

// Leaves the indent at one blank like the other two item writers, so the three can be used in the
// same way by list code.
void WriteHttpHostItem(DocumentWriter& w, const _DVL_HTTP_HOST_NOTIFICATION& r) {
    w.Indent("").Open("HttpHostNotification").Indent(" ");
    w.Text("id", r.id);
    w.Text("url", r.url);
    w.Word("protocolType", r.protocolType, kProtocolType);
    w.Word("parameterFormatType", r.parameterFormatType, kParameterFormatType);
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    w.OptText("hostName", r.hostName);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    w.OptText("userName", r.userName);
    w.OptText("password", r.password);
    w.OptWord("httpAuthenticationMethod", r.httpAuthenticationMethod, kHttpAuthenticationMethod);
    w.End("HttpHostNotification");
}

}  // namespace dorvel

using namespace dorvel;

// The short form is the Whole form with a null texts pointer, so both take the same path and give
// the same result codes.
int32_t DVL_ParseMailingNotificationList(const char* text, int32_t index, _DVL_MAILING_NOTIFICATION* mailing) {
    return DVL_ParseMailingNotificationListWhole(text, index, mailing, nullptr);
}

int32_t DVL_ParseMailingNotificationListWhole(const char* text, int32_t index, _DVL_MAILING_NOTIFICATION* mailing,
                                              const _DVL_WHOLE_TEXTS* texts) {
    // The two names are the root element and the repeated child, and index picks which child goes
    // to ReadMailing. The three notification lists pass kPsiaList, an argument the overlay lists
    // leave out, so keep it when copying this call.
    return ParseListItem(text, "MailingNotificationList", "MailingNotification", index, mailing, ReadMailing, kPsiaList,
                         texts);
}

// Expects the item itself as the root element. Text whose root is MailingNotificationList belongs
// to the list export above.
int32_t DVL_ParseMailingNotification(const char* text, _DVL_MAILING_NOTIFICATION* mailing) {
    return ParseText(text, "MailingNotification", mailing, ReadMailing);
}

// The record comes by value, so the address passed on is that of this call's own copy. It stays
// valid until the make-up returns, and the caller's record cannot change.
int32_t DVL_MakeUpMailingNotification(_DVL_MAILING_NOTIFICATION mailing, char* buffer, uint32_t capacity,
                                      uint32_t* length) {
    return DVL_MakeUpMailingNotificationWhole(&mailing, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpMailingNotificationWhole(const _DVL_MAILING_NOTIFICATION* mailing, const _DVL_WHOLE_TEXTS* texts,
                                           char* buffer, uint32_t capacity, uint32_t* length) {
    // The item writer is a template argument, so WriteAlone's instance is an ordinary writer of
    // one record that MakeUpToBuffer can call. Buffer, capacity and length go through unchanged,
    // which leaves their checks to MakeUpToBuffer.
    return MakeUpToBuffer(WriteAlone<_DVL_MAILING_NOTIFICATION, WriteMailingItem>, mailing, buffer, capacity, length,
                          texts);
}

int32_t DVL_MakeUpMailingNotificationList(const _DVL_MAILING_NOTIFICATION* mailings, uint32_t count, char* buffer,
                                          uint32_t capacity, uint32_t* length) {
    // ListWriter receives only the list's element name at run time; the record type and item
    // writer are fixed at compile time. The name must match the one given to ParseListItem, or the
    // list written here could not be read back.
    return MakeUpItems(mailings, count, buffer, capacity, length,
                       ListWriter<_DVL_MAILING_NOTIFICATION, WriteMailingItem>("MailingNotificationList"));
}

int32_t DVL_ParseFTPNotificationList(const char* text, int32_t index, _DVL_FTP_NOTIFICATION* ftp) {
    return DVL_ParseFTPNotificationListWhole(text, index, ftp, nullptr);
}

int32_t DVL_ParseFTPNotificationListWhole(const char* text, int32_t index, _DVL_FTP_NOTIFICATION* ftp,
                                          const _DVL_WHOLE_TEXTS* texts) {
    // Same route as the mailing list, with ReadFtp as the reader. The type of the ftp pointer must
    // agree with the record type that the reader takes.
    return ParseListItem(text, "FTPNotificationList", "FTPNotification", index, ftp, ReadFtp, kPsiaList,
                         texts);
}

int32_t DVL_ParseFTPNotification(const char* text, _DVL_FTP_NOTIFICATION* ftp) {
    return ParseText(text, "FTPNotification", ftp, ReadFtp);
}

int32_t DVL_MakeUpFTPNotification(_DVL_FTP_NOTIFICATION ftp, char* buffer, uint32_t capacity,
                                  uint32_t* length) {
    return DVL_MakeUpFTPNotificationWhole(&ftp, nullptr, buffer, capacity, length);
}

// Takes a pointer, so the record is not copied, and it must stay unchanged and alive during the
// call.
int32_t DVL_MakeUpFTPNotificationWhole(const _DVL_FTP_NOTIFICATION* ftp, const _DVL_WHOLE_TEXTS* texts,
                                       char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_FTP_NOTIFICATION, WriteFtpItem>, ftp, buffer, capacity, length,
                          texts);
}

int32_t DVL_MakeUpFTPNotificationList(const _DVL_FTP_NOTIFICATION* ftps, uint32_t count, char* buffer,
                                      uint32_t capacity, uint32_t* length) {
    return MakeUpItems(ftps, count, buffer, capacity, length,
                       ListWriter<_DVL_FTP_NOTIFICATION, WriteFtpItem>("FTPNotificationList"));
}

int32_t DVL_ParseHttpHostNotificationList(const char* text, int32_t index, _DVL_HTTP_HOST_NOTIFICATION* host) {
    return DVL_ParseHttpHostNotificationListWhole(text, index, host, nullptr);
}

int32_t DVL_ParseHttpHostNotificationListWhole(const char* text, int32_t index, _DVL_HTTP_HOST_NOTIFICATION* host,
                                               const _DVL_WHOLE_TEXTS* texts) {
    // ReadHttpHost is applied to the chosen item, so a missing url or protocolType there is
    // handled just as in the single document.
    return ParseListItem(text, "HttpHostNotificationList", "HttpHostNotification", index, host, ReadHttpHost, kPsiaList,
                         texts);
}

int32_t DVL_ParseHttpHostNotification(const char* text, _DVL_HTTP_HOST_NOTIFICATION* host) {
    return ParseText(text, "HttpHostNotification", host, ReadHttpHost);
}

int32_t DVL_MakeUpHttpHostNotification(_DVL_HTTP_HOST_NOTIFICATION host, char* buffer, uint32_t capacity,
                                       uint32_t* length) {
    return DVL_MakeUpHttpHostNotificationWhole(&host, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpHttpHostNotificationWhole(const _DVL_HTTP_HOST_NOTIFICATION* host, const _DVL_WHOLE_TEXTS* texts,
                                            char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_HTTP_HOST_NOTIFICATION, WriteHttpHostItem>, host, buffer, capacity, length,
                          texts);
}

int32_t DVL_MakeUpHttpHostNotificationList(const _DVL_HTTP_HOST_NOTIFICATION* hosts, uint32_t count, char* buffer,
                                           uint32_t capacity, uint32_t* length) {
    // Only count tells how many records are behind the pointer, so it must not exceed the length
    // of the caller's array.
    return MakeUpItems(hosts, count, buffer, capacity, length,
                       ListWriter<_DVL_HTTP_HOST_NOTIFICATION, WriteHttpHostItem>("HttpHostNotificationList"));
}

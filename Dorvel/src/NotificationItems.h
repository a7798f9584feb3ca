// The mailing, FTP and HTTP-host notification items: written alone, in their
// lists and inside EventNotificationMethods, always the same lines.
#pragma once

#include "DocumentWriter.h"
#include "Dorvel.h"

namespace dorvel {

// From the item's start tag (at the margin, with version and namespace) to
// its closing tag (one blank in), each line ending with a line feed.
void WriteMailingItem(DocumentWriter& w, const _DVL_MAILING_NOTIFICATION& r);
void WriteFtpItem(DocumentWriter& w, const _DVL_FTP_NOTIFICATION& r);
void WriteHttpHostItem(DocumentWriter& w, const _DVL_HTTP_HOST_NOTIFICATION& r);

}  // namespace dorvel

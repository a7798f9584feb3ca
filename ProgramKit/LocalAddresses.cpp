/*
 * Lists the adapters anew on each call and formats their addresses; no adapters give an empty
 * list.
 */
#include "LocalAddresses.h"

#include "Adapters.h"
#include "Socket.h"

namespace varkel::programs {

QStringList LocalIpv4Addresses()
{
    QStringList out;
    for (const auto& adapter : varkel::net::ListIpv4Adapters(false))
        out.append(QString::fromStdString(varkel::net::FormatIpv4(adapter.address)));
    return out;
}

} // namespace varkel::programs

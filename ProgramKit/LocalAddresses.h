// The PC's own IPv4 addresses, as the programs show and offer them (for a
// camera to push to): one per adapter that is up, loopback left out.
#pragma once

#include <QStringList>

namespace varkel::programs {

// Dotted texts in the system's adapter order.
QStringList LocalIpv4Addresses();

} // namespace varkel::programs

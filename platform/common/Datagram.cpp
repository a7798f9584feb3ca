/*
 * Small wrappers around the socket calls for single datagrams. Each repeats its call when a signal
 * interrupts it and passes other errors on through its return value, with errno left as the call
 * set it.
 */
#include "Datagram.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace varkel::net {

// One byte of buffer is enough, since MSG_TRUNC makes recv return the real length: 1400 for a
// datagram of 1400 bytes. A result of 0 is a waiting empty datagram, not an error.
long PendingDatagramSize(int fd) noexcept
{
    char probe = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, &probe, sizeof probe, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

// Reading one byte removes the whole datagram, as UDP throws the rest away. With nothing waiting
// the result is false too.
bool DiscardDatagram(int fd) noexcept
{
    char sink = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, &sink, sizeof sink, MSG_TRUNC | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        return n >= 0;
    }
}

long SendToVia(int fd, const void* data, size_t len, in_addr dest, uint16_t port,
               unsigned ifindex, in_addr source) noexcept
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = dest;

    iovec iov{const_cast<void*>(data), len};
    // Aligned for cmsghdr because the macros below access the buffer through that type.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;

    cmsghdr* cm = CMSG_FIRSTHDR(&msg);
    cm->cmsg_level = IPPROTO_IP;
    cm->cmsg_type = IP_PKTINFO;
    // CMSG_LEN counts the header and data without the trailing padding that CMSG_SPACE reserves.
    cm->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(ifindex);
    info.ipi_spec_dst = source;
    std::memcpy(CMSG_DATA(cm), &info, sizeof info);

    for (;;) {
        const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

} // namespace varkel::net

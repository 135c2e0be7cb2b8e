#include "PrivateNetwork.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PrivateNetwork {

bool enter(QString *why)
{
    if (unshare(CLONE_NEWNET) != 0) {
        *why = QStringLiteral("no network namespace of its own (%1): run as root").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The new namespace has a loopback interface, down.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (!up)
        *why = QStringLiteral("the loopback interface would not come up (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    return up;
}

} // namespace PrivateNetwork

#pragma once

#include <QString>

// Real pages link to hosts on the internet, and a crawl of them follows those links. A test or
// benchmark that crawls them first moves its process into a network namespace of its own, where
// only the loopback interface exists: a request or name lookup for any other address fails at
// once and nothing leaves the machine. Children started afterwards (gleanor-run, Chromium) are
// in it too. Must be called before any thread starts; needs root (CAP_SYS_ADMIN).
namespace PrivateNetwork {

// True when this process is now in such a namespace; otherwise why not.
bool enter(QString *why);

} // namespace PrivateNetwork

#pragma once

#include <functional>
#include <string>

namespace factory {

// Whether the machine could reach the internet, as far as it knows without sending anything:
// a default route over IPv4 or IPv6. The routing tables are those of /proc/net/route and
// /proc/net/ipv6_route.
bool HasDefaultRoute(const std::string& Ipv4Table, const std::string& Ipv6Table);

// The check the window uses: TORVAN_ONLINE_CHECK=off never finds a connection (a machine
// where the start page must stay empty); anything else, or nothing, looks for a default route.
std::function<bool()> SystemOnlineCheck();

}  // namespace factory

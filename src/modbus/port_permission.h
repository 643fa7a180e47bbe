#pragma once

#include <optional>
#include <string>

namespace modbus {

// A serial port this user may not open for lack of permission, and what would let them: the
// group to join. That is the device's own group when that group may read and write it, and
// otherwise dialout, the group Debian's udev gives serial ports (a device left to root alone
// is how a port looks before its rules ran). Nothing when the port may be opened, does not
// exist, is refused for another reason, or the user is in the group already (joining it
// again would not help). A new group counts only from the user's next login.
std::optional<std::string> GroupToJoin(const std::string& Port);

}  // namespace modbus

/*
 * Works out which group would let the user open a serial port that refuses them. GroupToJoin
 * confirms that the port exists and is refused with EACCES, picks the device's own group or
 * dialout, and returns nothing when the process already has that group.
 */
#include "modbus/port_permission.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "modbus/serial_ports.h"

namespace modbus {

namespace {

constexpr const char* SerialGroup = "dialout";

std::optional<gid_t> GroupId(const std::string& Name) {
  std::vector<char> Buffer(16384);
  group G{};
  group* Found = nullptr;
  // A missing entry counts as success with Found left null, so both are tested.
  if (::getgrnam_r(Name.c_str(), &G, Buffer.data(), Buffer.size(), &Found) != 0 || !Found)
    return std::nullopt;
  return Found->gr_gid;
}

std::optional<std::string> GroupName(gid_t Id) {
  std::vector<char> Buffer(16384);
  group G{};
  group* Found = nullptr;
  if (::getgrgid_r(Id, &G, Buffer.data(), Buffer.size(), &Found) != 0 || !Found)
    return std::nullopt;
  return std::string(Found->gr_name);
}

bool InSession(gid_t Id) {
  // getgroups may leave out the effective group, so it is compared separately.
  if (::getegid() == Id) return true;
  const int Count = ::getgroups(0, nullptr);
  if (Count <= 0) return false;
  std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
  const int Got = ::getgroups(Count, Groups.data());
  for (int I = 0; I < Got; ++I)
    if (Groups[static_cast<std::size_t>(I)] == Id) return true;
  return false;
}

}  // namespace

std::optional<std::string> GroupToJoin(const std::string& Port) {
  const std::string Path = PortPath(Port);
  struct stat St {};
  if (::stat(Path.c_str(), &St) != 0) return std::nullopt;
  // As open() will judge it: with the effective user and groups of this process.
  if (::faccessat(AT_FDCWD, Path.c_str(), R_OK | W_OK, AT_EACCESS) == 0 || errno != EACCES)
    return std::nullopt;
  // Both bits are required: mode 0640 lets the group only read, so dialout is chosen instead.
  const bool GroupMayUse = (St.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  std::optional<std::string> Group = GroupMayUse ? GroupName(St.st_gid) : std::nullopt;
  std::optional<gid_t> Id = GroupMayUse ? std::optional<gid_t>(St.st_gid) : std::nullopt;
  if (!Group || *Group == "root") {
    Group = SerialGroup;
    Id = GroupId(SerialGroup);
  }
  // If the system has no dialout group, Id is empty and the name is still returned.
  if (Id && InSession(*Id)) return std::nullopt;
  return Group;
}

}  // namespace modbus

// What the port list and the port checks tell a Linux user about a port: the adapter's stable
// name under /dev/serial/by-id, and the group to join when the port may not be opened.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modbus/port_permission.h"
#include "modbus/serial_ports.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TTempFolder;

TEST(StableName, IsTheByIdLinkThatLeadsToThePort) {
  TTempFolder Root;
  fs::create_directories(Root / "dev");
  fs::create_directories(Root / "by-id");
  for (const char* Device : {"ttyUSB0", "ttyUSB1", "ttyACM0"})
    std::ofstream(Root / "dev/" + Device);
  // Relative links, as udev makes them.
  fs::create_symlink("../dev/ttyUSB0", Root / "by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
  fs::create_symlink("../dev/ttyUSB0", Root / "by-id/usb-Zz_second_name_of_the_same-if00");
  fs::create_symlink("../dev/ttyACM0", Root / "by-id/usb-Torvan_USB_Serial_0042-if00");
  fs::create_symlink("../dev/ttyUSB9", Root / "by-id/usb-unplugged-if00-port0");

  const struct {
    const char* Name;
    std::string Port, ByIdFolder, Expected;
  } Cases[] = {
      {"Linked", Root / "dev/ttyUSB0", Root / "by-id",
       Root / "by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"},
      {"AnotherAdapter", Root / "dev/ttyACM0", Root / "by-id",
       Root / "by-id/usb-Torvan_USB_Serial_0042-if00"},
      {"NoLinkToIt", Root / "dev/ttyUSB1", Root / "by-id", ""},
      {"NoSuchPort", Root / "dev/ttyUSB9", Root / "by-id", ""},
      {"NoByIdFolder", Root / "dev/ttyUSB0", Root / "none", ""},
      {"ThePortGivenByItsStableName", Root / "by-id/usb-Torvan_USB_Serial_0042-if00",
       Root / "by-id", Root / "by-id/usb-Torvan_USB_Serial_0042-if00"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(modbus::StableName(C.Port, C.ByIdFolder), C.Expected);
  }
}

std::optional<gid_t> Gid(const char* Name) {
  const group* G = ::getgrnam(Name);
  return G ? std::optional<gid_t>(G->gr_gid) : std::nullopt;
}

// GroupToJoin(Port) as seen by an ordinary user (nobody), with these supplementary groups:
// a child process drops root's rights and reports through a pipe.
std::optional<std::string> AsOrdinaryUser(const std::string& Port,
                                          const std::vector<gid_t>& Groups = {}) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return "pipe failed";
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    const uid_t Nobody = 65534;
    if (::setgroups(Groups.size(), Groups.data()) != 0 || ::setgid(Nobody) != 0 ||
        ::setuid(Nobody) != 0)
      ::_exit(2);
    const auto Group = modbus::GroupToJoin(Port);
    const std::string Answer = Group ? "group " + *Group : "none";
    const bool Written =
        ::write(Pipe[1], Answer.data(), Answer.size()) == static_cast<ssize_t>(Answer.size());
    ::_exit(Written ? 0 : 3);
  }
  ::close(Pipe[1]);
  std::string Answer;
  char Buffer[256];
  for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Answer.append(Buffer, N);
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return "child failed";
  if (Answer == "none") return std::nullopt;
  return Answer.substr(6);
}

// A port refused for lack of permission names the group that would let the user open it; one
// the user may open, or that joining a group would not open, names none.
TEST(GroupToJoin, NamesTheGroupThatMayUseThePort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to change the device and drop to nobody";
  const auto Dialout = Gid("dialout"), Uucp = Gid("uucp");
  ASSERT_TRUE(Dialout && Uucp) << "Debian's dialout and uucp groups";

  testsupport::TPtyPair Port;
  const struct {
    const char* Name;
    mode_t Mode;
    gid_t Group;
    std::vector<gid_t> UserGroups;
    std::optional<std::string> Expected;
  } Cases[] = {
      {"SerialDevice", 0660, *Dialout, {}, "dialout"},
      {"RootOnlyBeforeUdevRules", 0600, 0, {}, "dialout"},
      {"RootGroupDevice", 0660, 0, {}, "dialout"},
      {"AnotherDistributionsGroup", 0660, *Uucp, {}, "uucp"},
      {"OpenToAll", 0666, 0, {}, std::nullopt},
      {"UserInTheGroup", 0660, *Dialout, {*Dialout}, std::nullopt},
      {"UserInTheGroupButRootOnly", 0600, *Dialout, {*Dialout}, std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(::chown(Port.SlavePath().c_str(), 0, C.Group), 0);
    ASSERT_EQ(::chmod(Port.SlavePath().c_str(), C.Mode), 0);
    EXPECT_EQ(AsOrdinaryUser(Port.SlavePath(), C.UserGroups), C.Expected);
  }
  EXPECT_EQ(AsOrdinaryUser(Port.SlavePath() + "-missing"), std::nullopt);
  // Root itself may open anything.
  EXPECT_EQ(modbus::GroupToJoin(Port.SlavePath()), std::nullopt);
}

}  // namespace

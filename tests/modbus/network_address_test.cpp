// Network addresses as ports: how they are written, how they sit among the entries of
// TORVAN_SERIAL_PORTS, and the MBAP framing that carries RTU frames over Modbus TCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modbus/checksums.h"
#include "modbus/exception_text.h"
#include "modbus/mbap.h"
#include "modbus/network_address.h"
#include "modbus/serial_ports.h"

using namespace modbus;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct TAddressCase {
  const char* Text;
  // When false, the fields after it are not compared; only the error text is checked.
  bool Valid;
  TNetworkKind Kind;
  // Held without the brackets of an IPv6 address; HostAndPort puts them back, so "::1" with 1502
  // reads "[::1]:1502".
  const char* Host;
  const char* Service;
  const char* HostAndPort;
};

TEST(NetworkAddress, ParsesWhatTheTechnicianTypes) {
  const TAddressCase Cases[] = {
      {"tcp://192.168.0.7", true, TNetworkKind::ModbusTcp, "192.168.0.7", "502", "192.168.0.7:502"},
      {"tcp://gw.local:1502", true, TNetworkKind::ModbusTcp, "gw.local", "1502", "gw.local:1502"},
      {"tcp://[::1]:1502", true, TNetworkKind::ModbusTcp, "::1", "1502", "[::1]:1502"},
      {"tcp://[fe80::1]", true, TNetworkKind::ModbusTcp, "fe80::1", "502", "[fe80::1]:502"},
      {"rtu+tcp://10.0.0.2:4001", true, TNetworkKind::RtuOverTcp, "10.0.0.2", "4001",
       "10.0.0.2:4001"},
      {"tcp://127.0.0.1:65535", true, TNetworkKind::ModbusTcp, "127.0.0.1", "65535",
       "127.0.0.1:65535"},
      // A transparent gateway has no standard port; the rest are plainly wrong.
      {"rtu+tcp://10.0.0.2", false, {}, "", "", ""},
      {"tcp://", false, {}, "", "", ""},
      {"tcp://:502", false, {}, "", "", ""},
      {"tcp://host:0", false, {}, "", "", ""},
      {"tcp://host:65536", false, {}, "", "", ""},
      {"tcp://host:12x", false, {}, "", "", ""},
      {"tcp://host:", false, {}, "", "", ""},
      {"tcp://::1", false, {}, "", "", ""},
      {"tcp://[::1", false, {}, "", "", ""},
      {"tcp://[::1]x", false, {}, "", "", ""},
      {"tcp://a/b", false, {}, "", "", ""},
      {"udp://host:502", false, {}, "", "", ""},
      {"/dev/ttyUSB0", false, {}, "", "", ""},
  };
  for (const auto& C : Cases) {
    std::string Error;
    const auto A = ParseNetworkAddress(C.Text, &Error);
    // Has to be an ASSERT: on a mismatch the code below would read an address that is not there,
    // or skip one that is.
    ASSERT_EQ(A.has_value(), C.Valid) << C.Text;
    if (!A) {
      // rfind with position 0 matches only at the start, so the message must begin with the text
      // as typed, then a colon and a space.
      EXPECT_EQ(Error.rfind(std::string(C.Text) + ": ", 0), 0u) << C.Text << ": " << Error;
      continue;
    }
    EXPECT_EQ(A->Kind, C.Kind) << C.Text;
    EXPECT_EQ(A->Host, C.Host) << C.Text;
    EXPECT_EQ(A->Service, C.Service) << C.Text;
    EXPECT_EQ(HostAndPort(*A), C.HostAndPort) << C.Text;
    EXPECT_EQ(PortPath(C.Text), C.Text) << "a network address is no path under /dev";
  }
}

TEST(NetworkAddress, TakesItsColonsAlongInTheListOfExtraPorts) {
  std::vector<std::string> Ports;
  ListSerialPorts(Ports, "/nonexistent-sysfs",
                  "/tmp/sim-a:tcp://127.0.0.1:1502:rtu+tcp://[::1]:4001:tcp://gw::/tmp/sim-b:"
                  "tcp://[fe80::2]");
  EXPECT_EQ(Ports,
            (std::vector<std::string>{"/tmp/sim-a", "tcp://127.0.0.1:1502", "rtu+tcp://[::1]:4001",
                                      "tcp://gw", "/tmp/sim-b", "tcp://[fe80::2]"}));
}

Bytes WithCrc(Bytes Frame) {
  // Taken before the first push_back, since the appended bytes must not count. The low byte goes
  // first, as on an RTU line.
  const std::uint16_t Crc = CRC16(Frame.data(), Frame.size());
  Frame.push_back(static_cast<std::uint8_t>(Crc & 0xFF));
  Frame.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Frame;
}

TEST(Mbap, CarriesTheRtuFrameWithoutItsCrc) {
  // Read holding registers 0x006B, 3 registers, unit 0x11: the request of the Modbus TCP
  // implementation guide's example, transaction 0x0001.
  const Bytes Rtu = WithCrc({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03});
  // The 8 RTU bytes lose their 2 CRC bytes, and 6 header bytes go in front: transaction, protocol
  // 0 and length, two bytes each, high byte first. That makes 12 bytes.
  const auto Frame = RtuToMbap(Rtu.data(), Rtu.size(), 0x0001);
  ASSERT_TRUE(Frame);
  EXPECT_EQ(*Frame,
            (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}));
  // Only a pointer is passed, so the caller must have all 7 header bytes ready, the unit included.
  const auto Header = DecodeMbapHeader(Frame->data());
  ASSERT_TRUE(Header);
  EXPECT_EQ(Header->TransactionId, 1);
  // The length counts what follows it: the unit and 5 bytes of PDU.
  EXPECT_EQ(Header->Length, 6);
  EXPECT_EQ(Header->Unit, 0x11);
  // The way back works out the CRC anew, since the network frame carries none, and must give the
  // same RTU bytes.
  EXPECT_EQ(MbapToRtu(Frame->data(), Frame->size()), Rtu);
}

TEST(Mbap, RefusesWhatCannotStartAFrame) {
  // The length must lie between 2 and 254, as it counts the unit and a PDU of 1 to 253 bytes. Both
  // protocol bytes must be zero.
  const struct {
    Bytes Header;
    bool Valid;
  } Cases[] = {
      {{0x12, 0x34, 0x00, 0x00, 0x00, 0x02, 0x01}, true},   // unit and function code only
      {{0x12, 0x34, 0x00, 0x00, 0x00, 0xFE, 0x01}, true},   // 253 bytes of PDU
      {{0x12, 0x34, 0x00, 0x00, 0x00, 0xFF, 0x01}, false},  // one more than any PDU
      {{0x12, 0x34, 0x00, 0x00, 0x00, 0x01, 0x01}, false},  // no function code
      {{0x12, 0x34, 0x00, 0x00, 0x00, 0x00, 0x01}, false},
      {{0x12, 0x34, 0x00, 0x01, 0x00, 0x06, 0x01}, false},  // another protocol
      {{0x12, 0x34, 0x01, 0x00, 0x00, 0x06, 0x01}, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(DecodeMbapHeader(C.Header.data()).has_value(), C.Valid);
  // Address, function code and CRC already take four bytes, so three cannot be an RTU frame.
  const Bytes Short = {0x01, 0x03, 0x00};
  EXPECT_FALSE(RtuToMbap(Short.data(), Short.size(), 1));
  const Bytes Long(257, 0x01);  // one byte more than the longest RTU frame
  EXPECT_FALSE(RtuToMbap(Long.data(), Long.size(), 1));
}

TEST(GatewayExceptions, AreSaidInWords) {
  EXPECT_EQ(GatewayExceptionText(0x0A), "gateway path unavailable");
  EXPECT_EQ(GatewayExceptionText(0x0B), "gateway target did not respond");
  // Code 0x04 is reported by the device itself and not by a gateway, so it gets no text here.
  EXPECT_EQ(GatewayExceptionText(0x04), "");
}

}  // namespace

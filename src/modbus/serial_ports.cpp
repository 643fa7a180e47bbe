#include "modbus/serial_ports.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "modbus/network_address.h"

namespace modbus {

namespace fs = std::filesystem;

namespace {

// A ttyS entry exists for every legacy slot the 8250 driver reserves; only those whose port
// type is not "unknown" (0) have a UART.
bool HasUart(const fs::path& Entry) {
  std::ifstream Type(Entry / "type");
  int Value = 0;
  if (!(Type >> Value)) return true;  // drivers without the attribute are real devices
  return Value != 0;
}

bool IsRealSerialDevice(const fs::directory_entry& Entry) {
  std::error_code Ec;
  if (!fs::exists(Entry.path() / "device", Ec)) return false;  // virtual consoles, ptys
  const std::string Name = Entry.path().filename().string();
  if (Name.rfind("ttyS", 0) == 0) return HasUart(Entry.path());
  return true;
}

// Where the entry of TORVAN_SERIAL_PORTS starting at Start ends. Entries are separated by
// ':', but a network address holds colons of its own: after its scheme, a bracketed IPv6
// host and a ':PORT' belong to it.
std::size_t EntryEnd(const std::string& List, std::size_t Start) {
  const std::string Entry = List.substr(Start);
  if (!IsNetworkAddress(Entry)) return List.find(':', Start);
  std::size_t At = Start + Entry.find("//") + 2;
  if (At < List.size() && List[At] == '[') {
    const std::size_t Close = List.find(']', At);
    if (Close == std::string::npos) return std::string::npos;
    At = Close + 1;
  } else {
    At = std::min(List.find(':', At), List.size());
  }
  if (At < List.size() && List[At] == ':') {
    std::size_t Digits = At + 1;
    while (Digits < List.size() && std::isdigit(static_cast<unsigned char>(List[Digits]))) ++Digits;
    if (Digits > At + 1) At = Digits;
  }
  return List.find(':', At);
}

}  // namespace

void ListSerialPorts(std::vector<std::string>& Strings, const std::string& SysClassTty,
                     const char* ExtraPorts) {
  Strings.clear();
  std::vector<std::string> Found;
  std::error_code Ec;
  for (fs::directory_iterator It(SysClassTty, Ec), End; !Ec && It != End; It.increment(Ec)) {
    if (IsRealSerialDevice(*It)) Found.push_back(It->path().filename().string());
  }
  std::sort(Found.begin(), Found.end());
  Strings = std::move(Found);

  if (ExtraPorts == nullptr) return;
  std::string Rest = ExtraPorts;
  std::size_t Start = 0;
  while (Start <= Rest.size()) {
    const std::size_t Colon = std::min(EntryEnd(Rest, Start), Rest.size());
    // A device the machine lists already ("/dev/ttyS0" beside "ttyS0"), or an entry given
    // twice, is scanned once.
    const std::string Entry = Rest.substr(Start, Colon - Start);
    const std::string Path = PortPath(Entry);
    const auto Same = [&](const std::string& Port) { return PortPath(Port) == Path; };
    if (!Entry.empty() && std::none_of(Strings.begin(), Strings.end(), Same))
      Strings.push_back(Entry);
    Start = Colon + 1;
  }
}

void ListSerialPorts(std::vector<std::string>& Strings) {
  ListSerialPorts(Strings, "/sys/class/tty", std::getenv("TORVAN_SERIAL_PORTS"));
}

std::string PortPath(const std::string& Port) {
  if (IsNetworkAddress(Port)) return Port;
  return Port.find('/') == std::string::npos ? "/dev/" + Port : Port;
}

std::string StableName(const std::string& Port, const std::string& ByIdFolder) {
  std::error_code Ec;
  const fs::path Device = fs::canonical(PortPath(Port), Ec);
  if (Ec) return "";
  // Several links may lead to one device (an adapter with two names); the first by name is
  // the same one every time.
  std::vector<std::string> Names;
  for (fs::directory_iterator It(ByIdFolder, Ec), End; !Ec && It != End; It.increment(Ec)) {
    std::error_code LinkEc;
    if (fs::canonical(It->path(), LinkEc) == Device && !LinkEc)
      Names.push_back(It->path().string());
  }
  if (Names.empty()) return "";
  return *std::min_element(Names.begin(), Names.end());
}

}  // namespace modbus

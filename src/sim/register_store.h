#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// How a request for registers fares: a controller answers an address it does not have with
// "illegal data address" and a value it will not take with "illegal data value".
enum class TAccess { Ok, IllegalAddress, IllegalValue };

// The controller's flat holding registers: named areas of consecutive registers, each
// readable and/or writable, and kept in the state file when persistent. A request is served
// only when every register it touches exists (and is writable, for a write).
class TRegisterStore {
 public:
  struct TArea {
    std::string Name;
    std::uint16_t First = 0;
    std::uint16_t Count = 0;
    bool Readable = true;
    bool Writable = false;
    bool Persistent = false;
  };

  TRegisterStore();

  // Adds an area with its initial contents (zeros where Initial is short). Areas never
  // overlap; adding one that would is a programming error and throws.
  void AddArea(const TArea& Area, const std::vector<std::uint16_t>& Initial = {});

  // The area holding Addr, or null.
  const TArea* AreaOf(std::uint16_t Addr) const;
  const TArea* AreaNamed(const std::string& Name) const;
  const std::vector<TArea>& Areas() const { return FAreas; }

  bool CanRead(std::uint16_t Start, std::size_t Count) const;
  bool CanWrite(std::uint16_t Start, std::size_t Count) const;

  std::uint16_t Get(std::uint16_t Addr) const { return FValues[Addr]; }
  void Set(std::uint16_t Addr, std::uint16_t Value) { FValues[Addr] = Value; }
  std::vector<std::uint16_t> Get(std::uint16_t Start, std::size_t Count) const;
  void Set(std::uint16_t Start, const std::vector<std::uint16_t>& Values);
  // The contents of a named area.
  std::vector<std::uint16_t> AreaValues(const std::string& Name) const;

 private:
  bool Covers(std::uint16_t Start, std::size_t Count, bool Write) const;

  std::vector<TArea> FAreas;
  std::vector<std::int16_t> FAreaIndex;  // per address: index into FAreas, -1 for none
  std::vector<std::uint16_t> FValues;    // per address
};

}  // namespace sim

/*
 * Keeps a value and an area index for each of the 65536 addresses, so finding a register's area is
 * one lookup. AddArea claims addresses and fills them; CanRead and CanWrite test a range against
 * those claims. Get and Set check no permissions themselves.
 */
#include "sim/register_store.h"

#include <stdexcept>

namespace sim {

namespace {
constexpr std::size_t AddressSpace = 65536;
}

TRegisterStore::TRegisterStore() : FAreaIndex(AddressSpace, -1), FValues(AddressSpace, 0) {}

void TRegisterStore::AddArea(const TArea& Area, const std::vector<std::uint16_t>& Initial) {
  // Summed as size_t, the end cannot wrap at 16 bits: First 65535 with Count 1 gives 65536 and
  // fits, Count 2 is refused. Both checks precede the first change, so a refused area leaves the
  // store untouched.
  if (Area.Count == 0 || std::size_t{Area.First} + Area.Count > AddressSpace)
    throw std::logic_error("register area " + Area.Name + " out of range");
  for (std::size_t A = Area.First; A < std::size_t{Area.First} + Area.Count; ++A)
    if (FAreaIndex[A] >= 0) throw std::logic_error("register area " + Area.Name + " overlaps");
  const auto Index = static_cast<std::int16_t>(FAreas.size());
  FAreas.push_back(Area);
  for (std::size_t I = 0; I < Area.Count; ++I) {
    FAreaIndex[Area.First + I] = Index;
    FValues[Area.First + I] = I < Initial.size() ? Initial[I] : 0;
  }
}

const TRegisterStore::TArea* TRegisterStore::AreaOf(std::uint16_t Addr) const {
  const auto Index = FAreaIndex[Addr];
  // Points into FAreas, so a later AddArea may invalidate it when the vector grows.
  return Index < 0 ? nullptr : &FAreas[static_cast<std::size_t>(Index)];
}

const TRegisterStore::TArea* TRegisterStore::AreaNamed(const std::string& Name) const {
  for (const auto& A : FAreas)
    if (A.Name == Name) return &A;
  return nullptr;
}

bool TRegisterStore::Covers(std::uint16_t Start, std::size_t Count, bool Write) const {
  if (Count == 0 || Start + Count > AddressSpace) return false;
  // A range may run across adjoining areas as long as each grants the access; a single gap refuses
  // it all.
  for (std::size_t A = Start; A < Start + Count; ++A) {
    const TArea* Area = AreaOf(static_cast<std::uint16_t>(A));
    if (!Area || !(Write ? Area->Writable : Area->Readable)) return false;
  }
  return true;
}

bool TRegisterStore::CanRead(std::uint16_t Start, std::size_t Count) const {
  return Covers(Start, Count, false);
}

bool TRegisterStore::CanWrite(std::uint16_t Start, std::size_t Count) const {
  return Covers(Start, Count, true);
}

std::vector<std::uint16_t> TRegisterStore::Get(std::uint16_t Start, std::size_t Count) const {
  std::vector<std::uint16_t> Out;
  // A range past address 65535 is cut short, so fewer than Count values may come back.
  for (std::size_t I = 0; I < Count && Start + I < AddressSpace; ++I)
    Out.push_back(FValues[Start + I]);
  return Out;
}

void TRegisterStore::Set(std::uint16_t Start, const std::vector<std::uint16_t>& Values) {
  for (std::size_t I = 0; I < Values.size() && Start + I < AddressSpace; ++I)
    FValues[Start + I] = Values[I];
}

std::vector<std::uint16_t> TRegisterStore::AreaValues(const std::string& Name) const {
  const TArea* A = AreaNamed(Name);
  return A ? Get(A->First, A->Count) : std::vector<std::uint16_t>{};
}

}  // namespace sim

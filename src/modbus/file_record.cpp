/*
 * Holds file-record sub-requests and the list that owns them. The constructor and the setters for
 * start and count share one range check, so a record never extends past register 9999. The list
 * keeps each record behind its own pointer, so a reference returned by Add stays valid while other
 * records come and go, until its own record is deleted.
 */
#include "modbus/file_record.h"

#include <stdexcept>
#include <string>

#include "modbus/modbus_error.h"

namespace modbus {

TModbusFileRecord::TModbusFileRecord(std::uint16_t AFileID, std::uint16_t AStartReg,
                                     std::int32_t ARegCount)
    : FFileID(AFileID) {
  AdjustRange(AStartReg, ARegCount);
}

// The end is computed in 64 bits so that a large count cannot overflow. Start 9990 with 10
// registers ends at 9999 and passes; 11 registers would be refused.
void TModbusFileRecord::AdjustRange(std::uint16_t AStartReg, std::int32_t ARegCount) {
  // A negative count cannot size an array; it is as invalid as a range past 9999.
  if (static_cast<std::int64_t>(AStartReg) + ARegCount - 1 > 9999 || ARegCount < 0) {
    Raise(msg::InvalidStartReg, AStartReg);
  }
  // Values keep their index, not their register number, when the start moves; a smaller count
  // drops the values at the tail.
  FRegValues.resize(static_cast<std::size_t>(ARegCount), 0);
  FStartReg = AStartReg;
}

void TModbusFileRecord::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= RegCount()) Raise(msg::InvalidRegIndex, Index);
}

std::uint16_t TModbusFileRecord::RegValue(std::int32_t Index) const {
  CheckIndex(Index);
  return FRegValues[static_cast<std::size_t>(Index)];
}

void TModbusFileRecord::SetRegValue(std::int32_t Index, std::uint16_t Value) {
  CheckIndex(Index);
  FRegValues[static_cast<std::size_t>(Index)] = Value;
}

TModbusFileRecord& TModbusFileRecordList::Add(std::uint16_t AFileID, std::uint16_t AStartReg,
                                              std::int32_t ARegCount) {
  // unique_ptr frees the record if the append throws.
  auto Rec = std::make_unique<TModbusFileRecord>(AFileID, AStartReg, ARegCount);
  FList.push_back(std::move(Rec));
  return *FList.back();
}

TModbusFileRecord& TModbusFileRecordList::Add(std::uint16_t AFileID, std::uint16_t AStartReg,
                                              const std::vector<std::uint16_t>& ARegValues) {
  // The record is created with zeros first, so the range is checked before a value is copied.
  auto& Rec = Add(AFileID, AStartReg, static_cast<std::int32_t>(ARegValues.size()));
  for (std::size_t I = 0; I < ARegValues.size(); ++I) {
    Rec.SetRegValue(static_cast<std::int32_t>(I), ARegValues[I]);
  }
  return Rec;
}

void TModbusFileRecordList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= Count()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  }
  FList.erase(FList.begin() + Index);
}

// Compares addresses, not contents, so null gives -1. After a match the record is destroyed and
// FileRecord dangles.
std::int32_t TModbusFileRecordList::Remove(const TModbusFileRecord* FileRecord) {
  for (std::size_t I = 0; I < FList.size(); ++I) {
    if (FList[I].get() == FileRecord) {
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(I));
      return static_cast<std::int32_t>(I);
    }
  }
  return -1;
}

}  // namespace modbus

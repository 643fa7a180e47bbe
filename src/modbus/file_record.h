#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "modbus/modbus_types.h"

namespace modbus {

// One sub-request of the file-record functions (codes 20 and 21): a file number, a start
// register and the register values. Registers of a file are numbered 0..9999.
class TModbusFileRecord {
 public:
  TModbusFileRecord(std::uint16_t AFileID, std::uint16_t AStartReg, std::int32_t ARegCount);

  std::uint16_t FileID() const { return FFileID; }
  void SetFileID(std::uint16_t Value) { FFileID = Value; }
  std::uint16_t StartReg() const { return FStartReg; }
  void SetStartReg(std::uint16_t Value) { AdjustRange(Value, RegCount()); }
  std::int32_t RegCount() const { return static_cast<std::int32_t>(FRegValues.size()); }
  void SetRegCount(std::int32_t Value) { AdjustRange(FStartReg, Value); }

  std::uint16_t RegValue(std::int32_t Index) const;
  void SetRegValue(std::int32_t Index, std::uint16_t Value);
  const TRegValues& RegValues() const { return FRegValues; }

  // Resizes the values (new ones are zero) and stores the start; the range must end at or
  // below register 9999.
  void AdjustRange(std::uint16_t AStartReg, std::int32_t ARegCount);

 private:
  void CheckIndex(std::int32_t Index) const;

  std::uint16_t FFileID;
  TRegValues FRegValues;
  std::uint16_t FStartReg = 0;
};

class TModbusFileRecordList {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  TModbusFileRecord& Items(std::int32_t Index) {
    return *FList.at(static_cast<std::size_t>(Index));
  }
  const TModbusFileRecord& Items(std::int32_t Index) const {
    return *FList.at(static_cast<std::size_t>(Index));
  }

  TModbusFileRecord& Add(std::uint16_t AFileID, std::uint16_t AStartReg, std::int32_t ARegCount);
  TModbusFileRecord& Add(std::uint16_t AFileID, std::uint16_t AStartReg,
                         const std::vector<std::uint16_t>& ARegValues);
  void Clear() { FList.clear(); }
  void Delete(std::int32_t Index);
  // Deletes FileRecord if it is in the list; returns its former index, or -1.
  std::int32_t Remove(const TModbusFileRecord* FileRecord);

 private:
  std::vector<std::unique_ptr<TModbusFileRecord>> FList;
};

}  // namespace modbus

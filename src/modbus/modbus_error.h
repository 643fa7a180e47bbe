#pragma once

#include <stdexcept>
#include <string>

namespace modbus {

// The library's one exception class. Misuse and configuration errors raise it with one of
// the fixed English texts below; transmission outcomes are never raised (they are reported
// in TTransactionInfo::Reply).
class EModbusError : public std::runtime_error {
 public:
  explicit EModbusError(const std::string& Message) : std::runtime_error(Message) {}
};

// Fixed texts. A %d is replaced by the decimal value named where the error is raised.
namespace msg {
inline constexpr const char* NotEnoughSpace =
    "There is not enough space in the buffer to perform the requested action";
inline constexpr const char* InvalidPosition = "Buffer position is invalid (%d)";
inline constexpr const char* InvalidSize = "Buffer size is invalid (%d)";
inline constexpr const char* EncodeFailed = "Failed to encode frame";
inline constexpr const char* DecodeFailed = "Failed to decode frame";
inline constexpr const char* InvalidStartReg = "Starting register index is invalid (%d)";
inline constexpr const char* InvalidRegIndex = "Register index is invalid (%d)";
inline constexpr const char* InternalError = "Internal error";
inline constexpr const char* CouldNotOpen = "Could not open serial port";
inline constexpr const char* BuffersFailed = "Failed to initialize serial I/O buffers";
inline constexpr const char* TimeoutsFailed = "Failed to initialize communication timeouts";
inline constexpr const char* DcbFailed = "Failed to update device control block";
inline constexpr const char* MustNotBeActive =
    "Connection must NOT be active for the requested action to be performed";
inline constexpr const char* MustBeActive =
    "Connection MUST be active for the requested action to be performed";
inline constexpr const char* FlowControlInvalid =
    "Flow control is not valid for the requested action to be performed";
inline constexpr const char* SendFailed =
    "Failed to send frame. %d bytes sent, but only %d were actually written.";
inline constexpr const char* ValueRange = "Value must be between %d and %d";
inline constexpr const char* RegCountRange = "Register count must be between 1 and %d";
inline constexpr const char* BitCountRange = "Discrete i/o count must be between 1 and %d";
inline constexpr const char* InvalidStartBit = "Starting discrete i/o index is invalid (%d)";
inline constexpr const char* InvalidRequestDataSize = "Invalid request data size (%d)";
inline constexpr const char* FileRecordListInvalid = "File record list is empty or invalid";
inline constexpr const char* NoActiveTransaction = "There is no active transaction";
inline constexpr const char* NoActiveConnection = "There is no active connection";
inline constexpr const char* MustBeDisconnected = "Client must be disconnected";
}  // namespace msg

// Builds the message of Text with each %d replaced, in order, by the given values.
std::string FormatMessage(const char* Text, long long A);
std::string FormatMessage(const char* Text, long long A, long long B);

// Raises EModbusError with Text (and its %d values filled in).
[[noreturn]] void Raise(const char* Text);
[[noreturn]] void Raise(const char* Text, long long A);
[[noreturn]] void Raise(const char* Text, long long A, long long B);

}  // namespace modbus

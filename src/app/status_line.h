#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modbus/modbus_types.h"

namespace app {

// The line at the foot of the window: what the suite is doing or has just done, in the
// user's words, where the controller is connected, and what the start page tells the user to
// do next. It only tells: it issues no request and opens no dialog. Anything in the suite can
// post a line with Notice; the scan, the link and the transfers have their own wording here.
class TStatusLine {
 public:
  enum class TState { Idle, Scanning, Connected };

  // A line of news; the latest one is shown.
  void Notice(const std::string& Text);

  // The connect button's scan.
  void ScanStarted();
  void Scanning(const std::string& Port, std::uint32_t Speed);
  // Could not be opened, for the link's Reason (told for a gateway); the scan goes on.
  void PortFailed(const std::string& Port, const std::string& Reason = "");
  // Could not be opened for lack of permission: the user is to join Group and log in again.
  // Until the next press of the button or a connection, the start page says so.
  void PortDenied(const std::string& Port, const std::string& Group);
  void PassSilent(std::uint32_t Speed);  // every port tried at Speed, none answered
  void ScanEnded();                      // no port could be opened: the scan stops
  void ScanStopped();                    // the user pressed the button while it probed
  void NoPorts();
  void Connected(const std::string& Port, std::uint32_t Speed, const std::string& Model);
  // The controller link closed; Lost when the port failed under it (unplugged, gone, a
  // gateway that closed the connection), for the worker's Reason.
  void LinkClosed(const std::string& Port, bool Lost, const std::string& Reason = "");
  // A network address typed by the user could not be taken: the reason why.
  void BadAddress(const std::string& Typed);

  // The transfers.
  void Downloaded();
  void UploadStarted();
  // A write of the upload was confirmed: parameter blocks 1..3, or 4 for the holiday table.
  void BlockSent(int Number);
  // A request of a chain got no normal reply: Function 3 read, 6 or 16 write.
  void RequestFailed(std::uint8_t Function, std::uint16_t Start, modbus::TServerReply Reply,
                     std::uint8_t ExceptionCode);

  const std::string& Text() const { return FText; }
  // "ttyUSB0, 115200 bps" while connected, otherwise "Desconectado".
  std::string Connection() const;
  // The start page's advice for the state the link is in.
  std::string StartPage() const;
  TState State() const { return FState; }
  // Moves whenever anything above changes, so the window redraws only then.
  std::uint64_t Changes() const { return FChanges; }

  // "Blocos 1 e 3 enviados", "Bloco 2 enviado", "Tabela de feriados enviada"...
  static std::string SentText(const std::vector<int>& Blocks);
  // "1, 2 e 3".
  static std::string JoinedList(const std::vector<std::string>& Items);
  static std::string Speed(std::uint32_t Bps);

 private:
  void Set(TState State, const std::string& Text);

  TState FState = TState::Idle;
  std::string FText;
  std::string FPort;
  std::uint32_t FSpeed = 0;
  std::string FModel;
  std::string FScanPort;                     // the port the scan tries now
  std::string FLostPort;                     // the port of the last connection lost
  std::uint32_t FSilentSpeed = 0;            // a pass at this speed found nothing
  std::vector<std::string> FFailedPorts;     // ports of this pass that could not be opened
  std::vector<std::string> FFailedGateways;  // why each gateway of this pass was not reached
  std::vector<std::string> FDeniedPorts;     // ports of this scan refused for lack of permission
  std::string FDeniedGroup;                  // the group that would open them
  std::vector<int> FSent;                    // blocks the current upload has had confirmed
  std::uint64_t FChanges = 0;
};

}  // namespace app

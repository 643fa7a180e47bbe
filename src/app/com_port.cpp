#include "app/com_port.h"

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/link_failure_text.h"
#include "modbus/modbus_connection.h"
#include "modbus/network_address.h"
#include "modbus/posix_serial_device.h"
#include "modbus/serial_ports.h"

namespace app {

namespace {
// How long a gateway may take to accept the loader's connection.
constexpr std::uint32_t ConnectTimeoutMs = 5000;
}  // namespace

// The reader thread and what it shares with the user-interface thread. Posted work checks
// Alive on the user-interface thread, where Close clears it, so a port closed (or reopened)
// meanwhile never receives the old reader's bytes.
struct TComPort::TReader {
  std::atomic<bool> Stop{false};
  bool Alive = true;  // user-interface thread only
  std::thread Thread;
};

TComPort::TComPort(loop::TEventLoop& Loop) : FLoop(Loop) {
  DeviceFactory = [](const std::string& Path,
                     std::string* Error) -> std::unique_ptr<modbus::TSerialDevice> {
    // The loader's stream is no Modbus request: only a gateway that passes bytes carries it.
    const auto Address = modbus::ParseNetworkAddress(Path);
    if (Address && Address->Kind == modbus::TNetworkKind::ModbusTcp) {
      if (Error) *Error = ModbusTcpReason;
      return nullptr;
    }
    return modbus::OpenDevice(Path, ConnectTimeoutMs, Error);
  };
}

TComPort::~TComPort() {
  Close();
}

void TComPort::Open() {
  Close();
  std::string Error;
  std::unique_ptr<modbus::TSerialDevice> Device =
      DeviceFactory ? DeviceFactory(modbus::PortPath(Port), &Error) : nullptr;
  if (!Device) {
    throw TFailure(Sentence(OpenFailureText(Port, Error)),
                   "cannot open " + Port + (Error.empty() ? "" : ": " + Error));
  }
  modbus::TLineSettings Line;
  Line.BaudRate = CustomBaudRate;
  Line.DataBits = modbus::db8;
  Line.Parity = modbus::psNone;
  Line.StopBits = modbus::sb1;
  Line.FlowControl = modbus::fcNone;
  Line.RTSEnabled = false;
  Line.DTREnabled = false;
  // Short reads keep the packets flowing; a chunk may take a while to leave at 115200.
  if (!Device->SetTimeouts({0, 100, 5000}) || !Device->ApplyLine(Line)) {
    throw TFailure("Não foi possível configurar a porta " + Port,
                   "cannot set the line of " + Port + " (speed, 8N1)");
  }
  Device->SetRTS(false);
  Device->SetDTR(false);
  Device->Purge(true, true);

  FDevice = std::move(Device);
  auto Reader = std::make_shared<TReader>();
  FReader = Reader;
  std::shared_ptr<modbus::TSerialDevice> Shared = FDevice;
  loop::TEventLoop& Loop = FLoop;
  // A copy: the reader never looks at a member the user-interface thread may set meanwhile.
  std::function<void(const std::string&)> InReader = OnDataInReader;
  Reader->Thread = std::thread([this, Reader, Shared, &Loop, InReader = std::move(InReader)] {
    std::uint8_t Buffer[1024];
    try {
      while (!Reader->Stop) {
        const std::size_t N = Shared->Read(Buffer, sizeof Buffer);
        if (N == 0 || Reader->Stop) continue;
        std::string Bytes(reinterpret_cast<const char*>(Buffer), N);
        if (InReader) {
          InReader(Bytes);
          continue;
        }
        Loop.Post([this, Reader, Bytes = std::move(Bytes)] {
          if (Reader->Alive && OnData) OnData(Bytes);
        });
      }
    } catch (const std::exception& E) {
      // The reason in plain English, as a pulled cable's is (an answer's failed write says
      // it in the window's words too).
      const auto* Failure = dynamic_cast<const TFailure*>(&E);
      std::string Reason = Failure ? Failure->Plain() : E.what();
      Loop.Post([this, Reader, Reason = std::move(Reason)] {
        if (!Reader->Alive) return;
        Close();
        if (OnFailure) OnFailure(Reason);
      });
    }
  });
}

void TComPort::Close() {
  if (!FReader) return;
  FReader->Alive = false;
  FReader->Stop = true;
  if (FDevice) FDevice->Interrupt();
  // Close may run from a posted failure, on the user-interface thread, never on the reader.
  if (FReader->Thread.joinable()) FReader->Thread.join();
  FReader.reset();
  FDevice.reset();
}

void TComPort::Write(const std::uint8_t* Data, std::size_t Count) {
  if (!FDevice) throw TFailure("A porta " + Port + " não está aberta", Port + " is not open");
  std::size_t Sent = 0;
  try {
    while (Sent < Count) {
      const std::size_t N = FDevice->Write(Data + Sent, Count - Sent);
      if (N == 0) break;
      Sent += N;
    }
  } catch (const std::system_error& E) {
    throw TFailure("Falha ao escrever na porta " + Port + ": " + E.what(),
                   "write to " + Port + " failed: " + E.what());
  }
  if (Sent < Count) {
    throw TFailure("Tempo esgotado ao escrever na porta " + Port,
                   "write to " + Port + " timed out after " + std::to_string(Sent) + " of " +
                       std::to_string(Count) + " bytes");
  }
}

void TComPort::WriteStr(const std::string& Text) {
  Write(reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size());
}

}  // namespace app

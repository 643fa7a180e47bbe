// The window's words for a gateway that cannot be reached, drops the link, stays silent or
// answers in the controller's place, from the reasons the link really gives.
#include "app/link_failure_text.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "app/com_port.h"
#include "app/status_line.h"
#include "modbus/modbus_connection.h"
#include "support/closed_port.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

using app::TStatusLine;

namespace {

// Why the link could not open Port, in its own words.
std::string OpenReason(const std::string& Port) {
  std::string Reason;
  // Each port given here must fail to open. Were one to open, this check would name it, rather
  // than leave only a puzzling text mismatch later.
  EXPECT_EQ(modbus::OpenDevice(Port, 3000, &Reason), nullptr) << Port;
  return Reason;
}

struct TCase {
  const char* Name;
  // Replays the calls the link would make on a fresh status line; Says is then compared with the
  // whole text, not a part of it.
  std::function<void(TStatusLine&)> Event;
  std::string Says;
};

}  // namespace

TEST(GatewayFailureText, EachFailureIsToldInPortuguese) {
  // The port number is known only at run time, so both the event and the expected text are built
  // from this string.
  const std::string Closed = "tcp://127.0.0.1:" + testsupport::ClosedTcpPort();
  const std::string Gw = "tcp://127.0.0.1:1502";
  // Brings the line to the connected state first. RequestFailed is given no port name, so the
  // gateway named in the later texts can only come from this Connected call.
  const auto Connected = [Gw](TStatusLine& S) {
    S.ScanStarted();
    S.Connected(Gw, 115200, "TorvanC");
  };
  const TCase Cases[] = {
      {"refused",
       [&](TStatusLine& S) {
         S.PortFailed(Closed, OpenReason(Closed));
         S.ScanEnded();
       },
       "Nenhum controlador encontrado: não foi possível conectar a " + Closed +
           " (conexão recusada: nada escuta nessa porta)"},
      // .invalid never resolves.
      {"unknown host",
       [&](TStatusLine& S) {
         S.PortFailed("rtu+tcp://gw.invalid:4001", OpenReason("rtu+tcp://gw.invalid:4001"));
         S.ScanEnded();
       },
       "Nenhum controlador encontrado: não foi possível conectar a rtu+tcp://gw.invalid:4001 "
       "(endereço desconhecido: o nome gw.invalid não foi encontrado)"},
      {"no answer to the connection, beside a serial port",
       [&](TStatusLine& S) {
         // The failures are told in another order than they came: the gateway with its cause
         // first, then the serial port. The reason's 502 and 1000 ms do not reach the window.
         S.PortFailed("ttyUSB0", "no such port");
         S.PortFailed("tcp://10.1.2.3", "no answer from 10.1.2.3:502 within 1000 ms");
         S.ScanEnded();
       },
       "Nenhum controlador encontrado: não foi possível conectar a tcp://10.1.2.3 (o gateway "
       "não respondeu à conexão a tempo); não foi possível abrir ttyUSB0"},
      {"closed mid-job",
       [&](TStatusLine& S) {
         Connected(S);
         // The system's English detail after the colon is dropped; only the fact that the gateway
         // closed the connection is told.
         S.LinkClosed(Gw, true, "127.0.0.1:1502 closed the connection: Connection reset by peer");
       },
       "Conexão perdida: " + Gw + " (o gateway fechou a conexão)"},
      {"silent gateway",
       [&](TStatusLine& S) {
         Connected(S);
         // No reply at all: srNone with exception code 0. As the link goes through a gateway, the
         // text names the gateway as the silent party.
         S.RequestFailed(3, 50, modbus::srNone, 0);
       },
       "O gateway " + Gw + " não respondeu ao registro 50"},
      {"exception 0x0A",
       [&](TStatusLine& S) {
         Connected(S);
         // The code is shown in decimal, 0x0A as 10, and function 3 is worded as a read of
         // register 50.
         S.RequestFailed(3, 50, modbus::srExceptionReply, 0x0A);
       },
       "O gateway não tem caminho até o controlador (exceção 10, leitura do registro 50)"},
      {"exception 0x0B",
       [&](TStatusLine& S) {
         Connected(S);
         // Function 16 is worded as a write. Code 0x0B, shown as 11, blames the controller behind
         // the gateway, where 0x0A blames the gateway's path to it.
         S.RequestFailed(16, 1, modbus::srExceptionReply, 0x0B);
       },
       "O controlador atrás do gateway não respondeu (exceção 11, escrita no registro 1)"},
      {"a controller's own exception keeps its words",
       [&](TStatusLine& S) {
         Connected(S);
         S.RequestFailed(3, 50, modbus::srExceptionReply, 2);
       },
       "O controlador recusou a leitura do registro 50 (exceção 2)"},
      {"a serial port unplugged says nothing more",
       [&](TStatusLine& S) {
         // The Connected helper above always names the gateway, so the serial case makes its own
         // calls. The read error in the reason adds nothing to the text.
         S.ScanStarted();
         S.Connected("ttyUSB0", 115200, "TorvanC");
         S.LinkClosed("ttyUSB0", true, "read failed: Input/output error");
       },
       "Conexão perdida: ttyUSB0"},
  };
  for (const TCase& C : Cases) {
    // A new line for each case, so that no failure or connection from the case before can show in
    // this text.
    TStatusLine S;
    C.Event(S);
    EXPECT_EQ(S.Text(), C.Says) << C.Name;
  }
}

// A gateway lost sends the user to the network, not to the cable.
TEST(GatewayFailureText, TheStartPageSendsToTheNetworkAfterALostGateway) {
  // One line is followed through scan, connection and loss. The page names the gateway while
  // searching, and after LinkClosed it keeps the address in its advice.
  TStatusLine S;
  S.ScanStarted();
  S.Scanning("rtu+tcp://gw:4001", 115200);
  EXPECT_EQ(S.StartPage(), "Procurando o controlador através do gateway rtu+tcp://gw:4001…");
  S.Connected("rtu+tcp://gw:4001", 115200, "TorvanC");
  S.LinkClosed("rtu+tcp://gw:4001", true, "gw:4001 closed the connection");
  EXPECT_EQ(S.StartPage(),
            "A conexão com o controlador em rtu+tcp://gw:4001 foi perdida. "
            "Verifique a rede e o gateway e pressione Conectar.");
}

// A port the firmware page or the meter cannot open is told in the window's words, from the
// reasons the device really gives; the command line keeps them in English.
TEST(PortFailureText, ASerialPortsCauseIsToldInPortuguese) {
  testsupport::TTempFolder Folder;
  const std::string File = Folder / "plain-file";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // OpenReason tries it as a port.
  std::ofstream(File) << "not a port\n";
  testsupport::TPtyPair Held;
  // A flock lock belongs to the open file description, so a second open conflicts with it even
  // inside this same process. LOCK_NB makes a failed lock return at once instead of hanging the
  // test.
  ASSERT_EQ(::flock(Held.Slave(), LOCK_EX | LOCK_NB), 0);  // as another program holding it
  // Built from strerror, so the reason has the C library's own wording for EACCES instead of a
  // copy typed here.
  const std::string Denied = "ttyUSB0: " + std::string(std::strerror(EACCES));
  const struct {
    // The reasons are gathered while this table is built, so the plain file and the lock must
    // already be in place. Held lives to the end of the test and keeps its port busy.
    std::string Port, Reason, Says;
  } Cases[] = {
      {Folder / "ttyUSB7", OpenReason(Folder / "ttyUSB7"),
       "não foi possível abrir " + Folder / "ttyUSB7" + " (a porta não existe)"},
      {File, OpenReason(File), "não foi possível abrir " + File + " (não é uma porta serial)"},
      {Held.SlavePath(), OpenReason(Held.SlavePath()),
       "não foi possível abrir " + Held.SlavePath() + " (em uso por outro programa)"},
      // Root passes a device's permissions, so this reason is the system's words alone.
      {"ttyUSB0", Denied, "não foi possível abrir ttyUSB0 (sem permissão)"},
      {"ttyUSB0", "ttyUSB0: something new", "não foi possível abrir ttyUSB0"},
      {"tcp://127.0.0.1:1502", app::TComPort::ModbusTcpReason,
       "não foi possível conectar a tcp://127.0.0.1:1502 (um gateway Modbus TCP não leva o "
       "firmware: use RTU sobre TCP)"},
  };
  // A cause that is not recognised, like "something new", leaves only the sentence naming the
  // port, with no English in the window.
  for (const auto& C : Cases) EXPECT_EQ(app::OpenFailureText(C.Port, C.Reason), C.Says) << C.Reason;
}

#include "cli/curve_command.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
constexpr auto ChainLimit = 30s;
constexpr int CurvePoints = 25;

struct TQuantity {
  const char* Name;
  const char* Extension;
  std::uint16_t Code;  // the curve editor's quantity code
  std::uint16_t Base;  // first register of its curve
};
constexpr TQuantity Quantities[] = {
    {"temperature", ".tsr", 2, 4000}, {"pressure", ".psr", 4, 4025}, {"fuel", ".fsr", 6, 4050}};

const TQuantity* ByName(const std::string& Name) {
  for (const auto& Q : Quantities) {
    if (Name == Q.Name) return &Q;
  }
  return nullptr;
}

const TQuantity* ByExtension(const std::string& File) {
  std::string Tail = File.size() >= 4 ? File.substr(File.size() - 4) : File;
  std::transform(Tail.begin(), Tail.end(), Tail.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const auto& Q : Quantities) {
    if (Tail == Q.Extension) return &Q;
  }
  return nullptr;
}

int Get(const TCurveOptions& Options, std::ostream& Out, std::ostream& Err) {
  const TQuantity* Q = ByName(Options.Quantity);
  if (!Q) {
    Err << "torvan: curve get wants temperature, pressure or fuel, not " << Options.Quantity
        << '\n';
    return 1;
  }
  TSession S(Options.Port);
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  auto& F = S.Form;
  F.Requests.ClearFailure();
  // The curve comes in as a transmitted curve's read-back does: into the image, nothing else.
  F.ReadCycle.ReadBackCurve(Q->Base, CurvePoints);
  if (!S.Finish(ChainLimit, "curve get", Err)) return 2;
  F.ReadCycle.sendingCurve = false;
  F.Curve.escala(Q->Code);
  F.Curve.selectedSensor = Q->Code;
  F.Curve.SpeedButton4Click();  // "Editar Curva": the editor shows it
  params::TIniFile Ini;
  F.Files.SaveSensorSettings(Ini);
  try {
    Ini.Save(Options.File);
  } catch (const std::exception& E) {
    Err << "torvan: cannot write " << Options.File << ": " << E.what() << '\n';
    return 1;
  }
  Out << Options.Quantity << " curve of " << S.Where() << " written to " << Options.File << '\n';
  return 0;
}

int Send(const TCurveOptions& Options, std::ostream& Out, std::ostream& Err) {
  const TQuantity* Q = ByExtension(Options.File);
  if (!Q) {
    Err << "torvan: " << Options.File << ": a sensor file ends in .tsr, .psr or .fsr\n";
    return 1;
  }
  params::TIniFile Ini;
  try {
    if (!std::filesystem::exists(Options.File)) throw std::runtime_error("no such file");
    Ini = params::TIniFile::Load(Options.File);
  } catch (const std::exception& E) {
    Err << "torvan: cannot read " << Options.File << ": " << E.what() << '\n';
    return 1;
  }
  TSession S(Options.Port);
  auto& F = S.Form;
  F.Curve.escala(Q->Code);
  F.Curve.selectedSensor = Q->Code;
  const auto Report = F.Files.LoadSensorSettings(Ini);
  // The direction box may be missing (the words say it anyway); a point may not.
  std::vector<std::string> Problems;
  for (const auto& B : Report.Invalid) Problems.push_back(params::Describe(B));
  for (const auto& M : Report.Missing) {
    if (M.find("ANsender") != std::string::npos) Problems.push_back(M);
  }
  if (!Problems.empty()) {
    Err << "torvan: " << Options.File << " is not a sensor curve (" << Problems.front() << ")\n";
    return 1;
  }
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  F.Requests.ClearFailure();
  F.Curve.okSensorClick();  // "Trasmitir": the write, then the read-back
  if (!S.Finish(ChainLimit, "curve send", Err)) return 2;
  const auto& Sent = F.Image.ANsender;
  const auto From = static_cast<std::size_t>(Q->Base - 4000);
  for (int K = 0; K < CurvePoints; ++K) {
    if (F.Image.anCurve[From + K] != Sent[K]) {
      Err << "torvan: the controller holds " << F.Image.anCurve[From + K] << " at register "
          << Q->Base + K << " where " << Sent[K] << " was sent\n";
      return 2;
    }
  }
  Out << Options.File << " sent to registers " << Q->Base << ".." << Q->Base + CurvePoints - 1
      << " of " << S.Where() << " and read back unchanged\n";
  return 0;
}

}  // namespace

int RunCurve(const TCurveOptions& Options, std::ostream& Out, std::ostream& Err) {
  if (Options.Action == "get") return Get(Options, Out, Err);
  if (Options.Action == "send") return Send(Options, Out, Err);
  Err << "torvan: curve wants get or send, not " << Options.Action << '\n';
  return 1;
}

}  // namespace cli

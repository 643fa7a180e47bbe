#include "cli/curve_command.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/checked_values.h"
#include "cli/cli_session.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/sensor_curve_check.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
constexpr auto ChainLimit = 30s;
constexpr int CurvePoints = 25;
constexpr std::uint8_t ReadFunction = 3;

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

// "point 7", "points 7, 12".
std::string PointList(const std::vector<int>& Points) {
  std::string Text = Points.size() == 1 ? "point " : "points ";
  for (std::size_t N = 0; N < Points.size(); ++N)
    Text += (N ? ", " : "") + std::to_string(Points[N]);
  return Text;
}

// Where get writes: the quantity's extension keeps the file from being sent, later, to another
// quantity's registers (send goes by the extension). A name that ends in another quantity's
// extension is refused; any other gets the right one appended. Empty after saying why not.
std::string SensorFileFor(const TQuantity& Q, const std::string& File, std::ostream& Err) {
  const TQuantity* Named = ByExtension(File);
  if (Named == &Q) return File;
  if (Named) {
    Err << "torvan: " << File << " ends in " << Named->Extension << ", which names a "
        << Named->Name << " curve: a " << Q.Name << " curve goes to a " << Q.Extension << " file\n";
    return {};
  }
  const std::string Path = File + Q.Extension;
  if (const std::string Problem = OutputPathProblem(Path); !Problem.empty()) {
    Err << "torvan: cannot write " << Path << ": " << Problem << '\n';
    return {};
  }
  return Path;
}

int Get(const TCurveOptions& Options, std::ostream& Out, std::ostream& Err) {
  const TQuantity* Q = ByName(Options.Quantity);
  if (!Q) {
    Err << "torvan: curve get wants temperature, pressure or fuel, not " << Options.Quantity
        << '\n';
    return 1;
  }
  const std::string Path = SensorFileFor(*Q, Options.File, Err);
  if (Path.empty()) return 1;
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
    Ini.Save(Path);
  } catch (const std::exception& E) {
    Err << "torvan: cannot write " << Path << ": " << E.what() << '\n';
    return 1;
  }
  Out << Options.Quantity << " curve of " << S.Where() << " written to " << Path << '\n';
  return 0;
}

// Points above the curve's top are refused by name (true), or with Force named as going at the
// top. A curve that turns back is sent with a warning: a sensor may really do that, but the
// editor never draws it.
bool RefuseCurve(const TCurveOptions& Options, const TQuantity& Q,
                 const params::TSensorPoints& Points, std::ostream& Err) {
  const auto Check = params::CheckSensorCurve(Points);
  for (const int K : Check.OffTheGraph) {
    Err << "torvan: " << Options.File << ": point " << K << " (ANsender" << K << ", register "
        << Q.Base + K << ") is " << Points[static_cast<std::size_t>(K)]
        << ", above the curve's top " << params::SensorCurveTop << " (900.0 ohm)"
        << (Options.Force ? ": it goes as " + std::to_string(params::SensorCurveTop) : "") << '\n';
  }
  if (!Check.OffTheGraph.empty() && !Options.Force) {
    Err << "torvan: nothing sent; --force sends such points as " << params::SensorCurveTop << '\n';
    return true;
  }
  if (!Check.Monotonic()) {
    Err << "torvan: warning: " << Options.File << " is not monotonic: it "
        << (Check.Falling ? "falls" : "rises") << " from point 0 to point " << CurvePoints - 1
        << " but turns back at " << PointList(Check.TurningBack) << '\n';
  }
  return false;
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
  // What the file holds, before the editor puts it on its graph: the read-back answers to
  // this, not to the copy the graph made of it.
  const params::TSensorPoints FileWords = F.Image.ANsender;
  if (RefuseCurve(Options, *Q, FileWords, Err)) return 1;
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  // The extension alone chooses the registers, so they are named before anything is written.
  Out << Options.File << ": writing the " << Q->Name << " curve (" << Q->Extension
      << ") to registers " << Q->Base << ".." << Q->Base + CurvePoints - 1 << " of " << S.Where()
      << '\n'
      << std::flush;
  F.Requests.ClearFailure();
  F.Curve.okSensorClick();  // "Trasmitir": the write, then the read-back
  if (!S.Finish(ChainLimit, "curve send", Err)) return 2;
  // The write's copy of the curve is in the image already: without the read-back there is
  // nothing to check.
  const auto& Last = F.Requests.Last();
  if (Last.Function != ReadFunction || Last.Start != Q->Base || Last.Count != CurvePoints) {
    Err << "torvan: curve send stopped: the link closed before the curve was read back\n";
    return 2;
  }
  const auto From = static_cast<std::size_t>(Q->Base - 4000);
  bool AsSent = true;
  int Clamped = 0;
  for (std::size_t K = 0; K < FileWords.size(); ++K) {
    const auto Held = F.Image.anCurve[From + K];
    if (Held == FileWords[K]) continue;
    const auto Register = Q->Base + static_cast<int>(K);
    const bool OffTheGraph = FileWords[K] > params::SensorCurveTop;
    if (OffTheGraph && Held == params::SensorCurveTop) {
      ++Clamped;
      Err << "torvan: register " << Register << " holds " << Held << " where the file has "
          << FileWords[K] << '\n';
      continue;
    }
    AsSent = false;
    Err << "torvan: the controller holds " << Held << " at register " << Register
        << " where the file has " << FileWords[K]
        << (OffTheGraph ? " (sent as " + std::to_string(params::SensorCurveTop) + ")" : "") << '\n';
  }
  if (!AsSent) return 2;
  Out << Options.File << " sent to registers " << Q->Base << ".." << Q->Base + CurvePoints - 1
      << " of " << S.Where();
  if (Clamped) {
    Out << " and read back as sent: " << Clamped
        << (Clamped == 1 ? " point holds " : " points hold ") << params::SensorCurveTop
        << " where the file has more\n";
  } else {
    Out << " and read back unchanged\n";
  }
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

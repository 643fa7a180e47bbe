// torvan curve get and send against torvan-sim: a curve read into a sensor file, and a sensor
// file written to the controller and read back. Nothing the file does not plainly say reaches
// the controller: points above the curve's top, the registers its extension chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/curve_command.h"
#include "params/ini_file.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// Code is what cli::RunCurve returned, and Out and Err are the texts it wrote to the two streams
// it was given.
struct TRun {
  int Code;
  std::string Out, Err;
};

// Calls the command inside the test process, with string streams in place of the real outputs. The
// send tests leave Quantity empty, because there the file's extension picks the registers; get
// needs it.
TRun Curve(const std::string& Action, const std::string& Quantity, const std::string& File,
           const std::string& Port, bool Force = false) {
  std::ostringstream Out, Err;
  const int Code = cli::RunCurve({Action, Quantity, File, Port, 10, Force}, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// Numbers the keys from 0 in the order of Points and checks neither count nor range, so a test can
// put words above the curve's top into a file.
void WriteCurve(const std::string& File, const std::vector<int>& Points) {
  params::TIniFile Ini;
  for (std::size_t K = 0; K < Points.size(); ++K)
    Ini.WriteInteger("ANsenderPar", "ANsender" + std::to_string(K), Points[K]);
  Ini.Save(File);
}

// 0, 300, .. 7200: a rising curve well inside the graph.
std::vector<int> Rising() {
  std::vector<int> Points;
  for (int K = 0; K < 25; ++K) Points.push_back(300 * K);
  return Points;
}

// The keys are register addresses as decimal text, so register 4023 is looked up as "4023". A
// missing "registers" member makes at() throw, which fails the test.
std::map<std::string, int> Registers(const std::string& State) {
  return nlohmann::json::parse(simtest::ReadFile(State))
      .at("registers")
      .get<std::map<std::string, int>>();
}

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// A key that is missing reads as -1, which no curve here contains, so a lost point shows up as a
// mismatch and not as a plausible 0.
int Point(const std::string& File, int K) {
  return params::TIniFile::Load(File).ReadInteger("ANsenderPar", "ANsender" + std::to_string(K),
                                                  -1);
}

}  // namespace

TEST(CurveCommand, SendWritesTheQuantitysRegistersAndGetReadsThemBack) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--state", State});
  // A falling fuel curve, as a float sensor's: the file says so with its words alone.
  params::TIniFile Ini;
  // Runs from 8000 at point 0 down to 800 at point 24.
  for (int K = 0; K < 25; ++K)
    Ini.WriteInteger("ANsenderPar", "ANsender" + std::to_string(K), 8000 - 300 * K);
  Ini.Save(Folder / "float.fsr");

  auto R = Curve("send", "", Folder / "float.fsr", Sim.Port());
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto Registers = nlohmann::json::parse(simtest::ReadFile(State))
                             .at("registers")
                             .get<std::map<std::string, int>>();
  // The .fsr extension alone must lead here: point K belongs in register 4050 + K, so point 24
  // (800) is in 4074.
  for (int K = 0; K < 25; ++K)
    EXPECT_EQ(Registers.at(std::to_string(4050 + K)), 8000 - 300 * K) << K;

  // Reads into a new file name, so the points compared below can only have come from the
  // controller, not from the file that was sent.
  R = Curve("get", "fuel", Folder / "back.fsr", Sim.Port());
  ASSERT_EQ(R.Code, 0) << R.Err;
  for (int K = 0; K < 25; ++K) EXPECT_EQ(Point(Folder / "back.fsr", K), 8000 - 300 * K) << K;
}

TEST(CurveCommand, BadFilesAreRefusedBeforeTheControllerIsTouched) {
  TTempFolder Folder;
  // Nothing is created at this path, so there is no port to open: a result of 1 that names the
  // file has to come from checking the file first.
  const std::string Nowhere = Folder / "no-port";
  std::ofstream(Folder / "curve.txt") << "[ANsenderPar]\nANsender0=1\n";
  std::ofstream(Folder / "empty.tsr") << "";
  // An extension that stands for no quantity, though the section inside is well formed; a file
  // that does not exist; and a known extension with no points in it.
  for (const char* Bad : {"curve.txt", "missing.psr", "empty.tsr"}) {
    const auto R = Curve("send", "", Folder / Bad, Nowhere);
    EXPECT_EQ(R.Code, 1) << Bad;
    EXPECT_NE(R.Err.find(Bad), std::string::npos) << R.Err;
  }
  EXPECT_EQ(Curve("get", "volts", Folder / "x.tsr", Nowhere).Code, 1);
}

TEST(CurveCommand, PointsAboveTheTopAreRefusedByNameAndForcedOnlyAsTheTop) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--state", State});
  auto Points = Rising();
  Points[22] = 9000;  // the top itself is on the graph
  Points[23] = 9001;
  Points[24] = 65535;
  WriteCurve(Folder / "high.tsr", Points);

  auto R = Curve("send", "", Folder / "high.tsr", Sim.Port());
  EXPECT_EQ(R.Code, 1) << R.Out << R.Err;
  // Point 23 of a .tsr file maps to register 4000 + 23 = 4023, and 9001 is the smallest word above
  // the top.
  EXPECT_TRUE(Has(R.Err, "point 23 (ANsender23, register 4023) is 9001")) << R.Err;
  EXPECT_TRUE(Has(R.Err, "point 24 (ANsender24, register 4024) is 65535")) << R.Err;
  EXPECT_FALSE(Has(R.Err, "point 22")) << R.Err;
  EXPECT_TRUE(Has(R.Err, "nothing sent")) << R.Err;
  // The simulator saves its state file when it is written to, so a missing file shows that not
  // even the points within range were sent.
  EXPECT_FALSE(std::filesystem::exists(State)) << "the controller was written";

  // Forced, they go as the top, and the read-back is held against the file, not against the
  // copy that was sent.
  R = Curve("send", "", Folder / "high.tsr", Sim.Port(), true);
  ASSERT_EQ(R.Code, 0) << R.Out << R.Err;
  EXPECT_TRUE(Has(R.Err, "is 65535, above the curve's top 9000 (900.0 ohm): it goes as 9000"))
      << R.Err;
  EXPECT_TRUE(Has(R.Err, "register 4023 holds 9000 where the file has 9001")) << R.Err;
  EXPECT_TRUE(Has(R.Err, "register 4024 holds 9000 where the file has 65535")) << R.Err;
  EXPECT_FALSE(Has(R.Out, "unchanged")) << R.Out;
  // Only points 23 and 24 count. Point 22 is 9000 in the file and in the register, so it is no
  // difference.
  EXPECT_TRUE(Has(R.Out, "2 points hold 9000 where the file has more")) << R.Out;
  const auto Held = Registers(State);
  // Points up to the top must arrive unaltered, such as 900 at point 3; only the two above it
  // become 9000.
  for (int K = 0; K < 25; ++K)
    EXPECT_EQ(Held.at(std::to_string(4000 + K)), std::min(Points[K], 9000)) << K;
}

TEST(CurveCommand, ACurveThatTurnsBackIsSentWithAWarningNamingThePoints) {
  TTempFolder Folder;
  TSimRun Sim({});
  // Only point 7 is lower than the one before it: point 8 is back at 2400, so the warning names a
  // single point.
  auto Dip = Rising();
  Dip[7] = 1000;  // below point 6's 1800
  // Reversed, the curve falls from 7200 to 0 and point 11 is 3900. Points 12 and 13 become 3901
  // and 3902, so a rise of 1 is enough to be named; point 14 (3000) falls again.
  auto Bumps = Rising();
  std::reverse(Bumps.begin(), Bumps.end());
  Bumps[12] = Bumps[11] + 1;
  Bumps[13] = Bumps[12] + 1;
  // Equal neighbours turn back in neither direction, so this curve must leave the error text
  // empty.
  const std::vector<int> Flat(25, 4500);
  auto Level = Rising();
  Level[24] = 0;  // ends where it starts: rising, as it does not fall overall, until its end
  // The expected warnings end in a newline, so a further point listed after the last one would
  // fail the match.
  const struct {
    const char* Name;
    std::vector<int> Points;
    const char* Warns;  // nullptr: no warning
  } Cases[] = {
      {"dip", Dip, "it rises from point 0 to point 24 but turns back at point 7\n"},
      {"bumps", Bumps, "it falls from point 0 to point 24 but turns back at points 12, 13\n"},
      {"flat", Flat, nullptr},
      {"level", Level, "turns back at point 24\n"},
  };
  for (const auto& C : Cases) {
    const std::string File = Folder / (std::string(C.Name) + ".psr");
    WriteCurve(File, C.Points);
    const auto R = Curve("send", "", File, Sim.Port());
    // A curve that is not monotonic is still sent and still succeeds; the warning is the only
    // difference.
    EXPECT_EQ(R.Code, 0) << C.Name << ": " << R.Err;
    EXPECT_TRUE(Has(R.Out, "read back unchanged")) << C.Name << ": " << R.Out;
    if (C.Warns) {
      EXPECT_TRUE(Has(R.Err, "warning: " + File + " is not monotonic")) << C.Name << ": " << R.Err;
      EXPECT_TRUE(Has(R.Err, C.Warns)) << C.Name << ": " << R.Err;
    } else {
      EXPECT_EQ(R.Err, "") << C.Name;
    }
  }
}

TEST(CurveCommand, SendNamesTheRegistersItsExtensionChoosesBeforeWriting) {
  TTempFolder Folder;
  // The controller refuses the write: the registers were named all the same.
  TSimRun Sim({"--exception-at", "4030"});
  WriteCurve(Folder / "curve.psr", Rising());
  const auto R = Curve("send", "", Folder / "curve.psr", Sim.Port());
  // Register 4030 is point 5 of the pressure range, so the write fails at the controller and gives
  // 2, not the 1 of a refused file.
  EXPECT_EQ(R.Code, 2) << R.Err;
  EXPECT_TRUE(Has(R.Out, "writing the pressure curve (.psr) to registers 4025..4049")) << R.Out;
  EXPECT_FALSE(Has(R.Out, "sent to")) << R.Out;
}

TEST(CurveCommand, GetGivesTheFileItsQuantitysExtension) {
  TTempFolder Folder;
  TSimRun Sim({});
  // Another quantity's extension is refused in either case of letters, a missing or unrelated one
  // gets the right one appended, and the right one is kept as typed, capitals included.
  const struct {
    const char* Quantity;
    const char* File;
    const char* Written;  // nullptr: refused, nothing written
  } Cases[] = {
      {"temperature", "temperature.psr", nullptr},
      {"fuel", "fuel.TSR", nullptr},
      {"pressure", "pressure", "pressure.psr"},
      {"temperature", "unit.par", "unit.par.tsr"},
      {"fuel", "fuel.FSR", "fuel.FSR"},
  };
  for (const auto& C : Cases) {
    const auto R = Curve("get", C.Quantity, Folder / C.File, Sim.Port());
    if (!C.Written) {
      EXPECT_EQ(R.Code, 1) << C.File << ": " << R.Out;
      EXPECT_TRUE(Has(R.Err, "curve goes to a ")) << R.Err;
      EXPECT_FALSE(std::filesystem::exists(Folder / C.File)) << C.File;
      continue;
    }
    EXPECT_EQ(R.Code, 0) << C.File << ": " << R.Err;
    EXPECT_TRUE(Has(R.Out, "written to " + std::string(Folder / C.Written))) << R.Out;
    // Point gives -1 for a missing key, so 0 or more shows that the file really holds a point 0.
    EXPECT_GE(Point(Folder / C.Written, 0), 0) << C.Written;
  }
}

// torvan curve get and send against torvan-sim: a curve read into a sensor file, and a sensor
// file written to the controller and read back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/curve_command.h"
#include "params/ini_file.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

struct TRun {
  int Code;
  std::string Out, Err;
};

TRun Curve(const std::string& Action, const std::string& Quantity, const std::string& File,
           const std::string& Port) {
  std::ostringstream Out, Err;
  const int Code = cli::RunCurve({Action, Quantity, File, Port, 10}, Out, Err);
  return {Code, Out.str(), Err.str()};
}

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
  for (int K = 0; K < 25; ++K)
    Ini.WriteInteger("ANsenderPar", "ANsender" + std::to_string(K), 8000 - 300 * K);
  Ini.Save(Folder / "float.fsr");

  auto R = Curve("send", "", Folder / "float.fsr", Sim.Port());
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto Registers = nlohmann::json::parse(simtest::ReadFile(State))
                             .at("registers")
                             .get<std::map<std::string, int>>();
  for (int K = 0; K < 25; ++K)
    EXPECT_EQ(Registers.at(std::to_string(4050 + K)), 8000 - 300 * K) << K;

  R = Curve("get", "fuel", Folder / "back.fsr", Sim.Port());
  ASSERT_EQ(R.Code, 0) << R.Err;
  for (int K = 0; K < 25; ++K) EXPECT_EQ(Point(Folder / "back.fsr", K), 8000 - 300 * K) << K;
}

TEST(CurveCommand, BadFilesAreRefusedBeforeTheControllerIsTouched) {
  TTempFolder Folder;
  const std::string Nowhere = Folder / "no-port";
  std::ofstream(Folder / "curve.txt") << "[ANsenderPar]\nANsender0=1\n";
  std::ofstream(Folder / "empty.tsr") << "";
  for (const char* Bad : {"curve.txt", "missing.psr", "empty.tsr"}) {
    const auto R = Curve("send", "", Folder / Bad, Nowhere);
    EXPECT_EQ(R.Code, 1) << Bad;
    EXPECT_NE(R.Err.find(Bad), std::string::npos) << R.Err;
  }
  EXPECT_EQ(Curve("get", "volts", Folder / "x.tsr", Nowhere).Code, 1);
}

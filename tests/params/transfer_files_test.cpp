// The command line's upload looks at the file before it touches any port: a file that is no
// parameter set is refused with a clear message and exit status 1.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/transfer_commands.h"
#include "params_fixture.h"

using namespace paramstest;

TEST(TransferFiles, AFileThatIsNoParameterSetIsRefusedBeforeAnyPortIsTried) {
  TTempFolder Folder;
  WriteBytes(Folder / "binary.par", std::string("\x7F"
                                                "ELF\x02\x01\x01\0\0\0",
                                                10));
  WriteBytes(Folder / "curve.tsr", "[ANsenderPar]\r\nANsender0=9000\r\n[Inverse]\r\nInvBox=0\r\n");
  WriteBytes(Folder / "words.par", "[Parametros]\r\npar1=seventy\r\npar2=70000\r\n");
  const struct {
    std::string File;
    const char* Says;
  } Cases[] = {{Folder / "absent.par", "no such file"},
               {Folder / "", "not a file"},
               {Folder / "binary.par", "is not a parameter file"},
               {Folder / "curve.tsr", "is not a parameter file"},
               {Folder / "words.par", "is not a parameter file"}};
  for (const auto& C : Cases) {
    std::ostringstream Out, Err;
    // A port that cannot exist: trying it would end in "no controller found" (2).
    EXPECT_EQ(cli::RunUpload({C.File, "/nonexistent/tty", 0.2}, Out, Err), cli::ExitBadFile)
        << C.File;
    EXPECT_NE(Err.str().find(C.Says), std::string::npos) << Err.str();
    EXPECT_EQ(Out.str(), "");
  }
}

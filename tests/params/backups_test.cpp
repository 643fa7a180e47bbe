// The as-found copies' folder: where it is, how a controller's folder and a copy are named,
// and that only the newest copies of a controller stay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "params/backups.h"
#include "params_fixture.h"

using params::TBackupFolder;
using namespace paramstest;
using namespace std::chrono_literals;

// Separators and control characters each become an underscore, and so does a leading dot, so a
// caption can neither leave the root nor name a hidden folder. Later dots stay: ../../etc turns
// into _._.._etc. Accented letters are kept, and an empty caption gets a fixed name.
TEST(Backups, TheCaptionBecomesOneHarmlessFolderName) {
  // The limit is 120 bytes, not characters. With 119 letters and an ã of two bytes the cut would
  // fall inside the ã, so it is left out whole. The string with a zero byte is given its length of
  // 7, or it would end at that byte.
  const struct {
    std::string Caption, Folder;
  } Cases[] = {
      {"TorvanB12-240703-00345", "TorvanB12-240703-00345"},
      {"", "controlador"},
      {"..", "_."},
      {".", "_"},
      {"../../etc", "_._.._etc"},
      {"a/b\\c", "a_b_c"},
      {std::string("x\ny\x7Fz\0w", 7), "x_y_z_w"},
      {"Pressão", "Pressão"},
      {std::string(200, 'A'), std::string(120, 'A')},
      {std::string(119, 'A') + std::string("ã"), std::string(119, 'A')},  // never half a character
  };
  for (const auto& C : Cases) EXPECT_EQ(TBackupFolder::SafeName(C.Caption), C.Folder) << C.Caption;
}

TEST(Backups, TheRootFollowsTheDataHomeConvention) {
  const char* Saved = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string Keep = Saved ? Saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(TBackupFolder::DefaultRoot(), "/data/home/torvan/backups");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  const std::string Home = std::getenv("HOME") ? std::getenv("HOME") : "/";
  EXPECT_EQ(TBackupFolder::DefaultRoot(),
            std::filesystem::path(Home) / ".local/share/torvan/backups");
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was not set is removed again and not left empty.
  if (Saved) {
    ::setenv("XDG_DATA_HOME", Keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST(Backups, CopiesAreNamedByTimeListedOldestFirstAndTheNewestHundredKept) {
  TTempFolder Folder;
  const TBackupFolder Backups(Folder / "root");
  params::TIniFile Ini;
  Ini.WriteInteger("Parametros", "par1", 1);
  // A fixed moment, so the names in the test do not depend on the clock.
  const auto T0 = std::chrono::system_clock::from_time_t(1'800'000'000);
  // Three in one second, then one a minute.
  std::vector<std::filesystem::path> Written;
  for (int I = 0; I < 3; ++I) Written.push_back(Backups.Write("TorvanC3", Ini, T0));
  const std::string Stamp = TBackupFolder::Stamp(T0);
  EXPECT_EQ(Written[0].filename(), Stamp + ".par");
  EXPECT_EQ(Written[1].filename(), Stamp + "_2.par");
  EXPECT_EQ(Written[2].filename(), Stamp + "_3.par");
  EXPECT_EQ(Written[0].parent_path(), std::filesystem::path(Folder / "root/TorvanC3"));
  EXPECT_EQ(ReadBytes(Written[0]), Ini.Serialize());

  // Files the user keeps there are neither listed nor removed.
  WriteBytes(Folder / "root/TorvanC3/notes.txt", "mine");
  // Its name has the form of a copy's stamp and is older than all the others, so only the ending
  // keeps it from being listed or removed.
  WriteBytes(Folder / "root/TorvanC3/2000-01-01_00-00-00.bak", "mine");
  // With the first three this makes 103 copies, and the three oldest must go.
  for (int I = 1; I <= 100; ++I) Backups.Write("TorvanC3", Ini, T0 + I * 1min);
  // The limit counts for each controller apart, so this one neither pushes out a TorvanC3 copy nor
  // is pushed out.
  Backups.Write("TorvanB7", Ini, T0);

  const auto Mine = Backups.List(std::string("TorvanC3"));
  ASSERT_EQ(Mine.size(), TBackupFolder::Kept);
  EXPECT_EQ(Mine.front().Path.filename(), TBackupFolder::Stamp(T0 + 1min) + ".par")
      << "the three of the first second went";
  EXPECT_EQ(Mine.back().Path.filename(), TBackupFolder::Stamp(T0 + 100min) + ".par");
  // Ten characters of date, a blank at index 10 and eight of time.
  EXPECT_EQ(Mine.back().Taken.size(), 19u);
  EXPECT_EQ(Mine.back().Taken[10], ' ');
  EXPECT_TRUE(std::filesystem::exists(Folder / "root/TorvanC3/notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "root/TorvanC3/2000-01-01_00-00-00.bak"));

  const auto All = Backups.List();
  ASSERT_EQ(All.size(), TBackupFolder::Kept + 1);
  // Written last yet listed first: its time T0 is earlier than that of any TorvanC3 copy still
  // there.
  EXPECT_EQ(All.front().Controller, "TorvanB7");
  EXPECT_TRUE(Backups.List(std::string("TorvanD1")).empty());
}

TEST(Backups, AFolderThatCannotBeMadeSaysWhere) {
  TTempFolder Folder;
  // The root is an ordinary file, so no folder can be made beneath it, whatever rights the test
  // runs with.
  WriteBytes(Folder / "file", "x");
  const TBackupFolder Backups(Folder / "file");
  try {
    Backups.Write("TorvanC3", params::TIniFile(), std::chrono::system_clock::now());
    FAIL() << "a file where the folder should be";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find(Folder / "file/TorvanC3"), std::string::npos) << E.what();
  }
  // Listing a root that is no folder gives an empty list and does not throw.
  EXPECT_TRUE(Backups.List().empty());
}

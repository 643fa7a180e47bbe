// Passwords never show in what shows frames: the network password's words and the access
// password's CRC are hidden in every text of a frame (trace line, monitor row and tool tip,
// saved file), with the frame's check, which would give them back; everything else of the
// frame and its outcome stays.
#include "diagnostics/secret_values.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checked_frame.h"
#include "diagnostics/link_recorder.h"
#include "diagnostics/trace_text.h"
#include "diagnostics/traffic_texts.h"

using diag::TLinkRecorder;
using namespace std::chrono_literals;

namespace {

std::string Hex2(std::uint8_t Hi, std::uint8_t Lo) {
  static constexpr char D[] = "0123456789ABCDEF";
  return {D[Hi >> 4], D[Hi & 15], ' ', D[Lo >> 4], D[Lo & 15]};
}

// The network name "NET" and password "Pw!9xQ#k" packed as the credentials write packs them:
// 32 characters each side, two a word, the first the high byte.
std::vector<std::uint8_t> Packed(const std::string& Text) {
  std::string Padded = Text + std::string(32, ' ');
  Padded.resize(32);
  return {Padded.begin(), Padded.end()};
}
const std::string Password = "Pw!9xQ#k";
constexpr std::uint16_t PasswordCrc = 0xB7E4;

modbus::TFrameData CredentialsWrite() {
  modbus::TFrameData F = {1, 16, 0x3F, 0x48, 0, 32, 64};  // 16200, 32 words
  for (auto B : Packed("NET")) F.push_back(B);
  for (auto B : Packed(Password)) F.push_back(B);
  return WithCheck(F);
}
modbus::TFrameData CredentialsRead() {  // the reply to reading 16200 +32
  modbus::TFrameData F = {1, 3, 64};
  for (auto B : Packed("NET")) F.push_back(B);
  for (auto B : Packed(Password)) F.push_back(B);
  return WithCheck(F);
}
const modbus::TFrameData AccessWrite = WithCheck({1, 6, 0x92, 0xA7, 0xB7, 0xE4});  // 37543
const modbus::TFrameData OtherWrite = WithCheck({1, 6, 0x4E, 0x20, 0, 5});         // 20000 = 5

// Every text the suite makes of a recorded frame.
std::string AllTexts(const diag::TFrameRecord& R) {
  return diag::TraceLine(R) + "\n" + diag::HexPreview(R, 64) + "\n" + diag::HexBytes(R) + "\n" +
         diag::FunctionLabel(R.Summary) + "\n" + diag::FunctionText(R.Summary);
}

// What of the secrets shows in Text: each password word as hex, the CRC as hex or number.
std::vector<std::string> SecretsIn(const std::string& Text) {
  std::vector<std::string> Found;
  const auto P = Packed(Password);
  for (std::size_t I = 0; I < Password.size(); I += 2) {
    const std::string Word = Hex2(P[I], P[I + 1]);
    if (Text.find(Word) != std::string::npos) Found.push_back(Word);
  }
  for (const std::string& Crc :
       {Hex2(PasswordCrc >> 8, PasswordCrc & 0xFF), std::to_string(PasswordCrc)})
    if (Text.find(Crc) != std::string::npos) Found.push_back(Crc);
  return Found;
}

}  // namespace

TEST(SecretValues, NeitherPasswordShowsInAnyTextOfTheFramesThatCarryThem) {
  TLinkRecorder Recorder;
  const auto T = std::chrono::steady_clock::time_point{} + 1h;
  const auto W = std::chrono::system_clock::now();
  const modbus::TFrameData Query16200 = WithCheck({1, 3, 0x3F, 0x48, 0, 32});
  struct {
    modbus::TFrameData Query, Reply;
  } Exchanges[] = {
      {CredentialsWrite(), WithCheck({1, 16, 0x3F, 0x48, 0, 32})},
      {Query16200, CredentialsRead()},
      {AccessWrite, AccessWrite},
      // A spoiled echo still holds the value.
      {AccessWrite, {1, 6, 0x92, 0xA7, 0xB7, 0xE4, 0, 0}},
      {OtherWrite, OtherWrite},
  };
  for (const auto& E : Exchanges) {
    Recorder.FrameSent(E.Query, T, W);
    Recorder.FrameReceived(E.Reply, T + 1ms, W);
    Recorder.TransactionDone({}, T + 2ms);
  }
  const diag::TFrameRing& Ring = Recorder.Frames();
  ASSERT_EQ(Ring.Size(), 10u);
  for (std::size_t I = 0; I < Ring.Size(); ++I) {
    EXPECT_EQ(SecretsIn(AllTexts(Ring.At(I))), std::vector<std::string>{}) << AllTexts(Ring.At(I));
  }
  const std::string File = diag::TrafficFileText(Ring, Recorder.Counters());
  EXPECT_EQ(SecretsIn(File), std::vector<std::string>{}) << File;

  // The rest stays: the network name, the registers, the outcomes, the other write's value
  // and its whole frame.
  const std::string Credentials = diag::TraceLine(Ring.At(0));
  EXPECT_NE(Credentials.find(Hex2('N', 'E')), std::string::npos) << Credentials;
  EXPECT_NE(Credentials.find("write multiple registers 16200 +32  answered"), std::string::npos)
      << Credentials;
  EXPECT_NE(Credentials.find("** **"), std::string::npos) << Credentials;
  EXPECT_NE(diag::TraceLine(Ring.At(4)).find("write single register 37543 = ****  answered"),
            std::string::npos)
      << diag::TraceLine(Ring.At(4));
  EXPECT_NE(diag::TraceLine(Ring.At(7)).find("invalid frame"), std::string::npos);
  EXPECT_EQ(diag::TraceLine(Ring.At(8)).substr(13),
            "TX write single register 20000 = 5  answered  " + diag::HexBytes(OtherWrite));
}

TEST(SecretValues, AnyBytesOfAnyLengthAreSafeToHide) {
  std::mt19937 Random(5);
  for (std::size_t Size = 0; Size <= 600; Size += 1 + Size / 8) {
    for (const std::uint8_t Function : {3, 6, 16}) {
      diag::TFrameRecord R;
      R.Sent = Size % 2 == 0;
      R.Bytes.resize(Size);
      for (auto& B : R.Bytes) B = static_cast<std::uint8_t>(Random());
      R.Summary.Function = Function;
      R.Summary.Start = 16200;
      R.Summary.Count = 125;
      diag::HideSecrets(R);
      EXPECT_EQ(R.Bytes.size(), Size);
    }
  }
}

#include "cli/upload_limits.h"

#include <cstdint>
#include <optional>

#include "cli/transfer_commands.h"
#include "params/parameter_file_format.h"
#include "params/parameter_image.h"
#include "params/word_table.h"

namespace cli {

namespace {

std::optional<std::uint16_t> WordOf(const params::TIniFile& Ini, const char* Section,
                                    const std::string& Key) {
  const auto Text = Ini.Value(Section, Key);
  if (!Text) return std::nullopt;
  const auto Number = params::ParseProfileInteger(*Text);
  if (!Number || *Number < 0 || *Number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*Number);
}

// "word 3 "Tensão Máxima" (mains maximum voltage)".
std::string Named(int K) {
  const auto& Info = params::WordInfo(K);
  std::string S = "word " + std::to_string(K);
  if (*Info.Caption) S += " \"" + std::string(Info.Caption) + "\"";
  if (!Info.Meaning.empty()) S += " (" + Info.Meaning + ")";
  return S;
}

}  // namespace

std::vector<std::string> UploadValueProblems(const params::TIniFile& Ini) {
  using params::TParameterImage;
  std::vector<std::string> Problems;
  for (int K = TParameterImage::FirstSent; K <= TParameterImage::LastSent; ++K) {
    const std::string Key = "par" + std::to_string(K);
    // A word the file does not give as a number is not sent: the controller keeps its value.
    const auto Value = WordOf(Ini, params::section::Parameters, Key);
    if (!Value || K > TParameterImage::LastLimitRead) continue;
    const auto Min = WordOf(Ini, params::section::Lower, "minVal" + std::to_string(K));
    const auto Max = WordOf(Ini, params::section::Upper, "maxVal" + std::to_string(K));
    if (!Min || !Max || *Max < *Min) continue;  // no usable limits: nothing to hold it to
    if (*Value >= *Min && *Value <= *Max) continue;
    Problems.push_back(Named(K) + ": " + params::FormatWord(K, *Value) + " is outside its limits " +
                       params::FormatWord(K, *Min) + " .. " + params::FormatWord(K, *Max));
  }
  return Problems;
}

int CheckUploadValues(const params::TIniFile& Ini, const std::string& File, bool Force,
                      std::ostream& Err) {
  const auto Problems = UploadValueProblems(Ini);
  if (Problems.empty()) return ExitOk;
  if (Force) {
    Err << "torvan: warning: " << File << ": sent anyway (--force):\n";
  } else {
    Err << "torvan: " << File << ": nothing was sent; these values are refused (--force sends "
        << "them anyway):\n";
  }
  for (const auto& P : Problems) Err << "  " << P << '\n';
  return Force ? ExitOk : ExitBadFile;
}

}  // namespace cli

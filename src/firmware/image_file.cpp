/*
 * Loads a firmware file into memory, turns away what cannot be an image, and words its size and
 * model bytes for people. The length is checked before the text scan, and the model bytes are
 * copied last. Refusals are thrown with a Portuguese and an English text, so a caller gets a
 * complete image or none.
 */
#include "firmware/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/failure.h"
#include "files/file_error.h"

namespace firmware {

namespace {

// Printable ASCII and line ends only, with a line that is an INI section ("[Parametros]"):
// what the suite's own parameter and sensor files look like, never a compiled image.
bool PlainlyText(const std::vector<std::uint8_t>& Bytes) {
  // One byte outside tab, line ends and 0x20 to 0x7E ends the scan, so the regex runs only on
  // wholly printable content.
  for (const std::uint8_t B : Bytes) {
    if (B == '\r' || B == '\n' || B == '\t') continue;
    if (B < 0x20 || B > 0x7E) return false;
  }
  // The section must fill its line: "[Parametros]" matches, "x[1]" does not.
  static const std::regex Section(R"((^|\n)\[[^\]\r\n]+\]\r?(\n|$))");
  return std::regex_search(std::string(Bytes.begin(), Bytes.end()), Section);
}

}  // namespace

TImageFile ReadImageFile(const std::string& Path) {
  const std::string Name = std::filesystem::path(Path).filename().string();
  std::ifstream File(Path, std::ios::binary);
  if (!File) {
    // Copied at once, since building the message may change errno.
    const int E = errno;
    throw app::TFailure("Não foi possível abrir o arquivo " + Path + ": " + files::CausePt(E),
                        "cannot read " + Path + ": " + std::strerror(E));
  }
  // One byte more than the largest image tells a file that is too large.
  TImageFile Image;
  Image.Bytes.resize(ImageCapacity + 1);
  File.read(reinterpret_cast<char*>(Image.Bytes.data()), ImageCapacity + 1);
  const auto Count = static_cast<std::size_t>(File.gcount());
  // A file shorter than the buffer sets eof and fail, which is normal here; bad means a real read
  // error.
  if (File.bad()) {
    throw app::TFailure("Não foi possível ler o arquivo " + Path, "cannot read " + Path);
  }
  Image.Bytes.resize(Count);
  Image.Bytes.shrink_to_fit();
  // With fewer than four bytes, end() - 4 below would point before the beginning.
  if (Count < Image.Model.size()) {
    throw app::TFailure(
        "O arquivo " + Path + " tem " + std::to_string(Count) +
            " bytes: não é uma imagem de firmware.",
        Path + " has " + std::to_string(Count) + " bytes: too short to be a firmware image");
  }
  // A count of 2048001 still passes; 2048002, the most the read can return, means the file is
  // larger.
  if (Count > static_cast<std::size_t>(ImageCapacity)) {
    throw app::TFailure("O arquivo " + Name + " tem mais de " + std::to_string(ImageCapacity) +
                            " bytes: é maior que qualquer imagem de firmware.",
                        Path + " has more than " + std::to_string(ImageCapacity) +
                            " bytes: larger than any firmware image");
  }
  if (PlainlyText(Image.Bytes)) {
    throw app::TFailure(
        "O arquivo " + Name +
            " é um arquivo de texto (parâmetros ou curva), não uma imagem de "
            "firmware.",
        Path + " is a text file (parameters or a sensor curve), not a firmware image");
  }
  // File order is kept: an image ending in 01 A2 00 7F gives Model[0] = 01.
  std::copy(Image.Bytes.end() - 4, Image.Bytes.end(), Image.Model.begin());
  return Image;
}

std::string ModelBytesText(const TImageFile& Image) {
  char Model[16];
  std::snprintf(Model, sizeof Model, "%02X %02X %02X %02X", Image.Model[0], Image.Model[1],
                Image.Model[2], Image.Model[3]);
  return Model;
}

std::string DescribeImage(const std::string& Path, const TImageFile& Image) {
  return std::filesystem::path(Path).filename().string() + ": " +
         std::to_string(Image.Bytes.size()) + " bytes, model bytes " + ModelBytesText(Image);
}

}  // namespace firmware

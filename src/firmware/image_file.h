#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace firmware {

// A firmware image as read from its file, before anything is sent.
struct TImageFile {
  std::vector<std::uint8_t> Bytes;    // the whole image
  std::array<std::uint8_t, 4> Model;  // its last four bytes, which the start frame announces
};

// The largest image there is; a larger file is no image of these controllers.
inline constexpr std::int32_t ImageCapacity = 2'048'001;

// Reads the image at Path. Throws app::TFailure, naming the file, when it cannot be read, is
// shorter than its model bytes, is larger than ImageCapacity, or is plainly a text file (a
// parameter or sensor file: printable text with an INI section) rather than an image.
TImageFile ReadImageFile(const std::string& Path);

// "01 A2 00 7F": the model bytes as the start frame carries them.
std::string ModelBytesText(const TImageFile& Image);
// "new.Bin: 204800 bytes, model bytes 01 A2 00 7F", said before an image is sent.
std::string DescribeImage(const std::string& Path, const TImageFile& Image);

}  // namespace firmware

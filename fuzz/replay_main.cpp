// Runs every saved input of a corpus through a fuzz target once, so that the corpus (and
// every crash found and fixed) stays a regression test in a plain build under ctest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    const fs::path Arg(argv[I]);
    if (fs::is_directory(Arg)) {
      for (const auto& E : fs::directory_iterator(Arg)) {
        if (E.is_regular_file()) Inputs.push_back(E.path());
      }
    } else {
      Inputs.push_back(Arg);
    }
  }
  if (Inputs.empty()) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n(no inputs found)\n", argv[0]);
    return 2;
  }
  for (const auto& Path : Inputs) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "cannot read %s\n", Path.c_str());
      return 2;
    }
    const std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                                          std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that a sanitizer sees a read past its end.
    auto Copy = std::make_unique<std::uint8_t[]>(Bytes.size());
    std::copy(Bytes.begin(), Bytes.end(), Copy.get());
    LLVMFuzzerTestOneInput(Copy.get(), Bytes.size());
  }
  std::printf("replayed %zu inputs\n", Inputs.size());
  return 0;
}

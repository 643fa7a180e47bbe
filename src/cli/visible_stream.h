#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "app/visible_text.h"

namespace cli {

// Everything the command line prints passes through one of these on its way to the terminal
// or pipe, so no command can forget: names and values from controllers and files print their
// control characters as visible text (app::TVisibleText). The command line's own control
// characters (the progress line's carriage return) go through WriteRaw.
class TVisibleStreamBuf : public std::streambuf {
 public:
  explicit TVisibleStreamBuf(std::streambuf* Target) : FTarget(Target) {}
  ~TVisibleStreamBuf() override;
  // Bytes as they are, after what was written before.
  bool Raw(std::string_view Bytes);
  std::streambuf* Target() const { return FTarget; }

 protected:
  int_type overflow(int_type C) override;
  std::streamsize xsputn(const char* Data, std::streamsize Count) override;
  int sync() override;

 private:
  bool Pass(std::string_view Bytes);
  std::streambuf* FTarget;
  app::TVisibleText FFilter;
  std::string FOut;
};

// Writes Bytes unfiltered when Os prints through a TVisibleStreamBuf, else as usual.
void WriteRaw(std::ostream& Os, std::string_view Bytes);

// Puts std::cout and std::cerr behind visible-text filters for its lifetime, and back.
class TVisibleStandardStreams {
 public:
  TVisibleStandardStreams();
  ~TVisibleStandardStreams();
  TVisibleStandardStreams(const TVisibleStandardStreams&) = delete;
  TVisibleStandardStreams& operator=(const TVisibleStandardStreams&) = delete;

 private:
  TVisibleStreamBuf FOut, FErr;
};

}  // namespace cli

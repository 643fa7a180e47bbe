/*
 * Filters text on its way to another stream buffer and can put std::cout and std::cerr behind such
 * filters. Ordinary output goes through Pass, which feeds the filter and forwards what comes out;
 * Raw first empties the filter, so the order of bytes is kept. FOut is scratch space, cleared on
 * each use.
 */
#include "cli/visible_stream.h"

#include <iostream>

namespace cli {

TVisibleStreamBuf::~TVisibleStreamBuf() {
  // Bytes the filter still holds from an unfinished sequence would be lost without this.
  FOut.clear();
  FFilter.Finish(FOut);
  if (!FOut.empty()) FTarget->sputn(FOut.data(), static_cast<std::streamsize>(FOut.size()));
}

bool TVisibleStreamBuf::Pass(std::string_view Bytes) {
  FOut.clear();
  FFilter.Feed(Bytes, FOut);
  // No output counts as success, since the filter may be holding the bytes until a sequence is
  // complete.
  return FOut.empty() || FTarget->sputn(FOut.data(), static_cast<std::streamsize>(FOut.size())) ==
                             static_cast<std::streamsize>(FOut.size());
}

bool TVisibleStreamBuf::Raw(std::string_view Bytes) {
  FOut.clear();
  FFilter.Finish(FOut);  // a sequence left incomplete before is shown as the bytes it was
  FOut += Bytes;
  return FTarget->sputn(FOut.data(), static_cast<std::streamsize>(FOut.size())) ==
         static_cast<std::streamsize>(FOut.size());
}

TVisibleStreamBuf::int_type TVisibleStreamBuf::overflow(int_type C) {
  // Overflow with eof carries no character; not_eof returns a value that signals success.
  if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
  const char Byte = traits_type::to_char_type(C);
  return Pass(std::string_view(&Byte, 1)) ? C : traits_type::eof();
}

std::streamsize TVisibleStreamBuf::xsputn(const char* Data, std::streamsize Count) {
  return Pass(std::string_view(Data, static_cast<std::size_t>(Count))) ? Count : 0;
}

int TVisibleStreamBuf::sync() {
  return FTarget->pubsync();
}

void WriteRaw(std::ostream& Os, std::string_view Bytes) {
  if (auto* Visible = dynamic_cast<TVisibleStreamBuf*>(Os.rdbuf())) {
    if (!Visible->Raw(Bytes)) Os.setstate(std::ios::badbit);
    return;
  }
  Os << Bytes;
}

TVisibleStandardStreams::TVisibleStandardStreams()
    : FOut(std::cout.rdbuf()), FErr(std::cerr.rdbuf()) {
  std::cout.rdbuf(&FOut);
  std::cerr.rdbuf(&FErr);
}

TVisibleStandardStreams::~TVisibleStandardStreams() {
  // Flushed while the filters are still attached. The original buffers must be back before FOut
  // and FErr are destroyed, or the global streams would point at dead objects.
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(FOut.Target());
  std::cerr.rdbuf(FErr.Target());
}

}  // namespace cli

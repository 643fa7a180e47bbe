#pragma once

#include <cstddef>

#include "diagnostics/frame_ring.h"

namespace diag {

// Registers whose values are secrets: the remote-monitoring module's network password
// (16216..16231) and the controller's access password (37543, the CRC of the password:
// sixteen bits that give the password back in a handful of guesses). Whatever shows frames
// (the trace, the traffic monitor, its saved file) shows them masked.
bool IsSecretRegister(std::uint32_t Register);

// Hides the values of secret registers a frame carries: a write's values, the echo of a
// single write, a read's reply (Record.Summary.Start must already name the registers read).
// The hidden bytes are zeroed in the record, and so is the frame's check: CRC-16 is linear,
// so the check with the rest of the frame gives two hidden bytes straight back. The summary
// (its outcome, whether the check was right) stays as the whole frame gave it.
void HideSecrets(TFrameRecord& Record);

// "**" in place of each hidden byte, as traces print it.
inline constexpr const char* HiddenByteText = "**";

}  // namespace diag

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class TNameKind { InputFunction, OutputFunction, EngineType };

// Where a kind of name lives: the block of name n is the read that starts at Base + n, of
// Registers registers. As flat registers the blocks would overlap, so a name block is
// answered by the start register of the request.
struct TNameBlock {
  TNameKind Kind;
  std::uint16_t Base;
  std::uint16_t Registers;
};

inline constexpr TNameBlock NameBlocks[] = {
    {TNameKind::InputFunction, 3001, 15},
    {TNameKind::OutputFunction, 3101, 15},
    {TNameKind::EngineType, 3201, 10},
};

const TNameBlock& NameBlockOf(TNameKind Kind);

// The names in UTF-8, entry n naming code n. Each table is as long as any model needs; a
// model offers codes 0 .. its highest code of that kind.
const std::vector<std::string>& Names(TNameKind Kind);

// The words of the block of name n: its Latin-1 bytes, then zeros (at least one).
std::vector<std::uint16_t> NameWords(TNameKind Kind, unsigned N);

}  // namespace sim

// The memory one document may take while a reader loads it from outside bytes: the bytes
// inflated or decoded from the file, the cells, the elements of array formulas, the points
// of a map. A reader counts what a file makes it hold and refuses, with its engine's
// message, a file that would pass its share of the budget before it makes that much, so a
// hostile file (a deflate bomb, huge dimensions, repeated rows and columns) is refused
// quickly and in bounded memory.
#pragma once

#include <cstdint>

namespace qv::core {

// All of one document's charges together.
inline constexpr uint64_t kDocumentMemoryBudget = uint64_t{384} << 20;
// What holding one spreadsheet cell costs (the cell, its slot in the row, its value).
inline constexpr uint64_t kCellMemory = 128;
// What one element of an array formula's result costs (the value and its copy on
// recalculation).
inline constexpr uint64_t kArrayElementMemory = 64;

}  // namespace qv::core

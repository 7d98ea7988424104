// The work a laid-out row asks of the final pass and the painters: the runs compute the
// first five flags, the formatter sets the rest.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace qv::wp {

// What the layout must do for rows that hold a run (runs compute the first five).
enum class RowProcessingFlag : uint8_t {
  ProcessCharacterLines,
  ProcessHiddenText,
  ProcessTextHighlight,
  ProcessSpecialTextBoxes,
  ProcessLayoutDependentText,
  FirstParagraphRow,
  LastParagraphRow,
  ContainsFootNotes,
  ContainsEndNotes,
  LastInvisibleEmptyCellRowAfterNestedTable,
};

// A set of row processing flags: bit n is flag n.
class RowProcessingFlags {
 public:
  constexpr RowProcessingFlags() = default;
  constexpr RowProcessingFlags(std::initializer_list<RowProcessingFlag> flags) {
    for (const RowProcessingFlag f : flags) Include(f);
  }
  constexpr uint16_t Bits() const { return bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool Contains(RowProcessingFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr void Include(RowProcessingFlag f) { bits_ = static_cast<uint16_t>(bits_ | Bit(f)); }
  constexpr void Exclude(RowProcessingFlag f) { bits_ = static_cast<uint16_t>(bits_ & ~Bit(f)); }
  constexpr bool operator==(const RowProcessingFlags&) const = default;

 private:
  static constexpr uint16_t Bit(RowProcessingFlag f) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(f));
  }
  uint16_t bits_ = 0;
};

}  // namespace qv::wp

// Text split into runs for shaping: each run one script at one bidirectional level (the
// Unicode BiDi algorithm through ICU), and runs put in visual order by their levels.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::platform::fonts {

struct TextRun {
  int32_t Start = 0;    // UTF-16 position in the text
  int32_t Length = 0;   // UTF-16 units
  uint8_t Level = 0;    // bidirectional embedding level; odd levels run right to left
  uint32_t Script = 0;  // ISO 15924 tag ('Latn', 'Hebr'); 0 for text of no one script
  bool RightToLeft() const { return (Level & 1) != 0; }
};

// The runs of the text in logical order. The paragraph level is 1 with `rightToLeft`,
// else 0. Characters common to scripts (digits, punctuation, blanks) and combining marks
// join the run of the script before them (the one after them at the start).
std::vector<TextRun> ItemizeText(core::StringView text, bool rightToLeft);
// The runs in visual order by the BiDi algorithm's reordering of their levels.
std::vector<TextRun> ReorderRuns(const std::vector<TextRun>& runs);

}  // namespace qv::platform::fonts

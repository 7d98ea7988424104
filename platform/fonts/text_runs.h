// Text split into runs for shaping: each run one script at one bidirectional level (the
// Unicode BiDi algorithm through ICU), runs put in visual order by their levels, and a
// right-to-left run's characters in the order a canvas that places them as given shows.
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
// Whether the text may hold anything the BiDi algorithm shows right to left in a
// left-to-right paragraph (letters of right-to-left scripts, right-to-left marks and
// embeddings); false means its display order is its own.
bool MayHoldRightToLeft(core::StringView text);
// A right-to-left run as it shows from left to right: its characters last first, each
// keeping the combining marks after it (a canvas that places characters in the order given
// then draws a mark over its base) and its surrogate pairs whole, and the characters that
// mirror in right-to-left text (brackets, comparison signs) mirrored. `order` gets, for each
// unit of `shown`, its position in `run`. Applied to a run shown so, it gives the run back.
void ShowRightToLeftRun(core::StringView run, core::String& shown, std::vector<int32_t>& order);

}  // namespace qv::platform::fonts

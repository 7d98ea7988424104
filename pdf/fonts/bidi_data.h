// The bidirectional classes of the UTF-16 code units as runs, and the bracket pairs
// (bidi_data.cpp, written by tools/make_bidi_table.js from the Unicode 9.0 data).
#pragma once

#include <cstdint>

namespace qv::pdf::bidi_data {

struct ClassRun {
  uint16_t Start;  // the run lasts up to the next run's start
  uint8_t Class;   // a BiDiCharacterClass
};

extern const ClassRun kClassRuns[1235];
extern const uint16_t kBracketPairs[60][2];
// FNV-1a of the 65,536 class bytes, as the generator computed them from the data.
extern const uint32_t kClassTableHash;

}  // namespace qv::pdf::bidi_data

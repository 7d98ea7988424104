// Writing a CFF program back into CFF bytes: the Top DICT with only the values that differ
// from the defaults, the data it points to, laid out again until the compact offsets keep
// their lengths.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::pdf {

class Type1FontCompactFontProgram;
class Type1FontCompactFontPrivateData;
class Type1FontCIDGlyphGroupData;
class CompactFontFormatStringIndex;
class PDFCustomStream;

// The writer the CFF font facade uses for a program whose Validate answered true.
class CompactFontFormatTopDictIndexWriter {
 public:
  static std::vector<uint8_t> Write(const Type1FontCompactFontProgram& program);
};

// The writer of subset "CFF " tables and of the CID font descriptor: no FontMatrix and no
// PaintType, the box whenever it is not empty, the Private DICT before the charstrings.
class PDFCompactFontFormatTopDictIndexWriter {
 public:
  static std::vector<uint8_t> Write(const Type1FontCompactFontProgram& program);
};

}  // namespace qv::pdf

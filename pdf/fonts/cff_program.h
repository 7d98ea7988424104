// CFF programs: the DICT operators (one table of codes, operand forms and targets), the
// DICT parsers, and the plain and CID-keyed programs with their glyph mappings.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/cff_structures.h"
#include "pdf/fonts/type1_program.h"

namespace qv::pdf {

class Type1FontCompactFontProgram;
class Type1FontCIDGlyphGroupData;

// How a DICT operator takes its operands.
enum class CompactFontFormatOperandForm : uint8_t {
  String,
  Integer,
  Boolean,
  Real,
  DeltaZones,
  DeltaArray,
  IntegerArray,
  Box,
  Matrix,
  Offset,
  SizeAndOffset,
  ROS
};

// One row of the operator table: the code (an escaped operator is 0x0C00 plus its second
// byte), the CFF name and the operand form.
struct CompactFontFormatOperatorSpec {
  uint16_t Code;
  const char16_t* Name;
  CompactFontFormatOperandForm Form;
  bool IsEscaped() const { return Code >= 0x0C00; }
};

// The row of a code, or null for an operator this reader does not support.
const CompactFontFormatOperatorSpec* CompactFontFormatFindOperator(uint16_t code);

// A DICT operator with its value. Read from operands, or made from a value for writing;
// offset operators also point at the data they locate (not owned).
class CompactFontFormatDictIndexOperator {
 public:
  explicit CompactFontFormatDictIndexOperator(const CompactFontFormatOperatorSpec& spec)
      : spec_(&spec) {}
  // From the operands gathered since the previous operator.
  static CompactFontFormatDictIndexOperator Read(const CompactFontFormatOperatorSpec& spec,
                                                 std::span<const double> operands,
                                                 const CompactFontFormatStringIndex* strings);
  // A writing operator of the code.
  static CompactFontFormatDictIndexOperator Make(uint16_t code);

  uint16_t Code() const { return spec_->Code; }
  const CompactFontFormatOperatorSpec& Spec() const { return *spec_; }
  // The bytes the operator takes in a DICT.
  int32_t GetSize(const CompactFontFormatStringIndex* strings) const;
  void Write(PDFCustomStream& stream, const CompactFontFormatStringIndex* strings) const;

  core::String Text, Registry, Ordering;
  int32_t Integer = 0;
  double Real = 0;
  Type1FontGlyphZones Zones;
  std::vector<double> Array;
  std::vector<int32_t> Integers;
  core::RectF Box;  // left, bottom, right, top
  Type1FontMatrix Matrix = kType1IdentityMatrix;
  int64_t Offset = 0;
  int64_t Size = 0;

 private:
  const CompactFontFormatOperatorSpec* spec_;
};

using CompactFontFormatDictIndexOperatorList = std::vector<CompactFontFormatDictIndexOperator>;

// Reads the operators of DICT data; unknown operators and their operands are skipped.
class CompactFontFormatDictIndexParser {
 public:
  CompactFontFormatDictIndexParser(std::span<const uint8_t> data,
                                   const CompactFontFormatStringIndex* strings)
      : data_(data), strings_(strings) {}
  CompactFontFormatDictIndexOperatorList ParseOperators();

 private:
  std::span<const uint8_t> data_;
  int64_t currentPosition_ = 0;
  const CompactFontFormatStringIndex* strings_;
};

// One font dictionary of a CID-keyed font.
class Type1FontCIDGlyphGroupData {
 public:
  Type1FontCIDGlyphGroupData();
  ~Type1FontCIDGlyphGroupData();
  int32_t CIDCount = 8720;
  core::String CIDFontName;
  core::RectF FontBBox;
  Type1FontMatrix FontMatrix{0.001f, 0, 0, 0.001f, 0, 0};
  uint8_t FontType = 2;
  std::unique_ptr<Type1FontCompactFontPrivateData> PrivateData;
  double UnderlinePosition = -100;
  double UnderlineThickness = 50;
  int32_t UniqueID = 0;
};

class Type1FontCompactFontProgram : public Type1CustomFontProgram {
 public:
  static constexpr Type1FontMatrix DefaultFontMatrix{0.001f, 0, 0, 0.001f, 0, 0};
  static constexpr uint8_t DefaultFontType = 2;
  static core::RectF DefaultFontBBox() { return {}; }

  Type1FontCompactFontProgram(uint8_t majorVersion, const PDFBytesList& globalSubrs,
                              std::unique_ptr<CompactFontFormatStringIndex> strings,
                              core::String fontName, uint8_t minorVersion);
  ~Type1FontCompactFontProgram() override;

  // The program of the CFF bytes; errors of malformed data propagate.
  static Ref<Type1FontCompactFontProgram> Parse(std::span<const uint8_t> data);

  uint8_t FontType() const override { return fontType_; }
  void SetFontType(uint8_t type) { fontType_ = type; }
  Ref<PDFCodePointMapping> GetSimpleMapping(const PDFSimpleFontEncoding* encoding) override;
  // Whether the program must be rewritten before use.
  virtual bool Validate() { return false; }

  const std::vector<double>& BaseFontBlend() const { return baseFontBlend_; }
  void SetBaseFontBlend(std::vector<double> blend) { baseFontBlend_ = std::move(blend); }
  Type1FontCustomCharset* Charset() const { return charset_.get(); }
  void SetCharset(std::unique_ptr<Type1FontCustomCharset> charset) {
    charset_ = std::move(charset);
  }
  const PDFBytesList& CharStrings() const { return charStrings_; }
  void SetCharStrings(const PDFBytesList& charStrings) { charStrings_ = charStrings; }
  void SetCharStrings(PDFBytesList&& charStrings) { charStrings_ = std::move(charStrings); }
  bool HasCharStrings() const { return hasCharStrings_; }
  void SetHasCharStrings(bool value) { hasCharStrings_ = value; }
  const core::String& CIDFontName() const { return cidFontName_; }
  void SetCIDFontName(core::String name) { cidFontName_ = std::move(name); }
  Type1FontEncoding* Encoding() const { return encoding_.get(); }
  void SetEncoding(std::unique_ptr<Type1FontEncoding> encoding) { encoding_ = std::move(encoding); }
  const PDFBytesList& GlobalSubrs() const { return globalSubrs_; }
  uint8_t MajorVersion() const { return majorVersion_; }
  uint8_t MinorVersion() const { return minorVersion_; }
  const core::String& PostScript() const { return postScript_; }
  void SetPostScript(core::String text) { postScript_ = std::move(text); }
  CompactFontFormatStringIndex& StringIndex() const { return *stringIndex_; }
  const std::vector<int32_t>& XUID() const { return xuid_; }
  void SetXUID(std::vector<int32_t> xuid) { xuid_ = std::move(xuid); }
  int32_t GlyphCount() const { return static_cast<int32_t>(charStrings_.size()); }
  // The advance of the glyph in glyph units, from its charstring and the private data
  // (of its font dictionary in a CID-keyed program); negative when it cannot be read.
  double GlyphWidth(int32_t glyph) const;

 protected:
  std::vector<double> baseFontBlend_;
  std::unique_ptr<Type1FontCustomCharset> charset_;
  PDFBytesList charStrings_;
  bool hasCharStrings_ = false;
  core::String cidFontName_;
  std::unique_ptr<Type1FontEncoding> encoding_;
  uint8_t fontType_ = DefaultFontType;
  PDFBytesList globalSubrs_;
  uint8_t majorVersion_;
  uint8_t minorVersion_;
  core::String postScript_;
  std::unique_ptr<CompactFontFormatStringIndex> stringIndex_;
  std::vector<int32_t> xuid_;
};

class Type1FontCompactCIDFontProgram : public Type1FontCompactFontProgram {
 public:
  // The private data of the glyph's font dictionary; null when there is none.
  const Type1FontCompactFontPrivateData* GlyphPrivateData(int32_t glyph) const;
  using Type1FontCompactFontProgram::Type1FontCompactFontProgram;
  ~Type1FontCompactCIDFontProgram() override;

  // The CID-to-glyph map with a copy of the charset's CID-to-GID map.
  Ref<PDFCodePointMapping> GetCompositeMapping(const std::vector<uint16_t>& cidToGidMap) override;
  // Gives every font dictionary whose matrix differs the program's matrix; true when any
  // changed.
  bool Validate() override;

  int32_t CIDCount = 8720;
  double CIDFontVersion = 0;
  std::vector<std::unique_ptr<Type1FontCIDGlyphGroupData>> GlyphGroupData;
  bool HasGlyphGroupData = false;
  std::unique_ptr<Type1FontCIDGlyphGroupSelector> GlyphGroupSelector;
  core::String Registry, Ordering;
  double Supplement = 0;
  int32_t UIDBase = kNotSetValue;
};

// CFF numbers in general format ("." as the separator), as the writers encode reals.
std::string CompactFontFormatRealText(double value);

}  // namespace qv::pdf

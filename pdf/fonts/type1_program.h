// Type 1 font programs: the base the classic and CFF programs share (font information,
// private data), the eexec ciphers, and the classic program read by running its clear-text
// and eexec parts through the PostScript interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCodePointMapping;
class PDFCustomFont;
class PDFSimpleFontEncoding;
class PostScriptDictionary;
struct PDFType1FontFileData;

// a b c d e f of a PostScript matrix.
using Type1FontMatrix = std::array<float, 6>;
inline constexpr Type1FontMatrix kType1IdentityMatrix{1, 0, 0, 1, 0, 0};

// The font information of a program (the "FontInfo" dictionary, or the CFF Top DICT).
class Type1FontInfo {
 public:
  static constexpr double DefaultItalicAngle = 0;
  static constexpr double DefaultUnderlinePosition = -100;
  static constexpr double DefaultUnderlineThickness = 50;
  static constexpr double DefaultStrokeWidth = 0;
  static constexpr int32_t DefaultUniqueID = 0;

  virtual ~Type1FontInfo() = default;
  virtual void Read(const PostScriptDictionary& dictionary);

  core::String Version, Notice, Copyright, FamilyName, FullName, BaseFontName, Weight;
  double ItalicAngle = DefaultItalicAngle;
  double UnderlinePosition = DefaultUnderlinePosition;
  double UnderlineThickness = DefaultUnderlineThickness;
  double Em = 0, Ascent = 0, Descent = 0;
  Type1FontMatrix FontMatrix = kType1IdentityMatrix;
  int32_t FSType = kNotSetValue;
  bool IsFixedPitch = false;
};

class PDFType1FontClassicFontInfo : public Type1FontInfo {
 public:
  void Read(const PostScriptDictionary& dictionary) override;
  // The dictionary as PostScript ("11 dict dup begin" ... "end"), texts escaped.
  core::String Serialize() const;
};

struct Type1FontGlyphZone {
  double Bottom = 0;
  double Top = 0;
  bool operator==(const Type1FontGlyphZone&) const = default;
};
using Type1FontGlyphZones = std::vector<Type1FontGlyphZone>;

// Hinting data.
class Type1FontPrivateData {
 public:
  virtual ~Type1FontPrivateData() = default;
  int32_t BlueFuzz = 0;
  double BlueScale = 0.039625;
  double BlueShift = 7;
  Type1FontGlyphZones BlueValues, OtherBlues, FamilyBlues, FamilyOtherBlues;
  double ExpansionFactor = 0.06;
  bool ForceBold = false;
  double ForceBoldThreshold = kNotSetValue;
  double StdHW = kNotSetValue;
  double StdVW = kNotSetValue;
  std::vector<double> StemSnapH, StemSnapV;
};

class Type1FontClassicFontPrivateData : public Type1FontPrivateData {};

class Type1FontCompactFontPrivateData : public Type1FontPrivateData {
 public:
  Type1FontCompactFontPrivateData() { BlueFuzz = 1; }
  double DefaultWidthX = 0;
  double NominalWidthX = 0;
  int32_t LanguageGroup = 0;
  PDFBytesList Subrs;  // the local subroutines
};

enum class Type1FontWMode : uint8_t { wmHorizontal, wmVertical };

// The base of the classic and CFF programs.
class Type1CustomFontProgram : public PDFBase {
 public:
  Type1CustomFontProgram();
  ~Type1CustomFontProgram() override;

  virtual uint8_t FontType() const = 0;
  // A composite mapping from the CID-to-glyph map alone.
  virtual Ref<PDFCodePointMapping> GetCompositeMapping(const std::vector<uint16_t>& cidToGidMap);
  virtual Ref<PDFCodePointMapping> GetSimpleMapping(const PDFSimpleFontEncoding* encoding) = 0;

  const core::RectF& FontBBox() const { return fontBBox_; }
  void SetFontBBox(const core::RectF& box) { fontBBox_ = box; }
  Type1FontInfo* FontInfo() const { return fontInfo_.get(); }
  void SetFontInfo(std::unique_ptr<Type1FontInfo> info) { fontInfo_ = std::move(info); }
  const Type1FontMatrix& FontMatrix() const { return fontMatrix_; }
  void SetFontMatrix(const Type1FontMatrix& matrix) { fontMatrix_ = matrix; }
  const core::String& FontName() const { return fontName_; }
  void SetFontName(core::String name) { fontName_ = std::move(name); }
  uint8_t PaintType() const { return paintType_; }
  void SetPaintType(uint8_t type) { paintType_ = type; }
  Type1FontPrivateData* PrivateData() const { return privateData_.get(); }
  void SetPrivateData(std::unique_ptr<Type1FontPrivateData> data) {
    privateData_ = std::move(data);
  }
  double StrokeWidth() const { return strokeWidth_; }
  void SetStrokeWidth(double width) { strokeWidth_ = width; }
  int32_t UniqueID() const { return uniqueID_; }
  void SetUniqueID(int32_t id) { uniqueID_ = id; }
  Type1FontWMode WMode() const { return wMode_; }
  void SetWMode(Type1FontWMode mode) { wMode_ = mode; }

 protected:
  // The box is kept as left, bottom, right, top in the fields of a RectF of the same
  // names.
  core::RectF fontBBox_;
  std::unique_ptr<Type1FontInfo> fontInfo_;
  Type1FontMatrix fontMatrix_ = kType1IdentityMatrix;
  core::String fontName_;
  uint8_t paintType_ = 0;
  std::unique_ptr<Type1FontPrivateData> privateData_;
  double strokeWidth_ = 0;
  int32_t uniqueID_ = 0;
  Type1FontWMode wMode_ = Type1FontWMode::wmHorizontal;
};

// Eexec ciphers (r = 55665, c1 = 52845, c2 = 22719) over a slice of bytes.
class PDFType1FontCipher {
 public:
  explicit PDFType1FontCipher(std::span<const uint8_t> data);
  PDFType1FontCipher(std::span<const uint8_t> data, int64_t length, int64_t startPosition);
  virtual ~PDFType1FontCipher() = default;

  // The plain bytes from the current position to the end, the leading bytes dropped.
  std::vector<uint8_t> Decrypt();

 protected:
  virtual uint16_t InitialKey() const = 0;
  virtual int32_t LeadingBytes() const { return 0; }
  // The next cipher byte, or -1 at the end.
  virtual int32_t NextByte() = 0;
  void Start() { r_ = InitialKey(); }

  std::vector<uint8_t> data_;
  int64_t currentPosition_ = 0;
  int64_t endPosition_ = 0;
  uint16_t r_ = 0;
};

class PDFType1FontEexecCipher : public PDFType1FontCipher {
 public:
  using PDFType1FontCipher::PDFType1FontCipher;
  static bool IsASCIISymbol(uint8_t value);
  static bool IsASCIICipher(std::span<const uint8_t> data, int64_t startPosition);
  // None below 4 bytes; hexadecimal when the first four bytes look hexadecimal, else
  // binary.
  static std::unique_ptr<PDFType1FontEexecCipher> CreateCipher(std::span<const uint8_t> data,
                                                               int64_t startPosition,
                                                               int64_t length);

 protected:
  uint16_t InitialKey() const override { return 55665; }
  int32_t LeadingBytes() const override { return 4; }
};

// Two hexadecimal digits per byte, white space skipped; the first other character ends
// the data.
class PDFType1FontEexecASCIICipher : public PDFType1FontEexecCipher {
 public:
  template <typename... A>
  explicit PDFType1FontEexecASCIICipher(A&&... args)
      : PDFType1FontEexecCipher(std::forward<A>(args)...) {
    Start();
  }

 protected:
  int32_t NextByte() override;
};

class PDFType1FontEexecBinaryCipher : public PDFType1FontEexecCipher {
 public:
  template <typename... A>
  explicit PDFType1FontEexecBinaryCipher(A&&... args)
      : PDFType1FontEexecCipher(std::forward<A>(args)...) {
    Start();
  }
  // The data from the current position encrypted in binary eexec form, behind four random
  // bytes chosen so that the output does not look hexadecimal.
  std::vector<uint8_t> Encrypt();

 protected:
  int32_t NextByte() override;
};

// A classic Type 1 program.
class PDFType1FontClassicFontProgram : public Type1CustomFontProgram {
 public:
  PDFType1FontClassicFontProgram();
  ~PDFType1FontClassicFontProgram() override;

  // The program the file defines (the font of that name, else the last one defined), or
  // null. Errors of the interpreter propagate.
  static Ref<PDFType1FontClassicFontProgram> Parse(core::StringView fontName,
                                                   const PDFType1FontFileData& fileData);

  // Fills the program from a font dictionary (the definefont operator calls it).
  void Read(const PostScriptDictionary& dictionary);
  uint8_t FontType() const override { return fontType_; }
  Ref<PDFCodePointMapping> GetSimpleMapping(const PDFSimpleFontEncoding* encoding) override;
  // The clear-text header as PostScript.
  core::String ToPostScript() const;
  // Takes the PDF font's box when the program has none, and the font's unique name.
  void Validate(const PDFCustomFont& font);

  PostScriptDictionary* CharStrings() const { return charStrings_.get(); }
  void SetCharStrings(PostScriptDictionary* charStrings);
  const std::vector<core::String>& Encoding() const { return encoding_; }
  PostScriptDictionary* Metrics() const { return metrics_.get(); }
  void SetMetrics(PostScriptDictionary* metrics);
  // The advance of the named glyph in glyph units, from the "hsbw" or "sbw" its
  // charstring begins with; negative when it has none that reads.
  double GlyphWidth(core::StringView name) const;
  // Glyph name to glyph number as FreeType numbers them: "CharStrings" order, with
  // ".notdef" swapped into number 0 (without one, the first glyph moves to the end).
  const std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>>& GlyphNumbers();

 private:
  Ref<PostScriptDictionary> charStrings_;
  std::vector<core::String> encoding_;
  uint8_t fontType_ = 1;
  // The private dictionary's "lenIV": the random bytes before each charstring (-1: the
  // charstrings are not encrypted).
  int32_t lenIV_ = 4;
  Ref<PostScriptDictionary> metrics_;
  std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>> glyphNumbers_;
  bool glyphNumbersBuilt_ = false;
};

// Numbers in general format with the given significant digits and "." as the separator
// (the number format of the Type 1 and CFF writers).
core::String Type1FormatNumber(double value, int32_t significantDigits);
// "(", ")" and "\" escaped for a PostScript string.
core::String Type1EscapeText(core::StringView text);

}  // namespace qv::pdf

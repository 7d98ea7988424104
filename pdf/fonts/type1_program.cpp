// Type 1 font programs: font information, ciphers, the classic program.
#include "pdf/fonts/type1_program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/postscript.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/objects/utils.h"
#include "platform/crypto/random.h"

namespace qv::pdf {

namespace {

// Loads Type 1 font programs, answers glyph widths and glyph numbers from them, and writes their
// clear-text part back as PostScript. Parse runs the clear text through an interpreter, decrypts
// the eexec part with the cipher that CreateCipher chooses, runs the result on the same
// interpreter and takes the font from its font directory. Read fills a program from a font
// dictionary, and the "CharStrings" kept there feed both GlyphWidth and GlyphNumbers.
// GetSimpleMapping turns those numbers into a table of 256 codes. ToPostScript ends where an
// encrypted part has to follow.
core::String Type1Ascii(const std::string& text) {
  return core::String(text.begin(), text.end());
}

// A number of the dictionary (a real or an integer), else the not-set value.
double Type1Number(const PDFBase* value) {
  const auto* number = dynamic_cast<const PDFNumericObject*>(value);
  return number ? number->AsDouble() : kNotSetValue;
}

core::String Type1Text(const PDFBase* value) {
  return PDFUtils::ConvertToStr(value);
}

}  // namespace

// Rounds to significant digits, not to decimals. With 3 digits, -12.5 stays "-12.5", while 1234
// becomes "1.23E+03", so a caller must ask for as many digits as its largest whole number has.
core::String Type1FormatNumber(double value, int32_t significantDigits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", static_cast<int>(significantDigits), value);
  std::string text(buffer);
  // snprintf follows the C locale, which may write a decimal comma; PostScript reads a period.
  for (char& c : text)
    if (c == ',') c = '.';
  return Type1Ascii(text);
}

// Makes the text fit between the parentheses of a PostScript string: "a(b" becomes "a\(b". Without
// the backslash a lone parenthesis would shift the end of the string and spoil what follows it.
core::String Type1EscapeText(core::StringView text) {
  core::String result;
  result.reserve(text.size());
  for (char16_t c : text) {
    if (c == '(' || c == ')' || c == '\\') result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

// --- Font information -----------------------------------------------------------------

void Type1FontInfo::Read(const PostScriptDictionary& dictionary) {
  Version = dictionary.GetString(u"version");
  Notice = dictionary.GetString(u"Notice");
  Copyright = dictionary.GetString(u"Copyright");
  FamilyName = dictionary.GetString(u"FamilyName");
  FullName = dictionary.GetString(u"FullName");
  BaseFontName = dictionary.GetString(u"BaseFontName");
  Weight = dictionary.GetString(u"Weight");
  // An absent key gives 0, but a key whose value is no number gives the not-set value through
  // Type1Number.
  auto number = [&](const char16_t* key) {
    const PDFBase* value = dictionary.GetObject(key);
    return value ? Type1Number(value) : 0.0;
  };
  ItalicAngle = number(u"ItalicAngle");
  UnderlinePosition = number(u"UnderlinePosition");
  UnderlineThickness = number(u"UnderlineThickness");
  Em = number(u"em");
  Ascent = number(u"ascent");
  Descent = number(u"descent");
  // Absence needs its own marker here because 0 is a real value of this field, and Serialize
  // writes it.
  FSType = dictionary.GetInteger(u"FSType", kNotSetValue);
  IsFixedPitch = dictionary.GetBoolean(u"isFixedPitch");
}

void PDFType1FontClassicFontInfo::Read(const PostScriptDictionary& dictionary) {
  // Goes through the entries present instead of looking up each field, so a field whose key is
  // absent keeps the value it had. Unknown keys are ignored.
  for (int32_t i = 0; i < dictionary.Count(); ++i) {
    const PostScriptDictionaryEntry& entry = dictionary.GetItem(i);
    const core::String& key = entry.Key;
    const PDFBase* value = entry.Value.get();
    if (key == u"version")
      Version = Type1Text(value);
    else if (key == u"Notice")
      Notice = Type1Text(value);
    else if (key == u"Copyright")
      Copyright = Type1Text(value);
    else if (key == u"FamilyName")
      FamilyName = Type1Text(value);
    else if (key == u"FullName")
      FullName = Type1Text(value);
    else if (key == u"BaseFontName")
      BaseFontName = Type1Text(value);
    else if (key == u"Weight")
      Weight = Type1Text(value);
    else if (key == u"ItalicAngle")
      ItalicAngle = Type1Number(value);
    else if (key == u"UnderlinePosition")
      UnderlinePosition = Type1Number(value);
    else if (key == u"UnderlineThickness")
      UnderlineThickness = Type1Number(value);
    else if (key == u"em")
      Em = Type1Number(value);
    else if (key == u"ascent")
      Ascent = Type1Number(value);
    else if (key == u"descent")
      Descent = Type1Number(value);
    else if (key == u"FSType")
      FSType = value && value->ObjectType() == PDFBaseType::Integer
                   ? static_cast<const PDFInteger*>(value)->Value()
                   : kNotSetValue;
    else if (key == u"isFixedPitch")
      IsFixedPitch = PDFUtils::ConvertToBoolean(value, IsFixedPitch);
  }
}

core::String PDFType1FontClassicFontInfo::Serialize() const {
  // "dup begin" leaves one copy of the dictionary on the operand stack after the closing "end".
  // The caller's "/FontInfo ... def" needs that copy as its value.
  core::String text = u"11 dict dup begin\n";
  const std::pair<const char16_t*, const core::String*> texts[] = {
      {u"version", &Version},   {u"Notice", &Notice},         {u"Copyright", &Copyright},
      {u"FullName", &FullName}, {u"FamilyName", &FamilyName}, {u"BaseFontName", &BaseFontName},
      {u"Weight", &Weight}};
  // Empty texts are left out, so the reader cannot tell them from absent ones.
  for (const auto& [key, value] : texts)
    if (!value->empty())
      text += u"/" + core::String(key) + u" (" + Type1EscapeText(*value) + u") readonly def\n";
  text += u"/ItalicAngle " + Type1FormatNumber(ItalicAngle, 3) + u" def\n";
  text += u"/isFixedPitch " + core::String(IsFixedPitch ? u"true" : u"false") + u" def\n";
  text += u"/UnderlinePosition " + Type1FormatNumber(UnderlinePosition, 3) + u" def\n";
  text += u"/UnderlineThickness " + Type1FormatNumber(UnderlineThickness, 3) + u" def\n";
  const std::pair<const char16_t*, double> optional[] = {
      {u"em", Em}, {u"ascent", Ascent}, {u"descent", Descent}};
  // Zero stands for "not given" in these three and is left out.
  for (const auto& [key, value] : optional)
    if (value != 0)
      text += u"/" + core::String(key) + u" " + Type1FormatNumber(value, 3) + u" def\n";
  // Compared with the not-set value and not with 0, so a stored 0 is still written.
  if (FSType != kNotSetValue) text += u"/FSType " + Type1Ascii(std::to_string(FSType)) + u" def\n";
  text += u"end";
  return text;
}

// --- Program base ---------------------------------------------------------------------

Type1CustomFontProgram::Type1CustomFontProgram() = default;
Type1CustomFontProgram::~Type1CustomFontProgram() = default;

Ref<PDFCodePointMapping> Type1CustomFontProgram::GetCompositeMapping(
    const std::vector<uint16_t>& cidToGidMap) {
  return Ref<PDFCodePointMapping>(new PDFCompositeFontCodePointMapping(cidToGidMap, nullptr));
}

// --- Ciphers --------------------------------------------------------------------------

PDFType1FontCipher::PDFType1FontCipher(std::span<const uint8_t> data)
    : data_(data.begin(), data.end()), endPosition_(static_cast<int64_t>(data.size())) {}

// Copies the wanted slice, so the cipher does not depend on the caller's bytes afterwards. A range
// that leaves the data is cut to it: from 100 bytes, start 90 and length 20 give bytes 90 to 99.
// Positions in the cipher count from the start of the slice.
PDFType1FontCipher::PDFType1FontCipher(std::span<const uint8_t> data, int64_t length,
                                       int64_t startPosition) {
  const auto size = static_cast<int64_t>(data.size());
  const int64_t start = std::clamp<int64_t>(startPosition, 0, size);
  const int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(length, 0), start, size);
  data_.assign(data.begin() + start, data.begin() + end);
  endPosition_ = static_cast<int64_t>(data_.size());
}

// Reads from the current position to the end and moves both the position and the key along. With
// the eexec ciphers below, a second call therefore finds no bytes and returns an empty result.
std::vector<uint8_t> PDFType1FontCipher::Decrypt() {
  std::vector<uint8_t> plain;
  plain.reserve(static_cast<size_t>(endPosition_ - currentPosition_));
  int32_t skip = LeadingBytes();
  for (int32_t c = NextByte(); c >= 0; c = NextByte()) {
    // The high byte of the 16-bit key masks the data. With the eexec key 55665 (0xD971) that byte
    // is 0xD9, so a first cipher byte of 0xD9 decrypts to 0.
    const auto p = static_cast<uint8_t>(c ^ (r_ >> 8));
    // The next key comes from the cipher byte, not from the plain one. The leading bytes must
    // therefore pass through here although their output is dropped, or all later bytes would
    // decrypt wrongly. The product can exceed a signed 32-bit number but fits an unsigned one, and
    // the cast keeps its low 16 bits.
    r_ = static_cast<uint16_t>((static_cast<uint32_t>(c) + r_) * 52845u + 22719u);
    if (skip > 0)
      --skip;
    else
      plain.push_back(p);
  }
  return plain;
}

bool PDFType1FontEexecCipher::IsASCIISymbol(uint8_t value) {
  return value == 0 || value == 9 || value == 10 || value == 12 || value == 13 || value == 32 ||
         (value >= '0' && value <= '9') || (value >= 'A' && value <= 'F') ||
         (value >= 'a' && value <= 'f');
}

// Tells the hexadecimal form of an eexec part from the binary one: it is hexadecimal when its
// first four bytes are all digits or white space. Fewer than four bytes count as binary.
bool PDFType1FontEexecCipher::IsASCIICipher(std::span<const uint8_t> data, int64_t startPosition) {
  if (startPosition < 0 || startPosition + 4 > static_cast<int64_t>(data.size())) return false;
  for (int64_t i = 0; i < 4; ++i)
    if (!IsASCIISymbol(data[static_cast<size_t>(startPosition + i)])) return false;
  return true;
}

std::unique_ptr<PDFType1FontEexecCipher> PDFType1FontEexecCipher::CreateCipher(
    std::span<const uint8_t> data, int64_t startPosition, int64_t length) {
  // Four bytes are needed to tell the two forms apart; a shorter part gives null, which Parse
  // passes on as no program.
  if (length < 4) return nullptr;
  // This method takes the start before the length, while the cipher constructors take the length
  // first. Both are 64-bit integers, so the compiler does not notice a swap.
  if (IsASCIICipher(data, startPosition))
    return std::make_unique<PDFType1FontEexecASCIICipher>(data, length, startPosition);
  return std::make_unique<PDFType1FontEexecBinaryCipher>(data, length, startPosition);
}

int32_t PDFType1FontEexecASCIICipher::NextByte() {
  // Gives the value of the next hexadecimal digit, or -1 at the end. White space may stand
  // anywhere, even inside a pair: "4 1" makes the byte 0x41.
  auto digit = [this]() -> int32_t {
    while (currentPosition_ < endPosition_) {
      const uint8_t c = data_[static_cast<size_t>(currentPosition_)];
      if (c == ' ' || c == 0 || c == 9 || c == 10 || c == 12 || c == 13) {
        ++currentPosition_;
        continue;
      }
      int32_t value = -1;
      if (c >= '0' && c <= '9')
        value = c - '0';
      else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
      if (value < 0) {
        // The first character that is no digit ends the data.
        currentPosition_ = endPosition_;
        return -1;
      }
      ++currentPosition_;
      return value;
    }
    return -1;
  };
  const int32_t high = digit();
  if (high < 0) return -1;
  const int32_t low = digit();
  // A last digit without a partner is dropped.
  if (low < 0) return -1;
  return high * 16 + low;
}

int32_t PDFType1FontEexecBinaryCipher::NextByte() {
  if (currentPosition_ >= endPosition_) return -1;
  return data_[static_cast<size_t>(currentPosition_++)];
}

// Returns the data encrypted behind four random leading bytes, so the output is four bytes longer
// than the input and differs from call to call. The reading position stays where it was, but the
// key does not, so Decrypt on the same object would no longer start from the right key.
std::vector<uint8_t> PDFType1FontEexecBinaryCipher::Encrypt() {
  std::vector<uint8_t> output;
  auto encrypt = [&](uint8_t p) {
    const auto c = static_cast<uint8_t>(p ^ (r_ >> 8));
    r_ = static_cast<uint16_t>((static_cast<uint32_t>(c) + r_) * 52845u + 22719u);
    output.push_back(c);
  };
  for (;;) {
    // A rejected try has already moved the key on, so output and key both start afresh for the
    // next one.
    output.clear();
    r_ = 55665;
    uint8_t random[4];
    platform::crypto::RandomBytes(random);
    for (uint8_t byte : random) encrypt(static_cast<uint8_t>(byte % 255));
    // The Type 1 format also asks that the first byte is no white space, which readers
    // skip after "eexec".
    const uint8_t first = output[0];
    const bool space =
        first == 0 || first == 9 || first == 10 || first == 12 || first == 13 || first == 32;
    // The first four bytes must not all look hexadecimal, or CreateCipher would take the binary
    // output for the ASCII form when it is read back.
    if (!IsASCIICipher(output, 0) && !space) break;
  }
  // The key runs on from the four leading bytes without a reset, just as Decrypt runs through
  // them.
  for (int64_t i = currentPosition_; i < endPosition_; ++i) encrypt(data_[static_cast<size_t>(i)]);
  return output;
}

// --- Classic program ------------------------------------------------------------------

PDFType1FontClassicFontProgram::PDFType1FontClassicFontProgram() = default;
PDFType1FontClassicFontProgram::~PDFType1FontClassicFontProgram() = default;

Ref<PDFType1FontClassicFontProgram> PDFType1FontClassicFontProgram::Parse(
    core::StringView fontName, const PDFType1FontFileData& fileData) {
  const std::span<const uint8_t> data = fileData.Bytes();
  // A clear-text length outside the data is cut to it, since first() requires a count within the
  // span.
  const auto plainLength = static_cast<size_t>(
      std::clamp<int64_t>(fileData.PlainTextLength, 0, static_cast<int64_t>(data.size())));
  PostScriptInterpreter interpreter;
  PostScriptFileParser parser(data.first(plainLength), 0);
  const std::vector<Ref<PDFBase>> objects = parser.Read();
  interpreter.Execute(objects);
  // The clear text has to leave the font dictionary on the operand stack, as the "currentdict end"
  // written by ToPostScript does. An empty stack means no program, while something else on top is
  // an error.
  if (interpreter.Stack().Count() == 0) return nullptr;
  if (!dynamic_cast<PostScriptDictionary*>(interpreter.Stack().Peek()))
    PDFUtils::RaiseException(u"Invalid type of the Type 1 font dictionary.");
  const auto cipher = PDFType1FontEexecCipher::CreateCipher(data, static_cast<int64_t>(plainLength),
                                                            fileData.CipherTextLength);
  if (!cipher) return nullptr;
  const std::vector<uint8_t> plain = cipher->Decrypt();
  // Run on the same interpreter, because the decrypted part goes on working with the dictionary
  // and the stack that the clear text left.
  interpreter.Execute(plain);

  PostScriptDictionary* directory = interpreter.FontDirectory();
  PDFBase* found = nullptr;
  if (directory->TryGetValue(fontName, found))
    if (auto* program = dynamic_cast<PDFType1FontClassicFontProgram*>(found)) return Ref(program);
  // The requested name may differ from the one the program registers. The last program in the
  // directory is then taken, and entries of other types are passed over.
  for (int32_t i = directory->Count() - 1; i >= 0; --i)
    if (auto* program =
            dynamic_cast<PDFType1FontClassicFontProgram*>(directory->GetItem(i).Value.get()))
      return Ref(program);
  return nullptr;
}

void PDFType1FontClassicFontProgram::Read(const PostScriptDictionary& dictionary) {
  // Takes the keys in the order they are stored. A member whose key is absent keeps the value it
  // had.
  for (int32_t i = 0; i < dictionary.Count(); ++i) {
    const PostScriptDictionaryEntry& entry = dictionary.GetItem(i);
    const core::String& key = entry.Key;
    PDFBase* value = entry.Value.get();
    if (key == u"FontInfo") {
      if (const auto* info = dynamic_cast<const PostScriptDictionary*>(value)) {
        auto fontInfo = std::make_unique<PDFType1FontClassicFontInfo>();
        fontInfo->Read(*info);
        fontInfo_ = std::move(fontInfo);
      }
    } else if (key == u"Encoding") {
      // The old names go first, whatever the new value is: a value that is no array leaves the
      // list empty.
      encoding_.clear();
      if (const auto* array = dynamic_cast<const PDFArray*>(value)) {
        for (int32_t k = 0; k < array->Count(); ++k) {
          const PDFBase* element = array->Elements(k);
          // A null element still takes up a place, so the names after it stay at their own codes.
          if (!element || element->ObjectType() == PDFBaseType::Null)
            encoding_.emplace_back(u".notdef");
          else if (const auto* string = dynamic_cast<const PDFString*>(element))
            encoding_.push_back(string->Value());
        }
      }
    } else if (key == u"FontType") {
      // 255 marks a type that is present but not an integer.
      fontType_ = value && value->ObjectType() == PDFBaseType::Integer
                      ? static_cast<uint8_t>(static_cast<const PDFInteger*>(value)->Value())
                      : 255;
    } else if (key == u"PaintType") {
      paintType_ = value && value->ObjectType() == PDFBaseType::Integer
                       ? static_cast<uint8_t>(static_cast<const PDFInteger*>(value)->Value())
                       : 255;
    } else if (key == u"FontName") {
      fontName_ = PDFUtils::ConvertToStr(value);
    } else if (key == u"UniqueID") {
      uniqueID_ = value && value->ObjectType() == PDFBaseType::Integer
                      ? static_cast<const PDFInteger*>(value)->Value()
                      : 0;
    } else if (key == u"StrokeWidth") {
      strokeWidth_ = Type1Number(value);
    } else if (key == u"WMode") {
      // The integer 1 alone means vertical; any other value or type is horizontal.
      wMode_ = value && value->ObjectType() == PDFBaseType::Integer &&
                       static_cast<const PDFInteger*>(value)->Value() == 1
                   ? Type1FontWMode::wmVertical
                   : Type1FontWMode::wmHorizontal;
    } else if (key == u"FontMatrix") {
      if (const auto* array = dynamic_cast<const PDFArray*>(value)) {
        // The identity goes in first, so an array of fewer than six numbers leaves a complete
        // matrix and not a mix of old and new values. Numbers past the sixth are ignored.
        fontMatrix_ = kType1IdentityMatrix;
        if (array->Count() > 5)
          for (int32_t k = 0; k < 6; ++k)
            fontMatrix_[static_cast<size_t>(k)] =
                static_cast<float>(PDFUtils::ConvertToDouble(array->Elements(k)));
      }
    } else if (key == u"FontBBox") {
      if (const auto* array = dynamic_cast<const PDFArray*>(value))
        fontBBox_ = PDFUtils::ArrayToRectF(array);
    } else if (key == u"Metrics") {
      // A value that is no dictionary arrives as null and clears the metrics; "CharStrings" below
      // works the same way.
      SetMetrics(dynamic_cast<PostScriptDictionary*>(value));
    } else if (key == u"CharStrings") {
      SetCharStrings(dynamic_cast<PostScriptDictionary*>(value));
    } else if (key == u"Private") {
      // Without the key, 4 leading bytes are assumed, the format's default. GlyphWidth takes a
      // negative count to mean that the charstrings are not encrypted.
      if (const auto* data = dynamic_cast<const PostScriptDictionary*>(value))
        lenIV_ = data->GetInteger(u"lenIV", 4);
    }
  }
  privateData_ = std::make_unique<Type1FontClassicFontPrivateData>();
}

// Finds the width by reading the charstring up to its first operator, without drawing the glyph.
// It returns -1 for an unknown name, a value that is no string, or a charstring that does not open
// with a width, so callers must check before using it. A real width of 0 comes back as 0.
double PDFType1FontClassicFontProgram::GlyphWidth(core::StringView name) const {
  PDFBase* value = nullptr;
  if (!charStrings_ || !charStrings_->TryGetValue(name, value)) return -1;
  const auto* string = dynamic_cast<const PDFString*>(value);
  if (!string) return -1;
  std::vector<uint8_t> code = string->Bytes();
  if (lenIV_ >= 0) {
    // The charstring cipher (r = 4330), its leading bytes dropped.
    uint16_t r = 4330;
    // The same recurrence as in the eexec cipher, with another starting key. The key has to be
    // advanced before c is overwritten, since it needs the cipher byte.
    for (uint8_t& c : code) {
      const uint8_t plain = static_cast<uint8_t>(c ^ (r >> 8));
      r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
      c = plain;
    }
    // The count comes from the font and may exceed the charstring, so it is cut to its length.
    code.erase(code.begin(),
               code.begin() + std::min<size_t>(static_cast<size_t>(lenIV_), code.size()));
  }
  std::vector<double> stack;
  // 24 is the depth of the Type 1 operand stack; a charstring that piles up that many numbers
  // before an operator gives no width.
  for (size_t i = 0; i < code.size() && stack.size() < 24;) {
    const uint8_t v = code[i];
    if (v >= 32) {
      if (v <= 246) {
        // One byte covers -107 to 107: 139 is 0 and 239 is 100.
        stack.push_back(v - 139);
        ++i;
      } else if (v <= 254) {
        if (i + 1 >= code.size()) return -1;
        const int32_t w = code[i + 1];
        // Two bytes go on where one ends: 247 0 is 108, 248 100 is 256 + 100 + 108 = 464, and 251
        // 0 is -108.
        stack.push_back(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108);
        i += 2;
      } else {
        if (i + 4 >= code.size()) return -1;
        // 255 announces a four-byte integer, high byte first, so 255 0 0 4 0 is 1024. The shifts
        // are done unsigned, and the cast then turns a set top bit into a negative number.
        stack.push_back(static_cast<int32_t>(uint32_t{code[i + 1]} << 24 |
                                             uint32_t{code[i + 2]} << 16 |
                                             uint32_t{code[i + 3]} << 8 | code[i + 4]));
        i += 5;
      }
      continue;
    }
    // hsbw: sbx wx; sbw (12 7): sbx sby wx wy. Anything else first gives no width.
    if (v == 13) return stack.size() >= 2 ? stack[stack.size() - 1] : -1;
    // The horizontal width lies one below the top, under wy: 0 0 500 0 sbw gives 500.
    if (v == 12 && i + 1 < code.size() && code[i + 1] == 7)
      return stack.size() >= 4 ? stack[stack.size() - 2] : -1;
    return -1;
  }
  // The bytes ran out, or the stack filled up, before an operator came.
  return -1;
}

void PDFType1FontClassicFontProgram::SetCharStrings(PostScriptDictionary* charStrings) {
  charStrings_ = charStrings;
  // The glyph numbers depend on the order of these entries, so they are built again on the next
  // request. Changing the dictionary in place does not reset this flag.
  glyphNumbersBuilt_ = false;
}

void PDFType1FontClassicFontProgram::SetMetrics(PostScriptDictionary* metrics) {
  metrics_ = metrics;
}

// Built on first use after the charstrings are set. The reference is to the member, so its
// contents change when the numbers are built again.
const std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>>&
PDFType1FontClassicFontProgram::GlyphNumbers() {
  if (!glyphNumbersBuilt_) {
    // The glyphs in "CharStrings" order, as FreeType numbers them: ".notdef" trades places
    // with the first glyph; without one, the first glyph goes to the end and ".notdef"
    // takes its place.
    glyphNumbers_.clear();
    std::vector<core::String> names;
    if (charStrings_) {
      names.reserve(static_cast<size_t>(charStrings_->Count()));
      // The limit keeps numbers within 16 bits: 65535 names and one moved to the end give 65535 as
      // the highest number.
      for (int32_t i = 0; i < charStrings_->Count() && i < 0xFFFF; ++i)
        names.push_back(charStrings_->GetItem(i).Key);
    }
    const auto notdef = std::find(names.begin(), names.end(), u".notdef");
    // With A, B, .notdef, C the swap gives .notdef 0, B 1, A 2, C 3. With A, B, C and no .notdef
    // the result is .notdef 0, B 1, C 2, A 3.
    if (notdef != names.end())
      std::iter_swap(names.begin(), notdef);
    else if (!names.empty())
      names.push_back(std::exchange(names.front(), u".notdef"));
    // Entered before the loop, so ".notdef" has number 0 even when there are no charstrings.
    glyphNumbers_.emplace(u".notdef", 0);
    // The first entry of a name keeps its number, as a dictionary lookup would find it.
    for (size_t i = 0; i < names.size(); ++i)
      glyphNumbers_.emplace(names[i], static_cast<uint16_t>(i));
    glyphNumbersBuilt_ = true;
  }
  return glyphNumbers_;
}

Ref<PDFCodePointMapping> PDFType1FontClassicFontProgram::GetSimpleMapping(
    const PDFSimpleFontEncoding* encoding) {
  const auto& numbers = GlyphNumbers();
  // Codes that find no glyph below stay 0, the number of ".notdef".
  std::vector<uint16_t> glyphs(256, 0);
  // Sets value just when the name is found. The uninitialized variable below is therefore read
  // after a true result and at no other time.
  auto number = [&](core::StringView name, uint16_t& value) {
    const auto it = numbers.find(name);
    if (it == numbers.end()) return false;
    value = it->second;
    return true;
  };
  uint16_t value;
  if (encoding && encoding->ShouldUseEmbeddedFontEncoding()) {
    // The program's own encoding goes first, and the differences then overwrite single codes; the
    // other order would undo them. A difference that names no glyph of the program leaves the
    // built-in number in place.
    for (size_t code = 0; code < encoding_.size() && code < 256; ++code)
      if (encoding_[code] != u".notdef" && number(encoding_[code], value)) glyphs[code] = value;
    for (const auto& [code, name] : encoding->Differences())
      if (code >= 0 && code < 256 && number(name, value)) glyphs[static_cast<size_t>(code)] = value;
  } else if (encoding) {
    // Here the PDF encoding supplies the names of all 256 codes and the program's encoding is not
    // consulted. With no encoding at all, every code stays 0.
    for (int32_t code = 0; code < 256; ++code) {
      const core::String name = encoding->GetGlyphName(code);
      if (name != u".notdef" && number(name, value)) glyphs[static_cast<size_t>(code)] = value;
    }
  }
  return Ref<PDFCodePointMapping>(new PDFSimpleFontCodePointMapping(
      std::move(glyphs), PDFFontProgramFacade::GetUnicodeMapping(encoding)));
}

core::String PDFType1FontClassicFontProgram::ToPostScript() const {
  // Null when the information is of another type than the classic one, or absent.
  const auto* info = dynamic_cast<const PDFType1FontClassicFontInfo*>(fontInfo_.get());
  core::String text = u"%!FontType1-1.0: " + fontName_ + u" " +
                      (fontInfo_ ? fontInfo_->Version : core::String(u"001.001")) + u"\n";
  text += u"11 dict begin\n";
  if (fontInfo_) {
    PDFType1FontClassicFontInfo serialized;
    // Serialize belongs to the classic record. Information of another type has its common base
    // part copied into such a record, and the fields the classic type adds keep their defaults.
    if (info)
      serialized = *info;
    else
      static_cast<Type1FontInfo&>(serialized) = *fontInfo_;
    text += u"/FontInfo " + serialized.Serialize() + u" readonly def\n";
  }
  text += u"/FontName /" + fontName_ + u" def\n";
  // Fills the array with ".notdef" and leaves it on the stack, where the "dup ... put" lines below
  // use it and the final "def" takes it. That is why the loop writes just the other names, such as
  // "dup 65 /A put".
  text += u"/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\n";
  for (size_t code = 0; code < encoding_.size() && code < 256; ++code)
    if (encoding_[code] != u".notdef")
      text += u"dup " + Type1Ascii(std::to_string(code)) + u" /" + encoding_[code] + u" put\n";
  text += u"readonly def\n";
  text += u"/PaintType " + Type1Ascii(std::to_string(paintType_)) + u" def\n";
  text += u"/FontType " + Type1Ascii(std::to_string(FontType())) + u" def\n";
  text += u"/FontMatrix [";
  // Three significant digits keep the usual 0.001 exact, while 1/2048 is written as 0.000488.
  for (size_t i = 0; i < 6; ++i) text += (i ? u" " : u"") + Type1FormatNumber(fontMatrix_[i], 3);
  text += u"] readonly def\n";
  // Five digits here, since with three a bound of 1000 would be written as "1E+03".
  text += u"/FontBBox {" + Type1FormatNumber(fontBBox_.Left, 5) + u" " +
          Type1FormatNumber(fontBBox_.Bottom, 5) + u" " + Type1FormatNumber(fontBBox_.Right, 5) +
          u" " + Type1FormatNumber(fontBBox_.Top, 5) + u"} readonly def\n";
  if (uniqueID_ != 0) text += u"/UniqueID " + Type1Ascii(std::to_string(uniqueID_)) + u" def\n";
  if (metrics_) text += u"/Metrics 1 dict dup begin\nend def\n";
  // Neither 0 nor the marker of a value that was no number is written.
  if (strokeWidth_ != 0 && strokeWidth_ != kNotSetValue) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", strokeWidth_);
    text += u"/StrokeWidth " + Type1Ascii(buffer) + u" def\n";
  }
  // Horizontal is the default, so leaving the key out says the same.
  if (wMode_ != Type1FontWMode::wmHorizontal) text += u"/WMode 1 def\n";
  // "currentdict end" leaves the font dictionary on the operand stack, where Parse looks for it.
  // The newline after "eexec" is the one character that PDFType1FontFileData::Create counts as
  // part of the clear text, so the encrypted bytes must follow directly.
  text += u"currentdict end\ncurrentfile eexec\n";
  return text;
}

void PDFType1FontClassicFontProgram::Validate(const PDFCustomFont& font) {
  // The box is replaced just when all four sides are 0; a box with one side set is kept. Without a
  // descriptor the zeros stay.
  if (fontBBox_.Left == 0 && fontBBox_.Bottom == 0 && fontBBox_.Right == 0 && fontBBox_.Top == 0)
    if (const PDFCustomFontDescriptor* descriptor = font.FontDescriptor()) {
      const PDFRectangle& box = descriptor->FontBBox;
      fontBBox_.Left = box.Left;
      fontBBox_.Bottom = box.Bottom;
      fontBBox_.Right = box.Right;
      fontBBox_.Top = box.Top;
    }
  // Replaces the name read from the program unconditionally, so ToPostScript called after this
  // writes the font's unique name in both the header line and "/FontName".
  fontName_ = font.UniqueName();
}

}  // namespace qv::pdf

// The content-stream parser.
#include "pdf/model/content/content_parser.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include "core/exception.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/command_factory.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/object_operators.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/syntax.h"

namespace qv::pdf {

namespace content_parser_detail {

// Turns content-stream bytes into a list of commands by recursive descent over one shared cursor,
// `position_`. Parse starts ReadCommands, which pulls tokens from Next, gathers operands in
// `operands_` and passes each operator to CreateCommand; a group opener calls ReadCommands again
// for its body, so groups share the cursor and the operand list. Arrays and dictionaries recurse
// through Next in the same way. Inline images leave the token path, because their raw bytes must
// be measured or searched for "EI". A failure to find that end travels back as false through the
// open groups, and what was built before it stays in the list.
bool IsContentWhiteSpace(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool IsContentDelimiter(uint8_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// Whatever is neither white space nor delimiter, so bytes from 0x80 up count as regular and can be
// part of names and keywords.
bool IsRegular(uint8_t c) {
  return !IsContentWhiteSpace(c) && !IsContentDelimiter(c);
}

// The operators that may stand directly before the next token without white space:
// "BTx" is "BT" and "x".
size_t PrefixOperatorLength(const core::String& keyword) {
  // A result of 0 means that the keyword is taken whole. A bare "BT" or "BMC" gives 0 too, since
  // nothing is left to split off, while "BMCq" gives 3.
  if (keyword.size() < 3 || keyword[0] != u'B') return 0;
  if (keyword[1] == u'T' || keyword[1] == u'I' || keyword[1] == u'X') return 2;
  if ((keyword[1] == u'M' || keyword[1] == u'D') && keyword[2] == u'C' && keyword.size() > 3)
    return 3;
  return 0;
}

// Returns -1 for a byte that is no hexadecimal digit; callers test the sign before they shift the
// value.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace content_parser_detail

namespace cpd = content_parser_detail;

// Returns false only at the end of the data. On true, `position_` stands on a byte that begins a
// token, which lets Next index `data_` without a check of its own.
bool PDFCommandStreamParser::SkipWhiteSpace() {
  while (position_ < data_.size()) {
    const uint8_t c = data_[position_];
    if (cpd::IsContentWhiteSpace(c)) {
      ++position_;
    } else if (c == '%') {
      // Stops on the line break without consuming it; the outer loop then takes it as white space.
      while (position_ < data_.size() && data_[position_] != '\r' && data_[position_] != '\n')
        ++position_;
    } else {
      return true;
    }
  }
  return false;
}

Ref<PDFBase> PDFCommandStreamParser::ReadLiteralString() {
  PDFBytesArray bytes;
  position_ = syntax::ReadLiteralEscaped(data_, position_ + 1, bytes, true);
  return MakeRef<PDFString>(std::span<const uint8_t>(bytes));
}

Ref<PDFBase> PDFCommandStreamParser::ReadHexString() {
  ++position_;  // "<"
  PDFBytesArray bytes;
  int high = -1;
  while (position_ < data_.size()) {
    const uint8_t c = data_[position_++];
    if (c == '>') break;
    const int value = cpd::HexValue(c);
    // Bytes that are not digits, line breaks among them, are passed over without disturbing a
    // pending high digit: "<4 A>" gives the single byte 0x4A.
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  // An odd count of digits is completed with a zero, so "<4>" gives 0x40. This also covers a
  // string cut off by the end of the data.
  if (high >= 0) bytes.push_back(static_cast<uint8_t>(high << 4));
  return MakeRef<PDFString>(std::span<const uint8_t>(bytes));
}

Ref<PDFBase> PDFCommandStreamParser::ReadName() {
  ++position_;  // "/"
  core::String name;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_])) {
    uint8_t c = data_[position_++];
    // The "#" is already consumed, so both digits must lie at `position_` and the byte after it.
    // "A#20B" becomes "A B": the decoded byte is appended without the IsRegular test and does not
    // end the name. Without two digits the "#" stays as an ordinary character.
    if (c == '#' && position_ + 1 < data_.size() && cpd::HexValue(data_[position_]) >= 0 &&
        cpd::HexValue(data_[position_ + 1]) >= 0) {
      c = static_cast<uint8_t>(cpd::HexValue(data_[position_]) << 4 |
                               cpd::HexValue(data_[position_ + 1]));
      position_ += 2;
    }
    name.push_back(static_cast<char16_t>(c));
  }
  return MakeRef<PDFName>(std::move(name));
}

// Takes the whole run of regular bytes and then filters it, so that letters stuck to a number do
// not come back as an operator: "12abc" is 12. "--5" reads as -5, "1-2" as 12 and "1.2.3" as 1.23.
Ref<PDFBase> PDFCommandStreamParser::ReadNumber() {
  std::string text;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_]))
    text.push_back(static_cast<char>(data_[position_++]));
  // Signs after the first character and further points are ignored, as readers do.
  std::string clean;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && clean.empty()) {
      clean.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      clean.push_back(c);
    } else if (c >= '0' && c <= '9') {
      clean.push_back(c);
    }
  }
  // A text without digits, such as a lone "-", converts to 0, so a number token still yields an
  // operand.
  const double value = std::strtod(clean.c_str(), nullptr);
  // The range is tested before the cast because converting a double outside the int32_t range is
  // undefined. 3000000000 therefore becomes a PDFDouble, as does anything with a point, even "5.".
  if (!point && value >= -2147483648.0 && value <= 2147483647.0)
    return MakeRef<PDFInteger>(static_cast<int32_t>(value));
  return MakeRef<PDFDouble>(value);
}

core::String PDFCommandStreamParser::ReadKeyword() {
  core::String keyword;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_]))
    keyword.push_back(static_cast<char16_t>(data_[position_++]));
  return keyword;
}

// Called with `position_` on the "[". Returns an array in every case: at the end of the data or at
// an operator that breaks it off, the elements read so far are kept.
Ref<PDFBase> PDFCommandStreamParser::ReadArray(int32_t depth) {
  ++position_;  // "["
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    // Remembered so that an operator which ends the array can be given back to the caller unread.
    const size_t before = position_;
    const TokenKind kind = Next(operand, keyword, depth + 1);
    if (kind == TokenKind::End) break;
    // An operator inside an array that closes soon after (a producer's stray "Tw" in a
    // TJ array) is dropped from it; one without a close in sight, or one that opens or
    // closes a block (an inline image, text, marked content, a saved state), ends an array
    // left open and is read again as the operator it is.
    if (kind == TokenKind::Operator && keyword != u"true" && keyword != u"false") {
      // In "[(A) Tw (B)] TJ" the "Tw" is not in this table and a "]" follows, so it is dropped and
      // the array holds A and B. In "[(A) BT" the "BT" ends the array whatever comes later.
      static constexpr std::u16string_view kBlockOperators[] = {
          u"BI", u"ID", u"EI", u"BT", u"ET", u"BMC", u"BDC", u"EMC", u"BX", u"EX", u"q", u"Q"};
      if (std::find(std::begin(kBlockOperators), std::end(kBlockOperators), keyword) ==
              std::end(kBlockOperators) &&
          ArrayClosesSoon(position_))
        continue;
      position_ = before;
      break;
    }
    if (kind == TokenKind::Close) {
      // Next reports "]" and ">>" alike as Close, so the last consumed byte tells them apart. A
      // ">>" here does not end the array.
      if (position_ > 0 && data_[position_ - 1] == ']') break;
      continue;
    }
    if (kind == TokenKind::Operand) array->Add(operand.get());
  }
  return array;
}

bool PDFCommandStreamParser::ArrayClosesSoon(size_t from) const {
  // A byte scan, so that nested arrays are not read twice: strings, hexadecimal strings and
  // comments are passed over, nested arrays and dictionaries counted.
  constexpr size_t kReach = 1024;
  // Limits the work done for each operator met inside an array; a close further away than the
  // reach counts as none.
  const size_t end = std::min(data_.size(), from + kReach);
  int32_t depth = 0;
  for (size_t i = from; i < end; ++i) {
    const uint8_t c = data_[i];
    if (c == '(') {
      for (int32_t nesting = 1; ++i < end && nesting > 0;) {
        if (data_[i] == '\\')
          ++i;
        else if (data_[i] == '(')
          ++nesting;
        else if (data_[i] == ')')
          --nesting;
      }
      // The inner loop has stepped one byte past the closing ")", and the outer loop steps again.
      // Without this the byte after the string would be missed: in "(B)]" that is the very "]"
      // being sought.
      --i;
    } else if (c == '<' && i + 1 < end && data_[i + 1] == '<') {
      ++depth;
      ++i;
    } else if (c == '>' && i + 1 < end && data_[i + 1] == '>') {
      --depth;
      ++i;
    } else if (c == '<') {
      while (i < end && data_[i] != '>') ++i;
    } else if (c == '%') {
      while (i < end && data_[i] != '\r' && data_[i] != '\n') ++i;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      // Only a "]" at depth 0 belongs to the array being read. From "[1] 2]" the first "]" brings
      // the depth from 1 back to 0 and the second returns true.
      if (depth == 0) return true;
      --depth;
    }
  }
  return false;
}

// Pairs operands by a small state: `key` is empty while a name is awaited and set while its value
// is awaited. A key still without a value when the dictionary ends is dropped.
Ref<PDFBase> PDFCommandStreamParser::ReadDictionary(int32_t depth) {
  position_ += 2;  // "<<"
  Ref<PDFDictionary> dictionary = MakeRef<PDFDictionary>();
  Ref<PDFBase> key;
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const size_t before = position_;
    const TokenKind kind = Next(operand, keyword, depth + 1);
    if (kind == TokenKind::End) break;
    // An operator ends a dictionary left open, as it does an array.
    if (kind == TokenKind::Operator) {
      position_ = before;
      break;
    }
    if (kind == TokenKind::Close) {
      if (position_ > 0 && data_[position_ - 1] == '>') break;
      continue;
    }
    if (kind != TokenKind::Operand) continue;
    if (!key) {
      // Operands that are not names cannot be keys and are skipped until one is. "<</A 1 2 /B 3>>"
      // gives A = 1 and B = 3. This test is also what makes the cast to PDFName below valid.
      if (operand->ObjectType() == PDFBaseType::Name) key = operand;
      continue;
    }
    dictionary->Add(static_cast<PDFName*>(key.get())->Value(), operand.get());
    key = nullptr;
  }
  return dictionary;
}

// Reads one token. `operand` is set for Operand and `keyword` for Operator; `depth` counts only
// enclosing arrays and dictionaries. Each call that does not return End moves `position_` forward,
// and the callers' loops depend on that to finish.
PDFCommandStreamParser::TokenKind PDFCommandStreamParser::Next(Ref<PDFBase>& operand,
                                                               core::String& keyword,
                                                               int32_t depth) {
  if (!SkipWhiteSpace()) return TokenKind::End;
  const uint8_t c = data_[position_];
  const bool nestedTooDeep = depth > kMaxNesting;
  switch (c) {
    case '(':
      operand = ReadLiteralString();
      return TokenKind::Operand;
    case '<':
      if (position_ + 1 < data_.size() && data_[position_ + 1] == '<') {
        // Past the limit only the opening bytes are consumed, which stops the recursion on deeply
        // nested input instead of exhausting the call stack.
        if (nestedTooDeep) {
          position_ += 2;
          return TokenKind::Stray;
        }
        operand = ReadDictionary(depth);
      } else {
        operand = ReadHexString();
      }
      return TokenKind::Operand;
    case '[':
      if (nestedTooDeep) {
        ++position_;
        return TokenKind::Stray;
      }
      operand = ReadArray(depth);
      return TokenKind::Operand;
    case '/':
      operand = ReadName();
      return TokenKind::Operand;
    case ']':
      ++position_;
      return TokenKind::Close;
    case '>':
      ++position_;
      if (position_ < data_.size() && data_[position_] == '>') {
        ++position_;
        return TokenKind::Close;
      }
      return TokenKind::Stray;
    case ')':
    case '{':
    case '}':
      ++position_;
      return TokenKind::Stray;
    default:
      break;
  }
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
    operand = ReadNumber();
    return TokenKind::Operand;
  }
  // White space, comments and delimiters have been dealt with above, so `c` is regular and the
  // keyword has at least one character.
  keyword = ReadKeyword();
  if (keyword == u"true" || keyword == u"false") {
    operand = MakeRef<PDFBoolean>(keyword == u"true");
    return TokenKind::Operand;
  }
  if (keyword == u"null") {
    operand = MakeRef<PDFNull>();
    return TokenKind::Operand;
  }
  return TokenKind::Operator;
}

namespace content_parser_detail {

// Gives kNotSetValue when the entry is absent or is not a PDFInteger; a number written with a
// point counts as not set.
int32_t InlineInteger(const std::vector<Ref<PDFBase>>& entries, core::StringView key,
                      core::StringView alternativeKey) {
  PDFBase* value = PDFInlineImageCommand::Entry(entries, key, alternativeKey);
  return value && value->ObjectType() == PDFBaseType::Integer
             ? static_cast<PDFInteger*>(value)->Value()
             : kNotSetValue;
}

// The end-of-data token of a filter's output: ">" of ASCIIHexDecode, "~>" of
// ASCII85Decode, none for the others.
std::string_view EndOfDataToken(const PDFBase* filter) {
  if (filter && filter->ObjectType() == PDFBaseType::Array) {
    const auto* filters = static_cast<const PDFArray*>(filter);
    // Filters are listed in decoding order, so the first one is the outermost encoding, and it is
    // its end token that appears in the raw bytes.
    filter = filters->Count() > 0 ? filters->Elements(0) : nullptr;
  }
  if (!filter || filter->ObjectType() != PDFBaseType::Name) return {};
  const core::String& name = static_cast<const PDFName*>(filter)->Value();
  if (name == u"AHx" || name == u"ASCIIHexDecode") return ">";
  if (name == u"A85" || name == u"ASCII85Decode") return "~>";
  return {};
}

}  // namespace content_parser_detail

// A trial read with the ordinary tokenizer. It moves `position_` and must restore it before
// returning, since the search that calls it goes on from its own index. The tokens it builds are
// discarded.
bool PDFCommandStreamParser::CanEndInlineData(size_t position) {
  const size_t saved = position_;
  position_ = position;
  // The operands that follow, then an operator: a known one ends the data. (One object
  // alone would take the operands of the next operator for data.)
  bool ends = false;
  // Binary data can look like a long row of operands; after 64 of them without an operator the
  // candidate is refused.
  for (int32_t count = 0; count < 64; ++count) {
    Ref<PDFBase> operand;
    core::String keyword;
    const TokenKind kind = Next(operand, keyword, kMaxNesting);
    if (kind == TokenKind::Operand) continue;
    if (kind == TokenKind::End) {
      ends = true;
    } else if (kind == TokenKind::Operator) {
      // Cut in the same way as in ReadCommands, so that "BTx" after the image is recognised as
      // "BT".
      if (const size_t length = cpd::PrefixOperatorLength(keyword)) keyword.resize(length);
      // The names listed beside the factory's include those this parser handles itself: "BI",
      // "BX", "BMC" and "BDC" are built without the factory, and "EX" and "EMC" serve as end
      // tokens.
      ends = PDFCommandFactory::Instance().IsKnownCommand(keyword) || keyword == u"BI" ||
             keyword == u"BX" || keyword == u"EX" || keyword == u"BMC" || keyword == u"BDC" ||
             keyword == u"EMC" || keyword == u"MP" || keyword == u"DP";
    }
    break;
  }
  position_ = saved;
  return ends;
}

// Tests each "EI" in turn, cheapest check first: the byte after it, then a nearby second "EI",
// then the filter's end token, and last the trial read. `dataEnd` is written only when a position
// is returned.
size_t PDFCommandStreamParser::FindInlineImageEnd(size_t start, std::string_view endToken,
                                                  size_t& dataEnd) {
  for (size_t i = start; i + 1 < data_.size(); ++i) {
    if (data_[i] != 'E' || data_[i + 1] != 'I') continue;
    const size_t after = i + 2;
    if (after < data_.size() && data_[after] != 0 && data_[after] != 9 && data_[after] != 10 &&
        data_[after] != 12 && data_[after] != 13 && data_[after] != 32)
      continue;
    // Another "EI" within the next 10 bytes: this one is part of the data. White space is
    // not counted, so the line breaks a writer puts between operators move no window.
    bool again = false;
    int32_t counted = 0;
    // For "EI EI Q" the first "EI" sees the second within its window and is taken as data; the
    // second has none after it and goes on to the later checks.
    for (size_t k = after; k + 1 < data_.size() && counted < 10; ++k) {
      if (cpd::IsContentWhiteSpace(data_[k])) continue;
      ++counted;
      if (data_[k] == 'E' && data_[k + 1] == 'I') again = true;
    }
    if (again) continue;
    if (!endToken.empty()) {
      // The filter's end token within the last 15 bytes cuts the data after it.
      const size_t from = i > start + 15 ? i - 15 : start;
      const std::string_view window(reinterpret_cast<const char*>(data_.data()) + from, i - from);
      const size_t found = window.rfind(endToken);
      if (found != std::string_view::npos) {
        // For data ending in "~>", a line break and "EI", this puts the end right after ">",
        // leaving the line break out. The trial read is not needed then; without the token in the
        // window it still decides.
        dataEnd = from + found + endToken.size();
        return after;
      }
    }
    if (!CanEndInlineData(after)) continue;
    dataEnd = i;
    return after;
  }
  return std::string_view::npos;
}

// `entries` is a flat list of alternating keys and values. The data's end is sought in three ways,
// in order: the "L" entry, the size computed for an unfiltered image, and a search for "EI". False
// means that "ID" or the end was not found, and no command is added.
bool PDFCommandStreamParser::ReadInlineImage(PDFCommandList& list) {
  std::vector<Ref<PDFBase>> entries;
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const TokenKind kind = Next(operand, keyword, 0);
    if (kind == TokenKind::End) return false;
    if (kind == TokenKind::Operand) entries.push_back(operand);
    if (kind == TokenKind::Operator && keyword == u"ID") break;
  }
  // One white-space byte ends "ID".
  if (position_ < data_.size() && cpd::IsContentWhiteSpace(data_[position_])) ++position_;
  // Only one byte is skipped after "ID", because any further white space may already be image
  // data.
  const size_t start = position_;
  // The data's length given by "L" (as our writer gives it, and PDF 2.0 allows): exactly
  // that many bytes, then "EI". The entry is not kept; writing gives it again.
  // The writer puts it last, whatever stands before it; a file may put it among the pairs.
  const auto isLength = [&entries](size_t i) {
    return entries[i]->ObjectType() == PDFBaseType::Name &&
           static_cast<PDFName*>(entries[i].get())->Value() == u"L" &&
           entries[i + 1]->ObjectType() == PDFBaseType::Integer &&
           static_cast<PDFInteger*>(entries[i + 1].get())->Value() >= 0;
  };
  std::vector<size_t> candidates;
  // The last two entries are tried before the regular pairs. With W 8 H 2 L 4 that is index 4,
  // then 0, 2 and 4. Counting from the back finds a final "L" even when a missing value has
  // shifted the pairs.
  if (entries.size() >= 2) candidates.push_back(entries.size() - 2);
  for (size_t i = 0; i + 1 < entries.size(); i += 2) candidates.push_back(i);
  for (const size_t i : candidates) {
    if (!isLength(i)) continue;
    // Computed before the erase below, which removes the entry it is read from. A length beyond
    // the data is clamped to what remains.
    const size_t end =
        start + std::min<size_t>(
                    static_cast<size_t>(static_cast<PDFInteger*>(entries[i + 1].get())->Value()),
                    data_.size() - start);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i),
                  entries.begin() + static_cast<std::ptrdiff_t>(i + 2));
    size_t k = end;
    while (k < data_.size() && cpd::IsContentWhiteSpace(data_[k])) ++k;
    const bool ended = k + 1 < data_.size() && data_[k] == 'E' && data_[k + 1] == 'I';
    list.Add(
        new PDFInlineImageCommand(std::move(entries),
                                  PDFBytesArray(data_.begin() + static_cast<std::ptrdiff_t>(start),
                                                data_.begin() + static_cast<std::ptrdiff_t>(end)),
                                  repository_, resources_));
    // When no "EI" follows, the stated length is still trusted and reading resumes directly after
    // the data.
    position_ = ended ? k + 2 : end;
    return true;
  }
  PDFBase* filter = PDFInlineImageCommand::Entry(entries, u"F", u"Filter");
  // An empty filter array encodes nothing and is treated as unfiltered, so the size can be used.
  const bool filtered = filter && !(filter->ObjectType() == PDFBaseType::Array &&
                                    static_cast<PDFArray*>(filter)->Count() == 0);
  // Without filters the size gives the data's length: width × height rows of
  // components × bits, each rounded up to a byte.
  int64_t length = -1;
  if (!filtered) {
    const int32_t width = cpd::InlineInteger(entries, u"W", u"Width");
    const int32_t height = cpd::InlineInteger(entries, u"H", u"Height");
    PDFBase* mask = PDFInlineImageCommand::Entry(entries, u"IM", u"ImageMask");
    const bool imageMask = mask && mask->ObjectType() == PDFBaseType::Boolean &&
                           static_cast<PDFBoolean*>(mask)->Value();
    // An image mask has one bit and one component for each pixel, whatever its other entries say.
    const int32_t bits = imageMask ? 1 : cpd::InlineInteger(entries, u"BPC", u"BitsPerComponent");
    int32_t components = 1;
    if (PDFBase* space = PDFInlineImageCommand::Entry(entries, u"CS", u"ColorSpace");
        space && !imageMask) {
      try {
        if (const Ref<PDFCustomColorSpace> created =
                CreateColorSpace(repository_, space, resources_))
          components = created->ComponentCount();
      } catch (const core::Exception&) {
        // Zero components fail the test below, so `length` stays -1 and the end is searched for. A
        // null colour space without an exception leaves the count at 1.
        components = 0;
      }
    }
    if (width > 0 && height > 0 && bits > 0 && bits <= 32 && components > 0) {
      // A width of 10 with 3 components of 4 bits takes 120 bits, or 15 bytes; with 1 component of
      // 1 bit, the 10 bits round up to 2 bytes. The cast comes first so that the product is not
      // formed in 32 bits.
      const int64_t row = (static_cast<int64_t>(components) * width * bits + 7) / 8;
      length = row * height;
    }
  }
  size_t dataEnd = 0;
  size_t resume = std::string_view::npos;
  if (length >= 0) {
    // The data, then white space and "EI"; where they do not follow, the data is scanned
    // for its end instead.
    const size_t end = start + static_cast<size_t>(std::min<int64_t>(
                                   length, static_cast<int64_t>(data_.size() - start)));
    size_t k = end;
    while (k < data_.size() && cpd::IsContentWhiteSpace(data_[k])) ++k;
    // "EI" must stand as a whole token here; "EIx" sends the data to the search below.
    if (k + 1 < data_.size() && data_[k] == 'E' && data_[k + 1] == 'I' &&
        (k + 2 == data_.size() || !cpd::IsRegular(data_[k + 2]))) {
      dataEnd = end;
      resume = k + 2;
    }
  }
  if (resume == std::string_view::npos) {
    resume = FindInlineImageEnd(start, filtered ? cpd::EndOfDataToken(filter) : std::string_view(),
                                dataEnd);
    if (resume == std::string_view::npos) {
      // With no end found, the remaining bytes cannot be told from image data, so none of them are
      // read as operators.
      position_ = data_.size();
      return false;
    }
    // Unfiltered data ends before the white space that precedes "EI".
    if (!filtered && dataEnd > start && cpd::IsContentWhiteSpace(data_[dataEnd - 1])) --dataEnd;
  }
  list.Add(
      new PDFInlineImageCommand(std::move(entries),
                                PDFBytesArray(data_.begin() + static_cast<std::ptrdiff_t>(start),
                                              data_.begin() + static_cast<std::ptrdiff_t>(dataEnd)),
                                repository_, resources_));
  position_ = resume;
  return true;
}

PDFCommandStreamParser::PDFCommandStreamParser(PDFCustomRepository* repository,
                                               PDFResources* resources)
    : repository_(repository), resources_(resources), stack_(MakeRef<PDFCommandOperandStack>()) {}

PDFCommandStreamParser::~PDFCommandStreamParser() = default;

// `data` is only viewed, not copied, and must stay alive during the call. The cursor and operands
// are reset first, so one parser can read several streams in turn.
bool PDFCommandStreamParser::Parse(std::span<const uint8_t> data, PDFCommandList& list) {
  data_ = data;
  position_ = 0;
  operands_.clear();
  const bool complete = ReadCommands({}, list, 0);
  operands_.clear();
  stack_->Clear();
  return complete;
}

// Runs until `endToken`, or to the end of the data when that is empty, as in the call from Parse.
// `depth` counts open groups only; operand nesting starts again at 0 for each token.
bool PDFCommandStreamParser::ReadCommands(core::StringView endToken, PDFCommandList& list,
                                          int32_t depth) {
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const TokenKind kind = Next(operand, keyword, 0);
    if (kind == TokenKind::End) return true;  // a group left open takes the rest
    if (kind == TokenKind::Operand) {
      operands_.push_back(std::move(operand));
      continue;
    }
    if (kind != TokenKind::Operator) continue;  // a stray byte is skipped
    if (const size_t length = cpd::PrefixOperatorLength(keyword)) {
      // Gives the split-off bytes back to the cursor. For "BTx" the keyword has 3 characters and
      // the operator 2, so it moves back by 1. This works because ReadKeyword makes one character
      // of each byte.
      position_ -= keyword.size() - length;
      keyword.resize(length);
    }
    // Only the innermost group's token matches. An "EX" inside a "BMC" group goes on to
    // CreateCommand like other operators.
    if (!endToken.empty() && keyword == endToken) {
      operands_.clear();
      return true;
    }
    if (keyword == u"BI") {
      operands_.clear();
      if (!ReadInlineImage(list)) return false;
      continue;
    }
    bool complete = true;
    const Ref<PDFCustomCommand> command = CreateCommand(std::move(keyword), depth, complete);
    // Added before `complete` is examined, so a group broken off by an unreadable image is kept
    // with the commands it already holds.
    if (command) list.Add(command.get());
    if (!complete) return false;
  }
}

// Only inspects the operands and leaves `operands_` untouched, because on null CreateCommand
// stores them with the unknown operator. "BMC" needs exactly one operand; "BDC" needs a name
// followed by a dictionary or by a name to be resolved through `resources_`.
Ref<PDFCommandGroup> PDFCommandStreamParser::CreateMarkedContent(const core::String& name) {
  if (name == u"BMC") {
    if (operands_.size() != 1) return nullptr;
    const PDFBase* tag = operands_[0].get();
    if (tag->ObjectType() != PDFBaseType::Name && tag->ObjectType() != PDFBaseType::String)
      return nullptr;
    return MakeRef<PDFMarkedContentCommand>(static_cast<const PDFString*>(tag)->Value());
  }
  if (operands_.size() != 2 || operands_[0]->ObjectType() != PDFBaseType::Name) return nullptr;
  const core::String tag = static_cast<const PDFName*>(operands_[0].get())->Value();
  PDFBase* properties = operands_[1].get();
  if (properties->ObjectType() == PDFBaseType::Dictionary)
    return MakeRef<PDFMarkedContentCommand>(tag, static_cast<PDFDictionary*>(properties));
  if (properties->ObjectType() == PDFBaseType::Name)
    return MakeRef<PDFMarkedContentCommand>(tag, static_cast<PDFName*>(properties)->Value(),
                                            resources_);
  return nullptr;
}

Ref<PDFCustomCommand> PDFCommandStreamParser::CreateCommand(core::String name, int32_t depth,
                                                            bool& complete) {
  Ref<PDFCustomCommand> command;
  const bool groupAllowed = depth < kMaxNesting;
  if (name == u"BX" && groupAllowed) {
    // The nested ReadCommands collects into the same `operands_`, so leftovers must go first or
    // they would reach the group's first operator.
    operands_.clear();
    Ref<PDFCommandGroup> group = MakeRef<PDFCommandGroup>();
    complete = ReadCommands(u"EX", *group->GetCommandList(), depth + 1);
    return group;
  }
  if ((name == u"BMC" || name == u"BDC") && groupAllowed) {
    Ref<PDFCommandGroup> group = CreateMarkedContent(name);
    if (group) {
      operands_.clear();
      complete = ReadCommands(u"EMC", *group->GetCommandList(), depth + 1);
      return group;
    }
  } else if (name != u"BX" && name != u"BMC" && name != u"BDC") {
    // Pushed in reading order, which leaves the last operand on top of the stack.
    for (const Ref<PDFBase>& operand : operands_) stack_->Push(operand.get());
    try {
      command = PDFCommandFactory::Instance().CreateCommand(name, *stack_, resources_);
    } catch (const core::Exception&) {
      // Operands the operator cannot take: it is kept as read.
      command = nullptr;
    }
    // Also runs after an exception, so operands the factory did not take cannot leak into the next
    // operator.
    stack_->Clear();
  }
  // Reached when the factory gives null or throws, when marked content has unsuitable operands,
  // and when a group opener is past the nesting limit. The operands move into the command; the
  // clear that follows returns the vector to a definite empty state.
  if (!command) command = MakeRef<PDFUnknownCommand>(std::move(name), std::move(operands_));
  operands_.clear();
  return command;
}

namespace content_parser_detail {

// A glyph procedure's commands with the resources they were parsed against, which their
// "Do" operators name.
class PDFType3GlyphCommands : public PDFCommandList {
 public:
  // The parser itself holds only a plain pointer to the resources; this reference keeps them alive
  // as long as the commands.
  Ref<PDFResources> Resources;
};

// When the font's repository is not a PDFDocumentRepository, `Resources` stays null and the glyph
// is parsed without resources. A parse that breaks off marks the list as incomplete but still
// returns the commands read.
Ref<PDFReferencedObject> ParseGlyphProcedure(const PDFType3Font& font, PDFStream& procedure,
                                             PDFDictionary* resources) {
  Ref<PDFType3GlyphCommands> commands = MakeRef<PDFType3GlyphCommands>();
  PDFCustomRepository* repository = font.GetRepository();
  if (auto* documentRepository = dynamic_cast<PDFDocumentRepository*>(repository))
    commands->Resources = documentRepository->GetSharedResources(resources);
  const PDFBytesArray data = procedure.UncompressedData();
  PDFType3FontContentStreamParser parser(repository, commands->Resources.get());
  if (!parser.Parse(data, *commands)) commands->SetComplete(false);
  return commands;
}

}  // namespace content_parser_detail

// May be called repeatedly and from several threads; the parser is set once, and concurrent
// callers wait until that is done.
void PDFType3FontContentStreamParser::Register() {
  static std::once_flag once;
  std::call_once(once, [] { PDFType3Font::SetGlyphParser(cpd::ParseGlyphProcedure); });
}

}  // namespace qv::pdf

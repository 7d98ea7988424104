// The PDF lexer, value reader and structure parsers.
#include "pdf/objects/parser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace parser_tokens {

// Turns PDF bytes into objects with a one-byte lookahead: a position, and the current byte cached
// from it, are the state the readers share. DoReadObject picks a reader by the first byte, and
// arrays and dictionaries call back into it for their contents. The structure parser replaces the
// hooks for numbers and for tokens starting with '<', so it can look ahead for references and
// streams and set the position back when the guess fails. The cached byte is not refreshed at the
// end of the data, so readers check for the end before they rely on it.
constexpr uint8_t kTrue[] = {'t', 'r', 'u', 'e'};
constexpr uint8_t kFalse[] = {'f', 'a', 'l', 's', 'e'};
constexpr uint8_t kNull[] = {'n', 'u', 'l', 'l'};
constexpr uint8_t kStream[] = {'s', 't', 'r', 'e', 'a', 'm'};
constexpr uint8_t kEndStream[] = {'e', 'n', 'd', 's', 't', 'r', 'e', 'a', 'm'};

// '<' and '>' are not counted here, so IsRegularChar accepts them; readers that must stop at them
// test for them separately, as ReadNameText does.
bool IsPdfDelimiter(uint8_t b) {
  return b == '%' || b == '(' || b == ')' || b == '/' || b == '[' || b == ']';
}

// Counts the nesting of arrays and dictionaries for the length of one read.
class NestingGuard {
 public:
  explicit NestingGuard(int32_t& depth) : depth_(depth) {
    // A depth of 256 passes and 257 aborts. The count is taken back by hand first, because the
    // destructor does not run for an object whose constructor is left by an exception.
    if (++depth_ > PDFBaseParser::kMaxNestingDepth) {
      --depth_;
      PDFUtils::Abort();
    }
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int32_t& depth_;
};

// An empty token is never found, and data shorter than the token are turned away before the loop.
// Ten bytes searched for a nine-byte token give two tries, at offsets 0 and 1.
bool ContainsSequence(std::span<const uint8_t> data, std::span<const uint8_t> token) {
  if (token.empty() || data.size() < token.size()) return false;
  for (size_t i = 0; i + token.size() <= data.size(); ++i)
    if (std::memcmp(data.data() + i, token.data(), token.size()) == 0) return true;
  return false;
}

}  // namespace parser_tokens

// --- Base parser ---------------------------------------------------------------------------

PDFBaseParser::PDFBaseParser() = default;

PDFBaseParser::PDFBaseParser(std::span<const uint8_t> data, int64_t position) {
  // SetData puts the position at 0, so the requested position has to be set after it.
  SetData(data);
  SetPosition(position);
}

PDFBaseParser::~PDFBaseParser() = default;

void PDFBaseParser::SetData(std::span<const uint8_t> data) {
  // Drops the bytes of an earlier SetOwnedData, so the new span must not point into that buffer.
  // The position saved by SaveCurrentPosition is left as it was.
  ownedData_.clear();
  data_ = data;
  currentPosition_ = 0;
  current_ = data_.empty() ? 0 : data_[0];
}

void PDFBaseParser::SetOwnedData(PDFBytesArray data) {
  ownedData_ = std::move(data);
  // The view is taken after the move because it has to point at the storage this parser now holds.
  data_ = ownedData_;
  currentPosition_ = 0;
  current_ = data_.empty() ? 0 : data_[0];
}

// A position at or past the end is accepted, but the cached byte then keeps its old value. Callers
// must test AtEnd before they trust Current.
void PDFBaseParser::SetPosition(int64_t position) {
  currentPosition_ = position;
  if (position >= 0 && position < DataLength()) current_ = data_[static_cast<size_t>(position)];
}

void PDFBaseParser::StepBack() {
  if (currentPosition_ > 0) SetPosition(currentPosition_ - 1);
}

bool PDFBaseParser::IsSpaceSymbol() const {
  return PDFUtils::IsWhiteSpace(current_);
}

bool PDFBaseParser::IsHexDigitSymbol() const {
  return PDFUtils::IsHexDigit(current_);
}

bool PDFBaseParser::IsRegularChar() const {
  // Judges the cached byte alone, so at the end of the data it still answers for the last byte
  // read; loops pair it with AtEnd.
  return !PDFUtils::IsWhiteSpace(current_) && !parser_tokens::IsPdfDelimiter(current_);
}

bool PDFBaseParser::SkipSpaces(bool ignoreComment) {
  while (!AtEnd()) {
    if (IsSpaceSymbol()) {
      ReadNext();
    } else if (ignoreComment && current_ == '%') {
      // Stops on the line break itself, which the next turn of the outer loop passes as white
      // space.
      while (ReadNext() && current_ != '\r' && current_ != '\n') {
      }
    } else {
      return true;
    }
  }
  return false;
}

// Compares only the keyword's own bytes and leaves the position right after them; what follows is
// for the caller to judge.
bool PDFBaseParser::MatchKeyword(std::span<const uint8_t> keyword) {
  const int64_t start = currentPosition_;
  for (uint8_t b : keyword) {
    if (AtEnd() || current_ != b) {
      // Also restores the cached byte, so after a partial match such as "tru" another reader can
      // start again from the first letter.
      SetPosition(start);
      return false;
    }
    ReadNext();
  }
  return true;
}

// Rebinds the parser and restarts the nesting count, so code running inside a read must call
// DoReadObject instead; calling this there would lose the outer data and position.
Ref<PDFBase> PDFBaseParser::ReadObject(std::span<const uint8_t> data, int64_t position) {
  SetData(data);
  SetPosition(position);
  nestingDepth_ = 0;
  return DoReadObject(false);
}

Ref<PDFDictionary> PDFBaseParser::ReadDictionary(std::span<const uint8_t> data) {
  SetData(data);
  nestingDepth_ = 0;
  return DoReadDictionary();
}

int32_t PDFBaseParser::ReadInteger() {
  // ScanNumber reports the integer 0 when it meets no digit at all, so the first byte is checked
  // here to tell "no number" from a real zero.
  if (AtEnd() || !(PDFUtils::IsDigit(current_) || current_ == '+' || current_ == '-' ||
                   PDFUtils::IsPeriod(current_)))
    return kNotSetValue;
  ScannedNumber number;
  ScanNumber(number);
  // A real, or an integer such as 3000000000 that does not fit in 32 bits, gives kNotSetValue, yet
  // the position has already moved past it.
  if (number.Kind != ScannedNumber::kInteger || number.Integer < INT32_MIN ||
      number.Integer > INT32_MAX)
    return kNotSetValue;
  return static_cast<int32_t>(number.Integer);
}

Ref<PDFComment> PDFBaseParser::ReadComment() {
  // At "%": the text up to the next CR or LF.
  core::String text;
  while (ReadNext() && current_ != '\r' && current_ != '\n') text.push_back(current_);
  return MakeRef<PDFComment>(std::move(text));
}

Ref<PDFBase> PDFBaseParser::DoReadObject(bool panose) {
  Ref<PDFComment> comment;
  if (!AtEnd() && current_ == '%') {
    comment = ReadComment();
    // Past the line break.
    if (!AtEnd() && current_ == '\r' && ReadNext() && current_ == '\n')
      ReadNext();
    else if (!AtEnd() && current_ == '\n')
      ReadNext();
  }
  // A parser that keeps comments gets this one as the value. Otherwise it is returned only if
  // nothing but white space and comments follows it.
  if (comment && !SkipsLeadingComment()) return comment;
  if (!SkipWhiteSpaceAndComments()) return comment;
  switch (current_) {
    case '(':
      return ReadLiteralString();
    // The default SkipWhiteSpaceAndComments passes comments, so this case is reached only when an
    // override leaves them in place.
    case '%': {
      core::String text;
      while (ReadNext() && current_ != '\r' && current_ != '\n') text.push_back(current_);
      return MakeRef<PDFComment>(std::move(text));
    }
    case '/':
      return ReadName();
    case '[': {
      const int64_t start = currentPosition_;
      bool closed = false;
      Ref<PDFArray> array = ReadArray(closed);
      if (closed) return array;
      // An array that never closed is given up: reading resumes just after its '[', so its
      // elements are met again as separate values.
      SetPosition(start + 1);
      return nullptr;
    }
    // The stray bracket is consumed so that a caller looping over values moves on; the null ends
    // an array being read.
    case ')':
    case ']':
      ReadNext();
      return nullptr;
    case 't':
      if (MatchKeyword(parser_tokens::kTrue)) return MakeRef<PDFBoolean>(true);
      // MatchKeyword has put the position back, so the hook sees the whole token, its first letter
      // included.
      return ReadOtherObject(panose);
    case 'f':
      if (MatchKeyword(parser_tokens::kFalse)) return MakeRef<PDFBoolean>(false);
      return ReadOtherObject(panose);
    case 'n':
      if (MatchKeyword(parser_tokens::kNull)) return MakeRef<PDFNull>();
      return ReadOtherObject(panose);
    default:
      if (PDFUtils::IsDigit(current_) || current_ == '+' || current_ == '-' || current_ == '.') {
        Ref<PDFBase> number = ReadNumericObject();
        // A minus sign without a number, as in "-a", gives null with the position already on the
        // a, and the hook below goes on from there.
        if (number) return number;
      }
      return ReadOtherObject(panose);
  }
}

// Leaves the position on the first byte it did not take. A sign followed by a fraction only, such
// as "-.5", is accepted because the integer part may be empty and counts as 0.
bool PDFBaseParser::ScanNumber(ScannedNumber& number) {
  number = ScannedNumber{};
  // The sign.
  bool negative = false;
  if (current_ == '+') {
    if (!ReadNext()) PDFUtils::Abort();
  } else if (current_ == '-') {
    negative = true;
    if (!ReadNext()) return false;
    // A doubled minus counts once: "--5" is read as -5.
    if (current_ == '-') {
      if (!ReadNext()) return false;
    } else if (!PDFUtils::IsDigit(current_) && !PDFUtils::IsPeriod(current_)) {
      return false;
    }
  }
  // The integer part, exact in 64 bits; a run of more than 18 digits wraps around there
  // (its low 32 bits stay what a 32-bit reading gives).
  uint64_t value = 0;
  while (!AtEnd() && PDFUtils::IsDigit(current_)) {
    value = value * 10u + static_cast<uint64_t>(current_ - '0');
    ReadNext();
  }
  // Without a period the number is an integer, and an exponent is not looked for: "5E2" gives 5
  // and leaves the position on E. For a negative value, 0u - 5 wraps round in unsigned arithmetic
  // and the cast turns it into -5.
  if (AtEnd() || !PDFUtils::IsPeriod(current_))
    return number.SetInteger(static_cast<int64_t>(negative ? 0u - value : value));

  // The real part, in single precision throughout.
  const float sign = negative ? -1.0f : 1.0f;
  float x = static_cast<float>(static_cast<int64_t>(value));
  // When the period is the last byte there is no fraction to read, so "5." is the real 5.
  if (ReadNext()) {
    float fraction = 0;
    float m = 10;
    while (!AtEnd() && PDFUtils::IsDigit(current_)) {
      // Each digit is divided by the next power of ten: "1.25" adds 2/10 and then 5/100 to the 1.
      fraction += static_cast<float>(current_ - '0') / m;
      m *= 10;
      ReadNext();
    }
    x = x + fraction;
    if (!AtEnd() && current_ == '-') {
      // A run like 1.5-0.5 is read as its first number.
      while (ReadNext() && (PDFUtils::IsDigit(current_) || PDFUtils::IsPeriod(current_) ||
                            current_ == '-' || current_ == '+')) {
      }
      // This return bypasses the range check and the RoundValue call that other reals go through.
      return number.SetReal(sign * x);
    }
    if (!AtEnd() && current_ == 'E') {
      if (!ReadNext()) PDFUtils::Abort();
      bool negativeExponent = false;
      if (current_ == '+') {
        if (!ReadNext()) PDFUtils::Abort();
      } else if (current_ == '-') {
        negativeExponent = true;
        if (!ReadNext()) PDFUtils::Abort();
        if (current_ == '-' && !ReadNext()) PDFUtils::Abort();
      }
      uint32_t exponent = 0;
      bool digits = false;
      while (!AtEnd() && PDFUtils::IsDigit(current_)) {
        exponent = exponent * 10u + static_cast<uint32_t>(current_ - '0');
        digits = true;
        ReadNext();
      }
      // An exponent needs at least one digit and must be whole, so "1.5E" and "1.5E2." both abort.
      if (!digits || (!AtEnd() && PDFUtils::IsPeriod(current_))) PDFUtils::Abort();
      const int32_t e = static_cast<int32_t>(negativeExponent ? 0u - exponent : exponent);
      // Ten to the 39th is beyond the largest float, so a larger exponent gives 0 instead of
      // infinity. "1.5E2" goes on to 100 * 1.5 = 150.
      if (e > 38) return number.SetReal(0.0);
      x = std::pow(10.0f, static_cast<float>(e)) * x;
    }
  }
  const float v = sign * x;
  // Written as a negated range test so that NaN, which fails both comparisons, becomes 0 together
  // with the values out of range.
  if (!(v <= FLT_MAX && v >= -FLT_MAX)) return number.SetReal(0.0);
  return number.SetReal(static_cast<float>(RoundValue(v)));
}

Ref<PDFBase> PDFBaseParser::MakeNumber(const ScannedNumber& number) {
  switch (number.Kind) {
    case ScannedNumber::kInteger:
      return MakeRef<PDFInteger>(number.Integer);
    case ScannedNumber::kReal:
      return MakeRef<PDFDouble>(number.Real);
    default:
      // Null stands for "no number was there"; DoReadObject relies on it to try its other hook.
      return nullptr;
  }
}

Ref<PDFBase> PDFBaseParser::ReadNumericObject() {
  ScannedNumber number;
  ScanNumber(number);
  return MakeNumber(number);
}

Ref<PDFString> PDFBaseParser::ReadLiteralString() {
  if (AtEnd() || current_ != '(') PDFUtils::Abort();
  PDFBytesArray bytes;
  // Counts open parentheses, so balanced ones inside the string need no escape: "(a(b)c)" gives
  // a(b)c.
  int32_t depth = 1;
  bool more = ReadNext();
  while (more) {
    const uint8_t b = current_;
    switch (b) {
      case '\r':
        // A bare CR or a CR LF pair is stored as a single LF.
        bytes.push_back('\n');
        more = ReadNext();
        if (more && current_ == '\n') more = ReadNext();
        // The cases that have already moved to the next byte use continue to get past the ReadNext
        // at the foot of the loop, which would lose a byte.
        continue;
      case '(':
        ++depth;
        bytes.push_back(b);
        break;
      case ')':
        if (depth == 1) {
          ReadNext();
          // DecodeString gets the bytes once the escapes are resolved and the string is complete,
          // since decryption works on the whole stored value.
          return MakeRef<PDFString>(DecodeString(std::move(bytes)));
        }
        --depth;
        bytes.push_back(b);
        break;
      case '\\': {
        if (!ReadNext()) PDFUtils::Abort();
        const uint8_t e = current_;
        switch (e) {
          // A backslash before a line break joins the two lines: neither is stored.
          case '\n':
            break;
          case '\r':
            more = ReadNext();
            if (more && current_ == '\n') more = ReadNext();
            continue;
          case 'n':
            bytes.push_back(10);
            break;
          case 'r':
            bytes.push_back(13);
            break;
          case 't':
            bytes.push_back(9);
            break;
          case 'b':
            bytes.push_back(8);
            break;
          case 'f':
            bytes.push_back(12);
            break;
          default:
            if (PDFUtils::IsDigit(e)) {
              uint32_t code = static_cast<uint32_t>(e - '0');
              more = ReadNext();
              for (int k = 0; k < 2 && more && PDFUtils::IsDigit(current_); ++k) {
                // Up to three digits are read in base 8: "\053" gives 5 and then 5 * 8 + 3 = 43.
                // The mask keeps the low byte, so "\777" (511) becomes 255.
                code = (code * 8u + static_cast<uint32_t>(current_ - '0')) & 0xFFu;
                more = ReadNext();
              }
              bytes.push_back(static_cast<uint8_t>(code));
              continue;  // the byte after the code belongs to the string
            }
            // Any other escaped byte stands for itself without the backslash. An escaped
            // parenthesis comes through here and so leaves the depth alone.
            bytes.push_back(e);
            break;
        }
        break;
      }
      default:
        bytes.push_back(b);
        break;
    }
    more = ReadNext();
  }
  // Cut off by the end of the data.
  return MakeRef<PDFString>(PDFBytesArray{});
}

Ref<PDFName> PDFBaseParser::ReadName() {
  core::String name;
  ReadNameText(name);
  return MakeRef<PDFName>(std::move(name));
}

void PDFBaseParser::ReadNameText(core::String& name) {
  // A slash as the last byte of the data aborts, while a slash followed by a space gives an empty
  // name.
  if (!ReadNext()) PDFUtils::Abort();
  while (!AtEnd() && IsRegularChar() && current_ != '<' && current_ != '>') {
    if (current_ != '#') {
      name.push_back(current_);
      ReadNext();
      continue;
    }
    if (!ReadNext()) {
      name.push_back('#');
      break;
    }
    const uint8_t first = current_;
    if (!PDFUtils::IsHexDigit(first)) {
      // The byte that broke the escape is consumed without being stored.
      name.push_back('#');
      ReadNext();
      continue;
    }
    if (!ReadNext()) {
      name.push_back('#');
      name.push_back(first);
      break;
    }
    if (PDFUtils::IsHexDigit(current_)) {
      // Two hexadecimal digits make one character: "#41" gives 4 * 16 + 1 = 65, the letter A.
      name.push_back(static_cast<char16_t>(PDFUtils::ByteToHexDigit(first) * 16 +
                                           PDFUtils::ByteToHexDigit(current_)));
      ReadNext();
    } else {
      // Only the mark and the valid digit are kept, and the breaking byte is consumed here too:
      // "#4x" gives "#4".
      name.push_back('#');
      name.push_back(first);
      ReadNext();
    }
  }
}

Ref<PDFString> PDFBaseParser::ReadRawText() {
  core::String text;
  while (!AtEnd() && IsRawTextChar()) {
    const uint8_t b = current_;
    text.push_back(b);
    ReadNext();
    // The '>' is kept as the last character of its run, so "a>b" is read as "a>" and then "b".
    if (b == '>') break;
  }
  // A byte no rule takes is passed over, so readers of lists always move on.
  if (text.empty() && !AtEnd()) ReadNext();
  return MakeRef<PDFString>(PDFUtils::StrToByteArray(text));
}

Ref<PDFDictionary> PDFBaseParser::CreateDictionary() {
  return MakeRef<PDFDictionary>();
}

Ref<PDFArray> PDFBaseParser::ReadArray(bool& closed) {
  parser_tokens::NestingGuard guard(nestingDepth_);
  closed = false;
  if (!ReadNext()) PDFUtils::Abort();
  auto array = MakeRef<PDFArray>();
  for (;;) {
    if (!SkipWhiteSpaceAndComments()) return array;
    // Has to be tested before DoReadObject, which would consume the bracket and return null as for
    // a stray one.
    if (current_ == ']') {
      ReadNext();
      closed = true;
      return array;
    }
    Ref<PDFBase> element = DoReadObject(false);
    // A null pointer means nothing could be read, and the array ends still marked as not closed.
    // The keyword null is a PDFNull object and does not end it.
    if (!element) return array;
    array->Add(element.get());
  }
}

Ref<PDFDictionary> PDFBaseParser::DoReadDictionary() {
  if (!SkipWhiteSpaceAndComments() || current_ != '<') return nullptr;
  const int64_t start = currentPosition_;
  if (!ReadNext() || current_ != '<') {
    // A single '<' may open a hexadecimal string, so the position goes back for the caller to try
    // that.
    SetPosition(start);
    return nullptr;
  }
  // Taken only once "<<" is certain, so the failed attempts above do not count as nesting.
  parser_tokens::NestingGuard guard(nestingDepth_);
  ReadNext();
  Ref<PDFDictionary> dictionary = CreateDictionary();
  core::String key;
  for (;;) {
    if (!SkipWhiteSpaceAndComments()) return dictionary;
    if (current_ == '/') {
      // ReadNameText appends, so the key buffer shared by all entries must be emptied first.
      key.clear();
      ReadNameText(key);
      if (!SkipWhiteSpaceAndComments()) PDFUtils::Abort();
      Ref<PDFBase> value = DoReadObject(key == u"Panose");
      // A key without a readable value is dropped. In the structure parser "/A >>" gives null with
      // the position still on '>', and the next turn closes the dictionary.
      if (value) dictionary->Add(key, value.get());
    } else if (current_ == '>') {
      ReadNext();
      ReadNext();
      return dictionary;
    } else if (!SkipStrayDictionaryToken()) {
      return dictionary;
    }
  }
}

bool PDFBaseParser::SkipStrayDictionaryToken() {
  // A keyword, a number or a string where a key belongs is passed over, as readers pass
  // it; a keyword that begins or ends an object's body ends the dictionary left open.
  static constexpr std::string_view kEnding[] = {"endobj",  "stream", "endstream", "obj",
                                                 "trailer", "xref",   "startxref"};
  const int64_t start = currentPosition_;
  if (IsRegularChar() && !PDFUtils::IsDigit(current_) && current_ != '+' && current_ != '-' &&
      current_ != '.') {
    std::string word;
    // The cap bounds the copy, and 16 is more than the longest ending keyword needs (nine
    // letters). The rest of a longer word is passed over by later calls.
    while (!AtEnd() && IsRegularChar() && word.size() < 16) {
      word.push_back(static_cast<char>(current_));
      ReadNext();
    }
    if (std::find(std::begin(kEnding), std::end(kEnding), word) != std::end(kEnding)) {
      // The keyword is left for the caller: after an unclosed dictionary, ReadDictionaryOrStream
      // can still match "stream" and read the data.
      SetPosition(start);
      return false;
    }
    return true;
  }
  DoReadObject(false);
  // If the value reader did not move, one byte is skipped so the dictionary loop cannot stall;
  // false then means the data ended.
  return currentPosition_ != start || ReadNext();
}

// --- Structure parser ----------------------------------------------------------------------

Ref<PDFDictionary> PDFStructureParser::CreateDictionary() {
  // The repository may be null. The parser then makes plain dictionaries, has no encryption
  // information and leaves an indirect Length unresolved.
  return repository_ ? repository_->CreateDictionary() : PDFBaseParser::CreateDictionary();
}

PDFEncryptionInfoPtr PDFStructureParser::GetEncryptionInfo() const {
  return repository_ ? repository_->GetEncryptionInfo() : nullptr;
}

Ref<PDFBase> PDFStructureParser::ReadOtherObject(bool panose) {
  // Any other token gives null without moving, so words such as endobj stay in place for the code
  // that called the reader.
  if (AtEnd() || Current() != '<') return nullptr;
  const int64_t start = CurrentPosition();
  const bool doubled = ReadNext() && Current() == '<';
  SetPosition(start);
  if (doubled) return ReadDictionaryOrStream();
  return ReadHexadecimalString(panose);
}

Ref<PDFBase> PDFStructureParser::ReadNumericObject() {
  // "n g R" is read without making objects of its two numbers.
  ScannedNumber first;
  ScanNumber(first);
  if (first.Kind != ScannedNumber::kInteger) return MakeNumber(first);
  // Only a digit can start the second number, so in "1 -2" the minus sign ends the lookahead.
  if (!SkipWhiteSpaceAndComments() || !PDFUtils::IsDigit(Current())) return MakeNumber(first);
  const int64_t secondStart = CurrentPosition();
  ScannedNumber second;
  ScanNumber(second);
  if (second.Kind == ScannedNumber::kInteger && SkipWhiteSpaceAndComments() && Current() == 'R') {
    const bool more = ReadNext();
    // R must stand alone. "12 0 R" is a reference to object 12, generation 0, but in "1 0 RG" the
    // R begins a longer word and the numbers stay numbers.
    if (!more || !IsRegularChar() || Current() == '<' || Current() == '>')
      return MakeRef<PDFReference>(static_cast<int32_t>(first.Integer),
                                   static_cast<int32_t>(second.Integer));
  }
  // The second number was only a lookahead. In "1 2 3" the position returns to the 2, so the next
  // call reads it as a value of its own.
  SetPosition(secondStart);
  return MakeNumber(first);
}

Ref<PDFBase> PDFStructureParser::ReadHexadecimalString(bool panose) {
  if (AtEnd() || Current() != '<') PDFUtils::Abort();
  if (!ReadNext()) PDFUtils::Abort();
  PDFBytesArray bytes;
  for (;;) {
    if (!SkipWhiteSpaceAndComments()) return nullptr;
    if (Current() == '>') break;
    const uint8_t high = PDFUtils::ByteToHexDigit(Current());
    if (!ReadNext()) PDFUtils::Abort();
    // With panose, "<0 2 0F>" gives the bytes 0, 2 and 15; without it the digits pair up across
    // the space and give 2 and 15.
    if (panose && IsSpaceSymbol()) {
      bytes.push_back(high);
      if (!ReadNext()) PDFUtils::Abort();
      continue;
    }
    if (!SkipWhiteSpaceAndComments()) PDFUtils::Abort();
    if (Current() == '>') {
      // A last digit without a partner is taken as the high half, as if a 0 followed: "<41 5>"
      // gives 65 and 80.
      bytes.push_back(static_cast<uint8_t>(high * 16));
      break;
    }
    bytes.push_back(static_cast<uint8_t>(high * 16 + PDFUtils::ByteToHexDigit(Current())));
    if (!ReadNext()) PDFUtils::Abort();
  }
  ReadNext();
  return MakeRef<PDFString>(DecodeString(std::move(bytes)));
}

Ref<PDFBase> PDFStructureParser::ReadDictionaryOrStream() {
  if (AtEnd() || Current() != '<') PDFUtils::Abort();
  const int64_t start = CurrentPosition();
  if (!ReadNext() || Current() != '<') {
    SetPosition(start);
    return ReadHexadecimalString(false);
  }
  SetPosition(start);
  Ref<PDFDictionary> dictionary = DoReadDictionary();
  if (!dictionary) return nullptr;
  const int64_t end = CurrentPosition();
  if (SkipWhiteSpaceAndComments() && MatchKeyword(parser_tokens::kStream))
    return ReadStream(dictionary.get());
  // Undoes the skipping of white space and comments done while looking for "stream", so a plain
  // dictionary ends right after its ">>".
  SetPosition(end);
  return dictionary;
}

int32_t PDFStructureParser::StreamLength(const PDFDictionary* dictionary) {
  PDFBase* length = dictionary->GetValue(u"Length");
  // One level of indirection is followed. If the object found is missing or is not an integer, the
  // length counts as not set.
  if (length && length->ObjectType() == PDFBaseType::IndirectReference && repository_)
    length = repository_->GetObject(length->Number());
  if (length && length->ObjectType() == PDFBaseType::Integer)
    return static_cast<const PDFInteger*>(length)->Value();
  return kNotSetValue;
}

Ref<PDFBase> PDFStructureParser::ReadStream(PDFDictionary* dictionary) {
  // After "stream": spaces, then a line break.
  while (!AtEnd() && Current() == ' ') ReadNext();
  if (AtEnd()) PDFUtils::Abort();
  if (Current() == '\r') {
    if (ReadNext() && Current() == '\n') ReadNext();
  } else if (Current() == '\n') {
    ReadNext();
  } else {
    // The line break marks where the data begin, so any other byte after the keyword aborts the
    // read.
    PDFUtils::Abort();
  }
  const int32_t length = StreamLength(dictionary);
  PDFBytesArray data;
  bool read = false;
  // A length of 0 is handled like a missing one, by searching for the token; if "endstream" comes
  // at once the result is empty.
  if (length > 0 && IsIntegerValid(length)) {
    const int64_t first = CurrentPosition();
    const int64_t available = std::max<int64_t>(DataLength() - first, 0);
    // A length beyond the data is cut to what is left, which keeps the subspan below in range: 500
    // with 120 bytes left becomes 120.
    const int64_t count = std::min<int64_t>(length, available);
    SetPosition(first + count);
    // The length is trusted only when "endstream" follows it.
    if (SkipWhiteSpaceAndComments() && MatchKeyword(parser_tokens::kEndStream)) {
      const auto bytes = Data().subspan(static_cast<size_t>(first), static_cast<size_t>(count));
      data.assign(bytes.begin(), bytes.end());
      read = true;
    } else {
      // The length did not lead to the token, so the search starts again at the first data byte.
      SetPosition(first);
      ReadDataUntilToken(parser_tokens::kEndStream, true, data, 1, nullptr);
      read = true;
    }
  }
  if (!read) {
    SkipWhiteSpaceAndComments();
    ReadDataUntilToken(parser_tokens::kEndStream, true, data, 1, nullptr);
  }
  // The bytes are stored as they stand in the data; nothing is decrypted here, and the stream is
  // handed the encryption information instead.
  auto stream = MakeRef<PDFStream>(std::move(data), GetEncryptionInfo(), dictionary);
  dictionary->SetStreamRef(stream.get());
  return stream;
}

bool PDFStructureParser::ReadDataUntilToken(std::span<const uint8_t> token, bool stopAtFirst,
                                            PDFBytesArray& data, int32_t trimCount,
                                            const PDFTokenDescription* endToken) {
  data.clear();
  const int64_t start = CurrentPosition();
  const int64_t length = DataLength();
  const int64_t tokenLength = static_cast<int64_t>(token.size());
  const std::span<const uint8_t> all = Data();
  // Copies from the start up to `end` less `cut` bytes. When the cut covers everything, as with a
  // token right at the start, the data stay empty.
  auto take = [&](int64_t end, int64_t cut) {
    const int64_t count = std::max<int64_t>(end - start - cut, 0);
    if (count > 0) data.assign(all.begin() + start, all.begin() + start + count);
  };
  PDFTokenDescription matcher{PDFBytesArray(token.begin(), token.end())};
  while (!AtEnd()) {
    const bool full = matcher.Compare(Current());
    // The position moves past the byte before the result is examined, so after a full match it
    // stands just behind the token.
    ReadNext();
    if (!full) continue;
    matcher.Reset();
    const int64_t tokenEnd = CurrentPosition();
    if (tokenEnd >= length) {
      take(tokenEnd, tokenLength + trimCount);
      return true;
    }
    // The token must be followed by white space or the end of the data; otherwise it is taken as
    // part of the data and the search goes on.
    if (!PDFUtils::IsWhiteSpace(all[static_cast<size_t>(tokenEnd)])) continue;
    bool ends = true;
    if (!stopAtFirst) {
      // Without stopAtFirst, a match with the same token again in the next 10 bytes is passed over
      // in favour of the later one.
      const int64_t windowEnd = std::min<int64_t>(tokenEnd + 10, length);
      if (parser_tokens::ContainsSequence(
              all.subspan(static_cast<size_t>(tokenEnd), static_cast<size_t>(windowEnd - tokenEnd)),
              token)) {
        ends = false;
      } else if (endToken && endToken->SequenceLength() > 0) {
        // An end-of-data token close before the match ends the data right after it.
        const int64_t collectedEnd = tokenEnd + 1;
        const int64_t from = std::max<int64_t>(start, collectedEnd - 15);
        const PDFBytesArray& eod = endToken->Sequence();
        // Searches backwards, so the end-of-data token nearest to the match wins, within the last
        // 15 bytes and never before the start.
        for (int64_t at = collectedEnd - static_cast<int64_t>(eod.size()); at >= from; --at) {
          if (std::memcmp(all.data() + at, eod.data(), eod.size()) == 0) {
            const int64_t cut = at + static_cast<int64_t>(eod.size());
            // The end-of-data token itself stays in the data, and trimCount does not apply on this
            // path.
            data.assign(all.begin() + start, all.begin() + cut);
            SetPosition(collectedEnd);
            return true;
          }
        }
        // A refusal from the hook makes the scan continue. The hook is asked with the position on
        // the white space after the token.
        ends = IsDataEndConfirmed();
      } else {
        ends = IsDataEndConfirmed();
      }
    }
    if (ends) {
      ReadNext();  // the white-space byte after the token
      // For "abc", a line break, "endstream" and a line break, the end is 14 and the cut 9 + 1 + 1
      // = 11, which leaves the three bytes of "abc".
      take(tokenEnd + 1, tokenLength + trimCount + 1);
      return true;
    }
  }
  take(length, tokenLength + trimCount);
  return false;
}

void PDFStructureParser::ReadData(int32_t length, std::span<const uint8_t> token,
                                  PDFBytesArray& data) {
  // Without a usable length the token decides, and since stopAtFirst is false the lookahead window
  // and IsDataEndConfirmed take part.
  if (length <= 0 || !IsIntegerValid(length)) {
    SkipWhiteSpaceAndComments();
    ReadDataUntilToken(token, false, data, 1, nullptr);
    return;
  }
  if (!ReadNext()) PDFUtils::Abort();
  const int64_t first = CurrentPosition();
  const int64_t count = std::min<int64_t>(length, DataLength() - first);
  data.assign(Data().begin() + first, Data().begin() + first + count);
  // Steps over one separator byte and the token by arithmetic, without comparing them. With data
  // at 10, a length of 4 and a two-byte token, the position becomes 10 + 4 + 2 + 1 = 17.
  SetPosition(first + count + static_cast<int64_t>(token.size()) + 1);
  SkipWhiteSpaceAndComments();
}

PDFBytesArray PDFEncryptedStructureParser::DecodeString(PDFBytesArray bytes) {
  const PDFEncryptionInfoPtr info = GetEncryptionInfo();
  // Without encryption information, or with nothing to decrypt, the bytes go back unchanged.
  // Literal and hexadecimal strings both come through here, and nested ones use the numbers of the
  // same enclosing object.
  if (!info || bytes.empty()) return bytes;
  return info->DecryptString(bytes, number_, generation_);
}

}  // namespace qv::pdf

// The CMap stream parser, the interval lookup of codes, the split of show-text operands
// and the ToUnicode writer.
#include "pdf/fonts/character_mapping.h"

#include <algorithm>
#include <cstdio>

#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace character_mapping_detail {

// A shift by 64 bits is undefined, so eight bytes or more take the all-ones value directly. Length
// 2 gives 0xFFFF and length 0 gives 0.
uint64_t CodeMask(int32_t length) {
  return length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
}

// The first byte is the most significant, so 12 34 becomes 0x1234. Leading zero bytes vanish in
// the number, which is why a code is handled as a value together with its length.
uint64_t CodeValue(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  for (const uint8_t b : bytes) value = value << 8 | b;
  return value;
}

// The codes of `length` bytes whose first `prefixLength` bytes are `prefix`.
std::pair<uint64_t, uint64_t> CodesUnder(uint64_t prefix, int32_t prefixLength, int32_t length) {
  // With prefix 0x81, prefixLength 1 and length 2 the shift is 8 and the pair is 0x8100 to 0x81FF,
  // both ends included.
  const int32_t shift = 8 * (length - prefixLength);
  return {prefix << shift, prefix << shift | CodeMask(length - prefixLength)};
}

// A hostile CMap can repeat ranges whose texts are spaces over billions of codes; past
// this many replacements a space stays.
constexpr size_t kMaxSpaceReplacements = 1u << 20;

// The destination text as 16-bit code units in upper-case hexadecimal.
void AppendHexUnits(std::string& out, core::StringView text) {
  char buffer[8];
  for (const char16_t unit : text) {
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(unit));
    out += buffer;
  }
}

// Four digits are the minimum, matching the two-byte codespace that CreateCharacterMappingData
// declares: glyph 5 is written as 0005.
void AppendCode(std::string& out, int32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(code));
  out += buffer;
}

}  // namespace character_mapping_detail

namespace cmd = character_mapping_detail;

// --- The mapping -------------------------------------------------------------------------

PDFCharacterMapping::PDFCharacterMapping(const PDFCMapRecordList& records) {
  // The order of the records matters, since an earlier mapping of a code holds against a later one
  // unless it is a single space.
  for (const PDFCMapRecord& record : records) Add(record);
}

// This counts stored intervals, not codes: a range of 256 codes is one entry, and splitting it in
// ReplaceCode raises the count.
size_t PDFCharacterMapping::EntryCount() const {
  size_t count = 0;
  for (const Level& level : levels_) count += level.size();
  return count;
}

void PDFCharacterMapping::Add(const PDFCMapRecord& record) {
  const auto length = static_cast<int32_t>(record.Code.size());
  // A record with an empty or overlong code is dropped without an error, which also keeps length -
  // 1 a valid index into levels_.
  if (length < 1 || length > kMaxCodeLength) return;
  destinations_.push_back({record.Value, record.ValueType, false, 0});
  const uint64_t code = cmd::CodeValue(record.Code);
  // Intervals hold an index into destinations_ rather than a pointer, because later additions can
  // move the elements.
  AddInterval(length, code, code, static_cast<uint32_t>(destinations_.size() - 1));
}

void PDFCharacterMapping::AddRange(int32_t length, uint64_t low, uint64_t high, core::String base) {
  // An empty base has no last unit to count up, and TextAt calls back() on the text of every
  // incrementing destination.
  if (length < 1 || length > kMaxCodeLength || base.empty()) return;
  low &= cmd::CodeMask(length);
  high &= cmd::CodeMask(length);
  // The origin stays at low for both halves of a wrapped range, so counting goes on across zero.
  // With length 1, low FE, high 01 and base "A", the codes FE, FF, 00 and 01 give A, B, C and D.
  destinations_.push_back({std::move(base), PDFCMapValueType::AsString, true, low});
  const auto destination = static_cast<uint32_t>(destinations_.size() - 1);
  if (low <= high) {
    AddInterval(length, low, high, destination);
  } else {
    // Enumerated upwards, the codes wrap past the largest one to zero.
    AddInterval(length, low, cmd::CodeMask(length), destination);
    AddInterval(length, 0, high, destination);
  }
}

core::String PDFCharacterMapping::TextAt(uint32_t destination, uint64_t code,
                                         int32_t length) const {
  const Destination& d = destinations_[destination];
  if (!d.Increments) return d.Text;
  core::String text = d.Text;
  // The mask makes the distance from the origin right after a wrap too: for code 00 and origin FE
  // of length 1 it is 2.
  const uint64_t k = (code - d.Origin) & cmd::CodeMask(length);
  // The last unit counts modulo 65536 and never carries into the unit before it: "ab" two codes
  // past the origin becomes "ad".
  text.back() = static_cast<char16_t>(text.back() + static_cast<char16_t>(k & 0xFFFF));
  return text;
}

bool PDFCharacterMapping::IsSpaceAt(uint32_t destination, uint64_t code, int32_t length) const {
  const Destination& d = destinations_[destination];
  if (d.Type != PDFCMapValueType::AsString || d.Text.size() != 1) return false;
  return TextAt(destination, code, length) == u" ";
}

// Finds the first code from `from` to `to` that maps to exactly one space. Callers restart at the
// found code plus one to walk through all of them, so the search must compute the place instead of
// testing each code.
bool PDFCharacterMapping::NextSpaceCode(uint32_t destination, int32_t length, uint64_t from,
                                        uint64_t to, uint64_t& code) const {
  const Destination& d = destinations_[destination];
  if (d.Type != PDFCMapValueType::AsString || d.Text.size() != 1 || from > to) return false;
  // Without counting, the whole interval shares one text, so either the first code qualifies or
  // none does.
  if (!d.Increments) {
    code = from;
    return d.Text == u" ";
  }
  // Code c holds a space where Text[0] + (c − Origin) ≡ 0x20 (mod 65536).
  const uint64_t mask = cmd::CodeMask(length);
  // The step is how far past the origin the space lies. For base 0x1E and origin 0x10 it is 2;
  // from 0x10 the advance is 2 and the code is 0x12. From 0x13 the advance is 0xFFFF, the next
  // space one full turn later.
  const uint64_t step = (0x20u - static_cast<uint32_t>(d.Text[0])) & 0xFFFF;
  const uint64_t k = (from - d.Origin) & mask;
  uint64_t advance = (step - (k & 0xFFFF)) & 0xFFFF;
  // Comparing distances instead of from + advance with `to` keeps the test free of overflow.
  if (advance > to - from) return false;
  code = from + advance;
  return true;
}

const PDFCharacterMapping::Interval* PDFCharacterMapping::Find(int32_t length, uint64_t code,
                                                               uint64_t* low) const {
  // Each code length has its own level, with intervals keyed by their low end. They never overlap
  // within a level, so only the last one starting at or before the code can hold it.
  const Level& level = levels_[static_cast<size_t>(length - 1)];
  auto it = level.upper_bound(code);
  if (it == level.begin()) return nullptr;
  --it;
  if (it->second.High < code) return nullptr;
  if (low) *low = it->first;
  return &it->second;
}

bool PDFCharacterMapping::Overlaps(int32_t length, uint64_t low, uint64_t high) const {
  const Level& level = levels_[static_cast<size_t>(length - 1)];
  // Among disjoint intervals that start at or before `high`, the last one also reaches furthest,
  // so testing it alone is enough.
  auto it = level.upper_bound(high);
  if (it == level.begin()) return false;
  --it;
  return it->second.High >= low;
}

// Gives one code its own destination by cutting its interval in up to three: replacing 15 in 10 to
// 20 leaves 10 to 14, 15 and 16 to 20. A code with no interval is left unmapped.
void PDFCharacterMapping::ReplaceCode(int32_t length, uint64_t code, uint32_t destination) {
  Level& level = levels_[static_cast<size_t>(length - 1)];
  auto it = level.upper_bound(code);
  if (it == level.begin()) return;
  --it;
  const uint64_t low = it->first;
  // The interval is copied because the erase below destroys it. Both outer parts keep its
  // destination, whose origin is unchanged, so their texts count on as before.
  const Interval old = it->second;
  if (old.High < code) return;
  level.erase(it);
  if (low < code) level.emplace(low, Interval{code - 1, old.Destination});
  level.emplace(code, Interval{code, destination});
  if (code < old.High) level.emplace(code + 1, Interval{old.High, old.Destination});
}

void PDFCharacterMapping::AddInterval(int32_t length, uint64_t low, uint64_t high,
                                      uint32_t destination) {
  // A code that leads into longer codes already stored rejects the whole CMap.
  for (int32_t longer = length + 1; longer <= maxLength_; ++longer) {
    if (levels_[static_cast<size_t>(longer - 1)].empty()) continue;
    // The span runs from the first longer code under `low` to the last one under `high`. If <8140>
    // is stored, adding <81> checks 0x8100 to 0x81FF and aborts. In the opposite order the longer
    // code merges into the shorter one instead, so the outcome depends on the order of entries.
    const auto [from, to] = std::pair{cmd::CodesUnder(low, length, longer).first,
                                      cmd::CodesUnder(high, length, longer).second};
    if (Overlaps(longer, from, to)) PDFUtils::Abort();
  }
  // Codes whose leading bytes are a shorter code merge into it: that code takes the first
  // such code's text when it maps to a space, and the longer code is not stored.
  std::vector<std::pair<uint64_t, uint64_t>> pieces = {{low, high}};
  // Each pass cuts out of the pieces what one shorter length covers. With <81> stored, adding
  // 0x8000 to 0x82FF leaves 0x8000 to 0x80FF and 0x8200 to 0x82FF.
  for (int32_t shorter = 1; shorter < length; ++shorter) {
    const Level& level = levels_[static_cast<size_t>(shorter - 1)];
    if (level.empty()) continue;
    const int32_t shift = 8 * (length - shorter);
    std::vector<std::pair<uint64_t, uint64_t>> remaining;
    // Replacements are only collected here, because ReplaceCode erases and inserts in the very
    // level being walked.
    std::vector<std::pair<uint64_t, uint64_t>> replacements;  // shorter code, longer code
    for (const auto& [a, b] : pieces) {
      uint64_t cursor = a;
      bool done = false;
      auto it = level.upper_bound(a >> shift);
      // upper_bound passes over an interval that starts at or before the first prefix, so step
      // back when that interval still reaches it.
      if (it != level.begin() && std::prev(it)->second.High >= (a >> shift)) --it;
      for (; it != level.end() && it->first <= (b >> shift); ++it) {
        const uint64_t prefixLow = std::max(it->first, a >> shift);
        const uint64_t prefixHigh = std::min(it->second.High, b >> shift);
        const uint64_t coveredLow = std::max(a, cmd::CodesUnder(prefixLow, shorter, length).first);
        const uint64_t coveredHigh =
            std::min(b, cmd::CodesUnder(prefixHigh, shorter, length).second);
        if (coveredLow > cursor) remaining.emplace_back(cursor, coveredLow - 1);
        uint64_t space = 0;
        for (uint64_t from = prefixLow;
             spaceReplacements_ < cmd::kMaxSpaceReplacements &&
             NextSpaceCode(it->second.Destination, shorter, from, prefixHigh, space);
             from = space + 1) {
          // The longer code is the first one under the space that lies in this piece, which may
          // begin in the middle of the prefix's codes. If <20> is a space, adding <2041> with text
          // "A" makes <20> itself map to "A".
          replacements.emplace_back(space,
                                    std::max(a, cmd::CodesUnder(space, shorter, length).first));
          ++spaceReplacements_;
          if (space == prefixHigh) break;
        }
        // Once the cover reaches the end of the piece nothing is left over. Going on would set the
        // cursor past b and add an inverted piece.
        if (coveredHigh == b) {
          done = true;
          break;
        }
        cursor = coveredHigh + 1;
      }
      if (!done) remaining.emplace_back(cursor, b);
    }
    for (const auto& [code, longerCode] : replacements) {
      // The text is worked out for this one code and stored as a fixed destination, since the
      // shorter code must not count from the longer range's origin.
      destinations_.push_back(
          {TextAt(destination, longerCode, length), destinations_[destination].Type, false, 0});
      ReplaceCode(shorter, code, static_cast<uint32_t>(destinations_.size() - 1));
    }
    pieces = std::move(remaining);
  }
  for (const auto& [a, b] : pieces) InsertAtLevel(length, a, b, destination);
  // The longest length is raised even when every piece merged away and nothing was stored. Loops
  // over lengths therefore have to skip empty levels.
  maxLength_ = std::max(maxLength_, length);
}

void PDFCharacterMapping::InsertAtLevel(int32_t length, uint64_t low, uint64_t high,
                                        uint32_t destination) {
  Level& level = levels_[static_cast<size_t>(length - 1)];
  // The first mapping of a code wins, except over a single space.
  std::vector<std::pair<uint64_t, uint64_t>> gaps;
  std::vector<uint64_t> spaces;
  uint64_t cursor = low;
  bool done = false;
  auto it = level.upper_bound(low);
  if (it != level.begin() && std::prev(it)->second.High >= low) --it;
  for (; it != level.end() && it->first <= high; ++it) {
    const uint64_t from = std::max(it->first, low);
    const uint64_t to = std::min(it->second.High, high);
    if (from > cursor) gaps.emplace_back(cursor, from - 1);
    uint64_t space = 0;
    // The replacement counter is a member shared with AddInterval, so the limit covers the whole
    // mapping rather than a single range.
    for (uint64_t at = from; spaceReplacements_ < cmd::kMaxSpaceReplacements &&
                             NextSpaceCode(it->second.Destination, length, at, to, space);
         at = space + 1) {
      spaces.push_back(space);
      ++spaceReplacements_;
      if (space == to) break;
    }
    if (to == high) {
      done = true;
      break;
    }
    cursor = to + 1;
  }
  if (!done) gaps.emplace_back(cursor, high);
  for (const uint64_t code : spaces) {
    destinations_.push_back(
        {TextAt(destination, code, length), destinations_[destination].Type, false, 0});
    ReplaceCode(length, code, static_cast<uint32_t>(destinations_.size() - 1));
  }
  // All gaps share one destination. Since its text counts from the origin and not from the start
  // of the gap, codes after a hole still get their own text.
  for (const auto& [a, b] : gaps) level.emplace(a, Interval{b, destination});
}

// Tries lengths from the shortest up and returns the length of the first match, or 0. On a miss,
// partialLength says how many leading bytes could still have begun a stored code.
int32_t PDFCharacterMapping::MatchCode(std::span<const uint8_t> code, size_t position,
                                       uint32_t& destination, uint64_t& value,
                                       int32_t& partialLength) const {
  value = 0;
  partialLength = 0;
  for (int32_t length = 1; length <= maxLength_; ++length) {
    // Bytes that run out on the way to a longer code count as far as they go.
    if (position + static_cast<size_t>(length) > code.size()) {
      partialLength = length - 1;
      return 0;
    }
    value = value << 8 | code[position + static_cast<size_t>(length - 1)];
    if (!levels_[static_cast<size_t>(length - 1)].empty())
      if (const Interval* interval = Find(length, value, nullptr)) {
        destination = interval->Destination;
        return length;
      }
    // Reading goes on only while the bytes so far begin some stored longer code. With only <8140>
    // stored, the input 81 20 passes at 81, fails at 8120 and gives a partial length of 1; the
    // input 20 fails at once with 0.
    bool leads = false;
    for (int32_t longer = length + 1; longer <= maxLength_ && !leads; ++longer) {
      if (levels_[static_cast<size_t>(longer - 1)].empty()) continue;
      const auto [from, to] = cmd::CodesUnder(value, length, longer);
      leads = Overlaps(longer, from, to);
    }
    if (!leads) {
      partialLength = length - 1;
      return 0;
    }
  }
  // At the longest length nothing can lead further and the loop returns by itself, so this line is
  // reached only when no code was ever added.
  return 0;
}

PDFCharacterMappingSearchResult PDFCharacterMapping::FindCode(std::span<const uint8_t> code,
                                                              size_t position) const {
  PDFCharacterMappingSearchResult result;
  uint32_t destination = 0;
  uint64_t value = 0;
  int32_t partial = 0;
  const int32_t length = MatchCode(code, position, destination, value, partial);
  if (length == 0) {
    // A miss reports the partial length and leaves Value and ValueType as constructed, so a
    // positive CodeLength alone does not prove that a mapping exists.
    result.CodeLength = partial;
    return result;
  }
  result.CodeLength = length;
  result.Value = TextAt(destination, value, length);
  result.ValueType = destinations_[destination].Type;
  return result;
}

core::String PDFCharacterMapping::MapCode(std::span<const uint8_t> code) const {
  const PDFCharacterMappingSearchResult found = FindCode(code, 0);
  // This also takes partial matches, whose Value was never set. Only a code whose first byte leads
  // nowhere goes on to the conversion below, and bytes after the first matched code are ignored.
  if (found.CodeLength >= 1) return found.Value;
  if (code.size() >= 2 && code[0] != 0) return PDFUtils::ConvertToUnicode(code);
  return {};
}

PDFStringCommandData PDFCharacterMapping::GetStringData(
    std::span<const uint8_t> data, std::span<const double> glyphOffsets) const {
  PDFStringCommandData result;
  const bool withOffsets = !glyphOffsets.empty();
  result.CharCodes.reserve(data.size() / 2, data.size());
  result.Str.reserve(data.size() / 2);
  for (size_t p = 0; p < data.size();) {
    uint32_t destination = 0;
    uint64_t code = 0;
    int32_t partial = 0;
    const int32_t matched = MatchCode(data, p, destination, code, partial);
    // The defaults serve a byte without a mapping or with an empty text: it is consumed alone and
    // counts as a space (32). As length is at least 1, the loop moves on in every pass.
    size_t length = 1;
    uint16_t value = 32;
    const Destination* d = matched > 0 ? &destinations_[destination] : nullptr;
    if (d && !d->Text.empty()) {
      length = static_cast<size_t>(matched);
      if (d->Type == PDFCMapValueType::AsInteger) {
        int64_t number = 0;
        bool negative = false;
        for (const char16_t c : d->Text) {
          if (c == u'-') {
            negative = true;
          } else if (c >= u'0' && c <= u'9') {
            // Keeping 32 bits at each digit prevents overflow however long the number is, and does
            // not alter the low 16 bits used in the end: "65537" gives 1 and "-1" gives 0xFFFF.
            number = (number * 10 + (c - u'0')) & 0xFFFFFFFF;
          }
        }
        value = static_cast<uint16_t>(negative ? -number : number);
      } else {
        // Only the last unit of a range's text counts up.
        value = d->Text[0];
        if (d->Increments && d->Text.size() == 1)
          value = static_cast<uint16_t>(value +
                                        (((code - d->Origin) & cmd::CodeMask(matched)) & 0xFFFF));
      }
    }
    result.AddCode(data.subspan(p, length), value, withOffsets, glyphOffsets, p);
    p += length;
  }
  result.FinishOffsets(withOffsets);
  return result;
}

std::vector<uint8_t> PDFCharacterMapping::CreateCharacterMappingData(
    const std::map<int32_t, core::String>& charMap, core::StringView fontName) {
  // The CMap format allows at most 100 entries in one bfchar or bfrange block, so 250 glyphs are
  // written as blocks of 100, 100 and 50.
  constexpr size_t kBlockSize = 100;
  // The pointers refer to strings inside charMap, which is not changed while this function runs.
  std::vector<std::pair<int32_t, const core::String*>> chars;
  std::vector<std::pair<int32_t, const core::String*>> ranges;
  for (const auto& [index, text] : charMap) {
    // An empty destination is not a valid CMap entry: such glyphs stay unmapped.
    if (text.empty()) continue;
    (text.size() == 1 ? chars : ranges).emplace_back(index, &text);
  }
  const std::string name = core::U8(fontName);
  std::string out;
  const auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  for (const std::string_view text : {"/CIDInit /ProcSet findresource begin", "12 dict begin",
                                      "begincmap", "/CIDSystemInfo", "<<", "/Registry (Adobe)"})
    line(text);
  line("/Ordering (" + name + ")");
  line("/Supplement 0");
  line(">> def");
  line("/CMapName /" + name + " def");
  for (const std::string_view text :
       {"/CMapType 2 def", "1 begincodespacerange", "<0000> <FFFF>", "endcodespacerange"})
    line(text);
  for (size_t start = 0; start < chars.size(); start += kBlockSize) {
    const size_t end = std::min(chars.size(), start + kBlockSize);
    line(std::to_string(end - start) + " beginbfchar");
    for (size_t i = start; i < end; ++i) {
      std::string entry = "<";
      cmd::AppendCode(entry, chars[i].first);
      entry += "> <";
      cmd::AppendHexUnits(entry, *chars[i].second);
      entry += ">";
      line(entry);
    }
    line("endbfchar");
  }
  for (size_t start = 0; start < ranges.size(); start += kBlockSize) {
    const size_t end = std::min(ranges.size(), start + kBlockSize);
    line(std::to_string(end - start) + " beginbfrange");
    for (size_t i = start; i < end; ++i) {
      // A text of several units is written as a range of a single code: glyph 5 with "ff" becomes
      // <0005><0005><00660066>.
      std::string entry = "<";
      cmd::AppendCode(entry, ranges[i].first);
      entry += "><";
      cmd::AppendCode(entry, ranges[i].first);
      entry += "><";
      cmd::AppendHexUnits(entry, *ranges[i].second);
      entry += ">";
      line(entry);
    }
    line("endbfrange");
  }
  for (const std::string_view text :
       {"endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"})
    line(text);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// --- The parser --------------------------------------------------------------------------

bool PDFCMapStreamParser::IsRegularChar() const {
  // Ending a word at "<" separates tokens written without a space, as in beginbfchar<01>.
  return PDFStructureParser::IsRegularChar() && Current() != '<';
}

Ref<PDFBase> PDFCMapStreamParser::ReadOtherObject(bool panose) {
  if (AtEnd()) return nullptr;
  if (Current() == '<') return PDFStructureParser::ReadOtherObject(panose);
  // Operator keywords ("beginbfchar") come back as string values.
  return ReadRawText();
}

Ref<PDFBase> PDFCMapStreamParser::ReadHexadecimalString(bool panose) {
  (void)panose;
  // The caller must stand on the opening "<". Malformed input ends in one of two ways here: a null
  // result drops the string, while Abort ends the parse.
  if (AtEnd() || Current() != '<') PDFUtils::Abort();
  if (!ReadNext()) return nullptr;
  PDFBytesArray bytes;
  for (;;) {
    if (!SkipWhiteSpaceAndComments()) return nullptr;
    if (Current() == '>') break;
    if (!IsHexDigitSymbol()) return nullptr;
    const uint8_t high = PDFUtils::ByteToHexDigit(Current());
    if (!ReadNext() || !SkipWhiteSpaceAndComments()) PDFUtils::Abort();
    if (Current() == '>') {
      // A missing last digit counts as zero, so <ABC> gives the bytes AB C0.
      bytes.push_back(static_cast<uint8_t>(high * 16));
      break;
    }
    if (!IsHexDigitSymbol()) return nullptr;
    bytes.push_back(static_cast<uint8_t>(high * 16 + PDFUtils::ByteToHexDigit(Current())));
    if (!ReadNext()) return nullptr;
  }
  // The string is already complete, so it does not matter if the data ends right after ">".
  ReadNext();
  return MakeRef<PDFString>(std::span<const uint8_t>(bytes));
}

// Returns the code's length in bytes, -1 when the data ends first, or 0 when no "<" stands here,
// in which case one character is skipped. The length has to be returned apart from the value
// because <01> and <0001> are different codes.
int32_t PDFCMapStreamParser::ReadSourceCode(uint64_t& value) {
  value = 0;
  if (!SkipSpaces(true)) return -1;
  if (Current() != '<') {
    ReadNext();
    return 0;
  }
  // Only the last eight digits remain in these 32 bits, while `digits` counts them all, so the
  // length may exceed what the value can fill.
  uint32_t accumulated = 0;
  int32_t digits = 0;
  for (;;) {
    if (!ReadNext()) return -1;  // no ">": the entry is dropped
    if (IsSpaceSymbol()) continue;
    if (Current() == '>') break;
    accumulated = accumulated << 4 | PDFUtils::ByteToHexDigit(Current());
    ++digits;
  }
  ReadNext();
  value = accumulated;
  // An odd digit count rounds up and the value is padded on the left: <123> is 0x0123 with length
  // 2, unlike ReadHexadecimalString, which pads on the right.
  return (digits + 1) / 2;
}

core::String PDFCMapStreamParser::ToText(const PDFBytesArray& bytes) {
  if (bytes.empty()) PDFUtils::Abort();
  core::String text;
  size_t i = 0;
  // With an odd number of bytes the first one forms a unit of its own and the rest pair up, high
  // byte first: 41 00 42 gives U+0041 and U+0042.
  if (bytes.size() % 2 == 1) text.push_back(bytes[i++]);
  for (; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
  return text;
}

void PDFCMapStreamParser::ReadCharEntry(PDFCharacterMapping& mapping) {
  uint64_t code = 0;
  const int32_t length = ReadSourceCode(code);
  if (length < 0 || !SkipSpaces(true)) return;
  // The destination is read before the length is checked, so the parser also moves past the second
  // half of an entry that is dropped.
  const Ref<PDFBase> destination = DoReadObject(false);
  if (!destination || length < 1 || length > PDFCharacterMapping::kMaxCodeLength) return;
  PDFCMapRecord record;
  // The bytes are rebuilt from the value, highest first. Places from the ninth up are filled with
  // zero, since a shift of 64 bits or more is undefined.
  for (int32_t k = length - 1; k >= 0; --k)
    record.Code.push_back(k >= 8 ? 0 : static_cast<uint8_t>(code >> (8 * k)));
  if (destination->ObjectType() == PDFBaseType::Integer) {
    record.ValueType = PDFCMapValueType::AsInteger;
    // An integer destination is stored as decimal text, which GetStringData turns back into a
    // number.
    record.Value =
        core::U16(std::to_string(static_cast<const PDFInteger*>(destination.get())->Value()));
  } else if (destination->ObjectType() == PDFBaseType::String) {
    const PDFBytesArray bytes = static_cast<const PDFString*>(destination.get())->Bytes();
    // An empty string still records the code with an empty text. The test is needed because ToText
    // aborts on empty input.
    if (!bytes.empty()) record.Value = ToText(bytes);
  } else {
    return;
  }
  mapping.Add(record);
}

void PDFCMapStreamParser::ReadRangeEntry(PDFCharacterMapping& mapping) {
  uint64_t low = 0;
  uint64_t high = 0;
  const int32_t lowLength = ReadSourceCode(low);
  if (lowLength < 0) return;
  const int32_t highLength = ReadSourceCode(high);
  if (highLength < 0 || !SkipSpaces(true)) return;
  const Ref<PDFBase> destination = DoReadObject(false);
  // The longer of the two ends sets the length for the whole range: <00> <00FF> covers two-byte
  // codes.
  const int32_t length = std::max(lowLength, highLength);
  if (!destination || length < 1 || length > PDFCharacterMapping::kMaxCodeLength) return;
  switch (destination->ObjectType()) {
    case PDFBaseType::Array: {
      const auto* array = static_cast<const PDFArray*>(destination.get());
      // The mask lets a range wrap: FE to 01 of length 1 gives 4 codes. A range over all 64-bit
      // values would make the sum overflow to 0, which is tested next.
      const uint64_t count = ((high - low) & cmd::CodeMask(length)) + 1;
      // Each code takes the element at its place: a shorter array rejects the CMap.
      if (count == 0 || count > static_cast<uint64_t>(array->Count())) PDFUtils::Abort();
      for (uint64_t k = 0; k < count; ++k) {
        const PDFBase* element = array->Elements(static_cast<int32_t>(k));
        if (!element || element->ObjectType() != PDFBaseType::String) PDFUtils::Abort();
        PDFCMapRecord record;
        const uint64_t code = (low + k) & cmd::CodeMask(length);
        for (int32_t b = length - 1; b >= 0; --b)
          record.Code.push_back(static_cast<uint8_t>(code >> (8 * b)));
        record.Value = ToText(static_cast<const PDFString*>(element)->Bytes());
        mapping.Add(record);
      }
      break;
    }
    case PDFBaseType::Integer: {
      const auto n =
          static_cast<uint32_t>(static_cast<const PDFInteger*>(destination.get())->Value());
      // The number becomes a single code unit that counts up like text. For <0000> <00FF> 32, code
      // 0x0041 gives 32 + 65 = 97.
      mapping.AddRange(length, low, high, core::String(1, static_cast<char16_t>(n & 0xFFFF)));
      break;
    }
    case PDFBaseType::String:
      mapping.AddRange(length, low, high,
                       ToText(static_cast<const PDFString*>(destination.get())->Bytes()));
      break;
    default:
      break;
  }
}

Ref<PDFCharacterMapping> PDFCMapStreamParser::Read(std::span<const uint8_t> data) {
  SetData(data);
  auto mapping = MakeRef<PDFCharacterMapping>();
  mapping->SetData(std::vector<uint8_t>(data.begin(), data.end()));
  while (SkipSpaces(true)) {
    const int64_t start = CurrentPosition();
    nestingDepth_ = 0;
    const Ref<PDFBase> object = DoReadObject(false);
    // If the read consumed nothing, one character is skipped, otherwise the loop would stay at
    // this position forever.
    if (CurrentPosition() == start && !ReadNext()) break;
    if (!object || object->ObjectType() != PDFBaseType::String) continue;
    const core::String& keyword = static_cast<const PDFString*>(object.get())->Value();
    if (keyword == u"endcmap") break;
    const bool chars = keyword == u"beginbfchar" || keyword == u"begincidchar";
    const bool ranges = keyword == u"beginbfrange" || keyword == u"begincidrange";
    if (!chars && !ranges) continue;
    // Every entry up to the block's end keyword: producers write counts that are too
    // small ("1 beginbfchar" before a hundred entries). Each entry starts with its code.
    while (SkipSpaces(true) && Current() == '<') {
      const int64_t entry = CurrentPosition();
      if (chars)
        ReadCharEntry(*mapping);
      else
        ReadRangeEntry(*mapping);
      if (CurrentPosition() == entry && !ReadNext()) break;
    }
  }
  return mapping;
}

Ref<PDFCharacterMapping> PDFCMapStreamParser::Parse(std::span<const uint8_t> data) {
  // An exception anywhere in the stream discards the whole mapping, including entries already
  // read, so callers must expect a null result.
  try {
    PDFCMapStreamParser parser;
    return parser.Read(data);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace qv::pdf

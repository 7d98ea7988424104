// Predefined CMaps from the installed resources.
#include "pdf/fonts/predefined_cmaps.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "pdf/fonts/character_mapping.h"

namespace qv::pdf {

namespace {

// Finds a CMap by name in the collection folders, joins it with the CMaps it names through
// usecmap, and caches both the parsed mapping and its codespace ranges. Mapping, CodeLength and
// TextOfCID take the lock and then go through MappingLocked, which fills the caches on the first
// request for a name. CodeLength needs only the ranges, while TextOfCID reads a collection's maps
// and keeps one reversed table per ordering. The folders are tried in the order listed here, and
// the first one with a non-empty file of the name wins.
constexpr std::array<const char16_t*, 6> kCMapCollections = {u"Adobe-Japan1/", u"Adobe-GB1/",
                                                             u"Adobe-CNS1/",   u"Adobe-Korea1/",
                                                             u"Adobe-KR/",     u"Adobe-Japan2/"};

// Names of letters, digits and hyphens only: a name from a file never leaves the folders.
bool CMapNameIsPlain(const core::String& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char16_t c : name)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
          c == u'-'))
      return false;
  return true;
}

std::vector<uint8_t> CMapFileBytes(const core::String& name) {
  for (const char16_t* collection : kCMapCollections) {
    // A folder without the file is not an error: the exception is swallowed and the next folder is
    // tried. An empty file counts as missing too, so an empty result means that no folder had any
    // content for the name.
    try {
      std::vector<uint8_t> bytes =
          core::ReadFileBytes(core::String(PDFPredefinedCMaps::kFolder) + collection + name);
      if (!bytes.empty()) return bytes;
    } catch (const core::Exception&) {
    }
  }
  return {};
}

// The name before "usecmap" ("/90ms-RKSJ-H usecmap"), or empty.
core::String CMapUsedName(const std::vector<uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("usecmap");
  if (at == std::string::npos) return {};
  // Searches backwards from the keyword, so the nearest slash before it starts the name. For
  // "/90ms-RKSJ-H usecmap" the cut gives "90ms-RKSJ-H " and the loop below drops the trailing
  // space.
  const size_t slash = text.rfind('/', at);
  if (slash == std::string::npos) return {};
  std::string name = text.substr(slash + 1, at - slash - 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r'))
    name.pop_back();
  return core::U16(name);
}

// The hexadecimal strings between "begincodespacerange" and "endcodespacerange", in pairs.
std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> CMapCodespace(
    const std::vector<uint8_t>& bytes) {
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> ranges;
  const std::string text(bytes.begin(), bytes.end());
  for (size_t at = text.find("begincodespacerange"); at != std::string::npos;
       at = text.find("begincodespacerange", at)) {
    // Steps over the 19 characters of "begincodespacerange", so the next search cannot find the
    // same keyword again.
    at += 19;
    const size_t end = text.find("endcodespacerange", at);
    if (end == std::string::npos) break;
    std::vector<std::vector<uint8_t>> strings;
    // When no '<' is left, find returns npos, which is not below end, and the loop stops.
    for (size_t open = text.find('<', at); open < end; open = text.find('<', open)) {
      const size_t close = text.find('>', open);
      if (close == std::string::npos || close > end) break;
      std::vector<uint8_t> value;
      int32_t nibbles = 0, byte = 0;
      for (size_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        const int32_t digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        // Characters that are not hexadecimal, such as spaces inside the brackets, are skipped.
        // "<81 40>" gives the bytes 0x81 and 0x40; an odd last digit never completes a byte and is
        // dropped.
        if (digit < 0) continue;
        byte = byte * 16 + digit;
        if (++nibbles % 2 == 0) {
          value.push_back(uint8_t(byte));
          byte = 0;
        }
      }
      // Empty strings are stored as well, since the pairing below goes by position and a gap would
      // shift every later pair.
      strings.push_back(std::move(value));
      open = close + 1;
    }
    // Pairs low with high. A pair is kept only when both ends have the same length of 1 to 4
    // bytes; CodeLength relies on this when it indexes High by the length of Low. An unpaired last
    // string is ignored.
    for (size_t i = 0; i + 1 < strings.size(); i += 2)
      if (!strings[i].empty() && strings[i].size() == strings[i + 1].size() &&
          strings[i].size() <= 4)
        ranges.emplace_back(std::move(strings[i]), std::move(strings[i + 1]));
    at = end;
  }
  return ranges;
}

}  // namespace

PDFPredefinedCMaps& PDFPredefinedCMaps::Instance() {
  static PDFPredefinedCMaps instance;
  return instance;
}

Ref<PDFCharacterMapping> PDFPredefinedCMaps::Mapping(const core::String& name) {
  if (!CMapNameIsPlain(name)) return nullptr;
  // MappingLocked expects lock_ to be held and does not take it. The mutex is not recursive, so
  // code under the lock must not call the public methods.
  std::lock_guard lock(lock_);
  return MappingLocked(name);
}

size_t PDFPredefinedCMaps::CodeLength(const core::String& name, std::span<const uint8_t> bytes,
                                      size_t position) {
  // A position at or past the end gives 0 here instead of wrapping round in the unsigned
  // subtraction.
  const size_t left = position < bytes.size() ? bytes.size() - position : 0;
  if (left == 0) return 0;
  std::vector<CodespaceRange> empty;
  const std::vector<CodespaceRange>* ranges = &empty;
  if (CMapNameIsPlain(name)) {
    std::lock_guard lock(lock_);
    // Called for its side effect: it fills codespaces_ for the name. The pointer taken next is
    // used after the lock is released, which works because std::map does not move its entries and
    // a cached name returns before its ranges are touched.
    MappingLocked(name);
    if (const auto it = codespaces_.find(name); it != codespaces_.end()) ranges = &it->second;
  }
  size_t shortest = 0;
  for (size_t length = 1; length <= 4; ++length)
    for (const CodespaceRange& range : *ranges) {
      if (range.Low.size() != length) continue;
      // Recorded before the check against the bytes left, so a CMap with only two-byte ranges
      // still has the fallback 2 when one byte remains; the final minimum then returns 1.
      if (shortest == 0) shortest = length;
      if (length > left) continue;
      bool inside = true;
      for (size_t i = 0; i < length && inside; ++i) {
        const uint8_t b = bytes[position + i];
        // Each byte is compared on its own, not the code as one number. With <8140> to <9FFC> the
        // code 0x8200 lies between the ends, but its second byte 0x00 is below 0x40, so it is
        // outside.
        inside = b >= range.Low[i] && b <= range.High[i];
      }
      if (inside) return length;
    }
  return std::min(shortest == 0 ? size_t{1} : shortest, left);
}

Ref<PDFCharacterMapping> PDFPredefinedCMaps::MappingLocked(const core::String& name) {
  // A cached null is returned as well, so a name without a file is searched for only once and a
  // file installed later is not seen by this instance.
  if (const auto it = mappings_.find(name); it != mappings_.end()) return it->second;
  // The files of the chain one after the other, the using one first: its codes are stored
  // first and win over those of the CMap it uses. Each "endcmap" but the last is blanked,
  // since the parser stops at it.
  std::vector<uint8_t> data;
  // The reference stays valid while the chain is read, since nothing is erased from the map.
  // Ranges of every file in the chain gather under the name first asked for.
  std::vector<CodespaceRange>& codespace = codespaces_[name];
  core::String current = name;
  // The limit also ends a circle: two CMaps that use each other stop after kMaxChain files. Each
  // used name passes the same check as the first, because it becomes part of a path.
  for (int32_t i = 0; i < kMaxChain && CMapNameIsPlain(current); ++i) {
    std::vector<uint8_t> bytes = CMapFileBytes(current);
    // A missing link ends the chain with what was read so far. This comes before the blanking, so
    // the last file found keeps its "endcmap".
    if (bytes.empty()) break;
    const core::String used = CMapUsedName(bytes);
    for (auto& [low, high] : CMapCodespace(bytes))
      codespace.push_back({std::move(low), std::move(high)});
    if (!data.empty()) {
      const std::string marker = "endcmap";
      for (size_t at = 0; at + marker.size() <= data.size(); ++at)
        if (std::equal(marker.begin(), marker.end(), data.begin() + std::ptrdiff_t(at)))
          std::fill_n(data.begin() + std::ptrdiff_t(at), marker.size(), uint8_t(' '));
    }
    data.insert(data.end(), bytes.begin(), bytes.end());
    if (used.empty() || used == current) break;
    current = used;
  }
  Ref<PDFCharacterMapping> mapping = data.empty() ? nullptr : PDFCMapStreamParser::Parse(data);
  mappings_[name] = mapping;
  return mapping;
}

core::String PDFPredefinedCMaps::TextOfCID(const core::String& ordering, uint32_t cid) {
  const core::String name = ordering == u"Japan1"   ? u"UniJIS-UCS2-H"
                            : ordering == u"GB1"    ? u"UniGB-UCS2-H"
                            : ordering == u"CNS1"   ? u"UniCNS-UCS2-H"
                            : ordering == u"Korea1" ? u"UniKS-UCS2-H"
                                                    : core::String();
  // The lookups below use two-byte codes, so a larger CID would lose its upper bits. An ordering
  // not listed above leaves the name empty and gives no text.
  if (name.empty() || cid > 0xFFFF) return {};
  std::lock_guard lock(lock_);
  // The collection's own map from CID to Unicode first: it also knows the CIDs no Unicode
  // CMap reaches (half-width Latin letters, variant forms).
  if (const Ref<PDFCharacterMapping> collection = MappingLocked(u"Adobe-" + ordering + u"-UCS2")) {
    // The CID itself is the code here, high byte first: CID 843 (0x034B) is looked up as 03 4B.
    const uint8_t bytes[] = {uint8_t(cid >> 8), uint8_t(cid)};
    const PDFCharacterMappingSearchResult found = collection->FindCode(bytes, 0);
    if (found.CodeLength == 2 && found.ValueType == PDFCMapValueType::AsString &&
        !found.Value.empty() && found.Value != u"\uFFFD")
      return found.Value;
  }
  const Ref<PDFCharacterMapping> mapping = MappingLocked(name);
  auto it = texts_.find(ordering);
  if (it == texts_.end()) {
    // Every two-byte code looked up once: its CID gets the code's character (the first
    // code of a CID wins, but for radicals and compatibility ideographs).
    std::vector<char16_t> texts;
    // Without the CMap the table stays empty but is still stored, so later calls do not try again.
    if (mapping)
      for (uint32_t code = 0x20; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const uint8_t bytes[] = {uint8_t(code >> 8), uint8_t(code)};
        const PDFCharacterMappingSearchResult found = mapping->FindCode(bytes, 0);
        if (found.CodeLength != 2 || found.Value.empty()) continue;
        // The CID arrives either as decimal digits or as a single UTF-16 unit whose value is the
        // number.
        const uint32_t target = found.ValueType == PDFCMapValueType::AsInteger
                                    ? uint32_t(std::stoul(core::U8(found.Value)))
                                    : uint32_t(found.Value[0]);
        if (target >= 65536) continue;
        if (texts.size() <= target) texts.resize(target + 1, 0);
        // Radicals and compatibility ideographs give way to the unified ideograph.
        const char16_t known = texts[target];
        // Codes are visited in rising order. If U+2F00 and U+4E00 lead to one CID, U+2F00 is
        // stored first and then replaced; a later U+F900 block code finds U+4E00 and changes
        // nothing.
        if (known == 0 || (known >= 0x2E80 && known <= 0x2FDF) ||
            (known >= 0xF900 && known <= 0xFAFF))
          texts[target] = static_cast<char16_t>(code);
      }
    it = texts_.emplace(ordering, std::move(texts)).first;
  }
  if (cid >= it->second.size() || it->second[cid] == 0) return {};
  return core::String(1, it->second[cid]);
}

}  // namespace qv::pdf

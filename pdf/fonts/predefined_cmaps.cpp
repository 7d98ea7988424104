// Predefined CMaps from the installed resources.
#include "pdf/fonts/predefined_cmaps.h"

#include <array>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "pdf/fonts/character_mapping.h"

namespace qv::pdf {

namespace {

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
  const size_t slash = text.rfind('/', at);
  if (slash == std::string::npos) return {};
  std::string name = text.substr(slash + 1, at - slash - 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r'))
    name.pop_back();
  return core::U16(name);
}

}  // namespace

PDFPredefinedCMaps& PDFPredefinedCMaps::Instance() {
  static PDFPredefinedCMaps instance;
  return instance;
}

Ref<PDFCharacterMapping> PDFPredefinedCMaps::Mapping(const core::String& name) {
  if (!CMapNameIsPlain(name)) return nullptr;
  std::lock_guard lock(lock_);
  if (const auto it = mappings_.find(name); it != mappings_.end()) return it->second;
  // The files of the chain one after the other, the using one first: its codes are stored
  // first and win over those of the CMap it uses. Each "endcmap" but the last is blanked,
  // since the parser stops at it.
  std::vector<uint8_t> data;
  core::String current = name;
  for (int32_t i = 0; i < kMaxChain && CMapNameIsPlain(current); ++i) {
    std::vector<uint8_t> bytes = CMapFileBytes(current);
    if (bytes.empty()) break;
    const core::String used = CMapUsedName(bytes);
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
  if (name.empty()) return {};
  const Ref<PDFCharacterMapping> mapping = Mapping(name);
  std::lock_guard lock(lock_);
  auto it = texts_.find(ordering);
  if (it == texts_.end()) {
    // Every two-byte code looked up once: its CID gets the code's character (the first
    // code of a CID wins, but for radicals and compatibility ideographs).
    std::vector<char16_t> texts;
    if (mapping)
      for (uint32_t code = 0x20; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const uint8_t bytes[] = {uint8_t(code >> 8), uint8_t(code)};
        const PDFCharacterMappingSearchResult found = mapping->FindCode(bytes, 0);
        if (found.CodeLength != 2 || found.Value.empty()) continue;
        const uint32_t target = found.ValueType == PDFCMapValueType::AsInteger
                                    ? uint32_t(std::stoul(core::U8(found.Value)))
                                    : uint32_t(found.Value[0]);
        if (target >= 65536) continue;
        if (texts.size() <= target) texts.resize(target + 1, 0);
        // Radicals and compatibility ideographs give way to the unified ideograph.
        const char16_t known = texts[target];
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

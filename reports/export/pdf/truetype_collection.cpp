// The font file reader of the report export: faces, table directories, names.
#include "reports/export/pdf/truetype_collection.h"

#include <algorithm>

namespace qv::report {

using core::String;

namespace {

constexpr char16_t kFormatError[] = u"TrueType font format error";

uint32_t ReadU32(std::span<const uint8_t> d, size_t at) {
  if (at + 4 > d.size()) throw TrueTypeFontException(kFormatError);
  return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
         static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

uint16_t ReadU16(std::span<const uint8_t> d, size_t at) {
  if (at + 2 > d.size()) throw TrueTypeFontException(kFormatError);
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

bool IsFontVersion(uint32_t version) {
  return version == 0x00010000u || version == 0x4F54544Fu;  // "OTTO"
}

// A name record's text: UTF-16 big-endian for the Unicode and Windows platforms, one
// byte per character (Latin-1 as the nearest) for the others.
String NameText(std::span<const uint8_t> bytes, uint16_t platform) {
  String text;
  if (platform == 0 || platform == 3) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
  } else {
    for (uint8_t b : bytes) text += static_cast<char16_t>(b);
  }
  return text;
}

bool SameName(core::StringView a, core::StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::span<const uint8_t> file, uint32_t offset)
    : file_(file), offset_(offset) {
  if (!IsFontVersion(ReadU32(file_, offset_))) throw TrueTypeFontException(kFormatError);
}

void TrueTypeFont::Prepare(const std::vector<std::string>& skip) {
  tables_.clear();
  order_.clear();
  ResetCoreTables();
  const uint16_t count = ReadU16(file_, offset_ + 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = offset_ + 12 + static_cast<size_t>(i) * 16;
    const uint32_t tagValue = ReadU32(file_, record);
    const std::string tag{static_cast<char>(tagValue >> 24), static_cast<char>(tagValue >> 16),
                          static_cast<char>(tagValue >> 8), static_cast<char>(tagValue)};
    const uint32_t at = ReadU32(file_, record + 8), length = ReadU32(file_, record + 12);
    if (static_cast<uint64_t>(at) + length > file_.size())
      throw TrueTypeFontException(kFormatError);
    if (std::find(skip.begin(), skip.end(), tag) != skip.end()) continue;
    tables_[tag] = file_.subspan(at, length);
    order_.emplace_back(tag, ReadU32(file_, record + 4));
  }
  ReadNames();
  prepared_ = true;
}

std::span<const uint8_t> TrueTypeFont::Table(const std::string& tag) const {
  auto it = tables_.find(tag);
  return it == tables_.end() ? std::span<const uint8_t>() : it->second;
}

String TrueTypeFont::NameRecord(uint16_t wanted) const {
  const std::span<const uint8_t> names = Table("name");
  if (names.size() < 6) return {};
  const uint16_t count = ReadU16(names, 2), storage = ReadU16(names, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 6 + static_cast<size_t>(i) * 12;
    if (record + 12 > names.size()) break;
    const uint16_t platform = ReadU16(names, record), encoding = ReadU16(names, record + 2);
    if (ReadU16(names, record + 6) != wanted) continue;
    if (!(platform == 0 || (platform == 3 && encoding == 1))) continue;
    const uint16_t length = ReadU16(names, record + 8), at = ReadU16(names, record + 10);
    const size_t start = static_cast<size_t>(storage) + at;
    if (start + length > names.size()) continue;
    return NameText(names.subspan(start, length), platform);
  }
  return {};
}

void TrueTypeFont::ReadNames() {
  fullName_.clear();
  familyName_.clear();
  const std::span<const uint8_t> names = Table("name");
  if (names.size() < 6) return;
  const uint16_t count = ReadU16(names, 2), storage = ReadU16(names, 4);
  // The Windows English names first, then any other readable one.
  int fullRank = 0, familyRank = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 6 + static_cast<size_t>(i) * 12;
    if (record + 12 > names.size()) break;
    const uint16_t platform = ReadU16(names, record), language = ReadU16(names, record + 4);
    const uint16_t id = ReadU16(names, record + 6);
    const uint16_t length = ReadU16(names, record + 8), at = ReadU16(names, record + 10);
    if (id != 1 && id != 4) continue;
    const size_t start = static_cast<size_t>(storage) + at;
    if (start + length > names.size()) continue;
    const int rank = platform == 3 && language == 0x409 ? 3
                     : platform == 3 || platform == 0   ? 2
                                                        : 1;
    int& best = id == 4 ? fullRank : familyRank;
    if (rank <= best) continue;
    best = rank;
    (id == 4 ? fullName_ : familyName_) = NameText(names.subspan(start, length), platform);
  }
}

void TrueTypeCollection::Initialize(const uint8_t* data, size_t size) {
  faces_.clear();
  data_.assign(data, data + size);
  const std::span<const uint8_t> file(data_);
  const uint32_t tag = ReadU32(file, 0);
  if (tag == 0x74746366u) {  // "ttcf"
    const uint32_t version = ReadU32(file, 4);
    if (version != 0x00010000u && version != 0x00020000u)
      throw TrueTypeFontException(u"Unknown font collection version");
    const uint32_t count = ReadU32(file, 8);
    if (count > (file.size() - 12) / 4) throw TrueTypeFontException(kFormatError);
    for (uint32_t i = 0; i < count; ++i)
      faces_.push_back(
          std::make_unique<TrueTypeFont>(file, ReadU32(file, 12 + static_cast<size_t>(i) * 4)));
    return;
  }
  if (!IsFontVersion(tag)) throw TrueTypeFontException(kFormatError);
  faces_.push_back(std::make_unique<TrueTypeFont>(file, 0));
}

TrueTypeFont* TrueTypeCollection::LoadFont(const String& name, bool bold, bool italic) {
  if (faces_.empty()) return nullptr;
  static const std::vector<std::string> kSkipped = {"EBLC", "EBDT", "hdmx", "VDMX", "DSIG"};
  // The most particular name first: a bold face's family name is the plain name too.
  std::vector<String> wanted;
  if (bold && italic) wanted.push_back(name + u" Bold Italic");
  if (bold) wanted.push_back(name + u" Bold");
  if (italic) wanted.push_back(name + u" Italic");
  wanted.push_back(name);
  for (const std::unique_ptr<TrueTypeFont>& face : faces_) face->Prepare(kSkipped);
  for (const String& w : wanted) {
    for (const std::unique_ptr<TrueTypeFont>& face : faces_)
      if (SameName(face->FullName(), w)) return face.get();
    for (const std::unique_ptr<TrueTypeFont>& face : faces_)
      if (SameName(face->FamilyName(), w)) return face.get();
  }
  return faces_.front().get();
}

std::vector<uint8_t> TrueTypeCollection::PackFont(TrueTypeFont& face,
                                                  const std::vector<uint16_t>& glyphs) {
  for (uint16_t g : glyphs) face.AddCharacterToKeepList(g);
  return face.PackFont(true);
}

}  // namespace qv::report

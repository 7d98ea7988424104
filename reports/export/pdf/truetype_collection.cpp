// The font file reader of the report export: faces, table directories, names.
#include "reports/export/pdf/truetype_collection.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "pdf/fonts/sfnt_directory.h"

namespace qv::report {

using core::String;

namespace {

// Turns raw font bytes into faces that can be looked up by name and handed on for subsetting.
// Initialize copies the file and creates one face per TrueType entry, LoadFont then reads each
// face's directory and names and picks a match, and PackFont passes glyph indices to the chosen
// face. Faces hold spans into the collection's buffer, so they are usable only while that buffer
// stays unchanged. The exempt-family and name-mapping lists are shared by the whole process behind
// one lock.
constexpr char16_t kFormatError[] = u"TrueType font format error";

// Reads big-endian. The bounds check turns a truncated file into the format error, so an empty
// file fails at its very first read.
uint32_t ReadU32(std::span<const uint8_t> d, size_t at) {
  if (at + 4 > d.size()) throw TrueTypeFontException(kFormatError);
  return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
         static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

uint16_t ReadU16(std::span<const uint8_t> d, size_t at) {
  if (at + 2 > d.size()) throw TrueTypeFontException(kFormatError);
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

constexpr uint32_t kTrueTypeVersion = pdf::kSfntTrueTypeVersion,
                   kOpenTypeCFF = pdf::kSfntOpenTypeVersion;

bool IsFontVersion(uint32_t version) {
  return version == kTrueTypeVersion || version == kOpenTypeCFF;
}

// Folds ASCII letters only; other characters, such as accented or full-width letters, pass through
// unchanged.
core::String UpperName(core::StringView name) {
  core::String s(name);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

struct NameLists {
  std::mutex Lock;
  std::set<core::String> Exempt;             // upper case
  std::map<core::String, core::String> Map;  // exact names
};

// The built-in entries are filled in exactly once, before any caller can take the lock. This
// function does not lock, so callers must hold Lock while they touch either list.
NameLists& Lists() {
  static NameLists lists;
  static std::once_flag filled;
  std::call_once(filled, [] {
    lists.Exempt = {UpperName(u"EanGniv?"), UpperName(u"Roboto Cn")};
    lists.Map = {{u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"MS Gothic"},
                 {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", u"MS PGothic"},
                 {u"\uFF2D\uFF33 \u660E\u671D", u"MS Mincho"},
                 {u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"MS PMincho"},
                 {u"\u30E1\u30A4\u30EA\u30AA", u"Meiryo"}};
  });
  return lists;
}

// A name record's text: UTF-16 big-endian for the Unicode and Windows platforms, one
// byte per character (Latin-1 as the nearest) for the others.
String NameText(std::span<const uint8_t> bytes, uint16_t platform) {
  String text;
  if (platform == 0 || platform == 3) {
    // A trailing odd byte is dropped, and surrogate pairs pass through as their two units.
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

// Both sides are upper-cased, so "roboto cn" finds the stored "ROBOTO CN".
bool IsChecksumExempt(const String& family) {
  NameLists& l = Lists();
  std::lock_guard lock(l.Lock);
  return l.Exempt.count(UpperName(family)) != 0;
}

void AddNameMapping(const String& name, const String& value) {
  NameLists& l = Lists();
  std::lock_guard lock(l.Lock);
  l.Map[name] = value;
}

// Returns a copy made under the lock, so a later AddNameMapping cannot change a result already
// handed out. The lookup is exact, including case.
String MappedFontName(const String& name) {
  NameLists& l = Lists();
  std::lock_guard lock(l.Lock);
  const auto it = l.Map.find(name);
  return it == l.Map.end() ? String() : it->second;
}

TrueTypeFont::TrueTypeFont(std::span<const uint8_t> file, uint32_t offset)
    : file_(file), offset_(offset) {
  if (!IsFontVersion(ReadU32(file_, offset_))) throw TrueTypeFontException(kFormatError);
}

// May be called again with another skip list: the old directory, order and core tables are dropped
// first, since they describe the previous selection.
void TrueTypeFont::Prepare(const std::vector<std::string>& skip) {
  tables_.clear();
  order_.clear();
  ResetCoreTables();
  const pdf::SfntDirectory directory = pdf::ReadSfntDirectory(file_, offset_);
  if (!directory.Complete) throw TrueTypeFontException(kFormatError);
  for (const pdf::SfntTableRecord& record : directory.Records) {
    // The range check comes before the skip test, so even a table that would be skipped must lie
    // inside the file. A 28-byte file whose only record gives offset 28 and length 256 is refused.
    if (!record.Fits(file_.size())) throw TrueTypeFontException(kFormatError);
    if (std::find(skip.begin(), skip.end(), record.Tag) != skip.end()) continue;
    // Only a view is stored. Offsets count from the start of the whole file, not of the face,
    // which is why a collection member also keeps the full file span.
    tables_[record.Tag] = file_.subspan(record.Offset, record.Length);
    order_.emplace_back(record.Tag, record.Checksum);
  }
  ReadNames();
  prepared_ = true;
}

std::span<const uint8_t> TrueTypeFont::Table(const std::string& tag) const {
  auto it = tables_.find(tag);
  return it == tables_.end() ? std::span<const uint8_t>() : it->second;
}

String TrueTypeFont::NameRecord(uint16_t wanted) const {
  std::vector<String> texts = NameRecords(wanted);
  return texts.empty() ? String() : std::move(texts.front());
}

// Damaged name data is tolerated here: a short table gives no names, a record cut off by the
// table's end stops the scan, and a string outside the table skips just that record.
std::vector<String> TrueTypeFont::NameRecords(uint16_t wanted) const {
  std::vector<String> texts;
  const std::span<const uint8_t> names = Table("name");
  if (names.size() < 6) return texts;
  const uint16_t count = ReadU16(names, 2), storage = ReadU16(names, 4);
  for (uint32_t i = 0; i < count; ++i) {
    // Records of 12 bytes follow a 6-byte header, so the third (i = 2) starts at 30 and needs 42
    // bytes in the table.
    const size_t record = 6 + static_cast<size_t>(i) * 12;
    if (record + 12 > names.size()) break;
    const uint16_t platform = ReadU16(names, record), encoding = ReadU16(names, record + 2);
    if (ReadU16(names, record + 6) != wanted) continue;
    if (!(platform == 0 || (platform == 3 && encoding == 1))) continue;
    const uint16_t length = ReadU16(names, record + 8), at = ReadU16(names, record + 10);
    const size_t start = static_cast<size_t>(storage) + at;
    if (start + length > names.size()) continue;
    texts.push_back(NameText(names.subspan(start, length), platform));
  }
  return texts;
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
    // Only a strictly better rank replaces a name, so the first of equals stays. A rank 1 name
    // gives way to a Windows 0x409 one (rank 3), and a Unicode-platform one (rank 2) after that is
    // ignored.
    if (rank <= best) continue;
    best = rank;
    (id == 4 ? fullName_ : familyName_) = NameText(names.subspan(start, length), platform);
  }
}

void TrueTypeCollection::Initialize(const uint8_t* data, size_t size) {
  // The old faces go before the buffer they point into is overwritten; pointers from an earlier
  // LoadFont are invalid from here on.
  faces_.clear();
  data_.assign(data, data + size);
  const std::span<const uint8_t> file(data_);
  const uint32_t tag = ReadU32(file, 0);
  if (tag == pdf::kSfntCollectionTag) {
    const uint32_t version = ReadU32(file, 4);
    if (version != 0x00010000u && version != 0x00020000u)
      throw TrueTypeFontException(u"Unknown font collection version");
    pdf::SfntCollection collection;
    if (!pdf::ReadSfntCollection(file, collection)) throw TrueTypeFontException(kFormatError);
    for (const uint32_t at : collection.FaceOffsets) {
      // Faces of other outlines stay out: the subset keeps TrueType outlines only.
      if (ReadU32(file, at) == kOpenTypeCFF) continue;
      faces_.push_back(std::make_unique<TrueTypeFont>(file, at));
    }
    return;
  }
  if (tag == kOpenTypeCFF) return;
  if (tag != kTrueTypeVersion) throw TrueTypeFontException(kFormatError);
  faces_.push_back(std::make_unique<TrueTypeFont>(file, 0));
}

// Each call prepares every face again with the fixed skip list, so a caller wanting a different
// list must call Prepare on the returned face afterwards.
TrueTypeFont* TrueTypeCollection::LoadFont(const String& name, bool bold, bool italic) {
  if (faces_.empty()) return nullptr;
  static const std::vector<std::string> kSkipped = {"EBLC", "EBDT", "hdmx", "VDMX", "DSIG"};
  // N, its mapped name V, and for a vertical font's at-sign name the plain name N2 and
  // its mapped name V2; a name without a mapping carries the style.
  String styles;
  if (bold) styles += u" Bold";
  if (italic) styles += u" Italic";
  String n = name, n2 = !name.empty() && name[0] == u'@' ? name.substr(1) : String();
  // Mappings are looked up before the style is appended, because their keys are bare names. With
  // no mapping, bold "DejaVu Serif" is searched as "DejaVu Serif Bold"; a mapped name is searched
  // without the suffix.
  const String v = MappedFontName(n), v2 = n2.empty() ? String() : MappedFontName(n2);
  if (v.empty()) n += styles;
  if (v2.empty() && !n2.empty()) n2 += styles;
  // Comparison is exact, and empty candidates are passed over so that a missing mapping cannot
  // match an empty name record.
  auto matches = [&](const std::vector<String>& texts) {
    for (const String& t : texts)
      for (const String* wanted : {&std::as_const(n), &v, &std::as_const(n2), &v2})
        if (!wanted->empty() && t == *wanted) return true;
    return false;
  };
  for (const std::unique_ptr<TrueTypeFont>& face : faces_) {
    face->Prepare(kSkipped);
    // Clears the mark a previous call may have left, so that only a face substituted in this call
    // carries one.
    face->SetSubstitutionName({});
  }
  for (const std::unique_ptr<TrueTypeFont>& face : faces_)
    if (matches(face->NameRecords(4)) || matches(face->NameRecords(1))) return face.get();
  // A style without a face of its own is drawn from the plain family's face.
  const String plain = !name.empty() && name[0] == u'@' ? name.substr(1) : name;
  // Reached for bold "DejaVu Serif" in a file with only the regular face: the plain family
  // matches, here ignoring ASCII case, and no substitution name is set.
  for (const std::unique_ptr<TrueTypeFont>& face : faces_)
    for (const String& family : face->NameRecords(1))
      if (SameName(family, plain)) return face.get();
  TrueTypeFont* first = faces_.front().get();
  // The name includes the style: bold "No Such Font" gives "No Such Font Bold - DejaVu Sans".
  first->SetSubstitutionName(n + u" - " + first->FullName());
  return first;
}

std::vector<uint8_t> TrueTypeCollection::PackFont(TrueTypeFont& face,
                                                  const std::vector<uint16_t>& glyphs) {
  for (uint16_t g : glyphs) face.AddCharacterToKeepList(g);
  // The argument true marks the kept values as glyph indices rather than characters to map through
  // the cmap.
  return face.PackFont(true);
}

}  // namespace qv::report

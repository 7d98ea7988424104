// Skipped groups, hexadecimal content, the password hashes, \info and the font and colour
// tables.
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"

#include <algorithm>

#include "core/exception.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_decoders.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// ---- Skipping ----

SkipDestination::SkipDestination(RtfImporter* importer) : RichTextRtfDestinationBase(importer) {
  // Constructing the destination is what switches decoding: the decoder in force is swapped for
  // the skipping one and kept in oldDecoder_ until BeforePopRtfState gives it back. A clone runs
  // this constructor too, so it saves and restores whatever was current when it was made.
  oldDecoder_ = importer->Position().GetRtfFormattingInfo().ReplaceDecoder(
      std::make_unique<SkipCharacterDecoder>(platform::text::DefaultRtfCodePage()));
}

SkipDestination::~SkipDestination() = default;

std::unique_ptr<RichTextRtfDestinationBase> SkipDestination::CreateClone() {
  return std::make_unique<SkipDestination>(importer_);
}

namespace {

// Binary data cannot be skipped as text, because its raw bytes may look like braces or
// backslashes. The default table's handler therefore still runs inside a skipped group; if that
// table has no such entry, nothing happens.
void BinKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (const KeywordHandler bin = DefaultKeywordTable().Find("bin"))
    bin(importer, value, hasParameter);
}

// The first \par ends the skipping: the rest of the group goes to the default destination.
void EndSkippedNestedTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(importer.StateManager().CreateDefaultDestination());
}

}  // namespace

const KeywordTranslatorTable* SkipDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("bin", BinKeywordHandler);
    return t;
  }();
  return &table;
}

bool SkipDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                    bool hasParameter) {
  // The lookup goes through the virtual GetKeywordTable, so a derived destination changes which
  // keywords act by overriding the table alone. Keywords outside the table are answered with
  // false.
  const KeywordHandler handler = GetKeywordTable()->Find(keyword);
  if (!handler) return false;
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

void SkipDestination::BeforePopRtfState() {
  // The move empties oldDecoder_, so a second call does not install anything.
  if (oldDecoder_)
    importer_->Position().GetRtfFormattingInfo().ReplaceDecoder(std::move(oldDecoder_));
}

// A nested group must keep this type: a plain SkipDestination has no \par entry and would not stop
// skipping there.
std::unique_ptr<RichTextRtfDestinationBase> SkipNestedTableDestination::CreateClone() {
  return std::make_unique<SkipNestedTableDestination>(importer_);
}

const KeywordTranslatorTable* SkipNestedTableDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("bin", BinKeywordHandler);
    t.Add("par", EndSkippedNestedTableKeywordHandler);
    return t;
  }();
  return &table;
}

// ---- Hexadecimal content ----

void HexContentDestination::HandleChar(char16_t character) {
  // A space is ignored even between the two digits of a pair; the pending high digit stays in
  // value_.
  if (character == u' ') return;
  int32_t digit = 0;
  if (character >= u'0' && character <= u'9')
    digit = character - u'0';
  else if (character >= u'a' && character <= u'z')
    digit = character - u'a' + 10;
  else if (character >= u'A' && character <= u'Z')
    digit = character - u'A' + 10;
  // Two digits make one byte, high half first: "4" stores 0x40, then "f" adds 15 and 0x4F is
  // passed on. A digit left without a partner when the group ends never becomes a byte.
  if (firstPosition_) {
    value_ = digit << 4;
    firstPosition_ = false;
    return;
  }
  const auto byte = static_cast<uint8_t>((value_ + digit) & 0xFF);
  // The pair state is reset before the byte is handed on, so ProcessBinChar runs with the next
  // pair ready to start.
  firstPosition_ = true;
  value_ = 0;
  ProcessBinChar(byte);
}

HexStreamDestination::HexStreamDestination(RtfImporter* importer)
    : HexContentDestination(importer), bytes_(std::make_shared<std::vector<uint8_t>>()) {}

// CreateEmpty supplies the derived type and this method adds the content. The clone shares the
// byte vector but has its own size_, which marks how much of the vector belongs to it. A pending
// half byte is not passed on.
std::unique_ptr<RichTextRtfDestinationBase> HexStreamDestination::CreateClone() {
  std::unique_ptr<HexStreamDestination> clone = CreateEmpty();
  clone->bytes_ = bytes_;
  clone->size_ = size_;
  return clone;
}

void HexStreamDestination::HandleBinChar(uint8_t byte) {
  // Another destination appended to the shared bytes since: this one takes its own prefix.
  if (bytes_->size() != size_)
    bytes_ = std::make_shared<std::vector<uint8_t>>(
        bytes_->begin(), bytes_->begin() + static_cast<ptrdiff_t>(size_));
  // The vector and size_ grow together; a difference between them is how the check above notices
  // another writer. For example, a group holds 4 bytes and its clone appends 2, so the vector has
  // 6. The group's next byte first copies the leading 4 into a new vector, which then holds 5.
  bytes_->push_back(byte);
  ++size_;
}

namespace {

// Reads the group's bytes as a stream would: too few raise the stream read error.
class HashBlobReader {
 public:
  HashBlobReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Every read and skip calls this before touching the data, so a failed request leaves offset_
  // where it was.
  void Need(size_t count) const {
    if (offset_ + count > size_)
      throw core::IOException("Stream read error: unexpected end of data");
  }
  // Little-endian whatever the host: the bytes 10 27 00 00 give 10000.
  uint32_t ReadUInt32() {
    Need(4);
    const uint32_t value = static_cast<uint32_t>(data_[offset_]) |
                           static_cast<uint32_t>(data_[offset_ + 1]) << 8 |
                           static_cast<uint32_t>(data_[offset_ + 2]) << 16 |
                           static_cast<uint32_t>(data_[offset_ + 3]) << 24;
    offset_ += 4;
    return value;
  }
  std::vector<uint8_t> ReadBytes(size_t count) {
    Need(count);
    std::vector<uint8_t> bytes(data_ + offset_, data_ + offset_ + count);
    offset_ += count;
    return bytes;
  }
  void Skip(size_t count) {
    Need(count);
    offset_ += count;
  }

 private:
  // Not owned: the bytes must outlive the reader.
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace

std::unique_ptr<HexStreamDestination> LegacyPasswordHashDestination::CreateEmpty() {
  return std::make_unique<LegacyPasswordHashDestination>(importer_);
}

// The group must supply at least 4 bytes; further ones are ignored. They are stored in reverse
// order, 01 02 03 04 becoming 04 03 02 01. Reading comes before BeginInit, so a short group throws
// without an initialisation left open.
void LegacyPasswordHashDestination::AfterPopRtfState() {
  HashBlobReader reader(Data(), Size());
  std::vector<uint8_t> bytes = reader.ReadBytes(4);
  std::reverse(bytes.begin(), bytes.end());
  DocumentProtectionProperties& protection = importer_->DocumentModel()->ProtectionProperties();
  protection.BeginInit();
  try {
    protection.SetWord2003PasswordHash(std::move(bytes));
  } catch (...) {
    // EndInit has to match BeginInit on the failing path too, before the exception travels on.
    protection.EndInit();
    throw;
  }
  protection.EndInit();
}

std::unique_ptr<HexStreamDestination> PasswordHashDestination::CreateEmpty() {
  return std::make_unique<PasswordHashDestination>(importer_);
}

// The layout is 12 skipped bytes, four 32-bit numbers (algorithm, iterations, hash length, prefix
// length), 12 more skipped bytes, then the hash and the prefix. The hash thus starts at offset 40,
// and a 20-byte hash with a 16-byte prefix needs 76 bytes. The order of the reads is the format,
// so none can be moved.
void PasswordHashDestination::AfterPopRtfState() {
  DocumentProtectionProperties& protection = importer_->DocumentModel()->ProtectionProperties();
  HashBlobReader reader(Data(), Size());
  protection.BeginInit();
  try {
    reader.Skip(12);
    // Files give the CryptoAPI identifier, the type with 0x8000 added; the bare type is
    // taken too.
    uint32_t algorithm = reader.ReadUInt32();
    // 0x8001 becomes 1, for instance, while a bare 1 passes unchanged.
    if (algorithm > 0x8000 &&
        algorithm <= 0x8000 + static_cast<uint32_t>(HashAlgorithmType::SHA512))
      algorithm -= 0x8000;
    const uint32_t iterations = reader.ReadUInt32();
    const uint32_t hashLength = reader.ReadUInt32();
    const uint32_t prefixLength = reader.ReadUInt32();
    // Both lengths are checked before the first setter, so a length above 128 leaves the
    // protection settings unchanged. 128 itself is accepted.
    if (hashLength > 128) throw core::ArgumentOutOfRangeException(u"PasswordHashLength");
    if (prefixLength > 128) throw core::ArgumentOutOfRangeException(u"PasswordPrefixLength");
    // An identifier beyond the known types becomes None instead of being cast to a value the
    // enumeration lacks.
    protection.SetHashAlgorithmType(algorithm <= static_cast<uint32_t>(HashAlgorithmType::SHA512)
                                        ? static_cast<HashAlgorithmType>(algorithm)
                                        : HashAlgorithmType::None);
    protection.SetHashIterationCount(static_cast<int32_t>(iterations));
    reader.Skip(12);
    // A zero length leaves the stored hash as it was; the same holds for the prefix.
    if (hashLength > 0) protection.SetPasswordHash(reader.ReadBytes(hashLength));
    if (prefixLength > 0) protection.SetPasswordPrefix(reader.ReadBytes(prefixLength));
  } catch (...) {
    protection.EndInit();
    throw;
  }
  protection.EndInit();
}

// ---- \info ----

namespace {

// The digits that follow in the group go to the new destination, which stores the hash once the
// group has been popped.
void PasswordKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<LegacyPasswordHashDestination>(&importer));
}

void PasswordHashKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<PasswordHashDestination>(&importer));
}

}  // namespace

std::unique_ptr<RichTextRtfDestinationBase> InfoDestination::CreateClone() {
  return std::make_unique<InfoDestination>(importer_);
}

const KeywordTranslatorTable* InfoDestination::GetKeywordTable() const {
  return &InfoDestinationKeywordTable();
}

const KeywordTranslatorTable& InfoDestinationKeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("password", PasswordKeywordHandler);
    t.Add("passwordhash", PasswordHashKeywordHandler);
    return t;
  }();
  return table;
}

// ---- Font table ----

FontTableDestination::FontTableDestination(RtfImporter* importer, bool nestedState)
    : RichTextRtfDestinationBase(importer), nestedState_(nestedState) {}

// Clones are marked as nested, which makes them store their entry when their group closes. Each
// starts with an empty entry of its own.
std::unique_ptr<RichTextRtfDestinationBase> FontTableDestination::CreateClone() {
  return std::make_unique<FontTableDestination>(importer_, true);
}

bool FontTableDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                         bool hasParameter) {
  const int32_t value = hasParameter ? parameterValue : 0;
  // Set before the keyword is examined, so even one answered with false makes the entry count as
  // started.
  emptyFontInfo_ = false;
  if (keyword == "f") {
    fontInfo_.ID = value;
    return true;
  }
  if (keyword == "fcharset") {
    fontInfo_.Charset = value;
    // The name that follows is decoded in the font's own code page until the semicolon restores
    // the default one. A negative charset is recorded but leaves the code page alone.
    if (value >= 0) importer_->SetCodePage(platform::text::CodePageFromCharset(value));
    return true;
  }
  if (keyword == "bin")
    return RichTextRtfDestinationBase::HandleKeyword(keyword, parameterValue, hasParameter);
  return false;
}

void FontTableDestination::HandleChar(char16_t character) {
  if (character == u';') {
    AddFontInfo();
    importer_->SetCodePage(importer_->DocumentProperties().DefaultCodePage);
    return;
  }
  fontInfo_.Name.push_back(character);
  emptyFontInfo_ = false;
}

void FontTableDestination::AddFontInfo() {
  // In a nested group both the semicolon and the closing brace lead here. The first call stores
  // the entry and sets the flag again, so the second adds no duplicate.
  if (emptyFontInfo_) return;
  core::String& name = fontInfo_.Name;
  // Control characters other than tab and line breaks, and 0xFFFF, are dropped first, so a name
  // made only of them counts as empty and gets the document's default font name.
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](char16_t c) {
                              return (c < 32 && c != u'\t' && c != u'\n' && c != u'\r') ||
                                     c == 0xFFFF;
                            }),
             name.end());
  if (name.empty())
    name = GetDocumentCache(importer_->DocumentModel())
               .GetCharacterFormattingInfoCache()
               .DefaultItem()
               .FontName();
  importer_->DocumentProperties().Fonts().Add(fontInfo_);
  fontInfo_ = RtfFontInfo();
  emptyFontInfo_ = true;
}

void FontTableDestination::BeforePopRtfState() {
  if (nestedState_) AddFontInfo();
}

void FontTableDestination::AfterPopRtfState() {
  RtfDocumentProperties& properties = importer_->DocumentProperties();
  const RtfFontInfoCollection& fonts = properties.Fonts();
  // The default font can be resolved only now, when the entries have been added.
  const RtfFontInfo& font = fonts.GetRtfFontInfoById(properties.DefaultFontNumber);
  importer_->Position().CharacterFormatting().SetFontName(font.Name);
  // The comparison is by address: it tells a font found in the table from the collection's own
  // default entry, whose charset must not change the document's code page.
  if (&font != &fonts.DefaultRtfFontInfo() && font.Charset >= 0)
    properties.DefaultCodePage = platform::text::CodePageFromCharset(font.Charset);
  importer_->SetCodePage(properties.DefaultCodePage);
}

// ---- Colour table ----

namespace {

// The colours of entries without components, by entry position.
constexpr AlphaColor kBuiltInRtfColors[18] = {
    0,          0xFF000000, 0xFF0000FF, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF,
    0xFFFF0000, 0xFFFFFF00, 0xFFFFFFFF, 0xFF000080, 0xFF008080, 0xFF008000,
    0xFF800080, 0xFF800000, 0xFF808000, 0xFF808080, 0xFFC0C0C0, 0,
};

}  // namespace

std::unique_ptr<RichTextRtfDestinationBase> ColorTableDestination::CreateClone() {
  return std::make_unique<ColorTableDestination>(importer_);
}

bool ColorTableDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                          bool hasParameter) {
  // A component without a number counts as 0.
  const int32_t value = hasParameter ? parameterValue : 0;
  if (keyword == "bin")
    return RichTextRtfDestinationBase::HandleKeyword(keyword, parameterValue, hasParameter);
  if (keyword == "red")
    red_ = value;
  else if (keyword == "green")
    green_ = value;
  else if (keyword == "blue")
    blue_ = value;
  else
    return false;
  wasColor_ = true;
  return true;
}

void ColorTableDestination::HandleChar(char16_t character) {
  // Only the semicolon matters; other text in the table is ignored.
  if (character != u';') return;
  RtfColorCollection& colors = importer_->DocumentProperties().Colors();
  if (wasColor_) {
    const auto inRange = [](int32_t v) { return v >= 0 && v <= 255; };
    // Checked before packing, since a value above 255 would spill into the neighbouring component.
    // Red 255, green 128, blue 0 gives 0xFFFF8000.
    if (!inRange(red_) || !inRange(green_) || !inRange(blue_)) importer_->ThrowInvalidRtfFile();
    colors.Add(0xFF000000u | static_cast<uint32_t>(red_) << 16 |
               static_cast<uint32_t>(green_) << 8 | static_cast<uint32_t>(blue_));
  } else if (colors.Count() < 18) {
    // The number of colours stored so far is the position: with two already there, an empty entry
    // takes index 2, 0xFF0000FF. The limit of 18 is the size of the array.
    colors.Add(kBuiltInRtfColors[colors.Count()]);
  } else {
    // Beyond the built-in colours an entry without components is still an entry: later
    // colour numbers keep their places.
    colors.Add(0);
  }
  // Cleared for each entry, so a following bare semicolon counts as one without components.
  wasColor_ = false;
}

}  // namespace qv::wp

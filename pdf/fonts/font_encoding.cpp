// Simple and composite font encodings: glyph names, operand splits, reading and writing,
// the encoding registry and the Unicode value of a code.
#include "pdf/fonts/font_encoding.h"

#include <algorithm>
#include <mutex>

#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/predefined_cmaps.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace font_encoding_detail {

// One instantiation per encoding class gives the factory a plain creator function. The name
// argument goes unused because the class already fixes the name.
template <typename T>
Ref<PDFObject> CreateEncodingOf(PDFObject* parent, core::StringView) {
  return MakeRef<T>(parent);
}

// Shared by all the predefined names, so the name the factory passes in has to be kept in the
// object: it is the only thing that tells one such encoding from another.
Ref<PDFObject> CreatePredefinedEncoding(PDFObject* parent, core::StringView name) {
  return MakeRef<PDFPredefinedCompositeFontEncoding>(parent, core::String(name));
}

// Two bytes per code; the offset of code i at byte 2i, and one trailing 0.
PDFStringCommandData SplitInPairs(std::span<const uint8_t> bytes,
                                  std::span<const double> glyphOffsets, bool withValues) {
  PDFStringCommandData result;
  // Integer division drops an odd last byte: 5 bytes give 2 codes.
  const size_t count = bytes.size() / 2;
  result.CharCodes.reserve(count, withValues ? 2 * count : 0);
  result.Str.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Without values each pair still takes a place in the result, but with an empty code and value
    // 0, so the number of codes and their offsets match the other mode.
    if (withValues) {
      result.CharCodes.Add(bytes.subspan(2 * i, 2));
      // The high byte comes first: 0x12 0x34 gives 0x1234. The bytes widen to int before the
      // shift, so no bits are lost.
      result.Str.push_back(static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    } else {
      result.CharCodes.Add({});
      result.Str.push_back(0);
    }
  }
  // The adjustments arrive one per byte but are kept one per code, so those at odd byte positions
  // are skipped. Four bytes with {0, 0, -120, 0, 5} give {0, -120, 0}: the last entry stays 0 and
  // is not taken from the input. A list shorter than the bytes leaves the remaining entries 0.
  result.Offsets.assign(count + 1, 0.0);
  if (!glyphOffsets.empty())
    for (size_t i = 0; i < count && 2 * i < glyphOffsets.size(); ++i)
      result.Offsets[i] = glyphOffsets[2 * i];
  return result;
}

// The lists are built on the first call and live until the program ends, so callers may keep the
// references. They can't be paired by index: 83pv-RKSJ, 90pv-RKSJ and KSCpc-EUC have a horizontal
// form only.
const std::vector<core::String>& PredefinedNames(bool vertical) {
  static const std::vector<core::String> horizontal = {u"GB-EUC-H",       u"GBpc-EUC-H",
                                                       u"GBK-EUC-H",      u"GBKp-EUC-H",
                                                       u"GBK2K-H",        u"UniGB-UCS2-H",
                                                       u"UniGB-UTF16-H",  u"B5pc-H",
                                                       u"HKscs-B5-H",     u"ETen-B5-H",
                                                       u"ETenms-B5-H",    u"CNS-EUC-H",
                                                       u"UniCNS-UCS2-H",  u"UniCNS-UTF16-H",
                                                       u"83pv-RKSJ-H",    u"90ms-RKSJ-H",
                                                       u"90msp-RKSJ-H",   u"90pv-RKSJ-H",
                                                       u"Add-RKSJ-H",     u"EUC-H",
                                                       u"Ext-RKSJ-H",     u"H",
                                                       u"UniJIS-UCS2-H",  u"UniJIS-UCS2-HW-H",
                                                       u"UniJIS-UTF16-H", u"KSC-EUC-H",
                                                       u"KSCms-UHC-H",    u"KSCms-UHC-HW-H",
                                                       u"KSCpc-EUC-H",    u"UniKS-UCS2-H",
                                                       u"UniKS-UTF16-H"};
  static const std::vector<core::String> verticalNames = {
      u"GB-EUC-V",       u"GBpc-EUC-V",       u"GBK-EUC-V",      u"GBKp-EUC-V",     u"GBK2K-V",
      u"UniGB-UCS2-V",   u"UniGB-UTF16-V",    u"B5pc-V",         u"HKscs-B5-V",     u"ETen-B5-V",
      u"ETenms-B5-V",    u"CNS-EUC-V",        u"UniCNS-UCS2-V",  u"UniCNS-UTF16-V", u"90ms-RKSJ-V",
      u"90msp-RKSJ-V",   u"Add-RKSJ-V",       u"EUC-V",          u"Ext-RKSJ-V",     u"V",
      u"UniJIS-UCS2-V",  u"UniJIS-UCS2-HW-V", u"UniJIS-UTF16-V", u"KSC-EUC-V",      u"KSCms-UHC-V",
      u"KSCms-UHC-HW-V", u"UniKS-UCS2-V",     u"UniKS-UTF16-V"};
  return vertical ? verticalNames : horizontal;
}

}  // namespace font_encoding_detail

namespace fed = font_encoding_detail;

// --- Base --------------------------------------------------------------------------------

Ref<PDFBase> PDFCustomEncoding::CreateValue(PDFWriterHelper& helper) {
  // Relies on the virtual name-only test, so a simple encoding that gains its first difference
  // switches from a bare name to a dictionary without further work here.
  if (!IsNameOnly()) return PDFObject::CreateValue(helper);
  const core::String name = BaseEncodingName();
  // A null result means there is nothing to write, as for a plain simple encoding with neither a
  // base table nor differences.
  if (name.empty()) return nullptr;
  return MakeRef<PDFName>(name);
}

// --- Simple encodings --------------------------------------------------------------------

core::String PDFSimpleFontEncoding::GetGlyphName(int32_t code) const {
  // Only the low byte counts, so 0x141 is looked up as 0x41 and -1 as 255. Differences come before
  // the table because they override it code by code.
  const int32_t byte = code & 0xFF;
  const auto it = differences_.find(byte);
  if (it != differences_.end()) return it->second;
  if (const FontFileCustomEncoding* table = FontFileEncoding())
    if (const core::String* name = table->Find(static_cast<uint8_t>(byte))) return *name;
  return u".notdef";
}

// Lets through just two table names. Any other table gives an empty name, and with no differences
// such an encoding is then written as nothing at all.
core::String PDFSimpleFontEncoding::BaseEncodingName() const {
  const FontFileCustomEncoding* table = FontFileEncoding();
  if (!table) return {};
  core::String name = table->GetName();
  return name == u"MacRomanEncoding" || name == u"WinAnsiEncoding" ? name : core::String();
}

// Each byte is its own code and value, so the adjustments already line up with the codes and are
// copied as they are, whatever their count. Without any, the list is filled with zeros, two more
// than there are bytes.
PDFStringCommandData PDFSimpleFontEncoding::GetStringData(
    std::span<const uint8_t> bytes, std::span<const double> glyphOffsets) const {
  PDFStringCommandData result;
  result.CharCodes.reserve(bytes.size(), bytes.size());
  result.Str.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    result.CharCodes.Add(bytes.subspan(i, 1));
    result.Str.push_back(bytes[i]);
  }
  if (glyphOffsets.empty())
    result.Offsets.assign(bytes.size() + 2, 0.0);
  else
    result.Offsets.assign(glyphOffsets.begin(), glyphOffsets.end());
  return result;
}

void PDFSimpleFontEncoding::ReadDictionary(PDFDictionary& dictionary) {
  // Clearing first keeps a second read from mixing with the entries of the first, also when the
  // new dictionary has no "Differences".
  differences_.clear();
  PDFArray* array = dictionary.GetArray(u"Differences");
  if (!array) return;
  // A number sets the code for the next name, and each name then moves it on by one: [65 /A /B 97
  // /a] gives 65 A, 66 B and 97 a. Names before any number start at 0. If a code comes up twice,
  // the later name wins.
  int32_t code = 0;
  for (int32_t i = 0; i < array->Count(); ++i) {
    const PDFBase* element = array->Elements(i);
    // A missing element is treated as a null object and so ends in the default branch instead of
    // being dereferenced.
    switch (element ? element->ObjectType() : PDFBaseType::Null) {
      case PDFBaseType::Integer:
        code = static_cast<const PDFInteger*>(element)->Value();
        break;
      case PDFBaseType::Name:
      case PDFBaseType::String:
        differences_[code] = static_cast<const PDFString*>(element)->Value();
        ++code;
        break;
      case PDFBaseType::Double:
        code = static_cast<int32_t>(static_cast<const PDFNumericObject*>(element)->AsDouble());
        // A real number is accepted as a code and cut towards zero, so 65.9 gives 65.
        break;
      default:
        // Anything else stands where a code is expected and gives the no-number value.
        code = kNotSetValue;
        break;
    }
  }
}

void PDFSimpleFontEncoding::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  (void)helper;
  dictionary.AddName(u"Type", u"Encoding");
  dictionary.AddName(u"BaseEncoding", BaseEncodingName());
  if (differences_.empty()) return;
  auto array = MakeRef<PDFArray>();
  bool first = true;
  int32_t previous = 0;
  // The map runs in ascending code order, so neighbouring codes share one leading number: 65 A, 66
  // B, 97 a is written as 65 /A /B 97 /a, which ReadDictionary turns back into the same entries.
  for (const auto& [code, name] : differences_) {
    // The flag is needed because previous starts at 0: a list beginning at code 1 would otherwise
    // look like a continuation, lose its number and be read back from code 0.
    if (first || code != previous + 1) array->Add(code);
    array->AddName(name);
    previous = code;
    first = false;
  }
  dictionary.Add(u"Differences", array);
}

// The encoding keeps only the address of the table, so the table must outlive it. The four
// constructors below work the same way and differ only in the table.
PDFStandardEncoding::PDFStandardEncoding(PDFObject* parent)
    : PDFSimpleFontEncoding(&qeFontFileStandardEncoding(), parent) {}
PDFWinAnsiEncoding::PDFWinAnsiEncoding(PDFObject* parent)
    : PDFSimpleFontEncoding(&qeFontFileWinAnsiEncoding(), parent) {}
PDFMacRomanEncoding::PDFMacRomanEncoding(PDFObject* parent)
    : PDFSimpleFontEncoding(&qeFontFileMacRomanEncoding(), parent) {}
PDFSymbolEncoding::PDFSymbolEncoding(PDFObject* parent)
    : PDFSimpleFontEncoding(&qeFontFileSymbolEncoding(), parent) {}
PDFZapfDingbatsEncoding::PDFZapfDingbatsEncoding(PDFObject* parent)
    : PDFSimpleFontEncoding(&qeFontFileZapfDingbatsEncoding(), parent) {}

// Goes from code to glyph name to Unicode value, so differences take part in the result. If the
// converter knows no such name, the code itself is returned, cut to 16 bits but not to its low
// byte.
uint16_t PDFUnicodeConverter::GetGlyphCode(const PDFSimpleFontEncoding& encoding, int32_t code) {
  const core::String name = encoding.GetGlyphName(code);
  uint16_t value = 0;
  if (qeFontFileUnicodeConverter().FindCode(name, value)) return value;
  // The dotted Z has two spellings; the shorter one is tried only after the name as given was not
  // found.
  if (name == u"Zdotaccent" && qeFontFileUnicodeConverter().FindCode(u"Zdot", value)) return value;
  if (name == u"zdotaccent" && qeFontFileUnicodeConverter().FindCode(u"zdot", value)) return value;
  return static_cast<uint16_t>(code);
}

// --- Composite encodings -----------------------------------------------------------------

Ref<PDFCompositeFontEncoding> PDFCompositeFontEncoding::Parse(PDFObject* parent, PDFBase* object) {
  // The null test must come first, since the switch below dereferences the object.
  if (!object || object->ObjectType() == PDFBaseType::Null)
    return MakeRef<PDFHorizontalIdentityEncoding>(nullptr, parent);
  switch (object->ObjectType()) {
    case PDFBaseType::Name:
    case PDFBaseType::String: {
      const core::String& name = static_cast<const PDFString*>(object)->Value();
      if (name == u"Identity-V") return MakeRef<PDFVerticalIdentityEncoding>(nullptr, parent);
      if (name == u"Identity-H") return MakeRef<PDFHorizontalIdentityEncoding>(nullptr, parent);
      // No check against the known names is made here. An unknown name still gives an encoding,
      // and whether a CMap exists for it shows only when Mapping is first called.
      return MakeRef<PDFPredefinedCompositeFontEncoding>(parent, name);
    }
    case PDFBaseType::Stream: {
      auto* stream = static_cast<PDFStream*>(object);
      auto encoding = MakeRef<PDFCustomCompositeFontEncoding>(parent);
      // Taking over the stream's object number keeps the encoding tied to the object it was read
      // from.
      encoding->SetNumber(stream->Number());
      if (PDFDictionary* dictionary = stream->Dictionary())
        encoding->ReadStream(*dictionary, stream->UncompressedData());
      return encoding;
    }
    case PDFBaseType::Dictionary: {
      auto* dictionary = static_cast<PDFDictionary*>(object);
      auto encoding = MakeRef<PDFCustomCompositeFontEncoding>(parent);
      encoding->SetNumber(dictionary->Number());
      PDFStream* stream = dictionary->StreamRef();
      // A dictionary without a stream is read with empty data, so its name and system info are
      // still picked up.
      encoding->ReadStream(*dictionary, stream ? stream->UncompressedData() : PDFBytesArray{});
      return encoding;
    }
    default:
      // Callers have to expect null here: a number or an array, for example, is no encoding.
      return nullptr;
  }
}

PDFStringCommandData PDFCustomIdentityEncoding::GetStringData(
    std::span<const uint8_t> bytes, std::span<const double> glyphOffsets) const {
  // Passing true keeps the values, which for an identity encoding are the CIDs themselves.
  return fed::SplitInPairs(bytes, glyphOffsets, true);
}

const std::vector<core::String>& PDFPredefinedCompositeFontEncoding::HorizontalNames() {
  return fed::PredefinedNames(false);
}

const std::vector<core::String>& PDFPredefinedCompositeFontEncoding::VerticalNames() {
  return fed::PredefinedNames(true);
}

PDFPredefinedCompositeFontEncoding::PDFPredefinedCompositeFontEncoding(PDFObject* parent,
                                                                       core::String name)
    : PDFCompositeFontEncoding(nullptr, parent), name_(std::move(name)) {}

// Defined here, where the mapping's type is complete; the header only declares it forward.
PDFPredefinedCompositeFontEncoding::~PDFPredefinedCompositeFontEncoding() = default;

// The once flag makes the lazy lookup work from several threads in this const method. A null
// result is remembered too, so a name without a CMap is not looked up again. The pointer stays
// owned by the encoding.
PDFCharacterMapping* PDFPredefinedCompositeFontEncoding::Mapping() const {
  std::call_once(mappingOnce_,
                 [this] { mapping_ = PDFPredefinedCMaps::Instance().Mapping(name_); });
  return mapping_.get();
}

PDFStringCommandData PDFPredefinedCompositeFontEncoding::GetStringData(
    std::span<const uint8_t> bytes, std::span<const double> glyphOffsets) const {
  const PDFCharacterMapping* mapping = Mapping();
  if (!mapping) return fed::SplitInPairs(bytes, glyphOffsets, false);
  // The mapped codes give their CIDs; a code the CMap does not map takes its length from
  // the codespace ranges and shows CID 0.
  PDFStringCommandData result;
  const bool withOffsets = !glyphOffsets.empty();
  // p is the byte position of the current code. Codes may differ in length, so it moves on by the
  // length found and not by a fixed step.
  for (size_t p = 0; p < bytes.size();) {
    const PDFCharacterMappingSearchResult found = mapping->FindCode(bytes, p);
    size_t length = 0;
    uint16_t cid = 0;
    if (found.CodeLength > 0 && !found.Value.empty()) {
      length = static_cast<size_t>(found.CodeLength);
      if (found.ValueType == PDFCMapValueType::AsInteger) {
        uint32_t number = 0;
        // The CID is held as decimal text, so "8720" becomes 8720; characters other than digits
        // are skipped. Only the low 16 bits are kept.
        for (const char16_t c : found.Value)
          if (c >= u'0' && c <= u'9') number = number * 10 + uint32_t(c - u'0');
        cid = static_cast<uint16_t>(number);
      } else {
        // Other value types give their first UTF-16 unit; the test above has made sure there is
        // one.
        cid = found.Value[0];
      }
    } else {
      length = PDFPredefinedCMaps::Instance().CodeLength(name_, bytes, p);
    }
    // At least 1 makes the loop advance even when no length was found; at most the bytes left
    // keeps subspan in range. A two-byte code starting at the last byte is thus cut to one. The
    // upper bound is never below 1, because p is less than the size.
    length = std::clamp<size_t>(length, 1, bytes.size() - p);
    result.AddCode(bytes.subspan(p, length), cid, withOffsets, glyphOffsets, p);
    p += length;
  }
  result.FinishOffsets(withOffsets);
  return result;
}

// CreateValue returns the bare name before it would need a dictionary, so normal writing does not
// come here.
void PDFPredefinedCompositeFontEncoding::Write(PDFWriterHelper&, PDFWriterDictionary&) {
  throw PDFException(std::string_view(
      "PDFPredefinedCompositeFontEncoding.Write is not supported. Use overload method instead"));
}

// The system info exists from the start, so reading and writing use it without a null test; it
// keeps its initial state if the stream brings none.
PDFCustomCompositeFontEncoding::PDFCustomCompositeFontEncoding(PDFObject* parent)
    : PDFCompositeFontEncoding(nullptr, parent), cidSystemInfo_(MakeRef<PDFCIDSystemInfo>(this)) {}

PDFCustomCompositeFontEncoding::~PDFCustomCompositeFontEncoding() = default;

void PDFCustomCompositeFontEncoding::ReadStream(PDFDictionary& dictionary,
                                                std::vector<uint8_t> data) {
  name_ = dictionary.GetString(u"CMapName");
  if (PDFBase* base = dictionary.GetObject(u"UseCMap"))
    baseEncoding_ = PDFCompositeFontEncoding::Parse(this, base);
  // Parsing has to come before the move on the next line, which empties data. The bytes are kept
  // because CreateValue writes them back.
  characterMapping_ = PDFCMapStreamParser::Parse(data);
  data_ = std::move(data);
  if (PDFDictionary* info = dictionary.GetDictionary(u"CIDSystemInfo")) cidSystemInfo_->Read(info);
}

PDFStringCommandData PDFCustomCompositeFontEncoding::GetStringData(
    std::span<const uint8_t> bytes, std::span<const double> glyphOffsets) const {
  // A CMap that did not parse splits as Identity-H does, so text keeps its codes.
  if (!characterMapping_) return fed::SplitInPairs(bytes, glyphOffsets, true);
  return characterMapping_->GetStringData(bytes, glyphOffsets);
}

// Replaces the base's choice between name and dictionary. The CMap body is the stored bytes as
// read, not rebuilt from the mapping, so changing the mapping would not change what is written.
Ref<PDFBase> PDFCustomCompositeFontEncoding::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  dictionary->AddName(u"Type", u"CMap");
  dictionary->AddName(u"CMapName", name_);
  dictionary->AddReference(u"CIDSystemInfo", static_cast<PDFObject*>(cidSystemInfo_.get()));
  dictionary->AddNameOrReference(u"UseCMap", baseEncoding_.get());
  dictionary->SetStreamData(data_);
  return dictionary;
}

void RegisterFontEncodings() {
  static std::once_flag once;
  std::call_once(once, [] {
    PDFFactory<PDFObjectClass>& factory = PDFObjectFactory();
    factory.Register(u"MacRomanEncoding", fed::CreateEncodingOf<PDFMacRomanEncoding>);
    factory.Register(u"StandardEncoding", fed::CreateEncodingOf<PDFStandardEncoding>);
    factory.Register(u"WinAnsiEncoding", fed::CreateEncodingOf<PDFWinAnsiEncoding>);
    factory.Register(u"Symbol", fed::CreateEncodingOf<PDFSymbolEncoding>);
    factory.Register(u"ZapfDingbats", fed::CreateEncodingOf<PDFZapfDingbatsEncoding>);
    // The identity classes inherit a constructor that takes the table before the parent, so
    // CreateEncodingOf, which passes the parent alone, does not fit them.
    factory.Register(u"Identity-H", [](PDFObject* parent, core::StringView) -> Ref<PDFObject> {
      return MakeRef<PDFHorizontalIdentityEncoding>(nullptr, parent);
    });
    factory.Register(u"Identity-V", [](PDFObject* parent, core::StringView) -> Ref<PDFObject> {
      return MakeRef<PDFVerticalIdentityEncoding>(nullptr, parent);
    });
    // Inherits the standard encoding's constructor, so its glyph names come from the same table.
    factory.Register(u"PDFDocEncoding", fed::CreateEncodingOf<PDFDocEncoding>);
    for (const bool vertical : {false, true})
      for (const core::String& name : fed::PredefinedNames(vertical))
        factory.Register(name, fed::CreatePredefinedEncoding);
  });
}

}  // namespace qv::pdf

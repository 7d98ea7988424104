// The PDF font classes: reading and writing fonts, their widths, encodings and descriptors.
#include "pdf/fonts/pdf_font.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/standard_fonts.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace pdf_font_detail {

// The object an array element or a value stands for, references followed through the
// dictionary's repository.
PDFBase* Resolve(const PDFDictionary& dictionary, PDFBase* value) {
  // One level of reference is followed. A dictionary without a repository gives the reference
  // itself back, and a repository may give null, so callers test both the pointer and its type.
  if (value && value->ObjectType() == PDFBaseType::IndirectReference)
    if (PDFCustomRepository* repository = dictionary.Repository())
      return repository->GetObject(value->Number());
  return value;
}

// Leaves `number` untouched when it returns false, so callers set a starting value or check the
// result before using it. Integers and doubles both come back as a double; a null value, or a
// reference to something that is not a number, gives false.
bool NumberOf(const PDFDictionary& dictionary, PDFBase* value, double& number) {
  value = Resolve(dictionary, value);
  if (!value ||
      (value->ObjectType() != PDFBaseType::Integer && value->ObjectType() != PDFBaseType::Double))
    return false;
  number = static_cast<const PDFNumericObject*>(value)->AsDouble();
  return true;
}

PDFStream* StreamOf(const PDFDictionary& dictionary, core::StringView key) {
  PDFStream* stream = nullptr;
  return dictionary.TryGetStream(key, stream) ? stream : nullptr;
}

// A missing stream and a stream without data both come back as an empty vector. Where the
// difference matters, as in the TrueType descriptor, the caller asks StreamOf first.
std::vector<uint8_t> StreamData(const PDFDictionary& dictionary, core::StringView key) {
  PDFStream* stream = StreamOf(dictionary, key);
  return stream ? stream->UncompressedData() : std::vector<uint8_t>{};
}

// "Symbol" alone or followed by a style or a producer's suffix ("MT", ",Bold", "-Italic").
bool IsSymbolName(core::StringView name) {
  if (!name.starts_with(u"Symbol")) return false;
  const core::StringView rest = name.substr(6);
  // The emptiness test has to come first, because front() on an empty view is undefined. What
  // follows the name is compared as a whole or by its separator: "SymbolMT" and "Symbol-Italic"
  // match, while "SymbolSet" does not.
  return rest.empty() || rest == u"MT" || rest.front() == u',' || rest.front() == u'-';
}

bool IsDingbatsName(core::StringView name) {
  if (!name.starts_with(u"ZapfDingbats")) return false;
  const core::StringView rest = name.substr(12);
  // Same scheme as IsSymbolName, with the suffix "ITC": "ZapfDingbatsITC" and "ZapfDingbats,Bold"
  // match.
  return rest.empty() || rest == u"ITC" || rest.front() == u',' || rest.front() == u'-';
}

// "OTTO" is the tag at the start of an OpenType file whose outlines are CFF. Files with TrueType
// outlines start differently and are handled as plain font files. The size is checked before the
// bytes are read, so data shorter than four bytes gives false.
bool IsOpenTypeData(std::span<const uint8_t> data) {
  return data.size() >= 4 && data[0] == 'O' && data[1] == 'T' && data[2] == 'T' && data[3] == 'O';
}

// CFF data that parses as a program; empty otherwise.
std::vector<uint8_t> ValidCFFData(std::vector<uint8_t> data) {
  // The parse is a test and its result is dropped: the caller gets its bytes back unchanged, or an
  // empty vector when the parser gives nothing or throws. The descriptors take the empty vector to
  // mean "no CFF program".
  try {
    if (Type1FontCompactFontProgram::Parse(data)) return data;
  } catch (const core::Exception&) {
  }
  return {};
}

// The program of a PFB or plain Type 1 file, lengths taken from the data.
PDFType1FontFileData Type1Data(std::vector<uint8_t> data) {
  // An exception from the parser becomes default data, so a descriptor that tries this format as a
  // last resort can go on without handling errors itself.
  try {
    return PDFType1FontFileData::Create(std::move(data), 0, 0, 0);
  } catch (const core::Exception&) {
    return {};
  }
}

// Writes `data` as a stream and puts a reference to it under `key`. An empty `subtype` leaves the
// Subtype key out. The lengths are numbered from 1 in the order given, so {700, 2000, 512} becomes
// Length1 700, Length2 2000 and Length3 512; an empty list writes none.
void AddFontFileStream(PDFWriterHelper& helper, PDFWriterDictionary& dictionary,
                       core::StringView key, std::span<const uint8_t> data,
                       core::StringView subtype, std::initializer_list<int32_t> lengths) {
  Ref<PDFWriterDictionary> stream = helper.CreateDictionary();
  if (!subtype.empty()) stream->AddName(u"Subtype", subtype);
  int32_t index = 1;
  for (const int32_t length : lengths)
    stream->Add(u"Length" + core::U16(std::to_string(index++)), MakeRef<PDFInteger>(length));
  dictionary.AddReference(key, helper.CreateStream(stream.get(), data));
}

// The position of a name is the numeric value of its FontFileStretch member. ReadDictionary casts
// an index to the enumeration and Write casts the enumeration to an index, so the order and the
// number of names must stay in step with it.
constexpr const char16_t* kFontStretchNames[] = {
    u"UltraCondensed", u"ExtraCondensed", u"Condensed",     u"SemiCondensed", u"Normal",
    u"SemiExpanded",   u"Expanded",       u"ExtraExpanded", u"UltraExpanded"};

Ref<PDFArray> NumberArray(std::initializer_list<double> values) {
  auto array = MakeRef<PDFArray>();
  for (const double v : values) array->Add(v);
  return array;
}

}  // namespace pdf_font_detail

namespace pfd = pdf_font_detail;

// --- CID system info ---------------------------------------------------------------------

void PDFCIDSystemInfo::ReadDictionary(PDFDictionary& dictionary) {
  Registry = dictionary.GetString(u"Registry");
  Ordering = dictionary.GetString(u"Ordering");
  // A missing Supplement reads as 0. Write puts all three keys out in any case.
  Supplement = dictionary.GetInteger(u"Supplement", 0);
}

void PDFCIDSystemInfo::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  dictionary.Add(u"Registry", MakeRef<PDFString>(Registry));
  dictionary.Add(u"Ordering", MakeRef<PDFString>(Ordering));
  dictionary.Add(u"Supplement", MakeRef<PDFInteger>(Supplement));
}

// --- Descriptors -------------------------------------------------------------------------

void PDFCustomFontDescriptor::ReadDictionary(PDFDictionary& dictionary) {
  HasData = true;
  FontName = dictionary.GetString(u"FontName");
  FontFamily = dictionary.GetString(u"FontFamily");
  CharSet = dictionary.GetString(u"CharSet");
  Flags = dictionary.GetInteger(u"Flags", 0);
  // A box with fewer than four numbers is ignored and FontBBox keeps its earlier value. The
  // corners are taken in the order given, without sorting them.
  const std::vector<double> box = dictionary.GetDoubleArray(u"FontBBox");
  if (box.size() >= 4)
    FontBBox = PDFRectangle(static_cast<float>(box[0]), static_cast<float>(box[1]),
                            static_cast<float>(box[2]), static_cast<float>(box[3]));
  ItalicAngle = dictionary.GetDouble(u"ItalicAngle", 0);
  // Some writers give the descent as a positive number.
  Ascent = std::fabs(dictionary.GetDouble(u"Ascent", 0));
  // Both 200 and -200 are stored as -200, so Ascent - Descent is a height. A missing value ends up
  // as zero, which UseBBoxMetrics recognises as not given.
  Descent = -std::fabs(dictionary.GetDouble(u"Descent", 0));
  Leading = dictionary.GetDouble(u"Leading", 0);
  CapHeight = dictionary.GetDouble(u"CapHeight", 0);
  XHeight = dictionary.GetDouble(u"XHeight", 0);
  StemV = dictionary.GetDouble(u"StemV", 0);
  StemH = dictionary.GetDouble(u"StemH", 0);
  MissingWidth = dictionary.GetDouble(u"MissingWidth", 0);
  AvgWidth = dictionary.GetDouble(u"AvgWidth", 0);
  MaxWidth = dictionary.GetDouble(u"MaxWidth", 0);
  // Normal stands unless the name matches a table entry exactly, so a missing or unknown
  // FontStretch is no error.
  FontStretch = FontFileStretch::fsNormal;
  const core::String stretch = dictionary.GetString(u"FontStretch");
  for (size_t i = 0; i < std::size(pfd::kFontStretchNames); ++i)
    if (stretch == pfd::kFontStretchNames[i]) FontStretch = static_cast<FontFileStretch>(i);
  FontWeight = 400;
  if (PDFBase* weight = dictionary.GetObject(u"FontWeight")) {
    double number = 0;
    // The weight may come as a word in place of a number. "Bold" becomes 700; "Italic" says
    // nothing about weight, so it sets the flag 64 that FallbackWidths checks and leaves the
    // weight at 400. Other words are ignored.
    if (weight->ObjectType() == PDFBaseType::Name || weight->ObjectType() == PDFBaseType::String) {
      const core::String& text = static_cast<const PDFString*>(weight)->Value();
      if (text == u"Italic") Flags |= 64;
      if (text == u"Bold") FontWeight = 700;
    } else if (pfd::NumberOf(dictionary, weight, number) && std::isfinite(number)) {
      // Converting a double outside the range of int32_t is undefined, hence the clamp. Clamping
      // does not remove a NaN, which is why the condition above asks for a finite number.
      FontWeight = static_cast<int32_t>(std::clamp(number, -1e9, 1e9));
    }
  }
  // Zero counts as not given. A number such as 0.4, cut to 0 by the conversion, lands here too.
  if (FontWeight == 0) FontWeight = 400;
  // Relies on the parent font having stored its BaseFont already; PDFCustomFont::ReadDictionary
  // does that before it reads the descriptor.
  if (FontName.empty())
    if (const auto* font = dynamic_cast<const PDFCustomFont*>(Parent()))
      FontName = font->BaseFont();
  CIDSetData = pfd::StreamData(dictionary, u"CIDSet");
  // A program that does not read leaves the font to its substitute; the descriptor's keys
  // stay.
  try {
    // Runs last: an exception ends the reading here, when the other keys are already stored. The
    // overrides also look at the parent font, whose encoding must be in place by now.
    ReadFontFiles(dictionary);
  } catch (const core::Exception&) {
  }
}

bool PDFCustomFontDescriptor::UseBBoxMetrics() const {
  // A zero ascent or a descent that is not below the baseline counts as not given. One of them is
  // enough to switch both values to the box, so that ascent and descent come from the same source.
  return !FontBBox.IsNull() && (Ascent == 0 || Descent >= 0);
}

double PDFCustomFontDescriptor::GetAscent() const {
  // With a box from -200 to 900, Ascent 0 and Descent -210, this gives 900 and GetDescent gives
  // -200, although a descent was present. The bound of 0 keeps a box lying wholly below the
  // baseline from giving a negative ascent.
  return UseBBoxMetrics() ? std::max<double>(FontBBox.Top, 0) : Ascent;
}

double PDFCustomFontDescriptor::GetDescent() const {
  return UseBBoxMetrics() ? std::min<double>(FontBBox.Bottom, 0) : Descent;
}

void PDFCustomFontDescriptor::SetFromData(const PDFFontDescriptorData& data) {
  Ascent = std::nearbyint(data.Ascent);
  // The incoming descent counts downwards as a positive number, while this class keeps it
  // negative: 215.6 is stored as -216. CapHeight is a constant here and does not come from the
  // data.
  Descent = std::nearbyint(-data.Descent);
  CapHeight = 500;
  Flags = data.Flags;
  FontStretch = FontFileStretch::fsNormal;
  FontWeight = data.Bold ? 700 : 400;
  ItalicAngle = data.ItalicAngle;
  FontBBox = data.BBox;
}

double PDFCustomFontDescriptor::Height() const {
  // The box decides when it has a height; otherwise the signed metrics do, for example 700 -
  // (-200) = 900. This uses the raw fields and not GetAscent and GetDescent, which would go back
  // to the box.
  const double height = FontBBox.GetHeight();
  return !FontBBox.IsNull() && height != 0 ? height : Ascent - Descent;
}

// Empty means "no FontFile3, or one of another subtype". Callers use that answer to go on and try
// the other formats the same key may hold.
std::vector<uint8_t> PDFCustomFontDescriptor::ReadOpenTypeProgram(const PDFDictionary& dictionary) {
  PDFStream* stream = pfd::StreamOf(dictionary, u"FontFile3");
  if (!stream || !stream->Dictionary() ||
      stream->Dictionary()->GetString(u"Subtype") != u"OpenType")
    return {};
  return stream->UncompressedData();
}

// The result tells the caller whether a program was written, so that an override can stop instead
// of adding a second one under the same key.
bool PDFCustomFontDescriptor::WriteOpenTypeProgram(PDFWriterHelper& helper,
                                                   PDFWriterDictionary& dictionary) {
  if (OpenTypeFontFileData.empty()) return false;
  pfd::AddFontFileStream(helper, dictionary, u"FontFile3", OpenTypeFontFileData, u"OpenType", {});
  return true;
}

void PDFCustomFontDescriptor::WriteFontFiles(PDFWriterHelper& helper,
                                             PDFWriterDictionary& dictionary) {
  WriteOpenTypeProgram(helper, dictionary);
}

void PDFCustomFontDescriptor::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  dictionary.AddName(u"FontName", FontName);
  if (!CharSet.empty()) dictionary.Add(u"CharSet", MakeRef<PDFString>(CharSet));
  if (!FontFamily.empty()) dictionary.Add(u"FontFamily", MakeRef<PDFString>(FontFamily));
  dictionary.Add(u"Flags", MakeRef<PDFInteger>(Flags));
  dictionary.Add(u"FontBBox",
                 pfd::NumberArray({FontBBox.Left, FontBBox.Bottom, FontBBox.Right, FontBBox.Top}));
  dictionary.Add(u"ItalicAngle", MakeRef<PDFDouble>(ItalicAngle));
  // The weight and the stretch are left out at the values ReadDictionary assumes when the keys are
  // missing, 400 and Normal, so leaving them out loses nothing.
  if (FontWeight != 400) dictionary.Add(u"FontWeight", MakeRef<PDFInteger>(FontWeight));
  if (FontStretch != FontFileStretch::fsNormal)
    dictionary.AddName(u"FontStretch", pfd::kFontStretchNames[static_cast<size_t>(FontStretch)]);
  // A Type 3 font's glyph procedures carry their own metrics.
  const auto* font = dynamic_cast<const PDFCustomFont*>(Parent());
  // A descriptor without a parent font is treated as needing the metrics. The ascent and descent
  // go out through their getters, so values taken from the box replace missing ones in the written
  // dictionary.
  if (!font || font->NeedsDescriptorMetrics())
    for (const auto& [key, value] :
         {std::pair{u"Ascent", GetAscent()}, std::pair{u"Descent", GetDescent()},
          std::pair{u"CapHeight", CapHeight}, std::pair{u"StemV", StemV}})
      dictionary.Add(key, MakeRef<PDFDouble>(value));
  // These keys read back as 0 when missing, so a zero is not written.
  for (const auto& [key, value] :
       {std::pair{u"Leading", Leading}, std::pair{u"XHeight", XHeight}, std::pair{u"StemH", StemH},
        std::pair{u"AvgWidth", AvgWidth}, std::pair{u"MissingWidth", MissingWidth},
        std::pair{u"MaxWidth", MaxWidth}})
    if (value != 0) dictionary.Add(key, MakeRef<PDFDouble>(value));
  if (!CIDSetData.empty())
    pfd::AddFontFileStream(helper, dictionary, u"CIDSet", CIDSetData, {}, {});
  WriteFontFiles(helper, dictionary);
}

void PDFTrueTypeFontDescriptor::ReadFontFiles(PDFDictionary& dictionary) {
  // FontFile2 is taken whatever it holds, and its content decides the fields. "OTTO" data goes to
  // the OpenType field with its CFF part beside it. Anything else stays in FontFileData, and PFB
  // data is also parsed as Type 1. FontFile3 is looked at only without a FontFile2 stream.
  if (pfd::StreamOf(dictionary, u"FontFile2")) {
    std::vector<uint8_t> data = pfd::StreamData(dictionary, u"FontFile2");
    if (pfd::IsOpenTypeData(data)) {
      // The CFF part has to be taken out before the data is moved away on the next line.
      CompactFontFileData = FontFile::GetCFFData(data);
      OpenTypeFontFileData = std::move(data);
    } else {
      // Type1Data gets its own copy, because the same bytes are moved into FontFileData next.
      // WriteFontFiles later puts those bytes back under FontFile2 unchanged.
      if (PDFType1FontFileData::IsPfbData(data)) Type1FontFileData = pfd::Type1Data(data);
      FontFileData = std::move(data);
    }
    return;
  }
  OpenTypeFontFileData = ReadOpenTypeProgram(dictionary);
  if (!OpenTypeFontFileData.empty()) {
    // The whole file is kept for writing, while the CFF part is what PDFTrueTypeFont builds its
    // program from.
    CompactFontFileData = FontFile::GetCFFData(OpenTypeFontFileData);
    return;
  }
  if (PDFStream* stream = pfd::StreamOf(dictionary, u"FontFile3")) {
    if (!stream->Dictionary() || stream->Dictionary()->GetString(u"Subtype") != u"Type1C")
      PDFUtils::Abort();
    std::vector<uint8_t> data = stream->UncompressedData();
    // The stream is tried as CFF first. Only if that fails are the same bytes read as a Type 1
    // program, so a copy is passed here and the data itself is moved in the second attempt.
    CompactFontFileData = pfd::ValidCFFData(data);
    if (CompactFontFileData.empty()) Type1FontFileData = pfd::Type1Data(std::move(data));
  }
}

void PDFTrueTypeFontDescriptor::WriteFontFiles(PDFWriterHelper& helper,
                                               PDFWriterDictionary& dictionary) {
  // FontFileData and the OpenType data are alternatives, and ReadFontFiles fills one or the other.
  // Length1 is the full size of the TrueType data.
  if (!FontFileData.empty())
    pfd::AddFontFileStream(helper, dictionary, u"FontFile2", FontFileData, {},
                           {static_cast<int32_t>(FontFileData.size())});
  else
    WriteOpenTypeProgram(helper, dictionary);
}

void PDFCIDType0FontDescriptor::ReadFontFiles(PDFDictionary& dictionary) {
  if (PDFStream* stream = pfd::StreamOf(dictionary, u"FontFile3")) {
    // An empty answer means the stream is not marked OpenType, and the subtype check below then
    // decides whether it is a bare CFF program.
    OpenTypeFontFileData = ReadOpenTypeProgram(dictionary);
    if (!OpenTypeFontFileData.empty()) {
      CompactFontFileData = FontFile::GetCFFData(OpenTypeFontFileData);
      return;
    }
    // Producers put a CFF program that is not CID-keyed in a stream of subtype Type1C; it
    // reads as any CFF program (its glyphs indexed by CID).
    const core::String subtype =
        stream->Dictionary() ? stream->Dictionary()->GetString(u"Subtype") : core::String();
    if (subtype != u"CIDFontType0C" && subtype != u"Type1C") PDFUtils::Abort();
    // Data that does not parse leaves the field empty, and PDFCIDType0Font then uses the
    // non-embedded program. A FontFile3 stream of an accepted subtype ends the search here, even
    // when its program cannot be used.
    CompactFontFileData = pfd::ValidCFFData(stream->UncompressedData());
    return;
  }
  FontFileData = PDFType1FontFileData::Parse(dictionary);
  if (!FontFileData.IsNull()) return;
  // Without a program, only an encoding that needs none (identity, predefined) will do.
  const auto* font = dynamic_cast<const PDFCustomFont*>(Parent());
  // The font's encoding must have been created before its descriptor is read. Without a parent
  // font or an encoding the pointer is null, both casts below give null, and the check fails as it
  // does for an unsuitable encoding.
  const PDFCustomEncoding* encoding = font ? font->GetEncoding() : nullptr;
  if (!dynamic_cast<const PDFCustomIdentityEncoding*>(encoding) &&
      !dynamic_cast<const PDFPredefinedCompositeFontEncoding*>(encoding))
    PDFUtils::Abort();
}

void PDFCIDType0FontDescriptor::WriteFontFiles(PDFWriterHelper& helper,
                                               PDFWriterDictionary& dictionary) {
  // The OpenType file comes first because the CFF data was taken out of it on reading; once it is
  // written, the CFF part needs no stream of its own.
  if (WriteOpenTypeProgram(helper, dictionary)) return;
  if (!FontFileData.IsNull())
    pfd::AddFontFileStream(helper, dictionary, u"FontFile3", FontFileData.Bytes(), {},
                           {FontFileData.PlainTextLength, FontFileData.CipherTextLength,
                            FontFileData.NullSegmentLength});
  else if (!CompactFontFileData.empty())
    pfd::AddFontFileStream(helper, dictionary, u"FontFile3", CompactFontFileData,
                           FontFileSubtypeName(), {});
}

void PDFCIDType2FontDescriptor::ReadFontFiles(PDFDictionary& dictionary) {
  // FontFile2 may be marked Type1C, and then the whole stream is CFF data. Otherwise it is kept as
  // a font file, with its CFF part stored beside it for CreateFontProgramFacade, which looks at
  // that part first.
  if (PDFStream* stream = pfd::StreamOf(dictionary, u"FontFile2")) {
    std::vector<uint8_t> data = stream->UncompressedData();
    if (stream->Dictionary() && stream->Dictionary()->GetString(u"Subtype") == u"Type1C") {
      CompactFontFileData = std::move(data);
    } else {
      CompactFontFileData = FontFile::GetCFFData(data);
      FontFileData = std::move(data);
    }
    return;
  }
  // Reached when there is no FontFile2: a FontFile3 stream counts only with the subtype OpenType.
  OpenTypeFontFileData = ReadOpenTypeProgram(dictionary);
  CompactFontFileData = FontFile::GetCFFData(OpenTypeFontFileData);
}

void PDFCIDType2FontDescriptor::WriteFontFiles(PDFWriterHelper& helper,
                                               PDFWriterDictionary& dictionary) {
  // FontFileData goes first: it is the complete file, and any CFF data beside it was taken from
  // that file.
  if (!FontFileData.empty())
    pfd::AddFontFileStream(helper, dictionary, u"FontFile2", FontFileData, {},
                           {static_cast<int32_t>(FontFileData.size())});
  else if (!OpenTypeFontFileData.empty() || CompactFontFileData.empty())
    WriteOpenTypeProgram(helper, dictionary);
  else
    pfd::AddFontFileStream(helper, dictionary, u"FontFile2", CompactFontFileData, {}, {});
}

void PDFType1FontDescriptor::ReadFontFiles(PDFDictionary& dictionary) {
  // A Type 1 program found by Parse settles the matter, and FontFile3 is not looked at.
  FontFileData = PDFType1FontFileData::Parse(dictionary);
  if (!FontFileData.IsNull()) return;
  if (!pfd::StreamOf(dictionary, u"FontFile3")) return;
  OpenTypeFontFileData = ReadOpenTypeProgram(dictionary);
  // FontFile3 holds either a whole OpenType file, whose CFF part is taken out, or a bare CFF
  // program, which must parse to be kept.
  CompactFontFileData = OpenTypeFontFileData.empty()
                            ? pfd::ValidCFFData(pfd::StreamData(dictionary, u"FontFile3"))
                            : FontFile::GetCFFData(OpenTypeFontFileData);
}

void PDFType1FontDescriptor::WriteFontFiles(PDFWriterHelper& helper,
                                            PDFWriterDictionary& dictionary) {
  // Without a Type 1 program, what is left is an OpenType file or CFF data, and the base class
  // already writes both under FontFile3.
  if (FontFileData.IsNull()) {
    PDFCIDType0FontDescriptor::WriteFontFiles(helper, dictionary);
    return;
  }
  // The three lengths tell a reader where the clear text, the encrypted part and the closing zeros
  // of the program end, so their order matters.
  pfd::AddFontFileStream(helper, dictionary, u"FontFile", FontFileData.Bytes(), {},
                         {FontFileData.PlainTextLength, FontFileData.CipherTextLength,
                          FontFileData.NullSegmentLength});
}

// --- Font base ---------------------------------------------------------------------------

// The unique name is the one the font's program registers under.
PDFCustomFont::PDFCustomFont(PDFObject* parent)
    : PDFObject(parent), uniqueName_(PDFUtils::GenerateGUID()) {}

PDFCustomFont::~PDFCustomFont() {
  // The list is copied first: a listener may take its own lock and then remove itself from
  // fonts, which must not wait for this font's lock.
  std::vector<IPDFDocumentSharedObjectListener*> listeners;
  {
    std::lock_guard lock(listenersLock_);
    // The swap empties the member, so a listener that calls RemoveListener from the notification
    // finds an empty list and changes nothing in the loop below.
    listeners.swap(listeners_);
  }
  // The derived parts of the font are already destroyed when this runs. A listener may use the
  // pointer to find its own entries for the font, but must not expect overrides or derived fields
  // to work.
  for (IPDFDocumentSharedObjectListener* listener : listeners)
    listener->SharedObjectDestroyed(this);
}

// Adding a listener twice keeps one entry, so it is notified once and one RemoveListener is
// enough. The font stores the bare pointer, so a listener that ends before the font has to remove
// itself.
void PDFCustomFont::AddListener(IPDFDocumentSharedObjectListener* listener) {
  std::lock_guard lock(listenersLock_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void PDFCustomFont::RemoveListener(IPDFDocumentSharedObjectListener* listener) {
  std::lock_guard lock(listenersLock_);
  std::erase(listeners_, listener);
}

void PDFCustomFont::SetBaseFont(core::String name) {
  // "ABCDEF+Arial" is split into the subset name "ABCDEF" and the name "Arial". "Abcdef+Arial"
  // stays whole, and its subset name is empty. BaseFont() goes on returning the full name in both
  // cases, which is the one that gets written.
  baseFont_ = std::move(name);
  // A subset's name starts with a six-letter tag and "+"; a lower-case letter in the tag
  // makes it part of the name.
  const bool subset = baseFont_.size() >= 7 && baseFont_[6] == u'+' &&
                      std::none_of(baseFont_.begin(), baseFont_.begin() + 6,
                                   [](char16_t c) { return c >= u'a' && c <= u'z'; });
  subsetName_ = subset ? baseFont_.substr(0, 6) : core::String();
  name_ = subset ? baseFont_.substr(7) : baseFont_;
}

// The stream and the named map exclude each other; clearing the name makes WriteToUnicode and
// GetCMap agree on the stream. With null, the font has neither.
void PDFCustomFont::SetToUnicode(PDFToUnicodeMap* map) {
  toUnicode_ = map;
  toUnicodeName_.clear();
}

void PDFCustomFont::WriteToUnicode(PDFWriterDictionary& dictionary) const {
  if (toUnicode_)
    dictionary.AddReference(u"ToUnicode", toUnicode_->Data(), true);
  else if (!toUnicodeName_.empty())
    dictionary.AddName(u"ToUnicode", toUnicodeName_);
}

// All bits of `mask` must be set, not just one of them. A font without a descriptor has no flags.
bool PDFCustomFont::HasFlag(int32_t mask) const {
  return descriptor_ && (descriptor_->Flags & mask) == mask;
}

// Goes by the angle alone. Italic given as a flag is a separate test, which FallbackWidths adds
// with HasFlag(64).
bool PDFCustomFont::Italic() const {
  return descriptor_ && descriptor_->ItalicAngle != 0;
}

int32_t PDFCustomFont::Weight() const {
  if (ForceBold()) return 700;
  return descriptor_ ? descriptor_->FontWeight : 400;
}

uint8_t PDFCustomFont::PitchAndFamily() const {
  // The low part is 1 or 2 and the rest is added to it: descriptor flags 3 give 1 | 0x10 = 0x11,
  // and flags 0, or no descriptor at all, give 2.
  uint8_t result = HasFlag(1) ? 1 : 2;
  if (HasFlag(2)) result |= 0x10;
  if (HasFlag(8)) result |= 0x40;
  return result;
}

double PDFCustomFont::MaxGlyphWidth() const {
  return Widths.empty() ? 0 : *std::max_element(Widths.begin(), Widths.end());
}

const PDFFontMetricsMetadata& PDFCustomFont::Metrics() const {
  // The metrics are computed once and kept, so later changes to the descriptor or the program are
  // not reflected. CalculateMetrics and what it calls must not ask for Metrics() again, because a
  // nested call_once on the same flag would wait for itself.
  std::call_once(metricsOnce_, [this] { metrics_ = CalculateMetrics(); });
  return metrics_;
}

PDFFontProgramFacade* PDFCustomFont::FontProgramFacade() const {
  // The lock is held while the program is built, so threads asking at the same time share one
  // facade. An exception from the embedded program leads to the substitute; one from the
  // substitute itself reaches the caller. A null result is not remembered, and the next call tries
  // again.
  const std::lock_guard lock(facadeLock_);
  if (!facade_) {
    try {
      facade_ = CreateFontProgramFacade();
    } catch (const core::Exception&) {
      facade_ = CreateSubstituteFacade();
    }
  }
  return facade_.get();
}

// The font gives up its reference to the facade it had. A bare pointer obtained earlier from
// FontProgramFacade() is then good only while someone else holds that facade.
void PDFCustomFont::SetFontProgramFacade(Ref<PDFFontProgramFacade> facade) {
  const std::lock_guard lock(facadeLock_);
  facade_ = std::move(facade);
}

PDFFontMetricsMetadata PDFCustomFont::CalculateMetrics() const {
  double ascent = 0;
  double descent = 0;
  const PDFCustomFontDescriptor* descriptor = FontDescriptor();
  const PDFFontProgramFacade* facade = FontProgramFacade();
  // A pair with either side at zero counts as not found, and the next source replaces both values
  // together.
  const auto unset = [&] { return ascent == 0 || descent == 0; };
  // The program's own extent first, then the descriptor (scaled when it is given in the
  // units of a 2048-unit em), then the program's box, then the descriptor as it stands.
  if (descriptor && facade && IsDoubleValid(facade->Top()) && IsDoubleValid(facade->Bottom())) {
    ascent = facade->Top();
    descent = facade->Bottom();
  }
  if (descriptor && unset()) {
    ascent = descriptor->GetAscent();
    descent = descriptor->GetDescent();
    // An em of 1000 units hardly gives an extent above 2048, so such values are converted: 1900
    // and -500 span 2400 and become about 928 and -244.
    if (ascent - descent > 2048) {
      ascent *= 1000.0 / 2048;
      descent *= 1000.0 / 2048;
    }
  }
  if (facade && !facade->FontBBox().IsNull() && unset()) {
    ascent = facade->FontBBox().Top;
    descent = facade->FontBBox().Bottom;
  }
  // Takes up the descriptor again when the box was no help. A pair such as 750 and 0 ends here and
  // is returned with its zero, since no source gave both sides.
  if (descriptor && unset()) {
    ascent = descriptor->GetAscent();
    descent = descriptor->GetDescent();
  }
  return PDFFontMetricsMetadata(ascent, descent, 1000, GetLineSpacing());
}

PDFCharacterMapping* PDFCustomFont::GetCMap() const {
  const std::lock_guard lock(cmapLock_);
  if (!cmapParsed_) {
    // Set before the parse, so the map is parsed at most once, even when the parser returns null
    // or throws. Later calls return whatever cmap_ holds.
    cmapParsed_ = true;
    if (toUnicode_) {
      cmap_ = PDFCMapStreamParser::Parse(toUnicode_->Data());
    } else if (!toUnicodeName_.empty()) {
      // Identity-H or Identity-V named as the map: two-byte codes are the characters.
      cmap_ = MakeRef<PDFCharacterMapping>();
      // One range covers all two-byte codes and starts at character 0, so code 0x0041 stands for
      // U+0041.
      cmap_->AddRange(2, 0, 0xFFFF, core::String(1, u'\0'));
    }
  }
  return cmap_.get();
}

void PDFCustomFont::SetCMap(Ref<PDFCharacterMapping> cmap) {
  const std::lock_guard lock(cmapLock_);
  // Marks the map as parsed, so GetCMap returns this object instead of parsing the data made from
  // it two lines below. A null map removes the stream as well as the name.
  cmapParsed_ = true;
  cmap_ = std::move(cmap);
  toUnicode_ = cmap_ ? MakeRef<PDFToUnicodeMap>(cmap_->Data()) : nullptr;
  toUnicodeName_.clear();
}

void PDFCustomFont::ReadDictionary(PDFDictionary& dictionary) {
  // The order of the steps matters. The encoding is chosen by the font's name, the widths may be
  // looked up through the encoding, and the descriptor asks the font for both its name and its
  // encoding.
  SetBaseFont(dictionary.GetString(u"BaseFont"));
  encoding_ = CreateEncoding(dictionary.GetObject(u"Encoding"));
  // Widths and descriptor come from the dictionary this call picks, while BaseFont, Encoding and
  // ToUnicode come from the font's own. When it gives null, no widths are read and ReadDescriptor
  // gets null.
  PDFDictionary* fontLevel = FontLevelDictionary(dictionary);
  PDFDictionary* descriptor = fontLevel ? fontLevel->GetDictionary(u"FontDescriptor") : nullptr;
  if (fontLevel) ReadWidths(*fontLevel);
  double sum = 0;
  int64_t count = 0;
  // Zero widths would pull the average down and are left out: 500, 0 and 601 give 1101 / 2 =
  // 550.5, stored as 551. Without a usable width the average is 0, which also avoids the division
  // by zero.
  for (const double width : Widths)
    if (width != 0 && IsDoubleValid(width)) {
      sum += width;
      ++count;
    }
  avgGlyphWidth_ =
      count ? static_cast<int16_t>(std::clamp(std::ceil(sum / count), -32768.0, 32767.0)) : 0;
  // A stream is preferred. A name is accepted for the two identity maps, and other names leave the
  // font without a map.
  if (PDFStream* toUnicode = pfd::StreamOf(dictionary, u"ToUnicode")) {
    toUnicode_ = MakeRef<PDFToUnicodeMap>(toUnicode->UncompressedData());
  } else if (const PDFBase* name = dictionary.GetObject(u"ToUnicode");
             name && name->ObjectType() == PDFBaseType::Name) {
    const core::String& value = static_cast<const PDFName*>(name)->Value();
    if (value == u"Identity-H" || value == u"Identity-V") toUnicodeName_ = value;
  }
  ReadDescriptor(descriptor);
}

// Null means the dictionary has no descriptor, and the font keeps none. PDFType1Font overrides
// this to supply the descriptor of a standard font in that case.
void PDFCustomFont::ReadDescriptor(PDFDictionary* dictionary) {
  if (!dictionary) return;
  descriptor_ = CreateDescriptor();
  descriptor_->Read(dictionary);
}

void PDFCustomFont::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  dictionary.AddName(u"Subtype", GetSubTypeName());
  dictionary.AddName(u"BaseFont", baseFont_);
  dictionary.AddNameOrReference(u"Encoding", encoding_.get());
  if (HasDescriptorData())
    dictionary.AddReference(u"FontDescriptor", static_cast<PDFObject*>(descriptor_.get()));
  WriteToUnicode(dictionary);
}

// --- Simple fonts ------------------------------------------------------------------------

PDFSimpleFontEncoding* PDFSimpleFont::Encoding() const {
  // Null when the font has no encoding or one that is not for simple fonts, so callers check it.
  return dynamic_cast<PDFSimpleFontEncoding*>(GetEncoding());
}

void PDFSimpleFont::ReadDictionary(PDFDictionary& dictionary) {
  FirstChar = dictionary.GetInteger(u"FirstChar", 0);
  LastChar = dictionary.GetInteger(u"LastChar", 255);
  const PDFDictionary* descriptor = dictionary.GetDictionary(u"FontDescriptor");
  // Has to be known before the base class reads the dictionary: CreateEncoding, which runs inside
  // that call, picks the default encoding by it. FirstChar and LastChar are set first for the same
  // reason, since ReadWidths uses them.
  programEmbedded_ =
      descriptor && (descriptor->GetObject(u"FontFile") || descriptor->GetObject(u"FontFile2") ||
                     descriptor->GetObject(u"FontFile3"));
  PDFCustomFont::ReadDictionary(dictionary);
}

Ref<PDFCustomEncoding> PDFSimpleFont::CreateEncoding(PDFBase* value) {
  // The encodings must be registered before byName asks the object factory for one by its name.
  RegisterFontEncodings();
  const auto byName = [this](core::StringView name) -> Ref<PDFSimpleFontEncoding> {
    PDFObjectClass cls = nullptr;
    // A name the factory does not know, or one that makes an object other than a simple-font
    // encoding, ends in the standard encoding below. A bad name therefore never leaves the font
    // without an encoding.
    if (PDFObjectFactory().TryGetClass(name, cls))
      if (Ref<PDFObject> object = cls(this, name))
        if (auto* simple = dynamic_cast<PDFSimpleFontEncoding*>(object.get())) return simple;
    return MakeRef<PDFStandardEncoding>(this);
  };
  // Symbol and Dingbats not embedded, under the names producers give them ("SymbolMT",
  // "Symbol,Bold"), have their own encodings; an embedded program has its built-in one.
  const auto byDefault = [this]() -> Ref<PDFSimpleFontEncoding> {
    if (programEmbedded_) return MakeRef<PDFStandardEncoding>(this);
    if (pfd::IsSymbolName(Name())) return MakeRef<PDFSymbolEncoding>(this);
    if (pfd::IsDingbatsName(Name())) return MakeRef<PDFZapfDingbatsEncoding>(this);
    return MakeRef<PDFStandardEncoding>(this);
  };
  if (!value) return byDefault();
  switch (value->ObjectType()) {
    case PDFBaseType::Name:
    case PDFBaseType::String:
      return byName(static_cast<const PDFString*>(value)->Value());
    case PDFBaseType::Dictionary: {
      auto* dictionary = static_cast<PDFDictionary*>(value);
      // BaseEncoding may be missing, a name or string, or a dictionary that holds the name under
      // the same key. The outer dictionary is then read on top of the encoding found.
      PDFBase* base = dictionary->GetObject(u"BaseEncoding");
      Ref<PDFSimpleFontEncoding> encoding;
      if (!base) {
        encoding = byDefault();
      } else if (base->ObjectType() == PDFBaseType::Name ||
                 base->ObjectType() == PDFBaseType::String) {
        encoding = byName(static_cast<const PDFString*>(base)->Value());
      } else if (base->ObjectType() == PDFBaseType::Dictionary) {
        encoding = byName(static_cast<PDFDictionary*>(base)->GetString(u"BaseEncoding"));
      } else {
        // A base of any other type makes the whole dictionary count as unusable: the default
        // encoding is returned and the dictionary's own entries are not read into it.
        return byDefault();
      }
      encoding->Read(dictionary);
      return encoding;
    }
    default:
      return byDefault();
  }
}

void PDFSimpleFont::ReadWidths(PDFDictionary& dictionary) {
  Widths.clear();
  // Reset on each reading, because Write leaves out Widths when this is set.
  UseDefaultWidths = false;
  if (PDFArray* widths = dictionary.GetArray(u"Widths"); widths && widths->Count() > 0) {
    Widths.reserve(static_cast<size_t>(widths->Count()));
    // An entry may be a reference to a number.
    for (int32_t i = 0; i < widths->Count(); ++i) {
      double width = 0;
      // The placeholder keeps the positions right, since entry i belongs to the code FirstChar +
      // i. GetCharacterWidth recognises it and answers with the missing width.
      Widths.push_back(pfd::NumberOf(dictionary, widths->Elements(i), width)
                           ? width
                           : static_cast<double>(kNotSetValue));
    }
    return;
  }
  // Without a Widths array there are two sources: 600 for the fixed-pitch fonts known by name, or
  // the table of a standard font. A font with neither keeps Widths empty, which tells
  // GetCharacterWidth to ask the font program.
  const PDFWordDictionary* table =
      IsFixedWidth() ? nullptr : PDFSimpleFontDefaultWidths::Instance().GetWidths(BaseFont());
  if (!IsFixedWidth() && !table) return;
  // Simple-font codes are one byte: the fallbacks cover 0 to 255 at most.
  FirstChar = std::clamp(FirstChar, 0, 255);
  LastChar = std::clamp(LastChar, 0, 255);
  if (LastChar < FirstChar) return;
  if (table) UseDefaultWidths = true;
  // One entry per code, both ends included: FirstChar 32 and LastChar 126 give 95 widths. A glyph
  // missing from the table gets 0.
  for (int32_t code = FirstChar; code <= LastChar; ++code)
    Widths.push_back(table ? StandardWidth(*table, code, 0) : 600);
}

double PDFSimpleFont::StandardWidth(const PDFWordDictionary& table, int32_t code,
                                    double missing) const {
  // The tables are keyed by glyph name and not by code, so the encoding translates first. This is
  // why the encoding has to exist before ReadWidths runs.
  const PDFSimpleFontEncoding* encoding = Encoding();
  const auto it = table.find(encoding ? encoding->GetGlyphName(code) : core::String());
  return it == table.end() ? missing : it->second;
}

double PDFSimpleFont::GetCharacterWidth(int32_t code) const {
  // Computed in 64 bits, because subtracting a negative FirstChar from a large code could overflow
  // an int. With FirstChar 32, code 65 is entry 33.
  const int64_t index = int64_t{code} - FirstChar;
  // An entry that is no number is a missing width.
  if (index >= 0 && index < static_cast<int64_t>(Widths.size()) &&
      Widths[static_cast<size_t>(index)] != kNotSetValue)
    return Widths[static_cast<size_t>(index)];
  const double missing = FontDescriptor() ? FontDescriptor()->MissingWidth : 0;
  // Without "Widths", the advances of the embedded program, else those of the standard
  // font that stands in.
  if (Widths.empty()) {
    const PDFFontProgramFacade* facade = FontProgramFacade();
    // A negative width means the program has none for this code; -1 stands for "no program" in the
    // same test. A width of 0 is a real answer and is returned.
    if (const double width = facade ? facade->ProgramWidth(code) : -1; width >= 0) return width;
    // The standard tables apply when a substitute font is in use. With an embedded program that
    // knows no width for the code, the missing width is the answer.
    if (dynamic_cast<const PDFNonEmbeddedFontProgramFacade*>(facade) && Encoding())
      if (const PDFWordDictionary* table = FallbackWidths())
        return StandardWidth(*table, code, missing);
  }
  return missing;
}

const PDFWordDictionary* PDFSimpleFont::FallbackWidths() const {
  // The table is chosen once from the name, weight and flags at that moment and kept for the life
  // of the font. Name() is used because it has no subset tag.
  std::call_once(fallbackWidthsOnce_, [this] {
    const core::String& name = Name();
    const auto has = [&name](core::StringView part) {
      return name.find(part) != core::String::npos;
    };
    core::String standard;
    if (pfd::IsSymbolName(name)) {
      standard = u"Symbol";
    } else if (pfd::IsDingbatsName(name)) {
      standard = u"ZapfDingbats";
    } else {
      const bool bold = has(u"Bold") || has(u"Black") || has(u"Heavy") || Weight() >= 600;
      const bool italic = has(u"Italic") || has(u"Oblique") || Italic() || HasFlag(64);
      // Fixed pitch is tested before serif, so flags 3 choose Courier. For example, a font named
      // "Foo-BoldItalic" with flags 2 gets the widths of Times-BoldItalic, and without flags those
      // of Helvetica-BoldOblique.
      if (HasFlag(1))
        standard = bold ? (italic ? u"Courier-BoldOblique" : u"Courier-Bold")
                        : (italic ? u"Courier-Oblique" : u"Courier");
      else if (HasFlag(2))
        standard = bold ? (italic ? u"Times-BoldItalic" : u"Times-Bold")
                        : (italic ? u"Times-Italic" : u"Times-Roman");
      else
        standard = bold ? (italic ? u"Helvetica-BoldOblique" : u"Helvetica-Bold")
                        : (italic ? u"Helvetica-Oblique" : u"Helvetica");
    }
    fallbackWidths_ = PDFSimpleFontDefaultWidths::Instance().GetWidths(standard);
  });
  return fallbackWidths_;
}

void PDFSimpleFont::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomFont::Write(helper, dictionary);
  dictionary.Add(u"FirstChar", MakeRef<PDFInteger>(FirstChar));
  dictionary.Add(u"LastChar", MakeRef<PDFInteger>(LastChar));
  // Widths taken from a standard table are not written, because ReadWidths finds them again from
  // the font's name. The 600-unit widths of fixed-pitch fonts do not set the flag and are written.
  if (!UseDefaultWidths && !Widths.empty()) dictionary.Add(u"Widths", Widths, true);
}

// Defined here, where the facade is a complete type: a font without a program of its
// own has no facade.
Ref<PDFFontProgramFacade> PDFCustomFont::CreateFontProgramFacade() const {
  return nullptr;
}

Ref<PDFFontProgramFacade> PDFCustomFont::CreateSubstituteFacade() const {
  return nullptr;
}

Ref<PDFFontProgramFacade> PDFType3Font::CreateFontProgramFacade() const {
  // Undoes the override in PDFSimpleFont, which would otherwise give this font a substitute
  // program. Its glyphs are content streams, delivered by GetGlyphCommands.
  return nullptr;
}

Ref<PDFFontProgramFacade> PDFSimpleFont::CreateFontProgramFacade() const {
  return PDFNonEmbeddedFontProgramFacade::CreateForSimpleFont(*this);
}

Ref<PDFFontProgramFacade> PDFSimpleFont::CreateSubstituteFacade() const {
  // FontProgramFacade comes here after CreateFontProgramFacade has thrown, so a font with an
  // unreadable program is shown like one that has none.
  return PDFNonEmbeddedFontProgramFacade::CreateForSimpleFont(*this);
}

Ref<PDFFontProgramFacade> PDFTrueTypeFont::CreateFontProgramFacade() const {
  const PDFTrueTypeFontDescriptor* descriptor = TrueTypeDescriptor();
  // The formats are tried from the most specific: CFF data, then a plain TrueType file, then data
  // that was recognised as Type 1. A font without a descriptor or without program data gets the
  // non-embedded one.
  if (!descriptor) return PDFSimpleFont::CreateFontProgramFacade();
  if (!descriptor->CompactFontFileData.empty())
    return PDFCFFFontProgramFacade::CreateForSimpleFont(*this, descriptor->CompactFontFileData);
  const PDFType1FontFileData& type1 = descriptor->Type1FontFileData;
  if (type1.IsNull())
    return descriptor->FontFileData.empty()
               ? PDFSimpleFont::CreateFontProgramFacade()
               : PDFTrueTypeFontProgramFacade::CreateForSimpleFont(*this, descriptor->FontFileData);
  // Data stored in the Type 1 field may still be TrueType. A failure to read it as such is caught
  // here and not left to FontProgramFacade, because that would give up the embedded bytes for a
  // substitute.
  if (FontFileHelper::IsTrueType(type1.Bytes())) try {
      return PDFTrueTypeFontProgramFacade::CreateForSimpleFont(*this, type1.Bytes());
    } catch (const core::Exception&) {
      // not a usable TrueType program after all: read it as Type 1
    }
  return PDFType1FontProgramFacade::CreateForSimpleFont(*this, type1);
}

bool PDFTrueTypeFont::IsFixedWidth() const {
  // Compares the full BaseFont, so a subset such as "ABCDEF+CourierNew" does not count. ReadWidths
  // gives the matching fonts 600 for each code when they have no Widths.
  const core::String& name = BaseFont();
  return name == u"CourierNew" || name == u"CourierNew,Bold" || name == u"CourierNew,Italic" ||
         name == u"CourierNew,BoldItalic";
}

bool PDFType1Font::IsFixedWidth() const {
  const core::String& name = BaseFont();
  return name == u"Courier" || name == u"Courier-Bold" || name == u"Courier-Oblique" ||
         name == u"Courier-BoldOblique" || name == u"CourierNew";
}

void PDFType1Font::ReadDescriptor(PDFDictionary* dictionary) {
  if (dictionary) {
    PDFSimpleFont::ReadDescriptor(dictionary);
    return;
  }
  // Standard fonts may come without a descriptor, and then one is made from the built-in data for
  // the base font's name. An unknown name leaves the font without a descriptor.
  const Ref<PDFDictionary> standard =
      PDFStandardFontDescriptor::Instance().CreateDictionary(BaseFont());
  if (!standard) return;
  UseDefaultFontDescriptor = true;
  PDFSimpleFont::ReadDescriptor(standard.get());
}

Ref<PDFFontProgramFacade> PDFType1Font::CreateFontProgramFacade() const {
  const auto* descriptor = dynamic_cast<const PDFType1FontDescriptor*>(FontDescriptor());
  // CFF data is preferred to a Type 1 program, and with neither the font is shown by the
  // non-embedded one.
  if (descriptor && !descriptor->CompactFontFileData.empty())
    return PDFCFFFontProgramFacade::CreateForSimpleFont(*this, descriptor->CompactFontFileData);
  if (!descriptor || descriptor->FontFileData.IsNull())
    return PDFSimpleFont::CreateFontProgramFacade();
  return PDFType1FontProgramFacade::CreateForSimpleFont(*this, descriptor->FontFileData);
}

double PDFType1Font::GetLineSpacing() const {
  const PDFCustomFontDescriptor* descriptor = FontDescriptor();
  if (!descriptor) return 0;
  // Bottom minus top is negative for an upright box, so subtracting it adds the box height to the
  // leading: bottom -200, top 900 and leading 50 give 50 + 1100 = 1150. A box without height gives
  // 0.
  const double height = descriptor->FontBBox.Bottom - descriptor->FontBBox.Top;
  return height != 0 ? descriptor->Leading - height : 0;
}

PDFFontMetricsMetadata PDFType3Font::CalculateMetrics() const {
  // The box is in glyph space, so the size of the em comes from the font matrix: a factor of 0.01
  // gives 100 units. A factor of zero, as in a matrix that turns by 90 degrees, falls back to
  // 1000.
  const bool box = !FontBBox.IsNull();
  return PDFFontMetricsMetadata(box ? FontBBox.Top : 0, box ? FontBBox.Bottom : 0,
                                widthFactor_ != 0 ? 1 / widthFactor_ : 1000, 0);
}

namespace pdf_font_detail {

PDFType3Font::GlyphParser& Type3GlyphParser() {
  // A local static is built on first use, so SetGlyphParser works even when it is called during
  // the start-up of another source file. No lock guards the parser itself, so it has to be set
  // before several threads ask for glyphs.
  static PDFType3Font::GlyphParser parser;
  return parser;
}

}  // namespace pdf_font_detail

void PDFType3Font::SetGlyphParser(GlyphParser parser) {
  pfd::Type3GlyphParser() = std::move(parser);
}

Ref<PDFReferencedObject> PDFType3Font::GetGlyphCommands(core::StringView glyphName,
                                                        PDFDictionary* contentResources) const {
  // A font without resources takes those of the content that shows it, as readers do.
  PDFDictionary* resources = Resources ? Resources.get() : contentResources;
  const auto commandsFor = [&]() -> std::map<core::String, Ref<PDFReferencedObject>, std::less<>>& {
    // Must be called with glyphLock_ held, since it may insert an entry. A font with its own
    // resources needs one cache. Without them the same procedure can give different commands for
    // different content, so the cache is kept per resource dictionary.
    if (Resources || !resources) return glyphCommands_;
    ContentGlyphs& glyphs = contentGlyphCommands_[resources];
    if (!glyphs.Resources) glyphs.Resources = resources;
    return glyphs.Commands;
  };
  // Holds its own reference, so the stream outlives the lock even if ReadDictionary swaps
  // CharProcs meanwhile.
  Ref<PDFStream> procedure;
  {
    std::lock_guard lock(glyphLock_);
    auto& cache = commandsFor();
    if (const auto it = cache.find(glyphName); it != cache.end()) return it->second;
    const auto found = CharProcs.find(core::String(glyphName));
    if (found != CharProcs.end()) procedure = found->second;
  }
  const GlyphParser& parser = pfd::Type3GlyphParser();
  // An unknown glyph name or a missing parser gives null without caching it, so a parser set later
  // still takes effect.
  if (!procedure || !parser) return nullptr;
  // Parsed without the glyph lock: the parser takes the document's lock, which a font
  // being read already holds when it takes this one. Two renderers may parse one glyph
  // at once; the first result is kept.
  Ref<PDFReferencedObject> commands = parser(*this, *procedure, resources);
  std::lock_guard lock(glyphLock_);
  // The cache is looked up again because the maps may have been cleared while the lock was
  // released. emplace keeps an entry another thread added first, so all callers get the same
  // commands.
  return commandsFor().emplace(core::String(glyphName), commands).first->second;
}

void PDFType3Font::ReadDictionary(PDFDictionary& dictionary) {
  PDFSimpleFont::ReadDictionary(dictionary);
  const std::vector<double> box = dictionary.GetDoubleArray(u"FontBBox");
  // The corners are put in order: [0 900 1000 -200] becomes left 0, bottom -200, right 1000 and
  // top 900, so Top and Bottom serve directly as ascent and descent.
  if (box.size() >= 4)
    FontBBox = PDFRectangle(
        static_cast<float>(std::min(box[0], box[2])), static_cast<float>(std::min(box[1], box[3])),
        static_cast<float>(std::max(box[0], box[2])), static_cast<float>(std::max(box[1], box[3])));
  // Six numbers with a non-zero determinant, else the usual thousandth of the em.
  std::vector<double> m;
  if (PDFArray* array = dictionary.GetArray(u"FontMatrix"); array && array->Count() == 6)
    for (int32_t i = 0; i < 6; ++i) {
      double value = 0;
      // Stopping early leaves fewer than six numbers, which the check below treats like a missing
      // matrix.
      if (!pfd::NumberOf(dictionary, array->Elements(i), value)) break;
      m.push_back(value);
    }
  // A zero determinant would flatten the glyphs to a line or a point, and a matrix that is not
  // finite cannot be used at all. The default [0.001 0 0 0.001 0 0] has the determinant 0.000001
  // and would pass this test itself.
  if (m.size() != 6 || !std::isfinite(m[0] * m[3] - m[1] * m[2]) || m[0] * m[3] - m[1] * m[2] == 0)
    m = {0.001, 0, 0, 0.001, 0, 0};
  Matrix = PDFTransformationMatrix(static_cast<float>(m[0]), static_cast<float>(m[1]),
                                   static_cast<float>(m[2]), static_cast<float>(m[3]),
                                   static_cast<float>(m[4]), static_cast<float>(m[5]));
  widthFactor_ = m[0] + m[4];
  heightFactor_ = m[3] + m[5];
  Resources = dictionary.GetDictionary(u"Resources");
  // Read before the glyph lock is taken: resolving the streams takes the document's lock.
  std::map<core::String, Ref<PDFStream>> charProcs;
  if (PDFDictionary* procs = dictionary.GetDictionary(u"CharProcs"))
    for (const auto& entry : procs->Entries()) {
      // Looked up through the dictionary by key, so that references to streams are followed.
      // Entries that are not streams are dropped.
      PDFStream* stream = pfd::StreamOf(*procs, entry.Key);
      if (stream) charProcs.emplace(entry.Key, stream);
    }
  // Swapped in as a whole, so GetGlyphCommands sees either the old procedures or the new ones.
  // Both caches go with them, because their commands were parsed from the old streams. The old map
  // is destroyed after the lock is released, since `charProcs` was declared before it.
  std::lock_guard lock(glyphLock_);
  CharProcs.swap(charProcs);
  glyphCommands_.clear();
  contentGlyphCommands_.clear();
}

void PDFType3Font::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFSimpleFont::Write(helper, dictionary);
  dictionary.Add(u"FontBBox",
                 pfd::NumberArray({FontBBox.Left, FontBBox.Bottom, FontBBox.Right, FontBBox.Top}));
  dictionary.Add(u"FontMatrix", pfd::NumberArray({Matrix.GetA(), Matrix.GetB(), Matrix.GetC(),
                                                  Matrix.GetD(), Matrix.GetE(), Matrix.GetF()}));
  if (Resources) dictionary.AddReference(u"Resources", static_cast<PDFBase*>(Resources.get()));
  if (CharProcs.empty()) return;
  Ref<PDFWriterDictionary> procs = helper.CreateDictionary();
  for (const auto& [name, stream] : CharProcs)
    procs->AddReference(name, stream->UncompressedData(), false);
  dictionary.Add(u"CharProcs", procs);
}

// --- Composite fonts ---------------------------------------------------------------------

PDFType0Font::PDFType0Font(PDFObject* parent)
    : PDFCustomFont(parent), systemInfo_(MakeRef<PDFCIDSystemInfo>(this)) {
  // Gives a font built in code an encoding from the start; ReadDictionary replaces it with the one
  // from the file.
  SetCustomEncoding(MakeRef<PDFHorizontalIdentityEncoding>(nullptr, this).get());
}

PDFDictionary* PDFType0Font::GetDictionary(const PDFDictionary& dictionary) {
  PDFArray* descendants = nullptr;
  // The array may be stored directly or behind a reference, so a failed direct lookup is followed
  // by resolving the value by hand. The result is borrowed from the document. Null stands for a
  // missing array, a number of descendants other than one, or a descendant that is not a
  // dictionary.
  if (!dictionary.TryGetArray(u"DescendantFonts", descendants)) {
    PDFBase* value = pfd::Resolve(dictionary, dictionary.GetObject(u"DescendantFonts"));
    if (!value || value->ObjectType() != PDFBaseType::Array) return nullptr;
    descendants = static_cast<PDFArray*>(value);
  }
  if (!descendants || descendants->Count() != 1) return nullptr;
  PDFBase* descendant = pfd::Resolve(dictionary, descendants->Elements(0));
  return descendant && descendant->ObjectType() == PDFBaseType::Dictionary
             ? static_cast<PDFDictionary*>(descendant)
             : nullptr;
}

Ref<PDFCustomEncoding> PDFType0Font::CreateEncoding(PDFBase* value) {
  return PDFCompositeFontEncoding::Parse(this, value);
}

void PDFType0Font::ReadDictionary(PDFDictionary& dictionary) {
  PDFCustomFont::ReadDictionary(dictionary);
  PDFDictionary* descendant = GetDictionary(dictionary);
  // Without a usable descendant the CID fields keep the values they had; the font-level keys are
  // already read.
  if (!descendant) return;
  CIDBaseFont = descendant->GetString(u"BaseFont");
  if (PDFDictionary* info = descendant->GetDictionary(u"CIDSystemInfo")) systemInfo_->Read(info);
  PDFBase* map = descendant->GetObject(u"CIDToGIDMap");
  if (PDFStream* stream = pfd::StreamOf(*descendant, u"CIDToGIDMap")) {
    // A byte left over (a line end counted into the stream) is no entry.
    const std::vector<uint8_t> data = stream->UncompressedData();
    // Two bytes per CID, high byte first: 01 2C is glyph 300. Five bytes give two entries.
    CIDToGIDMap.resize(data.size() / 2);
    for (size_t i = 0; i < CIDToGIDMap.size(); ++i)
      CIDToGIDMap[i] = static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
  } else if (map && map->ObjectType() == PDFBaseType::Name) {
    // An empty map means that the glyph index is the CID itself, which is what the name Identity
    // says. Other names are treated the same way.
    CIDToGIDMap.clear();
  }
}

namespace {

// Walks a "W" or "W2" array with `group` numbers per CID: "c [v ...]" gives consecutive
// CIDs from c one group each (a group with an element that is not a number is skipped, its
// CID still counted); "first last v ..." gives every CID of the range one group (an element
// that is not a number drops the entry). CIDs are 16-bit: larger ones name no glyph.
template <typename SetFunction>
void WalkCIDMetrics(const PDFDictionary& dictionary, const PDFArray& array, int32_t group,
                    SetFunction&& set) {
  constexpr int64_t kMaxCID = PDFType0Font::kMaxCID;
  // Two pending values, the first and the last CID of the next entry.
  int32_t first = kNotSetValue;
  // Together with `first` this is the state of the walk: neither set means an entry starts,
  // `first` alone waits for an array or a last CID, and both set means a range is collecting its
  // numbers.
  int32_t last = kNotSetValue;
  // Room for three numbers, so `group` must not be larger than 3.
  double values[3] = {};
  int32_t pending = 0;
  for (int32_t i = 0; i < array.Count(); ++i) {
    PDFBase* element = pfd::Resolve(dictionary, array.Elements(i));
    double number = 0;
    const bool isNumber = pfd::NumberOf(dictionary, element, number);
    if (first == kNotSetValue) {
      // Elements that are not numbers are skipped until one can start an entry.
      if (isNumber) first = static_cast<int32_t>(number);
    } else if (last == kNotSetValue) {
      if (element && element->ObjectType() == PDFBaseType::Array) {
        const auto* run = static_cast<const PDFArray*>(element);
        // Wider than the CIDs, so counting on from a large start cannot overflow before the limit
        // stops the loop. With a group of 1, "120 [400 325 500]" sets CIDs 120, 121 and 122.
        // Left-over elements that do not fill a group are ignored.
        int64_t cid = first;
        for (int32_t k = 0; k + group <= run->Count() && cid <= kMaxCID; k += group, ++cid) {
          bool numbers = true;
          for (int32_t j = 0; j < group; ++j)
            numbers = numbers && pfd::NumberOf(dictionary, run->Elements(k + j), values[j]);
          if (numbers && cid >= 0) set(static_cast<int32_t>(cid), values);
        }
        first = kNotSetValue;
      } else if (isNumber) {
        last = static_cast<int32_t>(number);
      }
    } else if (!isNumber) {
      // The element that broke the entry is used up, and the next number starts a new entry.
      first = last = kNotSetValue;
      pending = 0;
    } else if (values[pending++] = number; pending == group) {
      // Cutting the range to the valid CIDs also bounds the loop, however large the last CID in
      // the file is. A range with its last CID before its first sets nothing. With a group of 3,
      // "10 12 -1000 500 880" calls set for 10, 11 and 12 with the same three values.
      for (int64_t cid = std::max(first, 0); cid <= std::min<int64_t>(last, kMaxCID); ++cid)
        set(static_cast<int32_t>(cid), values);
      first = last = kNotSetValue;
      pending = 0;
    }
  }
}

}  // namespace

void PDFType0Font::ReadWidths(PDFDictionary& dictionary) {
  // DW has to be read first, because SetWidths fills the gaps between the CIDs with it.
  DefaultWidth = dictionary.GetInteger(u"DW", 1000);
  std::map<int32_t, double> widths;
  if (PDFArray* w = dictionary.GetArray(u"W", u"Widths"))
    WalkCIDMetrics(dictionary, *w, 1,
                   [&widths](int32_t cid, const double* v) { widths.emplace(cid, v[0]); });
  SetWidths(widths);
  ReadVerticalMetrics(dictionary);
}

void PDFType0Font::ReadVerticalMetrics(PDFDictionary& dictionary) {
  // Set before DW2 is looked at, so a missing or incomplete array leaves these values. Both
  // numbers of DW2 must be valid for either to be used.
  DefaultVerticalPosition = 880;
  DefaultVerticalDisplacement = -1000;
  VerticalMetrics.clear();
  if (PDFArray* dw2 = dictionary.GetArray(u"DW2"); dw2 && dw2->Count() == 2) {
    double vy = 0;
    double w1y = 0;
    if (pfd::NumberOf(dictionary, dw2->Elements(0), vy) &&
        pfd::NumberOf(dictionary, dw2->Elements(1), w1y)) {
      DefaultVerticalPosition = vy;
      DefaultVerticalDisplacement = w1y;
    }
  }
  // The first entry of a CID wins, as in "W".
  if (PDFArray* w2 = dictionary.GetArray(u"W2"))
    WalkCIDMetrics(dictionary, *w2, 3, [this](int32_t cid, const double* v) {
      VerticalMetrics.emplace(cid, PDFCIDVerticalMetrics{v[0], v[1], v[2]});
    });
}

PDFCIDVerticalMetrics PDFType0Font::GetVerticalMetrics(int32_t cid) const {
  if (const auto it = VerticalMetrics.find(cid); it != VerticalMetrics.end()) return it->second;
  // A CID without its own entry takes its horizontal origin from half its width: a width of 1000
  // with the standard defaults gives {-1000, 500, 880}. The order of the values is that of "W2":
  // displacement, then x and y of the position.
  return {DefaultVerticalDisplacement, GetCharacterWidth(cid) / 2, DefaultVerticalPosition};
}

void PDFType0Font::WriteVerticalMetrics(PDFWriterDictionary& descendant) const {
  // The two values that ReadVerticalMetrics assumes need no DW2.
  if (DefaultVerticalPosition != 880 || DefaultVerticalDisplacement != -1000)
    descendant.Add(u"DW2",
                   pfd::NumberArray({DefaultVerticalPosition, DefaultVerticalDisplacement}));
  if (VerticalMetrics.empty()) return;
  // Runs of equal metrics as "first last w1y vx vy", other CIDs in arrays of consecutive
  // CIDs.
  auto w2 = MakeRef<PDFArray>();
  Ref<PDFArray> run;
  int32_t runEnd = kNotSetValue;
  for (auto it = VerticalMetrics.begin(); it != VerticalMetrics.end();) {
    auto end = std::next(it);
    int32_t last = it->first;
    // Extends the entry over neighbouring CIDs with equal metrics. Equal metrics for 1 to 3 and
    // different ones for 5 and 6 are written as "1 3 w1y vx vy" followed by "5 [...]" with six
    // numbers.
    while (end != VerticalMetrics.end() && end->first == last + 1 && end->second == it->second) {
      last = end->first;
      ++end;
    }
    const PDFCIDVerticalMetrics& m = it->second;
    if (last > it->first) {
      w2->Add(it->first);
      w2->Add(last);
      for (const double v : {m.W1y, m.VX, m.VY}) w2->Add(v);
      // Ends the open array. A single CID that follows must start its own entry, because the range
      // now stands between it and the earlier array.
      run = nullptr;
    } else {
      // A gap in the CIDs also needs a new array, since a reader counts the CIDs on from the one
      // in front of it.
      if (!run || it->first != runEnd + 1) {
        w2->Add(it->first);
        run = MakeRef<PDFArray>();
        w2->Add(run.get());
      }
      for (const double v : {m.W1y, m.VX, m.VY}) run->Add(v);
      runEnd = it->first;
    }
    it = end;
  }
  descendant.Add(u"W2", w2);
}

Ref<PDFFontProgramFacade> PDFType0Font::CreateFontProgramFacade() const {
  // The non-embedded program is the fallback for the derived fonts too, which call this when their
  // descriptor holds no program data.
  return PDFNonEmbeddedFontProgramFacade::CreateForType0Font(*this);
}

Ref<PDFFontProgramFacade> PDFType0Font::CreateSubstituteFacade() const {
  return PDFNonEmbeddedFontProgramFacade::CreateForType0Font(*this);
}

const std::vector<uint16_t>& PDFType0Font::AppliedCIDToGIDMap() const {
  // Static because a reference is returned. PDFCIDType0Font takes no CIDToGIDMap, so any map read
  // for it is disregarded here.
  static const std::vector<uint16_t> none;
  return dynamic_cast<const PDFCIDType0Font*>(this) ? none : CIDToGIDMap;
}

char16_t PDFType0Font::ProgramCharacterOfCID(int32_t cid) const {
  if (cid < 0 || cid > kMaxCID) return 0;
  // Builds a table from glyph to character once, by running the program's character map backwards.
  // If there is no descriptor, data or Unicode subtable, the table stays empty and each CID gives
  // 0.
  std::call_once(programCharactersOnce_, [this] {
    const auto* descriptor = dynamic_cast<const PDFCIDType2FontDescriptor*>(FontDescriptor());
    if (!descriptor) return;
    const std::vector<uint8_t>& data = descriptor->FontFileData.empty()
                                           ? descriptor->OpenTypeFontFileData
                                           : descriptor->FontFileData;
    if (data.empty()) return;
    try {
      FontFile file(data);
      const FontFileCMapTable* cmap = file.CMapTable();
      if (!cmap) return;
      // The Windows Unicode subtable, else one of platform 0.
      const FontFileCMapCustomFormatRecord* unicode = nullptr;
      for (const auto& record : cmap->CMapTables()) {
        const bool windows =
            record->PlatformId() == FontFilePlatformID::Microsoft && record->EncodingId() == 1;
        // The first platform 0 subtable is kept as a reserve and the search goes on, because a
        // Windows one may follow it. The Windows subtable replaces the reserve and ends the loop.
        if (windows || (!unicode && record->PlatformId() == FontFilePlatformID::AppleUnicode))
          unicode = record.get();
        if (windows) break;
      }
      if (!unicode) return;
      std::vector<char16_t> characters;
      for (uint32_t c = 0x20; c <= 0xFFFF; ++c) {
        // Surrogate values are halves of a pair and no characters on their own. Glyph 0, skipped
        // below, is the missing glyph, to which unmapped codes lead.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const int32_t glyph = unicode->MapCode(c);
        if (glyph <= 0 || glyph > 0xFFFF) continue;
        if (characters.size() <= size_t(glyph)) characters.resize(size_t(glyph) + 1, 0);
        // The first character of a glyph mapped twice.
        if (characters[size_t(glyph)] == 0) characters[size_t(glyph)] = static_cast<char16_t>(c);
      }
      // Stored only when complete, so an exception in the loop leaves the empty table and not half
      // of one.
      programCharacters_ = std::move(characters);
    } catch (const core::Exception&) {
    }
  });
  // Without a map the CID is the glyph index: CID 36 means glyph 36. A CID beyond the end of a map
  // has no glyph and gives 0.
  const size_t glyph = CIDToGIDMap.empty()                ? size_t(cid)
                       : size_t(cid) < CIDToGIDMap.size() ? CIDToGIDMap[size_t(cid)]
                                                          : 0;
  return glyph != 0 && glyph < programCharacters_.size() ? programCharacters_[glyph] : 0;
}

void PDFType0Font::SetWidths(const std::map<int32_t, double>& widths) {
  Widths.clear();
  if (widths.empty()) return;
  // Sized by the largest CID, which std::map keeps last. Widths {3: 500, 5: 600} with a default of
  // 1000 give six entries: 1000, 1000, 1000, 500, 1000, 600. DefaultWidth must therefore be final
  // before this is called.
  Widths.assign(static_cast<size_t>(widths.rbegin()->first) + 1, DefaultWidth);
  for (const auto& [cid, width] : widths)
    if (cid >= 0) Widths[static_cast<size_t>(cid)] = width;
}

double PDFType0Font::GetCharacterWidth(int32_t cid) const {
  if (cid >= 0 && static_cast<size_t>(cid) < Widths.size()) return Widths[static_cast<size_t>(cid)];
  // A default width of 0 would put such glyphs on top of each other, so the descriptor's average
  // width is used when there is a descriptor. CIDs inside Widths have already returned above.
  if (DefaultWidth == 0 && FontDescriptor()) return FontDescriptor()->AvgWidth;
  return DefaultWidth;
}

void PDFType0Font::WriteCIDToGIDMap(PDFWriterHelper& helper, PDFWriterDictionary& descendant) {
  (void)helper;
  // No key is written for an empty map. PDFCIDType2Font overrides this to name the identity map
  // instead.
  if (CIDToGIDMap.empty()) return;
  std::vector<uint8_t> data;
  data.reserve(CIDToGIDMap.size() * 2);
  for (const uint16_t gid : CIDToGIDMap) {
    // High byte first, as ReadDictionary expects: glyph 300 becomes 01 2C.
    data.push_back(static_cast<uint8_t>(gid >> 8));
    data.push_back(static_cast<uint8_t>(gid));
  }
  descendant.AddReference(u"CIDToGIDMap", data, true);
}

void PDFType0Font::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // Calls PDFObject::Write and not PDFCustomFont::Write, because a composite font is written as
  // two dictionaries: encoding and ToUnicode go to the outer one, descriptor, widths and CID data
  // to the descendant.
  PDFObject::Write(helper, dictionary);
  dictionary.AddName(u"Subtype", u"Type0");
  dictionary.Add(u"BaseFont", MakeRef<PDFName>(CIDBaseFont));
  dictionary.AddNameOrReference(u"Encoding", GetEncoding());
  WriteToUnicode(dictionary);
  Ref<PDFWriterDictionary> descendant = helper.CreateDictionary();
  descendant->AddName(u"Type", u"Font");
  descendant->AddName(u"Subtype", GetDescendantSubTypeName());
  descendant->Add(u"BaseFont", MakeRef<PDFName>(CIDBaseFont));
  if (FontDescriptor())
    descendant->AddReference(u"FontDescriptor", static_cast<PDFObject*>(FontDescriptor()));
  descendant->AddReference(u"CIDSystemInfo", static_cast<PDFObject*>(systemInfo_.get()));
  descendant->Add(u"DW", MakeRef<PDFInteger>(DefaultWidth));
  auto w = MakeRef<PDFArray>();
  Ref<PDFArray> run;
  int32_t previous = kNotSetValue;
  for (size_t cid = 0; cid < Widths.size(); ++cid) {
    // Entries equal to the default are covered by DW, and leaving them out ends the current run.
    // With a default of 1000 and other widths at CIDs 3, 4 and 7, the array is "3 [a b] 7 [c]".
    if (Widths[cid] == DefaultWidth) continue;
    if (!run || static_cast<int32_t>(cid) != previous + 1) {
      w->Add(static_cast<int32_t>(cid));
      run = MakeRef<PDFArray>();
      // The array is added while still empty, and the widths go into it through `run` afterwards.
      w->Add(run.get());
    }
    run->Add(Widths[cid]);
    previous = static_cast<int32_t>(cid);
  }
  if (w->Count() > 0) descendant->Add(u"W", w);
  WriteVerticalMetrics(*descendant);
  WriteCIDToGIDMap(helper, *descendant);
  auto descendants = helper.CreateArray();
  descendants->AddReference(static_cast<PDFBase*>(descendant.get()));
  dictionary.Add(u"DescendantFonts", descendants);
}

Ref<PDFFontProgramFacade> PDFCIDType0Font::CreateFontProgramFacade() const {
  const auto* descriptor = dynamic_cast<const PDFCIDType0FontDescriptor*>(FontDescriptor());
  // CFF data comes first, then a Type 1 program, then the non-embedded one.
  if (descriptor && !descriptor->CompactFontFileData.empty())
    return PDFCFFFontProgramFacade::CreateForType0Font(*this, descriptor->CompactFontFileData);
  if (!descriptor || descriptor->FontFileData.IsNull())
    return PDFType0Font::CreateFontProgramFacade();
  return PDFType1FontProgramFacade::CreateForType0Font(*this, descriptor->FontFileData);
}

const std::vector<uint8_t>& PDFCIDType2Font::FontFileData() const {
  static const std::vector<uint8_t> none;
  const auto* descriptor = dynamic_cast<const PDFCIDType2FontDescriptor*>(FontDescriptor());
  return descriptor ? descriptor->FontFileData : none;
}

// Creates a descriptor when there is none or when the present one is of another class, so the
// setters below can store their data without a check. It is fetched again after being set, so the
// pointer belongs to the object the font holds.
PDFCIDType2FontDescriptor* PDFCIDType2Font::EnsureDescriptor() {
  auto* descriptor = dynamic_cast<PDFCIDType2FontDescriptor*>(FontDescriptor());
  if (!descriptor) {
    SetFontDescriptor(MakeRef<PDFCIDType2FontDescriptor>(this).get());
    descriptor = static_cast<PDFCIDType2FontDescriptor*>(FontDescriptor());
  }
  return descriptor;
}

void PDFCIDType2Font::SetFontFileData(std::vector<uint8_t> data) {
  PDFCIDType2FontDescriptor* descriptor = EnsureDescriptor();
  // The data is stored before the facade is made, so the facade is built from the descriptor's
  // copy. Setting the facade here means CreateFontProgramFacade is not used for it, and an
  // exception from unusable data reaches the caller instead of leading to a substitute.
  descriptor->FontFileData = std::move(data);
  SetFontProgramFacade(
      PDFTrueTypeFontProgramFacade::CreateForType0Font(*this, descriptor->FontFileData));
}

void PDFCIDType2Font::SetOpenTypeCFFData(std::vector<uint8_t> data) {
  PDFCIDType2FontDescriptor* descriptor = EnsureDescriptor();
  // Taken out before the next line moves the file away. FontFileData keeps the whole file, so that
  // is what the descriptor writes, while glyphs come from the CFF part.
  descriptor->CompactFontFileData = FontFile::GetCFFData(data);
  descriptor->FontFileData = std::move(data);
  SetFontProgramFacade(
      PDFCFFFontProgramFacade::CreateForType0Font(*this, descriptor->CompactFontFileData));
}

Ref<PDFFontProgramFacade> PDFCIDType2Font::CreateFontProgramFacade() const {
  const auto* descriptor = dynamic_cast<const PDFCIDType2FontDescriptor*>(FontDescriptor());
  // CFF has to be tested first: after SetOpenTypeCFFData, or after reading an OpenType file with
  // CFF outlines, FontFileData or the OpenType field is filled as well, and the TrueType facade
  // would be chosen for it.
  if (descriptor && !descriptor->CompactFontFileData.empty())
    return PDFCFFFontProgramFacade::CreateForType0Font(*this, descriptor->CompactFontFileData);
  if (descriptor && !descriptor->FontFileData.empty())
    return PDFTrueTypeFontProgramFacade::CreateForType0Font(*this, descriptor->FontFileData);
  if (descriptor && !descriptor->OpenTypeFontFileData.empty())
    return PDFTrueTypeFontProgramFacade::CreateForType0Font(*this,
                                                            descriptor->OpenTypeFontFileData);
  return PDFType0Font::CreateFontProgramFacade();
}

void PDFCIDType2Font::WriteCIDToGIDMap(PDFWriterHelper& helper, PDFWriterDictionary& descendant) {
  // An empty map is the identity for this class, and it is written by name.
  if (CIDToGIDMap.empty())
    descendant.AddName(u"CIDToGIDMap", u"Identity");
  else
    PDFType0Font::WriteCIDToGIDMap(helper, descendant);
}

PDFDeferredCIDType2Font::PDFDeferredCIDType2Font(PDFObject* parent, core::String baseFont,
                                                 PDFCIDType2FontDescriptor* descriptor)
    : PDFCIDType2Font(parent) {
  // The name is copied here and moved on the next line, so the two calls cannot change places.
  // SetBaseFont takes a subset tag apart, while CIDBaseFont keeps the full string for Write.
  SetBaseFont(baseFont);
  CIDBaseFont = std::move(baseFont);
  SetFontDescriptor(descriptor);
  // The descriptor passed in is changed: its name follows the font's, so that both dictionaries
  // carry the same one. An empty font name leaves it alone.
  if (descriptor && !BaseFont().empty()) descriptor->FontName = BaseFont();
}

}  // namespace qv::pdf

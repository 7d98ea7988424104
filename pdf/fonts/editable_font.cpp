// Editable fonts made from installed fonts.
#include "pdf/fonts/editable_font.h"

#include <algorithm>

#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_file_glyf.h"
#include "pdf/fonts/glyph_mapper.h"
#include "pdf/fonts/text_state.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/installed_font_file.h"

namespace qv::pdf {

namespace {

// "Times New Roman" in bold and italic becomes "TimesNewRoman,BoldItalic"; with neither style the
// suffix is left out. Underline and strikeout do not change the name.
core::String EditableFontName(const core::String& family, PDFFontStyles style) {
  core::String name;
  for (const char16_t c : family)
    if (c != u' ' && c != u'\r' && c != u'\n') name.push_back(c);
  const bool bold = style.Has(PDFFontStyle::Bold);
  const bool italic = style.Has(PDFFontStyle::Italic);
  if (bold || italic) name += bold && italic ? u",BoldItalic" : bold ? u",Bold" : u",Italic";
  return name;
}

}  // namespace

// --- Facades -----------------------------------------------------------------------------

PDFFontDataFacade::PDFFontDataFacade(core::String family, const FontFileFontMetrics& metrics,
                                     PDFFontStyles style)
    : fontFamily_(std::move(family)),
      fontMetrics_(metrics),
      fontName_(EditableFontName(fontFamily_, style)),
      fontStyle_(style) {}

// The name comes through the virtual call, so a facade over a font file can be recognised by the
// PostScript name in its program even when the family was asked for under another name.
bool PDFFontDataFacade::IsSymbolFont() {
  const core::String name = FontFileBasedName();
  return name == u"Symbol" || name == u"SymbolMT";
}

// The file must not be null: the base class reads its metrics before the pointer moves into the
// member. The italic test then uses the member, which is declared ahead of the flags and so is
// already set. Without a post table italic is not emulated.
PDFFontFileDataFacade::PDFFontFileDataFacade(core::String family, bool emulateBold,
                                             std::unique_ptr<FontFile> file, PDFFontStyles style)
    : PDFFontDataFacade(std::move(family), FontFileFontMetrics(*file), style),
      fontFile_(std::move(file)),
      emulateBold_(emulateBold),
      emulateItalic_(style.Has(PDFFontStyle::Italic) && fontFile_->PostTable() &&
                     fontFile_->PostTable()->ItalicAngle() == 0) {}

core::String PDFFontFileDataFacade::FontFileBasedName() {
  if (FontFileNameTable* names = fontFile_->NameTable()) {
    const core::String mac = names->MacFamilyName();
    const core::String windows = names->FamilyName();
    const core::String postScript = names->PostScriptName();
    // An empty Macintosh name proves no difference, and an empty PostScript name would be no use
    // as an answer; both fall through to FontName.
    if (!mac.empty() && mac != windows && !postScript.empty()) return postScript;
  }
  return FontName();
}

PDFFontDescriptorData PDFFontFileDataFacade::CreateFontDescriptorData() {
  PDFFontDescriptorData data;
  const FontFileFontMetrics& metrics = Metrics();
  // The metrics are per unit of size; the descriptor takes thousandths of the em. The em
  // box is kept as left, top (the lower y), right, bottom (the upper y).
  data.Ascent = metrics.Ascent * 1000;
  data.Descent = metrics.Descent * 1000;
  // Top goes in as the second coordinate because it holds the lower y, the order a PDF rectangle
  // expects.
  data.BBox = PDFRectangle(metrics.EmBBox.Left, metrics.EmBBox.Top, metrics.EmBBox.Right,
                           metrics.EmBBox.Bottom);
  data.Bold = Bold();
  const FontFilePostTable* post = fontFile_->PostTable();
  data.ItalicAngle = post ? post->ItalicAngle() : 0;
  // The loca table has one offset more than there are glyphs, so 11 offsets mean 10 glyphs; the
  // clamp turns an empty table into 0 instead of -1.
  if (const FontFileMaxpTable* maxp = fontFile_->MaxpTable())
    data.GlyphCount = maxp->NumGlyphs();
  else if (const FontFileLocaTable* loca = fontFile_->LocaTable())
    data.GlyphCount = std::max(static_cast<int32_t>(loca->GlyphOffsets().size()) - 1, 0);
  // These are the descriptor flag bits of the PDF format. Symbolic (4) and Nonsymbolic (32)
  // exclude each other, so the set starts with exactly one. An upright, monospaced serif text font
  // ends at 32 + 1 + 2 = 35, and its italic style at 99.
  int32_t flags = IsSymbolFont() ? 4 : 32;
  if (const FontFileOS2Table* os2 = fontFile_->OS2Table()) {
    const FontFilePanose& panose = os2->Panose();
    if (panose.Proportion == 9) flags |= 1;
    if (panose.SerifStyle != 11 && panose.SerifStyle != 12 && panose.SerifStyle != 13) flags |= 2;
    if (panose.FamilyKind == 3) flags |= 8;
  }
  // The requested style sets this bit, not the program, so it is set for an emulated italic too,
  // where the angle above is 0.
  if (Italic()) flags |= 64;
  data.Flags = flags;
  return data;
}

// Only the glyph indexes matter to the program; the texts go into the ToUnicode map instead.
FontFile::Subset PDFFontFileDataFacade::CreateFontFileSubset(
    const std::map<int32_t, core::String>& glyphs) {
  std::set<int32_t> indexes;
  for (const auto& entry : glyphs) indexes.insert(entry.first);
  return fontFile_->CreateSubset(indexes);
}

double PDFFontFileDataFacade::GetGlyphWidth(int32_t glyphIndex) {
  return fontFile_->GetCharacterWidth(glyphIndex);
}

// --- Character sets and font objects -----------------------------------------------------

void PDFCharacterSet::AddSubset(const std::map<int32_t, core::String>& glyphs) {
  // The flag is raised only when emplace really inserts, so text made of known glyphs does not
  // cause the font to be rebuilt.
  for (const auto& [index, text] : glyphs)
    if (currentSet_.emplace(index, text).second) hasNewCharacters_ = true;
}

// Map and program are rebuilt from the whole set, not from the additions, since each replaces the
// previous one. The flag starts out true, so the first call does its work even for an empty set.
void PDFEditableFontObject::UpdateFont() {
  if (!charSet_.HasNewCharacters()) return;
  PDFCustomFont* font = GetPDFFont();
  if (font)
    font->SetCMap(PDFCMapStreamParser::Parse(
        PDFCharacterMapping::CreateCharacterMappingData(charSet_.CurrentSet(), u"RIROZI")));
  UpdateFontProgram(charSet_.CurrentSet());
  // Cleared last: if building the program throws, the characters still count as new and the next
  // call tries again.
  charSet_.SetHasNewCharacters(false);
}

// The facade is kept as a plain pointer and used at each later program update, so it must outlive
// those updates. No program is embedded here; that waits for the first UpdateFont.
PDFEmbeddedEditableFontObject::PDFEmbeddedEditableFontObject(PDFFontDataFacade* facade,
                                                             bool isUnsupportedFont)
    : PDFEditableFontObject(true), fontDataFacade_(facade), isUnsupportedFont_(isUnsupportedFont) {
  const PDFFontDescriptorData data = facade->CreateFontDescriptorData();
  font_ = MakeRef<PDFDeferredCIDType2Font>(nullptr, u"RIROZI+" + facade->FontName(), nullptr);
  auto descriptor = MakeRef<PDFCIDType2FontDescriptor>(font_.get());
  descriptor->SetFromData(data);
  font_->SetFontDescriptor(descriptor.get());
  // Copied after SetFromData, so that the descriptor carries the same prefixed name as the font,
  // as the PDF format requires.
  descriptor->FontName = font_->BaseFont();
}

void PDFEmbeddedEditableFontObject::UpdateFontProgram(
    const std::map<int32_t, core::String>& glyphs) {
  FontFile::Subset subset = fontDataFacade_->CreateFontFileSubset(glyphs);
  // The kind of subset decides how the font takes the bytes. For another kind the font keeps both
  // its program and its widths, so the two stay in step.
  if (subset.DataType == FontFileSubsetType::stTrueType)
    font_->SetFontFileData(std::move(subset.Data));
  else if (subset.DataType == FontFileSubsetType::stCFF)
    font_->SetOpenTypeCFFData(std::move(subset.Data));
  else
    return;
  std::map<int32_t, double> widths;
  for (const auto& entry : glyphs)
    widths.emplace(entry.first, fontDataFacade_->GetGlyphWidth(entry.first));
  font_->SetWidths(widths);
}

// --- Editable font data ------------------------------------------------------------------

PDFEditableFontData::PDFEditableFontData(Ref<IPDFFontObject> fontObject,
                                         std::unique_ptr<PDFFontDataFacade> facade,
                                         std::unique_ptr<PDFGlyphMapper> mapper)
    : fontDataFacade_(std::move(facade)),
      fontObject_(std::move(fontObject)),
      fontStyle_(fontDataFacade_->FontStyle()),
      mapper_(std::move(mapper)) {}

// Defined here because the header only forward-declares the mapper, and unique_ptr needs the
// complete type to delete it.
PDFEditableFontData::~PDFEditableFontData() = default;

Ref<PDFGlyphRun> PDFEditableFontData::CreateGlyphRun() const {
  return mapper_->CreateGlyphRun();
}

Ref<PDFGlyphRun> PDFEditableFontData::ProcessString(core::StringView text, uint32_t flags,
                                                    bool addToSubset) {
  PDFGlyphMappingResult result;
  {
    // GetTextWidth uses the same mapper under the same lock.
    const std::lock_guard lock(mapperLock_);
    result = mapper_->MapString(text, flags);
  }
  // The glyphs are only recorded here; the PDF font gets them at the next UpdateFont.
  if (addToSubset) fontObject_->AddSubset(result.Mapping);
  return result.GlyphRun;
}

double PDFEditableFontData::GetTextWidth(core::StringView text, const PDFTextState& textState,
                                         double fontSize) {
  if (fontSize <= 0 || text.empty()) return 0;
  // The divisor joins 1000, for widths in thousandths of the em, and 100, for scaling in percent.
  // At size 12 and scaling 100 the factor is 0.012, so a glyph 500 wide adds 6.
  const double scale = fontSize * textState.HorizontalScaling / 100000;
  double sum = 0;
  const std::lock_guard lock(mapperLock_);
  for (size_t i = 0; i < text.size(); ++i) {
    const double width = scale * fontDataFacade_->GetGlyphWidth(mapper_->GetGlyphIndex(text[i]));
    // Character spacing is added as it stands, not multiplied by the horizontal scaling.
    if (width > 0) sum += width + textState.CharacterSpacing;
    if (text[i] == u' ' && i + 1 < text.size()) sum += textState.WordSpacing;
  }
  return sum;
}

// --- Caches ------------------------------------------------------------------------------

void PDFEditableFontDataCache::Clear() {
  // Declared outside the locked block, so the fonts are released after the lock is dropped. Plain
  // pointers handed out earlier do not keep their fonts alive through this.
  std::map<std::pair<core::String, uint8_t>, Ref<PDFEditableFontData>> fonts;
  {
    const std::lock_guard lock(lock_);
    fonts.swap(fontCache_);
  }
}

void PDFEditableFontDataCache::UpdateFonts() {
  const std::lock_guard lock(lock_);
  for (const auto& entry : fontCache_) entry.second->UpdateFont();
}

size_t PDFEditableFontDataCache::Count() {
  const std::lock_guard lock(lock_);
  return fontCache_.size();
}

// `create` runs with the lock held, so it must not call back into this cache: the mutex is not
// recursive. Styles that differ in any bit get separate fonts. The pointer returned is borrowed
// from the cache.
PDFEditableFontData* PDFEditableFontDataCache::GetOrCreate(
    const core::String& family, PDFFontStyles style,
    const std::function<Ref<PDFEditableFontData>()>& create) {
  const std::lock_guard lock(lock_);
  Ref<PDFEditableFontData>& data = fontCache_[{family, style.Bits()}];
  if (!data) data = create();
  return data.get();
}

PDFGDIEditableFontDataCache::PDFGDIEditableFontDataCache(InstalledFamilyTest installed)
    : installed_(std::move(installed)) {
  // An empty function counts as no test given. The default asks for the plain face, because the
  // question is whether the family exists, not whether it has the style.
  if (!installed_)
    installed_ = [](const core::String& family) {
      platform::fonts::FontFaceLocation location;
      return platform::fonts::ResolveInstalledFace(family, false, false, location);
    };
}

PDFEditableFontData* PDFGDIEditableFontDataCache::SearchFontData(const core::String& family,
                                                                 PDFFontStyles style) {
  return GetFontData(family, style, installed_(family));
}

PDFEditableFontData* PDFGDIEditableFontDataCache::GetFontData(const core::String& family,
                                                              PDFFontStyles style, bool installed) {
  if (!installed) return nullptr;
  // Capturing by reference is fine because the function is called, if at all, before GetOrCreate
  // returns.
  return GetOrCreate(family, style, [&] { return CreateFontData(family, style); });
}

Ref<PDFEditableFontData> PDFGDIEditableFontDataCache::CreateFontData(const core::String& family,
                                                                     PDFFontStyles style) {
  const bool bold = style.Has(PDFFontStyle::Bold);
  const bool italic = style.Has(PDFFontStyle::Italic);
  platform::fonts::InstalledFontFile installed;
  // After a failed read the font file is built from no bytes, whatever the call may have left in
  // the buffer.
  if (!platform::fonts::ReadInstalledFontFile(family, bold, italic, installed))
    installed.Data.clear();
  auto file = std::make_unique<FontFile>(installed.Data);
  // A bold style for which fontconfig answers the regular face is drawn emboldened.
  bool emulateBold = false;
  platform::fonts::FontFaceLocation regular;
  // The index is compared as well as the file, because the faces of a font collection share one
  // file. The regular face is looked up with the same italic setting, so a bold italic is compared
  // with the plain italic.
  if (bold && !installed.Data.empty() &&
      platform::fonts::ResolveInstalledFace(family, false, italic, regular))
    emulateBold =
        regular.File == installed.Location.File && regular.Index == installed.Location.Index;
  // Asked now, because the next statement moves the file into the facade.
  const bool unsupported = !file->IsTrueTypeFont();
  auto facade =
      std::make_unique<PDFFontFileDataFacade>(family, emulateBold, std::move(file), style);
  // The mapper and the font object both refer to what the facade holds, so they are made before it
  // is moved away. Moving the unique_ptr leaves the facade at its address, and these references
  // stay valid.
  auto mapper = std::make_unique<PDFEmbeddedGlyphMapper>(facade->GetFontFile());
  auto object = MakeRef<PDFEmbeddedEditableFontObject>(facade.get(), unsupported);
  return MakeRef<PDFEditableFontData>(object, std::move(facade), std::move(mapper));
}

}  // namespace qv::pdf

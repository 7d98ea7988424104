// The font provider: editable fonts by family and style, the family of a font-setting
// command's font through its substitute, and the fallback families.
#include "pdf/model/font_provider.h"

#include "pdf/fonts/font_registrator.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/model/font_substitution.h"

namespace qv::pdf {

// The infos go to the substitution helper, which takes the shared installed families when the
// pointer is null. The folder is kept for the registrators that CreateSubstituteFontData makes.
PDFFontProvider::PDFFontProvider(core::String folder,
                                 std::shared_ptr<const PDFFontFamilyInfos> infos,
                                 PDFGDIEditableFontDataCache::InstalledFamilyTest installed)
    : substitutionHelper_(std::make_unique<PDFGDIFontSubstitutionHelper>(std::move(infos))),
      cache_(std::make_unique<PDFGDIEditableFontDataCache>(std::move(installed))),
      folderName_(std::move(folder)) {}

// Defined here because the header only forward-declares the substitution helper, and its
// unique_ptr needs the complete type to delete it.
PDFFontProvider::~PDFFontProvider() = default;

const PDFFontFamilyInfos& PDFFontProvider::FontFamilyInfos() const {
  return substitutionHelper_->FontFamilyInfos();
}

PDFFontRegistrationData PDFFontProvider::CreateSubstituteFontData(const PDFCustomFont& font) {
  std::unique_ptr<PDFFontCustomRegistrator> registrator;
  try {
    registrator =
        PDFFontCustomRegistrator::CreateRegistrator(substitutionHelper_.get(), font, folderName_);
  } catch (const core::Exception&) {
    // A folder that cannot be made leaves the font's own names.
  }
  // The registrator lives for this call alone; without one, the data carry the font's own name,
  // weight, slant and pitch.
  if (registrator) return registrator->CreateSubstituteFontData();
  return PDFFontRegistrationData::Create(font.Name(), font.Weight(), font.Italic(), false, false,
                                         font.PitchAndFamily(), nullptr);
}

void PDFFontProvider::Clear() {
  cache_->Clear();
}

PDFEditableFontData* PDFFontProvider::SearchFontData(const core::String& family, uint32_t style) {
  PDFFontStyles styles;
  if (style & kPDFFontProviderBold) styles.Include(PDFFontStyle::Bold);
  if (style & kPDFFontProviderItalic) styles.Include(PDFFontStyle::Italic);
  return cache_->SearchFontData(family, styles);
}

PDFEditableFontData* PDFFontProvider::GetFontData(const PDFSetTextFontCommand* command) {
  if (!command) return SearchFontData(u"Times New Roman", 0);
  core::String family;
  uint32_t style = 0;
  uint8_t pitchAndFamily = 0;
  if (const PDFCustomFont* font = command->Font()) {
    const PDFFontRegistrationData data = CreateSubstituteFontData(*font);
    family = data.Name;
    // A weight of 500 already asks for the bold face, as does the 700 that the substitution gives
    // for bold style words; 400 stays regular.
    if (data.Weight > 400) style |= kPDFFontProviderBold;
    if (data.Italic) style |= kPDFFontProviderItalic;
    pitchAndFamily = data.PitchAndFamily;
  } else {
    // With a name but no font object, style and pitch stay 0, so the fallback below depends on the
    // name alone.
    family = command->FontName();
  }
  const bool emptyName = family.empty();
  if (emptyName) family = u"Times New Roman";
  PDFEditableFontData* result = SearchFontData(family, style);
  // An empty name has just been searched as Times New Roman, so a miss is final and returns null.
  if (result || emptyName) return result;
  core::String fallback;
  // Words in the name win over the pitch byte, which is compared whole: 17 matches neither 16 nor
  // 1 and ends at Arial. A missing "Courier Std" is retried as "Courier".
  if (family.find(u"Times New Roman") != core::String::npos ||
      family.find(u"TimesNewRoman") != core::String::npos)
    fallback = u"TimesNewRoman";
  else if (family.find(u"Courier") != core::String::npos)
    fallback = u"Courier";
  else if (family.find(u"Arial") != core::String::npos)
    fallback = u"Arial";
  else if (pitchAndFamily == 16)
    fallback = u"Times New Roman";
  else if (pitchAndFamily == 1)
    fallback = u"Courier New";
  else
    fallback = u"Arial";
  // The fallback keeps the bold and italic bits. It can be missing too, so callers must expect
  // null.
  return SearchFontData(fallback, style);
}

}  // namespace qv::pdf

// The document's font provider: the fonts new text is written with (form-field
// appearances), found by family and style among the installed fonts, with the family of a
// font-setting command's font chosen as its substitute is, and fallbacks to the usual
// families.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "pdf/fonts/editable_font.h"
#include "pdf/fonts/text_state.h"

namespace qv::pdf {

class PDFCustomFont;
class PDFFontFamilyInfos;
class PDFGDIFontSubstitutionHelper;
class PDFSetTextFontCommand;

// Style bits of SearchFontData.
constexpr uint32_t kPDFFontProviderBold = 1;
constexpr uint32_t kPDFFontProviderItalic = 2;

class IPDFFontProvider {
 public:
  virtual ~IPDFFontProvider() = default;
  // The editable font of an installed family in the style bits; null when it is missing.
  virtual PDFEditableFontData* SearchFontData(const core::String& family, uint32_t style) = 0;
  // The editable font for text written as the command selects (null command: Times New
  // Roman).
  virtual PDFEditableFontData* GetFontData(const PDFSetTextFontCommand* command) = 0;
};

class PDFFontProvider : public IPDFFontProvider {
 public:
  // The folder for programs written out while choosing substitutes; the installed-family
  // test of the cache (by default fontconfig's).
  explicit PDFFontProvider(core::String folder,
                           std::shared_ptr<const PDFFontFamilyInfos> infos = nullptr,
                           PDFGDIEditableFontDataCache::InstalledFamilyTest installed = {});
  ~PDFFontProvider() override;

  // The substitute's data of the font, from its registrator (freed afterwards).
  PDFFontRegistrationData CreateSubstituteFontData(const PDFCustomFont& font);
  void Clear();
  PDFEditableFontData* SearchFontData(const core::String& family, uint32_t style) override;
  PDFEditableFontData* GetFontData(const PDFSetTextFontCommand* command) override;
  const PDFGDIFontSubstitutionHelper& SubstitutionHelper() const { return *substitutionHelper_; }
  const PDFFontFamilyInfos& FontFamilyInfos() const;

 private:
  std::unique_ptr<PDFGDIFontSubstitutionHelper> substitutionHelper_;
  std::unique_ptr<PDFGDIEditableFontDataCache> cache_;
  core::String folderName_;
};

}  // namespace qv::pdf

// Registering the programs of PDF fonts with the platform's private font registry, so that
// text is drawn with them: TrueType programs from memory, bare CFF programs wrapped into
// OpenType first, classic Type 1 programs through a ".pfb" and a ".pfm" file; a font whose
// program cannot be registered gets an installed substitute instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/text_state.h"

namespace qv::pdf {

class PDFCustomFont;
class PDFType1FontProgramFacade;

// The installed family, weight and italic flag chosen for a font.
struct PDFFontRegistratorParameters {
  core::String Name;
  int32_t Weight = 400;
  bool IsItalic = false;
};

// Answers whether a normalized family name may be taken from the known families.
using PDFFontFamilyFilter = std::function<bool(const core::String& family)>;

// What chooses an installed substitute for a font (the document model's substitution
// helper implements it).
class PDFFontSubstitutionHelper {
 public:
  virtual ~PDFFontSubstitutionHelper() = default;
  virtual PDFFontRegistratorParameters GetSubstituteFontParameters(
      const PDFCustomFont& font, const PDFFontFamilyFilter& filter) const = 0;
};

// The base of the registrators: one per PDF font, kept while the registered program is
// used; freeing it unregisters. The font and the helper are not owned.
class PDFFontCustomRegistrator {
 public:
  PDFFontCustomRegistrator(const PDFCustomFont& font, const PDFFontSubstitutionHelper* helper)
      : font_(font), helper_(helper) {}
  virtual ~PDFFontCustomRegistrator() = default;
  PDFFontCustomRegistrator(const PDFFontCustomRegistrator&) = delete;
  PDFFontCustomRegistrator& operator=(const PDFFontCustomRegistrator&) = delete;

  // The registrator that fits the font's program facade. A Type 1 program's files go in
  // the folder (ending in '/'), which is made when missing; a folder that cannot be made
  // raises PDFException "Cannot create temp directory".
  static std::unique_ptr<PDFFontCustomRegistrator> CreateRegistrator(
      const PDFFontSubstitutionHelper* helper, const PDFCustomFont& font,
      const core::String& folder);
  // A new folder name for a document's font files: a GUID folder below $TMPDIR (else the
  // system's temporary folder), ending in '/'; not made here.
  static core::String NewTemporaryFolder();

  // The registered program's data (Registrator is this registrator), or, when nothing was
  // registered, the substitute's (no registrator: the caller frees this one at once).
  PDFFontRegistrationData Register();
  // The name the program was registered under; empty when it was not.
  virtual core::String RegisterFontProgram() = 0;
  virtual void Unregister() = 0;
  // The font's own name, weight, italic flag and pitch and family.
  virtual PDFFontRegistrationData CreateSubstituteFontData();

 protected:
  const PDFCustomFont& font_;
  const PDFFontSubstitutionHelper* helper_;
};

// Programs registered from memory under the font's unique name.
class PDFFontInMemoryRegistrator : public PDFFontCustomRegistrator {
 public:
  PDFFontInMemoryRegistrator(const PDFCustomFont& font, const PDFFontSubstitutionHelper* helper,
                             std::vector<uint8_t> fontFileData)
      : PDFFontCustomRegistrator(font, helper), fontFileData_(std::move(fontFileData)) {}
  ~PDFFontInMemoryRegistrator() override { PDFFontInMemoryRegistrator::Unregister(); }
  core::String RegisterFontProgram() override;
  void Unregister() override;
  const std::vector<uint8_t>& FontFileData() const { return fontFileData_; }

 private:
  std::vector<uint8_t> fontFileData_;
  uint64_t fontHandle_ = 0;
};

// The substitute of a TrueType font never takes "symbol" from the known families, and a
// Lucida Console substitute is fixed-pitch.
class PDFTrueTypeFontRegistrator : public PDFFontInMemoryRegistrator {
 public:
  using PDFFontInMemoryRegistrator::PDFFontInMemoryRegistrator;
  PDFFontRegistrationData CreateSubstituteFontData() override;
};

class PDFOpenTypeFontRegistrator : public PDFFontInMemoryRegistrator {
 public:
  using PDFFontInMemoryRegistrator::PDFFontInMemoryRegistrator;
  PDFFontRegistrationData CreateSubstituteFontData() override;
};

// A Type 1 program written as "<folder><GUID>.pfb" and ".pfm" (written when the registrator
// is made, deleted when it is freed), registered under the font's unique name.
class PDFType1FontRegistrator : public PDFFontCustomRegistrator {
 public:
  PDFType1FontRegistrator(const PDFCustomFont& font, const PDFFontSubstitutionHelper* helper,
                          const PDFType1FontProgramFacade& facade, const core::String& folder);
  ~PDFType1FontRegistrator() override;
  core::String RegisterFontProgram() override;
  void Unregister() override;
  const core::String& PfbFileName() const { return pfbFileName_; }
  const core::String& PfmFileName() const { return pfmFileName_; }
  // The ".pfm" path, "|", the ".pfb" path.
  const core::String& FontResourceName() const { return fontResourceName_; }

 private:
  core::String fontName_;
  core::String pfbFileName_;
  core::String pfmFileName_;
  core::String fontResourceName_;
  uint64_t fontHandle_ = 0;
};

// Writes the two files of a Type 1 program: the ".pfb" segments (a hexadecimal eexec part
// made binary, the trailer of 512 zeros when the program has none) and the ".pfm" metrics
// of the font's descriptor; answers the family name written into them (the unique name).
class PDFType1FontFileCreator {
 public:
  static core::String CreateType1FontFiles(const PDFCustomFont& font,
                                           const PDFType1FontProgramFacade& facade,
                                           const core::String& pfmFileName,
                                           const core::String& pfbFileName);
  static std::vector<uint8_t> PfbData(const PDFType1FontProgramFacade& facade);
  static std::vector<uint8_t> PfmData(const PDFCustomFont& font, core::StringView familyName);
};

class PDFOpenTypeFontCreator {
 public:
  // The OpenType program built around the font's CFF facade; empty without one.
  static std::vector<uint8_t> GetFontFileData(const PDFCustomFont& font);
};

}  // namespace qv::pdf

// Registrators of PDF font programs, and the Type 1 ".pfb" and ".pfm" files.
#include "pdf/fonts/font_registrator.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "core/temp_files.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_program.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "platform/fonts/private_fonts.h"

namespace qv::pdf {

namespace {

// A GUID in its registry form without braces: 8-4-4-4-12 hexadecimal digits.
core::String RegistratorGuidText() {
  // Pieces are joined until 32 digits are there and the excess is cut, so each substr below has
  // its full length. For example, "0123456789abcdef0123456789abcdef" becomes
  // "01234567-89ab-cdef-0123-456789abcdef".
  core::String digits = PDFUtils::GenerateGUID();
  while (digits.size() < 32) digits += PDFUtils::GenerateGUID();
  digits.resize(32);
  return digits.substr(0, 8) + u"-" + digits.substr(8, 4) + u"-" + digits.substr(12, 4) + u"-" +
         digits.substr(16, 4) + u"-" + digits.substr(20, 12);
}

// Writes the low 16 bits, low byte first, and drops the bits above them. Negative values come out
// in two's complement: -500 is 0xFE0C and gives the bytes 0C FE.
void RegistratorLittle16(std::vector<uint8_t>& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void RegistratorLittle32(std::vector<uint8_t>& out, uint32_t value) {
  RegistratorLittle16(out, static_cast<int32_t>(value & 0xFFFF));
  RegistratorLittle16(out, static_cast<int32_t>(value >> 16));
}

// Overwrites four bytes in place, low byte first. They must already be in the buffer, since
// nothing here makes it grow; PfmData uses this for offsets it learns only after writing what
// follows them.
void RegistratorPut32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One PFB segment: 128, the type and the 32-bit length, then the bytes.
void RegistratorSegment(std::vector<uint8_t>& out, uint8_t type, std::span<const uint8_t> bytes) {
  out.push_back(128);
  out.push_back(type);
  // The length is little-endian: five bytes of type 1 start with 80 01 05 00 00 00. An empty span
  // still gives this six-byte header.
  RegistratorLittle32(out, static_cast<uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void RegistratorWriteFile(const core::String& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(core::U8(path).c_str(), "wb");
  if (!file) throw core::Exception(u"Cannot create the file \"" + path + u"\".");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed first, so a short write does not leave it open. The result of fclose counts
  // too, because buffered bytes may reach the disk only then and fail there.
  if (std::fclose(file) != 0 || !written)
    throw core::Exception(u"Cannot write the file \"" + path + u"\".");
}

}  // namespace

// --- Base --------------------------------------------------------------------------------

std::unique_ptr<PDFFontCustomRegistrator> PDFFontCustomRegistrator::CreateRegistrator(
    const PDFFontSubstitutionHelper* helper, const PDFCustomFont& font,
    const core::String& folder) {
  // A program that cannot be prepared is drawn with a substitute, as a missing one is.
  const PDFFontProgramFacade* facade = nullptr;
  try {
    facade = font.FontProgramFacade();
  } catch (const core::Exception&) {
  }
  // The kind of the prepared program decides first, and the kind of the PDF font matters only when
  // none of these casts settles it. A cast of a null facade gives null, so a failed preparation
  // falls through to the end.
  if (const auto* trueType = dynamic_cast<const PDFTrueTypeFontProgramFacade*>(facade))
    return std::make_unique<PDFTrueTypeFontRegistrator>(font, helper, trueType->FontFileData());
  if (const auto* type1 = dynamic_cast<const PDFType1FontProgramFacade*>(facade)) {
    // Only the Type 1 registrator needs the folder, as its constructor writes files there. The
    // folder is looked for first because create_directories returns false for a directory that
    // already exists.
    std::error_code error;
    const std::filesystem::path path(core::U8(folder));
    if (!std::filesystem::is_directory(path, error) &&
        (!std::filesystem::create_directories(path, error) || error))
      throw PDFException(u"Cannot create temp directory");
    return std::make_unique<PDFType1FontRegistrator>(font, helper, *type1, folder);
  }
  const bool trueTypeFont =
      dynamic_cast<const PDFTrueTypeFont*>(&font) || dynamic_cast<const PDFCIDType2Font*>(&font);
  // A CFF program goes this way even in a font declared as TrueType. Other fonts that are not
  // TrueType come here without a CFF program as well; their data is then empty, which makes
  // Register choose a substitute.
  if (dynamic_cast<const PDFCFFFontProgramFacade*>(facade) || !trueTypeFont)
    return std::make_unique<PDFOpenTypeFontRegistrator>(
        font, helper, PDFOpenTypeFontCreator::GetFontFileData(font));
  // A TrueType font without a usable program gets empty data on purpose: registration yields no
  // name, and the substitute is chosen by the TrueType rules.
  return std::make_unique<PDFTrueTypeFontRegistrator>(font, helper, std::vector<uint8_t>{});
}

core::String PDFFontCustomRegistrator::NewTemporaryFolder() {
  // The closing slash is needed, as the Type 1 registrator appends its file names to the folder by
  // plain concatenation.
  return core::GetTempPath() + RegistratorGuidText() + u"/";
}

// An empty name from RegisterFontProgram is the sign that there is no program or that the system
// refused it, and leads to the substitute instead of an error. Only data for a registered program
// carries this registrator; the substitutes pass null.
PDFFontRegistrationData PDFFontCustomRegistrator::Register() {
  core::String name = RegisterFontProgram();
  if (name.empty()) return CreateSubstituteFontData();
  return PDFFontRegistrationData::Create(std::move(name), font_.Weight(), false, false, true, 0,
                                         this);
}

PDFFontRegistrationData PDFFontCustomRegistrator::CreateSubstituteFontData() {
  return PDFFontRegistrationData::Create(font_.Name(), font_.Weight(), font_.Italic(), false, false,
                                         font_.PitchAndFamily(), nullptr);
}

// --- In memory ---------------------------------------------------------------------------

core::String PDFFontInMemoryRegistrator::RegisterFontProgram() {
  if (fontFileData_.empty()) return {};
  // The handle makes repeated calls register the program once. After a failure it is still zero,
  // so the next call tries again.
  if (!fontHandle_)
    fontHandle_ = platform::fonts::AddPrivateFontFromMemory(font_.UniqueName(), fontFileData_);
  return fontHandle_ ? font_.UniqueName() : core::String();
}

void PDFFontInMemoryRegistrator::Unregister() {
  // The handle is cleared only when the removal succeeds. Otherwise the font still counts as
  // registered, and a later call can try to remove it again.
  if (fontHandle_ && platform::fonts::RemovePrivateFont(fontHandle_)) fontHandle_ = 0;
}

PDFFontRegistrationData PDFTrueTypeFontRegistrator::CreateSubstituteFontData() {
  if (!helper_) return PDFFontCustomRegistrator::CreateSubstituteFontData();
  const PDFFontRegistratorParameters parameters =
      helper_->GetSubstituteFontParameters(font_, PDFFontFamilyFilter());
  uint8_t pitchAndFamily = font_.PitchAndFamily();
  // Lucida Console is monospaced, so the variable-pitch bit (2) is cleared and the fixed-pitch bit
  // (1) set, whatever the PDF font says. The family bits stay: 50 becomes 49.
  if (parameters.Name == u"LucidaConsole" || parameters.Name == u"Lucida Console")
    pitchAndFamily = static_cast<uint8_t>((pitchAndFamily & ~2) | 1);
  return PDFFontRegistrationData::Create(parameters.Name, parameters.Weight, parameters.IsItalic,
                                         false, false, pitchAndFamily, nullptr);
}

PDFFontRegistrationData PDFOpenTypeFontRegistrator::CreateSubstituteFontData() {
  if (!helper_) return PDFFontCustomRegistrator::CreateSubstituteFontData();
  const PDFFontRegistratorParameters parameters =
      helper_->GetSubstituteFontParameters(font_, PDFFontFamilyFilter());
  return PDFFontRegistrationData::Create(parameters.Name, parameters.Weight, parameters.IsItalic,
                                         false, false, font_.PitchAndFamily(), nullptr);
}

std::vector<uint8_t> PDFOpenTypeFontCreator::GetFontFileData(const PDFCustomFont& font) {
  const PDFFontProgramFacade* facade = nullptr;
  try {
    facade = font.FontProgramFacade();
  } catch (const core::Exception&) {
  }
  const auto* cff = dynamic_cast<const PDFCFFFontProgramFacade*>(facade);
  // This covers a facade that failed, one that is absent and one of another kind. The empty result
  // makes the registrator fall back to a substitute.
  if (!cff) return {};
  const std::unique_ptr<FontFile> file = FontFileHelper::CreateOpenTypeFile(*cff, font);
  return file->GetData();
}

// --- Type 1 ------------------------------------------------------------------------------

PDFType1FontRegistrator::PDFType1FontRegistrator(const PDFCustomFont& font,
                                                 const PDFFontSubstitutionHelper* helper,
                                                 const PDFType1FontProgramFacade& facade,
                                                 const core::String& folder)
    : PDFFontCustomRegistrator(font, helper) {
  // Both files share one new base name, so they stay recognizable as a pair and registrators using
  // the same folder do not collide.
  const core::String base = folder + RegistratorGuidText();
  pfmFileName_ = base + u".pfm";
  pfbFileName_ = base + u".pfb";
  fontResourceName_ = pfmFileName_ + u"|" + pfbFileName_;
  // The files are written during construction, so they exist before RegisterFontProgram hands
  // their paths to the system. A write error leaves the constructor as an exception.
  fontName_ =
      PDFType1FontFileCreator::CreateType1FontFiles(font, facade, pfmFileName_, pfbFileName_);
}

PDFType1FontRegistrator::~PDFType1FontRegistrator() {
  // The font is released before its files are deleted, as the system may still be using them. The
  // error_code overloads keep a missing or locked file from throwing out of the destructor.
  Unregister();
  std::error_code error;
  std::filesystem::remove(core::U8(pfbFileName_), error);
  std::filesystem::remove(core::U8(pfmFileName_), error);
}

core::String PDFType1FontRegistrator::RegisterFontProgram() {
  if (!fontHandle_)
    fontHandle_ =
        platform::fonts::AddPrivateFontFromFiles(core::U8(pfbFileName_), core::U8(pfmFileName_));
  return fontHandle_ ? fontName_ : core::String();
}

void PDFType1FontRegistrator::Unregister() {
  if (fontHandle_) platform::fonts::RemovePrivateFont(fontHandle_);
  // Unlike the in-memory registrator, this one drops the handle whatever the removal returns, so a
  // second call does nothing.
  fontHandle_ = 0;
}

core::String PDFType1FontFileCreator::CreateType1FontFiles(const PDFCustomFont& font,
                                                           const PDFType1FontProgramFacade& facade,
                                                           const core::String& pfmFileName,
                                                           const core::String& pfbFileName) {
  // The same name goes into the metrics file as the face name and back to the caller, so the name
  // used to select the font matches the registered one.
  const core::String& name = font.UniqueName();
  RegistratorWriteFile(pfbFileName, PfbData(facade));
  RegistratorWriteFile(pfmFileName, PfmData(font, name));
  return name;
}

std::vector<uint8_t> PDFType1FontFileCreator::PfbData(const PDFType1FontProgramFacade& facade) {
  const PDFType1FontFileData& program = facade.FontFile();
  const std::span<const uint8_t> data = program.Bytes();
  // Cuts a range down to what the data holds, since the lengths come from the font. The offset is
  // limited first, so the upper bound for the length cannot be negative. With 100 bytes, part(90,
  // 50) gives the last 10 and part(120, 5) gives none.
  const auto part = [&data](int64_t offset, int64_t length) {
    offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(data.size()));
    length = std::clamp<int64_t>(length, 0, static_cast<int64_t>(data.size()) - offset);
    return data.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
  };
  const int64_t plain = program.PlainTextLength;
  const int64_t cipher = program.CipherTextLength;
  std::vector<uint8_t> out;
  RegistratorSegment(out, 1, part(0, plain));
  // The binary segment holds binary eexec text: a hexadecimal part is decrypted and
  // encrypted again.
  const std::span<const uint8_t> eexec = part(plain, cipher);
  if (eexec.size() >= 4 && PDFType1FontEexecCipher::IsASCIICipher(eexec, 0)) {
    PDFType1FontEexecASCIICipher decrypt{eexec};
    const std::vector<uint8_t> clear = decrypt.Decrypt();
    PDFType1FontEexecBinaryCipher encrypt{std::span<const uint8_t>(clear)};
    RegistratorSegment(out, 2, encrypt.Encrypt());
  } else {
    RegistratorSegment(out, 2, eexec);
  }
  if (program.NullSegmentLength != 0) {
    RegistratorSegment(out, 1, part(plain + cipher, program.NullSegmentLength));
  } else {
    // An encrypted Type 1 part has to be followed by 512 zeros and cleartomark, so they are
    // supplied when the program has no such section. This segment is 526 bytes long.
    const std::string trailer = "\n" + std::string(512, '0') + "\ncleartomark\r";
    RegistratorSegment(out, 1,
                       std::span(reinterpret_cast<const uint8_t*>(trailer.data()), trailer.size()));
  }
  // The end marker is just these two bytes, with no length after them.
  out.push_back(128);
  out.push_back(3);
  return out;
}

std::vector<uint8_t> PDFType1FontFileCreator::PfmData(const PDFCustomFont& font,
                                                      core::StringView familyName) {
  int32_t top = 0, height = 0, weight = 400, avgWidth = 0, maxWidth = 0, capHeight = 0;
  int32_t xHeight = 0, ascent = 0, descent = 0;
  uint8_t pitchAndFamily = 48;
  if (const PDFCustomFontDescriptor* d = font.FontDescriptor()) {
    // Rounds up and limits to the signed 16-bit range of the fields before the conversion to an
    // integer: 718.2 gives 719 and 40000 gives 32767.
    const auto up = [](double value) {
      return static_cast<int32_t>(std::clamp(std::ceil(value), -32768.0, 32767.0));
    };
    top = up(d->FontBBox.Top);
    // The part of the box height beyond the 1000-unit em, or zero: a height of 1207.5 gives 208,
    // and 900 gives 0.
    height = std::max(up(std::fabs(double{d->FontBBox.GetHeight()}) - 1000), 0);
    weight = d->FontWeight;
    avgWidth = up(d->AvgWidth);
    maxWidth = up(d->MaxWidth);
    capHeight = up(d->CapHeight);
    xHeight = up(d->XHeight);
    ascent = up(d->GetAscent());
    descent = up(std::fabs(d->GetDescent()));
    // Serif is tested before script, so a font flagged as both gets 16. Flags of 34 (32 + 2) also
    // give 16.
    pitchAndFamily = (d->Flags & 2) ? 16 : (d->Flags & 8) ? 64 : 48;
    if (d->Flags & 1) pitchAndFamily |= 1;
  }
  std::vector<uint8_t> out;
  RegistratorLittle16(out, 256);
  RegistratorLittle32(out, 0);  // the file's size, below
  // Six bytes are written so far; 60 zeros bring the header to offset 66. The offsets used further
  // down are fixed, so no field may change its size.
  out.resize(66, 0);
  for (const int32_t v : {129, 10, 300, 300, top, height, 196}) RegistratorLittle16(out, v);
  out.insert(out.end(), {0, 0, 0});
  RegistratorLittle16(out, weight);
  out.push_back(0);
  RegistratorLittle16(out, 0);
  RegistratorLittle16(out, 1000);
  out.push_back(pitchAndFamily);
  RegistratorLittle16(out, avgWidth);
  RegistratorLittle16(out, maxWidth);
  // The first and last character are both 32, which is why the extent table at the end has a
  // single entry.
  out.insert(out.end(), {32, 32, 0, 0});
  RegistratorLittle16(out, 0);
  // 199 is where "PostScript" starts and 210, eleven bytes later with its terminator, is where the
  // face name starts.
  for (const uint32_t v : {199u, 210u, 0u, 0u}) RegistratorLittle32(out, v);
  RegistratorLittle16(out, 30);
  // These fields start at offset 119, and 147 is the position right after them. The second and
  // sixth, at 119 + 4 = 123 and 119 + 20 = 139, are filled in at the end.
  for (const uint32_t v : {147u, 0u, 0u, 0u, 0u, 0u, 0u}) RegistratorLittle32(out, v);
  // This block takes 52 bytes, the size in its first field: 32 for these values, 12 zeros, two
  // 16-bit numbers and 4 more zeros. It runs from 147 to 199.
  for (const int32_t v : {52, 240, 0, 1000, 3, 1000, 1000, capHeight, xHeight, ascent, descent, 0,
                          -500, 250, 500, 500})
    RegistratorLittle16(out, v);
  out.resize(out.size() + 12, 0);
  RegistratorLittle16(out, 405);
  RegistratorLittle16(out, 50);
  out.resize(out.size() + 4, 0);
  for (const char c : std::string_view("PostScript")) out.push_back(static_cast<uint8_t>(c));
  out.push_back(0);
  for (const char16_t c : familyName) out.push_back(static_cast<uint8_t>(c));
  out.push_back(0);
  const size_t driverInfo = out.size();
  for (const char16_t c : familyName) out.push_back(static_cast<uint8_t>(c));
  out.push_back(0);
  const size_t extentTable = out.size();
  RegistratorLittle16(out, 0);
  // The name's length moves everything after offset 210, so these three values are known only now.
  // A six-letter name puts the driver information at 217 and the extent table at 224, and the file
  // is 226 bytes long.
  RegistratorPut32(out, 2, static_cast<uint32_t>(out.size()));
  RegistratorPut32(out, 123, static_cast<uint32_t>(extentTable));
  RegistratorPut32(out, 139, static_cast<uint32_t>(driverInfo));
  return out;
}

}  // namespace qv::pdf

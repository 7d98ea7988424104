// The export entry and the report export provider.
#include "pdf/writers/export/export_entry.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>

#include "core/atomic_file_stream.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/export_signature.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"

namespace qv::pdf {

namespace {

constexpr char16_t kSettingsSection[] = u"PDFSettings";
constexpr char16_t kProducer[] = u"QV Office";

// Ties a settings key to the action it permits. Loading and saving both walk the one table, so a
// new permission needs only a new row.
struct PermissionKey {
  const char16_t* Key;
  PSPDFDocumentAction Action;
};
constexpr PermissionKey kPermissionKeys[] = {
    {u"AllowComments", PSPDFDocumentAction::pdaComment},
    {u"AllowContentCopy", PSPDFDocumentAction::pdaContentCopy},
    {u"AllowContentEdit", PSPDFDocumentAction::pdaContentEdit},
    {u"AllowDocumentAssemble", PSPDFDocumentAction::pdaDocumentAssemble},
    {u"AllowPrint", PSPDFDocumentAction::pdaPrint},
    {u"AllowPrintHiResolution", PSPDFDocumentAction::pdaPrintHighResolution}};

// The enum's value is the bit's position in AllowActions, so it has to stay below 8 to survive the
// cast.
uint8_t ActionBit(PSPDFDocumentAction a) {
  return static_cast<uint8_t>(1u << static_cast<uint8_t>(a));
}

}  // namespace

core::String LoggedOnUserName() {
  struct passwd pw {};
  struct passwd* result = nullptr;
  char buffer[4096];
  // A zero return with a null result means that there is no entry for the user. An entry too large
  // for the buffer is reported as an error; both cases give an empty name.
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &result) != 0 || !result || !pw.pw_name)
    return {};
  // pw_name points into the local buffer, so the text is converted before the function returns.
  core::String name = core::U16(pw.pw_name);
  if (name.size() > 256) name.resize(256);
  return name;
}

core::String ChangeToPDFExtension(const core::String& fileName) {
  return core::ChangeFileExt(fileName, u".pdf");
}

// Options.

PSPDFReportExportOptions::PSPDFReportExportOptions() = default;

// The default is not stored: until a creator is assigned, each call looks the user up again.
core::String PSPDFReportExportOptions::Creator() const {
  return isCreatorAssigned_ ? creator_ : LoggedOnUserName();
}

void PSPDFReportExportOptions::SetCreator(const core::String& v) {
  // Compared with the effective value, so assigning the current default does not count as an
  // assignment and the option keeps following that default.
  if (v == Creator()) return;
  creator_ = v;
  isCreatorAssigned_ = true;
}

core::String PSPDFReportExportOptions::Title() const {
  return isTitleAssigned_ ? title_ : core::String(u"NewReport");
}

void PSPDFReportExportOptions::SetTitle(const core::String& v) {
  if (v == Title()) return;
  title_ = v;
  isTitleAssigned_ = true;
}

// Follows the title until a name of its own is set. With the title "Sales", setting "Sales" here
// changes nothing, and a later title still carries over to the file name.
core::String PSPDFReportExportOptions::DefaultFileName() const {
  return defaultFileNameAssigned_ ? defaultFileName_ : Title();
}

void PSPDFReportExportOptions::SetDefaultFileName(const core::String& v) {
  if (v == DefaultFileName()) return;
  defaultFileName_ = v;
  defaultFileNameAssigned_ = true;
}

// Without the section every option keeps its value. With it, a missing key sets its option to the
// default given here, not to the value held before. Document information, page range and passwords
// are not among the stored settings.
void PSPDFReportExportOptions::LoadFromIni(const core::IniFile& ini) {
  const char16_t* s = kSettingsSection;
  if (!ini.SectionExists(s)) return;
  EmbedFonts = ini.ReadBool(s, u"EmbedFonts", true);
  UseCIDFonts = ini.ReadBool(s, u"UseCIDFonts", true);
  JPEGQuality = ini.ReadInteger(s, u"JPEGQuality", 90);
  CompressStreams = ini.ReadBool(s, u"CompressStreams", false);
  UseJPEGCompression = ini.ReadBool(s, u"UseJPEGCompression", true);
  OpenDocumentAfterExport = ini.ReadBool(s, u"OpenDocumentAfterExport", false);
  // The mask is rebuilt from zero, and a permission whose key is missing counts as granted.
  uint8_t actions = 0;
  for (const PermissionKey& k : kPermissionKeys)
    if (ini.ReadBool(s, k.Key, true)) actions |= ActionBit(k.Action);
  SecurityOptions.AllowActions = actions;
  // Zero selects the 40-bit key; any other number, or no key at all, selects 128 bits.
  SecurityOptions.KeyLength = ini.ReadInteger(s, u"KeyLength", 1) == 0
                                  ? PSPDFEncryptKeyLength::pekl40
                                  : PSPDFEncryptKeyLength::pekl128;
}

// Changes only the IniFile object; the caller has to call UpdateFile afterwards, as
// ExportToPDFFile does. Key lengths are written as the 0 and 1 that LoadFromIni reads.
void PSPDFReportExportOptions::SaveToIni(core::IniFile& ini) const {
  const char16_t* s = kSettingsSection;
  ini.WriteBool(s, u"CompressStreams", CompressStreams);
  ini.WriteBool(s, u"EmbedFonts", EmbedFonts);
  ini.WriteBool(s, u"UseCIDFonts", UseCIDFonts);
  ini.WriteBool(s, u"OpenDocumentAfterExport", OpenDocumentAfterExport);
  ini.WriteBool(s, u"UseJPEGCompression", UseJPEGCompression);
  ini.WriteInteger(s, u"JPEGQuality", JPEGQuality);
  ini.WriteInteger(s, u"KeyLength",
                   SecurityOptions.KeyLength == PSPDFEncryptKeyLength::pekl40 ? 0 : 1);
  for (const PermissionKey& k : kPermissionKeys)
    ini.WriteBool(s, k.Key, (SecurityOptions.AllowActions & ActionBit(k.Action)) != 0);
}

// The link's options.

BaseReportLink::BaseReportLink() : options_(std::make_unique<PSPDFReportExportOptions>()) {}
BaseReportLink::~BaseReportLink() = default;

bool BaseReportLink::CanExportToPDF() const {
  return (Capabilities() & static_cast<uint32_t>(ReportLinkCapability::rlcExportToPDF)) != 0;
}

PSPDFReportExportOptions& BaseReportLink::PDFExportOptions() {
  return *options_;
}

// The provider.

PSPDFReportExportProvider::PSPDFReportExportProvider(BaseReportLink& link)
    : link_(link), file_(std::make_unique<PSPDFFile>()) {}

PSPDFReportExportProvider::~PSPDFReportExportProvider() = default;

// Keeps the page and its content in step; null clears both.
void PSPDFReportExportProvider::SetPage(PSPDFPage* page) {
  if (page == page_) return;
  page_ = page;
  pageContent_ = page ? &page->Content() : nullptr;
}

// Hands the options to the file once, at the start of Build, so later changes to them do not reach
// the file until another Build. Creator and title go through their getters, which supply the
// defaults when nothing was assigned.
void PSPDFReportExportProvider::ApplyExportOptions() {
  file_->SetEmbedFonts(options_.EmbedFonts);
  file_->SetUseCIDFonts(options_.UseCIDFonts);
  file_->SetJPEGQuality(options_.JPEGQuality);
  file_->SetCompressStreams(options_.CompressStreams);
  file_->SetUseJPEGCompression(options_.UseJPEGCompression);
  PSPDFDocumentInfo& info = file_->DocumentInfo();
  info.Author = options_.Author;
  info.Creator = options_.Creator();
  info.Keywords = options_.Keywords;
  info.Subject = options_.Subject;
  info.Title = options_.Title();
  info.Producer = kProducer;
  info.Created = link_.CreationDate();
  file_->SetSecurityOptions(options_.SecurityOptions);
  file_->SetSignatureOptions(options_.SignatureOptions);
}

// The report is rebuilt and prepared before its page count or current page is read, because the
// page choice below depends on both.
void PSPDFReportExportProvider::Build() {
  ApplyExportOptions();
  link_.IsCurrentLink = true;
  link_.RebuildReport();
  link_.PrepareExport();
  switch (options_.PageRangeInfo.Ranges) {
    case PageRanges::prAll:
      for (int32_t i = 0; i < link_.PageCount(); ++i) ExportPage(i);
      break;
    case PageRanges::prCurrent:
      // The link counts its current page from 1, ExportPage from 0.
      ExportPage(link_.CurrentPage() - 1);
      break;
    case PageRanges::prRange:
      // Listed numbers also count from 1; those outside the report are skipped by ExportPage
      // without an error.
      for (int32_t n : options_.PageRangeInfo.PageIndexes) ExportPage(n - 1);
      break;
    case PageRanges::prSelection:
      break;
  }
}

void PSPDFReportExportProvider::ExportPage(int32_t pageIndex) {
  if (pageIndex < 0 || pageIndex >= link_.PageCount()) return;
  core::Size units = link_.PageSize(pageIndex);
  int32_t upi = link_.UnitsPerInch();
  // Checked before a page is added, and it also keeps the division in toPoints away from zero.
  if (upi <= 0 || units.Width <= 0 || units.Height <= 0)
    throw PSPDFException(std::string_view("The report page has no size"));
  auto toPoints = [&](int32_t v) {
    // Whole points at 72 to the inch: 2550 units at 300 per inch give 612. The product is formed
    // as a double, so large sizes cannot overflow an integer.
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * 72 / upi));
  };
  int32_t w = toPoints(units.Width), h = toPoints(units.Height);
  PSPDFPage* page = file_->AddPage();
  // The number is the page's place in the report, which differs from its place in the PDF when
  // only some pages are exported.
  file_->SetDrawnPageNumber(pageIndex + 1);
  SetPage(page);
  page->SetPageWidth(w);
  page->SetPageHeight(h);
  PSPDFReportRenderCanvas canvas(*this);
  // Sets the page's size in report units against its size in points; RenderPage below then draws
  // in report units.
  canvas.SetCanvasExts(units, 0, 1, 1, {0, 0, w, h});
  link_.RenderPage(canvas, {0, 0, units.Width, units.Height}, pageIndex, pageIndex, 100);
  canvas.UnprepareLogicalUnits();
}

// Writes what Build has gathered, so Build comes first.
void PSPDFReportExportProvider::SaveToStream(core::Stream& stream) {
  file_->SaveToStream(stream);
}

// The entries.

bool ExportToPDFFile(const core::String& fileName, BaseReportLink& link, bool canShowDialog,
                     const PSPDFReportExportOptions* settings, const PSPDFExportHooks& hooks) {
  // The result is false when the export is refused or cancelled, and true only after the file is
  // committed. Errors while checking, building or saving leave as exceptions.
  PSPDFReportExportProvider provider(link);
  core::IniFile* store = hooks.SettingsStore ? hooks.SettingsStore() : nullptr;
  if (store) provider.Options().LoadFromIni(*store);
  // The options are stored back when the provider goes, whatever the outcome.
  struct StoreOnExit {
    // Declared after the provider and therefore destroyed before it, so the reference is still
    // valid when the options are written.
    PSPDFReportExportProvider& p;
    core::IniFile* store;
    ~StoreOnExit() {
      if (!store) return;
      // Nothing may leave a destructor, least of all while another exception unwinds; a failed
      // store therefore does not alter the outcome of the export.
      try {
        p.Options().SaveToIni(*store);
        store->UpdateFile();
      } catch (...) {
      }
    }
  } storeOnExit{provider, store};

  // Comes after the guard above, so even this refusal stores the options.
  if (!link.CanExportToPDF()) return false;
  provider.SetOptions(settings ? *settings : link.PDFExportOptions());
  // When a dialog is wanted but no hook is there to show it, the export counts as cancelled.
  if (canShowDialog && (!hooks.ShowOptionsDialog || !hooks.ShowOptionsDialog(provider.Options())))
    return false;
  // Allowed unless the handler clears the flag; a link without a handler goes ahead.
  bool allow = true;
  if (link.OnBeforeExportToPDF) link.OnBeforeExportToPDF(link, fileName, provider.Options(), allow);
  if (!allow) return false;

  // A password the file cannot take, or a certificate that cannot sign, is refused before
  // the pages are built.
  provider.Options().SignatureOptions.CheckSigner();
  if (const PSPDFSecurityOptions& security = provider.Options().SecurityOptions; security.Enabled) {
    // Called only for its refusal of an unsuitable password; the result is not used here.
    PSPDFEncryptCustomHelper::PadPassword(security.UserPassword);
    PSPDFEncryptCustomHelper::PadPassword(security.OwnerPassword);
  }
  {
    // Commit is reached only when building and saving have both succeeded. The block ends the
    // stream's life before the finished file is handed to OpenDocument.
    core::AtomicFileStream file(fileName);
    provider.Build();
    provider.SaveToStream(file);
    file.Commit();
  }
  // Warnings are shown after the commit and do not turn the result into a failure.
  if (const std::vector<core::String>& warnings = provider.PDFFile().Warnings();
      !warnings.empty() && hooks.ShowWarnings)
    hooks.ShowWarnings(warnings);
  if (provider.Options().OpenDocumentAfterExport && hooks.OpenDocument)
    hooks.OpenDocument(fileName);
  return true;
}

bool ExportToPDFWithDialog(BaseReportLink& link, const PSPDFExportHooks& hooks) {
  // These are the link's own options, not a copy, so edits made in the dialog stay with the link
  // even if the save dialog is then cancelled.
  PSPDFReportExportOptions& options = link.PDFExportOptions();
  if (!hooks.ShowOptionsDialog || !hooks.ShowOptionsDialog(options)) return false;
  if (!hooks.ShowSaveDialog) return false;
  core::String proposed = options.DefaultFileName();
  core::String name = core::ExtractFileName(proposed);
  // The limit applies to the name without its folder, which goes to the dialog separately.
  if (name.size() > 259) name.resize(259);
  core::String chosen;
  if (!hooks.ShowSaveDialog(u"PDF Document (*.pdf)|*.pdf;", core::ExtractFilePath(proposed), name,
                            u".pdf", chosen))
    return false;
  // The options dialog has already been shown, so false keeps it from appearing twice. The
  // extension is forced whatever was chosen: "report.txt" is written as "report.pdf".
  return ExportToPDFFile(ChangeToPDFExtension(chosen), link, false, &options, hooks);
}

}  // namespace qv::pdf

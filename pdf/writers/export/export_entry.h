// The road from a report link to a PDF file: the export options with their stored
// settings, the report export provider that renders every page onto the PDF canvas, and the
// interactive and file entries. Dialogs and opening the written file are hooks the caller
// supplies; the writer holds no user interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/export_signature.h"

namespace qv::core {
class IniFile;
class Stream;
}  // namespace qv::core

namespace qv::pdf {

class BaseReportLink;
class PSPDFFile;
class PSPDFPage;
class PSPDFPageContent;

enum class PageRanges : uint8_t { prAll, prCurrent, prRange, prSelection };

struct PSPrintPageRangeInfo {
  PageRanges Ranges = PageRanges::prAll;
  std::vector<int32_t> PageIndexes;  // 1-based page numbers for prRange, in list order
};

// The PDF export options of a link or of one export.
class PSPDFReportExportOptions {
 public:
  PSPDFReportExportOptions();

  core::String Author, Keywords, Subject;
  bool CompressStreams = false;
  bool EmbedFonts = true;
  int32_t JPEGQuality = 90;
  bool OpenDocumentAfterExport = false;
  bool UseCIDFonts = true;
  bool UseJPEGCompression = true;
  PSPDFSecurityOptions SecurityOptions;
  PSPDFSignatureOptions SignatureOptions;
  PSPrintPageRangeInfo PageRangeInfo;

  // The logged-on user's name until assigned.
  core::String Creator() const;
  void SetCreator(const core::String& v);
  // "NewReport" until assigned.
  core::String Title() const;
  void SetTitle(const core::String& v);
  // The title until assigned.
  core::String DefaultFileName() const;
  void SetDefaultFileName(const core::String& v);
  bool IsCreatorAssigned() const { return isCreatorAssigned_; }
  bool IsTitleAssigned() const { return isTitleAssigned_; }
  bool DefaultFileNameAssigned() const { return defaultFileNameAssigned_; }

  void Assign(const PSPDFReportExportOptions& source) { *this = source; }
  // Section "PDFSettings" of an ini file; nothing is read when the section is missing.
  void LoadFromIni(const core::IniFile& ini);
  void SaveToIni(core::IniFile& ini) const;

 private:
  core::String creator_, title_, defaultFileName_;
  bool isCreatorAssigned_ = false, isTitleAssigned_ = false, defaultFileNameAssigned_ = false;
};

// The name of the logged-on user (at most 256 characters).
core::String LoggedOnUserName();
// The name with ".pdf" in place of its extension, or appended when it has none.
core::String ChangeToPDFExtension(const core::String& fileName);

// Renders the pages of a link into an export file.
class PSPDFReportExportProvider {
 public:
  explicit PSPDFReportExportProvider(BaseReportLink& link);
  ~PSPDFReportExportProvider();
  PSPDFReportExportProvider(const PSPDFReportExportProvider&) = delete;
  PSPDFReportExportProvider& operator=(const PSPDFReportExportProvider&) = delete;

  void Build();
  void ExportPage(int32_t pageIndex);
  void SaveToStream(core::Stream& stream);

  BaseReportLink& ReportLink() const { return link_; }
  PSPDFReportExportOptions& Options() { return options_; }
  void SetOptions(const PSPDFReportExportOptions& v) { options_.Assign(v); }
  PSPDFFile& PDFFile() const { return *file_; }
  PSPDFPage* Page() const { return page_; }
  void SetPage(PSPDFPage* page);
  PSPDFPageContent* PageContent() const { return pageContent_; }

 private:
  void ApplyExportOptions();

  BaseReportLink& link_;
  PSPDFReportExportOptions options_;
  std::unique_ptr<PSPDFFile> file_;
  PSPDFPage* page_ = nullptr;
  PSPDFPageContent* pageContent_ = nullptr;
};

// What the caller supplies: the options dialog (true when closed with OK), the save dialog
// (filter, initial folder, proposed name, default extension; true with the chosen name),
// opening a written file, the settings store (an ini file, or none), and telling the user
// what a written file left out (PSPDFFile::Warnings; called only when there is any).
struct PSPDFExportHooks {
  std::function<bool(PSPDFReportExportOptions& options)> ShowOptionsDialog;
  std::function<bool(const core::String& filter, const core::String& initialFolder,
                     const core::String& fileName, const core::String& defaultExtension,
                     core::String& chosen)>
      ShowSaveDialog;
  std::function<void(const core::String& fileName)> OpenDocument;
  std::function<core::IniFile*()> SettingsStore;
  std::function<void(const std::vector<core::String>& warnings)> ShowWarnings;
};

// Asks for options and a file name, then exports; false when cancelled or refused.
bool ExportToPDFWithDialog(BaseReportLink& link, const PSPDFExportHooks& hooks = {});
// Exports the link into the file; false when the export is not allowed (no file is made or
// changed). The file is written beside the target and renamed over it only when complete,
// so a failed export keeps a previous file; errors go on to the caller.
bool ExportToPDFFile(const core::String& fileName, BaseReportLink& link, bool canShowDialog,
                     const PSPDFReportExportOptions* settings, const PSPDFExportHooks& hooks = {});

}  // namespace qv::pdf

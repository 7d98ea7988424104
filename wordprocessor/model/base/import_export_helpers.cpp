// Import and export helpers: choosing readers and writers, the dialogs and the password
// warning.
#include "wordprocessor/model/base/import_export_helpers.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/services/application_services.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace import_export_helpers {

// Folds the letters A to Z and leaves other characters alone, so the result does not depend on the
// locale: "DOCX" becomes "docx", while "É" stays as it is.
core::String LowerAscii(core::StringView text) {
  core::String result(text);
  for (char16_t& c : result)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return result;
}

// The extension of the last path component, lower-cased, without its dot; empty when none.
core::String ExtensionOf(const core::String& fileName) {
  // Refused before the name is taken apart: system calls that take C strings stop at a NUL, so the
  // extension judged here could differ from that of the file opened. ChooseImporter and
  // ChooseExporter both come through this check, so either may throw on such a name.
  if (fileName.find(u'\0') != core::String::npos)
    throw core::ArgumentException(u"Invalid characters in file name");
  // The directory is cut off first, so a dot in a folder name is not taken for the start of an
  // extension. "Report.DOCX" gives ".DOCX", then "DOCX", then "docx".
  core::String extension = core::ExtractFileExt(core::ExtractFileName(fileName));
  if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
  return LowerAscii(extension);
}

// Lower-cases the filter's side of the comparison but not `extension`, which must arrive without a
// dot and already lower-cased, as ExtensionOf returns it. There are no wildcards here: an entry
// "*" matches just the literal text "*".
bool FilterHasExtension(const FileDialogFilter& filter, const core::String& extension) {
  for (const core::String& known : filter.Extensions)
    if (LowerAscii(known) == extension) return true;
  return false;
}

}  // namespace import_export_helpers

namespace ieh = import_export_helpers;

// Each filter adds one description and one pattern part, even when it has no extensions, so the
// n-th dialog entry stays the n-th filter as long as no description contains "|". An extension "*"
// comes out as "*.*".
core::String GetFileDialogFilterText(const std::vector<FileDialogFilter>& filters) {
  core::String text;
  for (const FileDialogFilter& filter : filters) {
    core::String patterns;
    for (const core::String& extension : filter.Extensions) {
      if (!patterns.empty()) patterns += u"; ";
      patterns += u"*." + extension;
    }
    if (!text.empty()) text += u'|';
    text += filter.Description + u" (" + patterns + u")|" + patterns;
  }
  return text;
}

template <typename TImporter>
std::unique_ptr<core::Stream> ImportSource<TImporter>::GetStream() const {
  // The file is read at the time of the call, so later changes to it do not reach the returned
  // stream.
  return std::make_unique<core::MemoryStream>(core::ReadFileBytes(FileName));
}

// ImportHelper

template <typename TFormat, typename TResult>
TResult ImportHelper<TFormat, TResult>::Import(core::Stream& stream, TFormat format,
                                               const core::String& sourceUri, Service* service,
                                               const platform::text::Encoding* encoding) {
  std::shared_ptr<Importer> importer = service ? service->GetImporter(format) : nullptr;
  // The throw does not return, so `importer` is set from here on. A null service ends here too, as
  // an unsupported format.
  if (!importer) ThrowUnsupportedFormatException();
  auto options = importer->SetupLoading();
  // Stored options are copied before the source URI and the encoding are set; in the other order
  // the copy could overwrite what the caller passed for this load. With a null `encoding` the
  // copied or default one stays in force.
  if (IImporterOptions* stored = GetImporterOptions(format)) options->CopyFrom(stored);
  options->SetSourceUri(sourceUri);
  if (encoding) ApplyEncoding(*options, encoding);
  return importer->LoadDocument(*GetDocumentModel(), stream, *options);
}

template <typename TFormat, typename TResult>
auto ImportHelper<TFormat, TResult>::ChooseImporter(const core::String& fileName,
                                                    int32_t filterIndex, bool useFallback,
                                                    const ImporterList& importers)
    -> std::shared_ptr<Importer> {
  // The extension outranks the filter picked in the dialog: "a.rtf" chosen under another
  // importer's entry still goes to the importer listing "rtf". When two importers list the same
  // extension, the earlier in `importers` wins.
  const core::String extension = ieh::ExtensionOf(fileName);
  if (!extension.empty())
    for (const auto& importer : importers)
      if (ieh::FilterHasExtension(importer->Filter(), extension)) return importer;
  // The dialog's entries: all files, all importers, then one per importer with extensions.
  if (filterIndex >= 2) {
    // Counts just the importers that got a dialog entry, by the same test as CreateImportFilters,
    // so the two must change together. With importers A (rtf), B (no extensions) and C (docx), the
    // entries are 0 all files, 1 all importers, 2 A and 3 C; index 3 passes A at position 2, skips
    // B and returns C.
    int32_t position = 2;
    for (const auto& importer : importers) {
      if (importer->Filter().Extensions.empty()) continue;
      if (position++ == filterIndex) return importer;
    }
  }
  const TFormat format = useFallback ? GetFallbackFormat() : GetUndefinedFormat();
  // An undefined format means there is nothing to fall back on. Without this exit the loop below
  // could match an importer whose own format is the undefined one.
  if (FormatsEqual(format, GetUndefinedFormat())) return nullptr;
  for (const auto& importer : importers)
    if (FormatsEqual(importer->Format(), format)) return importer;
  return nullptr;
}

template <typename TFormat, typename TResult>
auto ImportHelper<TFormat, TResult>::AutodetectImporter(const core::String& fileName,
                                                        Service* service, bool useFallback)
    -> std::shared_ptr<Importer> {
  if (!service) return nullptr;
  const ImporterList importers = service->GetImporters();
  if (importers.empty()) return nullptr;
  // The -1 skips the filter step, as no dialog was shown, and leaves the extension and then the
  // fallback to decide.
  return ChooseImporter(fileName, -1, useFallback, importers);
}

template <typename TFormat, typename TResult>
TResult ImportHelper<TFormat, TResult>::ImportFromFileAutodetectFormat(const core::String& fileName,
                                                                       Service* service) {
  std::shared_ptr<Importer> importer = AutodetectImporter(fileName, service, true);
  // Nothing found is reported by an empty result, false or a null picture, where Import and
  // InvokeImportDialog throw instead.
  if (!importer) return TResult();
  core::MemoryStream stream(core::ReadFileBytes(fileName));
  // Just the format of the importer found is passed on; Import asks the service for that format's
  // importer again. The file name doubles as the source URI, and the null encoding leaves the one
  // from the options.
  return Import(stream, importer->Format(), fileName, service, nullptr);
}

template <typename TFormat, typename TResult>
std::vector<FileDialogFilter> ImportHelper<TFormat, TResult>::CreateImportFilters(
    const ImporterList& importers) {
  // The order is a contract with ChooseImporter, which takes entries 0 and 1 for the two general
  // ones and starts counting importers at 2. A new leading entry would shift each importer's index
  // by one.
  std::vector<FileDialogFilter> filters{AllFilesFileFilter()};
  FileDialogFilter all{AllFilesFileFilter().Description, {}};
  for (const auto& importer : importers)
    for (const core::String& extension : importer->Filter().Extensions)
      all.Extensions.push_back(extension);
  filters.push_back(std::move(all));
  for (const auto& importer : importers)
    if (!importer->Filter().Extensions.empty()) filters.push_back(importer->Filter());
  return filters;
}

template <typename TFormat, typename TResult>
platform::ui::OpenDialogRequest ImportHelper<TFormat, TResult>::CreateOpenFileDialog(
    const std::vector<FileDialogFilter>& filters) {
  platform::ui::OpenDialogRequest request;
  request.Filter = GetFileDialogFilterText(filters);
  // Dialog entries count from 1, so 2 preselects the entry that lists the extensions of all
  // importers.
  request.FilterIndex = 2;
  return request;
}

template <typename TFormat, typename TResult>
bool ImportHelper<TFormat, TResult>::ExecuteOpenDialog(
    const platform::ui::OpenDialogRequest& request, core::String& fileName, int32_t& filterIndex) {
  int chosen = request.FilterIndex;
  if (!platform::ui::ExecuteOpenDialog(request, fileName, &chosen)) return false;
  // Turns the dialog's count from 1 into the count from 0 that ChooseImporter expects: the third
  // entry comes back as 3 and becomes 2, the first importer with extensions. On cancel
  // `filterIndex` keeps the caller's value.
  filterIndex = chosen - 1;
  return true;
}

template <typename TFormat, typename TResult>
auto ImportHelper<TFormat, TResult>::InvokeImportDialog(Service* service)
    -> std::unique_ptr<ImportSource<Importer>> {
  if (!service) ThrowUnsupportedFormatException();
  const ImporterList importers = service->GetImporters();
  if (importers.empty()) ThrowUnsupportedFormatException();
  const platform::ui::OpenDialogRequest request =
      CreateOpenFileDialog(CreateImportFilters(importers));
  core::String fileName;
  int32_t filterIndex = -1;
  if (!ExecuteOpenDialog(request, fileName, filterIndex) || fileName.empty()) return nullptr;
  // With the fallback allowed, a document with an unknown extension picked under a general entry
  // is read as plain text if that importer is present. Pictures have no fallback, so the same
  // choice ends in the exception below.
  std::shared_ptr<Importer> importer = ChooseImporter(fileName, filterIndex, true, importers);
  if (!importer) ThrowUnsupportedFormatException();
  auto source = std::make_unique<ImportSource<Importer>>();
  source->FileName = fileName;
  source->Importer = std::move(importer);
  return source;
}

// The template bodies live in this source file, so they exist for just the types instantiated
// here. Using ImportHelper or ImportSource::GetStream with another type elsewhere needs its own
// line here, or the program does not link.
template struct ImportSource<IDocumentImporter>;
template struct ImportSource<IPictureImporter>;
template class ImportHelper<RichTextDocumentFormat, bool>;
template class ImportHelper<OfficeImageFormat, std::unique_ptr<OfficeImageReference>>;

// The document and picture import helpers.

void DocumentImportHelper::ThrowUnsupportedFormatException() {
  RaiseUnsupportedFormat();
}

void DocumentImportHelper::ApplyEncoding(IImporterOptions& options,
                                         const platform::text::Encoding* encoding) {
  // Options of another type have no encoding to set, so the request is ignored for them without an
  // error.
  if (auto* documentOptions = dynamic_cast<DocumentImporterOptions*>(&options))
    documentOptions->SetActualEncoding(encoding);
}

IImporterOptions* DocumentImportHelper::GetImporterOptions(RichTextDocumentFormat format) {
  return GetDocumentModel()->DocumentImportOptions().GetOptions(format);
}

// Equal to the undefined format below, which makes ChooseImporter return null when neither
// extension nor filter settles the importer. The two must stay equal for pictures to go without a
// fallback.
OfficeImageFormat ImageImportHelper::GetFallbackFormat() {
  return OfficeImageFormat::None;
}

OfficeImageFormat ImageImportHelper::GetUndefinedFormat() {
  return OfficeImageFormat::None;
}

void RichTextImageImportHelper::ThrowUnsupportedFormatException() {
  RaiseUnsupportedFormat();
}

// Export.

std::unique_ptr<core::AtomicFileStream> ExportTarget::GetStream() const {
  return std::make_unique<core::AtomicFileStream>(FileName);
}

bool ExportHelper::Export(core::Stream& stream, RichTextDocumentFormat format,
                          const platform::text::Encoding* encoding,
                          DocumentExportManagerService* service, const core::String& targetUri) {
  std::shared_ptr<IDocumentExporter> exporter = service ? service->GetExporter(format) : nullptr;
  if (!exporter) ThrowUnsupportedFormatException();
  // Asked once the exporter is known but before options are made or the stream is touched, so a
  // refusal leaves both the model and the target as they were. An exporter that supports
  // encryption never triggers the question.
  if (GetDocumentModel()->EncryptionProperties().IsEncrypted() && !exporter->SupportsEncryption()) {
    const int answer = platform::ui::MessageBox(
        GetResString(sqeRichTextConfirmSaveDocumentWithPasswordProtection),
        platform::ui::ApplicationTitle(), platform::ui::MsgDlgType::Warning,
        {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No});
    if (answer != platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes))
      throw core::AbortException(u"Operation aborted");
  }
  std::unique_ptr<DocumentExporterOptions> options = exporter->SetupSaving();
  if (IExporterOptions* stored = GetExporterOptions(format)) options->CopyFrom(stored);
  options->SetTargetUri(targetUri);
  if (encoding) ApplyEncoding(*options, encoding);
  // Comes last before the write, when nothing is left to refuse the export here, so the model is
  // not prepared for a save that the user has declined.
  PreprocessContentBeforeExport(format);
  return exporter->SaveDocument(*GetDocumentModel(), stream, *options);
}

int32_t ExportHelper::GetDefaultFilterIndex(const ExporterList& exporters) {
  // Returns a position counted from 0, unlike the filter indexes of the save dialog, which count
  // from 1.
  const RichTextDocumentFormat format = GetDefaultFormat();
  for (size_t i = 0; i < exporters.size(); ++i)
    if (exporters[i]->FormatEquals(format)) return static_cast<int32_t>(i);
  return 0;
}

std::vector<FileDialogFilter> ExportHelper::CreateFilters(const ExporterList& exporters) {
  std::vector<FileDialogFilter> filters;
  for (const auto& exporter : exporters)
    if (!exporter->Filter().Extensions.empty()) filters.push_back(exporter->Filter());
  return filters;
}

core::String ExportHelper::GetInitialDirectory(const core::String& fileName) {
  if (fileName.empty()) return {};
  return core::ExtractFileDir(fileName);
}

// For "docs/report.docx" this gives "report". The directory dropped here reaches the dialog
// separately through GetInitialDirectory.
core::String ExportHelper::GetFileNameWithoutExtension(const core::String& fileName) {
  const core::String name = core::ExtractFileName(fileName);
  return core::ChangeFileExt(name, u"");
}

std::shared_ptr<IDocumentExporter> ExportHelper::ChooseExporter(const core::String& fileName,
                                                                int32_t filterIndex,
                                                                const ExporterList& exporters) {
  const core::String extension = ieh::ExtensionOf(fileName);
  if (!extension.empty())
    for (const auto& exporter : exporters)
      if (ieh::FilterHasExtension(exporter->Filter(), extension)) return exporter;
  // `filterIndex` counts from 1 here, while ChooseImporter counts from 0. Passing 0 or -1
  // therefore asks for a choice by extension alone.
  if (filterIndex >= 1 && static_cast<size_t>(filterIndex) <= exporters.size())
    return exporters[static_cast<size_t>(filterIndex - 1)];
  return nullptr;
}

platform::ui::SaveDialogRequest ExportHelper::CreateSaveFileDialog(
    const std::vector<FileDialogFilter>& filters, int32_t index, const ExporterList& exporters) {
  platform::ui::SaveDialogRequest request;
  request.Filter = GetFileDialogFilterText(filters);
  request.FilterIndex = 1;
  // Moves from the position counted from 0 to the dialog's count from 1: index 1 gives FilterIndex
  // 2. An index out of range leaves the first entry selected and sets no default extension.
  if (index >= 0 && static_cast<size_t>(index) < filters.size()) {
    request.FilterIndex = index + 1;
    if (!filters[static_cast<size_t>(index)].Extensions.empty())
      request.DefaultExt = u"." + filters[static_cast<size_t>(index)].Extensions.front();
  }
  const core::String proposed = ProposeFileName();
  request.FileName = GetFileNameWithoutExtension(proposed);
  request.InitialDir = GetInitialDirectory(proposed);
  // The chosen name keeps an extension that names a writer; a bare name takes the chosen
  // filter's first extension.
  request.SettleName = [this, filters, exporters](const core::String& name, int filterIndex) {
    if (!ieh::ExtensionOf(name).empty() && ChooseExporter(name, -1, exporters)) return name;
    if (filterIndex >= 1 && static_cast<size_t>(filterIndex) <= filters.size() &&
        !filters[static_cast<size_t>(filterIndex - 1)].Extensions.empty() &&
        ieh::ExtensionOf(name).empty())
      return name + u"." + filters[static_cast<size_t>(filterIndex - 1)].Extensions.front();
    return name;
  };
  return request;
}

bool ExportHelper::ExecuteDialog(const platform::ui::SaveDialogRequest& request,
                                 core::String& fileName, int32_t& filterIndex) {
  int index = request.FilterIndex;
  const bool chosen = platform::ui::ExecuteSaveDialog(request, fileName, &index);
  // Passed on without subtracting 1, unlike in ExecuteOpenDialog, because ChooseExporter counts
  // from 1. It is written on cancel too, so the return value has to be checked first.
  filterIndex = index;
  return chosen;
}

std::unique_ptr<ExportTarget> ExportHelper::InvokeExportDialog(
    DocumentExportManagerService* service, const std::function<ExporterList()>& collector) {
  if (!service) ThrowUnsupportedFormatException();
  // A given `collector` replaces the service's list entirely, yet the service must still be
  // non-null because it is checked first.
  const ExporterList exporters = collector ? collector() : service->GetExporters();
  if (exporters.empty()) ThrowUnsupportedFormatException();
  const std::vector<FileDialogFilter> filters = CreateFilters(exporters);
  const platform::ui::SaveDialogRequest request =
      CreateSaveFileDialog(filters, GetDefaultFilterIndex(exporters), exporters);
  core::String fileName;
  int32_t filterIndex = request.FilterIndex;
  if (!ExecuteDialog(request, fileName, filterIndex) || fileName.empty()) return nullptr;
  // The typed extension wins over the selected filter: "report.rtf" saved under another entry gets
  // the writer that lists "rtf".
  std::shared_ptr<IDocumentExporter> exporter = ChooseExporter(fileName, filterIndex, exporters);
  if (!exporter) ThrowUnsupportedFormatException();
  auto target = std::make_unique<ExportTarget>();
  target->FileName = fileName;
  target->Exporter = std::move(exporter);
  return target;
}

// The document export helper.

void DocumentExportHelper::ThrowUnsupportedFormatException() {
  RaiseUnsupportedFormat();
}

void DocumentExportHelper::ApplyEncoding(IExporterOptions& options,
                                         const platform::text::Encoding* encoding) {
  if (auto* documentOptions = dynamic_cast<DocumentExporterOptions*>(&options))
    documentOptions->SetActualEncoding(encoding);
}

RichTextDocumentFormat DocumentExportHelper::GetDefaultFormat() {
  const DocumentSaveOptions& options = GetDocumentModel()->GetDocumentSaveOptions();
  // A document that already has a format keeps it as the proposal; the configured default serves
  // those whose current format is still Undefined.
  return options.GetCurrentFormat() != RichTextDocumentFormat::Undefined
             ? options.GetCurrentFormat()
             : options.GetDefaultFormat();
}

core::String DocumentExportHelper::ProposeFileName() {
  const DocumentSaveOptions& options = GetDocumentModel()->GetDocumentSaveOptions();
  // Both conditions are needed: a document may hold a name it must not be saved under, or be
  // allowed to save but have no name yet. Either way the default name is proposed.
  if (options.CanSaveToCurrentFileName() && !options.GetCurrentFileName().empty())
    return options.GetCurrentFileName();
  return options.GetDefaultFileName();
}

IExporterOptions* DocumentExportHelper::GetExporterOptions(RichTextDocumentFormat format) {
  return GetDocumentModel()->DocumentExportOptions().GetOptions(format);
}

void DocumentExportHelper::PreprocessContentBeforeExport(RichTextDocumentFormat format) {
  GetDocumentModel()->PreprocessContentBeforeExport(format);
}

}  // namespace qv::wp

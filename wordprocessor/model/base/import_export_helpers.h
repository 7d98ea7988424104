// The helpers that bind a load or save request to the importer or exporter a model's
// service holds: choosing a reader by file extension, by the open dialog or by format,
// warning before a password is lost, and the save dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/atomic_file_stream.h"
#include "core/strings.h"
#include "wordprocessor/model/base/import_export_services.h"

namespace qv::platform::text {
class Encoding;
}
namespace qv::platform::ui {
struct OpenDialogRequest;
struct SaveDialogRequest;
}  // namespace qv::platform::ui

namespace qv::wp {

// The dialog text of filters: "description (*.a; *.b)|*.a; *.b" joined by "|".
core::String GetFileDialogFilterText(const std::vector<FileDialogFilter>& filters);

// Serves one document model (not owned).
class ImportExportHelper {
 public:
  explicit ImportExportHelper(DocumentModel* documentModel) : documentModel_(documentModel) {}
  virtual ~ImportExportHelper() = default;
  DocumentModel* GetDocumentModel() const { return documentModel_; }

 protected:
  [[noreturn]] virtual void ThrowUnsupportedFormatException() = 0;

 private:
  DocumentModel* documentModel_;
};

// The file the user chose in an open dialog and the importer chosen for it.
template <typename TImporter>
struct ImportSource {
  core::String FileName;
  std::shared_ptr<TImporter> Importer;
  // The whole file in a new memory stream owned by the caller.
  std::unique_ptr<core::Stream> GetStream() const;
};

// Loading through an import service: a document (TResult bool) or a picture.
template <typename TFormat, typename TResult>
class ImportHelper : public ImportExportHelper {
 public:
  using Importer = IImporter<TFormat, TResult, typename ImporterOptionsFor<TFormat>::Type>;
  using Service = ImportManagerService<Importer>;
  using ImporterList = std::vector<std::shared_ptr<Importer>>;
  using ImportExportHelper::ImportExportHelper;

  // The service's importer of the format reads the stream with fresh options that copy the
  // model's stored ones, then take the source URI and the encoding given.
  TResult Import(core::Stream& stream, TFormat format, const core::String& sourceUri,
                 Service* service, const platform::text::Encoding* encoding = nullptr);
  // By the file name's extension (letter case ignored), else the fallback format when
  // `useFallback`; null when none fits.
  std::shared_ptr<Importer> AutodetectImporter(const core::String& fileName, Service* service,
                                               bool useFallback);
  TResult ImportFromFileAutodetectFormat(const core::String& fileName, Service* service);
  // Null when the user cancels.
  std::unique_ptr<ImportSource<Importer>> InvokeImportDialog(Service* service);

  // By extension, then by the open dialog's filter position (the two leading entries and
  // -1 find none), then by the fallback or undefined format.
  std::shared_ptr<Importer> ChooseImporter(const core::String& fileName, int32_t filterIndex,
                                           bool useFallback, const ImporterList& importers);
  // All files, all importers' extensions, then each importer's filter.
  std::vector<FileDialogFilter> CreateImportFilters(const ImporterList& importers);

 protected:
  virtual void ApplyEncoding(IImporterOptions& options,
                             const platform::text::Encoding* encoding) = 0;
  virtual TFormat GetFallbackFormat() = 0;
  // The model's stored options of the format; null when none.
  virtual IImporterOptions* GetImporterOptions(TFormat format) = 0;
  virtual TFormat GetUndefinedFormat() = 0;
  virtual bool FormatsEqual(TFormat a, TFormat b) { return a == b; }
  virtual platform::ui::OpenDialogRequest CreateOpenFileDialog(
      const std::vector<FileDialogFilter>& filters);
  // `filterIndex` receives the chosen filter entry, counted from 0.
  virtual bool ExecuteOpenDialog(const platform::ui::OpenDialogRequest& request,
                                 core::String& fileName, int32_t& filterIndex);
};

extern template class ImportHelper<RichTextDocumentFormat, bool>;
extern template class ImportHelper<OfficeImageFormat, std::unique_ptr<OfficeImageReference>>;

// Documents: "File format is not supported", plain text as the fallback.
class DocumentImportHelper : public ImportHelper<RichTextDocumentFormat, bool> {
 public:
  using ImportHelper::ImportHelper;

 protected:
  [[noreturn]] void ThrowUnsupportedFormatException() override;
  void ApplyEncoding(IImporterOptions& options, const platform::text::Encoding* encoding) override;
  RichTextDocumentFormat GetFallbackFormat() override { return RichTextDocumentFormat::PlainText; }
  IImporterOptions* GetImporterOptions(RichTextDocumentFormat format) override;
  RichTextDocumentFormat GetUndefinedFormat() override { return RichTextDocumentFormat::Undefined; }
};

// Pictures: no fallback, no stored options, no encoding.
class ImageImportHelper
    : public ImportHelper<OfficeImageFormat, std::unique_ptr<OfficeImageReference>> {
 public:
  using ImportHelper::ImportHelper;

 protected:
  void ApplyEncoding(IImporterOptions&, const platform::text::Encoding*) override {}
  OfficeImageFormat GetFallbackFormat() override;
  IImporterOptions* GetImporterOptions(OfficeImageFormat) override { return nullptr; }
  OfficeImageFormat GetUndefinedFormat() override;
};

// The picture helper of the editing commands: "File format is not supported".
class RichTextImageImportHelper : public ImageImportHelper {
 public:
  using ImageImportHelper::ImageImportHelper;

 protected:
  [[noreturn]] void ThrowUnsupportedFormatException() override;
};

// Where the save dialog's answer goes.
struct ExportTarget {
  core::String FileName;
  std::shared_ptr<IDocumentExporter> Exporter;
  // A new stream writing the file: the file is replaced on Commit, once the export has
  // succeeded, so a failed export keeps the previous file.
  std::unique_ptr<core::AtomicFileStream> GetStream() const;
};

// Saving through an export service, with the password warning and the save dialog.
class ExportHelper : public ImportExportHelper {
 public:
  using ExporterList = std::vector<std::shared_ptr<IDocumentExporter>>;
  using ImportExportHelper::ImportExportHelper;

  // Writes the model in the format. A password-protected model saved in a format that
  // cannot keep the password asks first; anything but Yes raises core::AbortException and
  // writes nothing.
  bool Export(core::Stream& stream, RichTextDocumentFormat format,
              const platform::text::Encoding* encoding, DocumentExportManagerService* service,
              const core::String& targetUri);
  // Null when the user cancels. The exporters come from `collector` when given.
  std::unique_ptr<ExportTarget> InvokeExportDialog(
      DocumentExportManagerService* service,
      const std::function<ExporterList()>& collector = nullptr);
  // By the name's extension (letters A to Z lower-cased), else the exporter of the chosen
  // filter (counted from 1); null when none.
  std::shared_ptr<IDocumentExporter> ChooseExporter(const core::String& fileName,
                                                    int32_t filterIndex,
                                                    const ExporterList& exporters);
  // The position of the first exporter of the default format; 0 when none.
  virtual int32_t GetDefaultFilterIndex(const ExporterList& exporters);
  virtual std::vector<FileDialogFilter> CreateFilters(const ExporterList& exporters);

 protected:
  virtual void ApplyEncoding(IExporterOptions& options,
                             const platform::text::Encoding* encoding) = 0;
  virtual platform::ui::SaveDialogRequest CreateSaveFileDialog(
      const std::vector<FileDialogFilter>& filters, int32_t index, const ExporterList& exporters);
  virtual RichTextDocumentFormat GetDefaultFormat() = 0;
  virtual core::String GetInitialDirectory(const core::String& fileName);
  virtual core::String GetFileNameWithoutExtension(const core::String& fileName);
  virtual core::String ProposeFileName() = 0;
  virtual IExporterOptions* GetExporterOptions(RichTextDocumentFormat format) = 0;
  virtual void PreprocessContentBeforeExport(RichTextDocumentFormat format) = 0;
  virtual bool ExecuteDialog(const platform::ui::SaveDialogRequest& request, core::String& fileName,
                             int32_t& filterIndex);
};

// The model's answers: its save options and stored exporter options.
class DocumentExportHelper : public ExportHelper {
 public:
  using ExportHelper::ExportHelper;

 protected:
  [[noreturn]] void ThrowUnsupportedFormatException() override;
  void ApplyEncoding(IExporterOptions& options, const platform::text::Encoding* encoding) override;
  RichTextDocumentFormat GetDefaultFormat() override;
  core::String ProposeFileName() override;
  IExporterOptions* GetExporterOptions(RichTextDocumentFormat format) override;
  void PreprocessContentBeforeExport(RichTextDocumentFormat format) override;
};

}  // namespace qv::wp

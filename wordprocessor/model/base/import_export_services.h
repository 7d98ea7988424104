// The contracts every document reader and writer plugs into, the per-document services
// that keep them by format, and the program-wide registries the services start from.
// They live with the model because the model loads and saves through them; the readers
// and writers themselves are registered from the format libraries above it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentExporterOptions;
class DocumentImporterOptions;
class DocumentModel;
class IExporterOptions;
class IImporterOptions;

// What an importer is about to read: the format and its options (not owned).
class BeforeImportEventArgs : public EventArgs {
 public:
  BeforeImportEventArgs(RichTextDocumentFormat format, DocumentImporterOptions* options)
      : format_(format), options_(options) {}
  RichTextDocumentFormat Format() const { return format_; }
  DocumentImporterOptions* Options() const { return options_; }

 private:
  RichTextDocumentFormat format_;
  DocumentImporterOptions* options_;
};

// What an exporter is about to write: the format and its options (not owned).
class BeforeExportEventArgs : public EventArgs {
 public:
  BeforeExportEventArgs(RichTextDocumentFormat format, DocumentExporterOptions* options)
      : format_(format), options_(options) {}
  RichTextDocumentFormat Format() const { return format_; }
  DocumentExporterOptions* Options() const { return options_; }

 private:
  RichTextDocumentFormat format_;
  DocumentExporterOptions* options_;
};

// A file dialog filter: a description and the extensions without the dot.
struct FileDialogFilter {
  core::String Description;
  std::vector<core::String> Extensions;
};

// Loads a stream into a model. A reader that meets bad content reports it through the
// model; an exception that passes through LoadDocument is a failed load.
class IDocumentImporter {
 public:
  virtual ~IDocumentImporter() = default;
  virtual const FileDialogFilter& Filter() const = 0;
  // New options owned by the caller.
  virtual std::unique_ptr<DocumentImporterOptions> SetupLoading() = 0;
  virtual RichTextDocumentFormat Format() const = 0;
  virtual bool LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                            IImporterOptions& options) = 0;
};

class IDocumentExporter {
 public:
  virtual ~IDocumentExporter() = default;
  virtual const FileDialogFilter& Filter() const = 0;
  virtual RichTextDocumentFormat Format() const = 0;
  bool FormatEquals(RichTextDocumentFormat format) const { return Format() == format; }
  virtual bool SupportsEncryption() const { return false; }
  virtual std::unique_ptr<DocumentExporterOptions> SetupSaving() = 0;
  virtual bool SaveDocument(DocumentModel& documentModel, core::Stream& stream,
                            IExporterOptions& options) = 0;

  // The RTF writer's settings for the next save, which the writer passes to the model walk:
  // the last paragraph's mark lies outside what is written, and field codes keep the
  // shown or hidden state they have in the document. Other writers ignore them.
  bool LastParagraphRunNotSelected = false;
  bool KeepFieldCodeViewState = false;
};

// Where a host takes the HTML reader and writer from (the clipboard and the document
// server ask through these, so that a host can supply its own). Null when there is none.
class IDocumentImporterFactory {
 public:
  virtual ~IDocumentImporterFactory() = default;
  virtual std::shared_ptr<IDocumentImporter> CreateHtmlImporter(
      DocumentModel* documentModel, DocumentImporterOptions* options) = 0;
};

class IDocumentExporterFactory {
 public:
  virtual ~IDocumentExporterFactory() = default;
  virtual std::shared_ptr<IDocumentExporter> CreateHtmlExporter(
      DocumentModel* documentModel, DocumentExporterOptions* options) = 0;
};

// The reader of one import: fills its model from a stream. Refers to the model and the
// options without owning them; made for one use by the format registry.
class DocumentModelImporter {
 public:
  DocumentModelImporter(DocumentModel* documentModel, IImporterOptions* options)
      : documentModel_(documentModel), options_(options) {}
  DocumentModelImporter(const DocumentModelImporter&) = delete;
  DocumentModelImporter& operator=(const DocumentModelImporter&) = delete;
  virtual ~DocumentModelImporter() = default;

  DocumentModel* GetDocumentModel() const { return documentModel_; }
  IImporterOptions* Options() const { return options_; }
  // The model's fields are updated when reading ends; on by default.
  bool UpdateFields() const { return updateFields_; }
  void SetUpdateFields(bool value) { updateFields_ = value; }

  // Reads the stream from its position; the reader's errors pass on.
  void Import(core::Stream& stream) { ReadContent(stream); }

 protected:
  virtual void ReadContent(core::Stream& stream) = 0;

 private:
  DocumentModel* documentModel_;
  IImporterOptions* options_;
  bool updateFields_ = true;
};

// The registered formats of the program: a new importer or exporter per use.
class ImportFileFormats {
 public:
  using Factory = std::function<std::shared_ptr<IDocumentImporter>()>;
  // The reader of one import into the model with the options.
  using ReaderFactory =
      std::function<std::unique_ptr<DocumentModelImporter>(DocumentModel*, IImporterOptions*)>;
  // A second registration of a format replaces the first (its reader too).
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory);
  // With the reader that reads content of the format straight into a model.
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory,
                             ReaderFactory readerFactory);
  static void UnregisterFormat(RichTextDocumentFormat format);
  // Null when the format is not registered.
  static std::shared_ptr<IDocumentImporter> GetImporter(RichTextDocumentFormat format);
  // A new reader of the format for the model and the options (both not owned); null when
  // the format has no reader.
  static std::unique_ptr<DocumentModelImporter> GetImporter(RichTextDocumentFormat format,
                                                            DocumentModel* documentModel,
                                                            IImporterOptions* options);
  static std::vector<RichTextDocumentFormat> Formats();
};

class ExportFileFormats {
 public:
  using Factory = std::function<std::shared_ptr<IDocumentExporter>()>;
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory);
  static void UnregisterFormat(RichTextDocumentFormat format);
  static std::shared_ptr<IDocumentExporter> GetExporter(RichTextDocumentFormat format);
  static std::vector<RichTextDocumentFormat> Formats();
};

// A document's importers by format, filled from the program's registry when made.
class DocumentImportManagerService {
 public:
  DocumentImportManagerService();
  virtual ~DocumentImportManagerService() = default;
  // core::Exception "Duplicates not allowed" for a format already present (the first stays).
  void RegisterImporter(std::shared_ptr<IDocumentImporter> importer);
  // Removes the entry of the importer's format; null is ignored.
  void UnregisterImporter(const IDocumentImporter* importer);
  void UnregisterAllImporters() { importers_.clear(); }
  // Null when none.
  std::shared_ptr<IDocumentImporter> GetImporter(RichTextDocumentFormat format) const;
  std::vector<std::shared_ptr<IDocumentImporter>> GetImporters() const;

 protected:
  virtual void RegisterNativeFormats();

 private:
  std::map<RichTextDocumentFormat, std::shared_ptr<IDocumentImporter>> importers_;
};

class DocumentExportManagerService {
 public:
  DocumentExportManagerService();
  virtual ~DocumentExportManagerService() = default;
  void RegisterExporter(std::shared_ptr<IDocumentExporter> exporter);
  void UnregisterExporter(const IDocumentExporter* exporter);
  void UnregisterAllExporters() { exporters_.clear(); }
  std::shared_ptr<IDocumentExporter> GetExporter(RichTextDocumentFormat format) const;
  std::vector<std::shared_ptr<IDocumentExporter>> GetExporters() const;

 protected:
  virtual void RegisterNativeFormats();

 private:
  std::map<RichTextDocumentFormat, std::shared_ptr<IDocumentExporter>> exporters_;
};

}  // namespace qv::wp

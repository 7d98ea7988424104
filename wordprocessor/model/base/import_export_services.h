// The contracts every document reader and writer plugs into, the per-document services
// that keep them by format, and the program-wide registries the services start from.
// They live with the model because the model loads and saves through them; the readers
// and writers themselves are registered from the format libraries above it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class CustomDocumentModelExporter;
class DocumentExporterOptions;
class DocumentImporterOptions;
class DocumentModel;
class DocumentModelUnitConverter;
class IExporterOptions;
class IImporterOptions;
class OfficeImageReference;
class ProgressIndication;
enum class OfficeImageFormat : uint8_t;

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

// The shared filters of the built-in formats; their descriptions come from the engine's
// resource strings.
const FileDialogFilter& PlainTextFileFilter();
const FileDialogFilter& RtfFileFilter();
const FileDialogFilter& OpenXmlFileFilter();
// "All Files" with the extension "*", the first entry of every open dialog.
const FileDialogFilter& AllFilesFileFilter();

// How strongly a stream looks like a format (0 = not at all).
struct RichTextDocumentFormatRating {
  RichTextDocumentFormat DocumentFormat = RichTextDocumentFormat::Undefined;
  int32_t Rate = 0;
};

// An importer that can rate a stream's content; leaves the stream where it found it.
class IFormatRatingCalculator {
 public:
  virtual ~IFormatRatingCalculator() = default;
  virtual int32_t Calculate(core::Stream& stream) = 0;
};

// Whether the bytes at the stream's position start with `signature` (at most 8 bytes,
// compared exactly); the stream is moved back by what was read.
bool StreamStartsWith(core::Stream& stream, std::string_view signature);

// Loads a stream into a model (TResult for a document, a picture reference for pictures).
// The options come from SetupLoading, owned by the caller.
template <typename TFormat, typename TResult, typename TOptions>
class IImporter {
 public:
  using Format_t = TFormat;
  using Result_t = TResult;
  using Options_t = TOptions;
  virtual ~IImporter() = default;
  // The format's shared filter (not owned by the caller).
  virtual const FileDialogFilter& Filter() const = 0;
  virtual std::unique_ptr<TOptions> SetupLoading() = 0;
  virtual TFormat Format() const = 0;
  virtual TResult LoadDocument(DocumentModel& documentModel, core::Stream& stream,
                               IImporterOptions& options) = 0;
};

// The options an importer of a format kind gives: document readers' own options, plain
// importer options for pictures.
template <typename TFormat>
struct ImporterOptionsFor {
  using Type = IImporterOptions;
};
template <>
struct ImporterOptionsFor<RichTextDocumentFormat> {
  using Type = DocumentImporterOptions;
};

// A picture reader: the picture goes into the model's image cache; the caller owns the
// reference.
using IPictureImporter =
    IImporter<OfficeImageFormat, std::unique_ptr<OfficeImageReference>, IImporterOptions>;

// A document reader. One that meets bad content reports it through the model; an
// exception that passes through LoadDocument is a failed load.
using IDocumentImporter = IImporter<RichTextDocumentFormat, bool, DocumentImporterOptions>;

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
  DocumentModelImporter(DocumentModel* documentModel, IImporterOptions* options);
  DocumentModelImporter(const DocumentModelImporter&) = delete;
  DocumentModelImporter& operator=(const DocumentModelImporter&) = delete;
  virtual ~DocumentModelImporter();

  DocumentModel* GetDocumentModel() const { return documentModel_; }
  IImporterOptions* Options() const { return options_; }
  // The model's converter (model units are twips).
  DocumentModelUnitConverter* GetUnitConverter() const;
  // The model's fields are updated when reading ends; on by default.
  bool UpdateFields() const { return updateFields_; }
  void SetUpdateFields(bool value) { updateFields_ = value; }

  // Reads the stream from its position under a "Loading..." progress that ends on every
  // path; the reader's errors pass on. A null stream raises RichTextException "'nil' is
  // not a valid value for 'stream'".
  void Import(core::Stream* stream);
  void Import(core::Stream& stream) { Import(&stream); }
  // Reads the whole file into memory and imports it from its start.
  void Import(const core::String& fileName);
  // Raises the reader's invalid-file error.
  [[noreturn]] virtual void ThrowInvalidFile() = 0;

 protected:
  virtual void ReadContent(core::Stream& stream) = 0;
  // The progress that Import began; readers report their position through it.
  ProgressIndication& GetProgressIndication() const { return *progressIndication_; }

 private:
  DocumentModel* documentModel_;
  IImporterOptions* options_;
  std::unique_ptr<ProgressIndication> progressIndication_;
  bool updateFields_ = true;
};

class DocumentImportManagerService;
class DocumentExportManagerService;

// The program's registered formats, in registration order (at most one entry per format:
// a second registration of a format is ignored). Each use makes a new importer or exporter.
// Filled at program start before any document model exists; a model's services copy the
// entries when they are made.
class ImportFileFormats {
 public:
  using Factory = std::function<std::shared_ptr<IDocumentImporter>()>;
  // The reader of one import into the model with the options.
  using ReaderFactory =
      std::function<std::unique_ptr<DocumentModelImporter>(DocumentModel*, IImporterOptions*)>;
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory);
  // With the reader that reads content of the format straight into a model.
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory,
                             ReaderFactory readerFactory);
  // Unknown formats are ignored.
  static void UnregisterFormat(RichTextDocumentFormat format);
  static bool IsFormatSupported(RichTextDocumentFormat format);
  // Null when the format is not registered.
  static std::shared_ptr<IDocumentImporter> GetImporter(RichTextDocumentFormat format);
  // A new reader of the format for the model and the options (both not owned); null when
  // the format has no reader (plain text loads through the model's internal API).
  static std::unique_ptr<DocumentModelImporter> GetImporter(RichTextDocumentFormat format,
                                                            DocumentModel* documentModel,
                                                            IImporterOptions* options);
  static std::vector<RichTextDocumentFormat> Formats();
  // Registers a new importer of every entry, in list order, with the service.
  static void RegisterDocumentImportFormats(DocumentImportManagerService& service);
};

class ExportFileFormats {
 public:
  using Factory = std::function<std::shared_ptr<IDocumentExporter>()>;
  // The writer of one save of the model with the options.
  using WriterFactory = std::function<std::unique_ptr<CustomDocumentModelExporter>(
      DocumentModel*, std::shared_ptr<IExporterOptions>)>;
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory);
  static void RegisterFormat(RichTextDocumentFormat format, Factory factory,
                             WriterFactory writerFactory);
  static void UnregisterFormat(RichTextDocumentFormat format);
  static bool IsFormatSupported(RichTextDocumentFormat format);
  static std::shared_ptr<IDocumentExporter> GetExporter(RichTextDocumentFormat format);
  // A new writer of the format (owned by the caller); null when the format has none.
  static std::unique_ptr<CustomDocumentModelExporter> GetExporter(
      RichTextDocumentFormat format, DocumentModel* documentModel,
      std::shared_ptr<IExporterOptions> options);
  static std::vector<RichTextDocumentFormat> Formats();
  // The first extension of the format's filter, without the dot; empty when the format is
  // not registered or its filter has none.
  static core::String GetFileExtension(RichTextDocumentFormat format);
  static void RegisterDocumentExportFormats(DocumentExportManagerService& service);
};

// A document's importers by format, in registration order.
template <typename TImporter>
class ImportManagerService {
 public:
  using Format = typename TImporter::Format_t;
  virtual ~ImportManagerService() = default;
  // core::Exception "Duplicates not allowed" for a format already present (the first stays).
  void RegisterImporter(std::shared_ptr<TImporter> importer);
  // Removes the entry of the importer's format (whatever importer it holds); null is
  // ignored.
  void UnregisterImporter(const TImporter* importer);
  void UnregisterAllImporters() { importers_.clear(); }
  // Null when none.
  std::shared_ptr<TImporter> GetImporter(Format format) const;
  virtual std::vector<std::shared_ptr<TImporter>> GetImporters() const;

 protected:
  const std::vector<std::shared_ptr<TImporter>>& Importers() const { return importers_; }

 private:
  std::vector<std::shared_ptr<TImporter>> importers_;
};

// The document importers of a model, filled from the program's registry when made. They
// enumerate RTF, OpenXml, plain text, then the others in registration order; the ratings
// tell which format a stream holds.
class DocumentImportManagerService : public ImportManagerService<IDocumentImporter> {
 public:
  DocumentImportManagerService();
  std::vector<std::shared_ptr<IDocumentImporter>> GetImporters() const override;
  // The rates above 0 of the importers that rate content (all but `excluded`), best first,
  // equal rates in enumeration order; the stream is put back after each. An empty or null
  // stream gives [(Undefined, 0)], a stream nobody recognises [(PlainText, 0)].
  std::vector<RichTextDocumentFormatRating> GetFormatRatings(
      core::Stream* stream, RichTextDocumentFormat excluded = RichTextDocumentFormat::Undefined);
  // The format of the best rating.
  RichTextDocumentFormat DetectFormat(core::Stream* stream);

 protected:
  virtual void RegisterNativeFormats();
};

class DocumentExportManagerService {
 public:
  DocumentExportManagerService();
  virtual ~DocumentExportManagerService() = default;
  void RegisterExporter(std::shared_ptr<IDocumentExporter> exporter);
  void UnregisterExporter(const IDocumentExporter* exporter);
  void UnregisterAllExporters() { exporters_.clear(); }
  std::shared_ptr<IDocumentExporter> GetExporter(RichTextDocumentFormat format) const;
  // RTF, OpenXml, plain text, then the others in registration order.
  std::vector<std::shared_ptr<IDocumentExporter>> GetExporters() const;

 protected:
  virtual void RegisterNativeFormats();

 private:
  std::vector<std::shared_ptr<IDocumentExporter>> exporters_;
};

[[noreturn]] void RaiseDuplicatesNotAllowed();

template <typename TImporter>
void ImportManagerService<TImporter>::RegisterImporter(std::shared_ptr<TImporter> importer) {
  if (!importer) return;
  if (GetImporter(importer->Format())) RaiseDuplicatesNotAllowed();
  importers_.push_back(std::move(importer));
}

template <typename TImporter>
void ImportManagerService<TImporter>::UnregisterImporter(const TImporter* importer) {
  if (!importer) return;
  const Format format = importer->Format();
  for (auto it = importers_.begin(); it != importers_.end(); ++it)
    if ((*it)->Format() == format) {
      importers_.erase(it);
      return;
    }
}

template <typename TImporter>
std::shared_ptr<TImporter> ImportManagerService<TImporter>::GetImporter(Format format) const {
  for (const auto& importer : importers_)
    if (importer->Format() == format) return importer;
  return nullptr;
}

template <typename TImporter>
std::vector<std::shared_ptr<TImporter>> ImportManagerService<TImporter>::GetImporters() const {
  return importers_;
}

}  // namespace qv::wp

// Reader and writer registries, the shared filters, the reader base and the per-document
// services over the registries with their content ratings.
#include "wordprocessor/model/base/import_export_services.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace import_export_services {

// One registry: its entries in registration order, at most one per format. Filled at
// program start and read when a document is made; a lock keeps a registration from
// another thread safe.
template <typename Factory>
struct Registry {
  // An entry may hold an empty factory, since Register does not test for one; callers check before
  // invoking it.
  struct Entry {
    RichTextDocumentFormat Format;
    Factory Create;
  };
  // A std::mutex cannot be locked twice by one thread, so the methods below must not call each
  // other while holding it.
  std::mutex mutex;
  std::vector<Entry> entries;

  // False when the format was there already (the first entry stays).
  bool Register(RichTextDocumentFormat format, Factory factory) {
    std::lock_guard lock(mutex);
    // The search and the insertion share one lock; apart, two threads could both find the format
    // missing and add it twice.
    for (const Entry& entry : entries)
      if (entry.Format == format) return false;
    entries.push_back({format, std::move(factory)});
    return true;
  }
  void Unregister(RichTextDocumentFormat format) {
    std::lock_guard lock(mutex);
    std::erase_if(entries, [format](const Entry& entry) { return entry.Format == format; });
  }
  bool Contains(RichTextDocumentFormat format) {
    std::lock_guard lock(mutex);
    return std::any_of(entries.begin(), entries.end(),
                       [format](const Entry& entry) { return entry.Format == format; });
  }
  // Returns a copy of the factory, so the caller runs it after the lock is released. An unknown
  // format gives an empty factory, which tests false.
  Factory Get(RichTextDocumentFormat format) {
    std::lock_guard lock(mutex);
    for (const Entry& entry : entries)
      if (entry.Format == format) return entry.Create;
    return Factory();
  }
  // A copy lets callers walk the entries and run factories without the lock. Handing out a
  // reference instead would let a registration from another thread move the vector under the loop.
  std::vector<Entry> Snapshot() {
    std::lock_guard lock(mutex);
    return entries;
  }
};

// The registry is built on first use, so formats can be registered from static initializers in
// other source files, whatever order these run in. The same holds for the other accessors below.
Registry<ImportFileFormats::Factory>& Importers() {
  static Registry<ImportFileFormats::Factory> registry;
  return registry;
}

// Readers by format, beside the importers (an importer registered without one has none).
std::mutex& ReadersMutex() {
  static std::mutex mutex;
  return mutex;
}
// Not guarded by itself: hold ReadersMutex for as long as the returned reference is in use.
std::vector<std::pair<RichTextDocumentFormat, ImportFileFormats::ReaderFactory>>& Readers() {
  static std::vector<std::pair<RichTextDocumentFormat, ImportFileFormats::ReaderFactory>> readers;
  return readers;
}

Registry<ExportFileFormats::Factory>& Exporters() {
  static Registry<ExportFileFormats::Factory> registry;
  return registry;
}

Registry<ExportFileFormats::WriterFactory>& Writers() {
  static Registry<ExportFileFormats::WriterFactory> registry;
  return registry;
}

// The enumeration order of the services: RTF, OpenXml, plain text, then the others.
int EnumerationRank(RichTextDocumentFormat format) {
  switch (format) {
    case RichTextDocumentFormat::Rtf:
      return 0;
    case RichTextDocumentFormat::OpenXml:
      return 1;
    case RichTextDocumentFormat::PlainText:
      return 2;
    default:
      return 3;
  }
}

// The sort is stable, so formats of equal rank keep their registration order. Plain text, two
// other formats X and Y, then RTF come out as RTF, plain text, X, Y. The vector is taken by value,
// which leaves the owner's list in its own order; its items must not be null.
template <typename T>
std::vector<std::shared_ptr<T>> InEnumerationOrder(std::vector<std::shared_ptr<T>> items) {
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return EnumerationRank(a->Format()) < EnumerationRank(b->Format());
  });
  return items;
}

FileDialogFilter MakeFilter(core::StringView resourceName, core::String extension) {
  return FileDialogFilter{GetResString(resourceName), {std::move(extension)}};
}

}  // namespace import_export_services

namespace ies = import_export_services;

void RaiseDuplicatesNotAllowed() {
  throw core::Exception(u"Duplicates not allowed");
}

// Filters.

const FileDialogFilter& PlainTextFileFilter() {
  // Built on the first call and kept until the program ends, so the description stays in the
  // language in force at that moment. The other filters work the same way.
  static const FileDialogFilter filter =
      ies::MakeFilter(sqeRichTextFileFilterDescription_TextFiles, u"txt");
  return filter;
}

const FileDialogFilter& RtfFileFilter() {
  static const FileDialogFilter filter =
      ies::MakeFilter(sqeRichTextFileFilterDescription_RtfFiles, u"rtf");
  return filter;
}

const FileDialogFilter& OpenXmlFileFilter() {
  static const FileDialogFilter filter =
      ies::MakeFilter(sqeRichTextFileFilterDescription_OpenXmlFiles, u"docx");
  return filter;
}

const FileDialogFilter& AllFilesFileFilter() {
  static const FileDialogFilter filter =
      ies::MakeFilter(sqeRichTextFileFilterDescription_AllFiles, u"*");
  return filter;
}

bool StreamStartsWith(core::Stream& stream, std::string_view signature) {
  // Zero-filled, so bytes that a short stream cannot supply compare as 0: a stream holding just
  // "{\r" does not match "{\rtf", because 0 is compared with "t".
  char buffer[8] = {};
  const int64_t read = stream.Read(buffer, sizeof buffer);
  // Steps back by the count actually read, not by the buffer size: after 3 bytes it seeks by -3.
  // The check therefore leaves the position unchanged, and the stream must be seekable.
  if (read > 0) stream.Seek(-read, core::SeekOrigin::Current);
  // Signatures longer than the 8 bytes buffered never match; a longer one needs a bigger buffer.
  // The test also keeps the comparison inside the buffer.
  if (signature.size() > sizeof buffer) return false;
  return std::memcmp(buffer, signature.data(), signature.size()) == 0;
}

// The reader base.

DocumentModelImporter::DocumentModelImporter(DocumentModel* documentModel,
                                             IImporterOptions* options)
    : documentModel_(documentModel),
      options_(options),
      progressIndication_(std::make_unique<ProgressIndication>(documentModel)) {}

// Defaulted here, where ProgressIndication is a complete type, which its unique_ptr needs in order
// to delete it.
DocumentModelImporter::~DocumentModelImporter() = default;

// Null when the importer was made without a model, so callers have to allow for that.
DocumentModelUnitConverter* DocumentModelImporter::GetUnitConverter() const {
  return documentModel_ ? documentModel_->GetUnitConverter() : nullptr;
}

void DocumentModelImporter::Import(core::Stream* stream) {
  if (!stream) RaiseArgumentExceptionText(u"stream", u"nil");
  const int64_t position = stream->Position();
  // Progress takes 32-bit values while stream positions have 64 bits. A 3 GB remainder is reported
  // as INT32_MAX instead of wrapping to a negative number; the reading itself is not affected.
  const auto clamp = [](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
  };
  // Reading starts at the current position, so the range covers just what is left. A stream at 100
  // of 1100 bytes gives 100, 1000 and 100.
  progressIndication_->Begin(GetResString(sqeRichTextMsg_Loading), clamp(position),
                             clamp(stream->Size() - position), clamp(position));
  try {
    ReadContent(*stream);
  } catch (...) {
    // Each Begin needs its End, also when reading fails; the error then goes on to the caller
    // unchanged.
    progressIndication_->End();
    throw;
  }
  progressIndication_->End();
}

void DocumentModelImporter::Import(const core::String& fileName) {
  core::MemoryStream stream(core::ReadFileBytes(fileName));
  Import(&stream);
}

// Registries.

void ImportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory) {
  RegisterFormat(format, std::move(factory), ReaderFactory());
}

void ImportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory,
                                       ReaderFactory readerFactory) {
  // A repeated format is dropped together with its reader, so the importer and the reader of a
  // format come from the same registration.
  if (!ies::Importers().Register(format, std::move(factory))) return;
  // Without a reader the format still counts as supported and GetImporter(format) works, but the
  // overload that takes a model returns null.
  if (!readerFactory) return;
  std::lock_guard lock(ies::ReadersMutex());
  ies::Readers().emplace_back(format, std::move(readerFactory));
}

void ImportFileFormats::UnregisterFormat(RichTextDocumentFormat format) {
  // Services that were already filled keep their importer objects; removal affects what is looked
  // up or created from the registry afterwards.
  ies::Importers().Unregister(format);
  std::lock_guard lock(ies::ReadersMutex());
  std::erase_if(ies::Readers(), [format](const auto& entry) { return entry.first == format; });
}

bool ImportFileFormats::IsFormatSupported(RichTextDocumentFormat format) {
  return ies::Importers().Contains(format);
}

std::unique_ptr<DocumentModelImporter> ImportFileFormats::GetImporter(RichTextDocumentFormat format,
                                                                      DocumentModel* documentModel,
                                                                      IImporterOptions* options) {
  // The factory is copied inside the inner scope and called after the lock is gone, so a factory
  // that itself uses the registry does not block on the mutex.
  ReaderFactory factory;
  {
    std::lock_guard lock(ies::ReadersMutex());
    for (const auto& entry : ies::Readers())
      if (entry.first == format) factory = entry.second;
  }
  return factory ? factory(documentModel, options) : nullptr;
}

std::shared_ptr<IDocumentImporter> ImportFileFormats::GetImporter(RichTextDocumentFormat format) {
  Factory factory = ies::Importers().Get(format);
  return factory ? factory() : nullptr;
}

std::vector<RichTextDocumentFormat> ImportFileFormats::Formats() {
  std::vector<RichTextDocumentFormat> result;
  for (const auto& entry : ies::Importers().Snapshot()) result.push_back(entry.Format);
  return result;
}

void ImportFileFormats::RegisterDocumentImportFormats(DocumentImportManagerService& service) {
  // The factories run anew for each service. A format registered after this call does not reach a
  // service that has already been filled.
  for (const auto& entry : ies::Importers().Snapshot())
    if (entry.Create) service.RegisterImporter(entry.Create());
}

void ExportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory) {
  RegisterFormat(format, std::move(factory), WriterFactory());
}

void ExportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory,
                                       WriterFactory writerFactory) {
  // The writer is added just when the exporter was accepted, so a repeated registration cannot
  // pair the first exporter with a later writer.
  if (ies::Exporters().Register(format, std::move(factory)) && writerFactory)
    ies::Writers().Register(format, std::move(writerFactory));
}

void ExportFileFormats::UnregisterFormat(RichTextDocumentFormat format) {
  ies::Exporters().Unregister(format);
  ies::Writers().Unregister(format);
}

std::unique_ptr<CustomDocumentModelExporter> ExportFileFormats::GetExporter(
    RichTextDocumentFormat format, DocumentModel* documentModel,
    std::shared_ptr<IExporterOptions> options) {
  WriterFactory factory = ies::Writers().Get(format);
  return factory ? factory(documentModel, std::move(options)) : nullptr;
}

bool ExportFileFormats::IsFormatSupported(RichTextDocumentFormat format) {
  return ies::Exporters().Contains(format);
}

std::shared_ptr<IDocumentExporter> ExportFileFormats::GetExporter(RichTextDocumentFormat format) {
  Factory factory = ies::Exporters().Get(format);
  return factory ? factory() : nullptr;
}

std::vector<RichTextDocumentFormat> ExportFileFormats::Formats() {
  std::vector<RichTextDocumentFormat> result;
  for (const auto& entry : ies::Exporters().Snapshot()) result.push_back(entry.Format);
  return result;
}

core::String ExportFileFormats::GetFileExtension(RichTextDocumentFormat format) {
  // Makes a new exporter through its factory merely to read its filter. The result has no dot,
  // such as "docx", and is empty when the format is unknown or its filter lists no extensions.
  std::shared_ptr<IDocumentExporter> exporter = GetExporter(format);
  if (!exporter || exporter->Filter().Extensions.empty()) return {};
  return exporter->Filter().Extensions.front();
}

void ExportFileFormats::RegisterDocumentExportFormats(DocumentExportManagerService& service) {
  for (const auto& entry : ies::Exporters().Snapshot())
    if (entry.Create) service.RegisterExporter(entry.Create());
}

// DocumentImportManagerService

DocumentImportManagerService::DocumentImportManagerService() {
  // The qualified name states what holds in a constructor anyway: an override in a derived class
  // is not reached from here.
  DocumentImportManagerService::RegisterNativeFormats();
}

void DocumentImportManagerService::RegisterNativeFormats() {
  ImportFileFormats::RegisterDocumentImportFormats(*this);
}

std::vector<std::shared_ptr<IDocumentImporter>> DocumentImportManagerService::GetImporters() const {
  // Importers() is the service's own list here, not the program-wide registry of the same name. It
  // is sorted anew at each call, so the stored order remains that of registration.
  return ies::InEnumerationOrder(Importers());
}

std::vector<RichTextDocumentFormatRating> DocumentImportManagerService::GetFormatRatings(
    core::Stream* stream, RichTextDocumentFormat excluded) {
  // Null and empty streams are answered with Undefined, which callers can tell from PlainText, the
  // answer for content that no calculator recognizes.
  if (!stream || stream->Size() == 0) return {{RichTextDocumentFormat::Undefined, 0}};
  const int64_t position = stream->Position();
  std::vector<RichTextDocumentFormatRating> ratings;
  for (const auto& importer : GetImporters()) {
    if (importer->Format() == excluded) continue;
    // Rating is optional: an importer that does not implement the interface is passed over and
    // cannot appear in the result.
    auto* calculator = dynamic_cast<IFormatRatingCalculator*>(importer.get());
    if (!calculator) continue;
    int32_t rate = 0;
    try {
      rate = calculator->Calculate(*stream);
    } catch (...) {
      // The position is restored before the error goes on, so the caller gets the stream back
      // where it was.
      stream->Seek(position, core::SeekOrigin::Begin);
      throw;
    }
    // Each calculator has to start at the same byte, and the caller goes on to load from there.
    // Without this, the second calculator would judge whatever the first had left unread.
    stream->Seek(position, core::SeekOrigin::Begin);
    if (rate > 0) ratings.push_back({importer->Format(), rate});
  }
  if (ratings.empty()) return {{RichTextDocumentFormat::PlainText, 0}};
  // Highest rate first. The sort is stable, so a tie goes to the earlier format in enumeration
  // order: RTF and OpenXml both at 50 leave RTF in front, and DetectFormat takes it.
  std::stable_sort(ratings.begin(), ratings.end(),
                   [](const auto& a, const auto& b) { return a.Rate > b.Rate; });
  return ratings;
}

RichTextDocumentFormat DocumentImportManagerService::DetectFormat(core::Stream* stream) {
  const std::vector<RichTextDocumentFormatRating> ratings =
      GetFormatRatings(stream, RichTextDocumentFormat::Undefined);
  return ratings.empty() ? RichTextDocumentFormat::Undefined : ratings.front().DocumentFormat;
}

// DocumentExportManagerService

DocumentExportManagerService::DocumentExportManagerService() {
  DocumentExportManagerService::RegisterNativeFormats();
}

void DocumentExportManagerService::RegisterNativeFormats() {
  ExportFileFormats::RegisterDocumentExportFormats(*this);
}

void DocumentExportManagerService::RegisterExporter(std::shared_ptr<IDocumentExporter> exporter) {
  if (!exporter) return;
  // Unlike the program-wide registry, which ignores a repeat, a service raises. Filling the same
  // service twice with RegisterNativeFormats therefore fails at the first format it already holds.
  if (GetExporter(exporter->Format())) RaiseDuplicatesNotAllowed();
  exporters_.push_back(std::move(exporter));
}

void DocumentExportManagerService::UnregisterExporter(const IDocumentExporter* exporter) {
  if (!exporter) return;
  // Read before the erase, which may destroy the very object `exporter` points to. Removal goes by
  // format, so a different exporter object of the same format also removes the one held.
  const RichTextDocumentFormat format = exporter->Format();
  std::erase_if(exporters_, [format](const auto& item) { return item->Format() == format; });
}

std::shared_ptr<IDocumentExporter> DocumentExportManagerService::GetExporter(
    RichTextDocumentFormat format) const {
  for (const auto& exporter : exporters_)
    if (exporter->Format() == format) return exporter;
  return nullptr;
}

std::vector<std::shared_ptr<IDocumentExporter>> DocumentExportManagerService::GetExporters() const {
  return ies::InEnumerationOrder(exporters_);
}

}  // namespace qv::wp

// Reader and writer registries and the per-document services over them.
#include "wordprocessor/model/base/import_export_services.h"

#include <mutex>

#include "core/exception.h"

namespace qv::wp {

namespace import_export_services {

// The registries are filled at program start and read when a document is made; a lock
// keeps a registration from another thread safe.
template <typename Factory>
struct Registry {
  std::mutex mutex;
  std::map<RichTextDocumentFormat, Factory> factories;

  void Register(RichTextDocumentFormat format, Factory factory) {
    std::lock_guard lock(mutex);
    factories[format] = std::move(factory);
  }
  void Unregister(RichTextDocumentFormat format) {
    std::lock_guard lock(mutex);
    factories.erase(format);
  }
  Factory Get(RichTextDocumentFormat format) {
    std::lock_guard lock(mutex);
    auto it = factories.find(format);
    return it == factories.end() ? Factory() : it->second;
  }
  std::vector<RichTextDocumentFormat> Formats() {
    std::lock_guard lock(mutex);
    std::vector<RichTextDocumentFormat> result;
    for (const auto& entry : factories) result.push_back(entry.first);
    return result;
  }
};

Registry<ImportFileFormats::Factory>& Importers() {
  static Registry<ImportFileFormats::Factory> registry;
  return registry;
}

Registry<ImportFileFormats::ReaderFactory>& Readers() {
  static Registry<ImportFileFormats::ReaderFactory> registry;
  return registry;
}

Registry<ExportFileFormats::Factory>& Exporters() {
  static Registry<ExportFileFormats::Factory> registry;
  return registry;
}

[[noreturn]] void RaiseDuplicate() {
  throw core::Exception(u"Duplicates not allowed");
}

}  // namespace import_export_services

void ImportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory) {
  RegisterFormat(format, std::move(factory), ReaderFactory());
}

void ImportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory,
                                       ReaderFactory readerFactory) {
  import_export_services::Importers().Register(format, std::move(factory));
  if (readerFactory)
    import_export_services::Readers().Register(format, std::move(readerFactory));
  else
    import_export_services::Readers().Unregister(format);
}

void ImportFileFormats::UnregisterFormat(RichTextDocumentFormat format) {
  import_export_services::Importers().Unregister(format);
  import_export_services::Readers().Unregister(format);
}

std::unique_ptr<DocumentModelImporter> ImportFileFormats::GetImporter(RichTextDocumentFormat format,
                                                                      DocumentModel* documentModel,
                                                                      IImporterOptions* options) {
  ReaderFactory factory = import_export_services::Readers().Get(format);
  return factory ? factory(documentModel, options) : nullptr;
}

std::shared_ptr<IDocumentImporter> ImportFileFormats::GetImporter(RichTextDocumentFormat format) {
  Factory factory = import_export_services::Importers().Get(format);
  return factory ? factory() : nullptr;
}

std::vector<RichTextDocumentFormat> ImportFileFormats::Formats() {
  return import_export_services::Importers().Formats();
}

void ExportFileFormats::RegisterFormat(RichTextDocumentFormat format, Factory factory) {
  import_export_services::Exporters().Register(format, std::move(factory));
}

void ExportFileFormats::UnregisterFormat(RichTextDocumentFormat format) {
  import_export_services::Exporters().Unregister(format);
}

std::shared_ptr<IDocumentExporter> ExportFileFormats::GetExporter(RichTextDocumentFormat format) {
  Factory factory = import_export_services::Exporters().Get(format);
  return factory ? factory() : nullptr;
}

std::vector<RichTextDocumentFormat> ExportFileFormats::Formats() {
  return import_export_services::Exporters().Formats();
}

// DocumentImportManagerService

DocumentImportManagerService::DocumentImportManagerService() {
  DocumentImportManagerService::RegisterNativeFormats();
}

void DocumentImportManagerService::RegisterNativeFormats() {
  for (RichTextDocumentFormat format : ImportFileFormats::Formats())
    if (auto importer = ImportFileFormats::GetImporter(format)) RegisterImporter(importer);
}

void DocumentImportManagerService::RegisterImporter(std::shared_ptr<IDocumentImporter> importer) {
  if (!importer) return;
  if (!importers_.emplace(importer->Format(), importer).second)
    import_export_services::RaiseDuplicate();
}

void DocumentImportManagerService::UnregisterImporter(const IDocumentImporter* importer) {
  if (importer) importers_.erase(importer->Format());
}

std::shared_ptr<IDocumentImporter> DocumentImportManagerService::GetImporter(
    RichTextDocumentFormat format) const {
  auto it = importers_.find(format);
  return it == importers_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<IDocumentImporter>> DocumentImportManagerService::GetImporters() const {
  std::vector<std::shared_ptr<IDocumentImporter>> result;
  for (const auto& entry : importers_) result.push_back(entry.second);
  return result;
}

// DocumentExportManagerService

DocumentExportManagerService::DocumentExportManagerService() {
  DocumentExportManagerService::RegisterNativeFormats();
}

void DocumentExportManagerService::RegisterNativeFormats() {
  for (RichTextDocumentFormat format : ExportFileFormats::Formats())
    if (auto exporter = ExportFileFormats::GetExporter(format)) RegisterExporter(exporter);
}

void DocumentExportManagerService::RegisterExporter(std::shared_ptr<IDocumentExporter> exporter) {
  if (!exporter) return;
  if (!exporters_.emplace(exporter->Format(), exporter).second)
    import_export_services::RaiseDuplicate();
}

void DocumentExportManagerService::UnregisterExporter(const IDocumentExporter* exporter) {
  if (exporter) exporters_.erase(exporter->Format());
}

std::shared_ptr<IDocumentExporter> DocumentExportManagerService::GetExporter(
    RichTextDocumentFormat format) const {
  auto it = exporters_.find(format);
  return it == exporters_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<IDocumentExporter>> DocumentExportManagerService::GetExporters() const {
  std::vector<std::shared_ptr<IDocumentExporter>> result;
  for (const auto& entry : exporters_) result.push_back(entry.second);
  return result;
}

}  // namespace qv::wp

// Importer and exporter registries, file and stream import and export.
#include "project/model/import_export.h"

#include <algorithm>
#include <mutex>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/xml/xml_exporter.h"
#include "project/xml/xml_importer.h"

namespace qv::prj {

// Reached when an importer has no version of its own for this target; it then reports the format
// as unsupported instead of doing nothing.
void GanttControlImporter::Import(core::Stream&, GanttControlBase&) {
  RaiseUnsupportedFileFormat();
}
void GanttControlImporter::Import(core::Stream&, GanttControlCustomDataModel&) {
  RaiseUnsupportedFileFormat();
}
void GanttControlExporter::Export(core::Stream&, GanttControlBase&) {
  RaiseUnsupportedFileFormat();
}
void GanttControlExporter::Export(core::Stream&, GanttControlCustomDataModel&) {
  RaiseUnsupportedFileFormat();
}

namespace {

// A locked list of class descriptors. It stores bare pointers and owns none of them, so a
// registered object must stay alive until it is removed.
template <class Class>
struct ClassRegistry {
  std::mutex Mutex;
  std::vector<const Class*> Classes;

  void Add(const Class& c) {
    std::lock_guard lock(Mutex);
    // Duplicates are not filtered: a class added twice is listed twice, and a single Remove takes
    // out both.
    Classes.push_back(&c);
  }
  void Remove(const Class& c) {
    std::lock_guard lock(Mutex);
    Classes.erase(std::remove(Classes.begin(), Classes.end(), &c), Classes.end());
  }
  // Returns a copy so that callers can loop without holding the lock; the mutex is not recursive,
  // and a class that registered another during the loop would otherwise deadlock.
  std::vector<const Class*> Snapshot() {
    std::lock_guard lock(Mutex);
    return Classes;
  }
};

// The project document's reader and writer are registered for the whole run.
ClassRegistry<GanttControlImporterClass>& Importers() {
  // Built on the first call, with thread-safe initialization, so registering from another file's
  // static initializer works in any order. The XML importer is seeded first and therefore searched
  // first.
  static ClassRegistry<GanttControlImporterClass> registry{
      {}, {&ImporterClassOf<GanttControlXMLImporter>()}};
  return registry;
}

ClassRegistry<GanttControlExporterClass>& Exporters() {
  // Seeded like the importers: the XML exporter comes before any class registered later.
  static ClassRegistry<GanttControlExporterClass> registry{
      {}, {&ExporterClassOf<GanttControlXMLExporter>()}};
  return registry;
}

core::String LowerFileExtensionOf(core::StringView fileName) {
  // System file calls commonly end a name at a NUL, so the extension checked here could differ
  // from that of the file actually opened.
  if (fileName.find(u'\0') != core::StringView::npos)
    throw core::ArgumentException(std::string_view("Invalid characters in file name"));
  // Lower-cases ASCII letters only; other letters must match the registered extension exactly.
  return core::AsciiLower(core::ExtractFileExt(fileName));
}

template <class Class>
const Class* FindClassByExtension(ClassRegistry<Class>& registry, core::StringView fileName) {
  const core::String extension = LowerFileExtensionOf(fileName);
  // Classes are tried in registration order and the first match wins, so a later class cannot take
  // over an extension that an earlier one already lists.
  for (const Class* c : registry.Snapshot())
    for (const core::String& e : c->GetFileExtensions())
      if (core::AsciiLower(e) == extension) return c;
  // Null means that no class lists the extension; the file functions turn it into the
  // unsupported-format error.
  return nullptr;
}

// Hands out the model as its base type, which makes ExportToFile pick the data model overload.
GanttControlCustomDataModel& ExportModelOf(GanttControlBase& control) {
  return control.DataModel();
}

}  // namespace

void RegisterImporter(const GanttControlImporterClass& importerClass) {
  Importers().Add(importerClass);
}
void UnregisterImporter(const GanttControlImporterClass& importerClass) {
  Importers().Remove(importerClass);
}
const GanttControlImporterClass* FindImporter(core::StringView fileName) {
  return FindClassByExtension(Importers(), fileName);
}

void ImportFromStream(core::Stream& stream, const GanttControlImporterClass& importerClass,
                      GanttControlCustomDataModel& dataModel) {
  // A fresh importer serves each call, so no state in the object carries over from one import to
  // the next.
  std::unique_ptr<GanttControlImporter> importer = importerClass.Create();
  importer->Import(stream, dataModel);
}

void ImportFromStream(core::Stream& stream, const GanttControlImporterClass& importerClass,
                      GanttControlBase& control) {
  std::unique_ptr<GanttControlImporter> importer = importerClass.Create();
  importer->Import(stream, control);
}

void ImportFromFile(const core::String& fileName, GanttControlCustomDataModel& dataModel) {
  const GanttControlImporterClass* importerClass = FindImporter(fileName);
  // Checked before the file is opened. RaiseUnsupportedFileFormat must not return, since the
  // pointer is dereferenced below.
  if (!importerClass) RaiseUnsupportedFileFormat();
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  ImportFromStream(stream, *importerClass, dataModel);
}

void ImportFromFile(const core::String& fileName, GanttControlBase& control) {
  const GanttControlImporterClass* importerClass = FindImporter(fileName);
  if (!importerClass) RaiseUnsupportedFileFormat();
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  // The importer receives the control itself here, not just its data model as in the overload
  // above.
  ImportFromStream(stream, *importerClass, control);
}

void RegisterExporter(const GanttControlExporterClass& exporterClass) {
  Exporters().Add(exporterClass);
}
void UnregisterExporter(const GanttControlExporterClass& exporterClass) {
  Exporters().Remove(exporterClass);
}
const GanttControlExporterClass* FindExporter(core::StringView fileName) {
  return FindClassByExtension(Exporters(), fileName);
}

void ExportToStream(core::Stream& stream, const GanttControlExporterClass& exporterClass,
                    GanttControlCustomDataModel& dataModel) {
  std::unique_ptr<GanttControlExporter> exporter = exporterClass.Create();
  exporter->Export(stream, dataModel);
}

void ExportToStream(core::Stream& stream, const GanttControlExporterClass& exporterClass,
                    GanttControlBase& control) {
  std::unique_ptr<GanttControlExporter> exporter = exporterClass.Create();
  exporter->Export(stream, control);
}

// Writes the file's name and the current time into the project properties, for exporter classes
// that ask for it.
void StampProject(const core::String& fileName, const GanttControlExporterClass& exporterClass,
                  GanttControlCustomDataModel& dataModel) {
  if (!exporterClass.StampsProject()) return;
  auto* model = dynamic_cast<GanttControlDataModel*>(&dataModel);
  // A model of another type has no such properties to set here, so it is exported unstamped and
  // without an error.
  if (!model) return;
  model->Properties()->SetName(core::ExtractFileName(fileName));
  model->Properties()->SetLastSaved(core::DateTimeNow());
}

void ExportToFile(const core::String& fileName, GanttControlCustomDataModel& dataModel) {
  const GanttControlExporterClass* exporterClass = FindExporter(fileName);
  if (!exporterClass) RaiseUnsupportedFileFormat();
  // Comes before the export so that the written document already carries the new name and save
  // time.
  StampProject(fileName, *exporterClass, dataModel);
  // The whole document is built in memory first; an exporter that throws does so before the target
  // file is touched.
  core::MemoryStream buffer;
  ExportToStream(buffer, *exporterClass, dataModel);
  core::WriteFileAtomic(fileName, buffer.Data());
}

void ExportToFile(const core::String& fileName, GanttControlBase& control) {
  // Goes through the data model overload, so stamping and buffering apply here too and the
  // exporter's version for a control is not called.
  ExportToFile(fileName, ExportModelOf(control));
}

const GanttControlImporterClass* DocumentImporterClass() {
  // Taken directly rather than looked up in the registry, so unregistering the XML importer does
  // not affect it.
  return &ImporterClassOf<GanttControlXMLImporter>();
}

const GanttControlExporterClass* DocumentExporterClass() {
  // Independent of the registry in the same way, so the result is never null.
  return &ExporterClassOf<GanttControlXMLExporter>();
}

}  // namespace qv::prj

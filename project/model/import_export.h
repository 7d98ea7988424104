// The program-wide registries of project document importers and exporters, found by a
// file's extension; the project XML reader and writer register themselves.
#pragma once

#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::prj {

class GanttControlBase;
class GanttControlCustomDataModel;

class GanttControlImporter {
 public:
  virtual ~GanttControlImporter() = default;
  static core::String GetDisplayName() { return {}; }
  // Lower-case extensions with their dot (".xml").
  static std::vector<core::String> GetFileExtensions() { return {}; }
  // The base fails with "The file format is not supported".
  virtual void Import(core::Stream& stream, GanttControlBase& control);
  virtual void Import(core::Stream& stream, GanttControlCustomDataModel& dataModel);
};

class GanttControlExporter {
 public:
  virtual ~GanttControlExporter() = default;
  static std::vector<core::String> GetFileExtensions() { return {}; }
  // Whether saving to a file stamps the project's Name and LastSaved.
  static bool StampsProject() { return false; }
  virtual void Export(core::Stream& stream, GanttControlBase& control);
  virtual void Export(core::Stream& stream, GanttControlCustomDataModel& dataModel);
};

// What the registries hold of an importer or exporter class: its class functions and a
// way to make one.
struct GanttControlImporterClass {
  core::String (*GetDisplayName)();
  std::vector<core::String> (*GetFileExtensions)();
  std::unique_ptr<GanttControlImporter> (*Create)();
};
struct GanttControlExporterClass {
  std::vector<core::String> (*GetFileExtensions)();
  bool (*StampsProject)();
  std::unique_ptr<GanttControlExporter> (*Create)();
};

// The one class entry of importer T (which hides the base's class functions).
template <class T>
const GanttControlImporterClass& ImporterClassOf() {
  static const GanttControlImporterClass entry{
      &T::GetDisplayName, &T::GetFileExtensions,
      []() -> std::unique_ptr<GanttControlImporter> { return std::make_unique<T>(); }};
  return entry;
}
template <class T>
const GanttControlExporterClass& ExporterClassOf() {
  static const GanttControlExporterClass entry{
      &T::GetFileExtensions, &T::StampsProject,
      []() -> std::unique_ptr<GanttControlExporter> { return std::make_unique<T>(); }};
  return entry;
}

void RegisterImporter(const GanttControlImporterClass& importerClass);
void UnregisterImporter(const GanttControlImporterClass& importerClass);
// The first registered class whose extensions hold the file's (compared lower-cased);
// null when none does. A file name holding a NUL fails with "Invalid characters in file
// name".
const GanttControlImporterClass* FindImporter(core::StringView fileName);
void ImportFromFile(const core::String& fileName, GanttControlCustomDataModel& dataModel);
void ImportFromFile(const core::String& fileName, GanttControlBase& control);
void ImportFromStream(core::Stream& stream, const GanttControlImporterClass& importerClass,
                      GanttControlCustomDataModel& dataModel);
void ImportFromStream(core::Stream& stream, const GanttControlImporterClass& importerClass,
                      GanttControlBase& control);

void RegisterExporter(const GanttControlExporterClass& exporterClass);
void UnregisterExporter(const GanttControlExporterClass& exporterClass);
const GanttControlExporterClass* FindExporter(core::StringView fileName);
// Serialises the whole document first and then writes it atomically, so a failed save
// leaves the previous file as it was.
void ExportToFile(const core::String& fileName, GanttControlCustomDataModel& dataModel);
void ExportToFile(const core::String& fileName, GanttControlBase& control);
void ExportToStream(core::Stream& stream, const GanttControlExporterClass& exporterClass,
                    GanttControlCustomDataModel& dataModel);
void ExportToStream(core::Stream& stream, const GanttControlExporterClass& exporterClass,
                    GanttControlBase& control);
// Sets the project's Name to the file name (without its folder) and LastSaved to now
// when the class stamps projects.
void StampProject(const core::String& fileName, const GanttControlExporterClass& exporterClass,
                  GanttControlCustomDataModel& dataModel);

// The classes the data model's stream load and save use: the project document's reader
// and writer (registered for ".xml" too).
const GanttControlImporterClass* DocumentImporterClass();
const GanttControlExporterClass* DocumentExporterClass();

}  // namespace qv::prj

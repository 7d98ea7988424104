// The element tree of the project document, one table per element: each row names a
// child element and says how it is read into the model and written from it, in the
// writer's order. Private to the reader and the writer.
#pragma once

namespace qv::platform::storage {
class XmlElement;
class XmlWriter;
}  // namespace qv::platform::storage

namespace qv::prj {
class GanttControlDataModel;
}

namespace qv::prj::xml {

// Reads the children of the document's "Project" element into `model` (reset and
// emptied first). Throws on refused content.
void ImportProject(GanttControlDataModel& model, const platform::storage::XmlElement& project);
// Writes the "Project" element and everything below it.
void ExportProject(GanttControlDataModel& model, platform::storage::XmlWriter& writer);

}  // namespace qv::prj::xml

// The project document reader: reads an MS Project XML document into a temporary data
// model and copies that into the target in one update, so a document that fails leaves
// the target as it was.
#pragma once

#include "project/model/import_export.h"

namespace qv::prj {

class GanttControlXMLImporter : public GanttControlImporter {
 public:
  // "XML".
  static core::String GetDisplayName();
  // ".xml".
  static std::vector<core::String> GetFileExtensions();

  // The control's data model; a control of another kind fails with core::InvalidCastException.
  void Import(core::Stream& stream, GanttControlBase& control) override;
  // Reads from the stream's position to its end. Fails with "Invalid file format" when
  // the document has no element "Project" (or nothing to read), with the XML document's
  // error when it is not well-formed, and as the format says for refused content.
  void Import(core::Stream& stream, GanttControlCustomDataModel& dataModel) override;
};

}  // namespace qv::prj

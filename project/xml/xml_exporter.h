// The project document writer: the whole model as an MS Project XML document, built in
// memory and written in one step.
#pragma once

#include "project/model/import_export.h"

namespace qv::prj {

class GanttControlXMLExporter : public GanttControlExporter {
 public:
  // ".xml".
  static std::vector<core::String> GetFileExtensions();
  // A save to a file stamps the project's name and time of saving.
  static bool StampsProject() { return true; }

  void Export(core::Stream& stream, GanttControlBase& control) override;
  // A model of another kind fails with core::InvalidCastException before anything is
  // written. Changes nothing in the model but the order of unsorted working times.
  void Export(core::Stream& stream, GanttControlCustomDataModel& dataModel) override;
};

}  // namespace qv::prj

// Reading a project document into a temporary model, then copying it in one update.
#include "project/xml/xml_importer.h"

#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/xml_document.h"
#include "project/commands/task_calculators.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/model/resource_strings.h"
#include "project/model/tasks.h"
#include "project/xml/document_format.h"

namespace qv::prj {

core::String GanttControlXMLImporter::GetDisplayName() {
  return u"XML";
}

std::vector<core::String> GanttControlXMLImporter::GetFileExtensions() {
  return {u".xml"};
}

void GanttControlXMLImporter::Import(core::Stream& stream, GanttControlBase& control) {
  Import(stream, control.DataModel());
}

void GanttControlXMLImporter::Import(core::Stream& stream, GanttControlCustomDataModel& dataModel) {
  auto* target = dynamic_cast<GanttControlDataModel*>(&dataModel);
  if (!target) throw core::InvalidCastException(std::string_view("Invalid class typecast"));
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  if (bytes.empty()) RaiseGanttControlException(sqeGanttControlExceptionInvalidFileFormat);
  const std::unique_ptr<platform::storage::XmlDocument> document =
      platform::storage::XmlDocument::Parse(bytes, u"project document");
  platform::storage::XmlElement project;
  for (const platform::storage::XmlElement& element : document->TopLevelElements())
    if (element.NameUtf8() == "Project") {
      project = element;
      break;
    }
  if (project.IsNull()) RaiseGanttControlException(sqeGanttControlExceptionInvalidFileFormat);

  // Everything is read into a model of its own first: a document that fails leaves the
  // target as it was.
  const std::unique_ptr<GanttControlDataModel> read = CreateObject<GanttControlDataModel>();
  xml::ImportProject(*read, project);
  target->BeginUpdate();
  try {
    target->Reset();
    target->Assign(read.get());
    // Other programs often leave summaries' dates out: derive them once, inside the load's
    // update and without commands, so the load records no undo step.
    DependentSummaryCalculator::RollUpLoadedSummaries(*target->Tasks());
  } catch (...) {
    target->EndUpdate();
    throw;
  }
  target->EndUpdate();
}

}  // namespace qv::prj

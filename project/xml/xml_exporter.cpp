// Writing a project document.
#include "project/xml/xml_exporter.h"

#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/xml_writer.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"
#include "project/xml/document_format.h"

namespace qv::prj {

// Serialises a project model to XML: the overload taking a control forwards that control's data
// model to the other overload, which checks the model's type and does the work.
std::vector<core::String> GanttControlXMLExporter::GetFileExtensions() {
  return {u".xml"};
}

void GanttControlXMLExporter::Export(core::Stream& stream, GanttControlBase& control) {
  Export(stream, control.DataModel());
}

void GanttControlXMLExporter::Export(core::Stream& stream, GanttControlCustomDataModel& dataModel) {
  auto* model = dynamic_cast<GanttControlDataModel*>(&dataModel);
  if (!model) throw core::InvalidCastException(std::string_view("Invalid class typecast"));
  platform::storage::XmlWriter writer(platform::storage::XmlWriter::Settings{true, true, true});
  // The stream is first touched after this returns, so an export that throws here leaves no
  // partial document behind.
  xml::ExportProject(*model, writer);
  const std::string& text = writer.Text();
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace qv::prj

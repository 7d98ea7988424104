// The content writer's field character runs, note references and bodies, and range
// permission marks.
#include "platform/storage/xml_stream_writer.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace wordprocessingml_fields {

// Writes one fldChar element and expects the caller to have a run open, since a field character is
// run content. A whole field is three such marks in the order begin, separate, end: the code lies
// between the first two and the result between the last two.
void FieldCharacter(WordProcessingMLBaseExporter& writer, std::string_view type,
                    bool disableUpdate) {
  writer.StartWElement("fldChar");
  writer.WriteWAttributeAscii("fldCharType", type);
  if (disableUpdate) writer.WriteWAttributeAscii("disableUpdate", "1");
  writer.EndElement();
}

}  // namespace wordprocessingml_fields

void WordProcessingMLBaseExporter::ExportFieldCodeStartRun(FieldCodeStartRun& run) {
  StartWElement("r");
  WriteRunPropertiesOf(run);
  // No field may match the run index; the null check below then treats the field as one that
  // allows updates.
  const Field* field = PieceTable()->FindFieldByRunIndex(run.GetRunIndex());
  wordprocessingml_fields::FieldCharacter(*this, "begin", field && field->DisableUpdate());
  EndElement();
  // Counts the fields whose code part is open: up after the begin mark, down in
  // ExportFieldCodeEndRun after the separator. A field nested in another field's code takes it
  // from 1 to 2 and back to 1.
  ++fieldCodeDepth_;
  DocumentModelExporter::ExportFieldCodeStartRun(run);
}

void WordProcessingMLBaseExporter::ExportFieldCodeEndRun(FieldCodeEndRun& run) {
  StartWElement("r");
  WriteRunPropertiesOf(run);
  wordprocessingml_fields::FieldCharacter(*this, "separate", false);
  EndElement();
  --fieldCodeDepth_;
  DocumentModelExporter::ExportFieldCodeEndRun(run);
}

void WordProcessingMLBaseExporter::ExportFieldResultEndRun(FieldResultEndRun& run) {
  StartWElement("r");
  WriteRunPropertiesOf(run);
  wordprocessingml_fields::FieldCharacter(*this, "end", false);
  EndElement();
}

void WordProcessingMLBaseExporter::ExportFootNoteRun(FootNoteRun& run) {
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  // Absent capabilities count as permission. The return comes before any output, so a disallowed
  // note leaves no empty run behind.
  if (capabilities && !capabilities->FootNotesAllowed()) return;
  DocumentModelExporter::ExportFootNoteRun(run);
  StartWElement("r");
  WriteRunPropertiesOf(run);
  // Inside a note's own body this run is the note's number mark; elsewhere it is the reference
  // that leads to the note. A piece table without a content type counts as elsewhere.
  if (PieceTable()->ContentType() && PieceTable()->ContentType()->IsFootNote())
    WriteWEmptyElement("footnoteRef");
  else
    WriteFootNoteReference(run);
  EndElement();
}

void WordProcessingMLBaseExporter::ExportEndNoteRun(EndNoteRun& run) {
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  if (capabilities && !capabilities->EndNotesAllowed()) return;
  DocumentModelExporter::ExportEndNoteRun(run);
  StartWElement("r");
  WriteRunPropertiesOf(run);
  if (PieceTable()->ContentType() && PieceTable()->ContentType()->IsEndNote())
    WriteWEmptyElement("endnoteRef");
  else
    WriteEndNoteReference(run);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteFootNoteReference(FootNoteRun& run) {
  // Writes the note's body inline, inside the run that the caller has open. The id of -1
  // suppresses the id attribute, and passing the current writer makes the swap in WriteNote a
  // no-op. A run without a note writes nothing here.
  if (FootNoteBase* note = run.GetNote()) WriteNote(*writer_, *note, -1, "footnote");
}

void WordProcessingMLBaseExporter::WriteEndNoteReference(EndNoteRun& run) {
  if (FootNoteBase* note = run.GetNote()) WriteNote(*writer_, *note, -1, "endnote");
}

void WordProcessingMLBaseExporter::WriteNote(platform::storage::XmlStreamWriter& writer,
                                             FootNoteBase& note, int32_t id,
                                             std::string_view elementName) {
  // The export methods write through writer_, so it is redirected while the body is exported. It
  // has to be put back on both the normal and the throwing path, or later content would go to the
  // note's writer.
  platform::storage::XmlStreamWriter* previous = writer_;
  writer_ = &writer;
  try {
    StartWElement(elementName);
    // Zero is a valid id and is written; a negative one means no attribute.
    if (id >= 0) WriteWAttribute("id", static_cast<int64_t>(id));
    ExportPieceTable(note.GetPieceTable(), [this] { ExportPieceTableContent(); });
    EndElement();
  } catch (...) {
    writer_ = previous;
    throw;
  }
  writer_ = previous;
}

void WordProcessingMLBaseExporter::ExportRangePermissionStart(RangePermission& permission) {
  std::string id = std::to_string(rangePermissionCounter_++);
  StartWElement("permStart");
  WriteWAttributeAscii("id", id);
  if (!permission.UserName().empty()) WriteWAttribute("ed", permission.UserName());
  if (!permission.Group().empty()) {
    // Points into the group table and is read after the loop, so the table has to outlive it. A
    // group the table lacks is written under its own name.
    const core::String* text = nullptr;
    for (const auto& [group, value] : RangePermissionGroupTable())
      if (group == permission.Group()) {
        text = &value;
        break;
      }
    WriteWAttribute("edGrp", text ? *text : permission.Group());
  }
  EndElement();
  // Keyed by the object's address, so ExportRangePermissionEnd must get the same object to write
  // the matching id. The move comes last because the attribute above still needs the text.
  rangePermissionIds_[&permission] = std::move(id);
}

void WordProcessingMLBaseExporter::ExportRangePermissionEnd(RangePermission& permission) {
  auto it = rangePermissionIds_.find(&permission);
  // An end whose start was not written is dropped, as a permEnd needs the id of its permStart.
  if (it == rangePermissionIds_.end()) return;
  StartWElement("permEnd");
  WriteWAttributeAscii("id", it->second);
  EndElement();
  rangePermissionIds_.erase(it);
}

}  // namespace qv::wp

// Field and hyperlink destinations.
#include "wordprocessor/formats/docx/import/field_destinations.h"

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_field_helper.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace field_destinations {

// Turns field and hyperlink elements into field calls on the current story: begin, then the
// instruction, then the separator, then the result runs, then end. The open fields live on the
// story's field stack and not in the destinations, because the begin, separator and end of a
// complex field arrive as separate elements, each with a destination of its own. Simple fields and
// hyperlinks make the first calls when the element opens and the last when it closes, with child
// elements read in between through their handler tables. The importer passed in has to be an
// OpenXmlImporter, since the downcast is unchecked.
OpenXmlImporter& OpenXmlOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<OpenXmlImporter&>(importer);
}

Destination* NewRun(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return OpenXmlOf(importer).CreateRunDestination();
}

Destination* NewBookmarkStart(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return OpenXmlOf(importer).CreateBookmarkStartElementDestination(r);
}

Destination* NewBookmarkEnd(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return OpenXmlOf(importer).CreateBookmarkEndElementDestination(r);
}

}  // namespace field_destinations

namespace fieldd = field_destinations;

// The helper is bound to the story that is current at construction, so a destination has to be
// created after its story has been made current.
FieldDestinationBase::FieldDestinationBase(RichTextDestinationAndXmlBasedImporter* importer)
    : LeafElementDestination(importer),
      fieldHelper_(std::make_unique<ImportFieldHelper>(importer->PieceTable())) {}

// Defined here because the header only forward-declares ImportFieldHelper, and destroying the
// unique_ptr needs the complete type.
FieldDestinationBase::~FieldDestinationBase() = default;

void FieldDestinationBase::ProcessFieldBegin(bool disableUpdate) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  auto info = std::make_unique<ImportFieldInfo>(importer.PieceTable());
  info->DisableUpdate = disableUpdate;
  fieldHelper_->ProcessFieldBegin(*info, importer.Position());
  // The stack takes ownership, and the new entry becomes the innermost open field, the one the
  // next separator or end applies to.
  importer.PieceTableInfo().FieldInfoStack().push_back(std::move(info));
}

void FieldDestinationBase::ProcessFieldSeparator() {
  auto& stack = Importer()->PieceTableInfo().FieldInfoStack();
  // A separator with no field open: nothing to separate, the stack stays as it is.
  if (stack.empty()) Importer()->ThrowInvalidFile();
  // The innermost open field gets the separator. It may have been begun by another destination
  // object, which is why it is taken from the stack.
  fieldHelper_->ProcessFieldSeparator(*stack.back(), Importer()->Position());
}

// Closes the innermost field and links it to the one around it. With A and B open, the first end
// closes B, leaves A on top and makes A the parent of B; the second closes A, finds the stack
// empty and sets no parent.
void FieldDestinationBase::ProcessFieldEnd() {
  auto& stack = Importer()->PieceTableInfo().FieldInfoStack();
  if (stack.empty()) Importer()->ThrowInvalidFile();
  // The field has to be fetched before the pop, which destroys the ImportFieldInfo entry.
  Field* field = fieldHelper_->ProcessFieldEnd(*stack.back(), Importer()->Position());
  stack.pop_back();
  if (!stack.empty()) field->SetParent(stack.back()->Field());
}

// Simple fields.

const ElementHandlerTable& FieldSimpleDestination::HandlerTable() const {
  // Built once and shared by every instance, so the handlers hold no state and get the importer as
  // an argument. Moved text shares the handlers of inserted and deleted text.
  static const ElementHandlerTable table{
      {"r", fieldd::NewRun},
      {"fldSimple", CreateFieldSimpleDestination},
      {"hyperlink", CreateHyperlinkDestination},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
      {"ins", NewInsertedRevisionDestination},
      {"moveTo", NewInsertedRevisionDestination},
      {"del", NewDeletedRevisionDestination},
      {"moveFrom", NewDeletedRevisionDestination},
  };
  return table;
}

void FieldSimpleDestination::ProcessElementOpen(XmlReader& reader) {
  fieldCode_ = Importer()->ReadAttribute(reader, u"instr");
  // Without an instruction no field is begun, yet the child runs are still read and end up as
  // ordinary text.
  if (fieldCode_.empty()) return;
  ProcessFieldBegin(false);
  // The code has to go in between begin and separator; what the child elements add afterwards is
  // the field's result.
  Importer()->PieceTable()->InsertTextCore(Importer()->Position(), fieldCode_, false);
  ProcessFieldSeparator();
}

void FieldSimpleDestination::ProcessElementClose(XmlReader&) {
  // Tests the same condition as the open step, so that an element that began no field does not end
  // an enclosing one.
  if (!fieldCode_.empty()) ProcessFieldEnd();
}

// Field characters.

void FieldCharDestination::ProcessElementOpen(XmlReader& reader) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  const core::String type = importer.ReadAttribute(reader, u"fldCharType");
  const core::String disable = importer.ReadAttribute(reader, u"disableUpdate");
  // An empty value counts as false and is not passed to the conversion. The flag only has an
  // effect on a begin character.
  const bool disableUpdate = !disable.empty() && importer.ConvertToBool(disable);
  // A type other than these three changes nothing.
  if (type == u"begin")
    ProcessFieldBegin(disableUpdate);
  else if (type == u"separate")
    ProcessFieldSeparator();
  else if (type == u"end")
    ProcessFieldEnd();
}

// Hyperlinks.

const ElementHandlerTable& HyperlinkDestination::HandlerTable() const {
  // Unlike the simple field's table, this one also takes bookmark and permission marks.
  static const ElementHandlerTable table{
      {"r", fieldd::NewRun},
      {"fldSimple", CreateFieldSimpleDestination},
      {"hyperlink", CreateHyperlinkDestination},
      {"bookmarkStart", fieldd::NewBookmarkStart},
      {"bookmarkEnd", fieldd::NewBookmarkEnd},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
      {"ins", NewInsertedRevisionDestination},
      {"moveTo", NewInsertedRevisionDestination},
      {"del", NewDeletedRevisionDestination},
      {"moveFrom", NewDeletedRevisionDestination},
  };
  return table;
}

std::unique_ptr<HyperlinkInfo> HyperlinkDestination::ReadHyperlinkInfo(XmlReader& reader) {
  OpenXmlImporter& importer = fieldd::OpenXmlOf(*Importer());
  auto info = std::make_unique<HyperlinkInfo>();
  reader.ForEachAttribute([&](std::string_view localName, std::string_view qualifiedName,
                              const core::String& value) {
    // Matching is by local name, so the prefix bound to the relationships namespace does not
    // matter.
    if (localName == "id") {
      // An id naming no relationship leaves the address empty.
      if (const OpenXmlRelation* relation = importer.DocumentRelations().LookupRelationById(value))
        info->SetNavigateUri(relation->Target);
    } else if (localName == "anchor") {
      info->SetAnchor(value);
    } else if (localName == "tgtFrame") {
      info->SetTarget(value);
    } else if (localName == "tooltip") {
      info->SetToolTip(value);
    } else if (localName == "history") {
      info->SetVisited(!importer.ConvertToBool(value));
    } else if (localName == "docLocation") {
    } else if (qualifiedName.find("xmlns") == std::string_view::npos) {
      // The empty docLocation branch above exists so that this known attribute is ignored and does
      // not end up here.
      importer.ThrowInvalidFile();
    }
  });
  return info;
}

void HyperlinkDestination::ProcessElementOpen(XmlReader& reader) {
  // When hyperlinks are not allowed, isField_ stays false and the link's content is imported
  // without a field around it.
  if (!DocumentModel()->DocumentCapabilities()->HyperlinksAllowed()) return;
  isField_ = true;
  ProcessFieldBegin(false);
  std::unique_ptr<HyperlinkInfo> info = ReadHyperlinkInfo(reader);
  // Writes the link's data as the field's instruction, so it has to come after begin and before
  // the separator.
  FieldHelper().InsertHyperlinkInstruction(*info, Importer()->Position());
  ProcessFieldSeparator();
}

void HyperlinkDestination::ProcessElementClose(XmlReader&) {
  // Only a field begun by this element is ended; otherwise the end would hit an outer field or an
  // empty stack.
  if (isField_) ProcessFieldEnd();
}

// Entry points.

Destination* CreateFieldSimpleDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                          XmlReader&) {
  return new FieldSimpleDestination(&importer);
}

Destination* CreateHyperlinkDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader&) {
  return new HyperlinkDestination(&importer);
}

Destination* CreateFieldCharDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader&) {
  return new FieldCharDestination(&importer);
}

// Instruction text takes the same path as ordinary run text; its place before the separator is
// what makes it field code.
Destination* CreateInstructionTextDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                              XmlReader&) {
  return new TextDestination(&importer);
}

}  // namespace qv::wp

// The destination step, the stack discipline, alternate content and the wrappers.
#include "wordprocessor/formats/docx/import/destination.h"

#include <algorithm>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/destination_importer.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

using platform::storage::XmlNodeType;
using platform::storage::XmlReadState;

// The step.

bool Destination::ProcessNode(XmlReader& reader) {
  RichTextDestinationAndXmlBasedImporter& importer = *importer_;
  switch (reader.NodeType()) {
    case XmlNodeType::EndElement: {
      Destination* top = importer.PopDestination();
      try {
        top->ProcessElementClose(reader);
      } catch (...) {
        Release(top);
        throw;
      }
      Release(top);
      return true;
    }
    case XmlNodeType::Text:
    case XmlNodeType::CData:
    case XmlNodeType::SignificantWhitespace:
      return importer.PeekDestination()->ProcessText(reader);
    case XmlNodeType::Element:
      break;
    default:
      reader.Skip();
      return false;
  }
  Destination* child = ChildDestination(reader);
  if (!child) {
    reader.Skip();
    return false;
  }
  if (reader.IsEmptyElement()) {
    // A destination still held by the stack (a parent handed back for alternate content)
    // survives its release.
    try {
      child->ProcessElementOpen(reader);
      child->ProcessElementClose(reader);
    } catch (...) {
      Release(child);
      throw;
    }
    Release(child);
  } else {
    importer.PushDestination(child);
    child->ProcessElementOpen(reader);
  }
  return true;
}

bool Destination::Process(XmlReader& reader) {
  while (!ProcessNode(reader)) {
    const XmlReadState state = reader.ReadState();
    if (state == XmlReadState::EndOfFile || state == XmlReadState::Error) return false;
  }
  return true;
}

void Destination::Release(Destination* destination) {
  if (destination && destination->refCount_ < 1) delete destination;
}

// Handler tables.

ElementHandlerTable::ElementHandlerTable(
    std::initializer_list<std::pair<const std::string_view, ElementHandler>> items) {
  for (const auto& [name, handler] : items) Add(name, handler);
}

ElementHandlerTable::ElementHandlerTable(
    const ElementHandlerTable& parent,
    std::initializer_list<std::pair<const std::string_view, ElementHandler>> items)
    : slots_(parent.slots_), count_(parent.count_) {
  for (const auto& [name, handler] : items) Add(name, handler);
}

// A later handler of a name replaces the earlier one.
void ElementHandlerTable::Add(std::string_view name, ElementHandler handler) {
  // At most half the slots are used, so that a lookup of an absent name ends soon.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.Used && slot.Name != name) continue;
    if (!slot.Used) ++count_;
    slot = Slot{name, handler, true};
    return;
  }
}

void ElementHandlerTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  count_ = 0;
  for (const Slot& slot : old)
    if (slot.Used) Add(slot.Name, slot.Handler);
}

Destination* ElementDestination::ChildDestination(XmlReader& reader) {
  const std::string_view name = reader.LocalNameUtf8();
  if (name == "AlternateContent") return new AlternateContentDestination(Importer(), this);
  const ElementHandler handler = HandlerTable().Find(name);
  return handler ? handler(*Importer(), reader) : nullptr;
}

void CountDroppedContent(RichTextDestinationAndXmlBasedImporter& importer,
                         core::DroppedContentKind kind) {
  if (wp::DocumentModel* model = importer.DocumentModel()) model->GetDroppedContent().Add(kind);
}

namespace {

// The window tells the user once that the changes are shown accepted.
void NoteTrackedChange(RichTextDestinationAndXmlBasedImporter& importer) {
  if (wp::DocumentModel* model = importer.DocumentModel())
    model->GetDroppedContent().SetTrackedChangesAccepted();
}

}  // namespace

Destination* NewInsertedRevisionDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader&) {
  NoteTrackedChange(importer);
  return new TransparentDestination(&importer);
}

Destination* NewDeletedRevisionDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader& reader) {
  NoteTrackedChange(importer);
  return NewDroppedDestination<core::DroppedContentKind::TrackedDeletion>(importer, reader);
}

wp::DocumentModel* ElementDestination::DocumentModel() const {
  return Importer()->DocumentModel();
}

wp::PieceTable* ElementDestination::PieceTable() const {
  return Importer()->PieceTable();
}

DocumentModelUnitConverter* ElementDestination::UnitConverter() const {
  return Importer()->GetUnitConverter();
}

const ElementHandlerTable& LeafElementDestination::HandlerTable() const {
  static const ElementHandlerTable empty;
  return empty;
}

// Transparent wrappers.

TransparentDestination::TransparentDestination(RichTextDestinationAndXmlBasedImporter* importer)
    : Destination(importer), destination_(importer->PeekDestination()) {}

Destination* TransparentDestination::ChildDestination(XmlReader& reader) {
  return destination_ ? destination_->ChildDestination(reader) : nullptr;
}

bool TransparentDestination::ProcessText(XmlReader& reader) {
  return destination_ ? destination_->ProcessText(reader) : true;
}

Destination* TransparentDestination::TargetDestination() {
  return destination_ ? destination_->TargetDestination() : this;
}

Destination* StructuredDocumentDestination::ChildDestination(XmlReader& reader) {
  if (reader.LocalNameUtf8() == "sdtContent")
    return new StructuredDocumentContentDestination(Importer());
  return TransparentDestination::ChildDestination(reader);
}

Destination* StructuredDocumentContentDestination::ChildDestination(XmlReader& reader) {
  if (reader.LocalNameUtf8() == "sdt") return new StructuredDocumentDestination(Importer());
  return TransparentDestination::ChildDestination(reader);
}

// Alternate content.

namespace {

// Whether every prefix of a Requires list (separated by white space) names a namespace the
// destination reads; an empty list or an unknown prefix does not.
bool AreChoiceNamespacesSupported(XmlReader& reader, ElementDestination& destination) {
  const core::String required = reader.GetAttribute(u"Requires");
  bool any = false;
  size_t at = 0;
  while (at < required.size()) {
    const size_t end = std::min(required.find_first_of(u" \t\r\n", at), required.size());
    if (end > at) {
      const core::String namespaceUri = reader.LookupNamespace(required.substr(at, end - at));
      if (namespaceUri.empty() || !destination.IsChoiceNamespaceSupported(namespaceUri))
        return false;
      any = true;
    }
    at = end + 1;
  }
  return any;
}

}  // namespace

Destination* AlternateContentDestination::ChildDestination(XmlReader& reader) {
  const std::string_view name = reader.LocalNameUtf8();
  if (!hasProcessedChoice_) {
    if (name == "Choice") {
      if (!AreChoiceNamespacesSupported(reader, *parentDestination_))
        return new EmptyDestination(Importer());
      hasProcessedChoice_ = true;
      return new AlternateContentBranchDestination(Importer(), parentDestination_);
    }
    if (name == "Fallback") {
      hasProcessedChoice_ = true;
      return new AlternateContentBranchDestination(Importer(), parentDestination_);
    }
  }
  return new EmptyDestination(Importer());
}

const ElementHandlerTable& AlternateContentDestination::HandlerTable() const {
  RaiseInternalError();
}

// The stack.

void DestinationStack::Push(Destination* destination) {
  items_.push_back(destination);
  ++destination->refCount_;
}

Destination* DestinationStack::Pop() {
  Destination* top = items_.back();
  items_.pop_back();
  --top->refCount_;
  return top;
}

void DestinationStack::Clear() {
  while (!items_.empty()) Destination::Release(Pop());
}

// Range permissions.

void RangePermissionElementDestination::ProcessElementOpen(XmlReader& reader) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  const core::String id = core::Trim(importer.ReadAttribute(reader, u"id"));
  if (id.empty()) return;
  auto& permissions = importer.PieceTableInfo().RangePermissions();
  ImportRangePermissionInfo* info = permissions.TryGetValue(id);
  if (!info) {
    auto created = std::make_unique<ImportRangePermissionInfo>();
    info = created.get();
    permissions.Add(id, std::move(created));
  }
  const core::String user = core::Trim(importer.ReadAttribute(reader, u"ed"));
  if (!user.empty()) info->PermissionInfo().UserName = user;
  const core::String group = core::Trim(importer.ReadAttribute(reader, u"edGrp"));
  if (!group.empty()) info->PermissionInfo().Group = RangePermissionGroupFromText(group);
  AssignRangePermissionProperties(*info, importer.Position().LogPosition());
}

void RangePermissionStartElementDestination::AssignRangePermissionProperties(
    ImportRangePermissionInfo& info, int32_t logPosition) {
  info.Start = logPosition;
}

void RangePermissionEndElementDestination::AssignRangePermissionProperties(
    ImportRangePermissionInfo& info, int32_t logPosition) {
  info.End = logPosition;
}

}  // namespace qv::wp

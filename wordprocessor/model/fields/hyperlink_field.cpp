// The HYPERLINK field kind.
#include "wordprocessor/model/fields/hyperlink_field.h"

#include <utility>

#include "core/variant.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

// The value itself is empty; the option alone tells the caller what to do with the field's result.
CalculatedFieldValuePtr HyperlinkFieldValue(FieldResultOption option) {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(), {option}));
}

}  // namespace

const FieldSwitchSet& HyperlinkField::GetSwitchesWithArgument() const {
  // Built once and never deleted, so the returned reference stays valid until the process ends.
  // The switches m and n are absent because Initialize reads them as plain flags.
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"l", u"o", u"t"}));
  return *switches;
}

void HyperlinkField::Initialize(PieceTable* pieceTable,
                                std::unique_ptr<InstructionCollection> instructions) {
  // The instructions are moved away here, so everything below reads them through Switches(), which
  // is dereferenced without a test and needs this call first.
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  const InstructionCollection& switches = *Switches();
  // Only the address is unescaped: C:\\docs\\a.txt in the code becomes C:\docs\a.txt. The switch
  // arguments are taken as they come, and a missing switch gives an empty string.
  location_ = HalveDoubledBackslashes(switches.GetArgumentAsString(0));
  locationInFile_ = switches.GetString(u"l").value_or(core::String());
  screenTip_ = switches.GetString(u"o").value_or(core::String());
  target_ = switches.GetString(u"t").value_or(core::String());
  appendCoordinates_ = switches.GetBool(u"m");
  openInNewWindow_ = switches.GetBool(u"n");
}

CalculatedFieldValuePtr HyperlinkField::Update(PieceTable* pieceTable,
                                               MailMergeDataMode /*mailMergeDataMode*/,
                                               Field& field) {
  // This comes before anything is stored, so an existing link keeps both its info and its shown
  // text.
  if (!pieceTable->DocumentModel()->IsHyperlinksAllowed())
    return HyperlinkFieldValue(FieldResultOption::KeepOldResult);
  HyperlinkInfo info;
  info.SetNavigateUri(location_);
  info.SetAnchor(locationInFile_);
  info.SetTarget(target_);
  info.SetToolTip(screenTip_);
  // A link that is updated again gets a newly filled info, so it counts as unvisited afterwards.
  info.SetVisited(false);
  // Infos are found by the field's index. Only a field without one can get a shown text below;
  // replacing an info leaves the result alone.
  if (pieceTable->HyperlinkInfos().IsHyperlink(field.Index())) {
    pieceTable->ReplaceHyperlinkInfo(field.Index(), info);
  } else {
    pieceTable->InsertHyperlinkInfo(field.Index(), info);
    // Equal start and end mean an empty result. Text that is already there is never overwritten.
    if (updateType_ == UpdateFieldOperationType::Normal &&
        field.Result().Start() == field.Result().End()) {
      // The address wins over the anchor; a link with neither gets its info but no text.
      const core::String& text = !location_.empty() ? location_ : locationInFile_;
      if (!text.empty()) pieceTable->ModifyHyperlinkResult(field, text);
    }
  }
  return HyperlinkFieldValue(FieldResultOption::HyperlinkField);
}

CalculatedFieldValuePtr HyperlinkField::GetCalculatedValueCore(PieceTable* /*sourcePieceTable*/,
                                                               MailMergeDataMode /*mode*/,
                                                               Field& /*field*/) {
  return NullFieldValue();
}

UpdateFieldOperationTypes HyperlinkField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return {UpdateFieldOperationType::Load, UpdateFieldOperationType::Copy,
          UpdateFieldOperationType::Normal, UpdateFieldOperationType::PasteFromIE,
          UpdateFieldOperationType::CreateModelForExport};
}

HyperlinkInfo* HyperlinkField::GetHyperlinkInfo(PieceTable* pieceTable, const Field& field) const {
  // Starts as null so that a lookup that finds nothing and leaves it untouched gives null.
  HyperlinkInfo* info = nullptr;
  pieceTable->HyperlinkInfos().TryGetHyperlinkInfo(field.Index(), info);
  return info;
}

}  // namespace qv::wp

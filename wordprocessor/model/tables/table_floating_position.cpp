// Writing a floating table's position values through the table properties that own them.
#include "wordprocessor/model/tables/table_floating_position.h"

#include "wordprocessor/model/formatting/document_cache.h"

namespace qv::wp {

UniqueItemsCache<TableFloatingPositionInfo>& TableFloatingPosition::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetTableFloatingPositionInfoCache();
}

// The generated setters all return this one set from their change callback, so no position value
// has lighter or heavier effects than another.
DocumentModelChangeActions TableFloatingPosition::GetBatchUpdateChangeActions() const {
  using A = DocumentModelChangeAction;
  return {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
          A::ResetRuler};
}

// Opens the base class's assignment first and the owner's change second; OnEndAssign closes them
// in reverse, so the owner's change lies wholly inside the assignment. Both test owner_ in the
// same way, which keeps each begin paired with its end.
void TableFloatingPosition::OnBeginAssign() {
  RichTextIndexBasedObject::OnBeginAssign();
  if (owner_) owner_->BeginChanging(Properties::TableFloatingPosition);
}

void TableFloatingPosition::OnEndAssign() {
  if (owner_) owner_->EndChanging();
  RichTextIndexBasedObject::OnEndAssign();
}

// With an owner the base version is not called, so the actions go one way only; a position without
// an owner applies them itself.
void TableFloatingPosition::ApplyChanges(DocumentModelChangeActions changeActions) {
  if (owner_)
    owner_->ApplyChanges(changeActions);
  else
    RichTextIndexBasedObject::ApplyChanges(changeActions);
}

void TableFloatingPosition::RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  if (owner_)
    owner_->RaiseObtainAffectedRange(args);
  else
    RichTextIndexBasedObject::RaiseObtainAffectedRange(args);
}

// Defines one setter per entry of the values list. A value equal to the current one ends in
// NotifyFakeAssign and never reaches SetPropertyValue, so it gives no change actions here;
// returning without that call would leave the write unnoticed.
#define QV_WP_FLOATING_POSITION_SETTER(Name, Type)               \
  void TableFloatingPosition::Set##Name(Type value) {            \
    if (Info().Name() == value) {                                \
      NotifyFakeAssign();                                        \
      return;                                                    \
    }                                                            \
    SetPropertyValue(                                            \
        [this](TableFloatingPositionInfo& info, const Type& v) { \
          info.Set##Name(v);                                     \
          return GetBatchUpdateChangeActions();                  \
        },                                                       \
        value);                                                  \
  }
QV_WP_TABLE_FLOATING_POSITION_VALUES(QV_WP_FLOATING_POSITION_SETTER)
#undef QV_WP_FLOATING_POSITION_SETTER

}  // namespace qv::wp

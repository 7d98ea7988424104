// Defined names and external links so far.
#include "spreadsheet/model/defined_names.h"

#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

SpreadSheetDefinedName::SpreadSheetDefinedName(SpreadSheetDefinedNames* owner, core::String caption,
                                               SpreadSheetCustomView* scope)
    : SpreadSheetObjectListItem(owner), caption_(std::move(caption)), scope_(scope) {}

void SpreadSheetDefinedName::SetScope(SpreadSheetCustomView* scope) {
  if (scope == scope_) return;
  scope_ = scope;
  Changed();
}

SpreadSheetDefinedName* SpreadSheetDefinedNames::Add(core::String caption,
                                                     SpreadSheetCustomView* scope) {
  auto* name = new SpreadSheetDefinedName(this, std::move(caption), scope);
  Changed();
  return name;
}

void SpreadSheetDefinedNames::ResetScope(SpreadSheetCustomView* sheet) {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->Scope() == sheet) GetItem(i)->SetScope(nullptr);
}

void SpreadSheetDefinedNames::Changed() {
  if (CustomSpreadSheet* book = SpreadSheet()) book->DefinedNamesChanged();
}

SpreadSheetExternalLink* SpreadSheetExternalLinks::Add(core::String target) {
  auto* link = new SpreadSheetExternalLink(this, std::move(target));
  Changed();
  return link;
}

}  // namespace qv::sheet

// The workbook's defined names and external links, so far as the workbook needs them:
// owned lists that clear, report their changes, and give a sheet's names workbook scope
// when the sheet goes (parsing, references and renaming come with the worksheet work).
#pragma once

#include "core/strings.h"
#include "spreadsheet/model/workbook_infrastructure.h"
#include "spreadsheet/values/object_link.h"

namespace qv::sheet {

class SpreadSheetDefinedNames;

class SpreadSheetDefinedName final : public SpreadSheetObjectListItem, public LinkableObject {
 public:
  SpreadSheetDefinedName(SpreadSheetDefinedNames* owner, core::String caption,
                         SpreadSheetCustomView* scope = nullptr);
  const core::String& Caption() const { return caption_; }
  // The sheet the name belongs to; null for the workbook.
  SpreadSheetCustomView* Scope() const { return scope_; }
  void SetScope(SpreadSheetCustomView* scope);
  const core::String& Reference() const { return reference_; }
  void SetReference(core::String v) { reference_ = std::move(v); }

 private:
  core::String caption_;
  core::String reference_;
  SpreadSheetCustomView* scope_;
};

class SpreadSheetDefinedNames final : public SpreadSheetObjectList {
 public:
  using SpreadSheetObjectList::SpreadSheetObjectList;
  SpreadSheetDefinedName* Add(core::String caption, SpreadSheetCustomView* scope = nullptr);
  SpreadSheetDefinedName* GetItem(int32_t index) const {
    return static_cast<SpreadSheetDefinedName*>(SpreadSheetObjectList::GetItem(index));
  }
  // Every name of the sheet gets workbook scope.
  void ResetScope(SpreadSheetCustomView* sheet);
  // The workbook hears of every change of the list.
  void Changed() override;
};

class SpreadSheetExternalLink final : public SpreadSheetObjectListItem, public LinkableObject {
 public:
  SpreadSheetExternalLink(SpreadSheetObjectList* owner, core::String target)
      : SpreadSheetObjectListItem(owner), target_(std::move(target)) {}
  const core::String& Target() const { return target_; }

 private:
  core::String target_;
};

class SpreadSheetExternalLinks final : public SpreadSheetObjectList {
 public:
  using SpreadSheetObjectList::SpreadSheetObjectList;
  SpreadSheetExternalLink* Add(core::String target);
  SpreadSheetExternalLink* GetItem(int32_t index) const {
    return static_cast<SpreadSheetExternalLink*>(SpreadSheetObjectList::GetItem(index));
  }
};

}  // namespace qv::sheet

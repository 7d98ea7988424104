// A floating table's position: aligned or at an offset from a margin, the page, a column or
// a paragraph, with the distances text keeps from it. Every write, also of the current
// value, marks the owning table properties' floating-position use bit.
#pragma once

#include <cstdint>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

class TableFloatingPosition : public RichTextIndexBasedObject<TableFloatingPositionInfo> {
 public:
  // The owner may be null.
  TableFloatingPosition(CustomPieceTable* pieceTable, IPropertiesContainer* owner)
      : RichTextIndexBasedObject(pieceTable), owner_(owner) {}

#define QV_WP_FLOATING_POSITION_PROPERTY(Name, Type) \
  Type Name() const {                                \
    return Info().Name();                            \
  }                                                  \
  void Set##Name(Type value);
  QV_WP_TABLE_FLOATING_POSITION_VALUES(QV_WP_FLOATING_POSITION_PROPERTY)
#undef QV_WP_FLOATING_POSITION_PROPERTY

  // Writers emit an alignment only when one is set.
  bool IsHorizontalRelativePositionUse() const {
    return HorizontalAlign() != HorizontalAlignMode::None;
  }
  bool IsVerticalRelativePositionUse() const {
    return VerticalAlign() != VerticalAlignMode::None;
  }

 protected:
  UniqueItemsCache<TableFloatingPositionInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  void OnBeginAssign() override;
  void OnEndAssign() override;
  // Through the owner, so that moving a floating table lays its story out again.
  void ApplyChanges(DocumentModelChangeActions changeActions) override;
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  IPropertiesContainer* owner_;
};

}  // namespace qv::wp

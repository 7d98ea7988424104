// The properties of a table row: its height, the widths before and after it, the cell
// spacing and its general settings (header row, can't split, hidden cell mark, grid
// columns skipped, alignment), with the use mask that says which of them the row sets.
// The cell spacing and table indent units are shared with the table properties.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties_base.h"

namespace qv::wp {

// Width units that report their property to the owner before every change.
#define QV_WP_TABLE_WIDTH_UNIT(Name, BatchActions)                                              \
  class Name : public WidthUnit {                                                               \
   public:                                                                                      \
    using WidthUnit::WidthUnit;                                                                 \
                                                                                                \
   protected:                                                                                   \
    void OnBeginAssign() override;                                                              \
    DocumentModelChangeActions GetBatchUpdateChangeActions() const override {                   \
      return BatchActions;                                                                      \
    }                                                                                           \
    DocumentModelChangeActions SetTypeCore(WidthUnitInfo& info, WidthUnitType value) override { \
      return WidthUnit::SetTypeCore(info, value) | kMarginChangeActions;                        \
    }                                                                                           \
    DocumentModelChangeActions SetValueCore(WidthUnitInfo& info, int32_t value) override {      \
      return WidthUnit::SetValueCore(info, value) | kMarginChangeActions;                       \
    }                                                                                           \
  };
QV_WP_TABLE_WIDTH_UNIT(WidthBefore, DocumentModelChangeActions())
QV_WP_TABLE_WIDTH_UNIT(WidthAfter, DocumentModelChangeActions())
QV_WP_TABLE_WIDTH_UNIT(CellSpacing, kMarginChangeActions)
QV_WP_TABLE_WIDTH_UNIT(TableIndent, kMarginChangeActions)
#undef QV_WP_TABLE_WIDTH_UNIT

// A row's height (refuses negative values before any use bit is touched).
class RowHeight : public HeightUnit {
 public:
  using HeightUnit::HeightUnit;

 protected:
  void OnBeginAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return kMarginChangeActions;
  }
};

// The row's values other than widths and height; each write marks its use bit in the
// owner, also when the value does not change.
class TableRowGeneralSettings : public TableSettingsBase<TableRowGeneralSettingsInfo> {
 public:
  using TableSettingsBase::TableSettingsBase;

  bool CantSplit() const { return Info().CantSplit(); }
  bool HideCellMark() const { return Info().HideCellMark(); }
  bool Header() const { return Info().Header(); }
  int32_t GridBefore() const { return Info().GridBefore(); }
  int32_t GridAfter() const { return Info().GridAfter(); }
  RichTextTableRowAlignment TableRowAlignment() const { return Info().TableRowAlignment(); }
  void SetCantSplit(bool value);
  void SetHideCellMark(bool value);
  void SetHeader(bool value);
  // The argument error ("GridBefore", "GridAfter") for a negative value, nothing changed.
  void SetGridBefore(int32_t value);
  void SetGridAfter(int32_t value);
  void SetTableRowAlignment(RichTextTableRowAlignment value);
  // Writes all six values (all six use bits end set) as one properties batch.
  void CopyFrom(const TableRowGeneralSettings& other);
  using TableSettingsBase::CopyFrom;

 protected:
  UniqueItemsCache<TableRowGeneralSettingsInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
};

class TableRowProperties : public PropertiesBase<TableRowPropertiesOptions> {
 public:
  // core::ArgumentNullException for "DocumentModelPart" without a story.
  explicit TableRowProperties(CustomPieceTable* pieceTable);
  ~TableRowProperties() override;

  HeightUnit& Height() const { return *height_; }
  WidthUnit& WidthBefore() const { return *widthBefore_; }
  WidthUnit& WidthAfter() const { return *widthAfter_; }
  WidthUnit& CellSpacing() const { return *cellSpacing_; }
  TableRowGeneralSettings& GeneralSettings() const { return *generalSettings_; }

  bool CantSplit() const { return generalSettings_->CantSplit(); }
  void SetCantSplit(bool value) { generalSettings_->SetCantSplit(value); }
  bool HideCellMark() const { return generalSettings_->HideCellMark(); }
  void SetHideCellMark(bool value) { generalSettings_->SetHideCellMark(value); }
  bool Header() const { return generalSettings_->Header(); }
  void SetHeader(bool value) { generalSettings_->SetHeader(value); }
  int32_t GridBefore() const { return generalSettings_->GridBefore(); }
  void SetGridBefore(int32_t value) { generalSettings_->SetGridBefore(value); }
  int32_t GridAfter() const { return generalSettings_->GridAfter(); }
  void SetGridAfter(int32_t value) { generalSettings_->SetGridAfter(value); }
  RichTextTableRowAlignment TableRowAlignment() const {
    return generalSettings_->TableRowAlignment();
  }
  void SetTableRowAlignment(RichTextTableRowAlignment value) {
    generalSettings_->SetTableRowAlignment(value);
  }

#define QV_WP_ROW_USE(Name)                               \
  bool Name() const {                                     \
    return GetUse(TableRowPropertiesOptions::Mask##Name); \
  }
  QV_WP_ROW_USE(UseHeight)
  QV_WP_ROW_USE(UseCantSplit)
  QV_WP_ROW_USE(UseHideCellMark)
  QV_WP_ROW_USE(UseGridBefore)
  QV_WP_ROW_USE(UseGridAfter)
  QV_WP_ROW_USE(UseWidthBefore)
  QV_WP_ROW_USE(UseWidthAfter)
  QV_WP_ROW_USE(UseCellSpacing)
  QV_WP_ROW_USE(UseTableRowAlignment)
  QV_WP_ROW_USE(UseHeader)
#undef QV_WP_ROW_USE

  // Values and use mask equal to the other's, as one properties batch: cache indexes within
  // one document, values across documents.
  void CopyFrom(const TableRowProperties& other);
  // Takes each value the other sets and this one does not (one document: indexes are
  // copied).
  void Merge(const TableRowProperties& other);
  // The document's default row values with no use bit set, as one undo step.
  void Reset();

 protected:
  UniqueItemsCache<TableRowPropertiesOptions>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return {};
  }
  std::optional<Accessor> GetAccessor(Properties property) const override;

 private:
  std::unique_ptr<RowHeight> height_;
  std::unique_ptr<wp::WidthBefore> widthBefore_;
  std::unique_ptr<wp::WidthAfter> widthAfter_;
  std::unique_ptr<wp::CellSpacing> cellSpacing_;
  std::unique_ptr<TableRowGeneralSettings> generalSettings_;
};

}  // namespace qv::wp

// The properties of a table cell: preferred width, margins, eight borders and general
// settings (column span, merging, alignment, text direction, wrapping and fitting, the
// hidden cell mark, conditional formatting, colours and shading), with the use mask that
// says which of them this level sets. Column span and vertical merging have no use bit.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties_base.h"

namespace qv::wp {

class MergedTableCellProperties;
class TableCellProperties;

// The holder of cell properties: creates the history item of their changes (a table cell
// finds its properties again by position; styles and the document use a plain item).
class ICellPropertiesOwner {
 public:
  virtual ~ICellPropertiesOwner() = default;
  virtual std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) = 0;
};

// Marks the cell kind of a properties container.
class ICellPropertiesContainer : public virtual IPropertiesContainerWithMask {};

class TableCellGeneralSettings : public TableSettingsBase<TableCellGeneralSettingsInfo> {
 public:
  using TableSettingsBase::TableSettingsBase;

#define QV_WP_CELL_SETTING(Name, Type) \
  Type Name() const {                  \
    return Info().Name();              \
  }                                    \
  void Set##Name(Type value);
  QV_WP_CELL_SETTING(HideCellMark, bool)
  QV_WP_CELL_SETTING(NoWrap, bool)
  QV_WP_CELL_SETTING(FitText, bool)
  QV_WP_CELL_SETTING(TextDirection, wp::TextDirection)
  QV_WP_CELL_SETTING(VerticalAlignment, wp::VerticalAlignment)
  // The invalid-value error ("ColumnSpan") below 1, before anything changes.
  QV_WP_CELL_SETTING(ColumnSpan, int32_t)
  QV_WP_CELL_SETTING(VerticalMerging, MergingState)
  QV_WP_CELL_SETTING(CellConditionalFormatting, RichTextConditionalTableStyleFormattingTypes)
  QV_WP_CELL_SETTING(BackgroundColor, AlphaColor)
  QV_WP_CELL_SETTING(ForegroundColor, AlphaColor)
  QV_WP_CELL_SETTING(Shading, ShadingPattern)
#undef QV_WP_CELL_SETTING
  // Changes only with a whole info.
  MergingState HorizontalMerging() const {
    return Info().HorizontalMerging();
  }

  // Writes the eleven values (not the horizontal merging) as one properties batch.
  void CopyFrom(const TableCellGeneralSettings& other);
  using TableSettingsBase::CopyFrom;

 protected:
  UniqueItemsCache<TableCellGeneralSettingsInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
};

class TableCellProperties : public PropertiesBase<TableCellPropertiesOptions>,
                            public ICellMarginsContainer,
                            public ICellPropertiesContainer {
 public:
  // core::ArgumentNullException for "DocumentModelPart" without a story; the owner may be
  // null (a plain history item then).
  TableCellProperties(CustomPieceTable* pieceTable, ICellPropertiesOwner* owner);
  ~TableCellProperties() override;

  wp::PreferredWidth& PreferredWidth() const { return *preferredWidth_; }
  wp::CellMargins& CellMargins() const { return *cellMargins_; }
  TableCellBorders& Borders() const { return *borders_; }
  TableCellGeneralSettings& GeneralSettings() const { return *generalSettings_; }

#define QV_WP_CELL_VALUE(Name, Type)    \
  Type Name() const {                   \
    return generalSettings_->Name();    \
  }                                     \
  void Set##Name(Type value) {          \
    generalSettings_->Set##Name(value); \
  }
  QV_WP_CELL_VALUE(HideCellMark, bool)
  QV_WP_CELL_VALUE(NoWrap, bool)
  QV_WP_CELL_VALUE(FitText, bool)
  QV_WP_CELL_VALUE(TextDirection, wp::TextDirection)
  QV_WP_CELL_VALUE(VerticalAlignment, wp::VerticalAlignment)
  QV_WP_CELL_VALUE(ColumnSpan, int32_t)
  QV_WP_CELL_VALUE(VerticalMerging, MergingState)
  QV_WP_CELL_VALUE(CellConditionalFormatting, RichTextConditionalTableStyleFormattingTypes)
  QV_WP_CELL_VALUE(BackgroundColor, AlphaColor)
  QV_WP_CELL_VALUE(ForegroundColor, AlphaColor)
  QV_WP_CELL_VALUE(Shading, ShadingPattern)
#undef QV_WP_CELL_VALUE

#define QV_WP_CELL_USE(Name)                               \
  bool Name() const {                                      \
    return GetUse(TableCellPropertiesOptions::Mask##Name); \
  }
  QV_WP_CELL_USE(UsePreferredWidth)
  QV_WP_CELL_USE(UseHideCellMark)
  QV_WP_CELL_USE(UseNoWrap)
  QV_WP_CELL_USE(UseFitText)
  QV_WP_CELL_USE(UseLeftMargin)
  QV_WP_CELL_USE(UseRightMargin)
  QV_WP_CELL_USE(UseTopMargin)
  QV_WP_CELL_USE(UseBottomMargin)
  QV_WP_CELL_USE(UseTextDirection)
  QV_WP_CELL_USE(UseVerticalAlignment)
  QV_WP_CELL_USE(UseCellConditionalFormatting)
  QV_WP_CELL_USE(UseLeftBorder)
  QV_WP_CELL_USE(UseRightBorder)
  QV_WP_CELL_USE(UseTopBorder)
  QV_WP_CELL_USE(UseBottomBorder)
  QV_WP_CELL_USE(UseInsideHorizontalBorder)
  QV_WP_CELL_USE(UseInsideVerticalBorder)
  QV_WP_CELL_USE(UseTopLeftDiagonalBorder)
  QV_WP_CELL_USE(UseTopRightDiagonalBorder)
  QV_WP_CELL_USE(UseBackgroundColor)
  QV_WP_CELL_USE(UseForegroundColor)
  QV_WP_CELL_USE(UseShading)
#undef QV_WP_CELL_USE

  bool GetUseLeftMargin() const override {
    return UseLeftMargin();
  }
  bool GetUseRightMargin() const override {
    return UseRightMargin();
  }
  bool GetUseTopMargin() const override {
    return UseTopMargin();
  }
  bool GetUseBottomMargin() const override {
    return UseBottomMargin();
  }

  // Values and use mask equal to the other's, as one step: cache indexes within one
  // document, values across documents.
  void CopyFrom(const TableCellProperties& other);
  // The merged values and exactly the merged use mask, as one properties batch.
  void CopyFrom(const MergedTableCellProperties& merged);
  // Takes each value the other sets and this one does not (one document); shading, column
  // span and vertical merging are never merged.
  void Merge(const TableCellProperties& other);
  // The document's default cell values with no use bit set, as one undo step.
  void Reset();

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<TableCellPropertiesOptions>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return {};
  }
  std::optional<Accessor> GetAccessor(Properties property) const override;

 private:
  std::unique_ptr<wp::PreferredWidth> preferredWidth_;
  ICellPropertiesOwner* owner_;
  std::unique_ptr<wp::CellMargins> cellMargins_;
  std::unique_ptr<TableCellBorders> borders_;
  std::unique_ptr<TableCellGeneralSettings> generalSettings_;
};

}  // namespace qv::wp

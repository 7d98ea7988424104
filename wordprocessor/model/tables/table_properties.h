// The properties of a table: cell margins, cell spacing, indent, preferred width, general
// settings (layout, look, band sizes, overlap, double borders, background, alignment), the
// six borders and the floating position, with the use mask that says which of them this
// level (a table, a style, the document's defaults) sets.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties_base.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

// A table's values other than widths, margins, borders and position; each write marks its
// use bit in the owner, also when the value does not change.
class TableGeneralSettings : public TableSettingsBase<TableGeneralSettingsInfo> {
 public:
  using TableSettingsBase::TableSettingsBase;

  RichTextTableLayoutType TableLayout() const { return Info().TableLayout(); }
  RichTextTableLookTypes TableLook() const { return Info().TableLook(); }
  int32_t TableStyleColumnBandSize() const { return Info().TableStyleColBandSize(); }
  int32_t TableStyleRowBandSize() const { return Info().TableStyleRowBandSize(); }
  bool IsTableOverlap() const { return Info().IsTableOverlap(); }
  bool AvoidDoubleBorders() const { return Info().AvoidDoubleBorders(); }
  AlphaColor BackgroundColor() const { return Info().BackgroundColor(); }
  RichTextTableRowAlignment TableAlignment() const { return Info().TableAlignment(); }
  void SetTableLayout(RichTextTableLayoutType value);
  void SetTableLook(RichTextTableLookTypes value);
  // The invalid-value error ("TableStyleColumnBandSize", "TableStyleRowBandSize") for a
  // negative size, before anything changes.
  void SetTableStyleColumnBandSize(int32_t value);
  void SetTableStyleRowBandSize(int32_t value);
  void SetIsTableOverlap(bool value);
  void SetAvoidDoubleBorders(bool value);
  void SetBackgroundColor(AlphaColor value);
  void SetTableAlignment(RichTextTableRowAlignment value);
  // Writes all eight values (all eight use bits end set) as one properties batch.
  void CopyFrom(const TableGeneralSettings& other);
  using TableSettingsBase::CopyFrom;

 protected:
  UniqueItemsCache<TableGeneralSettingsInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  // Inside a document-model update.
  void BeginChange(Properties property) override;
  void EndChange() override;
};

class TableProperties : public PropertiesBase<TablePropertiesOptions>,
                        public ICellMarginsContainer {
 public:
  // core::ArgumentNullException for "DocumentModelPart" without a story.
  explicit TableProperties(CustomPieceTable* pieceTable);
  ~TableProperties() override;

  wp::CellMargins& CellMargins() const { return *cellMargins_; }
  wp::CellSpacing& CellSpacing() const { return *cellSpacing_; }
  wp::TableIndent& TableIndent() const { return *indent_; }
  wp::PreferredWidth& PreferredWidth() const { return *preferredWidth_; }
  TableGeneralSettings& GeneralSettings() const { return *generalSettings_; }
  TableBorders& Borders() const { return *borders_; }
  TableFloatingPosition& FloatingPosition() const { return *floatingPosition_; }

#define QV_WP_TABLE_SETTING(Name, Type) \
  Type Name() const {                   \
    return generalSettings_->Name();    \
  }                                     \
  void Set##Name(Type value) {          \
    generalSettings_->Set##Name(value); \
  }
  QV_WP_TABLE_SETTING(TableLayout, RichTextTableLayoutType)
  QV_WP_TABLE_SETTING(TableLook, RichTextTableLookTypes)
  QV_WP_TABLE_SETTING(IsTableOverlap, bool)
  QV_WP_TABLE_SETTING(AvoidDoubleBorders, bool)
  QV_WP_TABLE_SETTING(BackgroundColor, AlphaColor)
  QV_WP_TABLE_SETTING(TableAlignment, RichTextTableRowAlignment)
#undef QV_WP_TABLE_SETTING
  int32_t TableStyleColBandSize() const {
    return generalSettings_->TableStyleColumnBandSize();
  }
  void SetTableStyleColBandSize(int32_t value) {
    generalSettings_->SetTableStyleColumnBandSize(value);
  }
  int32_t TableStyleRowBandSize() const {
    return generalSettings_->TableStyleRowBandSize();
  }
  void SetTableStyleRowBandSize(int32_t value) {
    generalSettings_->SetTableStyleRowBandSize(value);
  }

#define QV_WP_TABLE_USE(Name)                          \
  bool Name() const {                                  \
    return GetUse(TablePropertiesOptions::Mask##Name); \
  }
  QV_WP_TABLE_USE(UseLeftMargin)
  QV_WP_TABLE_USE(UseRightMargin)
  QV_WP_TABLE_USE(UseTopMargin)
  QV_WP_TABLE_USE(UseBottomMargin)
  QV_WP_TABLE_USE(UseCellSpacing)
  QV_WP_TABLE_USE(UseTableIndent)
  QV_WP_TABLE_USE(UseTableLayout)
  QV_WP_TABLE_USE(UseTableLook)
  QV_WP_TABLE_USE(UsePreferredWidth)
  QV_WP_TABLE_USE(UseTableStyleColBandSize)
  QV_WP_TABLE_USE(UseTableStyleRowBandSize)
  QV_WP_TABLE_USE(UseIsTableOverlap)
  QV_WP_TABLE_USE(UseFloatingPosition)
  QV_WP_TABLE_USE(UseLeftBorder)
  QV_WP_TABLE_USE(UseRightBorder)
  QV_WP_TABLE_USE(UseTopBorder)
  QV_WP_TABLE_USE(UseBottomBorder)
  QV_WP_TABLE_USE(UseInsideHorizontalBorder)
  QV_WP_TABLE_USE(UseInsideVerticalBorder)
  QV_WP_TABLE_USE(UseBackgroundColor)
  QV_WP_TABLE_USE(UseTableAlignment)
  QV_WP_TABLE_USE(UseAvoidDoubleBorders)
#undef QV_WP_TABLE_USE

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
  virtual void CopyFrom(const TableProperties& other);
  // Takes each value the other sets and this one does not (one document); the double
  // borders setting is never merged.
  virtual void Merge(const TableProperties& other);
  // The document's default table values with no use bit set, as one undo step.
  void Reset();
  // Equal masks and equal cache indexes of every value (one document).
  bool AreSame(const TableProperties& other) const;

 protected:
  UniqueItemsCache<TablePropertiesOptions>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return {};
  }
  std::optional<Accessor> GetAccessor(Properties property) const override;

 private:
  std::unique_ptr<wp::CellMargins> cellMargins_;
  std::unique_ptr<wp::CellSpacing> cellSpacing_;
  std::unique_ptr<wp::TableIndent> indent_;
  std::unique_ptr<wp::PreferredWidth> preferredWidth_;
  std::unique_ptr<TableGeneralSettings> generalSettings_;
  std::unique_ptr<TableBorders> borders_;
  std::unique_ptr<TableFloatingPosition> floatingPosition_;
};

}  // namespace qv::wp

// Table styles: character, paragraph, table, row and cell formatting for a whole table, the
// thirteen conditional regions (first and last rows and columns, bands, corners, the whole
// table) that override it for the cells they cover, and the lookups through which a table
// resolves a value for a cell of a given row and column type along the style chain.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_styles_container.h"

namespace qv::wp {

class MergedTableCellProperties;
class MergedTableProperties;
class MergedTableRowProperties;
class TableCellStyleCollection;
class TableProperties;
class TableRowProperties;
class TableStyle;
class TableStyleCollection;

// A style's parent chain is followed at most this deep (the style base refuses cycles;
// this bounds what direct core assignments could still build).
inline constexpr int32_t kMaxTableStyleChainDepth = 128;

// One region's formatting inside one table style; owned by the style's region set. Its
// property objects exist from creation. The whole-table region has no table, cell,
// paragraph or character formatting of its own: those are the owner style's objects.
class TableConditionalStyle : public IParagraphPropertiesContainer,
                              public ICharacterPropertiesContainer,
                              public ICellPropertiesOwner {
 public:
  TableConditionalStyle(TableStyle* owner, ConditionalTableStyleFormattingType conditionType);
  ~TableConditionalStyle() override;
  TableConditionalStyle(const TableConditionalStyle&) = delete;
  TableConditionalStyle& operator=(const TableConditionalStyle&) = delete;

  ConditionalTableStyleFormattingType ConditionType() const { return conditionType_; }
  TableStyle* Owner() const { return owner_; }
  // The owner style's parent.
  TableStyle* Parent() const;
  CustomDocumentModel* DocumentModel() const;
  CustomPieceTable* PieceTable() const;

  wp::TableProperties& GetTableProperties() const;
  TableRowProperties& GetTableRowProperties() const { return *tableRowProperties_; }
  TableCellProperties& GetTableCellProperties() const;
  wp::ParagraphProperties& GetParagraphProperties() const;
  wp::CharacterProperties& GetCharacterProperties() const;
  TabProperties& Tabs() const { return *tabs_; }

  // The region's own object when it sets the mask, else null (null for the table and cell
  // forms of the whole-table region, whose objects are the owner's).
  wp::TableProperties* GetTableProperties(int32_t mask) const;
  TableRowProperties* GetTableRowProperties(int32_t mask) const;
  TableCellProperties* GetTableCellProperties(int32_t mask) const;

  // Table, row and cell properties object to object; paragraph and character properties
  // object to object within one document, by value across documents.
  void CopyFrom(const TableConditionalStyle& condition);

  // This region's values, then the parent style's one-region result of the same kind.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() const;
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties() const;
  std::unique_ptr<MergedTableCellProperties> GetMergedTableCellProperties() const;
  std::unique_ptr<MergedTableRowProperties> GetMergedTableRowProperties() const;
  // This region's table values, then the parent style's merged table properties.
  std::unique_ptr<MergedTableProperties> GetMergedTableProperties() const;
  // This region's values, then the document defaults (no parent).
  std::unique_ptr<MergedCharacterProperties> GetMergedWithDefaultCharacterProperties() const;
  std::unique_ptr<MergedParagraphProperties> GetMergedWithDefaultParagraphProperties() const;

  CustomPieceTable* GetPropertiesPieceTable() override { return PieceTable(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override;
  void OnParagraphPropertiesChanged() override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override;

 private:
  bool IsWholeTable() const {
    return conditionType_ == ConditionalTableStyleFormattingType::WholeTable;
  }

  ConditionalTableStyleFormattingType conditionType_;
  TableStyle* owner_;
  std::unique_ptr<wp::TableProperties> tableProperties_;
  std::unique_ptr<TableRowProperties> tableRowProperties_;
  std::unique_ptr<TableCellProperties> tableCellProperties_;
  std::unique_ptr<wp::ParagraphProperties> paragraphProperties_;
  std::unique_ptr<TabProperties> tabs_;
  std::unique_ptr<wp::CharacterProperties> characterProperties_;
};

// The region styles of one table style, one entry per region kind (an empty entry: no
// such region). Owns the region styles.
class TableConditionalStyleProperties {
 public:
  static constexpr int32_t kRegionCount = 13;

  explicit TableConditionalStyleProperties(TableStyle* owner);
  ~TableConditionalStyleProperties();
  TableConditionalStyleProperties(const TableConditionalStyleProperties&) = delete;
  TableConditionalStyleProperties& operator=(const TableConditionalStyleProperties&) = delete;

  TableStyle* Owner() const { return owner_; }
  CustomDocumentModel* DocumentModel() const;
  // The entry; null when empty.
  TableConditionalStyle* GetItem(ConditionalTableStyleFormattingType type) const {
    return items_[static_cast<size_t>(type)].get();
  }
  // The entry, created (plainly: no band size, no table reset) when empty.
  TableConditionalStyle& GetStyleSafe(ConditionalTableStyleFormattingType condition);
  bool ContainsStyle(ConditionalTableStyleFormattingType type) const {
    return GetItem(type) != nullptr;
  }
  bool HasNonNullStyle() const;
  // Stores the region under its kind (freeing the one it replaces); a band region gives
  // the owner a band size of 1 when it has none, and the active story's tables forget
  // their cached row and column types.
  void AddStyle(std::unique_ptr<TableConditionalStyle> style);
  // Every kind from the other set: a region is copied into this set's entry, an empty one
  // empties it.
  void CopyFrom(const TableConditionalStyleProperties& conditionalProperties);
  // All thirteen entries in region order, empty ones (null) included.
  template <typename Action>
  void ForEachStyle(Action action) const {
    for (const auto& item : items_) action(item.get());
  }

 private:
  TableStyle* owner_;
  std::array<std::unique_ptr<TableConditionalStyle>, kRegionCount> items_;
};

// A table style. Its property objects and region set exist from creation (the layout
// thread reads them while the model is idle, so nothing is created on first read). Every
// lookup on a deleted style raises the internal error, except the one-region merged forms
// and the region queries.
class TableStyle : public ParagraphPropertiesBasedStyle,
                   public ICellPropertiesOwner,
                   public ICharacterPropertiesContainer {
 public:
  using MaskPredicate = std::function<bool(TableConditionalStyle&)>;

  TableStyle(CustomDocumentModel* documentModel, const String& styleName = {},
             TableStyle* parent = nullptr);
  ~TableStyle() override;

  TableStyle* Parent() const { return static_cast<TableStyle*>(StyleBase::Parent()); }
  wp::TableProperties& GetTableProperties() const { return *tableProperties_; }
  TableRowProperties& GetTableRowProperties() const { return *tableRowProperties_; }
  TableCellProperties& GetTableCellProperties() const { return *tableCellProperties_; }
  wp::CharacterProperties& GetCharacterProperties() const { return *characterProperties_; }
  using ParagraphPropertiesBasedStyle::GetParagraphProperties;
  TableConditionalStyleProperties& ConditionalStyleProperties() const {
    return *conditionalStyleProperties_;
  }
  // These look at this style only, never at the parent.
  bool HasConditionalStyleProperties() const;
  bool HasRowBandingStyleProperties() const;
  bool HasColumnBandingStyleProperties() const;

  // Masked lookups: the first applicable region of the whole chain that sets the value,
  // then the style's own object, then each parent's own object; null when none does.
  wp::CharacterProperties* GetCharacterProperties(RichTextUsedCharacterFormattingOption mask,
                                                  ConditionalRowType rowType,
                                                  ConditionalColumnType columnType);
  wp::ParagraphProperties* GetParagraphProperties(RichTextUsedParagraphFormattingOption mask,
                                                  ConditionalRowType rowType,
                                                  ConditionalColumnType columnType);
  TableCellProperties* GetTableCellProperties(int32_t mask, ConditionalRowType rowType,
                                              ConditionalColumnType columnType);
  TableRowProperties* GetTableRowProperties(int32_t mask, ConditionalRowType rowType);
  // A border mask asked for a cell off the table's edge (not isBorderCell) is looked up as
  // the inside border; insideBorder tells the caller to read the inside border instead.
  wp::TableProperties* GetTableProperties(int32_t mask, ConditionalRowType rowType,
                                          bool& insideBorder, bool isBorderCell,
                                          ConditionalColumnType columnType);
  wp::TableProperties* GetTableProperties(int32_t mask, ConditionalRowType rowType,
                                          ConditionalColumnType columnType);

  // The first region that applies to the cell and that the predicate accepts: corner,
  // row, column, column band, row band, whole table; within each, this style's entry
  // first, then the parents'. Null when none.
  TableConditionalStyle* GetConditionalPropertiesSource(ConditionalRowType rowType,
                                                        ConditionalColumnType columnType,
                                                        const MaskPredicate& predicate);
  // The border form for table properties that set the mask (translated per region).
  TableConditionalStyle* GetConditionalPropertiesSource(ConditionalRowType rowType,
                                                        ConditionalColumnType columnType,
                                                        bool& insideBorder, bool isBorderCell,
                                                        int32_t mask);
  // The entry of the kind of this style or its nearest parent that the predicate accepts.
  bool TryGetConditionalStyle(ConditionalTableStyleFormattingType styleType,
                              const MaskPredicate& predicate, TableConditionalStyle*& result);
  // The same for table properties that set the mask.
  bool TryGetConditionalStyle(ConditionalTableStyleFormattingType styleType, int32_t mask,
                              TableConditionalStyle*& result);
  // The applicable regions this style itself holds.
  RichTextConditionalTableStyleFormattingTypes GetConditionalPropertiesMask(
      ConditionalRowType rowType, ConditionalColumnType columnType) const;
  // Whether the first or last row (column) is special: this style's regions when it has
  // any, else the parent's answer.
  bool HasRowStyle(ConditionalRowType conditionalRowType) const;
  bool HasColumnStyle(ConditionalColumnType conditionalColumnType) const;

  // Merged lookups for a cell: new accumulators owned by the caller.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() {
    return GetMergedCharacterProperties(ConditionalRowType::Normal, ConditionalColumnType::Normal);
  }
  virtual std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties() override {
    return GetMergedParagraphProperties(ConditionalRowType::Normal, ConditionalColumnType::Normal);
  }
  std::unique_ptr<MergedTableCellProperties> GetMergedTableCellProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  std::unique_ptr<MergedTableCellProperties> GetMergedTableCellProperties();
  std::unique_ptr<MergedTableRowProperties> GetMergedTableRowProperties(ConditionalRowType rowType);
  std::unique_ptr<MergedTableRowProperties> GetMergedTableRowProperties();
  std::unique_ptr<MergedTableProperties> GetMergedTableProperties();
  // One region: the nearest style of the chain with an entry of the kind answers with that
  // region's merged result; empty accumulators when none has one.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      ConditionalTableStyleFormattingType conditionType);
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties(
      ConditionalTableStyleFormattingType conditionType);
  std::unique_ptr<MergedTableCellProperties> GetMergedTableCellProperties(
      ConditionalTableStyleFormattingType conditionType);
  std::unique_ptr<MergedTableRowProperties> GetMergedTableRowProperties(
      ConditionalTableStyleFormattingType conditionType);
  // The character properties of this style's own applicable regions, in walk order.
  void MergeConditionalProperties(MergedCharacterProperties& mergedProperties,
                                  ConditionalRowType rowType, ConditionalColumnType columnType);

  // With the document defaults last.
  std::unique_ptr<MergedCharacterProperties> GetMergedWithDefaultCharacterProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  std::unique_ptr<MergedTableProperties> GetMergedWithDefaultTableProperties();
  std::unique_ptr<MergedTableRowProperties> GetMergedWithDefaultTableRowProperties();
  std::unique_ptr<MergedTableCellProperties> GetMergedWithDefaultTableCellProperties();

  // Copying into another document: the index of the target's style of the same name, or
  // of a copy added there undoably (its parents copied or matched by name first).
  int32_t Copy(CustomDocumentModel* target) override;
  // A new style in the target that looks like this one there; the caller adds it.
  std::unique_ptr<TableStyle> CopyTo(CustomDocumentModel* target);
  // Paragraph, frame, table, row, cell and character values (not the regions).
  void CopyProperties(ParagraphPropertiesBasedStyle& source) override;
  // Sets on the style's own paragraph and character properties every effective value that
  // differs from this style's.
  void ApplyPropertiesDiff(TableStyle& style);
  void MergeParentProperties() override;
  StyleType GetStyleCategory() const override { return StyleType::TableStyle; }

  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;

 private:
  int32_t CopyWithDepth(CustomDocumentModel* target, int32_t depth);
  std::unique_ptr<TableStyle> CopyToWithDepth(CustomDocumentModel* target, int32_t depth);
  void CheckNotDeleted() const;

  std::unique_ptr<wp::TableProperties> tableProperties_;
  std::unique_ptr<TableRowProperties> tableRowProperties_;
  std::unique_ptr<TableCellProperties> tableCellProperties_;
  std::unique_ptr<wp::CharacterProperties> characterProperties_;
  std::unique_ptr<TableConditionalStyleProperties> conditionalStyleProperties_;
};

// Reports every change of a style's formatting as one of the whole document.
void ReportWholeDocumentRange(void* sender, ObtainAffectedRangeEventArgs& args);

}  // namespace qv::wp

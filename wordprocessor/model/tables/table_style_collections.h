// Table cell styles and the document's two table style collections with their built-in
// styles ("Normal Table" and "Table Simple 1", "Normal Table Cell" and "Table Cell Simple
// 1"); deleting a style sends the tables and cells that used it back to index 0.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/tables/table_style.h"

namespace qv::wp {

// A cell style: cell, character and paragraph formatting along its own parent chain. Its
// cell properties exist from creation. Every masked, merged and merged-with-default
// lookup on a deleted style raises the internal error.
class TableCellStyle : public ParagraphPropertiesBasedStyle,
                       public ICellPropertiesOwner,
                       public ICharacterPropertiesContainer {
 public:
  TableCellStyle(CustomDocumentModel* documentModel, const String& styleName = {},
                 TableCellStyle* parent = nullptr);
  ~TableCellStyle() override;

  TableCellStyle* Parent() const { return static_cast<TableCellStyle*>(StyleBase::Parent()); }
  TableCellProperties& GetTableCellProperties() const { return *tableCellProperties_; }
  wp::CharacterProperties& GetCharacterProperties() const { return *characterProperties_; }
  using ParagraphPropertiesBasedStyle::GetParagraphProperties;

  // The nearest level of the chain whose own object sets the value; null when none. The
  // row and column types are not used.
  wp::CharacterProperties* GetCharacterProperties(RichTextUsedCharacterFormattingOption mask,
                                                  ConditionalRowType rowType,
                                                  ConditionalColumnType columnType);
  wp::ParagraphProperties* GetParagraphProperties(RichTextUsedParagraphFormattingOption mask,
                                                  ConditionalRowType rowType,
                                                  ConditionalColumnType columnType);
  TableCellProperties* GetTableCellProperties(int32_t mask);

  // Own values first, then the parent chain's; new accumulators owned by the caller.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties() override;
  virtual std::unique_ptr<MergedTableCellProperties> GetMergedTableCellProperties();
  // Own character values, then the document defaults (no parents).
  std::unique_ptr<MergedCharacterProperties> GetMergedWithDefaultCharacterProperties(
      ConditionalRowType rowType, ConditionalColumnType columnType);
  // The chain's cell values, then the document defaults.
  std::unique_ptr<MergedTableCellProperties> GetMergedWithDefaultTableCellProperties();

  // The index of the target's cell style of the same name, or of a copy added there
  // undoably (its parents copied or matched by name first).
  int32_t Copy(CustomDocumentModel* target) override;
  std::unique_ptr<TableCellStyle> CopyTo(CustomDocumentModel* target);
  // Paragraph, frame, cell and character values.
  void CopyProperties(ParagraphPropertiesBasedStyle& source) override;
  void ApplyPropertiesDiff(TableCellStyle& target);
  void MergeParentProperties() override;
  StyleType GetStyleCategory() const override { return StyleType::TableCellStyle; }

  CustomPieceTable* GetPropertiesPieceTable() override { return MainPart(); }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;

 private:
  int32_t CopyWithDepth(CustomDocumentModel* target, int32_t depth);
  std::unique_ptr<TableCellStyle> CopyToWithDepth(CustomDocumentModel* target, int32_t depth);
  void CheckNotDeleted() const;

  std::unique_ptr<wp::CharacterProperties> characterProperties_;
  std::unique_ptr<TableCellProperties> tableCellProperties_;
};

class TableStyleCollection : public StyleCollectionBase {
 public:
  // "Normal Table" (with its cell margins when the flag is set) and "Table Simple 1".
  TableStyleCollection(CustomDocumentModel* documentModel, bool changeDefaultTableStyle);
  TableStyle* GetItem(int32_t index) const {
    return static_cast<TableStyle*>(StyleCollectionBase::GetItem(index));
  }
  TableStyle* GetDefaultItem() const {
    return static_cast<TableStyle*>(StyleCollectionBase::GetDefaultItem());
  }
  // The index of "Table Simple 1" (exact name); -1 when it is missing or deleted.
  int32_t GetTableSimpleStyle() const;

  std::unique_ptr<TableStyle> CreateDefaultTableStyle(bool changeDefaultTableStyle);
  std::unique_ptr<TableStyle> CreateTableSimpleStyle();

 protected:
  std::unique_ptr<StyleBase> CreateDefaultStyle() override { return nullptr; }
  // The story's tables of the style go back to "Normal Table", undoably.
  void RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable, StyleBase* style) override;
};

class TableCellStyleCollection : public StyleCollectionBase {
 public:
  // "Normal Table Cell" and "Table Cell Simple 1".
  TableCellStyleCollection(CustomDocumentModel* documentModel, bool changeDefaultTableCellStyle);
  TableCellStyle* GetItem(int32_t index) const {
    return static_cast<TableCellStyle*>(StyleCollectionBase::GetItem(index));
  }
  TableCellStyle* GetDefaultItem() const {
    return static_cast<TableCellStyle*>(StyleCollectionBase::GetDefaultItem());
  }

  std::unique_ptr<TableCellStyle> CreateDefaultTableCellStyle(bool changeDefaultTableCellStyle);
  std::unique_ptr<TableCellStyle> CreateTableCellSimpleStyle();

 protected:
  std::unique_ptr<StyleBase> CreateDefaultStyle() override { return nullptr; }
  // The story's cells of the style go back to "Normal Table Cell", undoably.
  void RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable, StyleBase* style) override;
};

}  // namespace qv::wp

// The paragraph of the full model's stories: the simple paragraph with its membership in
// numbering lists (its own list or its style's) and its list-number text; and the content
// type of the full model's main story.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp {

class AbstractListLevel;
class FontInfo;
class AbstractNumberingList;
class DocumentModel;
class DocumentModelCopyManager;
class ListLevelCollection;
class TableStyle;

// Numbering list index 0 or more: a list of the document; -1: the paragraph style's list
// applies; -2: no list, even when the style has one.
class Paragraph : public SimpleParagraph {
 public:
  // Its box cache keeps the list number box as well.
  explicit Paragraph(CustomPieceTable* pieceTable);
  std::unique_ptr<SimpleParagraphBoxCollection> CreateBoxCollection() const override;

  wp::DocumentModel* DocumentModel() const;

  // The innermost table cell holding the paragraph, from the story's cells map; null
  // outside tables.
  CustomTableCell* GetCellCore() const override;
  bool IsInCell() const override { return GetCellCore() != nullptr; }

  // The own index when it is 0 or more or -2, else the paragraph style's.
  int32_t GetNumberingListIndex() const override;
  // The style's level while the own list index is negative, else the own level.
  int32_t GetListLevelIndex() const override;
  // A list of the document whose level at GetListLevelIndex has a format other than None.
  bool IsInList() const override;
  // In a list at one of its levels, whether that level shows a number or not: such a
  // paragraph counts in its list.
  bool HasListLevel() const;
  // The abstract list of the numbering list at GetNumberingListIndex; null (-1) outside
  // lists or for an index the document does not have.
  wp::AbstractNumberingList* GetAbstractNumberingList() const;
  int32_t GetAbstractNumberingListIndex() const override;

  // The current list level's paragraph properties; null outside lists.
  ParagraphProperties* GetListLevelParagraphProperties() const;
  // The same only for a list of its own; null (-1) otherwise.
  ParagraphProperties* GetOwnListLevelParagraphProperties() const;
  int32_t GetOwnListLevelParagraphPropertiesIndex() const;
  // The level's separator as one character; empty for character 0 and outside lists.
  String GetListLevelSeparator() const;
  // The style index of the cell's table; -1 outside tables.
  int32_t GetTableStyleIndex() const;
  // The character properties index of the cell's table style; -1 outside tables or
  // without a style.
  int32_t GetTableStyleCharacterPropertiesIndex() const;
  // 0 after (before) a paragraph of the same style while contextual spacing is on, else the
  // spacing itself.
  int32_t ContextualSpacingBefore() const;
  int32_t ContextualSpacingAfter() const;
  // The own tab stops over GetParentTabs; each a new list owned by the caller.
  std::unique_ptr<TabFormattingInfo> GetTabs() const override;
  // The list level's tab stops over the style's when the level has any, else the style's.
  std::unique_ptr<TabFormattingInfo> GetParentTabs() const;
  // A copy of the current list level's tab stops; null outside lists.
  std::unique_ptr<TabFormattingInfo> GetListLevelTabs() const;
  // The list number's formatting: the level's character properties over the mark's (less
  // its underline, and for a bullet its bold and italic); null outside lists.
  std::unique_ptr<MergedCharacterProperties> GetNumerationCharacterProperties() const;
  // The font cache's entry for that formatting; -1 outside lists.
  int32_t GetNumerationFontCacheIndex() const;
  const FontInfo* GetNumerationFontInfo() const;
  // Whether the document's capabilities let the list (the style's when numbering is switched
  // off here) be written: its kind must be allowed.
  bool ShouldExportNumbering() const;
  // This paragraph made in the copy manager's target story: a paragraph mark inserted at the
  // target position where the target allows paragraphs, then the paragraph at the target
  // position filled by CopyFrom. Raises the internal error for a target that is no full
  // model.
  Paragraph* Copy(DocumentModelCopyManager& copyManager);
  // What the target's capabilities allow, copied onto `result` (a paragraph of
  // `targetModel`): the properties, the tabs, the style (copied into the target), the
  // numbering (CopyNumberingListProperties for a list of its own or no list; else the list
  // text of a style's list where the target story keeps fixed list texts) and the frame.
  // With a copy manager, the properties go through its per-record cache.
  void CopyFrom(wp::DocumentModel* targetModel, Paragraph& result,
                DocumentModelCopyManager* copyManager = nullptr);
  // Only where the target allows bulleted, simple and multilevel lists: the target leaves a
  // list of its own, then takes no list (-2) or this paragraph's list as the source maps it
  // into the target's document, with this paragraph's level (and its list text where the
  // target story keeps fixed list texts).
  void CopyNumberingListProperties(Paragraph& target);
  // Making this paragraph's list anew in another document is not supported: it raises
  // NotImplementedException ("Not implemented"); the list is carried over by index instead.
  [[noreturn]] void CreateNumberingList(wp::DocumentModel* targetModel, int32_t listId) const;
  // Earlier sources win: for a list of its own the level's properties over the style's, else
  // the style's over the level's (a list of the style); in a cell then the cell's and the
  // table's for the cell; last the document's defaults.
  std::unique_ptr<MergedParagraphProperties> GetParentMergedParagraphProperties() const override;
  // The same with `tableStyle` in place of the table's own style when
  // `useSpecialTableStyle` is set (no table formatting when it is set and null).
  std::unique_ptr<MergedParagraphProperties> GetParentMergedWithTableStyleParagraphProperties(
      bool useSpecialTableStyle, TableStyle* tableStyle) const;
  // The paragraph mark's: the style's, in a cell the cell's and the table's, then the
  // document's defaults.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() const override;
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      bool useSpecialTableStyle, TableStyle* tableStyle) const;

  // Whether the cached parent merge still holds: no own properties index, and the same
  // paragraph style, own list-level properties and table-style properties; when not, the
  // keys are set to the current values (properties index -1) and the caller recomputes.
  bool TryUseParentMergedCachedResult(ParagraphMergedParagraphPropertiesCachedResult& cached,
                                      int32_t tableStyleParagraphPropertiesIndex);
  bool TryUseParentMergedCachedResultCore(ParagraphMergedParagraphPropertiesCachedResult& cached,
                                          int32_t ownListLevelParagraphPropertiesIndex,
                                          int32_t tableStyleParagraphPropertiesIndex);
  // The runs' cached merge also keys on the table cell, so a paragraph moved into another
  // cell does not keep the old cell's formatting.
  bool MatchesMergedCachedResult(
      const ParagraphMergedCharacterPropertiesCachedResult& cached) const override;
  void StoreMergedCachedResult(ParagraphMergedCharacterPropertiesCachedResult& cached) override;

  // Without history: the index stored, every cached formatting index reset and, for a
  // paragraph in the tree, the numbering change's actions from its first run to the end of
  // the story.
  void ResetNumberingListIndex(int32_t index);
  // Without history: the level stored; inside a model update the same actions follow for a
  // paragraph with runs.
  void SetListLevelIndex(int32_t index);
  void ResetListLevelIndex() { SetListLevelIndex(-1); }

  // The text the story keeps fixed for the paragraph, else the list text from the story's
  // counter cache; empty outside lists.
  String GetNumberingListText() const override;
  // The fixed text when the story keeps one; else the level's display format filled with
  // the counters converted by their levels' formats (only the first character for a bullet
  // level).
  String GetNumberingListText(const std::vector<int32_t>& counters) const;

  // Each counter converted with the converter of its level's format (Decimal for every
  // format but Decimal and DecimalZero when `displayAllLevelsUsingArabicNumerals`), then
  // the format string formatted with the texts; on a format error the first text.
  static String Format(const String& formatString, const std::vector<int32_t>& counters,
                       const ListLevelCollection& levels, int32_t languageId,
                       bool displayAllLevelsUsingArabicNumerals);

 private:
  // The level at GetListLevelIndex of the list at GetNumberingListIndex; null outside lists.
  AbstractListLevel* GetCurrentListLevel() const;
  // The text the story's pre-calculated list texts hold for the paragraph, if any.
  const String* PreCalculatedNumberingListText() const;
};

// The main story of the full model: removing its trailing empty paragraph also shortens the
// last section (one undo step with the removal); the layout's page count is kept in the
// model's extended document properties.
class MainContentType : public SimpleMainContentType {
 public:
  using SimpleMainContentType::SimpleMainContentType;
  void FixLastParagraphOfLastSection(int32_t originalParagraphCount) override;
  void SetPageCount(int32_t pageCount) override;
};

}  // namespace qv::wp

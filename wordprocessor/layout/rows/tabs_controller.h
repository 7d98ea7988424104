// The tab stops of a paragraph: the next stop after a position (the document's default tab
// width beyond the paragraph's own stops), the width of the last centre, right or decimal
// tab once the text it aligns is in the row, and the leaders drawn in tabs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::wp {

class Box;
class BoxCollection;
class CustomPieceTable;
class DocumentModel;
class FontInfo;
class GdiBoxMeasurer;
class SimpleParagraph;
class SimpleRow;
class TabSpaceBox;

class TabsController {
 public:
  TabsController();
  ~TabsController();

  // Layout units.
  int32_t ColumnLeft = 0;
  int32_t ParagraphRight = 0;
  // What decimal stops align on, and what may stand between digits before it.
  core::String NumberDecimalSeparator = u".";
  core::String NumberGroupSeparator = u",";
  DocumentModel* GetDocumentModel() const { return documentModel_; }
  const TabFormattingInfo& Tabs() const { return *tabs_; }
  bool SingleDecimalTabInTable() const { return singleDecimalTabInTable_; }

  // Loads the paragraph's stops (with an implicit stop at the left indent under a hanging
  // indent outside lists) and forgets the open tabs.
  void BeginParagraph(SimpleParagraph& paragraph);
  // The first stop after the position (model units from the column's left); beyond them a
  // default stop at the next multiple of the default tab width.
  TabInfo GetNextTab(int32_t position) const;
  void SaveLastTabPosition(int32_t boxIndex) { tabStack_.push_back(boxIndex); }
  void UpdateLastTabPosition(int32_t boxCount);
  void ClearLastTabPosition() { tabStack_.clear(); }
  bool HasOpenTab() const { return !tabStack_.empty(); }
  // Closes the most recent open tab: the width it takes (its box gets it; without a box,
  // the row's text offset does).
  int32_t CalcLastTabWidth(SimpleRow& row, GdiBoxMeasurer& measurer);

  // Leaders: -1 without one, else how many leader characters fill the box.
  static int32_t CalculateLeaderCount(const TabSpaceBox& box, CustomPieceTable* pieceTable);
  static char16_t GetTabLeaderCharacter(RichTextTabLeaderType leader);
  static int32_t GetTabLeaderCharacterWidth(const TabSpaceBox& box, CustomPieceTable* pieceTable);
  // The leader text measured once into the measurer's text view cache.
  static void CacheLeader(const TabSpaceBox& box, CustomPieceTable* pieceTable,
                          GdiBoxMeasurer& measurer);
  // The x of the decimal point among the boxes from `from` to `to`.
  int32_t FindDecimalPointPosition(const BoxCollection& boxes, int32_t from, int32_t to,
                                   int32_t rowLeft, CustomPieceTable* pieceTable,
                                   GdiBoxMeasurer& measurer) const;
  bool IsTabPositionBehindParagraphRight(const TabInfo& tab) const;
  // Narrows an aligned tab so that its text ends at the paragraph's right edge.
  int32_t AdjustAlignedTabWidth(const TabInfo& tab, int32_t width, int32_t lastRight) const;
  int32_t TabLayoutPosition(const TabInfo& tab) const;

 private:
  void ObtainTabs(SimpleParagraph& paragraph);
  static int32_t LastNonSpaceBoxIndex(const BoxCollection& boxes, int32_t from);

  DocumentModel* documentModel_ = nullptr;
  CustomPieceTable* pieceTable_ = nullptr;
  SimpleParagraph* paragraph_ = nullptr;
  std::unique_ptr<TabFormattingInfo> tabs_;
  std::vector<int32_t> tabStack_;
  bool singleDecimalTabInTable_ = false;
};

}  // namespace qv::wp

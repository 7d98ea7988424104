// Hit testing of the layout tree: a logical point of a page gives the page area, column,
// table row and cell, row, box and character under it, down to the level asked, as a
// layout position. The views, the editing commands and the rows controller (which finds
// where floating objects force a restart) use it; the engine's nodes ask it for managers.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/layout/view/rich_text_view.h"

namespace qv::wp {

class BoxHitTestCalculator;
class TableViewInfo;
class TableRowViewInfoBase;

// The manager a node makes for the calculator: it searches below its node. The manager
// holds a reference on its node while it lives.
class BoxHitTestManager : public BoxHitTestCustomManager {
 public:
  BoxHitTestManager(BoxHitTestCalculator& calculator, Box& box);
  virtual void CalcHitTest() = 0;

 protected:
  BoxHitTestCalculator& HitTestCalculator() const;
};

// Answers a request into a result that already holds its page (or, to search one column,
// its page, area and column at column level). Levels whose accuracy bit is set in the
// request must hold the point; the others take the nearest node. The result's log position
// becomes the first position of the deepest node hit from the row on.
class BoxHitTestCalculator : public IBoxHitTestCalculator {
 public:
  static constexpr uint32_t kExactTableRow = 64;
  static constexpr uint32_t kExactTableCell = 128;

  BoxHitTestCalculator(const RichTextHitTestRequest& request, RichTextHitTestResultCore& result);

  const RichTextHitTestRequest& Request() const { return request_; }
  RichTextHitTestResultCore& Result() const { return result_; }

  // Searches below the node (a page, area, column or row) through the manager it makes.
  void CalcHitTest(Box& node);

  void SetHitBox(Box* box) override;
  void SetHitCharacter(CharacterBox* box) override;
  void SetHitPage(Page* page) override;
  void SetHitPageArea(PageArea* area) override;
  void SetHitColumn(Column* column) override;
  void SetHitRow(Row* row) override;

  BoxHitTestCustomManager* CreatePageHitTestManager(Page& page) override;
  BoxHitTestCustomManager* CreatePageAreaHitTestManager(PageArea& area) override;
  BoxHitTestCustomManager* CreateColumnHitTestManager(Column& column) override;
  BoxHitTestCustomManager* CreateRowHitTestManager(SimpleRow& row) override;
  BoxHitTestCustomManager* CreateCharacterBoxHitTestManager(CharacterBox& box) override;
  BoxHitTestCustomManager* CreateHyphenBoxHitTestManager(HyphenBox& box) override;
  BoxHitTestCustomManager* CreateTextBoxHitTestManager(TextBox& box) override;
  BoxHitTestCustomManager* CreateInlinePictureBoxHitTestManager(InlinePictureBox& box) override;
  BoxHitTestCustomManager* CreateSeparatorMarkBoxHitTestManager(SeparatorBox& box) override;
  BoxHitTestCustomManager* CreateSpaceBoxHitTestManager(Box& box) override;
  BoxHitTestCustomManager* CreateLineBreakBoxHitTestManager(LineBreakBox& box) override;
  BoxHitTestCustomManager* CreateParagraphMarkBoxHitTestManager(ParagraphMarkBox& box) override;
  BoxHitTestCustomManager* CreateNumberingListBoxHitTestManager(NumberingListBox& box) override;
  BoxHitTestCustomManager* CreatePageBreakBoxHitTestManager(PageBreakBox& box) override;
  BoxHitTestCustomManager* CreateColumnBreakBoxHitTestManager(ColumnBreakBox& box) override;
  BoxHitTestCustomManager* CreateSectionMarkBoxHitTestManager(SectionMarkBox& box) override;
  BoxHitTestCustomManager* CreateTabSpaceBoxHitTestManager(TabSpaceBox& box) override;
  // The box of the result's row under the point, and the character of the result's box.
  void ProcessBoxCollection(BoxCollection& boxes) override;
  void ProcessCharacterBoxCollection(CharacterBoxCollection& boxes) override;

  // The searches below each level (the managers call them). A page's floating objects come
  // first: the topmost one under the point is kept, and a text box of the story asked, or
  // under the point when any story is searched, is searched in its own layout; then a
  // paragraph frame of the story under the point, in its own layout.
  void HitTestPageAreas(Page& page);
  void HitTestColumns(PageArea& area);
  void HitTestColumnContent(Column& column);
  void HitTestCharacters(Box& box);

 private:
  bool Exact(uint32_t accuracyBit) const { return (request_.Accuracy & accuracyBit) != 0; }
  bool Wants(DocumentLayoutDetailsLevel level) const { return request_.DetailsLevel >= level; }
  // True when the text of a text box, or of a paragraph frame under the point, was searched.
  bool HitTestFloatingObjects(Page& page);
  bool HitTestParagraphFrames(Page& page);
  // The table, row and cell under the point; false when the point lies in none of the
  // tables (or outside every cell when cells must be hit exactly).
  bool HitTestTables(Column& column, const std::vector<TableViewInfo*>& tables, int32_t y);
  bool HitTestTable(Column& column, TableViewInfo& table, int32_t y);
  void HitTestRows(const std::vector<Row*>& rows, int32_t y);
  void SetLogPositionFrom(const Box& box);

  const RichTextHitTestRequest& request_;
  RichTextHitTestResultCore& result_;
  // The point searched: the request's, turned back into a rotated text box's own frame.
  core::Point point_;
};

}  // namespace qv::wp

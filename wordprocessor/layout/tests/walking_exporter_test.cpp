// The walking exporter visits a printed page in paint order: objects behind text, the
// header, main and footer areas (table backgrounds, rows with their decorations, table
// borders, column frames), page frames, then the objects over text, each with its own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/walking_document_layout_exporter.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// Records what it is handed, one name per operation, and walks on as the base does.
class RecordingLayoutExporter : public WalkingDocumentLayoutExporter {
 public:
  std::vector<std::string> Trace;
  const FloatingObjectBox* Wrapped = nullptr;

  void ExportPage(Page& page) override {
    page_ = &page;
    WalkingDocumentLayoutExporter::ExportPage(page);
  }
  void ExportPageArea(PageArea& area) override {
    Trace.push_back(&area == page_->Header()   ? "area:header"
                    : &area == page_->Footer() ? "area:footer"
                                               : "area:main");
    WalkingDocumentLayoutExporter::ExportPageArea(area);
  }
  void ExportColumn(Column& column) override {
    Trace.push_back("column");
    WalkingDocumentLayoutExporter::ExportColumn(column);
  }
  void ExportRow(Row& row) override {
    Trace.push_back(row.IsTableCellRow() ? "cellrow" : "row");
    WalkingDocumentLayoutExporter::ExportRow(row);
  }
  void ExportTextBox(TextBox&) override { Trace.push_back("box"); }
  void ExportSpaceBox(Box&) override { Trace.push_back("box"); }
  void ExportParagraphMarkBox(ParagraphMarkBox&) override { Trace.push_back("box"); }
  void ExportUnderlineBox(UnderlineBox&) override { Trace.push_back("underline"); }
  void ExportStrikeoutBox(UnderlineBox&) override { Trace.push_back("strikeout"); }
  void ExportTableRow(TableRowViewInfoBase&) override { Trace.push_back("tablerow"); }
  void ExportTableCell(TableCellViewInfo&) override { Trace.push_back("tablecell"); }
  void ExportTableBorder(TableBorderViewInfoBase&, const core::Rect&) override {
    Trace.push_back("border");
  }
  void ExportFloatingObjectBox(FloatingObjectBox& box) override {
    Trace.push_back(page_->InnerBackgroundFloatingObjects() &&
                            page_->InnerBackgroundFloatingObjects()->IndexOf(&box) >= 0
                        ? "object:behind"
                    : &box == Wrapped ? "object:wrapped"
                                      : "object:front");
  }
  void ExportParagraphFrameBox(ParagraphFrameBox& frame) override {
    Trace.push_back(frame.ParagraphIndex() == 0 ? "frame:column" : "frame:page");
  }

 protected:
  void ExportHighlightArea(SimpleRow&, const HighlightArea&) override {
    Trace.push_back("highlight");
  }

 private:
  Page* page_ = nullptr;
};

TEST(WalkingExporterTest, APageIsVisitedInPaintOrder) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  story->InsertPlainText(0, u"intro words\routro");
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 1, 2);
  story->InsertText(story->Paragraphs()
                        .GetItem(table->Rows().First()->Cells().First()->StartParagraphIndex())
                        ->LogPosition(),
                    u"cell");
  Section& section = *static_cast<Section*>(model->Sections()->Items(0));
  section.Headers().Add(RichTextHeaderFooterType::Odd);
  section.Footers().Add(RichTextHeaderFooterType::Odd);
  for (PieceTable* part :
       {static_cast<PieceTable*>(
            section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable()),
        static_cast<PieceTable*>(
            section.Footers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable())})
    part->InsertPlainText(0, u"margin text");
  BrickDocumentPrinter printer(*model);
  printer.Format();
  Page& page = *printer.GetDocumentLayout()->Pages[0];
  ASSERT_TRUE(page.Header() && page.Footer());
  Column& column = *page.Areas()[0]->Columns()[0];
  ASSERT_TRUE(column.ShouldProcessTables());

  // Objects and frames as the floating-object layout places them; decorations of the
  // first row as the final formatter adds them.
  RecordingLayoutExporter recorder;
  auto* front = new FloatingObjectBox();
  auto* wrapped = new FloatingObjectBox();
  recorder.Wrapped = wrapped;
  page.ForegroundFloatingObjects().Add(front);
  page.FloatingObjects().Add(wrapped);
  // The wrapped object is a text box with a line of its own text.
  std::unique_ptr<DocumentModel> boxModel = DocumentModel::CreateNew();
  static_cast<PieceTable*>(boxModel->MainPart())->InsertPlainText(0, u"boxed");
  BrickDocumentPrinter boxPrinter(*boxModel);
  boxPrinter.Format();
  wrapped->SetDocumentLayout(boxPrinter.TakeDocumentLayout());
  page.BackgroundFloatingObjects().Add(new FloatingObjectBox());
  page.ParagraphFrames().Add(new ParagraphFrameBox(story, 3));
  column.ParagraphFrames().Add(new ParagraphFrameBox(story, 0));
  Row& intro = *column.Rows()[0];
  intro.HighlightAreas().Add(HighlightArea::Create(0xFF00FF, intro.Bounds));
  intro.Underlines().Add(new UnderlineBox(0, 1));
  intro.Strikeouts().Add(new UnderlineBox(0, 1));

  page.ExportTo(recorder);
  const std::vector<std::string>& trace = recorder.Trace;
  const auto first = [&](const std::string& name, std::ptrdiff_t from = 0) {
    return std::find(trace.begin() + from, trace.end(), name) - trace.begin();
  };
  const auto last = [&](const std::string& name) {
    return trace.rend() - std::find(trace.rbegin(), trace.rend(), name) - 1;
  };
  ASSERT_EQ(trace.front(), "object:behind");
  // The areas from top to bottom.
  EXPECT_LT(first("area:header"), first("area:main"));
  EXPECT_LT(first("area:main"), first("area:footer"));
  // The first row of the main text: the area behind its text, its boxes, then the lines
  // over them.
  const auto main = first("area:main");
  const auto introAt = first("row", main);
  EXPECT_EQ(trace[introAt + 1], "highlight");
  EXPECT_EQ(trace[introAt + 2], "box");
  const auto introEnd = first("cellrow", introAt);
  const std::vector<std::string> lines(trace.begin() + introEnd - 2, trace.begin() + introEnd);
  EXPECT_EQ(lines, (std::vector<std::string>{"underline", "strikeout"}));
  // Cell shading under the cell's text, borders over it, the column's frames last.
  EXPECT_LT(first("tablerow"), first("cellrow"));
  EXPECT_LT(first("tablecell"), first("cellrow"));
  EXPECT_LT(last("cellrow"), first("border"));
  EXPECT_LT(first("row", first("cellrow")), first("border"));
  EXPECT_LT(last("border"), first("frame:column"));
  EXPECT_LT(first("frame:column"), first("area:footer"));
  // Past the footer: the page's frames, then the objects over text in z-order.
  const std::vector<std::string> tail(trace.end() - 8, trace.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"frame:page", "object:wrapped", "area:main", "column",
                                            "row", "box", "box", "object:front"}));
}

}  // namespace
}  // namespace qv::wp

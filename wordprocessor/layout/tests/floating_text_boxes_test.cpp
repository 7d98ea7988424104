// Text boxes laid out with their page: the text goes into the box's content bounds, a box
// that fits its text grows by the rows it needs (the model's height follows without an undo
// step), and a box turned on its side with upright text lays it out along its height.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

// Builds a document whose first page carries one text box, prints it, and checks the layout the
// box received for its own text. A test calls TextBox to create the anchor and its content,
// changes properties such as upright text or rotation, and only then calls LaidOutBox, because the
// changes must be in the model before formatting. The fixture keeps the model, the anchor and the
// printer alive, so the boxes, columns and rows a test reads stay valid until its end.
class TextBoxLayoutFixture : public ::testing::Test {
 protected:
  TextBoxLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    story->InsertPlainText(0, u"Body text.");
  }
  // A text box 1440 x 360 twips at the page's top-left corner with the text, no margins.
  TextBoxFloatingObjectContent& TextBox(const core::String& text) {
    anchor = story->InsertFloatingObjectAnchor(0);
    FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
    properties.SetActualSize({1440, 360});
    properties.SetTextWrapType(DrawingObjectTextWrapType::Square);
    properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Page);
    properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Page);
    TextBoxContentType* box = TextBoxContentType::Create(model.get());
    anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
    box->GetPieceTable()->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    box->GetPieceTable()->InsertPlainText(0, text);
    // The content was moved into the anchor above, so it has to be fetched back from there before
    // its properties can be set.
    auto& content = static_cast<TextBoxFloatingObjectContent&>(*anchor->GetContent());
    TextBoxProperties& properties2 = content.GetTextBoxProperties();
    // Runs the four margin setters through member pointers. With the margins at zero, the growth
    // test can expect Bounds and ContentBounds to be exactly as high as the text.
    for (auto set : {&TextBoxProperties::SetLeftMargin, &TextBoxProperties::SetRightMargin,
                     &TextBoxProperties::SetTopMargin, &TextBoxProperties::SetBottomMargin})
      (properties2.*set)(0);
    return content;
  }
  // The returned box belongs to the layout reached through the printer member. A second call
  // replaces that printer, so a reference from an earlier call must not be used afterwards.
  const FloatingObjectBox& LaidOutBox() {
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    const Page& page = *printer->GetDocumentLayout()->Pages.First();
    return *page.InnerFloatingObjects()->First();
  }
  // Counts the rows in the first column of the box's own layout, and gives 0 when the box has no
  // layout.
  static int32_t RowCount(const FloatingObjectBox& box) {
    const DocumentLayout* layout = GetTextBoxDocumentLayout(box);
    return layout ? layout->Pages.First()->Areas().First()->Columns().First()->Rows().Count() : 0;
  }

  // Declared before story, whose initializer reads it, and before printer, which is therefore
  // destroyed while the model it was built on still exists.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  FloatingObjectAnchorRun* anchor = nullptr;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(TextBoxLayoutFixture, TheTextIsLaidOutInsideTheBox) {
  TextBox(u"inside");
  const FloatingObjectBox& box = LaidOutBox();
  ASSERT_NE(GetTextBoxDocumentLayout(box), nullptr);
  EXPECT_EQ(RowCount(box), 1);
  const Column& column =
      *GetTextBoxDocumentLayout(box)->Pages.First()->Areas().First()->Columns().First();
  EXPECT_EQ(column.Bounds.Left, box.GetTextBoxContentBounds().Left);
  EXPECT_EQ(column.Rows().First()->Bounds.Top, box.GetTextBoxContentBounds().Top);
}

TEST_F(TextBoxLayoutFixture, ABoxFittingItsTextGrowsAndTheModelHeightFollowsWithoutUndo) {
  TextBoxFloatingObjectContent& content = TextBox(u"one\rtwo\rthree\rfour");
  content.GetTextBoxProperties().SetResizeShapeToFitText(true);
  // Counted after the property is set, so that whatever is recorded later can come only from the
  // layout.
  const int32_t undoSteps = model->History()->Count();
  const FloatingObjectBox& box = LaidOutBox();
  EXPECT_EQ(RowCount(box), 4);
  const Column& column =
      *GetTextBoxDocumentLayout(box)->Pages.First()->Areas().First()->Columns().First();
  const int32_t textHeight =
      column.Rows().Last()->Bounds.Bottom - column.Rows().First()->Bounds.Top;
  EXPECT_GT(textHeight, 75);  // more than the 360 twips the box had
  EXPECT_EQ(box.ContentBounds.Height(), textHeight);
  EXPECT_EQ(box.Bounds.Height(), textHeight);
  // Read after LaidOutBox, since it is formatting that writes the new height back to the model.
  const int32_t modelHeight = anchor->GetFloatingObjectProperties().ActualSize().Height;
  EXPECT_EQ(modelHeight, model->ToDocumentLayoutUnitConverter()->ToModelUnits(textHeight));
  EXPECT_EQ(model->History()->Count(), undoSteps);
}

TEST_F(TextBoxLayoutFixture, UprightTextOfABoxOnItsSideRunsAlongItsHeight) {
  TextBoxFloatingObjectContent& content = TextBox(u"upright");
  content.GetTextBoxProperties().SetUpright(true);
  anchor->GetShape().SetRotation(90 * 60000);
  const FloatingObjectBox& box = LaidOutBox();
  const Column& column =
      *GetTextBoxDocumentLayout(box)->Pages.First()->Areas().First()->Columns().First();
  // Width is compared with height on purpose. The box is 1440 by 360 twips, so text laid along the
  // wrong side would give a clearly different width.
  EXPECT_EQ(column.Bounds.Width(), box.GetTextBoxContentBounds().Height());
}

}  // namespace
}  // namespace qv::wp

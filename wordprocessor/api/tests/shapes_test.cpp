// Shapes through the document interface: text boxes and pictures inserted, the collection's
// range queries and names, the property conversions and the wrap mapping, fill and line,
// the text box's margins, height rule and own story, and a shape whose anchor went.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_shapes.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// A 1 by 1 pixel PNG.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
    0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The fixture gives each test a new model whose main story reads "one two three", so words start
// at positions 0, 4 and 8 until an anchor is inserted. Shapes are written through the interface,
// with lengths in inches, and then checked either by reading them back or through Run(), which
// reaches the model object that holds the stored values. An anchor takes one position in the text,
// so it moves the text after it by one.
class ApiShapesFixture : public ::testing::Test {
 protected:
  ApiShapesFixture()
      : model(DocumentModel::CreateNew()),
        document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Inch) {
    document.InsertText(*document.CreatePosition(0), u"one two three");
  }

  NativeShapeCollection& Shapes() { return *document.Shapes(); }
  std::shared_ptr<IRichTextShape> TextBoxAt(int32_t at) {
    return Shapes().InsertTextBox(*document.CreatePosition(at));
  }
  // The downcast is unchecked, so the shape must be a NativeShape. The reference points into the
  // model and must not be used after the anchor's text is deleted.
  FloatingObjectAnchorRun& Run(const std::shared_ptr<IRichTextShape>& shape) {
    return static_cast<NativeShape&>(*shape).AnchorRun();
  }
  const DocumentModelUnitConverter& Units() { return *model->GetUnitConverter(); }

  // Declared before the document because members are built in this order and the document's
  // constructor reads the main part from the model. Destruction runs the other way, so the
  // document goes first.
  std::unique_ptr<DocumentModel> model;
  NativeDocument document;
};

TEST_F(ApiShapesFixture, ANewTextBoxIsThreeByTwoInchesWithItsOwnStoryThatRefusesShapes) {
  std::shared_ptr<IRichTextShape> box = TextBoxAt(4);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Shapes().Count(), 1);
  // The anchor itself is the shape's range: it starts where the box was inserted and is one
  // position long, whatever text the box holds.
  EXPECT_EQ(box->GetRange()->NormalizedStart().LogPosition(), 4);
  EXPECT_EQ(box->GetRange()->Length(), 1);
  EXPECT_FLOAT_EQ(box->GetSize().Width, 3.0f);
  EXPECT_FLOAT_EQ(box->GetSize().Height, 2.0f);
  EXPECT_EQ(box->GetPicture(), nullptr);
  EXPECT_EQ(core::U8(box->GetPictureUri()), "");

  IRichTextTextBox* textBox = box->GetTextBox();
  ASSERT_NE(textBox, nullptr);
  // A second call must give the same object, unlike the collection's GetItem, which makes a new
  // shape object for each call.
  EXPECT_EQ(box->GetTextBox(), textBox);
  // Both rules are written in turn, so a getter that returned a fixed default would fail on one of
  // them.
  for (const RichTextTextBoxSizeRule rule :
       {RichTextTextBoxSizeRule::Auto, RichTextTextBoxSizeRule::Exact}) {
    textBox->SetHeightRule(rule);
    EXPECT_EQ(textBox->GetHeightRule(), rule);
  }
  textBox->SetMarginLeft(0.5f);
  textBox->SetMarginTop(0.25f);
  EXPECT_FLOAT_EQ(textBox->GetMarginLeft(), 0.5f);
  EXPECT_FLOAT_EQ(textBox->GetMarginTop(), 0.25f);

  std::shared_ptr<NativeSubDocument> inner = textBox->GetDocument();
  ASSERT_NE(inner, nullptr);
  inner->InsertText(*inner->CreatePosition(0), u"boxed words");
  const std::shared_ptr<NativeDocumentRange> whole = inner->Range();
  // The range's ends are turned into model positions because GetPlainText works on the piece
  // table. The expected "\r" was not typed: it is the paragraph mark that ends the story, and the
  // whole range takes it in.
  EXPECT_EQ(core::U8(inner->GetPieceTable()->GetPlainText(whole->NormalizedStart().Position(),
                                                          whole->NormalizedEnd().Position())),
            "boxed words\r");
  const char kRefused[] = "Shape can't be inserted into TextBox.Document.";
  EXPECT_EQ(ErrorText([&] { inner->InsertTextBox(*inner->CreatePosition(0)); }), kRefused);
  // The picture is null on purpose. In the main story a null picture returns null without an
  // error, so getting the message here shows that the refusal comes first.
  EXPECT_EQ(ErrorText([&] { inner->InsertPicture(*inner->CreatePosition(0), nullptr); }), kRefused);
  // The main story holds only the one anchor: the text box's words are its own.
  EXPECT_EQ(Shapes().Count(), 1);
}

TEST_F(ApiShapesFixture, PicturesGoThroughTheImageCache) {
  core::MemoryStream bytes(kPng);
  platform::graphics::PngImage png;
  png.LoadFromStream(bytes);
  // One graphic is passed to both inserts below, which is what lets the cache count be checked.
  const platform::graphics::Graphic* graphic = &png;
  const std::shared_ptr<NativeDocumentPosition> at = document.CreatePosition(0);
  // Counted before the null insert, to show that it neither adds an anchor nor splits a run.
  const int32_t runs = document.GetPieceTable()->Runs().Count();
  EXPECT_EQ(Shapes().InsertPicture(*at, nullptr), nullptr);
  EXPECT_EQ(document.GetPieceTable()->Runs().Count(), runs);

  std::shared_ptr<IRichTextShape> first = Shapes().InsertPicture(*at, graphic);
  // This one goes through the document instead of the collection, yet both shapes must end up in
  // the same collection, so Count() below is 2.
  std::shared_ptr<IRichTextShape> second =
      document.InsertPicture(*document.CreatePosition(8), graphic);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two shapes that show the same graphic share one cache entry, so the count is 1 and not 2.
  EXPECT_EQ(model->GetImageCache()->Count(), 1);
  EXPECT_EQ(Shapes().Count(), 2);
  EXPECT_EQ(first->GetTextBox(), nullptr);
  EXPECT_FLOAT_EQ(first->GetScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(first->GetScaleY(), 1.0f);
  // The exact width is left open, as it follows from the image. It must be above zero and the same
  // for both shapes.
  EXPECT_GT(first->GetSize().Width, 0.0f);
  EXPECT_FLOAT_EQ(first->GetSize().Width, second->GetSize().Width);
  first->SetScaleX(2.0f);
  EXPECT_FLOAT_EQ(first->GetScaleX(), 2.0f);
  first->SetPictureUri(u"media/a.png");
  EXPECT_EQ(core::U8(first->GetPictureUri()), "media/a.png");
}

TEST_F(ApiShapesFixture, QueriesSelectByTheAnchorsStartAndMakeNewObjects) {
  std::shared_ptr<IRichTextShape> first = TextBoxAt(0);
  std::shared_ptr<IRichTextShape> second = TextBoxAt(6);
  second->SetName(u"Second");
  // "one two three" with anchors at 0 and 6: the second stands before "wo".
  std::shared_ptr<IRichTextReadOnlyShapeCollection> part = Shapes().Get(document.CreateRange(5, 4));
  ASSERT_EQ(part->Count(), 1);
  EXPECT_EQ(part->GetItem(0)->GetRange()->NormalizedStart().LogPosition(), 6);
  // The index counts within the queried part. The part holds one shape, so index 1 is past its end
  // and gives null, not an exception, although the whole collection has a second shape.
  EXPECT_EQ(part->GetItem(1), nullptr);
  // The range covers positions 1 to 5. The first anchor, at 0, lies before it, and the second, at
  // 6, stands just where the range ends, which no longer counts as inside.
  EXPECT_EQ(Shapes().Get(document.CreateRange(1, 5))->Count(), 0);

  EXPECT_EQ(core::U8(Shapes().GetItem(u"Second")->GetName()), "Second");
  // Names are compared with case, and a name that is not found gives null.
  EXPECT_EQ(Shapes().GetItem(u"second"), nullptr);
  EXPECT_EQ(part->GetItem(u"Second")->GetRange()->NormalizedStart().LogPosition(), 6);
  // Two reads of the same index give different objects, so shapes must be compared by name or
  // range, not by pointer.
  EXPECT_NE(Shapes().GetItem(1), Shapes().GetItem(1));
  EXPECT_EQ(Shapes().GetItem(-1), nullptr);
}

TEST_F(ApiShapesFixture, QueriesFollowEditsUndoAndRedo) {
  // Taken before any shape exists. The counts below change without a new query, so the collection
  // has to look at the document when it is asked and not keep a list.
  std::shared_ptr<IRichTextReadOnlyShapeCollection> tail = Shapes().Get(document.CreateRange(4, 9));
  EXPECT_EQ(Shapes().Count(), 0);
  TextBoxAt(8);
  EXPECT_EQ(Shapes().Count(), 1);
  EXPECT_EQ(tail->Count(), 1);
  // Text before the anchor moves it but keeps it inside the range.
  document.InsertText(*document.CreatePosition(5), u"xy");
  // The anchor stood at 8 and two characters went in before it at 5, so it is now at 10.
  EXPECT_EQ(Shapes().GetItem(0)->GetRange()->NormalizedStart().LogPosition(), 10);
  EXPECT_EQ(tail->Count(), 1);
  std::shared_ptr<IRichTextShape> first = TextBoxAt(0);
  first->SetName(u"First");
  EXPECT_EQ(Shapes().Count(), 2);
  // Items follow the order of the text, not of insertion: the box added last stands at 0 and so
  // becomes item 0. Its name is found through a new shape object, so it is kept with the anchor.
  EXPECT_EQ(core::U8(Shapes().GetItem(0)->GetName()), "First");
  // The text box was one undo step; the name is no history item.
  model->History()->Undo();
  EXPECT_EQ(Shapes().Count(), 1);
  EXPECT_EQ(Shapes().GetItem(u"First"), nullptr);
  // The box at 0 had pushed this anchor to 11; undoing the insert brings it back to 10.
  EXPECT_EQ(Shapes().GetItem(0)->GetRange()->NormalizedStart().LogPosition(), 10);
  model->History()->Redo();
  EXPECT_EQ(Shapes().Count(), 2);
}

TEST_F(ApiShapesFixture, PropertiesConvertBetweenModelAndInterfaceUnits) {
  std::shared_ptr<IRichTextShape> shape = TextBoxAt(0);
  // A reference to the stored properties, so the checks below see each write at once in model
  // units.
  FloatingObjectProperties& stored = Run(shape).GetFloatingObjectProperties();

  struct OffsetCase {
    core::PointF written;
    bool zeroX, zeroY;
  };
  // A zero coordinate is stored as 1 model unit, separately for each axis. Writing {1, 0} stores
  // the converted inch in X and 1 in Y, while {0.5, 2} converts both.
  for (const OffsetCase& c : {OffsetCase{{0, 0}, true, true}, OffsetCase{{1, 0}, false, true},
                              OffsetCase{{0.5f, 2}, false, false}}) {
    SCOPED_TRACE(c.written.X);
    shape->SetOffset(c.written);
    EXPECT_EQ(stored.Offset().X, c.zeroX ? 1 : document.UnitsToModelUnits(c.written.X));
    EXPECT_EQ(stored.Offset().Y, c.zeroY ? 1 : document.UnitsToModelUnits(c.written.Y));
  }
  shape->SetSize({0, 1.5f});
  // A size follows the same rule: the zero width is stored as 1, while the height converts as
  // usual.
  EXPECT_EQ(stored.ActualSize().Width, 1);
  EXPECT_FLOAT_EQ(shape->GetSize().Height, 1.5f);

  shape->SetMarginLeft(0.25f);
  EXPECT_EQ(stored.LeftDistance(), document.UnitsToModelUnits(0.25f));
  EXPECT_FLOAT_EQ(shape->GetMarginLeft(), 0.25f);
  shape->SetRotationAngle(30);
  EXPECT_FLOAT_EQ(shape->GetRotationAngle(), 30.0f);
  shape->SetZOrder(7);
  shape->SetLockAspectRatio(true);
  shape->SetHorizontalAlignment(RichTextShapeHorizontalAlignment::Right);
  shape->SetRelativeVerticalPosition(RichTextShapeRelativeVerticalPosition::Margin);
  EXPECT_EQ(shape->GetZOrder(), 7);
  EXPECT_TRUE(shape->GetLockAspectRatio());
  EXPECT_EQ(shape->GetHorizontalAlignment(), RichTextShapeHorizontalAlignment::Right);
  EXPECT_EQ(shape->GetRelativeVerticalPosition(), RichTextShapeRelativeVerticalPosition::Margin);

  shape->GetFill()->SetColor(0x80FF0000u);
  shape->GetLine()->SetColor(0xFF00FF00u);
  EXPECT_EQ(shape->GetFill()->GetColor(), 0x80FF0000u);
  EXPECT_EQ(shape->GetLine()->GetColor(), 0xFF00FF00u);
  // The fill object is kept by the shape, so repeated reads give the same one.
  EXPECT_EQ(shape->GetFill(), shape->GetFill());
  // Points to model units round halves to even.
  for (const auto& [units, stored] : {std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{6.0f, 6}}) {
    // Thickness is in points even though the document works in inches, so the value goes through
    // the unit converter and not through the document's conversion.
    shape->GetLine()->SetThickness(Units().ModelUnitsToPointsF(units));
    EXPECT_EQ(Run(shape).GetShape().OutlineWidth(), stored) << units;
  }
  EXPECT_FLOAT_EQ(shape->GetLine()->GetThickness(), Units().ModelUnitsToPointsF(6.0f));
}

TEST_F(ApiShapesFixture, WrappingIsWrittenAndReadBack) {
  std::shared_ptr<IRichTextShape> shape = TextBoxAt(0);
  FloatingObjectProperties& stored = Run(shape).GetFloatingObjectProperties();
  struct Case {
    RichTextTextWrappingType api;
    DrawingObjectTextWrapType wrap;
    bool behind;
  };
  // The last two cases both store None and differ only in the behind flag. BehindText comes first,
  // so the InFrontOfText case also shows that a flag set earlier is cleared again.
  for (const Case& c :
       {Case{RichTextTextWrappingType::Square, DrawingObjectTextWrapType::Square, false},
        Case{RichTextTextWrappingType::Tight, DrawingObjectTextWrapType::Tight, false},
        Case{RichTextTextWrappingType::Through, DrawingObjectTextWrapType::Through, false},
        Case{RichTextTextWrappingType::TopAndBottom, DrawingObjectTextWrapType::TopAndBottom,
             false},
        Case{RichTextTextWrappingType::BehindText, DrawingObjectTextWrapType::None, true},
        Case{RichTextTextWrappingType::InFrontOfText, DrawingObjectTextWrapType::None, false}}) {
    SCOPED_TRACE(static_cast<int>(c.api));
    shape->SetTextWrapping(c.api);
    EXPECT_EQ(stored.TextWrapType(), c.wrap);
    EXPECT_EQ(stored.IsBehindDoc(), c.behind);
    EXPECT_EQ(shape->GetTextWrapping(), c.api);
  }
  // An inline wrap reads as in front of the text.
  stored.SetTextWrapType(DrawingObjectTextWrapType::Inline);
  EXPECT_EQ(shape->GetTextWrapping(), RichTextTextWrappingType::InFrontOfText);
}

TEST_F(ApiShapesFixture, AShapeWhoseAnchorWentRaisesTheInternalError) {
  std::shared_ptr<IRichTextShape> shape = TextBoxAt(4);
  shape->SetName(u"Box");
  // Fetched while the anchor still exists, so the check further down shows that a text box object
  // held from before also notices the loss.
  IRichTextTextBox* textBox = shape->GetTextBox();
  EXPECT_EQ(Shapes().Count(), 1);
  // The range collapses onto the text that followed the anchor, a plain text run.
  document.Delete(*document.CreateRange(4, 1));
  EXPECT_EQ(Shapes().Count(), 0);
  const char kInternal[] = "An internal error occurred";
  // The shape object outlives its anchor. A getter, a setter, the text box and the fill are tried
  // in turn, and they must raise the same error instead of returning old values.
  EXPECT_EQ(ErrorText([&] { shape->GetName(); }), kInternal);
  EXPECT_EQ(ErrorText([&] { shape->SetSize({1, 1}); }), kInternal);
  EXPECT_EQ(ErrorText([&] { textBox->GetMarginLeft(); }), kInternal);
  EXPECT_EQ(ErrorText([&] { shape->GetFill()->GetColor(); }), kInternal);
}

}  // namespace
}  // namespace qv::wp

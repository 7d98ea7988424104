// Floating-object property modifiers: the outline-colour rule, the behind-text switch and
// each modifier's property with undo.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/floating_object_property_modifiers.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

using HAlign = RichTextShapeHorizontalAlignment;
using VAlign = RichTextShapeVerticalAlignment;
using HPos = RichTextShapeRelativeHorizontalPosition;
using VPos = RichTextShapeRelativeVerticalPosition;
using Wrap = DrawingObjectTextWrapType;

// "text" [anchor] "more": the anchor is run 1 at log position 4.
class FloatingPropertyModifiersFixture : public ::testing::Test {
 protected:
  FloatingPropertyModifiersFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // The eight letters go in first and the anchor at 4 then splits them, so "text" is run 0, the
    // anchor run 1 and "more" run 2.
    story->InsertText(0, u"textmore");
    anchor = story->InsertFloatingObjectAnchor(4);
  }
  // T is deduced from the argument, so a caller names only the modifier class. The run index 1 is
  // fixed and must match the anchor's place: an insertion before the anchor would shift it and
  // make the index wrong.
  template <typename Modifier, typename T>
  void Apply(T value) {
    Modifier modifier(value);
    modifier.ModifyFloatingObjectRun(*anchor, 1);
  }

  // story is initialized from model, so model has to stay declared before it. story and anchor are
  // plain pointers into what the model holds and are valid only while it lives.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  FloatingObjectAnchorRun* anchor = nullptr;
};

// Giving an outline a width must not leave it unseen: a colour of 0 or transparent white becomes
// 0xFF000000, while any other value in the table is kept, even 0x00FF0000 with its alpha of 0.
TEST_F(FloatingPropertyModifiersFixture, AnOutlineWidthMakesAnInvisibleOutlineOpaqueBlack) {
  struct Case {
    AlphaColor Before;
    AlphaColor After;
  };
  const Case cases[] = {
      {0x00000000, 0xFF000000},  // no colour
      {0x00FFFFFF, 0xFF000000},  // transparent white
      {0xFFFF0000, 0xFFFF0000},  // red stays red
      {0x00FF0000, 0x00FF0000},  // a transparent colour other than white stays too
      {0xFFFFFFFF, 0xFFFFFFFF},  // opaque white is visible
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Before);
    // The current colour decides the result, so it is set before the modifier runs.
    anchor->GetShape().SetOutlineColor(c.Before);
    Apply<FloatingObjectRunOutlineWidthAndColorModifier>(1);
    EXPECT_EQ(anchor->GetShape().OutlineWidth(), 1);
    EXPECT_EQ(anchor->GetShape().OutlineColor(), c.After);
    // Back to 0, so that the width of 1 expected in the next case can only come from that case's
    // own modifier.
    anchor->GetShape().SetOutlineWidth(0);
  }
  // The plain width modifier never touches the colour.
  anchor->GetShape().SetOutlineColor(0);
  // The colour is 0 here, the very value the combined modifier would have turned into 0xFF000000.
  Apply<FloatingObjectRunOutlineWidthModifier>(5);
  EXPECT_EQ(anchor->GetShape().OutlineWidth(), 5);
  EXPECT_EQ(anchor->GetShape().OutlineColor(), 0u);
}

TEST_F(FloatingPropertyModifiersFixture, BehindAndInFrontOfTextTurnOffWrapping) {
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  for (bool behind : {true, false}) {
    SCOPED_TRACE(behind);
    // Both properties start at values the modifier has to change. Without this the second round
    // would find the None left by the first, and the wrap check would prove nothing.
    properties.SetTextWrapType(Wrap::Square);
    properties.SetIsBehindDoc(!behind);
    FloatingObjectRunIsBehindDocTextWrapTypeNoneModifier modifier(behind);
    modifier.ModifyFloatingObjectRun(*anchor, 1);
    EXPECT_EQ(properties.IsBehindDoc(), behind);
    EXPECT_EQ(properties.TextWrapType(), Wrap::None);
    EXPECT_EQ(modifier.GetFloatingObjectValue(*anchor), behind);
  }
}

TEST_F(FloatingPropertyModifiersFixture, EachModifierSetsAndReadsItsOwnPropertyWithUndo) {
  FloatingObjectProperties& properties = anchor->GetFloatingObjectProperties();
  // Set before the steps are counted, so the seven undos below do not reach the offset.
  properties.SetOffset({120, 340});
  const int32_t steps = model->History()->Count();
  // No transaction is open around these calls, so each one becomes an undo step of its own.
  Apply<FloatingObjectRunTextWrapTypeModifier>(Wrap::Tight);
  Apply<FloatingObjectRunHorizontalPositionAlignmentModifier>(HAlign::Center);
  Apply<FloatingObjectRunVerticalPositionAlignmentModifier>(VAlign::Bottom);
  Apply<FloatingObjectRunHorizontalPositionTypeModifier>(HPos::Margin);
  Apply<FloatingObjectRunVerticalPositionTypeModifier>(VPos::Line);
  Apply<FloatingObjectRunFillColorModifier>(AlphaColor{0xFF00FF00});
  Apply<FloatingObjectRunOutlineColorModifier>(AlphaColor{0xFF0000FF});
  // Each reading modifier is built with a value other than the one applied, so a match shows that
  // the value comes from the run and not from the modifier. Here None is passed in and Tight comes
  // back.
  EXPECT_EQ(FloatingObjectRunTextWrapTypeModifier(Wrap::None).GetFloatingObjectValue(*anchor),
            Wrap::Tight);
  EXPECT_EQ(FloatingObjectRunHorizontalPositionAlignmentModifier(HAlign::None)
                .GetFloatingObjectValue(*anchor),
            HAlign::Center);
  EXPECT_EQ(FloatingObjectRunVerticalPositionAlignmentModifier(VAlign::None)
                .GetFloatingObjectValue(*anchor),
            VAlign::Bottom);
  EXPECT_EQ(
      FloatingObjectRunHorizontalPositionTypeModifier(HPos::Page).GetFloatingObjectValue(*anchor),
      HPos::Margin);
  EXPECT_EQ(
      FloatingObjectRunVerticalPositionTypeModifier(VPos::Page).GetFloatingObjectValue(*anchor),
      VPos::Line);
  EXPECT_EQ(FloatingObjectRunFillColorModifier(0).GetFloatingObjectValue(*anchor), 0xFF00FF00u);
  EXPECT_EQ(FloatingObjectRunOutlineColorModifier(0).GetFloatingObjectValue(*anchor), 0xFF0000FFu);
  // An alignment leaves the offsets alone.
  EXPECT_EQ(properties.Offset(), (core::Point{120, 340}));
  EXPECT_EQ(model->History()->Count(), steps + 7);
  // Seven undos for seven modifiers lead back to the state right after SetOffset, where the
  // properties checked next still have the values a new anchor starts with.
  for (int i = 0; i < 7; ++i) model->Undo();
  EXPECT_EQ(properties.TextWrapType(), Wrap::None);
  EXPECT_EQ(properties.HorizontalPositionAlignment(), HAlign::None);
  EXPECT_EQ(properties.VerticalPositionType(), VPos::Page);
  EXPECT_EQ(anchor->GetShape().FillColor(), 0u);
  EXPECT_EQ(anchor->GetShape().OutlineColor(), 0u);
}

}  // namespace
}  // namespace qv::wp

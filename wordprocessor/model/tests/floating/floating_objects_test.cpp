// Floating-object, shape and text box properties, z-order commands over them: defaults, set flags,
// history, change actions, capability gating, fit-to-text resizing without history and reset.
#include <gtest/gtest.h>

#include <limits>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/floating/z_order_manager.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using O = UseFloatingObjectOption;

// Stands for the story's floating object: its anchor is run 0 of the main story.
class TestFloatingObject : public IFloatingObjectPropertiesContainer,
                           public IObtainAffectedRangeListener {
 public:
  // pieceTable_ is declared before properties_, so GetPieceTable already gives the story when the
  // properties are constructed with this object as their owner. Swapping the two members would let
  // them read an uninitialised pointer.
  explicit TestFloatingObject(CustomPieceTable* pieceTable)
      : pieceTable_(pieceTable), properties_(this) {}
  FloatingObjectProperties& Properties() { return properties_; }
  CustomPieceTable* GetPieceTable() const override { return pieceTable_; }
  // The item is given the address of properties_, so the object has to stay alive for as long as
  // Undo or Redo may still run over its changes.
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties_);
  }
  // Counts the notifications, which lets a test tell a change that was announced from one that was
  // made silently.
  void OnFloatingObjectChanged() override { ++changes; }
  // Reports run 0 as both start and end. That range is what model.lastRange is compared with after
  // a change.
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    args.SetStart(0);
    args.SetEnd(0);
  }
  int changes = 0;

 private:
  CustomPieceTable* pieceTable_;
  FloatingObjectProperties properties_;
};

// The members depend on each other in this order: the object needs the model's main story, and p
// refers to the properties inside the object.
class FloatingObjectsFixture : public ::testing::Test {
 protected:
  int32_t HistoryCount() { return model.History()->Count(); }
  test::FullModel model;
  TestFloatingObject object{model.MainPieceTable()};
  FloatingObjectProperties& p = object.Properties();
};

TEST_F(FloatingObjectsFixture, NewObjectReadsDefaultsWithNoFlag) {
  // Index 0 is the default item of the formatting cache. An object that has never been changed, or
  // has been reset, points at it.
  EXPECT_EQ(p.Index(), 0);
  EXPECT_FALSE(p.AllowOverlap());
  EXPECT_FALSE(p.Hidden());
  EXPECT_FALSE(p.LayoutInTableCell());
  EXPECT_FALSE(p.Locked());
  EXPECT_FALSE(p.LockAspectRatio());
  // Or-ing the distances gives 0 only if all of them are 0, so one comparison covers the four.
  EXPECT_EQ(p.LeftDistance() | p.RightDistance() | p.TopDistance() | p.BottomDistance(), 0);
  EXPECT_EQ(p.ZOrder(), 0);
  EXPECT_EQ(p.ActualSize(), (core::Size{0, 0}));
  EXPECT_EQ(p.RelativeHorizontalSize(), DrawingObjectRelativeHorizontalSize::CreateEmpty());
  EXPECT_EQ(p.RelativeVerticalSize().From, DrawingObjectRelativeFromVertical::Margin);
  EXPECT_EQ(p.TextWrapType(), DrawingObjectTextWrapType::None);
  EXPECT_EQ(p.TextWrapSide(), DrawingObjectTextWrapSide::Both);
  EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Page);
  EXPECT_EQ(p.VerticalPositionAlignment(), RichTextShapeVerticalAlignment::None);
  EXPECT_EQ(p.Offset(), (core::Point{0, 0}));
  EXPECT_FALSE(p.IsBehindDoc());
  EXPECT_FALSE(p.PseudoInline());
  // The mask tells which properties were set explicitly. It is empty here, so everything read
  // above is a default and not a stored choice.
  EXPECT_EQ(p.Info().Options().Val, 0u);
  const FloatingObjectFormattingCache& cache = model.Cache().GetFloatingObjectFormattingCache();
  EXPECT_TRUE(cache.DefaultFloatingObjectInfo().Equals(FloatingObjectInfo()));
}

// A value and its flag count together: a setter does nothing only if the value is equal and the
// flag is already set. This lets a document state a default explicitly.
TEST_F(FloatingObjectsFixture, EqualValueWithClearFlagRecordsAChange) {
  const int32_t before = HistoryCount();
  p.SetAllowOverlap(false);
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_NE(p.Index(), 0);
  // False was already the value, so the flag is the only thing that changed, and that alone moves
  // the object to another cache item.
  EXPECT_EQ(p.Info().Options().Val, FloatingObjectOptions::Bit(O::UseAllowOverlap));
  EXPECT_EQ(object.changes, 1);
  // Now value and flag both match, so no further step is recorded.
  p.SetAllowOverlap(false);
  EXPECT_EQ(HistoryCount(), before + 1);

  // The z-order and the behind-text flag stop at an equal value whatever the flag.
  p.SetZOrder(0);
  p.SetIsBehindDoc(false);
  EXPECT_EQ(HistoryCount(), before + 1);
  p.SetZOrder(5);
  EXPECT_TRUE(p.Info().Options().GetValue(O::UseZOrder));
  EXPECT_EQ(p.ZOrder(), 5);

  // A component equal to the current one with the flag clear writes the whole pair.
  p.SetActualWidth(0);
  EXPECT_TRUE(p.UseActualSize());
  // The three steps since the start are the overlap, the z-order of 5 and the width. The calls
  // that changed nothing added none.
  EXPECT_EQ(HistoryCount(), before + 3);

  // Takes back the size step, flag included. The second undo takes back the z-order, from 5 to 0.
  model.Undo();
  EXPECT_FALSE(p.UseActualSize());
  model.Undo();
  EXPECT_EQ(p.ZOrder(), 0);
}

// An actual size takes over from relative sizes by clearing their flags, while their values stay
// stored. It does not work the other way round: setting a relative size leaves the flag of the
// actual size on.
TEST_F(FloatingObjectsFixture, ActualSizeClearsRelativeFlags) {
  p.SetRelativeHorizontalSize(DrawingObjectRelativeHorizontalSize::Create(
      DrawingObjectRelativeFromHorizontal::Page, 50000));
  p.SetRelativeVerticalSize(
      DrawingObjectRelativeVerticalSize::Create(DrawingObjectRelativeFromVertical::Margin, 25000));
  EXPECT_TRUE(p.UseRelativeHorizontalSize());
  EXPECT_TRUE(p.UseRelativeVerticalSize());
  p.SetActualSize({1440, 720});
  EXPECT_FALSE(p.UseRelativeHorizontalSize());
  EXPECT_FALSE(p.UseRelativeVerticalSize());
  EXPECT_EQ(p.RelativeHorizontalSize().Width, 50000);  // kept, but ignored
  p.SetRelativeVerticalSize(
      DrawingObjectRelativeVerticalSize::Create(DrawingObjectRelativeFromVertical::Page, 10000));
  EXPECT_TRUE(p.UseActualSize());
}

TEST_F(FloatingObjectsFixture, SharedCacheItemsAndChangeActions) {
  TestFloatingObject other{model.MainPieceTable()};
  p.SetLeftDistance(100);
  other.Properties().SetLeftDistance(100);
  // The properties hold an index into a cache shared by the document. Two objects with the same
  // values and the same flags get the same item.
  EXPECT_EQ(p.Index(), other.Properties().Index());
  p.SetZOrder(3);
  other.Properties().SetZOrder(3);
  other.Properties().SetZOrder(0);
  EXPECT_NE(other.Properties().Index(), 0);  // equal values, different masks

  // The set expected for a change that moves things on the page. Locking the object or its aspect
  // ratio alters no layout and only raises the content change.
  const DocumentModelChangeActions layout{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                          A::ResetSelectionLayout, A::ResetRuler};
  p.SetLocked(true);
  // lastActions holds the actions of the latest change only, so it has to be read directly after
  // the setter under test.
  EXPECT_EQ(model.lastActions, (DocumentModelChangeActions{A::RaiseContentChanged}));
  EXPECT_EQ(model.lastRange, (std::pair<int32_t, int32_t>{0, 0}));
  p.SetLockAspectRatio(true);
  EXPECT_EQ(model.lastActions, (DocumentModelChangeActions{A::RaiseContentChanged}));
  p.SetTextWrapType(DrawingObjectTextWrapType::Square);
  EXPECT_EQ(model.lastActions, layout);
  // Both distances are changed within one batch, and the layout actions are checked after
  // EndUpdate has closed it.
  p.BeginUpdate();
  p.SetTopDistance(7);
  p.SetBottomDistance(8);
  p.EndUpdate();
  EXPECT_EQ(model.lastActions, layout);
  EXPECT_EQ(p.BottomDistance(), 8);
}

TEST_F(FloatingObjectsFixture, WrapSides) {
  using W = DrawingObjectTextWrapType;
  using S = DrawingObjectTextWrapSide;
  struct Case {
    W Type;
    S Side;
    bool Left, Right, Largest;
  };
  // The wrap type is decisive: only Square, Tight and Through let text stand beside the object,
  // and only then does the side matter. TopAndBottom with Largest therefore gives false three
  // times, while Through with Largest allows both sides and reports the largest one too.
  const Case cases[] = {
      {W::TopAndBottom, S::Both, false, false, false},
      {W::TopAndBottom, S::Largest, false, false, false},
      {W::Square, S::Left, true, false, false},
      {W::Tight, S::Right, false, true, false},
      {W::Through, S::Largest, true, true, true},
      {W::Inline, S::Both, false, false, false},
      {W::None, S::Both, false, false, false},
      {W::Square, S::Both, true, true, false},
  };
  for (const Case& c : cases) {
    // The same properties serve all cases, so each sets both type and side; otherwise the side of
    // the previous case would carry over.
    p.SetTextWrapType(c.Type);
    p.SetTextWrapSide(c.Side);
    EXPECT_EQ(p.CanPutTextAtLeft(), c.Left) << int(c.Type) << int(c.Side);
    EXPECT_EQ(p.CanPutTextAtRight(), c.Right) << int(c.Type) << int(c.Side);
    EXPECT_EQ(p.PutTextAtLargestSide(), c.Largest) << int(c.Type) << int(c.Side);
  }
}

// While history is disabled the value is written without an undo step and without telling the
// owner. This is meant for sizes that are computed, such as fitting a shape to its text.
TEST_F(FloatingObjectsFixture, DisableHistoryChangesWithoutUndo) {
  p.SetActualSize({100, 100});
  const int32_t before = HistoryCount();
  const int changes = object.changes;
  p.SetDisableHistory(true);
  p.SetActualSize({200, 300});
  // Switched on again before the counts are compared, so that later changes are recorded as usual.
  p.SetDisableHistory(false);
  EXPECT_EQ(HistoryCount(), before);
  EXPECT_EQ(object.changes, changes);
  EXPECT_EQ(p.ActualSize(), (core::Size{200, 300}));
  // Undo knows nothing of 200 by 300. It takes back the recorded step from 0 by 0 to 100 by 100
  // and so restores what was there before it.
  model.Undo();
  EXPECT_NE(p.ActualSize(), (core::Size{100, 100}));
  EXPECT_EQ(p.ActualSize(), (core::Size{0, 0}));  // the undone step was the first size
}

TEST_F(FloatingObjectsFixture, ForbiddenFloatingObjectsKeepValues) {
  model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  p.SetLeftDistance(500);
  EXPECT_EQ(p.LeftDistance(), 0);
  // With the capability disabled the value is held back but the flag is still set. A set flag
  // therefore does not prove that the value passed in was accepted.
  EXPECT_TRUE(p.UseLeftDistance());
  model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Enabled);
  p.SetLeftDistance(500);
  EXPECT_EQ(p.LeftDistance(), 500);
}

TEST_F(FloatingObjectsFixture, ResetIsOneUndoStep) {
  p.SetHorizontalOffset(10);
  p.SetPercentVerticalOffset(20000);
  p.SetHidden(true);
  const int32_t before = HistoryCount();
  // Returns to cache item 0 in a single step, however many properties were set. One undo then
  // brings back the hidden flag and both offsets.
  p.Reset();
  EXPECT_EQ(p.Index(), 0);
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(model.lastActions.Bits(), 0x4001Bu);
  model.Undo();
  EXPECT_TRUE(p.Hidden());
  // SetHorizontalOffset wrote only its own half of the pair, so the vertical half is still 0.
  EXPECT_EQ(p.Offset(), (core::Point{10, 0}));
  EXPECT_EQ(p.PercentOffset(), (core::Point{0, 20000}));

  p.BeginUpdate();
  p.Reset();
  // Inside a batch the reset can already be seen through the getters, before EndUpdate stores the
  // result.
  EXPECT_FALSE(p.Hidden());
  p.EndUpdate();
  EXPECT_EQ(p.Index(), 0);
}

TEST_F(FloatingObjectsFixture, OwnerWithoutStoryIsRefused) {
  // The story is required at construction: the exception comes from creating the object, not from
  // the first setter called on it.
  EXPECT_THROW(TestFloatingObject{nullptr}, core::ArgumentNullException);
}

// Stands for the text box content of a floating object.
class TestTextBox : public ITextBoxPropertiesContainer {
 public:
  // As with the floating object above, the story pointer must be declared before the properties
  // that are given this object as their owner.
  explicit TestTextBox(CustomPieceTable* pieceTable) : pieceTable_(pieceTable), properties_(this) {}
  TextBoxProperties& Properties() { return properties_; }
  CustomPieceTable* GetPieceTable() const override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateTextBoxChangedHistoryItem() override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties_);
  }
  void OnTextBoxChanged() override { ++changes; }
  int changes = 0;

 private:
  CustomPieceTable* pieceTable_;
  TextBoxProperties properties_;
};

TEST_F(FloatingObjectsFixture, TextBoxDefaultsFlagsAndResets) {
  TestTextBox box{model.MainPieceTable()};
  TextBoxProperties& t = box.Properties();
  // Unlike those of a floating object, these defaults are not all zero: margins of 144 at the
  // sides and 72 above and below, with wrapping on.
  EXPECT_EQ(t.LeftMargin(), 144);
  EXPECT_EQ(t.RightMargin(), 144);
  EXPECT_EQ(t.TopMargin(), 72);
  EXPECT_EQ(t.BottomMargin(), 72);
  EXPECT_TRUE(t.WrapText());
  EXPECT_FALSE(t.ResizeShapeToFitText());
  EXPECT_FALSE(t.Upright());
  EXPECT_EQ(t.VerticalAlignment(), VerticalAlignment::Top);
  EXPECT_EQ(t.Info().Options().Val, 0);

  const int32_t before = HistoryCount();
  t.SetWrapText(true);
  EXPECT_EQ(HistoryCount(), before + 1);
  // True is already the default for wrapping, so this step adds nothing but the flag.
  EXPECT_EQ(t.Info().Options().Val, TextBoxOptions::Bit(UseTextBoxOption::UseWrapText));
  EXPECT_EQ(box.changes, 1);
  t.SetWrapText(true);
  EXPECT_EQ(HistoryCount(), before + 1);

  TestTextBox other{model.MainPieceTable()};
  EXPECT_FALSE(t.Equals(other.Properties()));  // equal values, different masks
  other.Properties().SetWrapText(true);
  EXPECT_TRUE(t.Equals(other.Properties()));
  // Equality covers the mask as well as the values, and equal properties must also give equal hash
  // codes.
  EXPECT_EQ(t.GetHashCode(), other.Properties().GetHashCode());

  t.SetLeftMargin(10);
  t.SetRightMargin(11);
  t.SetTopMargin(12);
  t.SetBottomMargin(13);
  t.SetResizeShapeToFitText(true);
  t.SetUpright(true);
  t.SetVerticalAlignment(VerticalAlignment::Bottom);
  // The seven setters above and the earlier SetWrapText make eight properties, one bit each, so
  // the full mask is 0xFF.
  EXPECT_EQ(t.Info().Options().Val, 0xFF);
  // Clears the flags but keeps the values: the margin still reads 10. Reset, further down, differs
  // in that it also brings back the defaults.
  t.ResetAllUse();
  EXPECT_EQ(t.Info().Options().Val, 0);
  EXPECT_EQ(t.LeftMargin(), 10);
  EXPECT_EQ(t.VerticalAlignment(), VerticalAlignment::Bottom);

  t.SetLeftMargin(20);
  // Only the flag named in the mask is cleared, so the left margin keeps the flag it has just been
  // given.
  t.ResetUse(TextBoxOptions::Create(TextBoxOptions::Bit(UseTextBoxOption::UseTopMargin)));
  EXPECT_TRUE(t.UseLeftMargin());

  const int32_t beforeReset = HistoryCount();
  t.Reset();
  EXPECT_EQ(t.Index(), 0);
  EXPECT_EQ(t.LeftMargin(), 144);
  EXPECT_EQ(HistoryCount(), beforeReset + 1);
  // The margin returns to 20, the value just before Reset, and not to the earlier 10.
  model.Undo();
  EXPECT_EQ(t.LeftMargin(), 20);
}

// Stands for the floating object that owns a shape.
class TestShapeOwner : public IShapeContainer {
 public:
  // Here too the story pointer has to come before shape_, which is constructed with this owner.
  explicit TestShapeOwner(CustomPieceTable* pieceTable) : pieceTable_(pieceTable), shape_(this) {}
  // The type is written wp::Shape because inside the class the plain name Shape means this method.
  wp::Shape& Shape() { return shape_; }
  CustomPieceTable* GetPieceTable() const override { return pieceTable_; }
  void OnShapeChanged() override { ++changes; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateShapeChangedHistoryItem() override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &shape_);
  }
  int changes = 0;

 private:
  CustomPieceTable* pieceTable_;
  wp::Shape shape_;
};

TEST_F(FloatingObjectsFixture, ShapeFlagsHistoryAndSharing) {
  TestShapeOwner owner{model.MainPieceTable()};
  wp::Shape& s = owner.Shape();
  EXPECT_EQ(s.Index(), 0);
  // Zero after or-ing means that each of the values is zero.
  EXPECT_EQ(s.FillColor() | s.OutlineColor(), 0u);
  EXPECT_EQ(s.OutlineWidth() | s.Rotation(), 0);
  EXPECT_FALSE(s.GetUseFillColor() || s.GetUseOutlineColor() || s.GetUseOutlineWidth() ||
               s.GetUseRotation());

  // An equal value with its flag clear is still a change; the same value again is not.
  const int32_t before = HistoryCount();
  s.SetRotation(0);
  EXPECT_TRUE(s.GetUseRotation());
  EXPECT_NE(s.Index(), 0);
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(owner.changes, 1);
  EXPECT_EQ(GetShapeChangeActions().Bits(), 0x4001Bu);
  s.SetRotation(0);
  EXPECT_EQ(HistoryCount(), before + 1);
  // 45 * 60000 gives the 2700000 expected below, so the stored rotation is the product and not the
  // 45.
  s.SetRotation(45 * 60000);
  EXPECT_EQ(s.Rotation(), 2700000);
  model.Undo();
  EXPECT_EQ(s.Rotation(), 0);
  // The flag was set by the earlier step that wrote 0. Undoing only the second rotation leaves it
  // on.
  EXPECT_TRUE(s.GetUseRotation());

  s.SetFillColor(0xFF112233);
  s.SetOutlineColor(0xFF445566);
  s.SetOutlineWidth(20);
  EXPECT_EQ(s.Info().Options().Val, 0x0F);
  // Drops the flag of the outline colour alone. The colour itself is kept, as is the flag of the
  // fill.
  s.ResetUse(ShapeOptions::Create(ShapeOptions::Bit(UsedShapeOption::UseOutlineColor)));
  EXPECT_FALSE(s.GetUseOutlineColor());
  EXPECT_EQ(s.OutlineColor(), 0xFF445566u);
  EXPECT_TRUE(s.GetUseFillColor());

  TestShapeOwner other{model.MainPieceTable()};
  EXPECT_FALSE(s.Equals(other.Shape()));
  // The second shape gets the same values in another order and in one batch. Once its outline
  // colour flag is cleared too, values and masks agree and both shapes point at the same cache
  // item.
  other.Shape().BeginUpdate();
  other.Shape().SetFillColor(0xFF112233);
  other.Shape().SetOutlineColor(0xFF445566);
  other.Shape().SetOutlineWidth(20);
  other.Shape().SetRotation(0);
  other.Shape().EndUpdate();
  other.Shape().ResetUse(ShapeOptions::Create(ShapeOptions::Bit(UsedShapeOption::UseOutlineColor)));
  EXPECT_TRUE(s.Equals(other.Shape()));
  EXPECT_EQ(s.Index(), other.Shape().Index());

  s.ResetAllUse();
  EXPECT_EQ(s.Info().Options().Val, 0);
  EXPECT_EQ(s.OutlineWidth(), 20);
  const int32_t beforeReset = HistoryCount();
  // ResetAllUse left the width at 20. Reset goes back to the default item and counts as one step.
  s.Reset();
  EXPECT_EQ(s.Index(), 0);
  EXPECT_EQ(HistoryCount(), beforeReset + 1);
  model.Undo();
  EXPECT_EQ(s.FillColor(), 0xFF112233u);

  model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
  s.SetFillColor(0xFF000000);
  EXPECT_EQ(s.FillColor(), 0xFF112233u);
  // ResetAllUse had cleared this flag and the undo did not bring it back, so the refused write set
  // it while the colour stayed as it was.
  EXPECT_TRUE(s.GetUseFillColor());

  // Writers fill a new shape without history.
  TestShapeOwner read{model.MainPieceTable()};
  // The capability was disabled above and has to be enabled again first, or the width written
  // below would be held back.
  model.DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Enabled);
  const int32_t beforeInit = HistoryCount();
  // Changes between BeginInit and EndInit go straight into the shape, so filling it leaves nothing
  // for the user to undo.
  read.Shape().BeginInit();
  read.Shape().SetOutlineWidth(7);
  read.Shape().EndInit();
  EXPECT_EQ(read.Shape().OutlineWidth(), 7);
  EXPECT_EQ(HistoryCount(), beforeInit);
}

TEST_F(FloatingObjectsFixture, ShapeOwnerWithoutStoryIsRefused) {
  EXPECT_THROW(TestShapeOwner{nullptr}, core::ArgumentNullException);
}

// The arrangement commands over real properties: each command is one undo step when the
// caller wraps it in a transaction, and undo gives back every z-order it wrote, also
// after the list had to be normalised.
TEST_F(FloatingObjectsFixture, ZOrderCommandsUndoOverProperties) {
  TestFloatingObject second{model.MainPieceTable()};
  TestFloatingObject third{model.MainPieceTable()};
  FloatingObjectProperties* objects[] = {&p, &second.Properties(), &third.Properties()};
  // The list is in ascending z-order. The largest int32_t leaves no number above it, so bringing
  // an object to the front cannot simply take the highest z-order plus one.
  const int32_t start[] = {-3, 2, std::numeric_limits<int32_t>::max()};
  for (int k = 0; k < 3; ++k) objects[k]->SetZOrder(start[k]);
  // Reads the properties afresh at each call, so the same lambda serves before the command, after
  // it and after undo and redo.
  auto zorders = [&] {
    return std::vector<int32_t>{p.ZOrder(), second.Properties().ZOrder(),
                                third.Properties().ZOrder()};
  };
  const std::vector<int32_t> before = zorders();
  ZOrderManager::ObjectList list(std::begin(objects), std::end(objects));
  struct Case {
    void (ZOrderManager::*Command)(const ZOrderManager::ObjectList&, int32_t);
    int32_t Index;
  };
  ZOrderManager manager;
  // Each index is a position in the list, chosen so that the command has something to do: the
  // lowest goes to the front, the highest to the back, and the middle one can move either way.
  for (const Case& c :
       {Case{&ZOrderManager::BringToFront, 0}, Case{&ZOrderManager::SendToBack, 2},
        Case{&ZOrderManager::BringForward, 1}, Case{&ZOrderManager::SendBackward, 1}}) {
    {
      // The inner scope closes the transaction before Undo runs. Without it, a command that writes
      // several z-orders would leave several steps, and one undo would take back only the last.
      HistoryTransaction transaction(model.History());
      (manager.*c.Command)(list, c.Index);
    }
    EXPECT_NE(zorders(), before) << c.Index;
    model.Undo();
    EXPECT_EQ(zorders(), before) << c.Index;
    model.Redo();
    EXPECT_NE(zorders(), before);
    // Undone once more after the redo, so the next command starts from the same z-orders.
    model.Undo();
  }
}

}  // namespace
}  // namespace qv::wp

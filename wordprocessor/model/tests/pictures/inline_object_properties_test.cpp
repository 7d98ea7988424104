// Inline picture and custom object formatting: defaults, value equality and hashes, scale
// and property changes with their history and change actions, brackets, and the custom
// object's missing owner notification.
#include "wordprocessor/model/pictures/inline_object_properties.h"

#include <gtest/gtest.h>

#include "wordprocessor/model/tests/formatting_fixtures.h"

namespace qv::wp {
namespace {

using test::FormattingModel;

// An inline picture run's stand-in: it owns the properties and reports its run index as
// the affected range.
class PictureRun : public IInlinePicturePropertiesContainer {
 public:
  PictureRun(CustomPieceTable* pieceTable, int32_t run)
      : pieceTable_(pieceTable), run_(run), properties(this) {
    properties.OnObtainAffectedRange.Add([this](void*, ObtainAffectedRangeEventArgs& args) {
      args.SetStart(run_);
      args.SetEnd(run_);
    });
  }
  CustomPieceTable* GetPropertiesPieceTable() override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreatePropertiesHistoryItem() override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties);
  }
  void NotifyInlinePicturePropertiesChanged() override { ++notifications; }

 private:
  CustomPieceTable* pieceTable_;
  int32_t run_;

 public:
  InlinePictureProperties properties;
  int notifications = 0;
};

class InlineObjectPropertiesTest : public ::testing::Test {
 protected:
  InlineObjectPropertiesTest() { model.Main()->BuildStyled(2); }
  FormattingModel model;
};

TEST_F(InlineObjectPropertiesTest, NewPictureRunHasTheDefaults) {
  PictureRun run(model.Main(), 0);
  const InlinePictureProperties& p = run.properties;
  EXPECT_EQ(p.Index(), 0);
  EXPECT_EQ(p.ScaleX(), 100);
  EXPECT_EQ(p.ScaleY(), 100);
  EXPECT_TRUE(p.LockAspectRatio());
  EXPECT_EQ(p.Sizing(), ImageSizeMode::StretchImage);
  EXPECT_EQ(p.ResizingShadowDisplayMode(), ResizingShadowDisplayMode::Content);
  EXPECT_FALSE(p.PseudoInline());
  EXPECT_EQ(p.FillColor(), 0u);
  // A bare info starts with scales of 0.
  EXPECT_EQ(InlinePictureInfo().ScaleX(), 0);
  EXPECT_TRUE(InlinePictureInfo().LockAspectRatio());
  EXPECT_THROW(InlinePictureProperties(nullptr), core::ArgumentNullException);
}

TEST_F(InlineObjectPropertiesTest, ScaleChangesRecordIndexChangesWithTheLayoutActions) {
  PictureRun run(model.Main(), 2);
  const int32_t before = model.HistoryCount();
  run.properties.SetScaleX(50);
  EXPECT_EQ(run.properties.ScaleX(), 50);
  EXPECT_NE(run.properties.Index(), 0);
  run.properties.SetScaleX(100);
  EXPECT_EQ(run.properties.Index(), 0);
  EXPECT_EQ(model.HistoryCount(), before + 2);
  EXPECT_EQ(run.notifications, 2);
  ASSERT_EQ(model.applied.size(), 2u);
  EXPECT_EQ(model.applied[0].Actions, InlineObjectChangeActions());
  EXPECT_EQ(model.applied[0].First, 2);
  EXPECT_EQ(model.applied[0].Last, 2);
  model.History()->Undo();
  EXPECT_EQ(run.properties.ScaleX(), 50);
  model.History()->Redo();
  EXPECT_EQ(run.properties.ScaleX(), 100);
  // Setting the value it already has records nothing.
  run.properties.SetScaleY(100);
  run.properties.SetSizing(ImageSizeMode::StretchImage);
  EXPECT_EQ(model.HistoryCount(), before + 2);
}

TEST_F(InlineObjectPropertiesTest, EachPropertyCarriesItsOwnChangeActions) {
  PictureRun run(model.Main(), 0);
  const struct {
    const char* name;
    std::function<void(InlinePictureProperties&)> set;
    bool relayout;
  } cases[] = {
      {"fill", [](InlinePictureProperties& p) { p.SetFillColor(0xFF102030); }, true},
      {"sizing", [](InlinePictureProperties& p) { p.SetSizing(ImageSizeMode::ZoomImage); }, true},
      {"shadow",
       [](InlinePictureProperties& p) {
         p.SetResizingShadowDisplayMode(ResizingShadowDisplayMode::WireFrame);
       },
       false},
      {"lock", [](InlinePictureProperties& p) { p.SetLockAspectRatio(false); }, false},
      {"pseudo", [](InlinePictureProperties& p) { p.SetPseudoInline(true); }, false},
  };
  for (const auto& c : cases) {
    model.applied.clear();
    const int32_t before = model.HistoryCount();
    c.set(run.properties);
    EXPECT_EQ(model.HistoryCount(), before + 1) << c.name;
    ASSERT_EQ(model.applied.size(), 1u) << c.name;
    EXPECT_EQ(model.applied[0].Actions,
              c.relayout ? InlineObjectChangeActions() : DocumentModelChangeActions{})
        << c.name;
  }
  EXPECT_EQ(run.properties.FillColor(), 0xFF102030u);
  EXPECT_FALSE(run.properties.LockAspectRatio());
  EXPECT_TRUE(run.properties.PseudoInline());
}

TEST_F(InlineObjectPropertiesTest, BracketsCollectChangesIntoOneItemOrNone) {
  PictureRun run(model.Main(), 0);
  const int32_t before = model.HistoryCount();
  run.properties.BeginUpdate();
  run.properties.SetScaleX(50);
  run.properties.SetScaleY(70);
  run.properties.SetSizing(ImageSizeMode::Squeeze);
  EXPECT_EQ(run.properties.ScaleY(), 70);  // the editable copy
  EXPECT_EQ(run.properties.InfoCore().ScaleY(), 100);
  EXPECT_EQ(model.HistoryCount(), before);
  run.properties.EndUpdate();
  EXPECT_EQ(model.HistoryCount(), before + 1);
  ASSERT_EQ(model.applied.size(), 1u);
  EXPECT_EQ(model.applied[0].Actions, InlineObjectChangeActions());
  EXPECT_EQ(run.properties.Sizing(), ImageSizeMode::Squeeze);

  // A reader's initialisation bracket sets the index without history.
  PictureRun read(model.Main(), 1);
  read.properties.BeginInit();
  read.properties.SetScaleX(50);
  read.properties.SetScaleY(70);
  read.properties.SetSizing(ImageSizeMode::Squeeze);
  read.properties.EndInit();
  EXPECT_EQ(model.HistoryCount(), before + 1);
  EXPECT_EQ(read.properties.Index(), run.properties.Index());
  EXPECT_EQ(read.notifications, 0);
}

TEST(InlineObjectInfoTest, EqualityAndHashes) {
  InlineCustomObjectInfo a, b;
  a.SetScaleX(100);
  b.SetScaleX(100);
  a.SetState(std::vector<uint8_t>{1, 2, 3});
  b.SetState(std::vector<uint8_t>{1, 2, 3});  // another array, the same bytes
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  InlineCustomObjectInfo empty, zero;
  zero.SetState(std::vector<uint8_t>{0});
  EXPECT_FALSE(empty.Equals(zero));
  EXPECT_FALSE(zero.Equals(empty));
  EXPECT_TRUE(empty.Equals(InlineCustomObjectInfo()));
  InlineCustomObjectInfo shared;
  shared.CopyFrom(a);
  EXPECT_EQ(shared.GetState(), a.GetState());  // the same array

  InlinePictureInfo p, q;
  p.SetFillColor(2);
  q.SetFillColor(4);
  EXPECT_FALSE(p.Equals(q));
  EXPECT_EQ(p.GetHashCode(), q.GetHashCode());  // only the lowest colour bit is hashed
  q.CopyFrom(p);
  EXPECT_TRUE(p.Equals(q));
  EXPECT_FALSE(p.Equals(a));  // another kind
  p.SetScaleX(1e30f);         // saturates instead of overflowing
  (void)p.GetHashCode();
}

TEST_F(InlineObjectPropertiesTest, CustomObjectIndexChangesRaiseNotImplementedAfterApplying) {
  InlineCustomObjectProperties p(model.Main());
  EXPECT_EQ(p.ScaleX(), 100);
  EXPECT_TRUE(p.GetState() == nullptr || p.GetState()->empty());
  try {
    p.SetScaleX(40);
    ADD_FAILURE() << "no error";
  } catch (const core::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), u"Not implemented");
  }
  EXPECT_EQ(p.ScaleX(), 40);  // the index was applied first
  EXPECT_THROW(model.History()->Undo(), core::NotImplementedException);
  // A reader's initialisation bracket is not affected.
  InlineCustomObjectProperties read(model.Main());
  read.BeginInit();
  read.SetScaleX(60);
  read.SetScaleY(60);
  EXPECT_NO_THROW(read.EndInit());
  EXPECT_EQ(read.ScaleY(), 60);
  EXPECT_THROW(InlineCustomObjectProperties(nullptr), core::ArgumentNullException);
}

}  // namespace
}  // namespace qv::wp

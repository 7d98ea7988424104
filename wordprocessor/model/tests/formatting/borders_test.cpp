/*
 * Checks border, width, height and margin values, from the plain infos up to properties that
 * belong to a table owner. A setter on an owned property finds or adds the new value in the
 * model's shared cache, moves the property's index to it and records one history item. For borders
 * and margins the owner also receives change actions and marks the property as used, even when the
 * value was already current. The owner logs what it receives, and the checks read that log after
 * the writes. Both owners in the fixture share one model, so equal values can be compared by
 * index.
 */
#include <gtest/gtest.h>

#include "wordprocessor/model/tests/formatting_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using S = BorderLineStyle;
using test::FormattingModel;
using test::TablePropertiesOwner;

TEST(BorderInfo, DefaultsEqualityAndTheRepository) {
  FormattingModel model;
  const BorderInfo fresh;
  // Index 0 of the cache holds Nil while a new info holds None, so an untouched border property
  // does not equal a default-constructed info.
  const BorderInfo& cacheDefault = model.Caches().GetBorderInfoCache().DefaultItem();
  EXPECT_EQ(fresh.Style(), S::None);
  EXPECT_EQ(cacheDefault.Style(), S::Nil);
  EXPECT_EQ(cacheDefault.Color(), 0xFF000000u);
  EXPECT_EQ(EmptyBorderInfo().Style(), S::None);
  EXPECT_TRUE(fresh.Equals(EmptyBorderInfo()));
  EXPECT_FALSE(fresh.Equals(cacheDefault));
  EXPECT_FALSE(EmptyBorderInfo().IsEqual(nullptr));
  // The shifted parts add up to 0x218820. The colour is mixed in by XOR and overlaps bit 5, so the
  // low byte 0x20 becomes 0xDF and the hash is 0x2188DF.
  EXPECT_EQ(BorderInfo(S::Single, 0xFF, 3, 2, true, false).GetHashCode(),
            ((2u << 20) | (3u << 15) | (2u << 10) | (1u << 5)) ^ 0xFFu);
  EXPECT_EQ(static_cast<int>(S::Disabled), 191);
  EXPECT_EQ(static_cast<int>(S::ZigZagStitch), 190);
  EXPECT_EQ(static_cast<int>(S::Apples), 27);

  BorderInfoRepository repository(model.GetUnitConverter());
  EXPECT_EQ(repository.Items().size(), 26u);
  // The 26 items have indexes 0 to 25, so Disabled is the last. A style without an item gives -1
  // by index and null by pointer.
  EXPECT_EQ(repository.GetItemIndexByLineStyle(S::Disabled), 25);
  EXPECT_EQ(repository.GetItemIndexByLineStyle(S::Thick), -1);
  EXPECT_EQ(repository.GetItemByLineStyle(S::Nil), nullptr);
  EXPECT_EQ(repository.CurrentItem().Style(), S::Single);
  EXPECT_EQ(repository.CurrentItem().Width(), 10);
  EXPECT_EQ(repository.GetItemByLineStyle(S::ThinThickSmallGap)->Width(), 60);
  int updates = 0;
  repository.OnUpdateUI = [&](void*) { ++updates; };
  repository.SetCurrentItemIndex(1);
  EXPECT_EQ(updates, 0);
  // The setter accepts an index past the end and still raises the update; the range is checked
  // only when CurrentItem() reads the item.
  repository.SetCurrentItemIndex(40);
  EXPECT_EQ(updates, 1);
  EXPECT_THROW(repository.CurrentItem(), core::ArgumentOutOfRangeException);
}

TEST(BorderInfo, LinePatternsOfTheStyles) {
  using R = BorderInfoRepository;
  // The pointers are compared, so the two styles share one pattern object.
  EXPECT_EQ(R::GetUnderlineByBorderLineStyle(S::Thick),
            R::GetUnderlineByBorderLineStyle(S::Single));
  // Binding the object to a reference lets typeid report its dynamic type; on the pointer it would
  // give only the declared type.
  const auto& single = *R::GetUnderlineByBorderLineStyle(S::Single);
  const auto& dotDash = *R::GetUnderlineByBorderLineStyle(S::DotDash);
  EXPECT_EQ(typeid(single), typeid(UnderlineSingle));
  EXPECT_EQ(typeid(dotDash), typeid(UnderlineDashDotted));
  const Underline* nil = R::GetUnderlineByBorderLineStyle(S::Nil);
  const Underline* none = R::GetUnderlineByBorderLineStyle(S::None);
  // Nil and None have separate pattern objects with the same id 0, so the id alone cannot tell
  // them apart.
  EXPECT_NE(nil, none);
  EXPECT_EQ(nil->GetId(), 0);
  EXPECT_EQ(none->GetId(), 0);

  BorderLineRepository lines;
  EXPECT_EQ(lines.Count(), 18);
  // An unregistered pattern type falls back to the none line, but a style without a character line
  // gives null, which callers have to check for.
  EXPECT_EQ(lines.GetPatternLineByTypeInternal(typeid(StrikeoutSingle)), NoneUnderline());
  EXPECT_EQ(lines.GetCharacterLineByType(S::Single), nullptr);
  const auto& characterDotDash = *lines.GetCharacterLineByType(S::DotDash);
  EXPECT_EQ(typeid(characterDotDash), typeid(UnderlineDashDotted));
  EXPECT_EQ(lines.GetCharacterLineByType(S::Apples), nullptr);
}

class OwnedProperties : public testing::Test {
 protected:
  OwnedProperties() : owner(&model, model.Main()), other(&model, model.Main()) {}
  // Declared before the owners because they take its address and its main part while being
  // constructed; it is also destroyed after them.
  FormattingModel model;
  TablePropertiesOwner owner;
  TablePropertiesOwner other;
};

TEST_F(OwnedProperties, BorderChangesReachTheOwner) {
  const DocumentModelChangeActions full{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout};
  // Lacks ResetPrimaryLayout: of the seven kinds only the colour, number 2, leaves the primary
  // layout standing.
  const DocumentModelChangeActions color{A::Redraw, A::ResetSecondaryLayout};
  for (int t = 1; t <= 7; ++t)
    EXPECT_EQ(GetBorderChangeActions(static_cast<BorderChangeType>(t)), t == 2 ? color : full);
  EXPECT_TRUE(GetBorderChangeActions(BorderChangeType::None).Empty());

  owner.left.SetColor(0xFF0000FF);
  ASSERT_EQ(owner.applied.size(), 1u);
  EXPECT_EQ(owner.applied[0], color);
  EXPECT_TRUE(owner.Uses(Properties::LeftBorder));
  owner.left.SetWidth(20);
  EXPECT_EQ(owner.applied.back(), full);
  EXPECT_EQ(model.HistoryCount(), 2);
  // Equal values share one item; the other border's index stays.
  other.left.SetColor(0xFF0000FF);
  other.left.SetWidth(20);
  EXPECT_EQ(other.left.Index(), owner.left.Index());
  other.left.SetWidth(0);
  EXPECT_NE(other.left.Index(), owner.left.Index());

  // The current value: no index change, no history, but the owner marks the border set.
  owner.left.ResetBorder();
  EXPECT_FALSE(owner.Uses(Properties::LeftBorder));
  const int32_t index = owner.left.Index();
  const int32_t items = model.HistoryCount();
  owner.left.SetWidth(20);
  EXPECT_EQ(owner.left.Index(), index);
  EXPECT_EQ(model.HistoryCount(), items);
  EXPECT_TRUE(owner.Uses(Properties::LeftBorder));
  // Begin and end notifications stay paired, including for the write that changed no index.
  EXPECT_EQ(owner.beginChanging, owner.endChanging);

  // FAIL() returns from the test when nothing is thrown, and the message is matched only up to the
  // property name, which is not the same for both setters.
  for (auto set : {&BorderBase::SetWidth, &BorderBase::SetOffset}) {
    try {
      (owner.left.*set)(-1);
      FAIL();
    } catch (const RichTextException& e) {
      EXPECT_NE(e.Message().find(u"'-1' is not a valid value for"), String::npos);
    }
  }
  EXPECT_EQ(owner.left.Index(), index);
  owner.left.SetWidth(0);  // accepted

  // Without an owner the index changes undoably but no range hears of it.
  RightBorder orphan(model.Main(), nullptr);
  orphan.SetStyle(S::Double);
  EXPECT_NE(orphan.Index(), 0);
  // Still empty after the owner's writes too, since their actions went to owner.applied.
  EXPECT_TRUE(model.applied.empty());
  model.Undo();
  EXPECT_EQ(orphan.Index(), 0);
}

TEST_F(OwnedProperties, WidthHeightAndMarginUnits) {
  WidthUnit width(model.Main(), &owner);
  EXPECT_EQ(width.Type(), WidthUnitType::Nil);
  EXPECT_EQ(owner.height.Type(), HeightUnitType::Auto);
  EXPECT_EQ(HeightUnitInfo(5, HeightUnitType::Exact).Value(), 5);
  width.SetValue(-720);  // no range check; a plain width causes no actions
  EXPECT_EQ(width.Value(), -720);
  EXPECT_TRUE(owner.applied.empty());
  EXPECT_EQ(model.HistoryCount(), 1);
  try {
    owner.height.SetValue(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'Value'");
  }
  owner.height.SetType(HeightUnitType::Exact);
  EXPECT_EQ(owner.height.Type(), HeightUnitType::Exact);

  owner.margins.Left().SetValue(100);
  // The first entry so far: neither the plain width nor the new height type gave the owner any
  // actions.
  ASSERT_EQ(owner.applied.size(), 1u);
  EXPECT_EQ(
      owner.applied[0],
      DocumentModelChangeActions({A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                  A::ResetSelectionLayout, A::RaiseContentChanged, A::ResetRuler}));
  EXPECT_TRUE(owner.margins.UseLeftMargin());
  owner.preferredWidth.SetType(WidthUnitType::FiftiethsOfPercent);
  EXPECT_TRUE(owner.Uses(Properties::PreferredWidth));
  // The current value marks the side as set without a change.
  const int32_t items = model.HistoryCount();
  owner.margins.Top().SetValue(0);
  EXPECT_EQ(model.HistoryCount(), items);
  EXPECT_TRUE(owner.margins.UseTopMargin());

  // Merge takes only the sides the other set uses and this one lacks.
  other.margins.Left().SetValue(999);
  other.margins.Right().SetValue(50);
  // Left is used on both sides, so 100 stays and 999 is ignored; right is used only by the other
  // set, so its 50 is taken.
  owner.margins.Merge(other.margins);
  EXPECT_EQ(owner.margins.Left().Value(), 100);
  EXPECT_EQ(owner.margins.Right().Value(), 50);

  other.margins.CopyFrom(owner.margins);  // one document: indexes
  EXPECT_TRUE(other.margins.AreSame(owner.margins));
  EXPECT_EQ(other.updates, 0);

  // An index has meaning only within its own model's caches, so a copy between models has to carry
  // values.
  FormattingModel second;
  TablePropertiesOwner foreign(&second, second.Main());
  foreign.margins.CopyFrom(owner.margins);  // another document: values
  EXPECT_EQ(foreign.margins.Left().Value(), 100);
  EXPECT_EQ(foreign.margins.Right().Value(), 50);

  const CombinedCellMarginsInfo none(nullptr);
  EXPECT_EQ(none.Left().Type(), WidthUnitType::Nil);
  const CombinedCellMarginsInfo combined(&owner.margins);
  EXPECT_EQ(combined.Left().Value(), 100);
  EXPECT_FALSE(combined.Equals(*CloneAs(combined)));  // identity
  foreign.margins.CopyFrom(none);
  EXPECT_EQ(foreign.margins.Left().Value(), 0);

  // For left and bottom the cell mask is the table mask moved up four bits: 1 becomes 16 and 8
  // becomes 128.
  EXPECT_EQ(LeftMarginAccessor().CellPropertiesMask(), 16u);
  EXPECT_EQ(LeftMarginAccessor().TablePropertiesMask(), 1u);
  EXPECT_EQ(BottomMarginAccessor().CellPropertiesMask(), 128u);
  EXPECT_EQ(BottomMarginAccessor().TablePropertiesMask(), 8u);
  // The accessor returns the live unit, not a copy, so a write through it would reach the owner's
  // margins.
  EXPECT_EQ(&RightMarginAccessor().GetValue(owner.margins), &owner.margins.Right());
}

}  // namespace
}  // namespace qv::wp

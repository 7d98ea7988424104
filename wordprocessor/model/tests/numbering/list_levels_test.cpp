// List level values with their cache and undoable setters, and the three kinds of levels.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::NumberingModel;
using F = RichTextNumberingFormat;

TEST(ListLevelInfoTest, NewCacheHoldsTheDefault) {
  NumberingModel model;
  ListLevelInfoCache& cache = model.Cache().GetListLevelInfoCache();
  // An assertion rather than an expectation: the test stops here if the count is wrong, before the
  // default item is read.
  ASSERT_EQ(cache.Count(), 1);
  const ListLevelInfo& info = cache.DefaultItem();
  EXPECT_EQ(info.Start(), 1);
  EXPECT_EQ(info.Format(), F::Decimal);
  EXPECT_EQ(info.Alignment(), ListNumberAlignment::Left);
  EXPECT_EQ(info.Separator(), u'\t');
  EXPECT_EQ(info.DisplayFormatString(), u"%0:s.");
  EXPECT_EQ(info.RelativeRestartLevel(), 0);
  EXPECT_FALSE(info.HasTemplateCode());
  // A new info is all zero; equality covers the template code.
  ListLevelInfo zero;
  // The cache's default starts at 1, so its values are set by the cache and do not come from the
  // ListLevelInfo constructor.
  EXPECT_EQ(zero.Start(), 0);
  EXPECT_TRUE(zero.DisplayFormatString().empty());
  ListLevelInfo a, b;
  // Two set codes that differ by one show that the code itself is compared, not just whether one
  // is present.
  a.SetTemplateCode(300);
  b.SetTemplateCode(301);
  EXPECT_TRUE(a.HasTemplateCode());
  EXPECT_FALSE(a.Equals(b));
  b.SetTemplateCode(300);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

TEST(ListLevelPropertiesTest, SettersCheckCompareAndUndo) {
  NumberingModel model;
  ListLevel level(&model);
  ListLevelProperties& properties = level.GetListLevelProperties();
  // The baseline is taken after the level exists, so any items its creation may add are not
  // counted.
  const int32_t items = model.History()->Count();
  // 1 is already the default start, so the setter finds no difference.
  properties.SetStart(1);
  EXPECT_EQ(model.History()->Count(), items) << "an unchanged value records nothing";
  // Both setters have the same signature, so one loop covers them. The name in the message is not
  // always the setter's: SetRelativeRestartLevel reports "RestartLevel".
  for (auto [set, name] :
       {std::pair{&ListLevelProperties::SetStart, u"Start"},
        std::pair{&ListLevelProperties::SetRelativeRestartLevel, u"RestartLevel"}}) {
    try {
      (properties.*set)(-1);
      // Reached only when the setter accepts -1. FAIL records the failure and returns from the
      // test, so the catch below cannot hide it.
      FAIL() << "no error";
    } catch (const RichTextException& e) {
      EXPECT_EQ(e.Message(), u"'-1' is not a valid value for '" + String(name) + u"'");
    }
  }
  // A rejected value must leave both the value and the cache index untouched.
  EXPECT_EQ(properties.Start(), 1);
  EXPECT_EQ(properties.Index(), 0);

  properties.SetStart(5);
  EXPECT_EQ(properties.Start(), 5);
  EXPECT_TRUE(model.lastActions.Contains(DocumentModelChangeAction::ResetPrimaryLayout));
  // A level has no run range of its own to report, so the change spans everything from run 0 up to
  // the largest index.
  EXPECT_EQ(model.lastRange, (std::pair<int32_t, int32_t>{0, INT32_MAX}));
  // Kept to show later that undo returns to this very cache entry and not merely to equal values.
  const int32_t startIndex = properties.Index();
  // The template code and the remembered indent change no layout.
  properties.SetTemplateCode(1234);
  EXPECT_TRUE(model.lastActions.Empty());
  properties.InternalSetOriginalLeftIndent(720);
  EXPECT_TRUE(model.lastActions.Empty());
  properties.SetDisplayFormatString(u"(%0:s)");
  EXPECT_EQ(properties.DisplayFormatString(), u"(%0:s)");
  // Four items are on the history: start, template code, indent and display string. Two undos take
  // back the last two, so the code is still 1234 while the indent is 0 again.
  model.History()->Undo();
  model.History()->Undo();
  EXPECT_EQ(properties.TemplateCode(), 1234);
  EXPECT_EQ(properties.OriginalLeftIndent(), 0);
  // The third undo removes the template code, which leaves only the new start of 5 and so the
  // index saved above.
  model.History()->Undo();
  EXPECT_EQ(properties.Index(), startIndex);
  model.History()->Undo();
  EXPECT_EQ(properties.Start(), 1);
  EXPECT_EQ(properties.Index(), 0);
  // One redo replays the oldest undone item, the start, and nothing after it.
  model.History()->Redo();
  EXPECT_EQ(properties.Start(), 5);
}

TEST(ListLevelPropertiesTest, EqualValuesShareAnIndex) {
  NumberingModel model;
  ListLevel first(&model), second(&model);
  first.GetListLevelProperties().SetFormat(F::UpperRoman);
  second.GetListLevelProperties().SetFormat(F::UpperRoman);
  EXPECT_EQ(first.GetListLevelProperties().Index(), second.GetListLevelProperties().Index());
  // Changing one level moves it to another entry. The shared entry must not be edited in place, or
  // the first level would change as well.
  second.GetListLevelProperties().SetSuppressRestart(true);
  EXPECT_NE(first.GetListLevelProperties().Index(), second.GetListLevelProperties().Index());
  EXPECT_FALSE(first.GetListLevelProperties().SuppressRestart());
  // A batch writes one edited copy.
  ListLevelProperties& properties = first.GetListLevelProperties();
  // Three setters between BeginUpdate and EndUpdate add one history item in total, so a single
  // undo would cover them all.
  const int32_t items = model.History()->Count();
  properties.BeginUpdate();
  properties.SetLegacy(true);
  properties.SetLegacySpace(30);
  properties.SetLegacyIndent(40);
  properties.EndUpdate();
  EXPECT_EQ(model.History()->Count(), items + 1);
  EXPECT_TRUE(properties.Legacy());
  EXPECT_EQ(properties.LegacySpace(), 30);
  EXPECT_EQ(properties.LegacyIndent(), 40);
}

TEST(ListLevelTest, NewLevelAndBulletLevels) {
  NumberingModel model;
  ListLevel level(&model);
  EXPECT_EQ(level.GetParagraphStyle(), nullptr);
  EXPECT_EQ(level.ParagraphStyleIndex(), -1);
  EXPECT_EQ(level.GetListLevelProperties().Start(), 1);
  EXPECT_EQ(level.LeftIndent(), model.DefaultParagraphProperties().LeftIndent());
  EXPECT_EQ(level.DoubleFontSize(), model.DefaultCharacterProperties().DoubleFontSize());
  EXPECT_EQ(level.FontName(), model.DefaultCharacterProperties().FontName());
  // A plain level ignores a new start: NewStart stays -1 and no override is reported, in contrast
  // to OverrideListLevel.
  level.SetNewStart(7);
  EXPECT_EQ(level.NewStart(), -1);
  EXPECT_FALSE(level.OverrideStart());

  // The format is still Decimal here, so the display string alone decides: a single character
  // makes a bullet, while two letters, a number placeholder or no text do not.
  const std::pair<const char16_t*, bool> displays[] = {
      {u"\x00B7", true}, {u"ab", false}, {u"%0:s.", false}, {u"", false}};
  for (const auto& [display, bullet] : displays) {
    level.GetListLevelProperties().SetDisplayFormatString(display);
    EXPECT_EQ(level.BulletLevel(), bullet) << core::U8(display);
  }
  // The string left by the loop gave false under Decimal, so the true result now comes from the
  // format alone.
  level.GetListLevelProperties().SetFormat(F::Bullet);
  EXPECT_TRUE(level.BulletLevel());
  level.GetListLevelProperties().SetFormat(F::Decimal);
  // The string is used as a format for a text argument. "%d" does not fit one, and the error
  // reaches the caller instead of turning into false.
  level.GetListLevelProperties().SetDisplayFormatString(u"%d");
  EXPECT_THROW(level.BulletLevel(), core::Exception);
}

TEST(ListLevelTest, FormattingIsMergedAndCachesReset) {
  NumberingModel model;
  ListLevel level(&model);
  // Reading the index before the change gives the level a chance to cache it; without a reset, the
  // next read would still return the regular font.
  const int32_t regular = level.FontCacheIndex();
  level.SetFontBold(true);
  EXPECT_TRUE(level.FontBold());
  const int32_t bold = level.FontCacheIndex();
  // The expected index is worked out directly from the font cache with the level's own name, size
  // and script, so only the style differs from the regular font.
  EXPECT_EQ(bold, model.GetFontCache()->CalcFontIndex(level.FontName(), level.DoubleFontSize(),
                                                      FontCacheStyle(1), level.Script()));
  EXPECT_NE(bold, regular);
  level.SetLeftIndent(1440);
  EXPECT_EQ(level.LeftIndent(), 1440);
  EXPECT_EQ(level.GetParagraphProperties().LeftIndent(), 1440);
  // A single undo takes back the indent, the latest change, and the merged value falls back to the
  // document default.
  model.History()->Undo();
  EXPECT_EQ(level.LeftIndent(), model.DefaultParagraphProperties().LeftIndent());
}

TEST(ListLevelTest, ReferenceLevelsForwardToTheAbstractLevel) {
  NumberingModel model;
  const int32_t abstractIndex = model.AddAbstractList();
  // Two lists over one abstract list, so a change made through one can be looked for through the
  // other.
  NumberingList* first = model.NumberingLists().GetItem(model.AddNumberingList(abstractIndex));
  NumberingList* second = model.NumberingLists().GetItem(model.AddNumberingList(abstractIndex));
  AbstractListLevel* viaFirst = first->Levels().GetItem(0);
  viaFirst->SetLeftIndent(2000);
  EXPECT_EQ(second->Levels().GetItem(0)->LeftIndent(), 2000);
  EXPECT_EQ(model.AbstractLevel(abstractIndex, 0).LeftIndent(), 2000);
  // Addresses are compared, not values: the reference level hands out the abstract level's own
  // object and holds no copy.
  EXPECT_EQ(&viaFirst->GetListLevelProperties(),
            &model.AbstractLevel(abstractIndex, 0).GetListLevelProperties());
  // The start override stays the reference level's own.
  viaFirst->SetNewStart(4);
  EXPECT_EQ(viaFirst->NewStart(), 4);
  EXPECT_EQ(second->Levels().GetItem(0)->NewStart(), 0);
  // Past the levels, or over a level that is not a full one.
  NumberingListReferenceLevel beyond(first, 9);
  EXPECT_THROW(beyond.FontCacheIndex(), core::ArgumentOutOfRangeException);
  // The abstract list's level 1 is replaced by a reference level, so forwarding from the first
  // list finds the wrong class there and the cast throws.
  model.AbstractNumberingLists()
      .GetItem(abstractIndex)
      ->SetLevel(1, std::make_unique<NumberingListReferenceLevel>(first, 1));
  EXPECT_THROW(first->Levels().GetItem(1)->BulletLevel(), core::InvalidCastException);
}

TEST(ListLevelTest, OverrideLevelsStartAnew) {
  NumberingModel model;
  OverrideListLevel level(&model);
  EXPECT_FALSE(level.OverrideStart());
  level.SetOverrideStart(true);
  // The new start is written to the level's own properties as well, so Start reads 5 too.
  level.SetNewStart(5);
  EXPECT_EQ(level.NewStart(), 5);
  EXPECT_EQ(level.GetListLevelProperties().Start(), 5);
  EXPECT_THROW(level.SetNewStart(-1), RichTextException);
  // The clone must keep the derived class, since a plain ListLevel would ignore a new start. The
  // temporary lives until the end of the statement, so the pointer is valid for the check.
  EXPECT_NE(dynamic_cast<OverrideListLevel*>(level.Clone().get()), nullptr);
}

TEST(ListLevelTest, EqualityAcrossDocumentsComparesStyleNames) {
  NumberingModel one, two;
  ListLevel a(&one), b(&two);
  a.GetListLevelProperties().SetFormat(F::LowerLetter);
  b.GetListLevelProperties().SetFormat(F::LowerLetter);
  // The same index in each document refers to that document's own style; the levels are equal
  // because the two names match, not because the indexes do.
  a.SetParagraphStyleIndex(0);
  b.SetParagraphStyleIndex(0);
  EXPECT_TRUE(a.Equals(b));
  b.SetParagraphStyleIndex(5);  // no such style in the document
  EXPECT_FALSE(a.Equals(b));
  // The style is put back first, so the next inequality can come only from the start, 3 against
  // the default 1.
  b.SetParagraphStyleIndex(0);
  b.GetListLevelProperties().SetStart(3);
  EXPECT_FALSE(a.Equals(b));
  // A copy across documents has equal values.
  ListLevel c(&two);
  // The source belongs to another model with its own cache, so the values have to be carried over;
  // an index into the first document's cache would mean nothing in the second.
  c.CopyFrom(a);
  EXPECT_TRUE(c.Equals(a));
  EXPECT_EQ(c.GetListLevelProperties().Format(), F::LowerLetter);
}

}  // namespace
}  // namespace qv::wp

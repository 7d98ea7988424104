/*
 * Checks how paragraph, tab and frame formatting store their values, validate input, merge with
 * parent formatting and report changes to a document model. Plain records are tested alone. The
 * property objects are tested through an owner, where a setter picks a record in the model's
 * caches, adds a history item and reports change actions for the owner's run range. The tests read
 * those effects back through HistoryCount, the applied list and the owner's change counter. Later
 * steps in a test often build on counts and values left by earlier ones, so moving a setter call
 * can change what the following checks expect.
 */
#include <gtest/gtest.h>

#include "wordprocessor/model/tests/formatting_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using ParagraphOption = RichTextUsedParagraphFormattingOption;
using test::FormattingModel;
using test::ParagraphOwner;

// Small fields and flags share one 32-bit word, while indents, spacings and borders are checked
// through their own getters. The field shifts are 0 for line spacing type, 3 for first line indent
// type, 5 for alignment and 7 for outline level, followed by one bit per flag from 0x800 up to
// 0x80000.
TEST(ParagraphFormattingInfo, PackedWordAndChecks) {
  // Each case names one setter and the whole word it must leave, so a setter that touches a
  // neighbouring field fails too. Outline level keeps four bits: 9 is stored as it is, while 17 is
  // 16 + 1 and comes back as 1 without spilling into the 0x800 flag.
  struct Case {
    void (*set)(ParagraphFormattingInfo&);
    uint32_t word;
  } cases[] = {
      {[](ParagraphFormattingInfo& i) {
         i.SetLineSpacingType(RichTextParagraphLineSpacing::AtLeast);
       },
       5},
      {[](ParagraphFormattingInfo& i) {
         i.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
       },
       2u << 3},
      {[](ParagraphFormattingInfo& i) { i.SetAlignment(RichTextParagraphAlignment::Justify); },
       3u << 5},
      {[](ParagraphFormattingInfo& i) { i.SetOutlineLevel(9); }, 9u << 7},
      {[](ParagraphFormattingInfo& i) { i.SetOutlineLevel(17); }, 1u << 7},
      {[](ParagraphFormattingInfo& i) { i.SetSuppressHyphenation(true); }, 0x800},
      {[](ParagraphFormattingInfo& i) { i.SetSuppressLineNumbers(true); }, 0x1000},
      {[](ParagraphFormattingInfo& i) { i.SetContextualSpacing(true); }, 0x2000},
      {[](ParagraphFormattingInfo& i) { i.SetPageBreakBefore(true); }, 0x4000},
      {[](ParagraphFormattingInfo& i) { i.SetBeforeAutoSpacing(true); }, 0x8000},
      {[](ParagraphFormattingInfo& i) { i.SetAfterAutoSpacing(true); }, 0x10000},
      {[](ParagraphFormattingInfo& i) { i.SetKeepWithNext(true); }, 0x20000},
      {[](ParagraphFormattingInfo& i) { i.SetKeepLinesTogether(true); }, 0x40000},
      {[](ParagraphFormattingInfo& i) { i.SetWidowOrphanControl(true); }, 0x80000},
  };
  for (const Case& c : cases) {
    // A fresh record per case keeps bits from adding up across the table.
    ParagraphFormattingInfo info;
    c.set(info);
    EXPECT_EQ(info.PackedValues(), c.word);
  }
  ParagraphFormattingInfo info;
  EXPECT_EQ(info.LeftBorder().Style(), BorderLineStyle::None);
  // A negative left indent is valid, unlike the first line indent and the spacings below, which
  // throw on negative values.
  info.SetLeftIndent(-720);
  EXPECT_EQ(info.LeftIndent(), -720);
  // FAIL returns from the test when the setter does not throw. The message is compared in full
  // because it carries both the refused value and the property name.
  try {
    info.SetSpacingAfter(-1);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1' is not a valid value for 'SpacingAfter'");
  }
  try {
    info.SetLineSpacing(-1.5f);
    FAIL();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-1.5' is not a valid value for 'LineSpacing'");
  }
  EXPECT_THROW(info.SetFirstLineIndent(-2), RichTextException);
  EXPECT_THROW(info.SetSpacingBefore(-3), RichTextException);
  // -0.0f and 0.0f compare equal but differ in their bits. Equal records must hash alike to be
  // found in a hashed cache, so the hash may not be taken from the raw float bits.
  ParagraphFormattingInfo copy = info;
  copy.SetLineSpacing(-0.0f);
  info.SetLineSpacing(0.0f);
  EXPECT_TRUE(copy.Equals(info));
  EXPECT_EQ(copy.GetHashCode(), info.GetHashCode());
  // Borders take part in equality, so two records that differ in just one border stay distinct.
  copy.SetTopBorder(BorderInfo(BorderLineStyle::Double, 0, 10));
  EXPECT_FALSE(copy.Equals(info));
}

class ParagraphProps : public testing::Test {
 protected:
  // The owner reports runs 1 to 2 as its affected range. It needs the model's main piece table, so
  // model must stay declared before owner; members are built in declaration order and destroyed in
  // reverse.
  ParagraphProps() : owner(model.Main(), 1, 2) {}
  ParagraphProperties& props() { return owner.properties; }
  FormattingModel model;
  ParagraphOwner owner;
};

TEST_F(ParagraphProps, DefaultsOfBothSwitchPositions) {
  EXPECT_EQ(props().SpacingAfter(), 200);
  EXPECT_EQ(props().LineSpacingType(), RichTextParagraphLineSpacing::Multiple);
  EXPECT_FLOAT_EQ(props().LineSpacing(), 1.15f);
  EXPECT_TRUE(props().WidowOrphanControl());
  // An untouched owner has none of its 22 use bits set, so the values above are defaults and not
  // formatting that would win in a merge.
  for (int o = 0; o < 22; ++o) EXPECT_FALSE(props().UseVal(static_cast<ParagraphOption>(o)));
  // Item 1 holds the default values with every use bit set, a separate record from the one an
  // untouched owner refers to.
  const ParagraphFormattingBase& all = model.Caches().GetParagraphFormattingCache().GetItem(1);
  EXPECT_EQ(all.Options(), ParagraphFormattingOptions::AllOptions());
  EXPECT_EQ(all.Values().SpacingAfter(), 200);

  // The switch is static and is read while a model builds its defaults. It is restored straight
  // after construction so that other models and tests keep the normal defaults; plain keeps the
  // ones it was built with.
  ParagraphFormattingInfo::SetPlainTextParagraphSettings();
  FormattingModel plain;
  ParagraphFormattingInfo::RestoreDefaultParagraphSettings();
  ParagraphOwner p(plain.Main());
  EXPECT_EQ(p.properties.SpacingAfter(), 0);
  EXPECT_EQ(p.properties.LineSpacingType(), RichTextParagraphLineSpacing::Single);
  EXPECT_EQ(p.properties.LineSpacing(), 0.0f);
  EXPECT_TRUE(p.properties.WidowOrphanControl());
  plain.ClearDocumentContent();  // rebuilt with the switch off
  // No setter ran on p, yet its value moved from 0 to 200: the owner's properties look values up
  // in the model's caches and hold no copy.
  EXPECT_EQ(p.properties.SpacingAfter(), 200);
}

TEST_F(ParagraphProps, KindsResetTheirValuesAndSettersRecordOnce) {
  // Choosing a line spacing type also resets the amount, here from 1.15 to 0, and marks line
  // spacing as used. An amount must therefore be set after its type, as 240 is below.
  props().SetLineSpacingType(RichTextParagraphLineSpacing::Exactly);
  EXPECT_EQ(props().LineSpacing(), 0.0f);
  EXPECT_TRUE(props().UseLineSpacing());
  props().SetLineSpacing(240);
  EXPECT_EQ(props().LineSpacingType(), RichTextParagraphLineSpacing::Exactly);
  props().SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
  props().SetFirstLineIndent(360);
  EXPECT_EQ(props().FirstLineIndentType(), RichTextParagraphFirstLineIndent::Hanging);
  EXPECT_EQ(props().FirstLineIndent(), 360);
  props().SetOutlineLevel(17);
  EXPECT_EQ(props().OutlineLevel(), 1);
  // The count is taken here because the setters above have already added items.
  const int32_t items = model.HistoryCount();
  props().SetAlignment(RichTextParagraphAlignment::Left);  // bit clear: a change
  EXPECT_EQ(model.HistoryCount(), items + 1);
  // Value and use bit both match now, so nothing is recorded.
  props().SetAlignment(RichTextParagraphAlignment::Left);
  EXPECT_EQ(model.HistoryCount(), items + 1);
  // The value is refused before any history item is added, so a failed setter leaves no undo step
  // behind.
  EXPECT_THROW(props().SetSpacingAfter(-1), RichTextException);
  EXPECT_EQ(model.HistoryCount(), items + 1);
  props().SetBottomBorder(BorderInfo(BorderLineStyle::Single, 0xFF000000, 10));
  EXPECT_TRUE(props().UseBottomBorder());
  EXPECT_EQ(props().BottomBorder().Width(), 10);

  // ResetAllUse clears the use bits but keeps the values, so 360 is still readable while no longer
  // counting as set. Reset goes further and returns to record 0, the defaults.
  props().ResetAllUse();
  EXPECT_EQ(props().FirstLineIndent(), 360);
  EXPECT_FALSE(props().UseFirstLineIndent());
  props().Reset();
  EXPECT_EQ(props().Index(), 0);

  // With the capability disabled a setter is ignored without an error, and the index stays at 0.
  model.Capabilities().SetParagraphFormatting(DocumentCapability::Disabled);
  props().SetRightIndent(100);
  EXPECT_EQ(props().Index(), 0);
}

TEST_F(ParagraphProps, ChangeActionsAndMerging) {
  // The three sets differ in two places: b forces the horizontal ruler where a merely resets the
  // ruler, and c resets all of the primary layout instead of part of it.
  const DocumentModelChangeActions a{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                     A::ResetSelectionLayout, A::ResetRuler};
  const DocumentModelChangeActions b{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                     A::ResetSelectionLayout, A::ForceResetHorizontalRuler};
  const DocumentModelChangeActions c{A::Redraw, A::ResetAllPrimaryLayout, A::ResetSecondaryLayout,
                                     A::ResetSelectionLayout, A::ResetRuler};
  // The position in the string is the change type and the letter picks the expected set, with '-'
  // for no actions. For example, position 13 is 'C' and position 23 is 'B'. A new change type
  // needs both a letter here and a higher loop bound.
  const char* kinds = "-ABBAAAABBAAACAAAAAAAAABAAAA";
  for (int t = 0; t <= 27; ++t) {
    const DocumentModelChangeActions expected = kinds[t] == 'A'   ? a
                                                : kinds[t] == 'B' ? b
                                                : kinds[t] == 'C' ? c
                                                                  : DocumentModelChangeActions{};
    EXPECT_EQ(GetParagraphFormattingChangeActions(static_cast<ParagraphFormattingChangeType>(t)),
              expected)
        << t;
  }
  // The two setters are picked for the unusual sets: the page break must give c and the left
  // indent b.
  props().SetPageBreakBefore(true);
  props().SetLeftIndent(720);
  // ASSERT stops the test here if an entry is missing, since the next lines index into the list.
  ASSERT_EQ(model.applied.size(), 2u);
  EXPECT_EQ(model.applied[0].Actions, c);
  EXPECT_EQ(model.applied[1].Actions, b);
  EXPECT_EQ(model.applied[1].First, 1);

  // Merging fills in only what is not yet used, so the order of the Merge calls is the order of
  // precedence. props() brings the left indent 720, style adds its line spacing and Center, and
  // style2 comes too late for line spacing.
  ParagraphOwner style(model.Main()), style2(model.Main());
  style.properties.SetLineSpacingType(RichTextParagraphLineSpacing::Double);
  style.properties.SetAlignment(RichTextParagraphAlignment::Center);
  style2.properties.SetLineSpacingType(RichTextParagraphLineSpacing::AtLeast);
  style2.properties.SetLineSpacing(300);
  MergedParagraphProperties merged(props());
  merged.Merge(style.properties);
  merged.Merge(style2.properties);
  EXPECT_EQ(merged.Info().LineSpacingType(), RichTextParagraphLineSpacing::Double);
  // The 300 from style2 is not taken although style never set an amount. Choosing Double marked
  // line spacing as used with amount 0, so type and amount come from the same source and cannot be
  // mixed.
  EXPECT_EQ(merged.Info().LineSpacing(), 0.0f);
  EXPECT_EQ(merged.Info().Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(merged.Info().LeftIndent(), 720);

  // Equality: indexes within one document, records across documents.
  ParagraphOwner same(model.Main());
  same.properties.CopyFrom(props());
  EXPECT_TRUE(same.properties.Equals(props()));
  FormattingModel other;
  ParagraphOwner foreign(other.Main());
  // The copy goes through merged properties, which carry values and use bits, because a cache
  // index from one model means nothing in another.
  foreign.properties.CopyFrom(MergedParagraphProperties(props()));
  EXPECT_TRUE(foreign.properties.Equals(props()));
  // The diff compares the two records given and writes the differing values to the target.
  // Alignment differs here, so the style's Center is written to the foreign owner.
  ParagraphProperties::ApplyPropertiesDiff(foreign.properties, foreign.properties.Values(),
                                           style.properties.Values());
  EXPECT_EQ(foreign.properties.Alignment(), RichTextParagraphAlignment::Center);
}

TEST(Tabs, AddMergeNormaliseAndFind) {
  using T = RichTextTabAlignmentType;
  // A tab list stays sorted by position and holds one stop per position. Adding 720, 360 and then
  // 720 again leaves two stops, with the later Right one replacing the first 720.
  TabFormattingInfo list;
  list.Add(TabInfo::Create(720));
  list.Add(TabInfo::Create(360));
  list.Add(TabInfo::Create(720, T::Right));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0).Position, 360);
  EXPECT_EQ(list.GetItem(1).Alignment, T::Right);
  EXPECT_THROW(list.GetItem(2), core::ArgumentOutOfRangeException);
  // Positions far apart order correctly (no subtraction overflow).
  TabFormattingInfo extremes;
  extremes.AddRange({TabInfo::Create(INT32_MAX), TabInfo::Create(INT32_MIN), TabInfo::Create(0)});
  EXPECT_EQ(extremes.GetItem(0).Position, INT32_MIN);
  EXPECT_EQ(extremes.GetItem(2).Position, INT32_MAX);

  auto stops = [](std::initializer_list<TabInfo> s) {
    return TabFormattingInfo(std::vector<TabInfo>(s));
  };
  // A deleted stop is a real entry in a paragraph's own list. It hides the parent's stop at the
  // same position when the lists are merged and does not appear in the result.
  const TabInfo del720 = TabInfo::Create(720, T::Left, RichTextTabLeaderType::None, true, false);
  // The cases cover a deletion that leaves just the parent's 1440, an own stop that wins over the
  // parent's at 720, and an empty parent that leaves the own list unchanged.
  struct MergeCase {
    TabFormattingInfo own, parent, expected;
  } merges[] = {
      {stops({del720}), stops({TabInfo::Create(720), TabInfo::Create(1440, T::Right)}),
       stops({TabInfo::Create(1440, T::Right)})},
      {stops({TabInfo::Create(720, T::Center)}), stops({TabInfo::Create(720)}),
       stops({TabInfo::Create(720, T::Center)})},
      {stops({TabInfo::Create(360)}), stops({}), stops({TabInfo::Create(360)})},
  };
  for (const MergeCase& m : merges) EXPECT_TRUE(m.own.Merge(m.parent)->Equals(m.expected));

  const TabFormattingInfo effective =
      stops({TabInfo::Create(360), TabInfo::Create(1440, T::Right)});
  const TabFormattingInfo parent = stops({TabInfo::Create(720), TabInfo::Create(1440, T::Right)});
  // NormalizeTabs is the inverse of Merge: it finds the own list that gives the effective one on
  // top of the parent. 360 is missing in the parent and is kept, 720 exists only in the parent and
  // becomes a deletion, and 1440 is the same in both and drops out.
  std::unique_ptr<TabFormattingInfo> own = effective.NormalizeTabs(parent);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->Equals(stops({TabInfo::Create(360), del720})));
  EXPECT_TRUE(own->Merge(parent)->Equals(effective));
  // An empty parent gives null instead of a list, so a caller has to test the pointer before using
  // it.
  EXPECT_EQ(effective.NormalizeTabs(TabFormattingInfo()), nullptr);

  const TabFormattingInfo three =
      stops({TabInfo::Create(720), TabInfo::Create(1440), TabInfo::Create(2160)});
  // The search is strictly past the given position: 1440 is itself a stop, yet the answer is 2160.
  // Past the last stop the optional is empty.
  EXPECT_EQ(three.FindNextTab(1440)->Position, 2160);
  EXPECT_FALSE(three.FindNextTab(2160).has_value());
  // IsDefault takes no part in equality, but in Contains.
  EXPECT_TRUE(TabInfo::CreateDefault(720) == TabInfo::Create(720));
  EXPECT_TRUE(stops({TabInfo::CreateDefault(720)}).Equals(stops({TabInfo::Create(720)})));
  EXPECT_FALSE(stops({TabInfo::CreateDefault(720)}).Contains(TabInfo::Create(720)));
}

TEST(Tabs, PropertiesRecordListChanges) {
  FormattingModel model;
  ParagraphOwner owner(model.Main(), 0, 3);
  TabProperties& tabs = owner.tabs;
  tabs.SetTabs(TabFormattingInfo());  // both empty
  EXPECT_EQ(model.HistoryCount(), 0);
  TabFormattingInfo list;
  list.Add(TabInfo::Create(720));
  tabs.SetTabs(list);
  // The new list becomes record 1 in the tab cache, next to the empty list at 0.
  EXPECT_EQ(tabs.Index(), 1);
  ASSERT_EQ(model.applied.size(), 1u);
  // The actions are copied out because later setters append to the applied list, which may move
  // its elements.
  const DocumentModelChangeActions actions = model.applied[0].Actions;
  EXPECT_TRUE(actions.Contains(A::RaiseContentChanged));
  EXPECT_TRUE(actions.Contains(A::ForceResetHorizontalRuler));
  EXPECT_FALSE(actions.Contains(A::ResetSelectionLayout));
  tabs.SetItem(0, TabInfo::Create(720));  // equal
  EXPECT_EQ(model.HistoryCount(), 1);
  tabs.SetItem(0, TabInfo::Create(900));
  EXPECT_EQ(tabs.GetItem(0).Position, 900);
  EXPECT_EQ(owner.changes, 0);  // the owner is not told
  // A single undo takes back the replacement of 720 by 900 and leaves the list set before it.
  model.Undo();
  EXPECT_EQ(tabs.GetItem(0).Position, 720);
  model.Capabilities().tabs = false;
  // With tabs not allowed, even clearing the list is ignored, so the one stop stays.
  tabs.SetTabs(TabFormattingInfo());
  EXPECT_EQ(tabs.Info().Count(), 1);
}

TEST(Frames, RecordsDefaultsAndTheNoFrameIndex) {
  FormattingModel model;
  // A fresh record and the cache's default record are not the same: the alignment is None in the
  // first and Left in the second. Code that needs document defaults must start from
  // CreateDefaultInfo.
  ParagraphFrameFormattingInfo fresh;
  EXPECT_EQ(fresh.HorizontalPositionType(), ParagraphFrameHorizontalPositionType::Column);
  EXPECT_EQ(fresh.VerticalPositionType(), ParagraphFrameVerticalPositionType::Margin);
  EXPECT_EQ(fresh.HorizontalPositionAlignment(), ParagraphFrameHorizontalPositionAlignment::None);
  auto defaults = ParagraphFrameFormattingInfoCache::CreateDefaultInfo();
  EXPECT_EQ(defaults->HorizontalPositionAlignment(),
            ParagraphFrameHorizontalPositionAlignment::Left);
  EXPECT_EQ(defaults->VerticalPositionAlignment(), ParagraphFrameVerticalPositionAlignment::Inline);
  EXPECT_TRUE(
      model.Caches().GetParagraphFrameFormattingInfoCache().DefaultItem().Equals(*defaults));
  ParagraphFrameFormattingInfo locked = fresh;
  locked.SetLockFrameAnchorToParagraph(true);
  // Locking adds bit 18; the other two terms are already in a fresh record, whose packed word is
  // not zero.
  EXPECT_EQ(locked.PackedValues(), (1 << 18) | (1 << 5) | (2 << 7));
  EXPECT_FALSE(locked.Equals(fresh));

  ParagraphFrameFormattingCache& cache = model.Caches().GetParagraphFrameFormattingCache();
  // The cache starts with three records. Items 1 and 2 compare equal, so a lookup by value answers
  // 2 even for item 1. Index 2 is the one MakeDefault moves to below.
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.GetItemIndex(cache.GetItem(1)), 2);

  ParagraphFrameFormattingBase record(model.Main(), &model, defaults.get(), {});
  record.SetWidth(0);  // current value, mask clear
  EXPECT_TRUE(record.Options().GetValue(ParagraphFrameFormattingOptions::Mask::UseWidth));
  EXPECT_FALSE(record.Options().GetValue(static_cast<ParagraphFrameFormattingOptions::Mask>(40)));

  ParagraphOwner owner(model.Main());
  FrameProperties& frame = owner.frame;
  frame.SetWidth(2000);
  EXPECT_EQ(model.HistoryCount(), 1);
  EXPECT_EQ(owner.changes, 1);
  frame.SetWidth(2000);
  EXPECT_EQ(model.HistoryCount(), 1);
  frame.MakeDefault();
  frame.MakeDefault();  // already 2: still an undo step
  EXPECT_EQ(frame.Index(), 2);
  EXPECT_EQ(model.HistoryCount(), 3);
  // The paragraph formatting capability blocks frame setters as well, even though the separate
  // switch for frames is still on.
  model.Capabilities().SetParagraphFormatting(DocumentCapability::Disabled);
  frame.SetX(50);
  EXPECT_EQ(model.HistoryCount(), 3);
}

TEST(Frames, MergingCanMergeAndIsParagraphFrame) {
  FormattingModel model;
  ParagraphOwner paragraph(model.Main()), style(model.Main());
  paragraph.frame.SetWidth(1000);
  style.frame.SetWidth(3000);
  style.frame.SetX(40);
  // The paragraph's own width 1000 is used already and wins over the style's 3000, while X is
  // still open and comes from the style. Merging null changes nothing, which lets a caller pass a
  // missing frame.
  MergedFrameProperties merged(paragraph.frame);
  merged.Merge(&style.frame);
  merged.Merge(static_cast<const FrameProperties*>(nullptr));
  EXPECT_EQ(merged.Width(), 1000);
  EXPECT_EQ(merged.X(), 40);

  MergedFrameProperties plain;
  // Default values alone do not make a frame; the cases below each move one aspect away from them.
  plain.Info().CopyFrom(*ParagraphFrameFormattingInfoCache::CreateDefaultInfo());
  EXPECT_FALSE(plain.IsParagraphFrame());
  // Each change is made on a copy of plain, so the cases cannot influence each other.
  auto framed = [&](auto change) {
    MergedFrameProperties m(plain);
    change(m.Info());
    return m.IsParagraphFrame();
  };
  EXPECT_TRUE(framed([](auto& i) { i.SetWidth(1); }));
  EXPECT_TRUE(framed(
      [](auto& i) { i.SetVerticalPositionType(ParagraphFrameVerticalPositionType::Paragraph); }));
  EXPECT_TRUE(framed([](auto& i) { i.SetTextWrapType(ParagraphFrameTextWrapType::Around); }));
  EXPECT_TRUE(framed(
      [](auto& i) { i.SetHorizontalRule(ParagraphFrameHorizontalRule::AtLeast), i.SetHeight(5); }));
  // Height counts only together with a rule such as AtLeast: 5 with the rule makes a frame, 5
  // alone does not.
  EXPECT_FALSE(framed([](auto& i) { i.SetHeight(5); }));

  MergedFrameProperties a(plain), b(plain);
  b.Info().SetHeight(300);
  // The heights differ, but without the AtLeast rule height is not compared. Once both sides have
  // the rule, the same difference keeps them apart.
  EXPECT_TRUE(a.CanMerge(b));
  a.Info().SetHorizontalRule(ParagraphFrameHorizontalRule::AtLeast);
  b.Info().SetHorizontalRule(ParagraphFrameHorizontalRule::AtLeast);
  EXPECT_FALSE(a.CanMerge(b));
  MergedFrameProperties c(plain), d(plain);
  d.Info().SetHorizontalPositionAlignment(ParagraphFrameHorizontalPositionAlignment::Right);
  EXPECT_FALSE(c.CanMerge(d));
  // With X marked as used on one side, the differing horizontal alignment no longer prevents
  // merging.
  d.Options().SetValue(ParagraphFrameFormattingOptions::Mask::UseX, true);
  EXPECT_TRUE(c.CanMerge(d));
  // Merged frames compare by their infos only.
  EXPECT_TRUE(c.Equals(MergedFrameProperties(plain.Info(), ParagraphFrameFormattingOptions(5))));
}

}  // namespace
}  // namespace qv::wp

// Section values and the paper table, section properties with their history and change
// actions, protection and permission formatting, and the column editing model.
#include <gtest/gtest.h>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::NumberingModel;
using K = RichTextPaperKind;
using A = DocumentModelChangeAction;

core::Size PaperOf(K kind) {
  return PaperSizeCalculator::CalculatePaperSize(kind);
}

// Sizes are in 1/1440 inch: the 12 x 11 kind is 17280 by 15840. Custom and the reserved kinds have
// no size of their own and get that of Letter, 12240 by 15840.
TEST(PaperSizes, SizesOfKinds) {
  EXPECT_EQ(PaperOf(K::Custom), (core::Size{12240, 15840}));
  EXPECT_EQ(PaperOf(K::Reserved_48), (core::Size{12240, 15840}));
  EXPECT_EQ(PaperOf(K::Reserved_49), (core::Size{12240, 15840}));
  EXPECT_EQ(PaperOf(K::A4), (core::Size{11907, 16839}));
  EXPECT_EQ(PaperOf(K::LetterRotated), (core::Size{15840, 12240}));
  EXPECT_EQ(PaperOf(K::PrcEnvelopeNumber10Rotated), (core::Size{25965, 18369}));
  EXPECT_EQ(PaperOf(K::Standard12x11), (core::Size{17280, 15840}));
}

// The second argument is returned when no kind fits, and the last one when a side is zero.
// Different kinds are passed for them, so each row shows which path was taken.
TEST(PaperSizes, KindsOfSizes) {
  struct Case {
    core::Size Size;
    int32_t Tolerance;
    K Expected;
  };
  // The tolerance applies to each side and includes its limit. 12480 is 240 from Letter's 12240
  // and matches, while 12481 is 241 away and does not. A zero width gives the last argument even
  // though the height fits Letter.
  const Case cases[] = {
      {{11907, 16839}, 0, K::A4},
      {{12240, 15840}, 0, K::Letter},
      {{12000, 15840}, 0, K::B5},
      {{12480, 16080}, 240, K::Letter},
      {{12481, 15840}, 240, K::B5},
      {{12000, 15599}, 240, K::Quarto},
      {{0, 15840}, 240, K::Executive},
      {{100, 100}, 240, K::B5},
      {{15840, 12240}, 0, K::LetterRotated},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaperSizeCalculator::CalculatePaperKind(c.Size, K::B5, c.Tolerance, K::Executive),
              c.Expected)
        << c.Size.Width << " x " << c.Size.Height;
  // With the tolerance and the last argument left out, a zero side gives the second argument.
  EXPECT_EQ(PaperSizeCalculator::CalculatePaperKind({0, 100}, K::A3), K::A3);
}

// The test framework builds a new fixture for each test, so history counts, cache indexes and
// recorded actions do not carry over from one test to the next.
class SectionsFixture : public ::testing::Test {
 protected:
  Section& First() { return *static_cast<Section*>(model.Sections()->Items(0)); }
  int32_t HistoryCount() { return model.History()->Count(); }
  const DocumentModelUnitConverter& Converter() { return *model.GetUnitConverter(); }
  NumberingModel model;
};

TEST_F(SectionsFixture, ValidatePaperKind) {
  struct Case {
    K Kind;
    bool Landscape;
    int32_t Width, Height;
    int32_t ExpectedWidth, ExpectedHeight;
    K Expected;
  };
  // A zero size is filled in from the kind, with the sides swapped for landscape. A given size
  // wins over the kind: 11000 by 15000 stays and turns Letter into Custom. Custom without a size
  // gets Letter's size and therefore becomes Letter.
  const Case cases[] = {
      {K::A4, false, 0, 0, 11907, 16839, K::A4},
      {K::A4, true, 0, 0, 16839, 11907, K::A4},
      {K::Custom, false, 0, 0, 12240, 15840, K::Letter},
      {K::Letter, false, 11000, 15000, 11000, 15000, K::Custom},
  };
  for (const Case& c : cases) {
    PageInfo info;
    info.PaperKind = c.Kind;
    info.Landscape = c.Landscape;
    info.Width = c.Width;
    info.Height = c.Height;
    info.ValidatePaperKind(Converter());
    EXPECT_EQ(info.Width, c.ExpectedWidth);
    EXPECT_EQ(info.Height, c.ExpectedHeight);
    EXPECT_EQ(info.PaperKind, c.Expected);
  }
}

// Covers the default items that new sections start from, and how each kind of value compares.
// Comparison decides whether a cache reuses an item or adds one.
TEST_F(SectionsFixture, CachesAndValueRules) {
  DocumentCache& cache = model.Cache();
  FootNoteInfoCache& notes = cache.GetFootNoteInfoCache();
  // Foot notes and end notes share this cache: item 0 is the foot note default and item 1 the end
  // note default, so their order must not change.
  ASSERT_EQ(notes.Count(), 2);
  EXPECT_EQ(notes.GetItem(0).Position, FootNotePosition::BottomOfPage);
  EXPECT_EQ(notes.GetItem(0).NumberingFormat, RichTextNumberingFormat::Decimal);
  EXPECT_EQ(notes.GetItem(1).Position, FootNotePosition::EndOfDocument);
  EXPECT_EQ(notes.GetItem(1).NumberingFormat, RichTextNumberingFormat::LowerRoman);
  EXPECT_EQ(notes.GetItem(1).NumberingRestartType, RichTextLineNumberingRestart::Continuous);
  EXPECT_EQ(notes.GetItem(1).StartingNumber, 1);

  const MarginsInfo& margins = cache.GetMarginsInfoCache().DefaultItem();
  EXPECT_EQ(margins.Left, 1700);
  EXPECT_EQ(margins.Right, 850);
  EXPECT_EQ(margins.Top, 1133);
  EXPECT_EQ(margins.HeaderOffset, 708);
  EXPECT_EQ(cache.GetColumnsInfoCache().DefaultItem().Space, 708);
  EXPECT_EQ(cache.GetPageNumberingInfoCache().DefaultItem().FirstPageNumber, -1);

  // Identity kinds: an equal copy is a new item.
  std::unique_ptr<MarginsInfo> copy = CloneAs(margins);
  EXPECT_FALSE(copy->Equals(margins));
  // The same object asked for twice gets indexes 1 and 2. For this kind, different indexes do not
  // mean different margins.
  EXPECT_EQ(cache.GetMarginsInfoCache().GetItemIndex(*copy), 1);
  EXPECT_EQ(cache.GetMarginsInfoCache().GetItemIndex(*copy), 2);

  ColumnsInfo a, b;
  a.Columns = {{100, 10}, {200, 20}};
  b.CopyFrom(a);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // Changing the copy must leave the original alone. If the two shared one list, they would still
  // be equal here.
  b.Columns[1].Space = 21;
  EXPECT_FALSE(a.Equals(b));
  ColumnsInfo one, none;
  one.Columns = {{100, 10}};
  EXPECT_FALSE(one.Equals(none));

  FootNoteInfo upper, lower;
  upper.CustomMark = u"A";
  lower.CustomMark = u"a";
  EXPECT_FALSE(upper.Equals(lower));
  // Equality minds the case of the mark but the hash does not. That is allowed, since equal values
  // still hash alike and equality has the last word.
  EXPECT_EQ(upper.GetHashCode(), lower.GetHashCode());

  PageNumberingInfo numbering;
  numbering.CopyFrom(cache.GetPageNumberingInfoCache().DefaultItem());
  numbering.SetContinueNumbering(false);
  // The default of -1 stands for continued numbering, so turning that off has to produce a usable
  // first number, 1.
  EXPECT_EQ(numbering.FirstPageNumber, 1);
  numbering.FirstPageNumber = 5;
  // Going to continued numbering and back keeps the number 5 that was chosen, instead of starting
  // from 1 again.
  numbering.SetContinueNumbering(true);
  numbering.SetContinueNumbering(false);
  EXPECT_EQ(numbering.FirstPageNumber, 5);
}

// Each row calls a setter with a value just outside its range and compares the whole message, so a
// property reported under another's name fails too.
TEST_F(SectionsFixture, SettersRejectValuesNamingTheProperty) {
  Section& section = First();
  struct Case {
    std::function<void()> Set;
    const char16_t* Message;
  };
  const Case cases[] = {
      {[&] { section.Margins().SetLeft(-1); }, u"'-1' is not a valid value for 'Left'"},
      {[&] { section.Margins().SetFooterOffset(-5); },
       u"'-5' is not a valid value for 'FooterOffset'"},
      {[&] { section.Page().SetWidth(0); }, u"'0' is not a valid value for 'Width'"},
      {[&] { section.Page().SetHeight(0); }, u"'0' is not a valid value for 'Height'"},
      {[&] { section.Columns().SetSpace(-1); }, u"'-1' is not a valid value for 'Space'"},
      {[&] { section.LineNumbering().SetStep(-1); }, u"'-1' is not a valid value for 'Step'"},
      {[&] { section.PageNumbering().SetChapterHeaderStyle(-1); },
       u"'-1' is not a valid value for 'ChapterHeaderStyle'"},
      {[&] { section.FootNote().SetStartingNumber(-1); },
       u"'-1' is not a valid value for 'StartingNumber'"},
  };
  const int32_t before = HistoryCount();
  for (const Case& c : cases) {
    try {
      c.Set();
      // Reached only when the setter did not throw. The failure is not fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << "no error";
    } catch (const RichTextException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // A refused value must leave no undo step behind.
  EXPECT_EQ(HistoryCount(), before);
  // These values lie at the edge and must be accepted: 0 for the left margin and 1 for the page
  // width. The top margin may even be negative, unlike the left one.
  section.Margins().SetLeft(0);
  section.Page().SetWidth(1);
  section.LineNumbering().SetStartingLineNumber(0);
  section.FootNote().SetStartingNumber(0);
  section.Margins().SetTop(-1440);
  section.Columns().SetColumnCount(0);
  EXPECT_EQ(section.Margins().Left(), 0);
  EXPECT_EQ(section.Margins().Top(), -1440);
  EXPECT_EQ(section.Page().Width(), 1);
  EXPECT_EQ(section.Columns().ColumnCount(), 0);
  // Zero columns is stored as given, but code that lays out or divides by columns can use the
  // effective count, which is 1.
  EXPECT_EQ(section.Columns().Info().EffectiveColumnCount(), 1);
}

// The order of the changes matters: the recorded actions are those of the latest change, and the
// undo checks expect the values set earlier in this test.
TEST_F(SectionsFixture, ChangesAreUndoableWithTheirActions) {
  Section& section = First();
  EXPECT_EQ(section.EndNote().Position(), FootNotePosition::EndOfDocument);
  EXPECT_EQ(section.EndNote().NumberingFormat(), RichTextNumberingFormat::LowerRoman);
  EXPECT_EQ(section.FootNote().Position(), FootNotePosition::BottomOfPage);

  // Setting landscape changes the flag only, and the page keeps its width and height.
  section.Page().SetLandscape(true);
  EXPECT_EQ(section.Page().Width(), 12240);
  EXPECT_EQ(section.Page().Height(), 15840);

  section.Margins().SetLeft(1000);
  EXPECT_EQ(model.lastActions,
            (DocumentModelChangeActions{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                        A::ResetSelectionLayout, A::ForceResize,
                                        A::ForceResetHorizontalRuler}));
  EXPECT_EQ(model.lastRange, (std::pair<int32_t, int32_t>{0, 0}));
  section.Margins().SetTop(1000);
  EXPECT_TRUE(model.lastActions.Contains(A::ForceResetVerticalRuler));
  // Vertical alignment does not ask for the primary layout to be reset, unlike the margins above.
  section.GeneralSettings().SetVerticalTextAlignment(VerticalAlignment::Center);
  EXPECT_EQ(model.lastActions, (DocumentModelChangeActions{A::Redraw, A::ResetSecondaryLayout}));
  section.Columns().SetDrawVerticalSeparator(true);
  EXPECT_TRUE(model.lastActions.Contains(A::ResetRuler));
  EXPECT_FALSE(model.lastActions.Contains(A::ForceResetHorizontalRuler));

  const int32_t before = HistoryCount();
  // The margin is 1000 already, so there is no undo step.
  section.Margins().SetLeft(1000);
  EXPECT_EQ(HistoryCount(), before);
  // A paper source does not affect the display: the change can be undone, but it asks for no
  // action.
  section.GeneralSettings().SetFirstPagePaperSource(3);
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_TRUE(model.lastActions.Empty());

  // Three setters inside one update give one undo step. Together with the paper source, that makes
  // two since the count was taken.
  section.Margins().BeginUpdate();
  section.Margins().SetLeft(11);
  section.Margins().SetRight(12);
  section.Margins().SetTop(13);
  section.Margins().EndUpdate();
  EXPECT_EQ(HistoryCount(), before + 2);
  EXPECT_TRUE(model.lastActions.Contains(A::ForceResetVerticalRuler));
  model.Undo();
  // A single undo restores all three margins, and to the values set earlier in this test, 1000 for
  // left and top, not to the defaults.
  EXPECT_EQ(section.Margins().Left(), 1000);
  EXPECT_EQ(section.Margins().Right(), 850);
  EXPECT_EQ(section.Margins().Top(), 1000);

  section.PageNumbering().SetContinueNumbering(false);
  EXPECT_EQ(section.PageNumbering().FirstPageNumber(), 1);
  model.Undo();
  // Undo brings back -1 itself, which again reads as continued numbering.
  EXPECT_EQ(section.PageNumbering().FirstPageNumber(), -1);
  EXPECT_TRUE(section.PageNumbering().ContinueNumbering());
}

TEST_F(SectionsFixture, ColumnsAndNoteNumbers) {
  Section& section = First();
  // A section has no column list by default; it describes its columns by count and space.
  EXPECT_TRUE(section.Columns().GetColumns().empty());
  ColumnInfoCollection columns{{3000, 700}, {4000, 0}};
  section.Columns().SetColumns(columns);
  EXPECT_EQ(section.Columns().GetColumns(), columns);
  const int32_t before = HistoryCount();
  // An equal list is recognised by value, so setting it again adds no undo step.
  section.Columns().SetColumns(columns);
  EXPECT_EQ(HistoryCount(), before);

  section.FootNote().SetNumberingFormat(RichTextNumberingFormat::LowerRoman);
  EXPECT_EQ(section.FootNote().FormatCounterValue(4), u"iv");
  section.FootNote().SetNumberingFormat(RichTextNumberingFormat::Decimal);
  EXPECT_EQ(section.FootNote().FormatCounterValue(4), u"4");
}

TEST_F(SectionsFixture, DocumentProtectionAndPermissions) {
  DocumentProtectionProperties& protection = model.ProtectionProperties();
  EXPECT_EQ(protection.Index(), 0);
  EXPECT_FALSE(protection.EnforceProtection());
  EXPECT_EQ(protection.HashAlgorithmType(), HashAlgorithmType::None);
  EXPECT_TRUE(ProtectionBytesOf(protection.PasswordHash()).empty());
  EXPECT_FALSE(model.IsDocumentProtectionEnabled());

  const int32_t before = HistoryCount();
  // The hash is empty already, so writing an empty one changes nothing.
  protection.SetPasswordHash({});
  EXPECT_EQ(HistoryCount(), before);
  protection.SetPasswordHash({1, 2, 3});
  // The second, equal hash adds no step: two calls, one step.
  protection.SetPasswordHash({1, 2, 3});
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_TRUE(model.lastActions.Contains(A::RaiseDocumentProtectionChanged));

  // Taken after the hash was set, so the two undos below must stop at the state with the hash and
  // not go back to the default.
  const int32_t index = protection.Index();
  protection.SetEnforceProtection(true);
  protection.SetProtectionType(DocumentProtectionType::ReadOnly);
  EXPECT_TRUE(model.IsDocumentProtectionEnabled());
  model.Undo();
  model.Undo();
  EXPECT_EQ(protection.Index(), index);

  // Eight setters in one update make one step. The count is then two above the start, one for the
  // hash and one for this update, because the new step replaces the two that were undone.
  protection.BeginUpdate();
  protection.SetEnforceProtection(true);
  protection.SetProtectionType(DocumentProtectionType::ReadOnly);
  protection.SetHashAlgorithmType(HashAlgorithmType::SHA1);
  protection.SetHashIterationCount(100000);
  protection.SetPasswordHash({9});
  protection.SetPasswordPrefix({8});
  protection.SetWord2003PasswordHash({7});
  protection.SetOpenOfficePasswordHash({6});
  protection.EndUpdate();
  EXPECT_EQ(HistoryCount(), before + 2);

  RangePermissionProperties first(model.MainPart()), second(model.MainPart());
  first.SetUserName(u"ann");
  first.SetGroup(u"Editors");
  second.SetUserName(u"ann");
  second.SetGroup(u"Editors");
  // Equal permission values share one cache item, unlike margins, so here equal indexes do mean
  // equal values. The group name is compared with its case.
  EXPECT_EQ(first.Index(), second.Index());
  second.SetGroup(u"editors");
  EXPECT_NE(first.Index(), second.Index());
}

// Starts with no columns, so a test has to set a count or apply a preset before it reads widths.
ColumnsInfoUI ColumnsModel(int32_t pageWidth) {
  ColumnsInfoUI info;
  info.PageWidth = pageWidth;
  info.EqualColumnWidth = true;
  return info;
}

// Widths are optional. One without a value shows up as -1, which makes a comparison fail visibly
// instead of reading an empty optional.
std::vector<int32_t> Widths(const ColumnsInfoUI& info) {
  std::vector<int32_t> result;
  for (const ColumnInfoUI& c : info.Columns) result.push_back(c.Width.value_or(-1));
  return result;
}

std::vector<int32_t> Spacings(const ColumnsInfoUI& info) {
  std::vector<int32_t> result;
  for (const ColumnInfoUI& c : info.Columns) result.push_back(c.Spacing.value_or(-1));
  return result;
}

using V = std::vector<int32_t>;

TEST(ColumnsEditing, CountsAndUniformDistribution) {
  ColumnsInfoUI wide = ColumnsModel(12240);
  // A column needs at least 720, so 12240 / 720 gives 17. A request for 20 is cut to 17, and a
  // request for 0 leaves the count alone.
  EXPECT_EQ(wide.MaxColumnCount(), 17);
  wide.ChangeColumnCount(20);
  EXPECT_EQ(wide.ColumnCount, 17);
  wide.ChangeColumnCount(0);
  EXPECT_EQ(wide.ColumnCount, 17);

  ColumnsInfoUI two = ColumnsModel(9360);
  two.ChangeColumnCount(2);
  // One gap of 720 leaves 9360 - 720 = 8640, or 4320 for each column. The last column has no gap
  // after it, so its spacing is 0.
  EXPECT_EQ(Widths(two), (V{4320, 4320}));
  EXPECT_EQ(Spacings(two), (V{720, 0}));

  ColumnsInfoUI three = ColumnsModel(9361);
  three.ChangeColumnCount(3);
  // Two gaps leave 9361 - 1440 = 7921. Divided by three that is 2640 with 1 left over, which goes
  // to the first column, so no width is lost.
  EXPECT_EQ(Widths(three), (V{2641, 2640, 2640}));
  EXPECT_EQ(Spacings(three), (V{720, 720, 0}));

  ColumnsInfoUI byWidth = ColumnsModel(10000);
  byWidth.ChangeColumnCount(3);
  byWidth.CalculateUniformColumnsByColumnWidth(3000);
  EXPECT_EQ(Widths(byWidth), (V{3000, 3000, 3000}));
  // Here the width is fixed and the gaps take the rest: 10000 - 9000 = 1000, shared by two gaps.
  EXPECT_EQ(Spacings(byWidth), (V{500, 500, 0}));

  ColumnsInfoUI narrow = ColumnsModel(3000);
  narrow.ChangeColumnCount(3);
  narrow.CalculateUniformColumnsByColumnSpacing(1000);
  // Gaps of 1000 would leave 1000 for three columns, less than 720 each. The width is therefore
  // held at 720 and the gaps shrink to (3000 - 2160) / 2 = 420.
  EXPECT_EQ(Widths(narrow), (V{720, 720, 720}));
  EXPECT_EQ(Spacings(narrow), (V{420, 420, 0}));

  ColumnsInfoUI mixed;
  mixed.PageWidth = 9000;
  mixed.EqualColumnWidth = true;
  EXPECT_TRUE(mixed.HasColumnsInfoUINull());
  mixed.Columns = {ColumnInfoUI(1), ColumnInfoUI(2)};
  std::unique_ptr<ColumnsInfoUI> copy = ColumnsInfoUI::Clone(&mixed);
  // The list was assigned directly and the count was not, yet the clone reports 2, the size of the
  // list.
  EXPECT_EQ(copy->ColumnCount, 2);
  EXPECT_EQ(ColumnsInfoUI::Clone(nullptr), nullptr);
}

TEST(ColumnsEditing, NonUniformChangesKeepThePageWidth) {
  ColumnsInfoUI info = ColumnsModel(9360);
  info.ChangeColumnCount(2);
  // Has to be off before the count changes again, so that the third column is added by the rule
  // for unequal columns.
  info.EqualColumnWidth = false;
  info.ChangeColumnCount(3);
  int32_t total = 0;
  // Both values are read without a check, so every column must have a width and a spacing after
  // the change.
  for (const ColumnInfoUI& c : info.Columns) total += *c.Width + *c.Spacing;
  EXPECT_EQ(total, 9360);
  info.Columns[0].Width = 5000;
  // The columns after index 0 have to absorb the new width: 9360 - 5000 leaves 4360 for two
  // columns and their gap, and neither may fall below 720.
  info.RecalculateColumnsByWidthAfterIndex(0);
  total = 0;
  for (const ColumnInfoUI& c : info.Columns) {
    total += *c.Width + *c.Spacing;
    EXPECT_GE(*c.Width, 720);
  }
  EXPECT_EQ(total, 9360);
  // The edited column keeps exactly the width it was given; only the later ones move.
  EXPECT_EQ(*info.Columns[0].Width, 5000);
  EXPECT_EQ(*info.Columns.back().Spacing, 0);
}

TEST(ColumnsEditing, Presets) {
  auto left = ColumnsInfoPreset::CreateLeftNarrowColumnsInfoPreset();
  auto right = ColumnsInfoPreset::CreateRightNarrowColumnsInfoPreset();
  ColumnsInfoUI info = ColumnsModel(9360);
  left->ApplyTo(info);
  // The parts fill the page: 2208 + 1800 + 5352 = 9360. The right preset gives the same two widths
  // in reverse order.
  EXPECT_EQ(Widths(info), (V{2208, 5352}));
  EXPECT_EQ(Spacings(info), (V{1800, 0}));
  EXPECT_TRUE(left->MatchTo(info));
  EXPECT_FALSE(right->MatchTo(info));
  // Applied on top of the left preset's result, which shows that the earlier layout has no
  // influence.
  right->ApplyTo(info);
  EXPECT_EQ(Widths(info), (V{5352, 2208}));

  ColumnsInfoUI tiny = ColumnsModel(1000);
  left->ApplyTo(tiny);
  // A page of 1000 has no room for two columns of at least 720, so the preset falls back to one
  // column over the full width.
  EXPECT_EQ(tiny.ColumnCount, 1);
  EXPECT_EQ(Widths(tiny), (V{1000}));

  auto two = ColumnsInfoPreset::CreateTwoUniformColumnsInfoPreset();
  ColumnsInfoUI fresh = ColumnsModel(9360);
  two->ApplyTo(fresh);
  EXPECT_EQ(Spacings(fresh), (V{720, 0}));
  EXPECT_TRUE(two->MatchTo(fresh));
  auto three = ColumnsInfoPreset::CreateThreeUniformColumnsInfoPreset();
  three->ApplyTo(fresh);
  // The gaps come from the preset: three columns use 1800, while two columns use 720.
  EXPECT_EQ(Spacings(fresh), (V{1800, 1800, 0}));
  // The model now holds three columns, so the preset for two must no longer be shown as the
  // current one.
  EXPECT_FALSE(two->MatchTo(fresh));
}

}  // namespace
}  // namespace qv::wp

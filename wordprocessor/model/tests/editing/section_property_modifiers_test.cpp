// Section property modifiers over a document of several sections: orientation and the
// margins' quarter turn, page setup written and merged, line numbering on and off, columns
// set and merged, common readings and undo.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/section_property_modifiers.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

// One flat copy of a section's page values, so that a single EXPECT_EQ compares size, margins and
// orientation together. The tests build it with positional braces, so the order of the members
// matters: in {15840, 12240, 1440, 1440, 1800, 1800, true} the left and right margins are 1440,
// the top and bottom ones 1800.
struct PageState {
  int32_t Width, Height, Left, Right, Top, Bottom;
  bool Landscape;
  bool operator==(const PageState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageState; otherwise a failed comparison prints raw bytes instead of named margins.
void PrintTo(const PageState& p, std::ostream* out) {
  *out << p.Width << "x" << p.Height << " margins L" << p.Left << " R" << p.Right << " T" << p.Top
       << " B" << p.Bottom << (p.Landscape ? " landscape" : " portrait");
}

// Three sections of two paragraphs each ("p0" "p1" | "p2" "p3" | "p4" "p5"), portrait
// Letter pages with left and right margins of 1800 and top and bottom ones of 1440.
class SectionModifiersFixture : public ::testing::Test {
 protected:
  SectionModifiersFixture() : model(DocumentModel::CreateNew()) {
    sections = test::SplitIntoSections(*model, 3);
    // The expected numbers are written here rather than taken from the defaults of a new document.
    // A direct property write can be an undo step of its own, so a test should undo no more steps
    // than it made itself.
    for (Section* s : sections) {
      s->Page().SetLandscape(false);
      s->Page().SetWidth(12240);
      s->Page().SetHeight(15840);
      s->Margins().SetLeft(1800);
      s->Margins().SetRight(1800);
      s->Margins().SetTop(1440);
      s->Margins().SetBottom(1440);
    }
  }
  // A position inside the section.
  int32_t StartOf(int32_t sectionIndex) const {
    // Ranges are built from this position: (StartOf(i), 1) touches section i alone, while (0,
    // StartOf(i) + 1) reaches one position into section i and so covers sections 0 to i.
    auto* story = static_cast<PieceTable*>(model->MainPart());
    return story->Paragraphs()
        .GetItem(sections[static_cast<size_t>(sectionIndex)]->FirstParagraphIndex())
        ->LogPosition();
  }
  using Page = PageState;
  // Returns a copy, so a state saved before an edit can be compared after it.
  Page PageOf(int32_t i) const {
    const Section& s = *sections[static_cast<size_t>(i)];
    return {s.Page().Width(),  s.Page().Height(),    s.Margins().Left(),  s.Margins().Right(),
            s.Margins().Top(), s.Margins().Bottom(), s.Page().Landscape()};
  }

  std::unique_ptr<DocumentModel> model;
  std::vector<Section*> sections;
};

TEST_F(SectionModifiersFixture, TurningThePageTurnsItsMarginsAndBackAgain) {
  const Page portrait = PageOf(0);
  PageSetupInfo landscape;
  // The other fields stay empty, and an empty field means that the section keeps its value, apart
  // from the margins that the turn itself moves.
  landscape.Landscape = true;
  SectionPageSetupModifier turn(landscape);
  model->ApplySectionFormatting(0, 1, &turn);
  EXPECT_EQ(PageOf(0), (Page{15840, 12240, 1440, 1440, 1800, 1800, true}));
  EXPECT_EQ(PageOf(1), portrait);  // only the section of the range
  PageSetupInfo back;
  // An explicit false, not an empty field: empty would leave the page landscape.
  back.Landscape = false;
  SectionPageSetupModifier turnBack(back);
  model->ApplySectionFormatting(0, 1, &turnBack);
  EXPECT_EQ(PageOf(0), portrait);
  // Size, margins and orientation change as one undo step. The first undo takes back the second
  // turn, the next one the first turn.
  model->Undo();
  EXPECT_EQ(PageOf(0), (Page{15840, 12240, 1440, 1440, 1800, 1800, true}));
  model->Undo();
  EXPECT_EQ(PageOf(0), portrait);

  // Unequal margins go round: left <- top, right <- bottom, top <- right, bottom <- left.
  sections[2]->Margins().SetLeft(100);
  sections[2]->Margins().SetRight(200);
  sections[2]->Margins().SetTop(300);
  sections[2]->Margins().SetBottom(400);
  model->ApplySectionFormatting(StartOf(2), 1, &turn);
  // Four different margins show the direction, which equal pairs would hide. From L100 R200 T300
  // B400 the left takes the old top 300, the right the old bottom 400, the top the old right 200
  // and the bottom the old left 100.
  EXPECT_EQ(PageOf(2), (Page{15840, 12240, 300, 400, 200, 100, true}));
  model->ApplySectionFormatting(StartOf(2), 1, &turnBack);
  // The way back is the inverse turn, not the same one again: left <- bottom, right <- top, top <-
  // left, bottom <- right. Repeating the first turn would give L200 R100 T400 B300.
  EXPECT_EQ(PageOf(2), (Page{12240, 15840, 100, 200, 300, 400, false}));
}

TEST_F(SectionModifiersFixture, TheOrientationModifierSwapsOnlyTheSize) {
  SectionPageOrientationLandscapeModifier landscape(true);
  model->ApplySectionFormatting(0, StartOf(1) + 1, &landscape);  // sections 0 and 1
  // Width and height change places, but the margins stay at 1800 and 1440; the page setup modifier
  // would have turned them to 1440 and 1800.
  EXPECT_EQ(PageOf(0), (Page{15840, 12240, 1800, 1800, 1440, 1440, true}));
  EXPECT_EQ(PageOf(1), PageOf(0));
  // The swap depends on the orientation really changing. An unconditional swap would bring 12240
  // by 15840 back on a page still marked landscape.
  model->ApplySectionFormatting(0, 1, &landscape);  // already landscape: no change
  EXPECT_EQ(PageOf(0), (Page{15840, 12240, 1800, 1800, 1440, 1440, true}));
  EXPECT_EQ(landscape.ObtainSectionsPropertyValue(*model, 0, StartOf(1) + 1), true);
  // Section 2 is still portrait, so the three sections have no common value and the result is
  // empty rather than that of the first or last one.
  EXPECT_EQ(landscape.ObtainSectionsPropertyValue(*model, 0, StartOf(2) + 1), std::nullopt);
}

TEST_F(SectionModifiersFixture, ExplicitSizesAndMarginsWinOverTheTurnedOnes) {
  PageSetupInfo value;
  value.Landscape = true;
  value.PaperWidth = 16000;
  value.PaperHeight = 11000;
  value.TopMargin = 700;
  value.DifferentFirstPage = true;
  value.DifferentOddAndEvenPages = true;
  value.SectionStartType = RichTextSectionStartType::OddPage;
  SectionPageSetupModifier modifier(value);
  model->ApplySectionFormatting(0, 1, &modifier);
  // The turn alone gives 15840 by 12240 with margins L1440 R1440 T1800 B1800. The explicit size
  // and the top margin of 700 then replace their turned values, while the bottom margin keeps the
  // turned 1800.
  EXPECT_EQ(PageOf(0), (Page{16000, 11000, 1440, 1440, 700, 1800, true}));
  EXPECT_TRUE(sections[0]->GeneralSettings().DifferentFirstPage());
  EXPECT_EQ(sections[0]->GeneralSettings().StartType(), RichTextSectionStartType::OddPage);
  // This flag belongs to the document, not to the section, yet it is written through a section's
  // modifier and comes back with the same single undo.
  EXPECT_TRUE(model->GetDocumentSettings().DifferentOddAndEvenPages());
  model->Undo();
  EXPECT_EQ(PageOf(0), (Page{12240, 15840, 1800, 1800, 1440, 1440, false}));
  EXPECT_FALSE(sections[0]->GeneralSettings().DifferentFirstPage());
  EXPECT_FALSE(model->GetDocumentSettings().DifferentOddAndEvenPages());
}

TEST_F(SectionModifiersFixture, TheMergedPageSetupEmptiesWhatDiffers) {
  sections[1]->Margins().SetTop(2000);
  // The modifier's own value plays no part in reading, so an empty one will do as a reader.
  SectionPageSetupModifier reader{PageSetupInfo()};
  const std::unique_ptr<PageSetupInfo> merged =
      reader.ObtainMergedSectionsPropertyValue(*model, 0, StartOf(1) + 1);
  EXPECT_FALSE(merged->TopMargin);
  EXPECT_EQ(merged->BottomMargin, 1440);
  EXPECT_EQ(merged->LeftMargin, 1800);
  EXPECT_EQ(merged->PaperWidth, 12240);
  EXPECT_EQ(merged->Landscape, false);
  // Applying the merged value leaves the differing top margins as they are.
  SectionPageSetupModifier apply(*merged);
  // The empty top margin is skipped, so 1440 and 2000 both survive. The merged orientation is
  // portrait like the pages, so no margins are turned either.
  model->ApplySectionFormatting(0, StartOf(1) + 1, &apply);
  EXPECT_EQ(sections[0]->Margins().Top(), 1440);
  EXPECT_EQ(sections[1]->Margins().Top(), 2000);
  // One section: everything common.
  EXPECT_EQ(reader.ObtainMergedSectionsPropertyValue(*model, StartOf(1), 1)->TopMargin, 2000);
}

TEST_F(SectionModifiersFixture, LineNumberingOffIsStepZeroBothWays) {
  SectionLineNumberingStepAndRestartModifier off(kLineNumberingRestartOff);
  SectionLineNumberingStepAndRestartModifier perSection(RichTextLineNumberingRestart::NewSection);
  model->ApplySectionFormatting(0, 1, &perSection);
  // A restart kind also switches numbering on: the step was 0 and becomes 1.
  EXPECT_EQ(sections[0]->LineNumbering().Step(), 1);
  // The value is read from the section, whatever value the modifier itself carries.
  EXPECT_EQ(off.GetSectionPropertyValue(*sections[0]), RichTextLineNumberingRestart::NewSection);
  model->ApplySectionFormatting(0, 1, &off);
  EXPECT_EQ(sections[0]->LineNumbering().Step(), 0);
  EXPECT_EQ(off.GetSectionPropertyValue(*sections[0]), kLineNumberingRestartOff);
  sections[1]->LineNumbering().SetNumberingRestartType(RichTextLineNumberingRestart::Continuous);
  // The step is looked at before the restart kind: Continuous is stored here, but with a step of 0
  // it still reads as off.
  EXPECT_EQ(off.GetSectionPropertyValue(*sections[1]), kLineNumberingRestartOff);  // step 0
  model->Undo();  // the restart kind of section 1
  model->Undo();
  EXPECT_EQ(off.GetSectionPropertyValue(*sections[0]), RichTextLineNumberingRestart::NewSection);
  model->Undo();
  EXPECT_EQ(off.GetSectionPropertyValue(*sections[0]), kLineNumberingRestartOff);
  // Off is only the reading of step 0. The stored restart kind is back at NewPage, so undo has
  // restored both properties.
  EXPECT_EQ(sections[0]->LineNumbering().NumberingRestartType(),
            RichTextLineNumberingRestart::NewPage);
}

TEST_F(SectionModifiersFixture, LineNumberingIsReplacedWholeAndMergesToTheLastSection) {
  LineNumberingInfo info;
  info.Distance = 360;
  info.StartingLineNumber = 5;
  info.Step = 2;
  info.NumberingRestartType = RichTextLineNumberingRestart::Continuous;
  SectionLineNumberingModifier modifier(info);
  model->ApplySectionFormatting(StartOf(2), 1, &modifier);
  EXPECT_EQ(sections[2]->LineNumbering().Distance(), 360);
  EXPECT_EQ(sections[2]->LineNumbering().StartingLineNumber(), 5);
  EXPECT_EQ(sections[2]->LineNumbering().Step(), 2);
  const std::unique_ptr<LineNumberingInfo> merged =
      modifier.ObtainMergedSectionsPropertyValue(*model, 0, StartOf(2) + 1);
  // The range covers all three sections, but only the last was given this numbering. Differing
  // values are not emptied as in the merged page setup; those of section 2 win.
  EXPECT_EQ(merged->Step, 2);
  EXPECT_EQ(merged->Distance, 360);
  model->Undo();
  EXPECT_EQ(sections[2]->LineNumbering().Step(), 0);
}

TEST_F(SectionModifiersFixture, ColumnsWithEqualWidthsOrAListOfTheirOwn) {
  // The reference is kept across the edits and the undo, so the checks rely on the section keeping
  // the same columns object.
  SectionColumns& columns = sections[0]->Columns();
  columns.SetEqualWidthColumns(true);
  columns.SetColumnCount(3);
  columns.SetSpace(360);
  ColumnsInfoUI spaced;
  spaced.PageWidth = 8640;
  spaced.EqualColumnWidth = true;
  // With equal widths the spacing of the first entry stands for the common space. ColumnCount is
  // left empty, so the three columns remain.
  spaced.Columns.emplace_back(1).Spacing = 720;
  SectionColumnsSetupModifier equal(spaced);
  model->ApplySectionFormatting(0, 1, &equal);
  EXPECT_EQ(columns.Space(), 720);
  EXPECT_EQ(columns.ColumnCount(), 3);

  ColumnsInfoUI two;
  two.PageWidth = 8640;
  two.EqualColumnWidth = false;
  two.ColumnCount = 2;
  ColumnInfoUI& first = two.Columns.emplace_back(1);
  first.Width = 5000;
  first.Spacing = 640;
  two.Columns.emplace_back(2).Width = 3000;
  two.Columns.back().Spacing = 0;
  SectionColumnsSetupModifier listed(two);
  model->ApplySectionFormatting(0, 1, &listed);
  EXPECT_FALSE(columns.EqualWidthColumns());
  EXPECT_EQ(columns.ColumnCount(), 2);
  EXPECT_EQ(columns.GetColumns(), (ColumnInfoCollection{{5000, 640}, {3000, 0}}));
  const std::unique_ptr<ColumnsInfoUI> read = listed.GetSectionPropertyValue(*sections[0]);
  // Computed from the section: the page width less the left and right margins of 1800, which is
  // 8640.
  EXPECT_EQ(read->PageWidth, 12240 - 3600);
  EXPECT_EQ(read->ColumnCount, 2);
  ASSERT_EQ(read->Columns.size(), 2u);
  EXPECT_EQ(read->Columns[0].Width, 5000);
  model->Undo();
  EXPECT_TRUE(columns.EqualWidthColumns());
  EXPECT_EQ(columns.ColumnCount(), 3);
  EXPECT_TRUE(columns.GetColumns().empty());
}

TEST_F(SectionModifiersFixture, EqualColumnsReadAsUniformAndMergeOnlyWhenAlike) {
  for (Section* s : {sections[0], sections[1]}) {
    s->Columns().SetEqualWidthColumns(true);
    s->Columns().SetColumnCount(2);
    s->Columns().SetSpace(640);
  }
  SectionColumnsSetupModifier reader{ColumnsInfoUI()};
  const std::unique_ptr<ColumnsInfoUI> one = reader.GetSectionPropertyValue(*sections[0]);
  ASSERT_EQ(one->Columns.size(), 2u);
  // The text width of 8640 less one gap of 640 leaves 8000, or 4000 for either column. The last
  // column has no gap after it, so its spacing reads as 0.
  EXPECT_EQ(one->Columns[0].Width, 4000);
  EXPECT_EQ(one->Columns[0].Spacing, 640);
  EXPECT_EQ(one->Columns[1].Spacing, 0);
  const int32_t twoSections = StartOf(1) + 1;
  std::unique_ptr<ColumnsInfoUI> merged =
      reader.ObtainMergedSectionsPropertyValue(*model, 0, twoSections);
  EXPECT_EQ(merged->ColumnCount, 2);
  EXPECT_EQ(merged->EqualColumnWidth, true);
  ASSERT_EQ(merged->Columns.size(), 2u);
  EXPECT_EQ(merged->Columns[0].Width, 4000);
  sections[1]->Columns().SetColumnCount(3);
  merged = reader.ObtainMergedSectionsPropertyValue(*model, 0, twoSections);
  // Counts of 2 and 3 differ, so the count and the column list are emptied, while the equal-width
  // flag that both sections share stays.
  EXPECT_FALSE(merged->ColumnCount);
  EXPECT_TRUE(merged->Columns.empty());
  EXPECT_EQ(merged->EqualColumnWidth, true);
}

}  // namespace
}  // namespace qv::wp

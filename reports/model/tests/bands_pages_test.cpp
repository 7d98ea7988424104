// Bands (kinds, defaults, child chains, the fill object, dot-matrix snapping, data bands
// and their virtual dataset) and report pages (paper, orientation, columns, margins).
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "platform/printing/paper.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"

namespace qv::report {
namespace {

// Makes a band of type T on the page and returns its band number. The band stays on the page, so
// filling the table below leaves one band there for each row.
template <typename T>
int32_t BpNumber(ReportPage* page) {
  return (new T(page))->BandNumber();
}

TEST(BandTest, NumbersAndKindNames) {
  Report report;
  auto* page = new ReportPage(&report);
  // NullBand and the plain DataBand both report 0, the number ReportTitle has, so a 0 alone does
  // not tell a title band from these two.
  const std::pair<int32_t, int32_t> cases[] = {
      {BpNumber<ReportTitle>(page), 0},   {BpNumber<ReportSummary>(page), 1},
      {BpNumber<PageHeader>(page), 2},    {BpNumber<PageFooter>(page), 3},
      {BpNumber<Header>(page), 4},        {BpNumber<Footer>(page), 5},
      {BpNumber<MasterData>(page), 6},    {BpNumber<DetailData>(page), 7},
      {BpNumber<SubdetailData>(page), 8}, {BpNumber<DataBand4>(page), 9},
      {BpNumber<DataBand5>(page), 10},    {BpNumber<DataBand6>(page), 11},
      {BpNumber<GroupHeader>(page), 12},  {BpNumber<GroupFooter>(page), 13},
      {BpNumber<ChildBand>(page), 14},    {BpNumber<ColumnHeader>(page), 15},
      {BpNumber<ColumnFooter>(page), 16}, {BpNumber<Overlay>(page), 17},
      {BpNumber<NullBand>(page), 0},      {BpNumber<DataBand>(page), 0}};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;

  EXPECT_EQ((new MasterData(page))->BandKindName(), u"MasterData");
  // The kind name is neither the C++ type name nor ClassName: DataBand4 gives "Data4", and
  // ChildBand has the class name "TrpChild".
  EXPECT_EQ((new DataBand4(page))->BandKindName(), u"Data4");
  EXPECT_EQ((new ChildBand(page))->ClassName(), u"TrpChild");
}

TEST(BandTest, DefaultsAndTheTemplate) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* header = new PageHeader(page);
  auto* footer = new PageFooter(page);
  EXPECT_TRUE(header->PrintOnFirstPage);
  EXPECT_TRUE(footer->PrintOnFirstPage);
  EXPECT_TRUE(footer->PrintOnLastPage);
  EXPECT_FALSE(footer->PrintOnSinglePage);
  EXPECT_EQ(header->GetShiftEngine(), ShiftEngine::seTree);
  EXPECT_TRUE(header->RfComponentStyle().Has(ComponentStyleFlag::AcceptsFrxComponents));

  auto* group = new GroupHeader(page);
  group->SetName(u"Group1");
  // The quotes inside the condition have to survive being written into a quoted attribute; the
  // loaded copy is compared with the same text further down.
  group->Condition = u"[Customer.\"Name\"]";
  group->DrillDown = true;
  group->DrillName = u"d1";
  // With no ancestor there is nothing to compare against. The blank before DrillName is the one
  // that precedes each attribute, so the search cannot match the tail of a longer name.
  EXPECT_NE(group->Diff(nullptr).find(u" DrillName=\"d1\""), core::String::npos);
  auto* child = new ChildBand(page);
  child->SetName(u"Child1");
  // Both bands are named first, because the link to the child travels as a name and is resolved to
  // the new object only after the document has been read.
  group->SetChild(child);
  // One footer flag leaves its default of true and the other keeps it, so the loaded footer must
  // show both a stored value and an untouched default.
  footer->PrintOnLastPage = false;

  core::MemoryStream stream;
  report.SaveToStream(stream);
  // Saving leaves the stream position behind the written data; without the rewind, loading would
  // start at the end.
  stream.Seek(0, core::SeekOrigin::Begin);
  Report back;
  back.LoadFromStream(stream);
  auto* group2 = dynamic_cast<GroupHeader*>(back.FindObject(u"Group1"));
  ASSERT_NE(group2, nullptr);
  EXPECT_EQ(group2->Condition, u"[Customer.\"Name\"]");
  EXPECT_EQ(group2->Child(), back.FindObject(u"Child1"));
  PageFooter* footer2 = nullptr;
  // The footer was given no name, so it is found by its type instead of by FindObject.
  for (Component* c : back.AllObjects())
    if (auto* f = dynamic_cast<PageFooter*>(c)) footer2 = f;
  ASSERT_NE(footer2, nullptr);
  EXPECT_FALSE(footer2->PrintOnLastPage);
  EXPECT_TRUE(footer2->PrintOnFirstPage);

  // A removed child band is forgotten.
  delete child;
  EXPECT_EQ(group->Child(), nullptr);
}

TEST(BandTest, ChildChainsMayNotCloseACircle) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* a = new ChildBand(page);
  auto* b = new ChildBand(page);
  a->SetChild(b);
  // The chain a to b exists already, so b to a would close it. The refused call must leave b
  // without a child, and the refused self-link below, the shortest circle, must leave a still
  // pointing to b.
  EXPECT_THROW(b->SetChild(a), core::Exception);
  EXPECT_EQ(b->Child(), nullptr);
  EXPECT_THROW(a->SetChild(a), core::Exception);
  EXPECT_EQ(a->Child(), b);
}

TEST(BandTest, FillObjectOnlyForAVisibleAppearance) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* band = new MasterData(page);
  // Created before the fill object, to show that the fill object goes in at index 0 and moves
  // older objects up by one.
  auto* other = new MemoView(band);
  band->SetBounds(0, 0, 200, 40);
  band->FillGap().Left = 5;
  band->FillGap().Top = 2;
  band->CreateFillMemo();
  // No frame has been set yet, so the call makes nothing.
  EXPECT_EQ(band->FillMemo(), nullptr);

  band->GetFrame().SetTyp(FrameTypes{FrameType::Top});
  band->CreateFillMemo();
  MemoView* memo = band->FillMemo();
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(band->ObjectAt(0), memo);
  EXPECT_EQ(band->ObjectAt(1), other);
  EXPECT_EQ(memo->GetAlign(), Align::Hidden);
  EXPECT_EQ(memo->Left(), 5);
  EXPECT_EQ(memo->Top(), 2);
  // The gap is taken off the band's size as well as added to the position: 200 - 5 = 195 wide and
  // 40 - 2 = 38 high.
  EXPECT_EQ(memo->Width(), 195);
  EXPECT_EQ(memo->Height(), 38);
  EXPECT_TRUE(memo->GetFrame().Typ().Has(FrameType::Top));
  band->DisposeFillMemo();
  EXPECT_EQ(band->FillMemo(), nullptr);
  EXPECT_EQ(band->ObjectCount(), 1);

  auto* null = new NullBand(page);
  null->GetFrame().SetTyp(FrameTypes{FrameType::Top});
  null->CreateFillMemo();
  // A NullBand gets no fill object even with a visible frame.
  EXPECT_EQ(null->FillMemo(), nullptr);
}

TEST(BandTest, DotMatrixPageSnapsToCharacterCells) {
  Report report;
  auto* dmp = new DMPPage(&report);
  auto* band = new MasterData(dmp);
  band->SetTop(30);
  band->SetLeft(15);
  band->SetHeight(20);
  // Positions and sizes go to the nearest whole cell: top 30 becomes 2 x 17 = 34, left 15 becomes
  // 2 x 9.6 = 19.2, and height 20 falls back to 1 x 17.
  EXPECT_EQ(band->Top(), 34);
  EXPECT_DOUBLE_EQ(static_cast<double>(band->Left()), 19.2);
  EXPECT_EQ(band->Height(), 17);
  auto* plain = new MasterData(new ReportPage(&report));
  plain->SetTop(30);
  EXPECT_EQ(plain->Top(), 30);
}

TEST(BandTest, RowCountDrivesTheVirtualDataset) {
  Report report;
  auto* band = new MasterData(new ReportPage(&report));
  EXPECT_EQ(band->VirtualDataSetIfAny(), nullptr);
  band->SetRowCount(0);
  EXPECT_EQ(band->VirtualDataSetIfAny(), nullptr);
  band->SetRowCount(5);
  // Made when first asked for (a band on a prepared page never is), with the count then set.
  EXPECT_EQ(band->VirtualDataSetIfAny(), nullptr);
  EXPECT_EQ(band->VirtualDataSet().RangeEnd(), RangeEnd::reCount);
  EXPECT_EQ(band->VirtualDataSet().RangeEndCount(), 5);
  EXPECT_EQ(band->VirtualDataSetIfAny(), &band->VirtualDataSet());
  // Once the dataset exists, a new row count is passed on to it, even 0, which did not create one
  // above.
  band->SetRowCount(0);
  EXPECT_EQ(band->VirtualDataSet().RangeEndCount(), 0);

  band->Columns = 3;
  band->ColumnWidth = 50;
  band->ColumnGap = 10;
  band->MaxY = 99;
  band->SetCurColumn(2);
  // Column 2 starts one column width and one gap to the right: (2 - 1) x (50 + 10) = 60.
  EXPECT_EQ(band->Left(), 60);
  // Going past column 3 wraps to column 1, which also clears MaxY and brings Left back to 0.
  band->SetCurColumn(4);  // past the last column
  EXPECT_EQ(band->CurColumn(), 1);
  EXPECT_EQ(band->MaxY, 0);
  EXPECT_EQ(band->Left(), 0);
}

TEST(BandTest, HitTestIncludesTheCaptionStrip) {
  Report report;
  auto* band = new MasterData(new ReportPage(&report));
  band->SetBounds(0, 100, 300, 40);
  band->SetDesignHeaderHeight(20);
  // The band covers 0 to 300 across and 100 to 140 down. The caption strip of 20 extends it up to
  // 80, so 85 hits and 79 misses. The right and bottom edges have a little slack: 302 and 141
  // still hit, 303 and 142 do not.
  const struct {
    long double X, Y;
    bool In;
  } cases[] = {{10, 85, true},    {10, 79, false}, {302, 120, true},
               {303, 120, false}, {10, 141, true}, {10, 142, false}};
  for (const auto& c : cases)
    EXPECT_EQ(band->IsContain(c.X, c.Y), c.In)
        << static_cast<double>(c.X) << "," << static_cast<double>(c.Y);
}

TEST(PageTest, NewPageAndDefaults) {
  Report report;
  auto* page = new ReportPage(&report);
  EXPECT_EQ(page->PaperSize(), 9);
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->PaperHeight(), 297);
  EXPECT_EQ(page->Orientation(), PrinterOrientation::poPortrait);
  EXPECT_EQ(page->LeftMargin(), 0);
  EXPECT_EQ(page->PageCount(), 1);
  EXPECT_EQ(page->Bin, 7);
  // The size in millimetres times 3.77953, rounded: 210 gives 793.7, so 794, and 297 gives 1122.5,
  // so 1123.
  EXPECT_EQ(page->Width(), 794);
  EXPECT_EQ(page->Height(), 1123);
  EXPECT_EQ(page->Color(), kClNone);
  EXPECT_TRUE(foundation::IsPageBackground(&page->BackPictureView()));
  page->SetPageCount(0);
  EXPECT_EQ(page->PageCount(), 1);

  // Without a printer the default paper is A4; with one, its paper.
  auto old = platform::printing::SetPaperSource([] { return std::nullopt; });
  page->SetDefaults();
  // SetDefaults gives margins of 10, while a page fresh from its constructor has 0.
  EXPECT_EQ(page->TopMargin(), 10);
  EXPECT_EQ(page->PaperSize(), 9);
  platform::printing::SetPaperSource([] {
    platform::printing::PaperInfo letter;
    letter.Number = 1;
    letter.Width = 215.9;
    letter.Height = 279.4;
    return std::optional(letter);
  });
  page->SetDefaults();
  EXPECT_EQ(page->PaperSize(), 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(page->PaperWidth()), 215.9);
  // The paper source is shared beyond this page, so the previous one is put back for the tests
  // that follow.
  platform::printing::SetPaperSource(old);
}

TEST(PageTest, OrientationPaperAndColumns) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetLeftMargin(10);
  page->SetRightMargin(20);
  page->SetTopMargin(30);
  page->SetBottomMargin(40);
  // Turning the page swaps its sides and rotates the margins with the paper: top 30 becomes left,
  // bottom 40 right, right 20 top and left 10 bottom. Turning back to portrait undoes exactly
  // this.
  page->SetOrientation(PrinterOrientation::poLandscape);
  EXPECT_EQ(page->PaperWidth(), 297);
  EXPECT_EQ(page->LeftMargin(), 30);
  EXPECT_EQ(page->RightMargin(), 40);
  EXPECT_EQ(page->TopMargin(), 20);
  EXPECT_EQ(page->BottomMargin(), 10);
  page->SetPaperSize(11);  // A5, landscape
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->PaperHeight(), 148);
  page->SetOrientation(PrinterOrientation::poPortrait);
  EXPECT_EQ(page->LeftMargin(), 10);
  EXPECT_EQ(page->RightMargin(), 20);
  EXPECT_EQ(page->TopMargin(), 30);
  EXPECT_EQ(page->BottomMargin(), 40);
  page->SetPaperSize(300);  // above 255: dimensions stay
  EXPECT_EQ(page->PaperWidth(), 148);
  page->SetPaperSize(200);  // unknown: dimensions stay
  EXPECT_EQ(page->PaperWidth(), 148);

  page->SetPaperWidth(100.123456789L);
  // The width is kept to eight decimals, and setting it by hand changes the paper size from a
  // listed number to 256.
  EXPECT_DOUBLE_EQ(static_cast<double>(page->PaperWidth()), 100.12345679);
  EXPECT_EQ(page->PaperSize(), 256);

  page->SetPaperSize(9);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetColumns(3);
  // The margins are set before the columns, which share what is left: (210 - 10 - 10) / 3 = 63.33.
  EXPECT_NEAR(static_cast<double>(page->ColumnWidth()), 63.3333333, 1e-6);
  ASSERT_EQ(page->ColumnPositions().Count(), 3);
  EXPECT_EQ(page->ColumnPositions().Strings(0), u"0");

  ReportPage::SetMaxColumns(10);
  // The refused count must leave both the column count and the positions as they were.
  EXPECT_THROW(page->SetColumns(1000000), core::Exception);
  EXPECT_EQ(page->Columns(), 3);
  EXPECT_EQ(page->ColumnPositions().Count(), 3);
  // The limit is static, so a limit of 10 would otherwise stay in force for later tests in the
  // same process.
  ReportPage::SetMaxColumns(1000);
}

TEST(PageTest, MirroredMarginsAndBands) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetLeftMargin(10);
  page->SetRightMargin(20);
  page->MirrorMargins = true;
  // Even page indexes take the left margin and odd ones the right, so index 5 is shifted by 20 x
  // 3.77953.
  const struct {
    int32_t Index;
    long double Margin;
  } cases[] = {{0, 10}, {1, 20}, {2, 10}, {5, 20}};
  for (const auto& c : cases) {
    page->SetMarginOffset(c.Index);
    EXPECT_DOUBLE_EQ(static_cast<double>(page->Left()), static_cast<double>(c.Margin * 3.77953L));
  }
  page->ClearMarginOffset();
  EXPECT_EQ(page->Left(), 0);

  auto* data = new MasterData(page);
  // The search accepts derived classes: asking for DataBand finds the MasterData.
  EXPECT_EQ(page->FindBand(DataBand::StaticClassInfo()), data);
  EXPECT_EQ(page->FindBand(GroupHeader::StaticClassInfo()), nullptr);

  page->SetCompositeIndex(2);
  core::String name, value;
  // The index is written only for preview pages; in the template state the value stays empty.
  page->WriteCustomAttribute(name, value, SerializeState::Template);
  EXPECT_EQ(value, u"");
  page->WriteCustomAttribute(name, value, SerializeState::PreviewPages);
  EXPECT_EQ(name, u"CompositeIndex");
  EXPECT_EQ(value, u"2");
  // The attribute name is matched without regard to case.
  page->ReadCustomAttribute(u"COMPOSITEINDEX", u"5");
  EXPECT_EQ(page->CompositeIndex(), 5);
}

}  // namespace
}  // namespace qv::report

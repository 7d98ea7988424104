// The object tree: names and the name index, fonts down the tree, anchors, Clear with
// inherited objects, print-time bounds, drawing entry points, pages and subreports,
// prepared-page differences, presets and extended property lists.
#include <gtest/gtest.h>

#include "platform/graphics/canvas_image.h"

#include <limits>
#include <memory>
#include <vector>

#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/text/locale_format.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/freed_blocks.h"
#include "reports/model/tree/name_index.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/tree/presets.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"

namespace qv::report {
namespace {

MemoView* NewMemo(Component* parent, const char16_t* name) {
  auto* memo = new MemoView(parent);
  if (name) memo->SetName(name);
  return memo;
}

TEST(ReportTreeNames, UniqueNamesCountTheNamesAlreadyThere) {
  struct Case {
    std::vector<const char16_t*> Existing;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {{u"Memo1", u"Memo2", u"Memo3"}, u"Memo4"},            // four names: the probes guess 3
      {{u"Memo1", u"Memo3"}, u"Memo2"},                      // three names: counts up from 1
      {{u"Memo1", u"Memo3", u"Band1"}, u"Memo2"},            // four names, a gap below the guess
      {{u"Memo2", u"Memo3", u"Memo4", u"Memo5"}, u"Memo6"},  // gaps below the guess stay
      {{}, u"Memo1"},
  };
  for (const Case& c : cases) {
    Report report;
    auto* page = new ReportPage(&report);
    page->SetName(u"Page1");
    for (const char16_t* name : c.Existing) NewMemo(page, name);
    MemoView* memo = NewMemo(page, nullptr);
    memo->CreateUniqueName();
    EXPECT_EQ(memo->Name(), c.Expected);
  }
}

TEST(ReportTreeNames, RenamesFollowTheRules) {
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* memo1 = NewMemo(page, u"Memo1");
  MemoView* memo2 = NewMemo(page, u"Memo2");

  memo1->SetName(u"memo1");  // a change of letter case alone is not applied
  EXPECT_EQ(memo1->Name(), u"Memo1");
  try {
    memo2->SetName(u"MEMO1");
    FAIL() << "a duplicate name was accepted";
  } catch (const DuplicateName& e) {
    EXPECT_EQ(e.Message(), u"Duplicate name");
  }
  EXPECT_EQ(memo2->Name(), u"Memo2");

  memo2->SetAncestor(true);
  try {
    memo2->SetName(u"Other");
    FAIL() << "an inherited object was renamed";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Could not rename Memo2, it was introduced in the ancestor report");
  }
  EXPECT_THROW(memo1->SetName(u"1st"), platform::components::ComponentError);
  // An object outside any report refuses such a name too, and keeps its own.
  auto alone = std::make_unique<MemoView>(nullptr);
  alone->SetName(u"Alone");
  EXPECT_THROW(alone->SetName(u"1st"), platform::components::ComponentError);
  EXPECT_EQ(alone->Name(), u"Alone");

  // The index follows renames: the old name is free, the new one found.
  memo1->SetName(u"Title");
  EXPECT_EQ(report.FindObject(u"TITLE"), memo1);
  EXPECT_EQ(report.FindObject(u"Memo1"), nullptr);
  NewMemo(page, u"Memo1");
  // Renaming to empty frees the name as well.
  memo1->SetName(u"");
  EXPECT_NO_THROW(memo2->SetAncestor(false));
  memo2->SetName(u"Title");
  EXPECT_EQ(report.FindObject(u"Title"), memo2);
}

TEST(ReportTreeNames, ProbeNamesStayUsable) {
  Report report;
  auto* page = new ReportPage(&report);
  for (const char16_t* n : {u"Memo1", u"Memo2", u"Memo3", u"Page1"}) NewMemo(page, n);
  NewMemo(page, nullptr)->CreateUniqueName();
  // The probes "Memo0" and "MemoA" are in the index, but no object bears them.
  MemoView* renamed = NewMemo(page, nullptr);
  renamed->SetName(u"MemoA");
  EXPECT_EQ(report.FindObject(u"MemoA"), renamed);
}

TEST(ReportTreeNames, IndexFollowsObjectsMovedBetweenTrees) {
  Report first, second;
  auto* page1 = new ReportPage(&first);
  auto* page2 = new ReportPage(&second);
  auto* band = new NullBand(page1);
  band->SetName(u"Band1");
  MemoView* memo = NewMemo(band, u"Memo7");
  EXPECT_EQ(first.FindObject(u"Memo7"), memo);

  band->SetParent(page2);  // the band and its child leave the first tree's index
  EXPECT_EQ(first.FindObject(u"Memo7"), nullptr);
  EXPECT_EQ(second.FindObject(u"memo7"), memo);
  EXPECT_THROW(NewMemo(page2, u"Band1"), DuplicateName);

  // A default report's names count as well as the object's own tree's.
  MemoView* fresh = NewMemo(page1, nullptr);
  NewMemo(page2, u"Memo1");
  NewMemo(page1, u"Memo2");
  fresh->CreateUniqueName(&second);
  EXPECT_EQ(fresh->Name(), u"Memo3");
  EXPECT_FALSE(second.GetNameIndex()->Contains(u"Memo2"));  // borrowed names were taken out
  EXPECT_EQ(second.FindObject(u"Memo3"), nullptr);
  EXPECT_EQ(first.FindObject(u"Memo3"), fresh);
  EXPECT_THROW(band->SetParent(memo), core::ArgumentException);
}

TEST(ReportTreeNames, TreesWithoutAReportFindNamesAddedBeforeAndAfterTheFirstLookup) {
  // A page outside a report, as a prepared page is read: names may repeat, and the index
  // is made from the tree when a name is first looked up.
  ReportPage page(nullptr);
  auto* band = new NullBand(&page);
  band->SetName(u"Band1");
  MemoView* first = NewMemo(band, u"Memo1");
  NewMemo(band, u"Memo1");
  MemoView* other = NewMemo(&page, u"Memo2");
  EXPECT_EQ(page.FindObject(u"memo2"), other);
  EXPECT_EQ(page.FindObject(u"Memo1"), first);
  // Once made, the index follows the tree: objects added, renamed, moved and freed.
  MemoView* late = NewMemo(band, u"Late");
  EXPECT_EQ(page.FindObject(u"Late"), late);
  other->SetName(u"Renamed");
  EXPECT_EQ(page.FindObject(u"Renamed"), other);
  EXPECT_EQ(page.FindObject(u"Memo2"), nullptr);
  auto* apart = new NullBand(nullptr);
  MemoView* inner = NewMemo(apart, u"Inner");
  apart->SetParent(&page);
  EXPECT_EQ(page.FindObject(u"Inner"), inner);
  delete late;
  EXPECT_EQ(page.FindObject(u"Late"), nullptr);
  band->SetParent(nullptr);
  EXPECT_EQ(page.FindObject(u"Band1"), nullptr);
  EXPECT_EQ(band->FindObject(u"Memo1"), first);
  delete band;

  // A page of a report's preview, named before its objects come: renames are checked
  // against the names added after it.
  Report report;
  std::unique_ptr<ReportPage> preview(ReportPage::CreateInPreview(nullptr, &report));
  preview->SetName(u"Page1");
  MemoView* named = NewMemo(preview.get(), nullptr);
  named->SetName(u"Memo5");
  MemoView* next = NewMemo(preview.get(), nullptr);
  next->SetName(u"Memo6");
  EXPECT_THROW(next->SetName(u"MEMO5"), DuplicateName);
  EXPECT_EQ(preview->FindObject(u"Memo5"), named);
  EXPECT_EQ(preview->FindObject(u"Memo6"), next);
}

TEST(ReportTreeNames, IndexRanksAndChunks) {
  NameIndex index;
  for (int i = 0; i < 3000; ++i) index.Add(u"N" + core::IntToStr(i * 7919 % 3000), nullptr);
  EXPECT_EQ(index.Count(), 3000);
  EXPECT_FALSE(index.Add(u"n17", nullptr));
  EXPECT_EQ(index.IndexOf(u"N0"), 0);
  EXPECT_EQ(index.IndexOf(u"N999"), 2999);
  EXPECT_EQ(index.IndexOf(u"N1"), 1);
  EXPECT_EQ(index.IndexOf(u"N1000"), 4);  // N0, N1, N10, N100, N1000
  EXPECT_EQ(index.IndexOf(u"N3000"), -1);
  for (int i = 0; i < 3000; i += 2) index.Remove(u"N" + core::IntToStr(i));
  EXPECT_EQ(index.Count(), 1500);
  EXPECT_FALSE(index.Contains(u"N2"));
  EXPECT_EQ(index.IndexOf(u"N1"), 0);
}

TEST(ReportTreeFont, ParentFontFollowsTheParent) {
  Report report;
  auto* page1 = new ReportPage(&report);
  auto* page2 = new ReportPage(&report);
  platform::fonts::Font times;
  times.SetName(u"Times New Roman");
  times.SetSize(14);
  page2->SetFont(times);
  EXPECT_FALSE(page2->ParentFont());

  MemoView* memo = NewMemo(page1, u"Memo1");
  EXPECT_EQ(memo->Font().Name(), u"Arial");
  EXPECT_EQ(memo->Font().Size(), 10);
  EXPECT_EQ(memo->Font().Height(), -13);
  memo->SetParent(page2);
  EXPECT_EQ(memo->Font().Name(), u"Times New Roman");
  EXPECT_TRUE(memo->ParentFont());

  page1->Font().SetSize(20);  // edits propagate and clear the parent's own flag
  EXPECT_FALSE(page1->ParentFont());
  MemoView* other = NewMemo(page1, u"Memo2");
  EXPECT_EQ(other->Font().Size(), 20);
  other->SetParentFont(false);
  page1->Font().SetSize(8);
  EXPECT_EQ(other->Font().Size(), 20);
  page2->Font().SetColor(0xFF);
  EXPECT_EQ(memo->Font().Color(), 0xFFu);
}

TEST(ReportTreeAnchors, ChildrenFollowTheParentsSize) {
  using A = AnchorKind;
  struct Case {
    Anchors Kinds;
    long double Left, Width, Top, Height;
  };
  const Case cases[] = {
      {{A::Left, A::Right, A::Top}, 10, 120, 5, 10},  // grows by 100
      {{A::Right, A::Top}, 110, 20, 5, 10},           // moves by 100
      {{A::Top}, 95, 20, 5, 10},                      // moves by round(100 / 1.18)
      {{A::Left, A::Top}, 10, 20, 5, 10},             // stays
      {{A::Left, A::Top, A::Bottom}, 10, 20, 5, 60},  // grows by 50
      {{A::Left}, 10, 20, 47, 10},                    // moves by round(50 / 1.18) = 42
  };
  for (const Case& c : cases) {
    Report report;
    auto* page = new ReportPage(&report);
    page->SetBounds(0, 0, 100, 100);
    MemoView* memo = NewMemo(page, u"Memo1");
    memo->SetBounds(10, 5, 20, 10);
    memo->SetAnchors(c.Kinds);
    page->SetWidth(200);
    page->SetHeight(150);
    EXPECT_EQ(memo->Left(), c.Left);
    EXPECT_EQ(memo->Width(), c.Width);
    EXPECT_EQ(memo->Top(), c.Top);
    EXPECT_EQ(memo->Height(), c.Height);
    page->SetWidth(200.005L);  // below the threshold: nothing moves
    EXPECT_EQ(memo->Left(), c.Left);
    EXPECT_EQ(memo->Width(), c.Width);
  }
  EXPECT_EQ(RoundHalfEven(2.5L), 2);
  EXPECT_EQ(RoundHalfEven(3.5L), 4);
  EXPECT_EQ(RoundHalfEven(-2.5L), -2);
  EXPECT_EQ(RoundHalfEven(793.7007874L), 794);
  EXPECT_EQ(RoundHalfEven(-0.4L), 0);
  EXPECT_EQ(RoundHalfEven(9007199254740993.5L), 9007199254740994);  // beyond a double's integers
  EXPECT_EQ(RoundHalfEven(-9007199254740995.5L), -9007199254740996);
  EXPECT_EQ(RoundHalfEven(1e19L), std::numeric_limits<int64_t>::max());

  Report report;
  auto* page = new ReportPage(&report);
  MemoView* memo = NewMemo(page, nullptr);
  memo->SetAnchors({AnchorKind::Right});
  page->LockAnchorsUpdate();  // a locked parent leaves its children alone
  page->SetWidth(300);
  EXPECT_EQ(memo->Left(), 0);
  page->UnlockAnchorsUpdate();
  memo->LockAnchorsUpdate();  // and a locked child is left out
  page->SetWidth(400);
  EXPECT_EQ(memo->Left(), 0);
  memo->UnlockAnchorsUpdate();
  page->SetWidth(500);
  EXPECT_EQ(memo->Left(), 100);
}

// Freed object memory kept for reuse: by size, the last kept first, within the cap and
// the number of sizes; closing hands everything back.
TEST(ReportTreeFreedBlocks, BlocksComeBackBySizeWithinTheCap) {
  FreedBlocks kept;
  auto block = [](std::size_t size) { return ::operator new(size); };
  void* a1 = block(1024);
  void* a2 = block(1024);
  void* b = block(2048);
  EXPECT_TRUE(kept.Keep(a1, 1024, 8192));
  EXPECT_TRUE(kept.Keep(a2, 1024, 8192));
  EXPECT_TRUE(kept.Keep(b, 2048, 8192));
  EXPECT_EQ(kept.Bytes(), 4096u);
  EXPECT_EQ(kept.Take(4096), nullptr);
  EXPECT_EQ(kept.Take(2048), b);
  EXPECT_EQ(kept.Take(1024), a2);
  EXPECT_EQ(kept.Take(1024), a1);
  EXPECT_EQ(kept.Take(1024), nullptr);
  EXPECT_EQ(kept.Bytes(), 0u);

  // The cap: a block that would pass it is not kept.
  EXPECT_TRUE(kept.Keep(a1, 1024, 2048));
  EXPECT_TRUE(kept.Keep(a2, 1024, 2048));
  EXPECT_FALSE(kept.Keep(b, 2048, 2048));
  EXPECT_EQ(kept.Take(1024), a2);
  EXPECT_EQ(kept.Take(1024), a1);

  // Every list holds another size: a new size waits until a list is empty again.
  std::vector<void*> sized;
  for (int i = 0; i < FreedBlocks::kSizes; ++i) {
    sized.push_back(block(1100 + 16 * static_cast<std::size_t>(i)));
    EXPECT_TRUE(kept.Keep(sized.back(), 1100 + 16 * static_cast<std::size_t>(i), 1 << 20));
  }
  EXPECT_FALSE(kept.Keep(b, 2048, 1 << 20));
  EXPECT_EQ(kept.Take(1100), sized[0]);
  EXPECT_TRUE(kept.Keep(b, 2048, 1 << 20));
  EXPECT_EQ(kept.Take(2048), b);
  EXPECT_EQ(kept.Take(1100), nullptr);

  // Closing frees what is kept (the sanitizer finds a leak otherwise) and keeps nothing more.
  EXPECT_TRUE(kept.Keep(a1, 1024, 1 << 20));
  EXPECT_TRUE(kept.Keep(a2, 1024, 1 << 20));
  kept.Close();
  EXPECT_EQ(kept.Bytes(), 0u);
  EXPECT_FALSE(kept.Keep(sized[0], 1100, 1 << 20));
  EXPECT_EQ(kept.Take(1100 + 16), nullptr);
  ::operator delete(sized[0]);
  ::operator delete(b);
}

TEST(ReportTreeClear, InheritedObjectsStay) {
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* inherited = NewMemo(page, u"Memo1");
  inherited->SetComponentStateFlag(platform::components::ComponentStateFlag::Ancestor, true);
  NewMemo(inherited, u"Memo2");
  NewMemo(page, u"Memo3");
  page->Clear();
  ASSERT_EQ(page->ObjectCount(), 1);
  EXPECT_EQ(page->ObjectAt(0), inherited);
  EXPECT_EQ(inherited->ObjectCount(), 0);  // its own Clear ran
  EXPECT_EQ(report.FindObject(u"Memo3"), nullptr);
  EXPECT_EQ(report.FindObject(u"Memo1"), inherited);
  EXPECT_EQ(report.AllObjects().size(), 2u);
}

TEST(ReportTreeClear, DestroyingFreesEverything) {
  auto report = std::make_unique<Report>();
  auto* page = new ReportPage(report.get());
  for (int i = 0; i < 200; ++i) NewMemo(page, nullptr)->CreateUniqueName();
  NewMemo(page, u"Keep")
      ->SetComponentStateFlag(platform::components::ComponentStateFlag::Ancestor, true);
  EXPECT_EQ(report->ComponentCount(), 202);
  EXPECT_EQ(report->FindObject(u"Memo200")->Parent(), page);
  report.reset();  // ASan reports anything left or freed twice
}

TEST(ReportComponentPrinting, BoundsReturnAfterPrinting) {
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* memo = NewMemo(page, u"Memo1");
  memo->SetBounds(10.3L, 20.7L, 30.1L, 40.9L);
  memo->BeforePrint();
  memo->SetBounds(0, 0, 500, 600);  // the engine stretched and shifted it
  memo->AfterPrint();
  EXPECT_EQ(memo->Left(), static_cast<long double>(10.3f));
  EXPECT_EQ(memo->Top(), static_cast<long double>(20.7f));
  EXPECT_EQ(memo->Width(), static_cast<long double>(30.1f));
  EXPECT_EQ(memo->Height(), static_cast<long double>(40.9f));
}

// Records the drawing calls it gets.
class TracedDrawable : public DrawableReportComponent {
 public:
  using DrawableReportComponent::DrawableReportComponent;
  void Draw(platform::graphics::Canvas& canvas, long double sx, long double sy, long double ox,
            long double oy) override {
    calls.push_back(Highlighted() ? u"draw highlighted" : u"draw");
    DrawableReportComponent::Draw(canvas, sx, sy, ox, oy);
  }
  void DrawHighlight(platform::graphics::Canvas&, long double, long double, long double,
                     long double, uint32_t) override {
    calls.push_back(u"highlight");
  }
  std::vector<String> calls;
};

TEST(ReportComponentDrawing, IconBoxAndDrawingOrder) {
  Report report;
  auto* page = new DialogPage(&report);
  page->SetBounds(300, 300, 400, 400);
  auto* item = new TracedDrawable(page);
  item->SetName(u"Query1");
  item->SetBounds(50, 60, 100, 80);
  platform::graphics::ImageCanvas canvas(400, 400);
  item->DrawWithChilds(canvas, 2, 2, 0, 0, false, true);
  EXPECT_EQ(item->Width(), 28);
  EXPECT_EQ(item->Height(), 28);
  EXPECT_EQ(item->IconBox(2, 2),
            (core::Rect{100, 120, 156, 176}));  // a dialog page's origin is not added
  std::vector<String> lines;
  item->FillCaptionLines(lines);
  EXPECT_EQ(lines, std::vector<String>{u"Query1"});
  EXPECT_EQ(item->CaptionPosition(1, 60, 11, 1, 1), (core::Point{50 - 16, 103}));
  EXPECT_EQ(item->calls, std::vector<String>{u"draw"});
  item->InteractiveDraw(canvas, 1, 1, 0, 0, true, 0xFF);
  EXPECT_EQ(item->calls, (std::vector<String>{u"draw", u"draw highlighted", u"highlight"}));
  EXPECT_FALSE(item->Highlighted());
}

class RecordingShift : public IShiftObject {
 public:
  void ForgetComponent(ReportComponent* c) override { forgotten = c; }
  ReportComponent* forgotten = nullptr;
};

TEST(ReportComponentPrinting, ShiftNodeHearsOfDestruction) {
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* memo = NewMemo(page, u"Memo1");
  RecordingShift shift;
  memo->SetShiftObject(&shift);
  delete memo;
  EXPECT_EQ(shift.forgotten, static_cast<ReportComponent*>(memo));
  EXPECT_EQ(page->ObjectCount(), 0);
}

TEST(ReportPages, SubreportListKeepsTheActiveOne) {
  struct Case {
    int Active;   // index made active first; -2: null
    int Removed;  // index removed; -1: none
    int ExpectedIndex;
    int ExpectedActive;  // index into the original list; -1: null
  };
  const Case cases[] = {
      {2, 1, 1, 2},  // an earlier removal keeps C active
      {2, 0, 1, 2},
      {0, 0, 0, 1},    // removing the active first makes the next first one active
      {-2, -1, 2, 2},  // null makes the last active
  };
  for (const Case& c : cases) {
    Report report;
    auto* target = new ReportPage(&report);
    auto* host = new ReportPage(&report);
    std::vector<Subreport*> subs;
    for (int i = 0; i < 3; ++i) {
      subs.push_back(new Subreport(host));
      subs.back()->SetPage(target);
    }
    SubreportsList& list = *target->Subreports();
    list.SetActiveSubreport(c.Active == -2 ? nullptr : subs[static_cast<size_t>(c.Active)]);
    if (c.Removed >= 0) delete subs[static_cast<size_t>(c.Removed)];
    EXPECT_EQ(list.ActiveIndex(), c.ExpectedIndex);
    EXPECT_EQ(list.ActiveSubreport(), subs[static_cast<size_t>(c.ExpectedActive)]);
  }
  SubreportsList empty;
  EXPECT_EQ(empty.GetLastSubreport(), nullptr);
  EXPECT_EQ(empty.ActiveSubreport(), nullptr);

  Report report;
  auto* page = new ReportPage(&report);
  auto* sub = new Subreport(page);
  auto* other = new ReportPage(&report);
  EXPECT_THROW(sub->SetPage(page), core::Exception);  // its own page
  sub->SetPage(other);
  other->Subreports()->SetActiveSubreport(new Subreport(page));  // not registered: -1
  EXPECT_EQ(other->Subreports()->ActiveSubreport(), nullptr);
  delete other;  // the subreport forgets the page
  EXPECT_EQ(sub->PrintedPage(), nullptr);
  EXPECT_FALSE(Page(nullptr).IsSupportsGuidlines());
  EXPECT_TRUE(page->IsAcceptControls());
}

TEST(ReportTreeDiff, PreparedPageAttributes) {
  platform::text::FormatSettings format = platform::text::UserFormatSettings();
  format.DecimalSeparator = u'.';
  platform::text::SetUserFormatSettings(format);
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* dict = NewMemo(page, u"Dict");
  dict->SetBounds(10, 20, 30, 40);
  MemoView* copy = NewMemo(page, u"Copy");
  copy->SetBounds(10.0000001L, 25.5L, 30, 40);
  EXPECT_EQ(copy->Diff(dict), u" t=\"25.5\" u=\"\"");  // a text object always gives its text
  copy->SetAutoWidth(true);
  copy->SetWidth(99);
  copy->SetVisible(false);
  platform::fonts::Font bold;
  bold.Assign(copy->Font());
  bold.SetStyle({platform::fonts::FontStyle::Bold, platform::fonts::FontStyle::Italic});
  bold.SetName(u"A&B");
  copy->SetFont(bold);
  copy->SetTag(7);
  EXPECT_EQ(copy->Diff(dict),
            u" t=\"25.5\" Visible=\"0\" Font.Name=\"A&#38;B\" Font.Style=\"3\" ParentFont=\"0\" "
            u"Tag=\"7\" AutoWidth=\"1\" u=\"\"");
  // The whole text: the element's differing attributes, then the differences.
  const String all = copy->AllDiff(dict);
  EXPECT_EQ(all.rfind(u"Name=\"Copy\" Tag=\"7\" Top=\"25.5\" Width=\"99\"", 0), 0u)
      << core::U8(all);
  EXPECT_NE(all.find(u"Visible=\"False\""), String::npos) << core::U8(all);
  EXPECT_NE(all.find(u"AutoWidth=\"True\""), String::npos) << core::U8(all);
  EXPECT_FALSE(copy->RfComponentState().Has(ComponentStateFlag::SerializeToPreviewPages));

  auto* band = new NullBand(page);
  auto* bandDict = new NullBand(page);
  EXPECT_EQ(band->Diff(bandDict), u" t=\"0\"");  // a band always gives its top
  band->SetLeft(3);
  // The band's attributes, then the differences and the null band's own position.
  EXPECT_EQ(band->AllDiff(bandDict), u"Left=\"3\"  l=\"3\" t=\"0\" l=\"3\" t=\"0\"");
  platform::text::ResetUserFormatSettings();
}

TEST(ReportTreeState, ReportsAndPagesOfObjects) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* dialog = new DialogPage(&report);
  dialog->SetBounds(100, 100, 300, 300);
  MemoView* onDialog = NewMemo(dialog, u"M1");
  onDialog->SetBounds(5, 6, 10, 10);
  EXPECT_EQ(onDialog->AbsLeft(), 5);
  EXPECT_EQ(onDialog->GetPage(), dialog);
  EXPECT_EQ(onDialog->GetReport(), &report);
  EXPECT_EQ(onDialog->TopParent(), &report);
  EXPECT_EQ(report.TopParent(), nullptr);
  EXPECT_EQ(onDialog->Owner(), &report);  // the report owns every object of its tree
  EXPECT_EQ(onDialog->BaseName(), u"Memo");
  EXPECT_EQ(page->BaseName(), u"Page");
  EXPECT_EQ(report.GetDescription(), u"Report object");

  // A report page that belongs to a report without being its child.
  auto* loose = new ReportPage(nullptr);
  report.InsertComponent(loose);
  MemoView* onLoose = NewMemo(loose, u"M2");
  EXPECT_EQ(onLoose->GetReport(), nullptr);
  EXPECT_EQ(onLoose->GetGlobalReport(), &report);
  delete loose;

  auto* designed = Component::DesignCreate<MemoView>(page);
  EXPECT_TRUE(designed->IsDesigning());
  designed->SetRestrictions({Restriction::DontMove, Restriction::DontSize});
  designed->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(designed->Left(), 0);
  EXPECT_EQ(designed->Width(), 0);
  EXPECT_FALSE(NewMemo(page, nullptr)->IsDesigning());
}

TEST(ReportTreeState, SelectionListsOfTheDesigner) {
  struct SelectionRecorder : ISelectionList {
    void Remove(Component* c) override { removed.push_back(c); }
    int32_t Count() const override { return 1; }
    std::vector<Component*> removed;
  } designer, preview;
  Report report;
  auto* page = new ReportPage(&report);
  MemoView* memo = NewMemo(page, u"Memo1");
  memo->SetIsSelected(true);
  EXPECT_FALSE(memo->IsSelected());  // nothing attached
  report.SetPreviewSelection(&preview);
  memo->SetIsSelected(true);
  EXPECT_EQ(memo->SelectList(), &preview);
  memo->SetIsSelected(false);
  report.SetDesignerSelection(&designer);
  memo->SetIsSelected(true);
  EXPECT_EQ(memo->SelectList(), &designer);
  delete memo;  // leaves its list
  EXPECT_EQ(preview.removed.size(), 1u);
  EXPECT_EQ(designer.removed, std::vector<Component*>{memo});
}

TEST(ReportPresets, ExtendedPropertyLists) {
  ExtPropList empty;
  EXPECT_EQ(empty.Count(), 0);
  ExtPropList list;
  int reads = 0;
  list.AddProperty(u"ExpressionPreset", &platform::components::Persistent::StaticClassInfo(),
                   nullptr, [&reads](const platform::components::Persistent&) {
                     ++reads;
                     return nullptr;
                   });
  list.AddProperty(u"ExpressionPreset", nullptr, nullptr, nullptr);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetName(1), u"ExpressionPreset");
  EXPECT_EQ(list.GetTypInfo(0).Kind, platform::components::PropertyKind::Object);
  EXPECT_TRUE(list.GetGetMethod(0));
  EXPECT_FALSE(list.GetSetMethod(0));
  Report report;
  list.GetTypInfo(0).GetObject(report);
  EXPECT_EQ(reads, 1);
  list.SetName(1, u"Other");
  EXPECT_EQ(list.GetName(1), u"Other");
  EXPECT_EQ(list.GetTypInfo(1).Name, u"ExpressionPreset");
  EXPECT_THROW(list.GetName(2), platform::components::ListError);
}

// A cast to a second base, answered from the per-type memory after the first object of a
// type: the same pointer as dynamic_cast gives, for types whose second base lies at
// different distances, const or not, and null for a type without it.
struct CastTestRoot {
  virtual ~CastTestRoot() = default;
  int Root = 0;
};
struct CastTestSecond {
  virtual ~CastTestSecond() = default;
  int Second = 0;
};
struct CastTestNear : CastTestRoot, CastTestSecond {};
struct CastTestFarther : CastTestRoot, std::vector<int>, CastTestSecond {};
struct CastTestNone : CastTestRoot {};

TEST(TypeCasts, CastToASecondBaseEqualsDynamicCastForEveryType) {
  std::vector<std::unique_ptr<CastTestRoot>> objects;
  for (int round = 0; round < 3; ++round) {
    objects.push_back(std::make_unique<CastTestNear>());
    objects.push_back(std::make_unique<CastTestFarther>());
    objects.push_back(std::make_unique<CastTestNone>());
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& object : objects) {
      CastTestRoot* root = object.get();
      const CastTestRoot* constRoot = root;
      EXPECT_EQ(CastOnceAType<CastTestSecond>(root), dynamic_cast<CastTestSecond*>(root));
      EXPECT_EQ(CastOnceAType<const CastTestSecond>(constRoot),
                dynamic_cast<const CastTestSecond*>(constRoot));
      EXPECT_EQ(CastOnceAType<CastTestNear>(root), dynamic_cast<CastTestNear*>(root));
    }
  }
}

}  // namespace
}  // namespace qv::report

// The prepared-pages store against its XML: aliases and the dictionary, source pages,
// object elements of the two passes, pages written over, cut and paste, logical page
// numbers of single and double passes, anchors and outline moved with kept bands,
// appended stores, the file cache, page sizes, editing and the live-page cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/components/string_list.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/prepared/dictionary.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

const bool kStoreLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

using StoreNames = std::vector<core::String>;

TEST(PreparedDictionaryTest, AliasesShareNumbersPerLetterAndUseBounds) {
  (void)kStoreLibraryRegistered;
  Dictionary d;
  int objects[8];
  auto obj = [&](int i) { return reinterpret_cast<Component*>(&objects[i]); };
  struct Step {
    const char16_t* Base;
    const char16_t* Source;
    const char16_t* Alias;
  } steps[] = {
      {u"m", u"Page0.Memo1", u"m1"}, {u"m", u"Page0.Map1", u"m2"},  // memo and map share
      {u"b", u"Page0.MD", u"b1"},    {u"m", u"Page0.Memo2", u"m3"},
      {u"b", u"Page0.PF", u"b2"},  // four names held: the bounds join from here on
      {u"m", u"Page0.Memo3", u"m4"}, {u"p", u"Page0.Picture1", u"p1"},
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(d.AddUnique(s.Base, s.Source, obj(i)), s.Alias) << core::U8(s.Source);
    EXPECT_EQ(d.GetObject(s.Alias), obj(i));
    EXPECT_EQ(d.GetSourceName(s.Alias), s.Source);
    ++i;
  }
  EXPECT_TRUE(d.Contains(u"b0") && d.Contains(u"bA") && d.Contains(u"m0") && d.Contains(u"MA"));
  // The bounds answer the first source entry; unknown aliases nothing.
  EXPECT_EQ(d.GetObject(u"m0"), obj(0));
  EXPECT_EQ(d.GetSourceName(u"bA"), u"Page0.Memo1");
  EXPECT_EQ(d.GetObject(u"m9"), nullptr);
  EXPECT_EQ(d.GetSourceName(u"x1"), u"");
  // Thousands of one letter keep counting on ("m10" sorts between "m1" and "m2").
  for (int n = 5; n <= 5000; ++n) ASSERT_EQ(d.CreateUniqueName(u"m"), u"m5");
  core::String last;
  for (int n = 5; n <= 5000; ++n) last = d.AddUnique(u"m", u"Page0.M", obj(7));
  EXPECT_EQ(last, u"m5000");
  EXPECT_EQ(d.SourceCount(), 7 + 4996);
  d.Clear();
  EXPECT_EQ(d.NamesCount(), 0);
  EXPECT_EQ(d.AddUnique(u"m", u"Page0.Memo1", obj(0)), u"m1");
}

TEST(PreparedStoreTest, SourcePagesLinkBothWaysAndElementsCarryDifferences) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  MemoView* memo = r.AddText(md, u"Memo1", u"old");
  memo->SetDataField(u"Name");
  PreviewPages& pages = r.Pages();
  pages.AddSourcePage(r.page);
  ASSERT_EQ(pages.SourcePageCount(), 1);
  ReportPage* source = pages.SourcePage(0);
  EXPECT_EQ(source->OriginalComponent(), r.page);
  Component* bandCopy = md->OriginalComponent();
  ASSERT_NE(bandCopy, nullptr);
  EXPECT_EQ(bandCopy->OriginalComponent(), md);
  EXPECT_EQ(bandCopy->Parent(), source);
  EXPECT_EQ(md->AliasName(), u"b1");
  EXPECT_EQ(memo->AliasName(), u"m1");
  EXPECT_EQ(pages.Dictionary().GetSourceName(u"m1"), u"Page0.Memo1");
  auto* memoCopy = dynamic_cast<MemoView*>(memo->OriginalComponent());
  ASSERT_NE(memoCopy, nullptr);
  EXPECT_EQ(memoCopy->DataField(), u"");  // reading a prepared memo binds no data
  EXPECT_EQ(memoCopy->BaseName().rfind(u"TrpMemoView ", 0), 0u);

  pages.AddPageAction = AddPageAction::apAdd;
  pages.AddPage(r.page);
  auto* band = new MasterData(r.page);  // made after the copy: no source
  band->SetName(u"Late");
  band->SetBounds(0, 100, 200, 30);
  CustomEngine& engine = *r.report->GetEngine();
  md->SetTop(40);
  memo->SetText(u"new");
  engine.FinalPass = false;  // an earlier pass: positions only
  pages.AddObject(md);
  engine.FinalPass = true;
  pages.AddObject(md);
  pages.AddObject(band);
  foundation::XMLItem& page = *pages.PagesItem().GetItems(0);
  EXPECT_EQ(page.Name(), u"page0");
  ASSERT_EQ(page.Count(), 3);
  EXPECT_EQ(page.GetItems(0)->Name(), u"b1");
  EXPECT_EQ(page.GetItems(0)->GetPropAsFloat(u"t"), 40);
  ASSERT_EQ(page.GetItems(0)->Count(), 1);
  EXPECT_FALSE(page.GetItems(0)->GetItems(0)->PropExists(u"u"));
  EXPECT_EQ(page.GetItems(1)->GetItems(0)->Name(), u"m1");
  EXPECT_TRUE(page.GetItems(1)->GetItems(0)->PropExists(u"u"));
  EXPECT_EQ(page.GetItems(2)->Name(), u"TrpMasterData");

  ReportPage* live = pages.GetPage(0);
  ASSERT_EQ(live->ObjectCount(), 3);
  EXPECT_EQ(live->ObjectAt(1)->Name(), u"MD");
  EXPECT_NEAR(static_cast<double>(live->ObjectAt(1)->Top()), 40, 1e-9);
  auto* shown = dynamic_cast<MemoView*>(live->ObjectAt(1)->ObjectAt(0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Name(), u"Memo1");
  EXPECT_EQ(core::TrimRight(shown->GetText()), u"new");
  EXPECT_EQ(core::TrimRight(dynamic_cast<MemoView*>(live->ObjectAt(0)->ObjectAt(0))->GetText()),
            u"old");  // the first-pass element has the source's text
  EXPECT_EQ(live->ObjectAt(2)->Name(), u"Late");
  EXPECT_NEAR(static_cast<double>(live->ObjectAt(2)->Top()), 100, 1e-9);
  EXPECT_EQ(pages.GetPage(0), live);  // cached while no run is in progress
  // The run's end unlinks template and copies.
  pages.Finish();
  EXPECT_EQ(md->OriginalComponent(), nullptr);
  EXPECT_EQ(bandCopy->OriginalComponent(), nullptr);
  EXPECT_EQ(source->OriginalComponent(), nullptr);
}

TEST(PreparedStoreTest, PagesWrittenOverUnloadableFlagsAndEmptyPaste) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  PreviewPages& pages = r.Pages();
  pages.AddSourcePage(r.page);
  pages.AddPageAction = AddPageAction::apAdd;
  for (int i = 0; i < 3; ++i) pages.AddPage(r.page);
  ASSERT_EQ(pages.Count(), 3);
  EXPECT_FALSE(pages.PagesItem().GetItems(0)->Unloadable());
  EXPECT_FALSE(pages.PagesItem().GetItems(1)->Unloadable());
  EXPECT_TRUE(pages.PagesItem().GetItems(2)->Unloadable());
  pages.CurPage = 0;
  pages.AddPage(r.page);  // written over: nothing appended
  EXPECT_EQ(pages.Count(), 3);
  EXPECT_EQ(pages.CurPage, 1);
  pages.AddObject(md);
  pages.CutObjects(5);  // nothing from there on: "cutted" is empty
  ASSERT_GE(pages.XMLDoc().Root().Find(u"cutted"), 0);
  pages.PasteObjects(0, 0);
  EXPECT_EQ(pages.XMLDoc().Root().Find(u"cutted"), -1);
  EXPECT_EQ(pages.GetCurPosition(), 1);
  // Cut and paste move elements with their position: the first lands at the given Y.
  pages.CutObjects(0);
  pages.CurPage = 2;
  pages.PasteObjects(15, 300);
  EXPECT_EQ(pages.GetCurPosition(), 1);
  EXPECT_NEAR(static_cast<double>(pages.GetLastY(0)), 320, 1e-9);
  EXPECT_NEAR(pages.PagesItem().GetItems(2)->GetItems(0)->GetPropAsFloat(u"l"), 15, 1e-9);
}

TEST(PreparedStoreTest, LogicalPageNumbersInSingleAndDoublePass) {
  for (const bool doublePass : {false, true}) {
    EngineReport r;
    r.report->GetEngineOptions().DoublePass = doublePass;
    auto* pf = r.AddBand<PageFooter>(u"PF", 300, 20);
    r.AddBand<MasterData>(u"MD", 100, 400)->SetRowCount(5);  // two rows a page: 3 pages
    auto* page2 = new ReportPage(r.report.get());
    page2->SetName(u"Page2");
    page2->ResetPageNumbers = true;
    r.AddBand<MasterData>(u"MD2", 100, 600, page2)->SetRowCount(1);
    auto* pf2 = r.AddBand<PageFooter>(u"PF2", 300, 20, page2);
    std::vector<std::tuple<bool, int32_t, int32_t>> seen;  // final pass, number, total
    r.report->OnBeforePrint = [&](Component& object) {
      if (&object != pf && &object != pf2) return;
      auto& p = static_cast<PreviewPages&>(*r.report->PreviewPages());
      if (!r.report->GetEngine()->FinalPass) p.AddAnchor(u"first");
      seen.emplace_back(r.report->GetEngine()->FinalPass, p.GetLogicalPageNo(),
                        p.GetLogicalTotalPages());
    };
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    ASSERT_EQ(r.Pages().Count(), 4) << doublePass;
    foundation::XMLItem& numbers = r.Pages().Section(u"logicalpagenumbers");
    ASSERT_EQ(numbers.Count(), 4);
    const int32_t n[] = {1, 2, 3, 1};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(numbers.GetItems(i)->GetPropAsInteger(u"n"), n[i]);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(numbers.GetItems(i)->GetPropAsInteger(u"t"), 3);
    // The last group stays open in a single pass; the first pass closes it.
    EXPECT_EQ(numbers.GetItems(3)->PropExists(u"t"), doublePass);
    using Seen = std::tuple<bool, int32_t, int32_t>;
    std::vector<Seen> expected;
    if (doublePass) {
      expected = {{false, 1, 0}, {false, 2, 0}, {false, 3, 0}, {false, 1, 0},
                  {true, 1, 3},  {true, 2, 3},  {true, 3, 3},  {true, 1, 1}};
      // First-pass anchors outlive the clearing between the passes.
      EXPECT_EQ(r.Pages().Anchors().Count(), 4);
    } else {
      // While a page is open its group is too: totals come only with a reset.
      expected = {{true, 1, 0}, {true, 2, 0}, {true, 3, 0}, {true, 1, 0}};
    }
    EXPECT_EQ(seen, expected) << doublePass;
  }
}

TEST(PreparedStoreTest, AnchorsAndOutlineFollowAMovedBand) {
  EngineReport r;
  PreviewPages& pages = r.Pages();
  pages.AddPageAction = AddPageAction::apAdd;
  pages.AddPage(r.page);
  CustomEngine& engine = *r.report->GetEngine();
  const long double tops[] = {10, 500, 520};
  const char16_t* names[] = {u"a", u"b", u"B"};
  for (int i = 0; i < 3; ++i) {
    engine.CurY = tops[i];
    pages.AddAnchor(names[i]);
  }
  EXPECT_EQ(pages.GetAnchorCurPosition(), 2);
  EXPECT_EQ(pages.GetAnchorPage(u"b"), 1);
  EXPECT_EQ(pages.FindAnchor(u"b"), pages.Anchors().GetItems(2));  // the later one
  EXPECT_EQ(pages.GetAnchorPage(u"none"), 1);
  pages.ShiftAnchors(0, 30);  // the band that made the last two moves to the next page
  EXPECT_EQ(pages.GetAnchorPage(u"a"), 1);
  EXPECT_EQ(pages.Anchors().GetItems(1)->GetPropAsInteger(u"page"), 1);
  EXPECT_EQ(pages.Anchors().GetItems(1)->GetPropAsInteger(u"top"), 30);
  EXPECT_EQ(pages.Anchors().GetItems(2)->GetPropAsInteger(u"top"), 50);
  pages.DeleteAnchors(1);
  EXPECT_EQ(pages.Anchors().Count(), 2);
  pages.DeleteAnchors(5);  // no anchor after that index
  EXPECT_EQ(pages.Anchors().Count(), 2);

  auto& outline = static_cast<Outline&>(*pages.Outline());
  outline.AddItem(u"one", 10);
  outline.LevelUp();
  foundation::XMLItem* before = outline.GetCurPosition();
  outline.AddItem(u"two", 500);
  outline.AddItem(u"two.1", 520);
  outline.LevelRoot();
  outline.LevelUp();  // stays at the root
  ASSERT_EQ(outline.Count(), 2);
  outline.ShiftItems(nullptr, 0);
  outline.ShiftItems(before, 40);
  foundation::XMLItem* two = outline.Root().GetItems(1);
  EXPECT_EQ(two->GetPropAsInteger(u"page"), 1);
  EXPECT_EQ(two->GetPropAsInteger(u"top"), 40);
  EXPECT_EQ(two->GetItems(0)->GetPropAsInteger(u"page"), 1);
  EXPECT_EQ(two->GetItems(0)->GetPropAsInteger(u"top"), 60);
  core::String text;
  int32_t page = 7, top = 7;
  outline.GetItem(1, text, page, top);
  EXPECT_EQ(text, u"two");
  outline.DeleteItems(nullptr);
  EXPECT_EQ(outline.Count(), 2);
  outline.DeleteItems(before);
  EXPECT_EQ(outline.Count(), 1);
}

// A report of `rows` bands of 400 with an outline entry and an anchor per row.
void BuildAnchoredRows(EngineReport& r, int32_t rows) {
  auto* md = r.AddBand<MasterData>(u"MD", 100, 400);
  md->SetRowCount(rows);
  md->OutlineText = u"Line";
  r.report->OnBeforePrint = [&r, md](Component& object) {
    if (&object == md) static_cast<PreviewPages*>(r.report->PreviewPages())->AddAnchor(u"row");
  };
}

TEST(PreparedStoreTest, AppendedStoreShiftsPagesAnchorsOutlineAndLastY) {
  EngineReport first, second;
  BuildAnchoredRows(first, 3);   // 2 pages
  BuildAnchoredRows(second, 5);  // 3 pages
  ASSERT_TRUE(first.Prepare());
  ASSERT_TRUE(second.Prepare());
  ASSERT_EQ(first.Pages().Count(), 2);
  ASSERT_EQ(second.Pages().Count(), 3);
  PreviewPages& other = second.Pages();
  std::vector<int32_t> anchorPages, outlinePages;
  for (int32_t i = 0; i < other.Anchors().Count(); ++i)
    anchorPages.push_back(other.Anchors().GetItems(i)->GetPropAsInteger(u"page") + 2);
  foundation::XMLItem& otherOutline = static_cast<Outline&>(*other.Outline()).Root();
  for (int32_t i = 0; i < otherOutline.Count(); ++i)
    outlinePages.push_back(otherOutline.GetItems(i)->GetPropAsInteger(u"page") + 2);
  other.CurPage = 2;
  const long double otherLastY = other.GetLastY(0);
  other.CurPage = -1;
  const StoreNames lastNames = second.Names(2);
  PreviewPages& pages = first.Pages();
  EXPECT_FALSE(pages.IsCompositeReport());
  pages.AddFromPreviewPages(&other);
  EXPECT_TRUE(pages.IsCompositeReport());
  ASSERT_EQ(pages.Count(), 5);
  EXPECT_EQ(pages.PagesItem().GetItems(4)->Name(), u"TrpReportPage");
  EXPECT_EQ(first.Names(4), lastNames);
  EXPECT_EQ(pages.GetPage(4)->CompositeIndex(), 1);
  foundation::XMLItem& anchors = pages.Anchors();
  ASSERT_EQ(anchors.Count(), 8);
  auto& outline = static_cast<Outline&>(*pages.Outline());
  ASSERT_EQ(outline.Root().Count(), 8);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(anchors.GetItems(3 + i)->GetPropAsInteger(u"page"), anchorPages[size_t(i)]);
    EXPECT_EQ(outline.Root().GetItems(3 + i)->GetPropAsInteger(u"page"), outlinePages[size_t(i)]);
  }
  EXPECT_EQ(outlinePages.back(), 4);
  // A page added after the appended report starts below its last band.
  pages.AddPageAction = AddPageAction::apAdd;
  pages.AddPage(nullptr);
  EXPECT_EQ(pages.PagesItem().GetItems(5)->Name(), u"page-1");
  EXPECT_GT(otherLastY, 0);
  EXPECT_NEAR(static_cast<double>(pages.GetLastY(0)), static_cast<double>(otherLastY), 1e-9);
}

TEST(PreparedStoreTest, FileCacheUnloadsPagesAndReadsThemBack) {
  EngineReport plain, cached;
  for (EngineReport* r : {&plain, &cached}) {
    auto* md = r->AddBand<MasterData>(u"MD", 100, 100);
    md->SetRowCount(60);
    r->AddText(md, u"Memo1", u"[Line]");
  }
  cached.report->GetEngineOptions().UseFileCache = true;
  cached.report->GetEngineOptions().MaxMemSize = 0;  // unload at every new page
  ASSERT_TRUE(plain.Prepare());
  ASSERT_TRUE(cached.Prepare());
  ASSERT_EQ(cached.Pages().Count(), plain.Pages().Count());
  ASSERT_GT(cached.Pages().Count(), 4);
  foundation::XMLItem& items = cached.Pages().PagesItem();
  EXPECT_FALSE(items.GetItems(3)->Loaded());
  EXPECT_TRUE(items.GetItems(1)->Loaded());  // the first two stay
  for (int32_t i = 0; i < plain.Pages().Count(); ++i)
    EXPECT_EQ(cached.Texts(i, u"MD"), plain.Texts(i, u"MD")) << i;
  // An edited object pins its page in memory.
  ReportPage* page = cached.Pages().GetPage(3);
  auto* memo = dynamic_cast<MemoView*>(page->ObjectAt(0)->ObjectAt(0));
  ASSERT_NE(memo, nullptr);
  memo->SetText(u"edited");
  cached.Pages().ModifyObject(memo);
  cached.Pages().ClearPageCache();
  EXPECT_TRUE(items.GetItems(3)->Loaded());
  EXPECT_FALSE(items.GetItems(4)->Loaded());
  EXPECT_EQ(cached.Texts(3, u"MD").front(), u"edited");

  // Paging back and forth through unloaded pages does not grow the temporary file: each
  // page keeps its place there; a page changed after it was read back is written anew.
  cached.report->GetPreviewOptions().PagesInCache = 2;
  auto offsets = [&items] {
    std::vector<int64_t> out;
    for (int32_t i = 0; i < items.Count(); ++i)
      out.push_back(items.GetItems(i)->Loaded() ? -1 : items.GetItems(i)->Offset());
    return out;
  };
  for (int32_t i = 0; i < cached.Pages().Count(); ++i) cached.Pages().GetPage(i);
  cached.Pages().ClearPageCache();
  const std::vector<int64_t> settled = offsets();
  for (int pass = 0; pass < 3; ++pass) {
    for (int32_t i = cached.Pages().Count() - 1; i >= 0; --i) cached.Pages().GetPage(i);
    cached.Pages().ClearPageCache();
  }
  EXPECT_EQ(offsets(), settled);
  cached.Pages().CurPage = 5;
  cached.Pages().UpdatePageLastColumn(2, 10, false);
  cached.Pages().GetPage(5);
  cached.Pages().ClearPageCache();
  ASSERT_FALSE(items.GetItems(5)->Loaded());
  EXPECT_GT(items.GetItems(5)->Offset(), *std::max_element(settled.begin(), settled.end()));
  EXPECT_EQ(cached.Texts(5, u"MD"), plain.Texts(5, u"MD"));

  // Signature collection builds each source page once.
  SignaturePages& signatures = cached.Pages().GetSignaturePages();
  signatures.Activate();
  cached.Pages().ClearPageCache();
  EXPECT_NE(cached.Pages().GetPage(4), nullptr);
  EXPECT_EQ(cached.Pages().GetPage(5), nullptr);
  signatures.Deactivate();
  EXPECT_NE(cached.Pages().GetPage(5), nullptr);
}

TEST(PreparedStoreTest, PageSizesWithoutBuildingPages) {
  EngineReport r;
  PreviewPages& pages = r.Pages();
  pages.AddSourcePage(r.page);
  pages.AddPageAction = AddPageAction::apAdd;
  pages.AddPage(r.page);
  pages.AddPage(r.page);
  EXPECT_EQ(pages.GetPageSize(9), core::Point{});
  const core::Point a4 = pages.GetPageSize(0);
  EXPECT_EQ(a4.X, static_cast<int32_t>(std::lround(210 * 3.77953)));
  pages.UpdatePageDimension(0, 100, 150.5L, PrinterOrientation{});
  EXPECT_EQ(pages.PagesItem().GetItems(0)->GetProp(u"PaperWidth"), u"100");
  EXPECT_EQ(pages.PagesItem().GetItems(0)->GetProp(u"PaperHeight"), u"150.50");
  EXPECT_EQ(pages.GetPageSize(0),
            (core::Point{static_cast<int32_t>(std::lround(100 * 3.77953)),
                         static_cast<int32_t>(std::lround(150.5 * 3.77953))}));
  // A page that grew with its content: the pages built from its source take the size.
  pages.UpdatePageDimensions(r.page, 800, 1200);
  EXPECT_EQ(pages.GetPageSize(1), (core::Point{800, 1200}));
  EXPECT_NEAR(static_cast<double>(pages.GetPage(1)->PaperWidth()), 800 / 3.77953, 1e-6);
  EXPECT_NEAR(static_cast<double>(pages.GetPage(0)->PaperWidth()), 100, 1e-6);
  // The last column of a page.
  pages.CurPage = 1;
  pages.UpdatePageLastColumn(2, 350, false);
  int32_t column = 0;
  long double x = 0;
  pages.CurPage = -1;
  pages.GetLastColumnPos(column, x);
  EXPECT_EQ(column, 2);
  EXPECT_NEAR(static_cast<double>(x), 350, 1e-9);
}

TEST(PreparedStoreTest, EditedPagesAndTheCache) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 100);
  md->SetRowCount(40);
  ASSERT_TRUE(r.Prepare());
  PreviewPages& pages = r.Pages();
  const int32_t count = pages.Count();
  ASSERT_GE(count, 4);
  r.report->GetPreviewOptions().PagesInCache = 2;
  ReportPage* first = pages.GetPage(0);
  pages.LockPage();
  pages.GetPage(1);
  pages.GetPage(2);
  pages.GetPage(3);
  EXPECT_EQ(pages.GetPage(0), first);  // locked: never evicted
  pages.UnlockPage();
  // A page stored whole reads back with its edit.
  StoreNames names = r.Names(1);
  ASSERT_GT(names.size(), 2u);
  names[1] = u"Edited";
  ReportPage* page = pages.GetPage(1);
  page->ObjectAt(1)->SetName(u"Edited");
  pages.ModifyPage(1, page);
  EXPECT_EQ(pages.PagesItem().GetItems(1)->Name(), u"TrpReportPage");
  EXPECT_EQ(r.Names(1), names);
  // Inserting and deleting pages; the only page stays.
  pages.AddEmptyPage(0);
  EXPECT_EQ(pages.Count(), count + 1);
  EXPECT_EQ(pages.PagesItem().GetItems(0)->Name(), u"page0");
  EXPECT_TRUE(r.Names(0).empty());
  while (pages.Count() > 1) pages.DeletePage(0);
  pages.DeletePage(0);
  EXPECT_EQ(pages.Count(), 1);
}

// Every object of a live page with all its properties, depth first.
core::String PageText(ReportPage& page) {
  XMLSerializer serializer;
  serializer.SetSerializeDefaultValues(true);
  core::String text = serializer.WriteComponentStr(page);
  for (Component* object : page.AllObjects())
    text += u"\n" + object->Name() + u" " + serializer.WriteComponentStr(*object);
  return text;
}

// Page `index` built the plain way: a copy of its source page given the element's
// attributes, and every object read from its source's whole text and the element's.
void PlainObjects(PreviewPages& pages, foundation::XMLItem& item, Component& parent) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    foundation::XMLItem& element = *item.GetItems(i);
    Component* source = pages.Dictionary().GetObject(element.Name());
    ASSERT_NE(source, nullptr);
    XMLSerializer serializer;
    serializer.SetSerializeState(SerializeState::PreviewPages);
    Component* object =
        serializer.ReadComponentStr(nullptr, source->BaseName() + u" " + element.Text());
    ASSERT_NE(object, nullptr);
    object->SetName(source->Name());
    if (pages.PostProcessor().LoadValue(dynamic_cast<ReportComponent*>(object))) continue;
    object->SetParent(&parent);
    PlainObjects(pages, element, *object);
    object->UpdateBounds(false);
  }
}
std::unique_ptr<ReportPage> PlainPage(PreviewPages& pages, int32_t index) {
  foundation::XMLItem& item = *pages.PagesItem().GetItems(index);
  ReportPage* source = pages.SourcePage(std::stoi(core::U8(item.Name().substr(4))));
  std::unique_ptr<ReportPage> page(ReportPage::CreateInPreview(nullptr, pages.Report()));
  page->AssignToPrepared(source);
  page->SetName(source->Name());
  if (item.Text().size() > 10) XMLSerializer().XMLToObj(item.Text(), *page);
  PlainObjects(pages, item, *page);
  page->AlignChildren(false, page->MirrorMode);
  return page;
}

// A page kept live shows a change made to it; a page rebuilt does not.
MemoView* FirstText(PreviewPages& pages, int32_t index) {
  return dynamic_cast<MemoView*>(pages.GetPage(index)->ObjectAt(0)->ObjectAt(0));
}
void MarkPage(PreviewPages& pages, int32_t index) {
  FirstText(pages, index)->SetText(u"marked");
}
bool PageKept(PreviewPages& pages, int32_t index) {
  return core::TrimRight(FirstText(pages, index)->GetText()) == u"marked";
}
TEST(PreparedStoreTest, PagesReadAtRandomEqualThePagesWritten) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 150);
  md->SetRowCount(50);
  r.AddText(md, u"Row", u"Row [Line#]");
  r.AddText(md, u"Value", u"[<Line#> * 3]")->SetLeft(200);
  ASSERT_TRUE(r.Prepare());
  PreviewPages& pages = r.Pages();
  const int32_t count = pages.Count();
  ASSERT_GE(count, 6);
  // Each page built on its own, in order: the rows the engine wrote, one after another.
  std::vector<core::String> written;
  int32_t row = 0;
  for (int32_t i = 0; i < count; ++i) {
    pages.ClearPageCache();
    for (const core::String& text : r.Texts(i, u"MD"))
      if (text.rfind(u"Row ", 0) == 0) EXPECT_EQ(text, u"Row " + core::IntToStr(++row)) << i;
    written.push_back(PageText(*pages.GetPage(i)));
    EXPECT_EQ(written.back(), PageText(*PlainPage(pages, i))) << i;
  }
  EXPECT_EQ(row, 50);
  pages.ClearPageCache();

  PreviewOptions& options = r.report->GetPreviewOptions();
  for (int32_t inCache : {2, 5}) {
    options.PagesInCache = inCache;
    std::mt19937 random(11);
    for (int read = 0; read < 60; ++read) {
      const int32_t index = static_cast<int32_t>(random() % static_cast<uint32_t>(count));
      ASSERT_EQ(PageText(*pages.GetPage(index)), written[static_cast<size_t>(index)])
          << "page " << index << ", read " << read << ", " << inCache << " cached";
    }
    pages.ClearPageCache();
  }

  // The cache keeps the PagesInCache most recently read pages, no more.
  for (int32_t inCache : {1, 2, 5}) {
    options.PagesInCache = inCache;
    for (int32_t i = 0; i < count; ++i) MarkPage(pages, i);
    for (int32_t i = count - 1; i >= count - inCache; --i)
      EXPECT_TRUE(PageKept(pages, i)) << i << ", " << inCache << " cached";
    EXPECT_FALSE(PageKept(pages, count - inCache - 1)) << inCache << " cached";
    pages.ClearPageCache();
  }
  // Reading pages 0, 1, 2 with two cached frees page 0's live page.
  options.PagesInCache = 2;
  MarkPage(pages, 0);
  MarkPage(pages, 1);
  pages.GetPage(2);
  EXPECT_TRUE(PageKept(pages, 1));
  EXPECT_FALSE(PageKept(pages, 0));
  pages.ClearPageCache();
  // A lowered bound holds from the next page read.
  options.PagesInCache = 5;
  for (int32_t i = 0; i < 5; ++i) MarkPage(pages, i);
  options.PagesInCache = 2;
  pages.GetPage(5);
  EXPECT_TRUE(PageKept(pages, 4));
  EXPECT_FALSE(PageKept(pages, 3));
  pages.ClearPageCache();
  // A locked page does not take the place of the page just read, even with one cached.
  options.PagesInCache = 1;
  MarkPage(pages, 0);
  pages.LockPage();
  MarkPage(pages, 1);
  EXPECT_TRUE(PageKept(pages, 1));
  MarkPage(pages, 2);
  EXPECT_FALSE(PageKept(pages, 1));
  EXPECT_TRUE(PageKept(pages, 0));
  pages.UnlockPage();
  pages.ClearPageCache();
}

// Pages are built from the source page of the last run, the first time and again from
// what was kept of it: each time equal to a copy of that source page.
TEST(PreparedStoreTest, PagesTakeTheSourcePageOfTheLastRun) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 150);
  md->SetRowCount(3);
  r.AddText(md, u"Row", u"Row [Line#]");
  XMLSerializer serializer;
  serializer.SetSerializeDefaultValues(true);
  for (const long double width : {210.0L, 297.0L}) {
    r.page->SetPaperWidth(width);
    ASSERT_TRUE(r.Prepare());
    PreviewPages& pages = r.Pages();
    ReportPage* source = pages.SourcePage(0);
    ASSERT_NE(source, nullptr);
    std::unique_ptr<ReportPage> copy(ReportPage::CreateInPreview(nullptr, r.report.get()));
    copy->AssignToPrepared(source);
    copy->SetName(source->Name());
    for (int read = 0; read < 2; ++read) {
      pages.ClearPageCache();
      ReportPage& page = *pages.GetPage(0);
      EXPECT_NEAR(static_cast<double>(page.PaperWidth()), static_cast<double>(width), 0.01);
      EXPECT_EQ(serializer.WriteComponentStr(page), serializer.WriteComponentStr(*copy))
          << "width " << static_cast<double>(width) << ", read " << read;
    }
  }
}

}  // namespace
}  // namespace qv::report::enginetest

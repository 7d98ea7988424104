// Bands printed in parts: a text of two and a half pages in three parts that together hold
// every line once, an object below the first cut in the second part, a part-height frame
// in every part, an object taller than a page cut in the first part, and a text line
// taller than a page that ends the split instead of moving on forever.
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

core::String SplitLines(int count) {
  core::String text;
  for (int i = 1; i <= count; ++i) text += u"line " + core::IntToStr(i) + u"\r\n";
  return text;
}

// The objects of the parts of band `name`, page by page.
struct SplitPart {
  int32_t Page;
  long double BandTop, BandHeight;
  std::vector<Component*> Objects;
};

std::vector<SplitPart> SplitParts(EngineReport& r, core::StringView name) {
  std::vector<SplitPart> parts;
  for (int32_t p = 0; p < r.Pages().Count(); ++p) {
    ReportPage* page = r.Pages().GetPage(p);
    for (int32_t i = 0; page && i < page->ObjectCount(); ++i) {
      Component* band = page->ObjectAt(i);
      if (band->Name() != name) continue;
      SplitPart part{p, band->Top(), band->Height(), {}};
      for (int32_t j = 0; j < band->ObjectCount(); ++j) part.Objects.push_back(band->ObjectAt(j));
      parts.push_back(part);
    }
  }
  return parts;
}

Component* SplitFind(const SplitPart& part, core::StringView name) {
  for (Component* c : part.Objects)
    if (c->Name() == name) return c;
  return nullptr;
}

TEST(EngineSplitTest, TextInThreePartsWithAFrameAndAnObjectBelow) {
  script::library::RegisterScriptLibrary();
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 10, 100);
  md->SetRowCount(1);
  md->AllowSplit = true;
  md->Stretched = true;
  MemoView* text = r.AddText(md, u"Text", SplitLines(150));
  text->SetBounds(0, 0, 300, 20);
  text->SetStretchMode(StretchMode::ActualHeight);
  MemoView* frame = r.AddText(md, u"Frame", u"");
  frame->SetBounds(320, 0, 50, 20);
  frame->SetStretchMode(StretchMode::PartMaxHeight);
  MemoView* below = r.AddText(md, u"Below", u"the end");
  below->SetBounds(0, 40, 300, 20);
  for (int32_t i = 0; i < r.report->ObjectCount(); ++i)  // as the designer leaves the pages
    if (auto* page = dynamic_cast<ReportPage*>(r.report->ObjectAt(i)))
      page->AlignChildren(false, MirrorControlModes());
  const std::string before = SavedTemplate(*r.report);
  ASSERT_TRUE(r.report->GetEngine()->Run(false, false, nullptr))
      << core::U8(r.report->Errors().Text());
  EXPECT_EQ(SavedTemplate(*r.report), before);

  const std::vector<SplitPart> parts = SplitParts(r, u"MD");
  ASSERT_EQ(parts.size(), 3u);
  core::String joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].Page, static_cast<int32_t>(i));
    auto* piece = dynamic_cast<CustomMemoView*>(SplitFind(parts[i], u"Text"));
    ASSERT_NE(piece, nullptr) << i;
    joined += piece->GetText();
    if (!joined.empty() && joined.back() != u'\n') joined += u"\r\n";
    // The frame fills every part.
    Component* f = SplitFind(parts[i], u"Frame");
    ASSERT_NE(f, nullptr) << i;
    EXPECT_NEAR(static_cast<double>(f->Top() + f->Height()),
                static_cast<double>(parts[i].BandHeight), 0.01)
        << i;
  }
  EXPECT_EQ(core::TrimRight(joined), core::TrimRight(SplitLines(150)));
  // The object below the text follows it into the last part.
  EXPECT_EQ(SplitFind(parts[0], u"Below"), nullptr);
  EXPECT_EQ(SplitFind(parts[1], u"Below"), nullptr);
  Component* last = SplitFind(parts[2], u"Below");
  ASSERT_NE(last, nullptr);
  auto* lastText = SplitFind(parts[2], u"Text");
  EXPECT_GE(static_cast<double>(last->Top()),
            static_cast<double>(lastText->Top() + lastText->Height()) - 0.01);
}

TEST(EngineSplitTest, TallBandsObjectsBelowTheCutAndTallObjects) {
  EngineReport r;
  const long double body = (297 - 20) * 3.77953L;
  // Taller than a page without AllowSplit: printed in parts all the same.
  auto* md = r.AddBand<MasterData>(u"MD", 10, body + 300);
  md->SetRowCount(1);
  auto* box = new PictureView(md);
  box->SetName(u"Box");
  box->SetBounds(0, 0, 100, body + 100);  // fits on no page: cut in the first part
  MemoView* after = r.AddText(md, u"After", u"x");
  after->SetBounds(200, body + 150, 100, 20);  // below the first cut
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  const std::vector<SplitPart> parts = SplitParts(r, u"MD");
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_NE(SplitFind(parts[0], u"Box"), nullptr);
  EXPECT_EQ(SplitFind(parts[1], u"Box"), nullptr);
  EXPECT_EQ(SplitFind(parts[0], u"After"), nullptr);
  Component* moved = SplitFind(parts[1], u"After");
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR(static_cast<double>(moved->Top()), 150, 0.01);  // moved up by the cut
}

TEST(EngineSplitTest, ALineTallerThanThePageEnds) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 10, 100);
  md->SetRowCount(1);
  md->AllowSplit = true;
  md->Stretched = true;
  MemoView* huge = r.AddText(md, u"Huge", u"W\r\nW");
  huge->SetBounds(0, 0, 600, 20);
  huge->SetStretchMode(StretchMode::ActualHeight);
  huge->Font().SetSize(1000);  // one line is taller than the page body
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  EXPECT_LE(r.Pages().Count(), 3);
  const std::vector<SplitPart> parts = SplitParts(r, u"MD");
  ASSERT_FALSE(parts.empty());
  bool printed = false;
  for (const SplitPart& part : parts) printed = printed || SplitFind(part, u"Huge");
  EXPECT_TRUE(printed);
}

}  // namespace
}  // namespace qv::report::enginetest

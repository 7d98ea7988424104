// The rich text object: stored RTF written back unchanged through a template, expressions
// replaced by their values (longer delimiters, a value holding the opening text, RTF values)
// and the plain text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/richtext/rich_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report {
namespace {

// Runs during static initialization, before the tests, so that the streaming test finds the class
// registered and expressions have the script library. The tests need no set-up call of their own.
const bool kRichViewRegistered = [] {
  script::library::RegisterScriptLibrary();
  RegisterRichTextObject();
  return true;
}();

// Copies the characters without a terminating zero, so the result can be compared byte for byte
// with what ContentBytes returns.
std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The space after \b ends the control word and is not text, so the plain text has one space before
// "you": "Dear [Name], you owe [Amount]."
constexpr std::string_view kSampleRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dear [Name], {\\b you owe} "
    "[Amount].\\par}";

TEST(RichViewTest, StoredContentComesBackUnchanged) {
  (void)kRichViewRegistered;
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new RichView(page);
  view->SetName(u"Rich1");
  view->LoadContent(Bytes(kSampleRtf));
  // Differs from the default "[,]", so the check after loading shows that the delimiters were
  // streamed and not just left at their default.
  view->SetExpressionDelimiters(u"<%,%>");
  core::MemoryStream stream;
  report.SaveToStream(stream);
  // Saving leaves the position at the end of the data; without the rewind the load would find
  // nothing to read.
  stream.SetPosition(0);
  Report back;
  back.LoadFromStream(stream);
  auto* read = dynamic_cast<RichView*>(back.FindObject(u"Rich1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ContentBytes(), Bytes(kSampleRtf));
  EXPECT_EQ(read->ExpressionDelimiters(), u"<%,%>");
  // Saving and loading do not evaluate anything: the bracketed names are still there as text.
  EXPECT_NE(read->Text().find(u"Dear [Name], you owe [Amount]."), String::npos)
      << core::U8(read->Text());
  read->PlainText = true;
  EXPECT_EQ(read->GetComponentText(), read->Text());
  read->PlainText = false;
  // With PlainText off the component text is the RTF itself. It equals the source exactly because
  // reading the text does not count as a change, so the stored bytes are given back.
  EXPECT_EQ(core::U8(read->GetComponentText()), kSampleRtf);
}

TEST(RichViewTest, ExpressionsAreReplacedOnceEach) {
  struct Case {
    const char16_t* Delimiters;
    std::string_view Source;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {u"[,]", kSampleRtf, u"Dear Ann [x], you owe 12."},
      {u"<%,%>", "{\\rtf1\\ansi <%Name%> and <%Amount%>\\par}", u"Ann [x] and 12"},
      // Plain-text content.
      {u"[,]", "[Amount] left", u"12 left"},
  };
  // A fresh report and view for each case keep the content and delimiters of one case out of the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Source));
    Report report;
    // The name's value holds the opening text: it is not evaluated again.
    report.OnGetValue = [](const core::String& name, core::Variant& value) {
      if (name == u"Name") value = core::Variant(u"Ann [x]");
      if (name == u"Amount") value = core::Variant(12);
    };
    auto* view = new RichView(new ReportPage(&report));
    view->LoadContent(Bytes(c.Source));
    // Set after the content is loaded: the delimiters matter when the expressions are substituted,
    // not when the text is read.
    view->SetExpressionDelimiters(c.Delimiters);
    view->SubstituteExpressions();
    EXPECT_NE(view->Text().find(c.Expected), String::npos) << core::U8(view->Text());
  }
}

TEST(RichViewTest, RtfValuesInsertFormattedText) {
  Report report;
  report.OnGetValue = [](const core::String& name, core::Variant& value) {
    if (name == u"Bold") value = core::Variant(u"{\\rtf1\\ansi {\\b strong} words}");
  };
  auto* view = new RichView(new ReportPage(&report));
  view->LoadContent(Bytes("{\\rtf1\\ansi before [Bold] after\\par}"));
  view->SubstituteExpressions();
  EXPECT_NE(view->Text().find(u"strong words"), String::npos) << core::U8(view->Text());
  // Finding no "rtf1" in the plain text shows that the value was read as RTF and not inserted as
  // literal characters.
  EXPECT_EQ(view->Text().find(u"rtf1"), String::npos);
  // The substitution changed the document, so this RTF is written anew from it; the bold of the
  // inserted value has to survive that.
  const std::string rtf = core::U8(view->GetComponentText());
  EXPECT_NE(rtf.find("\\b"), std::string::npos);
}

TEST(RichViewTest, HeightFollowsTheLaidOutText) {
  Report report;
  auto* view = new RichView(new ReportPage(&report));
  view->SetBounds(0, 0, 300, 10);
  view->LoadContent(Bytes("{\\rtf1\\ansi \\par}"));
  // An empty text gives 0, not the 2 x GapY + 2 that is otherwise added around the rows.
  EXPECT_EQ(view->CalcHeight(), 0);  // only the paragraph mark
  view->LoadContent(Bytes("{\\rtf1\\ansi one line\\par}"));
  const long double one = view->CalcHeight();
  // With GapY at 1 the fixed part is 2 x 1 + 2 = 4, so the height must be at least 9, which leaves
  // 5 or more for the row itself.
  EXPECT_GE(one, 2 * view->GapY + 2 + 5);
  std::string longer = "{\\rtf1\\ansi ";
  for (int i = 0; i < 40; ++i) longer += "many words wrap here ";
  view->LoadContent(Bytes(longer + "\\par}"));
  const long double wrapped = view->CalcHeight();
  EXPECT_GT(wrapped, 3 * one);
  // The rows get Width - 2 x GapX: 300 - 4 = 296 before and 150 - 4 = 146 now. The same 160 words
  // need more rows, and the height is measured again for the new width.
  view->SetWidth(150);
  EXPECT_GT(view->CalcHeight(), wrapped);
}

TEST(RichViewTest, DrawsItsTextInsideItsRectangle) {
  Report report;
  auto* view = new RichView(new ReportPage(&report));
  // \fs counts half points, so \fs40 is 20 point text; 90 words of it need far more than the 40
  // units of height set below.
  std::string rtf = "{\\rtf1\\ansi\\fs40 ";
  for (int i = 0; i < 30; ++i) rtf += "dark words here ";
  view->LoadContent(Bytes(rtf + "\\par}"));
  view->SetBounds(10, 10, 200, 40);
  platform::graphics::ImageCanvas canvas(300, 200);
  // At scale 1 and offset 0 canvas pixels match the object's units, so the rectangle covers rows
  // 10 to 49.
  view->Draw(canvas, 1, 1, 0, 0);
  int inside = 0, below = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint32_t p = canvas.Pixel(x, y);
      const bool dark = (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80;
      if (!dark) continue;
      // The counts stay clear of the edges: rows 12 to 49 are inside and rows from 52 on are
      // below, while rows 50 and 51 are left out to tolerate a pixel or two at the border.
      if (y >= 12 && y < 50) ++inside;
      if (y >= 52) ++below;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(below, 0);  // clipped to the object's height
}

// Split at part heights, the parts hold every word once, in order; a part lower than a row
// still takes one row (clipped) so splitting advances.
TEST(RichViewTest, SplittingKeepsEveryWordOnceInOrder) {
  // At height 60 several rows fit a part, at 25 fewer. Height 4 is no more than the fixed 2 x GapY
  // + 2, so no whole row fits and the clipped-row rule has to keep the split moving.
  for (const long double partHeight : {60.0L, 25.0L, 4.0L}) {
    SCOPED_TRACE(static_cast<double>(partHeight));
    Report report;
    auto* view = new RichView(new ReportPage(&report));
    view->SetStretchMode(StretchMode::ActualHeight);
    view->SetBounds(0, 0, 200, 10);
    std::string rtf = "{\\rtf1\\ansi ";
    // A paragraph ends after w12, w25, w38 and w51, so breaks fall both inside paragraphs and near
    // their ends.
    for (int i = 0; i < 60; ++i) rtf += "w" + std::to_string(i) + (i % 13 == 12 ? "\\par " : " ");
    view->LoadContent(Bytes(rtf + "\\par}"));
    // The full height is taken before the split starts, since after DrawPart the object holds just
    // the current part.
    view->SetSaveHeight(view->CalcHeight());
    view->InitPart();
    String all;
    int parts = 0;
    // The limit of 200 turns a split that never advances into a failed check instead of an endless
    // loop.
    for (; parts < 200; ++parts) {
      view->SetHeight(partHeight);
      view->DrawPart();
      // The added space separates the last word of a part from the first of the next, and gives a
      // word at a part's end the trailing space the search below looks for.
      all += view->Text() + u" ";
      if (!view->HasNextDataPart(partHeight)) break;
    }
    EXPECT_LT(parts, 200);
    // The loop breaks before counting the last part, so three parts leave parts at 2; the check
    // asks for at least three.
    if (partHeight < 50) EXPECT_GT(parts, 1);
    size_t from = 0;
    for (int i = 0; i < 60; ++i) {
      // The trailing space keeps "w5 " from matching inside "w50 ".
      const String word = u"w" + core::IntToStr(i) + u" ";
      String spaced = all;
      for (char16_t& c : spaced)
        if (c == u'\r' || c == u'\n') c = u' ';
      const size_t at = spaced.find(word, from);
      ASSERT_NE(at, String::npos) << i << ": " << core::U8(spaced);
      EXPECT_EQ(spaced.find(word, at + 1), String::npos) << i;
      // Searching on from behind the word found proves the order; the search from at + 1 above
      // proves that the word does not come again.
      from = at + word.size();
    }
  }
}

// A paragraph broken between parts goes on at the indent of its wrapped rows (no first-line
// indent), and the last paragraph of each part loses its spacing before and after.
TEST(RichViewTest, PartsKeepTheWrappedIndentAndDropTheLastParagraphsSpacing) {
  Report report;
  auto* view = new RichView(new ReportPage(&report));
  view->SetStretchMode(StretchMode::ActualHeight);
  view->SetBounds(0, 0, 200, 10);
  // RTF measures these in twips, 20 to a point. The second paragraph's first row starts at 600 +
  // 300 twips, or 45 points, and its wrapped rows at 600, or 30 points.
  std::string rtf =
      "{\\rtf1\\ansi \\pard\\sb120\\sa240 first\\par \\pard\\li600\\fi300\\sb120\\sa240 ";
  for (int i = 0; i < 80; ++i) rtf += "w" + std::to_string(i) + " ";
  view->LoadContent(Bytes(rtf + "\\par}"));
  view->SetSaveHeight(view->CalcHeight());
  view->InitPart();
  std::vector<std::string> parts;
  for (int i = 0; i < 50; ++i) {
    view->SetHeight(100);
    view->DrawPart();
    parts.push_back(core::U8(view->GetComponentText()));
    if (!view->HasNextDataPart(100)) break;
  }
  // At least three parts give the loop below two or more that continue the broken paragraph, one
  // of them neither first nor last.
  ASSERT_GE(parts.size(), 3u);
  const auto count = [](const std::string& text, std::string_view word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  };
  // The first part: the first paragraph keeps its spacing, the broken one has none.
  EXPECT_EQ(count(parts[0], "\\sa240"), 1u) << parts[0];
  // The second paragraph begins in this part, so its first-line indent belongs here and must not
  // be dropped with the spacing.
  EXPECT_EQ(count(parts[0], "\\fi300"), 1u) << parts[0];
  // Later parts hold nothing but the continued paragraph: one \li600 for its wrapped indent, no
  // first-line indent, and no spacing after because it is also the part's last paragraph.
  for (size_t i = 1; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]);
    EXPECT_EQ(count(parts[i], "\\sa240"), 0u);
    EXPECT_EQ(count(parts[i], "\\fi300"), 0u);
    EXPECT_EQ(count(parts[i], "\\li600"), 1u);
  }
}

// The first object keeps what fits its height; the rest goes on in its FlowTo object,
// whose expressions were evaluated once already.
TEST(RichViewTest, FlowToTakesTheRestWithoutEvaluatingAgain) {
  Report report;
  int calls = 0;
  report.OnGetValue = [&calls](const core::String& name, core::Variant& value) {
    // The value looks like an expression itself, so a second evaluation would raise the count. The
    // comma puts the increment under the same if.
    if (name == u"V") value = core::Variant(u"[V]"), ++calls;
  };
  auto* page = new ReportPage(&report);
  auto* first = new RichView(page);
  auto* second = new RichView(page);
  first->SetBounds(0, 0, 200, 30);
  second->SetBounds(0, 100, 200, 300);
  first->SetFlowTo(second);
  std::string rtf = "{\\rtf1\\ansi ";
  for (int i = 0; i < 12; ++i) rtf += "line" + std::to_string(i) + " [V]\\par ";
  first->LoadContent(Bytes(rtf + "}"));
  first->GetData();
  // Twelve lines with one expression each: everything is evaluated before the text is divided,
  // including the lines that move on to the second object.
  EXPECT_EQ(calls, 12);
  // Turned off by the first object's GetData, so that a later GetData of the second leaves the
  // literal "[V]" alone.
  EXPECT_FALSE(second->AllowExpressions);
  EXPECT_NE(first->Text().find(u"line0"), String::npos);
  EXPECT_EQ(first->Text().find(u"line11"), String::npos);
  EXPECT_NE(second->Text().find(u"line11 [V]"), String::npos) << core::U8(second->Text());
  EXPECT_EQ(second->Text().find(u"line0 "), String::npos);
  delete second;
  // The deleted target must be forgotten by the object that flows into it, or FlowTo would keep a
  // dangling pointer.
  EXPECT_EQ(first->FlowTo(), nullptr);
}

// Printed by the engine, a text longer than a page continues on the next pages, each word
// once and in order.
TEST(RichViewTest, TheEngineSplitsALongTextAcrossPages) {
  enginetest::EngineReport r;
  Band* title = r.AddBand<ReportTitle>(u"Title", 0, 40);
  // The band has to stretch along with the view: both start 40 high, while the text needs more
  // than a page.
  title->Stretched = true;
  auto* view = new RichView(title);
  view->SetName(u"Rich1");
  view->SetBounds(0, 0, 300, 40);
  view->SetStretchMode(StretchMode::ActualHeight);
  std::string rtf = "{\\rtf1\\ansi\\fs28 ";
  for (int i = 0; i < 400; ++i) rtf += "w" + std::to_string(i) + (i % 9 == 8 ? "\\par " : " ");
  view->LoadContent(Bytes(rtf + "\\par}"));
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  ASSERT_GT(r.Pages().Count(), 1);
  String all;
  for (int32_t i = 0; i < r.Pages().Count(); ++i)
    for (Component* c : r.Pages().GetPage(i)->AllObjects())
      if (auto* v = dynamic_cast<RichView*>(c)) all += v->Text() + u" ";
  // Paragraph ends become spaces so that a word such as w8, the last of its paragraph, is still
  // followed by the space searched for.
  for (char16_t& c : all)
    if (c == u'\r' || c == u'\n') c = u' ';
  size_t from = 0;
  for (int i = 0; i < 400; ++i) {
    const String word = u"w" + core::IntToStr(i) + u" ";
    const size_t at = all.find(word, from);
    ASSERT_NE(at, String::npos) << i;
    EXPECT_EQ(all.find(word, at + 1), String::npos) << i;
    from = at + word.size();
  }
}

// Rich text objects of several reports used on threads at once: each document is read,
// substituted, measured, split and drawn under the one lock (the race checker's stress run).
TEST(RichViewTest, ObjectsOfSeveralReportsWorkOnThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 3;
  std::vector<std::unique_ptr<Report>> reports;
  std::vector<RichView*> views;
  for (int t = 0; t < kThreads; ++t) {
    reports.push_back(std::make_unique<Report>());
    // Captures t by value because the callback runs later, on a thread, when this loop's variable
    // is gone.
    reports.back()->OnGetValue = [t](const core::String& name, core::Variant& value) {
      if (name == u"T") value = core::Variant(t);
    };
    auto* view = new RichView(new ReportPage(reports.back().get()));
    view->SetStretchMode(StretchMode::ActualHeight);
    view->SetBounds(0, 0, 160, 30);
    views.push_back(view);
  }
  std::string rtf = "{\\rtf1\\ansi thread [T] ";
  for (int i = 0; i < 40; ++i) rtf += "w" + std::to_string(i) + (i % 10 == 9 ? "\\par " : " ");
  rtf += "\\par}";
  // Sized before the threads start, so the vector never reallocates under them; a thread writes to
  // its own element alone.
  std::vector<int> parts(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      RichView& view = *views[static_cast<size_t>(t)];
      platform::graphics::ImageCanvas canvas(200, 60);
      for (int round = 0; round < kRounds; ++round) {
        // Loaded anew in every round: the previous split left just its last part in the view, with
        // the expression already replaced.
        view.LoadContent(Bytes(rtf));
        view.SubstituteExpressions();
        view.SetSaveHeight(view.CalcHeight());
        view.InitPart();
        for (int part = 0; part < 100; ++part) {
          view.SetHeight(30);
          view.DrawPart();
          view.Draw(canvas, 1, 1, 0, 0);
          ++parts[static_cast<size_t>(t)];
          if (!view.HasNextDataPart(30)) break;
        }
      }
    });
  // The threads refer to the locals above, so they must end before the results are read and before
  // those locals are destroyed.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    // The texts differ in one digit, 0 to 3, so all threads should split into the same number of
    // parts.
    EXPECT_EQ(parts[static_cast<size_t>(t)], parts[0]) << t;
    // w39 is the last word, and after the split the view still holds the last part.
    EXPECT_NE(views[static_cast<size_t>(t)]->Text().find(u"w39"), String::npos);
  }
  // Three rounds with one part each would give exactly 3; more than that shows that the text
  // really was split.
  EXPECT_GT(parts[0], kRounds);
}

}  // namespace
}  // namespace qv::report

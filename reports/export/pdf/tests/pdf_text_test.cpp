// Memo text written line by line: block lines justified with TJ except the last of each
// paragraph, lines without spaces with Tj, and the text read back by pdftotext.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/list_control_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

int MemoOccurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ExportMemos(std::initializer_list<MemoView*> memos) {
  Report report;
  ReportPage page(&report);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  EXPECT_TRUE(e.Start());
  e.StartPage(&page, 0);
  for (MemoView* m : memos) e.ExportObject(m);
  e.FinishPage(&page, 0);
  e.Finish();
  return std::string(out.Data().begin(), out.Data().end());
}

TEST(PDFTextTest, BlockLinesAndTheTextBack) {
  MemoView block(nullptr);
  block.SetBounds(20, 20, 160, 200);
  block.SetHAlign(HAlign::haBlock);
  block.SetWordWrap(true);
  block.SetText(u"one two three four five six seven eight nine ten eleven twelve\nlast paragraph");
  const std::string pdf = ExportMemos({&block});
  const int justified = MemoOccurrences(pdf, "] TJ\r\n"), plain = MemoOccurrences(pdf, "> Tj\r\n");
  EXPECT_GE(justified, 1) << pdf.substr(0, 3000);
  // The last line of each paragraph: the end of the first one and "last paragraph".
  EXPECT_EQ(plain, 2) << pdf.substr(0, 3000);

  MemoView word(nullptr);
  word.SetBounds(20, 20, 300, 40);
  word.SetHAlign(HAlign::haBlock);
  word.SetText(u"Supercalifragilistic");
  const std::string single = ExportMemos({&word});
  EXPECT_EQ(MemoOccurrences(single, "] TJ\r\n"), 0);
  EXPECT_EQ(MemoOccurrences(single, "> Tj\r\n"), 1);

  if (test::FindProgram("pdftotext").empty()) return;
  MemoView mixed(nullptr);
  mixed.SetBounds(20, 400, 400, 60);
  mixed.SetText(u"Отчёт Report Αναφορά");
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/memo.pdf";
  const std::string text = ExportMemos({&mixed, &block});
  core::WriteFileAtomic(core::U16(path), std::string_view(text));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  EXPECT_NE(back.find("Отчёт Report Αναφορά"), std::string::npos) << back;
  EXPECT_NE(back.find("last paragraph"), std::string::npos) << back;
}

// The x of the first text position.
long double FirstTdX(const std::string& content) {
  const size_t td = content.find(" Td\r\n");
  if (td == std::string::npos) return -1;
  const size_t line = content.rfind('\n', td);
  return std::stold(content.substr(line == std::string::npos ? 0 : line + 1));
}

// Reaches the memo writer the way the field appearances do.
class MemoWriter : public PDFExport {
 public:
  std::string Write(CustomMemoView& memo, bool formMode, int32_t selected, long double* offset) {
    OutStream().Clear();
    const long double first = ExportMemoText(memo, formMode, selected);
    if (offset) *offset = first;
    return std::string(OutStream().Data().begin(), OutStream().Data().end());
  }
  std::string Fill(uint32_t color) { return Helper().Color2Fill(color); }
};

struct MemoWriterPage {
  Report report;
  ReportPage page{&report};
  MemoWriter e;
  core::MemoryStream out;
  MemoWriterPage() {
    e.Stream = &out;
    e.Compressed = false;
    EXPECT_TRUE(e.Start());
    e.StartPage(&page, 0);
  }
  ~MemoWriterPage() {
    e.FinishPage(&page, 0);
    e.Finish();
  }
};

TEST(PDFTextTest, FormModeAppearanceWithSelectedLine) {
  MemoWriterPage w;
  MemoView list(nullptr);
  list.SetBounds(100, 200, 120, 80);
  list.SetText(u"alpha\nbeta\ngamma");
  long double offset = -1;
  const std::string form = w.e.Write(list, true, 1, &offset);
  // Marked content instead of a clip, and nothing of the page's fill or frame.
  EXPECT_EQ(form.rfind("/Tx BMC\r\n", 0), 0u) << form;
  EXPECT_NE(form.find("EMC\r\n", form.size() - 5), std::string::npos) << form;
  EXPECT_EQ(form.find(" re\r\nW\r\n"), std::string::npos) << form;
  EXPECT_EQ(MemoOccurrences(form, "BT\r\n"), 3);
  // Positions from the form's corner: two pixels in, at 0.75 points a pixel.
  EXPECT_EQ(FirstTdX(form), 1.5L) << form;
  // One highlight box, drawn just before the second line, whose text takes the highlight
  // text colour.
  const std::string box = "q\r\n" + w.e.Fill(0xFF00000D) + "\r\n";
  ASSERT_EQ(MemoOccurrences(form, box), 1) << form;
  const size_t boxAt = form.find(box);
  const size_t secondBT = form.find("BT\r\n", form.find("BT\r\n") + 1);
  EXPECT_LT(form.find("BT\r\n"), boxAt);
  EXPECT_LT(boxAt, secondBT);
  EXPECT_NE(form.find(w.e.Fill(0xFF00000E), secondBT), std::string::npos);
  EXPECT_NE(form.find(" 90 "), std::string::npos) << form;  // the box is 0.75 x 120 wide
  // The first line's offset is the form's own, wherever the memo stands on the page.
  list.SetTop(500);
  long double moved = 0;
  EXPECT_EQ(w.e.Write(list, true, 1, &moved), form);
  EXPECT_EQ(moved, offset);

  // Without a selection no box; on the page the clip comes back and positions are absolute.
  EXPECT_EQ(MemoOccurrences(w.e.Write(list, true, -1, nullptr), box), 0);
  const std::string page = w.e.Write(list, false, -1, nullptr);
  EXPECT_EQ(page.find("/Tx BMC"), std::string::npos);
  EXPECT_NE(page.find(" re\r\nW\r\nn\r\n"), std::string::npos) << page;
  EXPECT_GE(FirstTdX(page), 75) << page;
}

TEST(PDFTextTest, NegativeGapAndTurnedTextAsRecordedRuns) {
  MemoWriterPage w;
  MemoView memo(nullptr);
  memo.SetBounds(40, 300, 300, 40);
  memo.SetGapX(-2);
  memo.SetText(u"negative gap words");
  const std::string page = w.e.Write(memo, false, -1, nullptr);
  EXPECT_NE(page.find("%--Vector Begin\r\nq\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Q\r\n%--Vector End\r\n"), std::string::npos) << page;
  // A run with spaces is stretched to its recorded length.
  EXPECT_NE(page.find("] TJ\r\n"), std::string::npos) << page;
  EXPECT_GE(FirstTdX(page), 28) << page;  // from the memo's left, 40 px
  EXPECT_EQ(MemoOccurrences(page, "%--Vector Begin"), MemoOccurrences(page, "%--Vector End"));

  // In an appearance the runs start from the form's corner; a turn writes its matrix.
  memo.SetRotation(90);
  const std::string form = w.e.Write(memo, true, -1, nullptr);
  EXPECT_EQ(form.rfind("/Tx BMC\r\n", 0), 0u) << form;
  EXPECT_NE(form.find("0 1 -1 0 "), std::string::npos) << form;
  EXPECT_NE(form.find(" cm\r\nBT\r\n"), std::string::npos) << form;
  EXPECT_LT(FirstTdX(form), 30) << form;

  if (test::FindProgram("pdftotext").empty()) return;
  MemoView pageMemo(nullptr);
  pageMemo.SetBounds(40, 300, 300, 40);
  pageMemo.SetGapX(-2);
  pageMemo.SetText(u"Отчёт negative gap");
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/gap.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(ExportMemos({&pageMemo})));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  EXPECT_NE(back.find("Отчёт negative gap"), std::string::npos) << back;
}

TEST(PDFTextTest, ListBoxAndComboBoxAsMemoText) {
  ListBoxView list(nullptr);
  list.SetBounds(40, 100, 200, 8 * 14 + 4);
  std::vector<String> items;
  for (int i = 0; i < 12; ++i) items.push_back(u"item " + core::U16(std::to_string(i)));
  list.SetItems(items);
  list.SetItemIndex(5);
  list.SetItemIndex(12);  // no such item: unchanged
  EXPECT_EQ(list.ItemIndex(), 5);
  list.SetTopLineIndex(3);

  ComboBoxView combo(nullptr);
  combo.SetBounds(40, 300, 200, 20);
  combo.SetItems({u"first", u"chosen"});
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), u"chosen");

  Report report;
  ReportPage page(&report);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  ASSERT_TRUE(e.Start());
  e.StartPage(&page, 0);
  e.ExportObject(&list);
  e.ExportObject(&combo);
  e.FinishPage(&page, 0);
  e.Finish();
  const std::string pdf(out.Data().begin(), out.Data().end());
  // Items 3 to 11 are written and the third of them, item 5, is highlighted; the combo box
  // shows its text alone.
  const size_t box = pdf.find("0 0.471 0.843 rg\r\n");
  ASSERT_NE(box, std::string::npos) << pdf.substr(0, 4000);
  EXPECT_EQ(pdf.find("0 0.471 0.843 rg\r\n", box + 1), std::string::npos);
  size_t bt = 0;
  int before = 0;
  for (size_t at = pdf.find("BT\r\n"); at != std::string::npos && at < box;
       at = pdf.find("BT\r\n", at + 1))
    ++before, bt = at;
  EXPECT_EQ(before, 2) << bt;
  EXPECT_EQ(MemoOccurrences(pdf, "BT\r\n"), 9 + 1);

  if (test::FindProgram("pdftotext").empty()) return;
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/list.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(pdf));
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  EXPECT_EQ(back.rfind("item 3", 0), 0u) << back;
  EXPECT_EQ(back.find("item 2"), std::string::npos) << back;
  EXPECT_NE(back.find("chosen"), std::string::npos) << back;
  EXPECT_EQ(back.find("first"), std::string::npos) << back;
}

TEST(PDFTextTest, ActiveHighlightFontForTheTextOnly) {
  MemoWriterPage w;
  MemoView memo(nullptr);
  memo.SetBounds(20, 20, 300, 60);
  memo.SetText(u"flagged");
  memo.Font().SetSize(10);
  Highlight& h = memo.GetHighlight();
  h.Font().SetSize(20);
  h.Font().SetColor(0x0000FF);
  const std::string inactive = w.e.Write(memo, false, -1, nullptr);
  EXPECT_NE(inactive.find(" 10 Tf"), std::string::npos) << inactive;
  h.Active = true;
  const std::string active = w.e.Write(memo, false, -1, nullptr);
  EXPECT_NE(active.find(" 20 Tf"), std::string::npos) << active;
  EXPECT_NE(active.find(w.e.Fill(0x0000FF) + "\r\n"), std::string::npos) << active;
  EXPECT_EQ(memo.Font().Size(), 10);
  h.ApplyFont = false;
  EXPECT_NE(w.e.Write(memo, false, -1, nullptr).find(" 10 Tf"), std::string::npos);
}

// Words of Latin, Cyrillic, Greek and Arabic memos and of turned (metafile) text, read back
// by pdftotext in reading order and with their boxes: each word lies over its memo, a
// left-aligned line starts and a right-aligned one ends within a point of the memo's gap.
TEST(PDFTextTest, WordsBackInTheirPlaces) {
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  Report report;
  ReportPage page(&report);
  struct Case {
    std::u16string Text;
    long double Left, Top, Width, Height;
    bool Right = false, Turned = false;
    std::vector<std::string> Words;
    std::unique_ptr<MemoView> Memo;
  };
  std::vector<Case> cases;
  cases.push_back({u"Latin words", 40, 40, 300, 30, false, false, {"Latin", "words"}, {}});
  cases.push_back({u"Кириллица текст", 40, 100, 300, 30, false, false, {"Кириллица", "текст"}, {}});
  cases.push_back({u"Ελληνικά λόγια", 40, 160, 300, 30, false, false, {"Ελληνικά", "λόγια"}, {}});
  cases.push_back({u"مرحبا بالعالم", 40, 220, 300, 30, true, false, {"مرحبا", "بالعالم"}, {}});
  cases.push_back({u"Turned text", 450, 60, 40, 300, false, true, {"Turned", "text"}, {}});
  for (Case& c : cases) {
    c.Memo = std::make_unique<MemoView>(nullptr);
    MemoView& m = *c.Memo;
    m.SetBounds(c.Left, c.Top, c.Width, c.Height);
    m.Font().SetName(u"DejaVu Sans");
    m.SetText(c.Text);
    if (c.Right) {
      m.SetHAlign(HAlign::haRight);
      m.SetRTLReading(true);
    }
    if (c.Turned) m.SetRotation(90);
  }
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.SetEmbeddedFonts(true);
  ASSERT_TRUE(e.Start());
  e.StartPage(&page, 0);
  for (Case& c : cases) e.ExportObject(c.Memo.get());
  e.FinishPage(&page, 0);
  e.Finish();
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/words.pdf";
  core::WriteFileAtomic(
      core::U16(path),
      std::string_view(reinterpret_cast<const char*>(out.Data().data()), out.Data().size()));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  // The text in reading order, right-to-left runs included.
  std::string plain;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, plain), 0) << plain;
  for (const Case& c : cases)
    if (!c.Turned) EXPECT_NE(plain.find(core::U8(c.Text)), std::string::npos) << plain;
  std::string html;
  ASSERT_EQ(test::RunProgram({"pdftotext", "-bbox", path, "-"}, html), 0) << html;
  struct Word {
    double XMin, YMin, XMax, YMax;
    std::string Text;
  };
  std::vector<Word> words;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
      "([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), (*it)[5]});
  // Page points from the top: the export's X and Y with its margin offsets.
  const double mx = 0.05 * double(page.LeftMargin()), my = 0.05 * double(page.TopMargin());
  for (const Case& c : cases) {
    const double left = mx + 0.75 * double(c.Left), top = my + 0.75 * double(c.Top);
    const double right = left + 0.75 * double(c.Width), bottom = top + 0.75 * double(c.Height);
    const double gap = 0.75 * double(c.Memo->GapX());
    double first = 1e9, last = -1e9;
    for (const std::string& w : c.Words) {
      // Boxed words keep the order their glyphs stand in: right-to-left words reversed.
      std::u16string visual = core::U16(w);
      if (c.Right) std::reverse(visual.begin(), visual.end());
      const auto found = std::find_if(words.begin(), words.end(),
                                      [&](const Word& x) { return x.Text == core::U8(visual); });
      ASSERT_NE(found, words.end()) << w << "\n" << html;
      EXPECT_GE(found->XMin, left - 1) << w;
      EXPECT_LE(found->XMax, right + 1) << w;
      EXPECT_GE(found->YMin, top - 1) << w;
      EXPECT_LE(found->YMax, bottom + 1) << w;
      first = std::min(first, found->XMin);
      last = std::max(last, found->XMax);
    }
    if (c.Turned) continue;
    if (c.Right)
      EXPECT_NEAR(last, right - gap, 1) << core::U8(c.Text);
    else
      EXPECT_NEAR(first, left + gap, 1) << core::U8(c.Text);
  }
}

// Lines of mixed direction, written as text straight and through the memo's metafile (a tag
// sends it there, where the layout's outputs come in display order): pdftotext reads each
// back in reading order (less the embedding marks it adds), left-to-right paragraphs on a
// page of their own, as it takes a page's direction from most of its characters.
TEST(PDFTextTest, MixedDirectionLinesReadBackInReadingOrder) {
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  const struct {
    const char16_t* Line;
    bool RightToLeft;
  } lines[] = {{u"abc \u05D0\u05D1\u05D2 def", false},
               {u"Total 2024: \u05E1\u05DA \u05D4\u05DB\u05DC", false},
               {u"The word \u0645\u0631\u062D\u0628\u0627 means hello", false},
               {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true},
               {u"\u05E9\u05DC\u05D5\u05DD 123 \u05E2\u05D5\u05DC\u05DD", true},
               {u"\u05D4\u05DE\u05D7\u05D9\u05E8 (\u05DB\u05D5\u05DC\u05DC) 45", true}};
  for (const bool tagged : {false, true}) {
    SCOPED_TRACE(tagged ? "through the metafile" : "as text");
    Report report;
    ReportPage page(&report);
    std::vector<std::unique_ptr<MemoView>> memos;
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    e.Compressed = false;
    ASSERT_TRUE(e.Start());
    for (const bool rightToLeft : {false, true}) {
      e.StartPage(&page, rightToLeft ? 1 : 0);
      long double top = 40;
      for (const auto& l : lines) {
        if (l.RightToLeft != rightToLeft) continue;
        auto memo = std::make_unique<MemoView>(nullptr);
        memo->SetBounds(40, top, 500, 30);
        top += 60;
        memo->Font().SetName(u"DejaVu Sans");
        memo->SetRTLReading(l.RightToLeft);
        if (l.RightToLeft) memo->SetHAlign(HAlign::haRight);
        memo->SetAllowHTMLTags(tagged);
        memo->SetText(tagged ? u"<i></i>" + core::String(l.Line) : core::String(l.Line));
        e.ExportObject(memo.get());
        memos.push_back(std::move(memo));
      }
      e.FinishPage(&page, rightToLeft ? 1 : 0);
    }
    e.Finish();
    const std::string pdf(out.Data().begin(), out.Data().end());
    test::TempDir dir;
    const std::string path = core::U8(dir.Path()) + "/mixed.pdf";
    core::WriteFileAtomic(core::U16(path), std::string_view(pdf));
    for (const char* number : {"1", "2"}) {
      std::string back;
      ASSERT_EQ(test::RunProgram({"pdftotext", "-f", number, "-l", number, path, "-"}, back), 0)
          << back;
      // Words in reading order: pdftotext's lines, less the embedding marks it adds and
      // the blanks it puts inside them.
      const auto words = [](core::String text) {
        for (char16_t& c : text)
          if (c == u'\n' || c == u'\f' || (c >= 0x202A && c <= 0x202E)) c = u' ';
        std::vector<core::String> list;
        for (size_t at = 0; at < text.size();) {
          const size_t end = std::min(text.find(u' ', at), text.size());
          if (end > at) list.push_back(text.substr(at, end - at));
          at = end + 1;
        }
        return list;
      };
      std::vector<core::String> expected;
      for (const auto& l : lines)
        if (l.RightToLeft == (number[0] == '2'))
          for (core::String& w : words(l.Line)) expected.push_back(std::move(w));
      EXPECT_EQ(words(core::U16(back)), expected) << "page " << number << "\n" << back;
    }
  }
}

// A memo whose font (Arial, served by Liberation Sans) lacks Chinese and an emoji, with a
// tab: the text layout sets them, each character the font lacks in a family that has it,
// which the file embeds though the export embeds no fonts; all of it reads back.
TEST(PDFTextTest, FallbackFamiliesAreEmbeddedAndTabsAreRoom) {
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  if (test::FindProgram("pdffonts").empty()) QV_PEER_MISSING() << "pdffonts is not installed";
  MemoView memo(nullptr);
  memo.SetBounds(40, 40, 500, 30);
  memo.SetText(u"Item\t42 \u4E2D\u6587 \U0001F600 end");
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/fallback.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(ExportMemos({&memo})));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  for (const char* word : {"Item", "42", "\u4E2D\u6587", "\U0001F600", "end"})
    EXPECT_NE(back.find(word), std::string::npos) << word << "\n" << back;
  EXPECT_EQ(back.find('\t'), std::string::npos) << back;
  std::string fonts;
  ASSERT_EQ(test::RunProgram({"pdffonts", path}, fonts), 0) << fonts;
  // The memo's own font as the export leaves it (not embedded), the two that stand in
  // embedded.
  int embedded = 0, named = 0;
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("CID TrueType") == std::string::npos) continue;
    (std::regex_search(line, std::regex("CID TrueType +Identity-H +yes")) ? embedded : named)++;
  }
  EXPECT_EQ(embedded, 2) << fonts;
  EXPECT_EQ(named, 1) << fonts;
}

}  // namespace
}  // namespace qv::report

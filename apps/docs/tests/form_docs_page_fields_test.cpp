// The Docs window edited under page-number fields: every footer (none, PAGE, "Page X of Y",
// NUMPAGES in the header) over a one-page table, a one-page numbered list and a document of
// 35 pages, typed into at the end and at the start, a list item promoted and a page's worth
// deleted. The layout ends without a fault in the pages a fresh print layout makes, with the
// page count shown in the fields, and every key typed is in the text. Also: a layout fault
// followed by keys and Undo, notes, a table above the notes, and typing below a wrapped shape
// or frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/docs/form_docs.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/input_events.h"
#include "platform/ui/views/rich_text_editor.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
using core::String;

std::string Field(const char* name) {
  return std::string("{\\field{\\*\\fldinst ") + name + "}{\\fldrslt 1}}";
}

// The header and footer groups of each case.
std::string Margins(int kind) {
  switch (kind) {
    case 1:
      return "{\\footer\\pard\\qc Page " + Field("PAGE") + "\\par}";
    case 2:
      return "{\\footer\\pard\\qc Page " + Field("PAGE") + " of " + Field("NUMPAGES") + "\\par}";
    case 3:
      return "{\\header\\pard\\qr " + Field("NUMPAGES") + " pages\\par}";
    default:
      return "";
  }
}

const char* const kFooters[] = {"no footer", "PAGE", "PAGE and NUMPAGES", "NUMPAGES in a header"};
const char* const kDocuments[] = {"a table", "a numbered list", "35 pages"};

// The list table of a decimal list of two levels.
const char kLists[] =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4"
    "\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";

std::string ListItems(int count, const std::string& tag) {
  std::string rtf;
  for (int i = 1; i <= count; ++i)
    rtf += "\\pard\\plain\\ls1\\ilvl" + std::string(i == 2 ? "1" : "0") + " Item " + tag +
           std::to_string(i) + "\\par\n";
  return rtf;
}

std::string TableRows(const std::string& tag) {
  std::string rtf;
  for (int row = 1; row <= 3; ++row)
    rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\plain\\intbl Cell " + tag +
           std::to_string(row) + "a\\cell Cell b\\cell Cell c\\cell\\row\n";
  return rtf;
}

std::string DocumentRtf(int document, int margins) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}" + std::string(kLists) +
      "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n\\sectd " +
      Margins(margins) + "\n\\pard\\plain First paragraph of the document.\\par\n";
  if (document == 0) rtf += TableRows("t");
  if (document == 1) rtf += ListItems(4, "l");
  if (document == 2) {
    for (int page = 1; page <= 35; ++page) {
      if (page == 1) rtf += ListItems(3, "0.");  // in view at the start
      for (int i = 1; i <= 4; ++i)
        rtf += "\\pard\\plain Page " + std::to_string(page) + " paragraph " + std::to_string(i) +
               ", with words enough to wrap across the width of the page at least once and "
               "a little more.\\par\n";
      if (page % 5 == 1) rtf += TableRows(std::to_string(page) + ".");
      if (page % 5 == 3) rtf += ListItems(4, std::to_string(page) + ".");
      if (page < 35) rtf += "\\pard\\plain\\page\\par\n";
    }
  }
  return rtf + "\\pard\\plain Last paragraph.\\par}";
}

class FormDocsPageFields : public ::testing::Test {
 protected:
  FormDocs& Form() { return fixture.Form(); }
  ui::RichTextEditorView& Editor() { return Form().Editor(); }
  wp::DocumentModel& Model() { return *Form().Control().DocumentModel(); }
  wp::PieceTable& Story() { return *static_cast<wp::PieceTable*>(Model().MainPart()); }
  // Read while the worker is held: the worker counts the lists as it lays them out.
  String Text() {
    wp::DocumentLayoutHold hold(Model());
    return Story().GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(&Story(), 0),
        wp::DocumentModelPosition::FromLogPosition(&Story(), Story().DocumentEndLogPosition()));
  }
  String FaultText() {
    return Form().FaultBar() && Form().FaultBar()->Visible() ? Form().FaultBar()->Text() : String();
  }
  // A frame and the event loop, as after each key.
  void Frame() {
    Editor().Render();
    FormDocsFixture::Spin(5);
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      const char16_t ch = char16_t(*c);
      Editor().UserKey(ch == u' ' ? 0x20 : uint16_t(ch & ~0x20), 0, String(1, ch));
      Frame();
    }
  }
  // The first paragraph at or after `from` in a list.
  int32_t ListParagraph(int32_t from) {
    for (int32_t i = from; i < Story().Paragraphs().Count(); ++i)
      if (static_cast<wp::Paragraph*>(Story().Paragraphs().GetItem(i))->IsInList()) return i;
    return -1;
  }

  // The layout at rest: no fault, the pages of a fresh print layout, and the count in
  // every page's page-count field.
  void ExpectTheLayoutOfTheText(const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(fixture.WaitForLayout(60000));
    Frame();
    ASSERT_TRUE(fixture.WaitForLayout(60000));
    EXPECT_EQ(FaultText(), String()) << core::U8(FaultText());
    wp::RichTextViewBase* view = Form().Adapter().View();
    ASSERT_NE(view, nullptr);
    wp::RichTextViewLayoutHold hold(*view);
    const wp::DocumentLayout& layout = view->DocumentLayout();
    wp::BrickDocumentPrinter printer(Model());
    printer.Format();
    const int32_t pages = printer.GetDocumentLayout()->Pages.Count();
    EXPECT_EQ(layout.Pages.Count(), pages);
    EXPECT_EQ(wp::DumpPageBreaks(layout, &Story()),
              wp::DumpPageBreaks(*printer.GetDocumentLayout(), &Story()));
    EXPECT_EQ(Model().ExtendedDocumentProperties().Pages, pages);
    for (int32_t i = 0; i < layout.Pages.Count(); ++i) EXPECT_EQ(layout.Pages[i]->NumPages, pages);
  }

  FormDocsFixture fixture;
};

TEST_F(FormDocsPageFields, EditsUnderEveryFooterLayOutWithoutFaultAndKeepTheKeys) {
  for (int document = 0; document < 3; ++document) {
    for (int margins = 0; margins < 4; ++margins) {
      SCOPED_TRACE(std::string(kDocuments[document]) + ", " + kFooters[margins]);
      const String path = fixture.Dir().Write(
          u"doc" + core::IntToStr(document) + u"_" + core::IntToStr(margins) + u".rtf",
          DocumentRtf(document, margins));
      fixture.Open(path);
      Editor().SetClientSize(900, 700);
      ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("opened"));
      // A click in the page, Ctrl+End and three letters.
      Editor().UserMouse(ui::RichTextMouseKind::Down, 300, 150);
      Editor().UserMouse(ui::RichTextMouseKind::Up, 300, 150);
      Editor().UserKey(0x23, ui::ShiftBits::Ctrl);
      Type("abc");
      ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("typed at the end"));
      EXPECT_NE(Text().find(u"Last paragraph.abc"), String::npos);
      // Ctrl+Home and three letters.
      Editor().UserKey(0x24, ui::ShiftBits::Ctrl);
      Type("xyz");
      ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("typed at the start"));
      EXPECT_EQ(Text().find(u"xyzFirst paragraph"), 0u);
      // Shift+Tab at the start of the second list item (on level 2).
      const int32_t item = ListParagraph(0);
      if (item >= 0) {
        const auto& second = *static_cast<wp::Paragraph*>(Story().Paragraphs().GetItem(item + 1));
        Model().GetSelection()->SetInterval(second.LogPosition(), second.LogPosition());
        Frame();
        Editor().UserKey(0x09, ui::ShiftBits::Shift);
        Frame();
        ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("Shift+Tab in the list"));
        EXPECT_EQ(static_cast<wp::Paragraph*>(Story().Paragraphs().GetItem(item + 1))
                      ->GetListLevelIndex(),
                  0);
      }
      // A page's worth deleted (the second half of a short document), then a letter.
      const int32_t count = Story().Paragraphs().Count();
      const int32_t from = document == 2 ? 12 : 1;
      const int32_t to = document == 2 ? 19 : count - 2;
      const int32_t start = Story().Paragraphs().GetItem(from)->LogPosition();
      const int32_t end = Story().Paragraphs().GetItem(to)->LogPosition();
      Model().GetSelection()->SetInterval(start, end);
      Editor().UserKey(0x2E, 0);
      Frame();
      const int32_t left = Story().DocumentEndLogPosition();
      const auto qs = [&] {
        const String text = Text();
        return std::count(text.begin(), text.end(), u'q');
      };
      const auto before = qs();
      Type("q");
      ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("a page deleted"));
      EXPECT_EQ(Story().DocumentEndLogPosition(), left + 1);
      EXPECT_EQ(qs(), before + 1);
      EXPECT_EQ(Text().find(u"xyzFirst paragraph"), 0u);
      if (HasFatalFailure() || FaultText().size()) return;
    }
  }
}

// The pixels of the editor dark enough to be text: a page drawn white has none.
int DarkPixels(const ui::Snapshot& shot) {
  int dark = 0;
  for (const uint32_t pixel : shot.Pixels)
    dark += ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
  return dark;
}

// A layout that faults after an edit: the fault is shown once however many keys follow,
// the page keeps showing what was laid out, the keys typed meanwhile are edits in the text,
// and the next change (Undo) lays the document out again and draws it.
TEST_F(FormDocsPageFields, AfterALayoutFaultTheKeysAreKeptAndTheNextChangeDrawsThePages) {
  fixture.Open(fixture.Dir().Write(u"fault.rtf", DocumentRtf(0, 2)));
  Editor().SetClientSize(900, 700);
  ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("opened"));
  Frame();
  const int drawn = DarkPixels(Editor().Grab());
  ASSERT_GT(drawn, 100);
  // The faults reported, counted on their way to the window.
  int reports = 0;
  platform::threading::FaultHandler shown = platform::threading::SetFaultHandler(nullptr);
  platform::threading::SetFaultHandler(shown);
  const platform::threading::ScopedFaultHandler counting(
      [&](const void* owner, std::exception_ptr error) {
        ++reports;
        if (shown) shown(owner, std::move(error));
      });
  // While armed, every page the layout finishes fails.
  wp::RichTextViewBase& view = *Form().Adapter().View();
  struct Injection {
    wp::RichTextViewBase& view;
    std::atomic<bool> failing{false};
    uint64_t token = 0;
    explicit Injection(wp::RichTextViewBase& v) : view(v) {
      wp::RichTextViewLayoutHold hold(view);
      token = view.Formatter()->PageFormattingComplete.Add([this](wp::Page*, bool) {
        if (failing) throw std::runtime_error("injected layout fault");
      });
    }
    ~Injection() {
      wp::RichTextViewLayoutHold hold(view);
      view.Formatter()->PageFormattingComplete.Remove(token);
    }
  } injection(view);
  std::atomic<bool>& failing = injection.failing;
  // The keys as the event dispatch delivers them: their faults are the window's.
  const platform::threading::FaultScope scope(Form().FaultOwner());
  Editor().UserKey(0x23, ui::ShiftBits::Ctrl);
  Frame();
  failing = true;
  Type("abc");
  // A report from the worker reaches this thread through its queue: under load, late.
  for (int i = 0; i < 100 && reports == 0; ++i) FormDocsFixture::Spin(100);
  FormDocsFixture::Spin(200);
  Frame();
  EXPECT_EQ(reports, 1);
  EXPECT_NE(FaultText().find(u"injected layout fault"), String::npos) << core::U8(FaultText());
  EXPECT_NE(Text().find(u"Last paragraph.abc"), String::npos) << core::U8(Text());
  EXPECT_GT(DarkPixels(Editor().Grab()), drawn / 2) << "the page went white";
  // A path prefix to keep the window's pictures under (to look at them).
  const char* keep = std::getenv("QV_DOCS_FAULT_SHOTS");
  if (keep) Form().Grab().SavePng(core::U16(std::string(keep) + ".faulted.png"));
  // The next change lays the text out again.
  failing = false;
  Editor().UserKey('Z', ui::ShiftBits::Ctrl);
  ASSERT_TRUE(fixture.WaitForLayout(60000));
  Frame();
  ASSERT_TRUE(fixture.WaitForLayout(60000));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(view.Formatter()->WorkerError(), nullptr);
  EXPECT_GT(DarkPixels(Editor().Grab()), drawn / 2) << "the page stayed white";
  if (keep) Form().Grab().SavePng(core::U16(std::string(keep) + ".recovered.png"));
  {
    wp::RichTextViewLayoutHold hold(view);
    wp::BrickDocumentPrinter printer(Model());
    printer.Format();
    EXPECT_EQ(wp::DumpPageBreaks(view.DocumentLayout(), &Story()),
              wp::DumpPageBreaks(*printer.GetDocumentLayout(), &Story()));
  }
  // Typing goes on as before.
  const int32_t end = Story().DocumentEndLogPosition();
  Type("d");
  ASSERT_TRUE(fixture.WaitForLayout(60000));
  EXPECT_EQ(Story().DocumentEndLogPosition(), end + 1);
  EXPECT_EQ(reports, 1);
}

// Typing after a shape or a framed paragraph that text wraps around, on a page the layout
// had finished: the rows laid out again still wrap around it and the page still shows it, as
// in print.
TEST_F(FormDocsPageFields, TypingBelowAWrappedObjectOnALaterPageLaysOutAsInPrint) {
  struct Case {
    const char* Name;
    const char* Before30;  // a paragraph of its own before the 30th
    const char* Inside30;  // at the 30th paragraph's start
  };
  const Case cases[] = {
      {"a wrapped shape", "",
       "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2600\\shpbottom1200\\shpwr2"
       "{\\shptxt\\pard Box with its own text\\par}}}"},
      {"a framed paragraph",
       "\\pard\\plain\\f0\\fs22\\absw2600\\absh1200\\pvpara\\phmrg\\posx0\\posy0"
       "\\wraparound Framed text of its own.\\par\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n\\sectd"
        "\\pgwsxn11906\\pghsxn16838\\marglsxn1440\\margrsxn1440\\margtsxn1440"
        "\\margbsxn1440\n";
    for (int i = 1; i <= 80; ++i) {
      if (i == 30) rtf += c.Before30;
      rtf += "\\pard\\plain\\f0\\fs22 " + std::string(i == 30 ? c.Inside30 : "") + "Paragraph " +
             std::to_string(i) +
             " of the document, with words enough to wrap across the width of the page at "
             "least once.\\par\n";
    }
    fixture.Open(fixture.Dir().Write(u"wrapped.rtf", rtf + "}"));
    Editor().SetClientSize(900, 700);
    ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("opened"));
    const auto placed = [&] {
      wp::RichTextViewLayoutHold hold(*Form().Adapter().View());
      int32_t count = 0;
      for (const wp::Page* page : Form().Adapter().View()->DocumentLayout().Pages) {
        if (const wp::FloatingObjectBoxList* list = page->InnerFloatingObjects())
          count += list->Count();
        if (const wp::ParagraphFrameBoxList* list = page->InnerParagraphFrames())
          count += list->Count();
      }
      return count;
    };
    ASSERT_EQ(placed(), 1);
    // The object's paragraph and the ones after it, each one's end replaced by a word.
    const int32_t first = *c.Before30 ? 30 : 29;
    for (int32_t p = first; p <= first + 2; ++p) {
      const auto& paragraph = *Story().Paragraphs().GetItem(p);
      const int32_t end = paragraph.LogPosition() + paragraph.Length() - 1;
      Model().GetSelection()->SetInterval(end - 43, end);
      Frame();
      Type("typed ");
      ASSERT_NO_FATAL_FAILURE(
          ExpectTheLayoutOfTheText(("typed in paragraph " + std::to_string(p)).c_str()));
      EXPECT_EQ(placed(), 1);
    }
  }
}

// The numbers a page shows for its note references (body) and note marks (note area), in
// order, as "body|notes".
std::string ShownNoteNumbers(const wp::DocumentLayout& layout) {
  std::string body;
  std::string notes;
  const auto take = [](const wp::PageArea& area, std::string& into) {
    for (const wp::Column* column : area.Columns())
      for (const wp::Row* row : column->Rows())
        for (const wp::Box* box : row->Boxes())
          if (const auto* number = dynamic_cast<const wp::LayoutDependentTextBox*>(box))
            into += core::U8(number->CalculatedText) + " ";
  };
  for (const wp::Page* page : layout.Pages) {
    for (const wp::PageArea* area : page->Areas()) take(*area, body);
    if (const wp::FootNotePageAreaList* list = page->InnerFootNotes())
      for (const wp::FootNotePageArea* area : *list) take(*area, notes);
  }
  return body + "|" + notes;
}

TEST_F(FormDocsPageFields, NoteNumbersOnScreenFollowAnEditBetweenTwoNotes) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
      "\\pard\\plain First note here{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} One.}"
      " and words between the notes. Second "
      "note{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Two.}"
      " ends it.\\par}";
  fixture.Open(fixture.Dir().Write(u"notes.rtf", rtf));
  Editor().SetClientSize(900, 700);
  ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("opened"));
  const auto shown = [&] {
    wp::RichTextViewLayoutHold hold(*Form().Adapter().View());
    return ShownNoteNumbers(Form().Adapter().View()->DocumentLayout());
  };
  EXPECT_EQ(shown(), "1 2 |1 2 ");
  const int32_t between = static_cast<int32_t>(Text().find(u"words"));
  Model().GetSelection()->SetInterval(between, between);
  Frame();
  Type("new ");
  ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("typed between the notes"));
  EXPECT_EQ(shown(), "1 2 |1 2 ");
  wp::BrickDocumentPrinter printer(Model());
  printer.Format();
  EXPECT_EQ(ShownNoteNumbers(*printer.GetDocumentLayout()), "1 2 |1 2 ");
}

// Typing into a table's cell above a page's notes: the view's pages are those of a fresh
// print layout, the table ending above the notes.
TEST_F(FormDocsPageFields, ATableGrowingIntoTheNotesMovesOnAsInPrint) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
      "\\pard\\plain Text with a note{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn}"
      " Note line one\\line two\\line three\\line four\\line five.}\\par\n";
  for (int row = 1; row <= 60; ++row)
    rtf += "\\trowd\\cellx4000\\cellx8000\\pard\\plain\\intbl Row " + std::to_string(row) +
           "\\cell b\\cell\\row\n";
  rtf += "\\pard\\plain After.\\par}";
  fixture.Open(fixture.Dir().Write(u"table_notes.rtf", rtf));
  Editor().SetClientSize(900, 700);
  ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("opened"));
  const int32_t cell = static_cast<int32_t>(Text().find(u"Row 30")) - 30;
  Model().GetSelection()->SetInterval(cell, cell);
  Frame();
  for (int i = 0; i < 6; ++i) {
    Editor().UserKey(0x0D, ui::ShiftBits::Shift);
    Type("x");
  }
  ASSERT_NO_FATAL_FAILURE(ExpectTheLayoutOfTheText("typed into the cell"));
  wp::RichTextViewLayoutHold hold(*Form().Adapter().View());
  const wp::Page& page = *Form().Adapter().View()->DocumentLayout().Pages[0];
  ASSERT_NE(page.InnerFootNotes(), nullptr);
  wp::Column& body = *page.Areas()[0]->Columns()[0];
  for (int32_t t = 0; t < body.Tables().Count(); ++t)
    EXPECT_LE(body.Tables()[t]->GetTableBottom(), page.InnerFootNotes()->Items(0)->Bounds.Top);
  EXPECT_LE(page.InnerFootNotes()->Items(0)->Bounds.Bottom, body.Bounds.Bottom);
}

}  // namespace
}  // namespace qv::apps::docs

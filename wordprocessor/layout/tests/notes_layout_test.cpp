// Notes and page numbers in the print layout, on documents built through the model API: note
// references numbered in order (the note's own mark the same as its reference, each kind in
// its section's numbering format), a framed footer paragraph's PAGE showing the page it is on,
// and a page number whose switch cannot be applied showing the bare number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

class NotesLayoutFixture : public ::testing::Test {
 protected:
  NotesLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    // Letter pages with inch margins.
    Section& section = FirstSection();
    section.Page().SetWidth(12240);
    section.Page().SetHeight(15840);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(1440);
  }
  Section& FirstSection() { return *static_cast<Section*>(model->Sections()->Items(0)); }
  // A note holding its own mark and the text; its reference at the main story's position.
  FootNoteBase& AddNote(bool endNote, int32_t logPosition, const core::String& text) {
    std::unique_ptr<FootNoteBase> note;
    if (endNote)
      note = std::make_unique<EndNote>(model.get());
    else
      note = std::make_unique<FootNote>(model.get());
    FootNoteBase& result = *note;
    auto& noteStory = *static_cast<PieceTable*>(note->GetPieceTable());
    model->UnsafeEditor().InsertFirstParagraph(&noteStory);
    noteStory.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    FootNoteBaseCollection& notes =
        endNote ? static_cast<FootNoteBaseCollection&>(model->EndNotes()) : model->FootNotes();
    const int32_t index = notes.Add(std::move(note));
    if (endNote) {
      noteStory.InsertEndNoteRun(0, 0, -1);
      story->InsertEndNoteRun(story->FindParagraphIndex(logPosition), logPosition, index);
    } else {
      noteStory.InsertFootNoteRun(0, 0, -1);
      story->InsertFootNoteRun(story->FindParagraphIndex(logPosition), logPosition, index);
    }
    noteStory.InsertPlainText(1, u" " + text);
    return result;
  }
  DocumentLayout& Print() {
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer->GetDocumentLayout();
  }
  // The texts the layout-dependent boxes of the column's rows show, in order.
  static std::vector<core::String> Shown(const Column& column) {
    std::vector<core::String> texts;
    for (const Row* row : column.Rows())
      for (const Box* box : row->Boxes())
        if (const auto* dependent = dynamic_cast<const LayoutDependentTextBox*>(box))
          texts.push_back(dependent->CalculatedText);
    return texts;
  }
  static const Column& Body(const Page& page) { return *page.Areas()[0]->Columns()[0]; }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(NotesLayoutFixture, NoteReferencesAreNumberedInOrderInTheirSectionsFormat) {
  story->InsertPlainText(0, u"First note here, second there, and an endnote.");
  AddNote(false, 15, u"The first footnote.");
  AddNote(true, 47, u"The endnote.");
  AddNote(false, 30, u"The second footnote.");
  FirstSection().EndNote().SetNumberingFormat(RichTextNumberingFormat::LowerRoman);
  DocumentLayout& layout = Print();
  ASSERT_EQ(layout.Pages.Count(), 1);
  const Page& page = *layout.Pages[0];
  EXPECT_EQ(Shown(Body(page)), (std::vector<core::String>{u"1", u"2", u"i"}));
  // The footnotes at the page's foot, in order, each showing its reference's number, below a
  // separator under the text; the endnote right after the text, below a separator of its own.
  ASSERT_NE(page.InnerFootNotes(), nullptr);
  ASSERT_EQ(page.InnerFootNotes()->Count(), 3);
  const FootNotePageArea& first = *page.InnerFootNotes()->Items(0);
  const FootNotePageArea& second = *page.InnerFootNotes()->Items(1);
  EXPECT_EQ(Shown(*first.Columns()[0]), std::vector<core::String>{u"1"});
  EXPECT_EQ(Shown(*second.Columns()[0]), std::vector<core::String>{u"2"});
  EXPECT_EQ(second.Bounds.Top, first.Bounds.Bottom);
  EXPECT_EQ(second.Bounds.Bottom, Body(page).Bounds.Bottom);
  EXPECT_FALSE(first.SeparatorBounds.Width() <= 0);
  EXPECT_LT(Body(page).Rows().Last()->Bounds.Bottom, first.SeparatorBounds.Top);
  EXPECT_LT(first.SeparatorBounds.Bottom, first.Bounds.Top);
  const auto* endNote = dynamic_cast<const EndNotePageArea*>(page.InnerFootNotes()->Items(2));
  ASSERT_NE(endNote, nullptr);
  EXPECT_EQ(Shown(*endNote->Columns()[0]), std::vector<core::String>{u"i"});
  EXPECT_EQ(endNote->SeparatorBounds.Width(), first.SeparatorBounds.Width());
  EXPECT_LE(Body(page).Rows().Last()->Bounds.Bottom, endNote->SeparatorBounds.Top);
  EXPECT_LT(endNote->SeparatorBounds.Bottom, endNote->Bounds.Top);
  EXPECT_LT(endNote->Bounds.Bottom, first.SeparatorBounds.Top);
  // Numbering in the section's format.
  FirstSection().FootNote().SetNumberingFormat(RichTextNumberingFormat::UpperLetter);
  EXPECT_EQ(Shown(Body(*Print().Pages[0])), (std::vector<core::String>{u"A", u"B", u"i"}));
}

TEST_F(NotesLayoutFixture, EachNoteStandsOnThePageOfItsReferenceBelowTheText) {
  core::String text;
  for (int p = 0; p < 48; ++p)
    text += (p ? u"\r" : u"") + core::String(u"paragraph ") + core::IntToStr(p) + u" words";
  story->InsertPlainText(0, text);
  // A note of three lines in every second paragraph, referenced at its end.
  for (int p = 46; p >= 0; p -= 2) {
    const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
    AddNote(false, paragraph.LogPosition() + paragraph.Length() - 1,
            u"note text\u000Bsecond line\u000Bthird line");
  }
  DocumentLayout& layout = Print();
  int placed = 0;
  for (int32_t p = 0; p < layout.Pages.Count(); ++p) {
    SCOPED_TRACE(p);
    const Page& page = *layout.Pages[p];
    const Column& body = Body(page);
    const FootNotePageAreaList* notes = page.InnerFootNotes();
    if (!notes) continue;
    int32_t top = body.Bounds.Bottom;
    for (const FootNotePageArea* note : *notes) {
      ++placed;
      top = std::min(top, note->Bounds.Top);
      EXPECT_LE(note->Bounds.Bottom, body.Bounds.Bottom);
      // Its reference is on this page.
      const int32_t reference = note->ReferenceRunIndex();
      EXPECT_LE(body.Rows().First()->GetFirstFormatterPosition().RunIndex, reference);
      EXPECT_GE(body.Rows().Last()->GetLastFormatterPosition().RunIndex, reference);
    }
    EXPECT_LT(body.Rows().Last()->Bounds.Bottom, top);
  }
  EXPECT_EQ(placed, 24);
  EXPECT_GT(layout.Pages.Count(), 2);
}

// The endnote areas of a page, in order.
std::vector<const EndNotePageArea*> EndNotesOf(const Page& page) {
  std::vector<const EndNotePageArea*> areas;
  if (const FootNotePageAreaList* notes = page.InnerFootNotes())
    for (const FootNotePageArea* area : *notes)
      if (const auto* endNote = dynamic_cast<const EndNotePageArea*>(area))
        areas.push_back(endNote);
  return areas;
}

core::String Paragraphs(int count, const char16_t* word) {
  core::String text;
  for (int p = 0; p < count; ++p)
    text += (p ? u"\r" : u"") + core::String(word) + core::IntToStr(p);
  return text;
}

TEST_F(NotesLayoutFixture, EndNotesFollowTheDocumentsTextAndFlowOnToTheNextPage) {
  // As many one-line paragraphs as leave three lines free on the first page.
  story->InsertPlainText(0, Paragraphs(200, u"line "));
  const int32_t perPage = Body(*Print().Pages[0]).Rows().Count();
  story->DeleteContent(story->Paragraphs().GetItem(perPage - 3)->LogPosition() - 1,
                       story->Paragraphs().Last()->EndLogPosition() -
                           story->Paragraphs().GetItem(perPage - 3)->LogPosition() + 1,
                       false);
  ASSERT_EQ(story->Paragraphs().Count(), perPage - 3);
  const SimpleParagraph& last = *story->Paragraphs().GetItem(perPage - 4);
  const SimpleParagraph& first = *story->Paragraphs().GetItem(0);
  // A long note, then a short one referenced earlier in the text.
  AddNote(true, last.LogPosition() + 3, u"one\u000Btwo\u000Bthree\u000Bfour\u000Bfive\u000Bsix");
  AddNote(true, first.LogPosition() + 2, u"The short note.");
  FirstSection().EndNote().SetNumberingFormat(RichTextNumberingFormat::Decimal);
  FirstSection().EndNote().SetStartingNumber(5);
  DocumentLayout& layout = Print();
  ASSERT_EQ(layout.Pages.Count(), 2);
  const Page& page1 = *layout.Pages[0];
  const Page& page2 = *layout.Pages[1];
  EXPECT_EQ(Shown(Body(page1)), (std::vector<core::String>{u"5", u"6"}));
  // The short note in full after the text below the separator, then the long one begun;
  // on the next page it goes on below a line across the column, with no text.
  const std::vector<const EndNotePageArea*> on1 = EndNotesOf(page1);
  const std::vector<const EndNotePageArea*> on2 = EndNotesOf(page2);
  ASSERT_EQ(on1.size(), 2u);
  ASSERT_EQ(on2.size(), 1u);
  EXPECT_EQ(Shown(*on1[0]->Columns()[0]), std::vector<core::String>{u"5"});
  EXPECT_EQ(Shown(*on1[1]->Columns()[0]), std::vector<core::String>{u"6"});
  EXPECT_LT(Body(page1).Rows().Last()->Bounds.Bottom, on1[0]->SeparatorBounds.Top);
  EXPECT_LT(on1[0]->SeparatorBounds.Width(), Body(page1).Bounds.Width());
  EXPECT_EQ(on1[1]->Bounds.Top, on1[0]->Bounds.Bottom);
  EXPECT_EQ(on1[1]->SeparatorBounds.Width(), 0);
  EXPECT_LE(on1[1]->Bounds.Bottom, Body(page1).Bounds.Bottom);
  EXPECT_FALSE(on1[1]->Continued);
  EXPECT_TRUE(on2[0]->Continued);
  EXPECT_EQ(on2[0]->ReferenceRunIndex(), on1[1]->ReferenceRunIndex());
  EXPECT_EQ(on1[1]->Columns()[0]->Rows().Count() + on2[0]->Columns()[0]->Rows().Count(), 6);
  EXPECT_GT(on1[1]->Columns()[0]->Rows().Count(), 0);
  EXPECT_EQ(on2[0]->SeparatorBounds.Width(), Body(page2).Bounds.Width());
  EXPECT_LT(on2[0]->SeparatorBounds.Bottom, on2[0]->Bounds.Top);
  EXPECT_TRUE(Body(page2).Rows().Empty());
  // A fresh layout takes the parts off with the text they follow.
  EXPECT_EQ(Print().Pages.Count(), 2);
}

TEST_F(NotesLayoutFixture, EndNotesAtTheEndOfEachSectionNumberedPerSection) {
  story->InsertPlainText(0, u"first a, b");
  AddNote(true, 7, u"Note a.");
  AddNote(true, 11, u"Note b.");
  model->InsertSection(story->DocumentEndLogPosition(), false);
  const int32_t second = story->DocumentEndLogPosition();
  story->InsertPlainText(second, u"second c, d");
  AddNote(true, second + 8, u"Note c.");
  AddNote(true, second + 12, u"Note d.");
  ASSERT_EQ(model->Sections()->Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    Section& section = *static_cast<Section*>(model->Sections()->Items(i));
    section.GeneralSettings().SetStartType(RichTextSectionStartType::NextPage);
    section.EndNote().SetNumberingFormat(RichTextNumberingFormat::Decimal);
    section.EndNote().SetNumberingRestartType(RichTextLineNumberingRestart::NewSection);
  }
  // The document's placement, which the readers keep in the first section.
  FirstSection().EndNote().SetPosition(FootNotePosition::EndOfSection);
  DocumentLayout& layout = Print();
  ASSERT_EQ(layout.Pages.Count(), 2);
  for (int32_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const Page& page = *layout.Pages[p];
    EXPECT_EQ(Shown(Body(page)), (std::vector<core::String>{u"1", u"2"}));
    const std::vector<const EndNotePageArea*> notes = EndNotesOf(page);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Shown(*notes[0]->Columns()[0]), std::vector<core::String>{u"1"});
    EXPECT_EQ(Shown(*notes[1]->Columns()[0]), std::vector<core::String>{u"2"});
    EXPECT_LT(Body(page).Rows().Last()->Bounds.Bottom, notes[0]->Bounds.Top);
  }
  // Kept for the document's end, all four follow the second section's text.
  FirstSection().EndNote().SetPosition(FootNotePosition::EndOfDocument);
  DocumentLayout& atEnd = Print();
  ASSERT_EQ(atEnd.Pages.Count(), 2);
  EXPECT_TRUE(EndNotesOf(*atEnd.Pages[0]).empty());
  EXPECT_EQ(EndNotesOf(*atEnd.Pages[1]).size(), 4u);
}

// Numbering that restarts with each section goes on over the section's pages: laying out a
// page's header or a note leaves the counters.
TEST_F(NotesLayoutFixture, NotesNumberedPerSectionGoOnOverItsPagesWithAHeader) {
  story->InsertPlainText(0, Paragraphs(120, u"body "));
  Section& section = FirstSection();
  section.Headers().Add(RichTextHeaderFooterType::Odd);
  auto& header = *static_cast<PieceTable*>(
      section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  header.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  header.InsertPlainText(0, u"Header");
  section.FootNote().SetNumberingRestartType(RichTextLineNumberingRestart::NewSection);
  for (int p = 110; p >= 0; p -= 10) {
    const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
    AddNote(false, paragraph.LogPosition() + 2, u"a note");
  }
  DocumentLayout& layout = Print();
  ASSERT_GT(layout.Pages.Count(), 2);
  std::vector<core::String> shown;
  for (const Page* page : layout.Pages)
    for (const core::String& text : Shown(Body(*page))) shown.push_back(text);
  std::vector<core::String> expected;
  for (int n = 1; n <= 12; ++n) expected.push_back(core::IntToStr(n));
  EXPECT_EQ(shown, expected);
}

TEST_F(NotesLayoutFixture, AFramedFooterParagraphShowsThePageItIsOn) {
  core::String text;
  for (int p = 0; p < 120; ++p)
    text += (p ? u"\r" : u"") + core::String(u"body ") + core::IntToStr(p);
  story->InsertPlainText(0, text);
  Section& section = FirstSection();
  section.Margins().SetFooterOffset(150);
  section.Footers().Add(RichTextHeaderFooterType::Odd);
  auto& footer = *static_cast<PieceTable*>(
      section.Footers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  footer.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  footer.InsertPlainText(0, u"Page \rFooter text");
  footer.InsertLayoutDependentTextRun(
      0, 5, std::make_unique<PageFieldResultFormatting>(std::nullopt, std::vector<core::String>{}));
  SimpleParagraph& framed = *footer.Paragraphs().GetItem(0);
  framed.CreateFrameProperties();
  framed.GetFrameProperties()->SetWidth(720);
  // Word's page-number frame: beside the footer's text.
  framed.GetFrameProperties()->SetVerticalPositionType(
      ParagraphFrameVerticalPositionType::Paragraph);
  DocumentLayout& layout = Print();
  ASSERT_GT(layout.Pages.Count(), 2);
  for (int32_t p = 0; p < layout.Pages.Count(); ++p) {
    SCOPED_TRACE(p);
    const Page& page = *layout.Pages[p];
    ASSERT_NE(page.Footer(), nullptr);
    std::vector<core::String> shown;
    for (const Column* column : page.Footer()->Columns())
      for (const core::String& s : Shown(*column)) shown.push_back(s);
    // The frame stands on the page with the footer; its text in a layout of its own.
    ASSERT_NE(page.InnerParagraphFrames(), nullptr);
    for (const ParagraphFrameBox* frame : *page.InnerParagraphFrames()) {
      EXPECT_GE(frame->Bounds.Top, page.Footer()->Bounds.Top);
      if (const DocumentLayout* text = frame->DocumentLayout())
        for (const Page* inner : text->Pages)
          for (const PageArea* area : inner->Areas())
            for (const Column* column : area->Columns())
              for (const core::String& s : Shown(*column)) shown.push_back(s);
    }
    EXPECT_EQ(shown, std::vector<core::String>{core::IntToStr(p + 1)});
  }
}

TEST_F(NotesLayoutFixture, APageNumberWhoseSwitchFailsShowsTheBareNumber) {
  story->InsertPlainText(0, u"body");
  Section& section = FirstSection();
  section.Headers().Add(RichTextHeaderFooterType::Odd);
  auto& header = *static_cast<PieceTable*>(
      section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  header.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  header.InsertLayoutDependentTextRun(0, 0,
                                      std::make_unique<PageFieldResultFormatting>(
                                          std::nullopt, std::vector<core::String>{u"Bogus"}));
  model->GetFieldOptions().SetThrowExceptionOnInvalidFormatSwitch(true);
  DocumentLayout& layout = Print();
  ASSERT_EQ(layout.Pages.Count(), 1);
  ASSERT_NE(layout.Pages[0]->Header(), nullptr);
  EXPECT_EQ(Shown(*layout.Pages[0]->Header()->Columns()[0]), std::vector<core::String>{u"1"});
}

// Print preview, printing and PDF export lay out the export copy: its notes keep their own
// marks (numbered as their references) and their formatting.
TEST_F(NotesLayoutFixture, TheExportCopyKeepsTheNotesMarksAndFormatting) {
  story->InsertPlainText(0, u"First note here, second there.");
  AddNote(false, 15, u"The first footnote.");
  FootNoteBase& second = AddNote(false, 30, u"The second footnote.");
  second.GetPieceTable()->Runs().GetItem(0)->SetScript(CharacterFormattingScript::Superscript);
  second.GetPieceTable()->Runs().GetItem(1)->SetFontBold(true);
  // The first reference in a story.
  const auto reference = [](PieceTable& in) -> TextRunBase* {
    for (int32_t i = 0; i < in.Runs().Count(); ++i)
      if (auto* run = dynamic_cast<FootNoteRun*>(in.Runs().GetItem(i))) return run;
    return nullptr;
  };
  reference(*story)->SetScript(CharacterFormattingScript::Superscript);
  std::unique_ptr<DocumentModel> copy = model->CreateDocumentModelForExport(nullptr);
  ASSERT_EQ(copy->FootNotes().Count(), 2);
  const PieceTable& copied = *copy->FootNotes().GetItem(1)->GetPieceTable();
  EXPECT_EQ(copied.Runs().Count(), second.GetPieceTable()->Runs().Count());
  EXPECT_EQ(copied.Runs().GetItem(0)->Script(), CharacterFormattingScript::Superscript);
  EXPECT_TRUE(copied.Runs().GetItem(1)->FontBold());
  TextRunBase* copiedReference = reference(*static_cast<PieceTable*>(copy->MainPart()));
  ASSERT_NE(copiedReference, nullptr);
  EXPECT_EQ(copiedReference->Script(), CharacterFormattingScript::Superscript);
  BrickDocumentPrinter copyPrinter(*copy);
  copyPrinter.Format();
  const Page& page = *copyPrinter.GetDocumentLayout()->Pages[0];
  EXPECT_EQ(Shown(Body(page)), (std::vector<core::String>{u"1", u"2"}));
  ASSERT_NE(page.InnerFootNotes(), nullptr);
  ASSERT_EQ(page.InnerFootNotes()->Count(), 2);
  EXPECT_EQ(Shown(*page.InnerFootNotes()->Items(0)->Columns()[0]), std::vector<core::String>{u"1"});
  EXPECT_EQ(Shown(*page.InnerFootNotes()->Items(1)->Columns()[0]), std::vector<core::String>{u"2"});
}

// A table after text whose notes stand at the page's foot ends above them: the rows that no
// longer fit there go to the next page, also once a cell has grown.
TEST_F(NotesLayoutFixture, TableRowsEndAboveTheNotesOfTheirPage) {
  story->InsertPlainText(0, u"Text with a long note\rAfter the table");
  AddNote(false, story->Paragraphs().GetItem(0)->EndLogPosition(),
          u"note line 1\u000Bline 2\u000Bline 3\u000Bline 4\u000Bline 5\u000Bline 6");
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 40, 2);
  ASSERT_NE(table, nullptr);
  const auto expectRowsAboveNotes = [&](const char* what) {
    SCOPED_TRACE(what);
    DocumentLayout& layout = Print();
    ASSERT_GT(layout.Pages.Count(), 1);
    const Page& page = *layout.Pages[0];
    const FootNotePageAreaList* notes = page.InnerFootNotes();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Count(), 1);
    Column& body = *page.Areas()[0]->Columns()[0];
    ASSERT_GT(body.Tables().Count(), 0);
    EXPECT_LE(notes->Items(0)->Bounds.Bottom, body.Bounds.Bottom);
    for (int32_t t = 0; t < body.Tables().Count(); ++t)
      EXPECT_LE(body.Tables()[t]->GetTableBottom(), notes->Items(0)->Bounds.Top);
  };
  expectRowsAboveNotes("as made");
  // A cell on the first page grows by ten lines.
  const TableCell* cell = table->Rows().Items(20)->Cells().Items(0);
  const int32_t grown = story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  story->InsertText(grown, u"a\u000Bb\u000Bc\u000Bd\u000Be\u000Bf\u000Bg\u000Bh\u000Bi\u000Bj");
  expectRowsAboveNotes("a cell grown");
}

}  // namespace
}  // namespace qv::wp

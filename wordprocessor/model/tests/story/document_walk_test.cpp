// Notes and their reference runs, and the document model walk: callback order over
// sections, headers, nested tables, fields, notes and bookmarks, run splits undone
// afterwards (or kept in a model made for export, or left undoable after a failure),
// skipped content, table colours, progress and list numbers per story.
#include <gtest/gtest.h>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// A footnote with the text at the end of the story's text; the reference run.
FootNoteRun* AddFootNote(FullModel& model, PieceTable* story, int32_t logPosition,
                         const String& text) {
  // The raw pointer to the note's story is taken before the collection takes over the note. The
  // story needs a first paragraph before text can go in, so that step precedes InsertText.
  auto note = std::make_unique<FootNote>(&model);
  PieceTable* noteStory = note->GetPieceTable();
  model.UnsafeEditor().InsertFirstParagraph(noteStory);
  noteStory->InsertText(0, text);
  // The note joins the collection first because the reference run stores the index returned here.
  const int32_t index = model.FootNotes().Add(std::move(note));
  const int32_t paragraph = story->FindParagraphIndex(logPosition);
  return story->InsertFootNoteRun(paragraph, logPosition, index);
}

// The reference run takes one position in the text and shows up as "#", so a note at position 2 of
// "text" gives "te#xt".
TEST(Notes, ReferenceRunsAndCopies) {
  FullModel model;
  PieceTable* story = model.Main();
  model.AppendParagraphs(story, {u"text"});
  FootNoteRun* run = AddFootNote(model, story, 2, u"note text");
  EXPECT_EQ(FullModel::Text(*story), u"te#xt");
  EXPECT_EQ(run->GetCounterId(), u"_counter_footnotes");
  EXPECT_TRUE(run->GetRowProcessingFlags().Contains(RowProcessingFlag::ProcessLayoutDependentText));
  FootNoteBase* note = run->GetNote();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->IsReferenced());
  EXPECT_TRUE(note->GetPieceTable()->IsNote());
  EXPECT_EQ(note->LookupSectionIndexByParagraphIndex(0), -1);
  FootNoteNumberResultFormatting formatting;
  // Asked about a note's story, this gives the position of the reference run in the main text,
  // here 2. For the main story, which no run refers to, it gives -1.
  EXPECT_EQ(formatting.GetReferenceLogPosition(*note->GetPieceTable()), 2);
  EXPECT_EQ(formatting.GetReferenceLogPosition(*story), -1);
  model.GetSection(0)->FootNote().SetNumberingFormat(RichTextNumberingFormat::UpperRoman);
  EXPECT_EQ(formatting.FormatNumber(*model.GetSection(0), 3), u"III");

  // Into another document: the note comes along, after the notes already there.
  FullModel other;
  // This note takes index 0 in the target document, so a correct copy must be renumbered to index
  // 1 and cannot simply keep the source index 0.
  AddFootNote(other, other.Main(), 0, u"first");
  DocumentModelCopyManager copy(story, ParagraphNumerationCopyOptions::CopyAlways,
                                FormattingCopyOptions::KeepSourceFormatting, other.Main());
  auto* copied = static_cast<FootNoteRun*>(run->Copy(copy));
  ASSERT_EQ(other.FootNotes().Count(), 2);
  EXPECT_EQ(copied->NoteIndex(), 1);
  EXPECT_EQ(FullModel::Text(*other.FootNotes().GetItem(1)->GetPieceTable()), u"note text");
  // The copied note must point back at the copied run. A link to the source run would tie the two
  // documents together.
  EXPECT_EQ(copied->GetNote()->ReferenceRun(), copied);

  // Into a note story: a reference without a note.
  DocumentModelCopyManager intoNote(story, ParagraphNumerationCopyOptions::CopyAlways,
                                    FormattingCopyOptions::KeepSourceFormatting,
                                    other.FootNotes().GetItem(0)->GetPieceTable());
  // The target story is itself a note, so the run is copied with index -1 and the target's note
  // count stays at 2.
  auto* inNote = static_cast<FootNoteRun*>(run->Copy(intoNote));
  EXPECT_EQ(inNote->NoteIndex(), -1);
  EXPECT_EQ(other.FootNotes().Count(), 2);

  // Undoing the insertion of the reference leaves the note unreferenced.
  model.Undo();  // the numbering format
  // History is undone newest first: the numbering format set above has to go before this call
  // reaches the insertion of the reference. The note object is still read afterwards, so it has to
  // outlive its reference run.
  model.Undo();
  EXPECT_FALSE(note->IsReferenced());
}

// Records the walk's callbacks.
class RecordingExporter : public DocumentModelExporter {
 public:
  using DocumentModelExporter::DocumentModelExporter;
  // Overriding this overload hides the base class's other Export functions, so the using
  // declaration below brings the parameterless one back for the tests to call.
  void Export(core::Stream&) override { DocumentModelExporter::Export(); }
  using DocumentModelExporter::Export;
  std::vector<std::string> log;
  bool exportHidden = false;
  // Number of text runs to let through before throwing. The check comes before the countdown, so 1
  // logs one run and throws on the second. Starting at -1, the counter moves away from zero and
  // the walk does not fail.
  int failAtTextRun = -1;

  void ExportBookmarkStart(Bookmark& b) override { log.push_back("[" + core::U8(b.Name())); }
  void ExportBookmarkEnd(Bookmark& b) override { log.push_back(core::U8(b.Name()) + "]"); }
  void ExportRangePermissionStart(RangePermission&) override { log.push_back("{perm"); }
  void ExportRangePermissionEnd(RangePermission&) override { log.push_back("perm}"); }

 protected:
  void ExportSection(Section& section) override {
    log.push_back("section");
    DocumentModelExporter::ExportSection(section);
  }
  // Logging on both sides of the base call brackets whatever the header's story produces,
  // including bookmarks that are flushed at its end.
  void ExportOddPageHeader(SectionHeader& header, bool linked) override {
    log.push_back("header");
    DocumentModelExporter::ExportOddPageHeader(header, linked);
    log.push_back("/header");
  }
  // The base call walks the table's content and its return value tells the caller where to go on,
  // so it must be passed back unchanged.
  int32_t ExportTable(const TableInfo& info) override {
    log.push_back("table" + std::to_string(info.NestedLevel()));
    const int32_t end = DocumentModelExporter::ExportTable(info);
    log.push_back("/table");
    return end;
  }
  void ExportCell(TableCell& cell, const TableInfo& info) override {
    log.push_back("cell");
    DocumentModelExporter::ExportCell(cell, info);
  }
  void ExportTextRun(TextRun& run) override {
    if (failAtTextRun == 0) throw core::Exception("writer failed");
    --failAtTextRun;
    log.push_back(core::U8(run.Text()));
  }
  void ExportParagraphRun(ParagraphRun&) override { log.push_back("P"); }
  void ExportFieldCodeStartRun(FieldCodeStartRun& run) override {
    log.push_back("{");
    DocumentModelExporter::ExportFieldCodeStartRun(run);
  }
  void ExportFieldCodeEndRun(FieldCodeEndRun& run) override {
    log.push_back("}");
    DocumentModelExporter::ExportFieldCodeEndRun(run);
  }
  void ExportFieldResultEndRun(FieldResultEndRun&) override { log.push_back(">"); }
  // The base call comes first and the note number is read after it; the first note is logged as
  // "note1". The id is the list size before the push, so ids start at 0. The note's story is then
  // walked on the spot, which puts its text between "note1" and "/note".
  void ExportFootNoteRun(FootNoteRun& run) override {
    DocumentModelExporter::ExportFootNoteRun(run);
    log.push_back("note" + std::to_string(FootNoteNumber()));
    FootNoteExportInfo info = CreateFootNoteExportInfo(run);
    info.Id = static_cast<int32_t>(FootNoteExportInfos().size());
    FootNoteExportInfos().push_back(info);
    ExportPieceTable(info.Note, [this] { ExportPieceTableContent(); });
    log.push_back("/note");
  }
  // Decides more than hidden characters: with false, the text between a field's "{" and "}" is
  // left out as well.
  bool ShouldExportHiddenText() override { return exportHidden; }
};

class WalkFixture : public ::testing::Test {
 protected:
  // A new exporter for each walk, so no log entries or walk state carry over from an earlier one.
  std::vector<std::string> Walk() {
    RecordingExporter exporter(&model, nullptr);
    exporter.Export();
    return exporter.log;
  }
  FullModel model;
  // Members are initialised in declaration order, so the model must stay declared above this
  // pointer.
  PieceTable* story = model.Main();
};

using Log = std::vector<std::string>;

TEST_F(WalkFixture, EmptyDocument) {
  struct Progress : ProgressIndication {
    explicit Progress(int32_t& max) : max_(max) {}
    void Begin(const String& name, int32_t, int32_t max, int32_t) override {
      EXPECT_EQ(name, u"Saving...");
      max_ = max;
    }
    // A reference to the test's own variable, because the exporter takes ownership of the progress
    // object and the test keeps no pointer to it.
    int32_t& max_;
  };
  int32_t max = 0;
  const int32_t history = model.History()->Count();
  RecordingExporter exporter(&model, nullptr);
  exporter.SetProgressIndication(std::make_unique<Progress>(max));
  exporter.Export();
  EXPECT_EQ(max, 1);
  EXPECT_EQ(exporter.log, (Log{"section", "P"}));
  EXPECT_EQ(model.History()->Count(), history);
  EXPECT_THROW(exporter.ExportSaveMemory(), core::InvalidOperationException);
}

// "abcdef" fills 0 to 5 and its paragraph mark 6, so "code" starts at 7 and the field covers 4
// characters from there. The bookmark over 2 to 4 cuts the first text into "ab", "cd" and "ef".
TEST_F(WalkFixture, CallbackOrder) {
  model.AppendParagraphs(story, {u"abcdef", u"code", u"x"});
  // A field over "code" (paragraph 1), a footnote after "x", a bookmark in the middle of
  // "abcdef", a header with a bookmark past its end.
  story->CreateField(7, 4);
  AddFootNote(model, story, story->DocumentEndLogPosition(), u"n");
  model.AddBookmark(story, 2, 4, u"mid");
  SectionHeader* header = model.GetSection(0)->CreateHeader(RichTextHeaderFooterType::Odd);
  auto* headerStory = static_cast<PieceTable*>(header->PieceTable());
  headerStory->InsertText(0, u"head");
  // "head" fills 0 to 3 and the paragraph mark 4, so 5 lies behind everything in the header. The
  // walk must still report both boundaries, after the "P" and before "/header".
  model.AddBookmark(headerStory, 5, 5, u"h");
  // Both counts are taken after all the setup, so a difference after the walk can only come from
  // the walk itself.
  const int32_t runs = story->Runs().Count();
  const int32_t history = model.History()->Count();

  const Log log = Walk();
  const Log expected{"section", "header", "head",  "P",  "[h", "h]",    "/header", "ab",
                     "[mid",    "cd",     "mid]",  "ef", "P",  "{",     "}",       ">",
                     "P",       "x",      "note1", "n",  "P",  "/note", "P"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(story->Runs().Count(), runs);
  EXPECT_EQ(model.History()->Count(), history);
  EXPECT_EQ(FullModel::Text(*story).substr(0, 6), u"abcdef");
}

TEST_F(WalkFixture, SplitsStayForExportModelsAndAfterFailures) {
  model.AppendParagraphs(story, {u"abcdef"});
  model.AddBookmark(story, 2, 4, u"b");
  const int32_t runs = story->Runs().Count();
  model.SetModelForExport(true);
  Walk();
  // The bookmark's two boundaries turn the one run "abcdef" into three, hence two more than
  // before.
  EXPECT_EQ(story->Runs().Count(), runs + 2);

  FullModel failing;
  PieceTable* s = failing.Main();
  failing.AppendParagraphs(s, {u"abcdef"});
  failing.AddBookmark(s, 2, 4, u"b");
  const int32_t before = s->Runs().Count();
  const int32_t history = failing.History()->Count();
  RecordingExporter exporter(&failing, nullptr);
  // Lets "ab" through and throws on "cd". By then both cuts have been made, so the failed walk
  // leaves two extra runs while the text itself is unchanged.
  exporter.failAtTextRun = 1;
  EXPECT_THROW(exporter.Export(), core::Exception);
  EXPECT_EQ(FullModel::Text(*s), u"abcdef");
  EXPECT_EQ(s->Runs().Count(), before + 2);
  EXPECT_GT(failing.History()->Count(), history);
  // A single undo removes both cuts, so the walk's splits must form one history step.
  failing.Undo();
  EXPECT_EQ(s->Runs().Count(), before);
}

// "one" starts at 0, "hidden" at 4 and "three" at 11, so the second bookmark covers just the "h"
// of "three". The skipped paragraph logs neither text nor "P", but its bookmark boundaries still
// appear, ahead of the next visible text.
TEST_F(WalkFixture, SkippedParagraphKeepsLaterBoundariesInPlace) {
  model.AppendParagraphs(story, {u"one", u"hidden", u"three"});
  model.AddBookmark(story, 5, 6, u"in");       // inside the hidden paragraph
  model.AddBookmark(story, 12, 13, u"later");  // inside "three"
  // The last index is included, so each run of the paragraph is hidden and nothing of it remains
  // to export.
  for (int32_t r = story->Paragraphs().GetItem(1)->FirstRunIndex();
       r <= story->Paragraphs().GetItem(1)->LastRunIndex(); ++r)
    story->Runs().GetItem(r)->SetHidden(true);
  const Log log = Walk();
  const Log expected{"section", "one", "P", "[in", "in]", "t", "[later", "h", "later]", "ree", "P"};
  EXPECT_EQ(log, expected);
}

// The same field is walked twice: its three marks are logged both times, its code text only when
// hidden text is exported.
TEST_F(WalkFixture, FieldCodesAndHiddenText) {
  model.AppendParagraphs(story, {u"code"});
  story->CreateField(0, 4);
  EXPECT_EQ(Walk(), (Log{"section", "{", "}", ">", "P"}));
  RecordingExporter exporter(&model, nullptr);
  exporter.exportHidden = true;
  exporter.Export();
  EXPECT_EQ(exporter.log, (Log{"section", "{", "code", "}", ">", "P"}));
}

TEST_F(WalkFixture, NestedTablesAndColours) {
  // Paragraphs 0 to 3: 0 and 3 in the outer cell, 1 and 2 in a nested table's cell.
  model.AppendParagraphs(story, {u"a", u"b", u"c", u"d", u"after"});
  Table outer(story, 1, 1);
  outer.SetBackgroundColor(0xFF00FF00u);
  TableCell* outerCell = outer.FirstRow()->FirstCell();
  // The alpha byte is zero, so this cell colour is fully transparent and the table's FF00FF00 is
  // expected for "a" and "d". The inner cell's colour is opaque and wins for "b" and "c".
  outerCell->SetBackgroundColor(0x00FFFFFFu);
  Table inner(story, 1, 1, outerCell);
  TableCell* innerCell = inner.FirstRow()->FirstCell();
  innerCell->SetBackgroundColor(0xFF0000FFu);
  // The cell ranges are inclusive paragraph indexes and the inner range 1 to 2 lies within the
  // outer 0 to 3. That is why "d" is logged after the inner table closes but before the outer one
  // does.
  story->GetTableCellsManager().InitializeTableCell(outerCell, 0, 3);
  story->GetTableCellsManager().InitializeTableCell(innerCell, 1, 2);

  // Adds the current background after each text run. Outside all tables, as for "after", the
  // expected value is 00000000.
  struct ColourExporter : RecordingExporter {
    using RecordingExporter::RecordingExporter;
    void ExportTextRun(TextRun& run) override {
      RecordingExporter::ExportTextRun(run);
      char colour[16];
      std::snprintf(colour, sizeof colour, "%08X", GetCurrentTableBackgroundColor());
      log.push_back(colour);
    }
  };
  ColourExporter exporter(&model, nullptr);
  exporter.Export();
  const Log expected{"section",  "table0",   "cell",   "a",     "FF00FF00", "P", "table1", "cell",
                     "b",        "FF0000FF", "P",      "c",     "FF0000FF", "P", "/table", "d",
                     "FF00FF00", "P",        "/table", "after", "00000000", "P"};
  EXPECT_EQ(exporter.log, expected);
}

TEST_F(WalkFixture, ListNumbersStartAfreshInEveryStory) {
  model.AppendParagraphs(story, {u"one", u"two", u"three"});
  model.AddAbstractNumberingListUsingHistory(std::make_unique<AbstractNumberingList>(&model));
  model.AddNumberingListUsingHistory(std::make_unique<NumberingList>(&model, 9, 0));
  SectionHeader* header = model.GetSection(0)->CreateHeader(RichTextHeaderFooterType::Odd);
  auto* headerStory = static_cast<PieceTable*>(header->PieceTable());
  headerStory->InsertText(0, u"head");
  // Puts a paragraph at list 0, level 0. Header and main text share the same list this way, so
  // equal numbers can only mean that counting began again.
  auto number = [](SimplePieceTable* s, int32_t i) {
    auto* p = static_cast<Paragraph*>(s->Paragraphs().GetItem(i));
    p->SetNumberingListIndexCore(0);
    p->SetListLevelIndexCore(0);
  };
  for (int32_t i = 0; i < 3; ++i) number(story, i);
  number(headerStory, 0);

  struct ListExporter : DocumentModelExporter {
    using DocumentModelExporter::DocumentModelExporter;
    void Export(core::Stream&) override {}
    using DocumentModelExporter::Export;
    // The number text is taken before the base class exports the paragraph. The header is walked
    // ahead of the main text, so its entry comes first and the three main paragraphs follow.
    int32_t ExportParagraph(SimpleParagraph& paragraph) override {
      texts.push_back(core::U8(GetNumberingListText(static_cast<Paragraph&>(paragraph))));
      return DocumentModelExporter::ExportParagraph(paragraph);
    }
    std::vector<std::string> texts;
  };
  ListExporter exporter(&model, nullptr);
  exporter.Export();
  ASSERT_EQ(exporter.texts.size(), 4u);
  EXPECT_EQ(exporter.texts[0], exporter.texts[1]);  // the header starts again
  EXPECT_NE(exporter.texts[1], exporter.texts[2]);  // the main text goes on
  EXPECT_NE(exporter.texts[2], exporter.texts[3]);
}

}  // namespace
}  // namespace qv::wp

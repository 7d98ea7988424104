// Copy, Cut and Paste against the test control's clipboard: the formats written, the last
// paragraph flag, the converter chain (RTF first, plain text when the RTF fails, pictures
// scaled to the column, dropped files), a paste that fails as a whole, the file commands
// and the drag-and-drop commands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "core/file_utils.h"
#include "core/variant.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/file_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

// One byte for each char and no terminating zero, so the data compares equal to what the clipboard
// holds.
std::vector<uint8_t> ClipboardTestBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Holds a control with an empty story and reads its clipboard directly. The formats are registered
// before each test because copy and paste find their readers and writers through that
// registration.
class ClipboardCommandsFixture : public ::testing::Test {
 protected:
  ClipboardCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    RegisterWordProcessorFormats();
  }
  // A \r in the text starts a new paragraph and takes one log position, its mark. The positions in
  // the tests count it: in "one\rtwo" the second word starts at 4.
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  // Line feeds are dropped, so a paragraph break compares as a lone \r. The mark of the last
  // paragraph is not part of the text: a story built from "x" gives "x".
  String Text() {
    String text = story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                      DocumentModelPosition::FromDocumentEnd(story));
    String result;
    for (char16_t c : text)
      if (c != u'\n') result += c;
    return result;
  }
  // Null when the type is absent. Asking for the bytes makes a format that is written on demand
  // write itself, so a test that checks Rendered() has to do so before it calls this. The pointer
  // leads into the clipboard's data and should be used before the clipboard is replaced.
  const std::vector<uint8_t>* Mime(const std::string& type) {
    const platform::ui::ClipboardData* data = control.Clipboard.Find(type);
    return data ? &data->Bytes() : nullptr;
  }
  // Starts from new content, so neither an earlier format nor a program's own copy remains. An
  // empty list gives an empty clipboard.
  void PutOnClipboard(std::initializer_list<std::pair<std::string, std::string>> items) {
    control.Clipboard = platform::ui::ClipboardContent();
    for (const auto& [type, data] : items)
      control.Clipboard.SetMimeData(type, ClipboardTestBytes(data));
  }
  int32_t Pictures() {
    int32_t count = 0;
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      count += dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(i)) != nullptr;
    return count;
  }
  // n is counted down at picture runs alone, so 0 is the first picture in the story. Null when
  // there are not that many.
  InlinePictureRun* Picture(int32_t n) {
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(i)))
        if (n-- == 0) return run;
    return nullptr;
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(ClipboardCommandsFixture, CopyWritesBothRtfFormatsAndTheText) {
  Build(u"first paragraph\rsecond");
  Select(0, 0);
  EXPECT_FALSE(CopySelectionCommand(&control).CanExecute());
  // Read-only documents copy.
  control.SetReadOnly(true);
  // Positions 6 to 15 are the nine letters of "paragraph", without the mark that follows them at
  // 15.
  Select(6, 15);
  CopySelectionCommand(&control).Execute();
  ASSERT_EQ(control.ClipboardWrites, 1);
  const auto* rtf = Mime("text/rtf");
  ASSERT_TRUE(rtf);
  ASSERT_TRUE(Mime("application/rtf"));
  const auto* withoutObjects =
      Mime(core::U8(platform::ui::ClipboardMimeType(u"Rich Text Format Without Objects")));
  ASSERT_TRUE(withoutObjects);
  // The three RTF types hold the same bytes; a reader may take whichever it knows.
  EXPECT_EQ(*rtf, *withoutObjects);
  EXPECT_EQ(*rtf, *Mime("application/rtf"));
  EXPECT_EQ(std::string(rtf->begin(), rtf->begin() + 5), "{\\rtf");
  const auto* text = Mime("text/plain;charset=utf-8");
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->end()), "paragraph");
  // The clipboard now has content and the selection is not empty, so it is the read-only state
  // that disables both commands.
  EXPECT_FALSE(CutSelectionCommand(&control).CanExecute());
  EXPECT_FALSE(PasteSelectionCommand(&control).CanExecute());
  // The manager leaves the clipboard alone for an empty first range.
  CopySelectionManager manager(&control);
  // Called on the manager directly, since the command would already refuse an empty selection. The
  // range is a start and a length, here nothing at 3, and the count of writes stays at the one
  // from above.
  manager.CopyDocumentRange(story, SelectionRangeCollection(3, 0));
  EXPECT_EQ(control.ClipboardWrites, 1);
}

TEST_F(ClipboardCommandsFixture, CopyForwardsTheTemporaryDocumentsNotificationsToTheControl) {
  Build(u"name: ");
  // "name: " has six characters, so the field starts at 6. Its code text is 20 characters long,
  // and the 3 is the length of the result "old" that follows it.
  const int32_t start = story->DocumentEndLogPosition();
  const String code = u"DOCVARIABLE Customer";
  story->InsertText(start, code + u"old");
  story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 3);
  control.View().Print();
  std::vector<RichTextDocumentFormat> before;
  int32_t after = 0;
  std::vector<String> asked;
  control.OnBeforeExport.Add([&](void* sender, BeforeExportEventArgs& args) {
    EXPECT_EQ(sender, static_cast<InnerRichTextControl*>(&control));
    before.push_back(args.Format());
  });
  control.OnAfterExport.Add([&](void*, EventArgs&) { ++after; });
  // Would answer with "Ada" if the field were calculated. The copy must not come here: the list of
  // names stays empty and the RTF keeps "old".
  control.OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    asked.push_back(args.VariableName());
    args.SetValue(core::Variant(u"Ada"));
    args.SetHandled(true);
  });
  Select(0, story->DocumentEndLogPosition());
  CopySelectionCommand(&control).Execute();
  // Nobody has read the clipboard yet, so these two exports ran during the copy itself: a control
  // with export handlers has its formats written at once, RTF before plain text.
  EXPECT_EQ(before, (std::vector<RichTextDocumentFormat>{RichTextDocumentFormat::Rtf,
                                                         RichTextDocumentFormat::PlainText}));
  EXPECT_EQ(after, 2);
  // Every format comes from one copy whose fields keep their results: the RTF holds the
  // field's result as it stands and nobody is asked for the variable.
  const auto* rtf = Mime("text/rtf");
  ASSERT_TRUE(rtf);
  EXPECT_NE(std::string(rtf->begin(), rtf->end()).find("old"), std::string::npos);
  EXPECT_TRUE(asked.empty());
  // The handlers may have shaped the RTF, so a paste here reads it: no copy stands in for it.
  EXPECT_FALSE(control.Clipboard.LocalObject());
  // Nothing stays subscribed to the freed temporary documents: a second copy tells again.
  CopySelectionCommand(&control).Execute();
  // Two more calls and not four or more: a handler still tied to the first copy's document would
  // count double.
  EXPECT_EQ(before.size(), 4u);
  EXPECT_EQ(after, 4);
}

TEST_F(ClipboardCommandsFixture, CopyListsTheScalesOfEveryUnstoredPicture) {
  Build(u"ab");
  // The second picture goes in before the first: after both inserts the story is picture, "a",
  // picture, "b", which makes the four positions selected below. The scales must come out in story
  // order, 70,80 first, and not in the order of the inserts.
  for (const auto& [at, sx, sy] : {std::tuple{1, 50, 60}, std::tuple{0, 70, 80}}) {
    std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(test::GreyTestBitmap(8, 8));
    ASSERT_TRUE(image);
    // Marks the picture as one whose image is not stored; the list of scales is about these.
    image->SetSuppressStore(true);
    story->InsertInlinePicture(at, std::move(image), sx, sy);
  }
  control.View().Print();
  Select(0, 4);
  CopySelectionCommand(&control).Execute();
  const auto* sizes = Mime(core::U8(platform::ui::ClipboardMimeType(u"SuppressStoreImageSize")));
  ASSERT_TRUE(sizes);
  EXPECT_EQ(std::string(sizes->begin(), sizes->end()), "70,80;50,60");
}

// Styled text, a numbered list, a field, an unstored picture and a table: each format of one
// copy, written when a paste asks for it, holds what each format's own copy writes, and
// pastes back the same; the drag's saved content too.
TEST_F(ClipboardCommandsFixture, OneCopyWritesEveryFormatAsItsOwnCopyWould) {
  // With the marks counted, "bold" lies at 6 to 10, "first item" starts at 11, "second item" at 22
  // and "name: " at 34.
  Build(u"plain bold\rfirst item\rsecond item\rname: ");
  Select(6, 10);
  ToggleFontBoldCommand(&control).Execute();
  DocumentModel& model = control.Model();
  model.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&model));
  // The list points to its abstract list by index, so the abstract list has to be added first; the
  // index is that of the one just added.
  model.NumberingLists().Add(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  // Paragraphs 1 and 2 are the two items, put on the list's first level.
  for (int32_t p : {1, 2}) story->AddParagraphToList(p, model.NumberingLists().Count() - 1, 0);
  const int32_t start = story->DocumentEndLogPosition();
  const String code = u"DOCVARIABLE Customer";
  story->InsertText(start, code + u"old");
  story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 3);
  std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(test::GreyTestBitmap(8, 8));
  ASSERT_TRUE(image);
  image->SetSuppressStore(true);
  story->InsertInlinePicture(story->DocumentEndLogPosition(), std::move(image), 40, 60);
  Table* table = story->InsertTable(story->DocumentEndLogPosition(), 2, 2);
  // The cell's text position is reached through the index of its first paragraph, because the
  // table was inserted at the end and its rows and cells take positions of their own.
  const int32_t cell = story->Paragraphs()
                           .GetItem(table->Rows().First()->Cells().First()->StartParagraphIndex())
                           ->LogPosition();
  story->InsertText(cell, u"cell");
  control.View().Print();
  // Read after the last insert, since each one moved the end of the story.
  const int32_t end = story->DocumentEndLogPosition();
  struct Case {
    const char* name;
    int32_t from;
    int32_t to;
  };
  // The second case covers "in bold" up to "first ite", so the numbered paragraph's mark is
  // outside. In the third the offset 21 lies past the 20 characters of the field's code, so the
  // range cuts into the field instead of holding it whole.
  const Case cases[] = {
      {"the whole story", 0, end},
      {"ending inside a numbered paragraph", 3, 20},
      {"part of the field", start + 21, start + 23},
      {"the field's end, the picture and the table", start + 24, end},
  };
  const std::string rtfWithoutObjects =
      core::U8(platform::ui::ClipboardMimeType(u"Rich Text Format Without Objects"));
  const std::string sizesType =
      core::U8(platform::ui::ClipboardMimeType(u"SuppressStoreImageSize"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.from, c.to);
    CopySelectionCommand(&control).Execute();
    // Kept as the content to paste from later. Find alone does not write a format, which is what
    // the Rendered() checks below rely on; they have to come before the first call of Mime.
    platform::ui::ClipboardContent copied = control.Clipboard;
    // Nothing is written until a paste asks.
    ASSERT_TRUE(copied.Find("text/rtf"));
    EXPECT_FALSE(copied.Find("text/rtf")->Rendered());
    EXPECT_FALSE(copied.Find("text/plain")->Rendered());

    const std::unique_ptr<SelectionRangeCollection> ranges =
        model.GetSelection()->GetSortedSelectionCollection();
    // The reference result: a second manager exports each format by itself. Its options have to
    // match what the copy command uses, default properties written and no final paragraph mark, or
    // the bytes would differ for reasons that have nothing to do with sharing one copy.
    CopySelectionManager own(&control);
    own.DefaultPropertiesCopyOptions = DefaultPropertiesCopyOptions::Always;
    RtfDocumentExporterOptions options;
    options.SetExportFinalParagraphMark(ExportFinalParagraphMark::Never);
    const String rtf = own.GetRtfText(story, *ranges, true, true, &options);
    ASSERT_FALSE(rtf.empty());
    // Each UTF-16 unit becomes one byte. This works for RTF as it writes other characters as
    // escapes.
    const std::vector<uint8_t> rtfBytes(rtf.begin(), rtf.end());
    EXPECT_EQ(*Mime("text/rtf"), rtfBytes);
    EXPECT_EQ(*Mime("application/rtf"), rtfBytes);
    EXPECT_EQ(*Mime(rtfWithoutObjects), rtfBytes);
    const std::string text = core::U8(own.GetPlainText(story, *ranges, nullptr, nullptr));
    EXPECT_EQ(*Mime("text/plain;charset=utf-8"), std::vector<uint8_t>(text.begin(), text.end()));
    const std::string sizes = core::U8(own.GetSuppressStoreImageSizeCollection(story, *ranges));
    // With no such picture in the range the format is left out and not written empty. The second
    // and third cases have none; the first and last hold the picture and give "40,60".
    if (sizes.empty())
      EXPECT_FALSE(Mime(sizesType));
    else
      EXPECT_EQ(*Mime(sizesType), std::vector<uint8_t>(sizes.begin(), sizes.end()));
    // A drag keeps the same RTF and scales, from one copy too.
    CopyAndSaveContentCommand dragged(&control);
    dragged.Execute();
    EXPECT_EQ(dragged.RtfText(), rtf);
    EXPECT_EQ(core::U8(dragged.SuppressStoreImageSizeCollection()), sizes);

    // Pasted back through each format, it gives the document its own copies' formats give.
    platform::ui::ClipboardContent separate;
    separate.SetFormatData(u"Rich Text Format", rtfBytes);
    separate.SetText(core::U16(text));
    if (!sizes.empty())
      separate.SetFormatData(u"SuppressStoreImageSize",
                             std::vector<uint8_t>(sizes.begin(), sizes.end()));
    for (RichTextDocumentFormat format :
         {RichTextDocumentFormat::Rtf, RichTextDocumentFormat::PlainText}) {
      std::vector<String> documents;
      for (platform::ui::ClipboardContent* content : {&copied, &separate}) {
        // A new empty control for each paste, so that nothing from the previous format or content
        // is in the document compared.
        CommandsTestControl target;
        target.Clipboard = *content;
        PasteSelectionCommand paste(&target);
        paste.SetFormat(format);
        paste.Execute();
        auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
        CopySelectionManager whole(&target);
        // Both results are written out as RTF and compared as text. The + 1 takes in the last
        // paragraph's mark, which lies at the end position itself.
        documents.push_back(whole.GetRtfText(
            pasted, SelectionRangeCollection(0, pasted->DocumentEndLogPosition() + 1), false, false,
            nullptr));
      }
      // Guards the comparison: two pastes that both did nothing would be equal as well.
      EXPECT_GT(documents[0].size(), 200u);
      EXPECT_EQ(documents[0], documents[1]);
    }
  }
}

// While the clipboard holds this program's own copy, a paste takes that copy without reading
// its RTF back, and gives the document (and the undo and redo) the RTF would give: each range
// of a formatted document (styles, lists, a table, a bookmark, a note, a picture, a field and
// two sections) pasted into each kind of target both ways. Content whose RTF read
// changes it (fields, updated as they load) or that brings a style the target lacks (made
// from the RTF's style sheet) is still read from the RTF.
TEST_F(ClipboardCommandsFixture, APasteOfTheProgramsOwnCopyGivesWhatItsRtfGives) {
  const std::string picture =
      "89504e470d0a1a0a0000000d494844520000000100000002080200000016e321700000001049444154789c633"
      "82127c72027770200082802095f870f5c0000000049454e44ae426082";
  const std::string source =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}{\\*\\cs10 Default Paragraph Font;}"
      "{\\*\\cs11\\i\\cf2 Emphasis;}}"
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "\\pard\\s1 Title\\par"
      "\\pard\\qc\\li400\\sb120 plain {\\b bold} {\\i\\f1 italic arial} {\\cf1\\fs28 red big} "
      "{\\cs11 emphasis}\\par"
      "\\pard\\ls1\\ilvl0 first item\\par\\pard\\ls1\\ilvl0 second item\\par"
      "\\pard {\\*\\bkmkstart mark}before{\\*\\bkmkend mark} the table{\\super\\chftn}"
      "{\\footnote\\pard{\\super\\chftn} a note}\\par"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl three\\cell four\\cell\\row"
      "\\pard after the table\\par"
      "\\pard picture {\\pict\\pngblip\\picw1\\pich2\\picwgoal300\\pichgoal600 " +
      picture +
      "} end\\par"
      "\\pard a {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt link}} here\\par"
      "\\sect\\sectd\\sbknone\\cols2\\pard second section\\par\\pard last paragraph}";
  DocumentModel& model = control.Model();
  model.InternalAPI()->SetRtfText(core::U16(source));
  control.View().Print();
  const auto start = [&](int32_t paragraph) {
    return story->Paragraphs().GetItem(paragraph)->LogPosition();
  };
  // The cases below address paragraphs by index. 0 is the title, 1 the formatted one, 2 and 3 the
  // list, 4 the note, 5 to 8 the four cells, 9 the text after the table, 10 the picture, 11 the
  // field, 12 the empty one that ends the first section, 13 and 14 the second section.
  ASSERT_EQ(story->Paragraphs().Count(), 15);
  // Taken as it is: into every target, into the source document only (it brings a style an
  // empty document lacks), or never (it holds a field).
  enum class Taken { Always, IntoTheSource, Never };
  struct Case {
    const char* name;
    int32_t from;
    int32_t to;
    Taken taken;
  };
  const int32_t end = story->DocumentEndLogPosition();
  // The first case runs from "in" of "plain" to "red bi", so it stops before the word in the
  // Emphasis style and brings no style along. The second takes the heading and that word, and a
  // target without those styles has to get them from the RTF.
  const Case cases[] = {
      {"formatted text inside a paragraph", start(1) + 3, start(1) + 30, Taken::Always},
      {"the heading and the formatted paragraph whole", 0, start(2), Taken::IntoTheSource},
      {"the list", start(2), start(4), Taken::Always},
      {"the table and the text around it", start(4) + 3, start(9) + 4, Taken::Always},
      {"the picture", start(10), start(11), Taken::Always},
      {"across the section break", start(12), end, Taken::Always},
      {"the second section", start(13), end, Taken::Always},
      {"the field", start(11), start(12), Taken::Never},
      {"the whole document", 0, end, Taken::Never},
  };
  struct Target {
    const char* name;
    std::string rtf;
    int32_t at;
    bool isSource;
  };
  // The source document comes first, so a copy that can be taken there is checked while its RTF is
  // still unwritten. In "one two\rthree" position 4 is before "two", and 13 is the end.
  const Target targets[] = {
      {"the document it came from", source, 10, true},
      {"an empty document", "", 0, false},
      {"inside a paragraph", "{\\rtf1 one two\\par three}", 4, false},
      {"at the end", "{\\rtf1 one two\\par three}", 13, false},
      {"a document of other defaults",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\defchp\\fs28}{\\*\\defpap\\sa0\\sb240}"
       "{\\stylesheet{\\s0\\sa120 Normal;}}\\f0 one two\\par three}",
       4, false},
  };
  // The whole document as RTF is the measure of equality: a difference in text or in formatting
  // that is written out shows up as a difference of strings.
  const auto wholeRtf = [](CommandsTestControl& target) {
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    return CopySelectionManager(&target).GetRtfText(
        pasted, SelectionRangeCollection(0, pasted->DocumentEndLogPosition() + 1), false, false,
        nullptr);
  };
  // The target's whole RTF after the paste, after its undo and after its redo.
  const auto paste = [&](const Target& t, const platform::ui::ClipboardContent& content) {
    CommandsTestControl target;
    if (!t.rtf.empty()) target.Model().InternalAPI()->SetRtfText(core::U16(t.rtf));
    // Loading is taken out of the history, which leaves the paste as the one step that Undo and
    // Redo go over.
    target.Model().History()->Clear();
    const String before = wholeRtf(target);
    target.Clipboard = content;
    target.Model().GetSelection()->SetInterval(t.at, t.at);
    PasteSelectionCommand(&target).Execute();
    const String pasted = wholeRtf(target);
    target.Model().Undo();
    // A single undo has to bring back the whole target, including styles or lists that the paste
    // added to it.
    EXPECT_EQ(wholeRtf(target), before);
    target.Model().Redo();
    EXPECT_EQ(wholeRtf(target), pasted);
    return pasted;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.from, c.to);
    CopySelectionCommand(&control).Execute();
    // Copies of the content share the written data: each target gets a copy of this one, and yet
    // the check below sees here whether a paste there had the RTF written.
    const platform::ui::ClipboardContent copied = control.Clipboard;
    ASSERT_TRUE(copied.LocalObject());
    std::vector<String> direct;
    bool written = false;
    for (const Target& t : targets) {
      SCOPED_TRACE(t.name);
      direct.push_back(paste(t, copied));
      // Taken as it is, the copy's RTF is not written.
      written =
          written || (c.taken == Taken::Never) || (c.taken == Taken::IntoTheSource && !t.isSource);
      EXPECT_EQ(copied.Find("text/rtf")->Rendered(), written);
    }
    platform::ui::ClipboardContent rtfOnly = copied;
    // Without the program's own copy the paste has to read the RTF. This part comes after the
    // direct pastes, because it writes the RTF and the checks of Rendered() above would then mean
    // nothing.
    rtfOnly.SetLocalObject(nullptr);
    for (size_t i = 0; i < std::size(targets); ++i) {
      SCOPED_TRACE(targets[i].name);
      // The index pairs each direct result with the same target, as the results were added in the
      // order of the targets.
      EXPECT_EQ(direct[i], paste(targets[i], rtfOnly));
    }
  }
}

// The clipboard's copy is built without an undo record. The same ranges copied into a model
// whose history records every step give the same copy (runs, paragraphs, their formatting and
// style indexes, numbering, tables, fields and pictures), and pasting either gives the same
// document, undo and redo.
TEST_F(ClipboardCommandsFixture, ACopyWithoutAnUndoRecordGivesWhatARecordedCopyGives) {
  const std::string picture =
      "89504e470d0a1a0a0000000d494844520000000100000002080200000016e321700000001049444154789c633"
      "82127c72027770200082802095f870f5c0000000049454e44ae426082";
  const std::string source =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}{\\*\\cs10 Default Paragraph Font;}"
      "{\\*\\cs11\\i Emphasis;}}"
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "\\pard\\s1 Title\\par"
      "\\pard\\qc\\li400 plain {\\b bold} {\\i\\f1 italic arial} {\\cs11 emphasis}\\par"
      "\\pard\\par"
      "\\pard\\ls1\\ilvl0 first item\\par\\pard\\ls1\\ilvl0 second item\\par"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two\\cell\\row"
      "\\pard before {\\pict\\pngblip\\picw1\\pich2\\picwgoal300\\pichgoal600 " +
      picture +
      "} after\\par"
      "\\pard a {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt link}} here\\par"
      "\\pard last paragraph}";
  DocumentModel& model = control.Model();
  model.InternalAPI()->SetRtfText(core::U16(source));
  const auto start = [&](int32_t paragraph) {
    return story->Paragraphs().GetItem(paragraph)->LogPosition();
  };
  // The cases count on these indexes: 0 the title, 1 the formatted paragraph, 2 the empty one, 3
  // and 4 the list, 5 and 6 the cells, 7 the picture, 8 the field, 9 the last.
  ASSERT_EQ(story->Paragraphs().Count(), 10);
  // The copy as CreateDocumentModel builds it, but with the normal history.
  const auto recordedCopy = [&](const SelectionRangeCollection& ranges) {
    // The options get a plain pointer to the trimmed ranges, so this owner has to live until the
    // copy command has run.
    const std::unique_ptr<SelectionRangeCollection> trimmed =
        CopySelectionManager::TrimRangesToFields(*story, ranges);
    std::unique_ptr<DocumentModel> copy = DocumentModel::CreateNew();
    copy->SetIntermediateModel(true);
    copy->InternalAPI()->SetImporterFactory(model.InternalAPI()->ImporterFactory());
    copy->InternalAPI()->SetExporterFactory(model.InternalAPI()->ExporterFactory());
    copy->GetFieldOptions().SetUpdateFieldsOnPaste(model.GetFieldOptions().UpdateFieldsOnPaste());
    // The updates of the model and of its selection are nested and closed in reverse order, so the
    // selection has settled when the model ends its own.
    copy->BeginUpdate();
    copy->Selection()->BeginUpdate();
    DocumentModelCopyOptions options(trimmed.get());
    options.SetParagraphNumerationCopyOptions(ParagraphNumerationCopyOptions::CopyAlways);
    options.SetFormattingCopyOptions(FormattingCopyOptions::KeepSourceFormatting);
    options.SetDefaultPropertiesCopyOptions(DefaultPropertiesCopyOptions::Never);
    model.CreateDocumentModelCopyCommand(story, copy.get(), options)->Execute();
    copy->Selection()->EndUpdate();
    copy->EndUpdate();
    // Shows that this copy did record its steps. Otherwise both sides of the comparison could be
    // copies without a record, and equal for that reason.
    EXPECT_TRUE(copy->History()->CanUndo());
    return copy;
  };
  // Each paragraph's style, properties and list, and each run's kind, text, style and
  // properties, with the number of tables and fields.
  const auto layout = [](DocumentModel& copy) {
    auto* main = static_cast<PieceTable*>(copy.MainPart());
    std::ostringstream out;
    const auto& paragraphs = main->Paragraphs();
    for (int32_t p = 0; p < paragraphs.Count(); ++p) {
      SimpleParagraph* paragraph = paragraphs.GetItem(p);
      out << "P" << paragraph->ParagraphStyleIndex() << "/"
          << paragraph->GetParagraphProperties().Index() << "/"
          << paragraph->GetOwnNumberingListIndex() << "/" << paragraph->GetOwnListLevelIndex();
      // LastRunIndex belongs to the paragraph, hence the inclusive bound.
      for (int32_t r = paragraph->FirstRunIndex(); r <= paragraph->LastRunIndex(); ++r) {
        TextRunBase* run = main->Runs().GetItem(r);
        out << " [" << typeid(*run).name() << " " << core::U8(main->GetRunText(r)) << " "
            << run->CharacterStyleIndex() << "/" << run->GetCharacterProperties().Index() << "]";
      }
      out << "\n";
    }
    out << "tables " << main->Tables().Count() << " fields " << main->Fields().Count();
    return out.str();
  };
  const auto wholeRtf = [](CommandsTestControl& target) {
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    return CopySelectionManager(&target).GetRtfText(
        pasted, SelectionRangeCollection(0, pasted->DocumentEndLogPosition() + 1), false, false,
        nullptr);
  };
  // The target's whole RTF after the copy's paste, its undo and its redo.
  const auto pasteInto = [&](DocumentModel& copy) {
    CommandsTestControl target;
    target.Model().InternalAPI()->SetRtfText(u"{\\rtf1 one two\\par three}");
    target.Model().History()->Clear();
    auto* main = static_cast<PieceTable*>(target.Model().MainPart());
    main->InsertDocumentModelContent(&copy, 4, false, false, false);
    std::vector<String> states{wholeRtf(target)};
    target.Model().Undo();
    states.push_back(wholeRtf(target));
    // An undo that changes nothing would mean that the insert brought no content or left no step.
    EXPECT_NE(states[1], states[0]);
    target.Model().Redo();
    states.push_back(wholeRtf(target));
    return states;
  };
  struct Case {
    const char* name;
    int32_t from;
    int32_t to;
  };
  const int32_t end = story->DocumentEndLogPosition();
  // The offsets cut inside the paragraphs: start(2) - 3 ends before the "is" of "emphasis", and
  // the picture's range goes from "ore" of "before" to "afte" of "after", with the picture
  // between.
  const Case cases[] = {
      {"an empty paragraph", start(2), start(3)},
      {"one paragraph", start(1), start(2)},
      {"the first and the last paragraph in part", start(0) + 2, start(2) - 3},
      {"the list", start(3), start(5)},
      {"the table", start(5), start(7)},
      {"a picture mid-range", start(7) + 3, start(8) - 2},
      {"the field and the text around it", start(8), end},
      {"the whole document", 0, end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases give start and end, the collection takes start and length.
    const SelectionRangeCollection ranges(c.from, c.to - c.from);
    CopySelectionManager manager(&control);
    const std::unique_ptr<DocumentModel> unrecorded =
        manager.CreateDocumentModel(story, ranges, ParagraphNumerationCopyOptions::CopyAlways,
                                    FormattingCopyOptions::KeepSourceFormatting, nullptr, false);
    const std::unique_ptr<DocumentModel> recorded = recordedCopy(ranges);
    // The counterpart of the check in recordedCopy: this copy has nothing to undo, though it was
    // built by the same kind of steps.
    EXPECT_FALSE(unrecorded->History()->CanUndo());
    // Compared before the pastes, so the two models are seen as they were built.
    EXPECT_EQ(layout(*unrecorded), layout(*recorded));
    EXPECT_EQ(pasteInto(*unrecorded), pasteInto(*recorded));
  }
}

// Paste options that change what the RTF read gives (line breaks as paragraphs, a single
// cell as its text) read the RTF of the program's own copy too.
TEST_F(ClipboardCommandsFixture, PasteOptionsThatConvertContentReadTheOwnCopysRtf) {
  Build(u"one\vtwo\r");
  Table* table = story->InsertTable(story->DocumentEndLogPosition(), 1, 1);
  const int32_t cell = story->Paragraphs()
                           .GetItem(table->Rows().First()->Cells().First()->StartParagraphIndex())
                           ->LogPosition();
  story->InsertText(cell, u"cell");
  control.View().Print();
  struct Case {
    const char* name;
    int32_t from;
    int32_t to;
    std::function<void(RichTextBehaviorOptions&)> option;
    int32_t paragraphs;
    int32_t tables;
  };
  // Positions 0 to 7 are "one", the line break and "two" without the mark; as paragraphs they make
  // two in an empty target. The cell's range is its four letters and its mark, so its text becomes
  // one paragraph ahead of the target's own, which also makes two, with no table.
  const Case cases[] = {
      {"line breaks as paragraphs", 0, 7,
       [](RichTextBehaviorOptions& o) {
         o.SetPasteLineBreakSubstitution(LineBreakSubstitute::Paragraph);
       },
       2, 0},
      {"a single cell as text", cell, cell + 5,
       [](RichTextBehaviorOptions& o) { o.SetPasteSingleCellAsText(true); }, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.from, c.to);
    CopySelectionCommand(&control).Execute();
    const platform::ui::ClipboardContent copied = control.Clipboard;
    ASSERT_TRUE(copied.LocalObject());
    CommandsTestControl target;
    // Set on the target: the options of the document pasted into decide, and the copy was made
    // before without knowing of them.
    c.option(target.Model().BehaviorOptions());
    target.Clipboard = copied;
    PasteSelectionCommand(&target).Execute();
    // The content still has its own copy, so a written RTF shows that the paste passed the copy
    // over.
    EXPECT_TRUE(copied.Find("text/rtf")->Rendered());
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    EXPECT_EQ(pasted->Paragraphs().Count(), c.paragraphs);
    EXPECT_EQ(pasted->Tables().Count(), c.tables);
  }
}

// The copy is the clipboard's own: it outlives the document it came from and keeps the
// content as it was when copied.
TEST_F(ClipboardCommandsFixture, TheClipboardKeepsItsCopyAfterTheDocumentChangesOrCloses) {
  platform::ui::ClipboardContent copied;
  {
    // On the heap, and inside a block, so that the control and its document are gone before the
    // clipboard is read.
    auto source = std::make_unique<CommandsTestControl>();
    PieceTable& from = *static_cast<PieceTable*>(source->Model().MainPart());
    from.InsertPlainText(0, u"kept words\rsecond");
    source->Model().GetSelection()->SetInterval(0, 10);
    CopySelectionCommand(source.get()).Execute();
    copied = source->Clipboard;
    // Changes the document after the copy but before any format has been written. If the formats
    // were written from the live document, "later" would show up in the RTF below.
    from.InsertPlainText(0, u"later ");
  }
  // The first read of the data: the text and the RTF are written now, from the clipboard's own
  // copy.
  platform::ui::DataObjectPasteSource pasted(copied);
  EXPECT_EQ(pasted.GetDataAsText(u"UnicodeText"), u"kept words");
  const String rtf = pasted.GetDataAsText(u"Rich Text Format");
  EXPECT_NE(rtf.find(u"kept words"), String::npos);
  EXPECT_EQ(rtf.find(u"later"), String::npos);
}

TEST_F(ClipboardCommandsFixture, TheLastParagraphRunIsUnselectedOnlyInsideAParagraph) {
  Build(u"one\rtwo\rthree");
  struct Case {
    const char* name;
    int32_t from;
    int32_t length;
    bool notSelected;
  };
  // The marks lie at 3, 7 and 13. Start 1 with length 2 ends at 3, before the mark, so the last
  // paragraph's mark is not selected. With length 3 the range takes the mark and ends at 4. The
  // last case ends at 14, past the final mark.
  const Case cases[] = {
      {"part of one paragraph", 1, 2, true},
      {"ending at a paragraph's start", 1, 3, false},
      {"ending right after a mark", 4, 4, false},
      {"to the end of the story", 8, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopySelectionManager::LastParagraphRunNotSelected(
                  *story, SelectionRangeCollection(c.from, c.length)),
              c.notSelected);
  }
}

TEST_F(ClipboardCommandsFixture, CutAndPasteRoundTripInOneStepEach) {
  Build(u"move these words\rend");
  // The six characters of "these ", with the blank, so that the words left over are still parted
  // by one.
  Select(5, 11);
  const int32_t steps = control.Model().History()->Count();
  CutSelectionCommand(&control).Execute();
  EXPECT_EQ(Text(), u"move words\rend");
  EXPECT_EQ(control.Model().History()->Count(), steps + 1);
  // "move words\rend" has 14 characters, so this is the end of the story after the cut.
  Select(14, 14);
  PasteSelectionCommand(&control).Execute();
  EXPECT_EQ(Text(), u"move words\rendthese ");
  // The caret goes behind the pasted text: 14 and 6 make 20.
  EXPECT_EQ(Sel().Start(), 20);
  // Two undos, one for the paste and one for the cut, bring back the first text.
  control.Model().Undo();
  control.Model().Undo();
  EXPECT_EQ(Text(), u"move these words\rend");
}

TEST_F(ClipboardCommandsFixture, PasteTriesTheConvertersInOrder) {
  Build(u"text");
  struct Case {
    const char* name;
    std::string rtf;
    RichTextDocumentFormat format;
    const char16_t* expected;
  };
  const std::string bold = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b rich\\b0}";
  const Case cases[] = {
      {"RTF first", bold, RichTextDocumentFormat::Undefined, u"richtext"},
      {"plain text when the RTF cannot be read", "not rtf at all",
       RichTextDocumentFormat::Undefined, u"plaintext"},
      {"plain text asked for", bold, RichTextDocumentFormat::PlainText, u"plaintext"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both formats are offered in every case, so the result tells which converter took the
    // clipboard.
    PutOnClipboard({{"text/rtf", c.rtf}, {"text/plain;charset=utf-8", "plain"}});
    Select(0, 0);
    PasteSelectionCommand paste(&control);
    paste.SetFormat(c.format);
    paste.Execute();
    EXPECT_EQ(Text(), c.expected);
    // Only the RTF keeps its formatting.
    EXPECT_EQ(story->Runs().GetItem(0)->FontBold(), c.expected == String(u"richtext"));
    // Back to "text", so that each case starts from the same document.
    control.Model().Undo();
  }
  PasteSelectionCommand html(&control);
  html.SetFormat(RichTextDocumentFormat::Html);
  // The clipboard still holds the last case's RTF and plain text, yet a paste bound to HTML finds
  // nothing it can take.
  EXPECT_FALSE(html.CanExecute());
  PutOnClipboard({});
  EXPECT_FALSE(PasteSelectionCommand(&control).CanExecute());
}

// The program's own copy stands in for a missing RTF (its writer failed) only where it is taken
// as it is; a copy that needs its RTF read falls to the plain text.
TEST_F(ClipboardCommandsFixture, AnOwnCopyWithoutItsRtfIsTakenOrThePlainTextPasted) {
  struct Case {
    const char* name;
    std::string source;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"a copy taken as it is", "{\\rtf1\\pard copied words}", u"copied words this"},
      {"a copy with a field",
       "{\\rtf1\\pard a {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}"
       "{\\fldrslt link}} here}",
       u"plain words this"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandsTestControl source;
    source.Model().InternalAPI()->SetRtfText(core::U16(c.source));
    auto* from = static_cast<PieceTable*>(source.Model().MainPart());
    source.Model().GetSelection()->SetInterval(0, from->DocumentEndLogPosition());
    CopySelectionCommand(&source).Execute();
    ASSERT_TRUE(source.Clipboard.LocalObject());
    CommandsTestControl target;
    target.Model().InternalAPI()->SetRtfText(u"{\\rtf1 keep this}");
    // The content is put together by hand: plain words that differ from the copied ones, and the
    // source's own copy, but no RTF type at all. The pasted text then shows which of the two was
    // used.
    target.Clipboard = platform::ui::ClipboardContent();
    target.Clipboard.SetText(u"plain words");
    target.Clipboard.SetLocalObject(source.Clipboard.LocalObject());
    // Selects "keep", which the paste replaces; " this" stays behind it in the expected texts.
    target.Model().GetSelection()->SetInterval(0, 4);
    PasteSelectionCommand(&target).Execute();
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    EXPECT_EQ(pasted->GetPlainText(DocumentModelPosition::FromLogPosition(pasted, 0),
                                   DocumentModelPosition::FromDocumentEnd(pasted)),
              c.expected);
    // No RTF was there to fail, so falling to the plain text is no error to report.
    EXPECT_TRUE(target.Messages.empty());
  }
}

// A writer that fails, as one that runs out of memory or meets a part it cannot write.
class FailingClipboardWriter : public IDocumentExporter {
 public:
  explicit FailingClipboardWriter(RichTextDocumentFormat format) : format_(format) {}
  const FileDialogFilter& Filter() const override {
    return format_ == RichTextDocumentFormat::Rtf ? RtfFileFilter() : PlainTextFileFilter();
  }
  RichTextDocumentFormat Format() const override { return format_; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override { return nullptr; }
  bool SaveDocument(DocumentModel&, core::Stream&, IExporterOptions&) override {
    throw core::InvalidOperationException(u"no room left");
  }

 private:
  RichTextDocumentFormat format_;
};

// While it lives, the documents made get failing writers of the formats (RTF, plain text).
class FailingWritersRegistered {
 public:
  explicit FailingWritersRegistered(std::vector<RichTextDocumentFormat> formats) {
    for (RichTextDocumentFormat format : formats) {
      ExportFileFormats::UnregisterFormat(format);
      ExportFileFormats::RegisterFormat(
          format, [format] { return std::make_shared<FailingClipboardWriter>(format); });
    }
  }
  // Both formats are taken out, whichever of them was replaced, and then registered again, so the
  // next case or test finds the real writers.
  ~FailingWritersRegistered() {
    ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::Rtf);
    ExportFileFormats::UnregisterFormat(RichTextDocumentFormat::PlainText);
    RegisterWordProcessorFormats();
  }
};

// A copy whose RTF cannot be written: the user is told, and the plain text stands in for it.
// Written at once (the control hears of exports), the RTF fails during the copy. Written when
// asked, it fails at the paste that must read it (a copy with a field), which pastes the plain
// text; a copy taken as it is needs no RTF and is pasted whole, without a word.
TEST_F(ClipboardCommandsFixture, AnRtfThatCannotBeWrittenIsToldAndThePlainTextStands) {
  const String told =
      u"The formatting of the copied text could not be written (no room left): the Clipboard "
      u"holds its plain text only.";
  const std::string link =
      "{\\rtf1\\pard a {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt "
      "link}} here}";
  struct Case {
    const char* name;
    std::string source;
    bool listener;
    std::vector<String> toldAtCopy;
    const char16_t* pasted;
    std::vector<String> toldAtPaste;
  };
  // The three texts come from different places. With a handler the control keeps no copy of its
  // own on the clipboard, so the first is the plain text. The second is the plain text too,
  // written when the RTF failed. The third is the program's own copy.
  const Case cases[] = {
      {"written at once", "{\\rtf1\\pard copied words}", true, {told}, u"copied words this", {}},
      {"written at the paste that reads it", link, false, {}, u"a link here this", {told}},
      {"not needed by the paste",
       "{\\rtf1\\pard copied words}",
       false,
       {},
       u"copied words this",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the source control so that its documents get the failing writer, and lives to
    // the end of the case, since the paste may be what has the RTF written.
    const FailingWritersRegistered failing({RichTextDocumentFormat::Rtf});
    CommandsTestControl source;
    // The handler does nothing; having one is enough for the formats to be written during the
    // copy.
    if (c.listener) source.OnBeforeExport.Add([](void*, BeforeExportEventArgs&) {});
    source.Model().InternalAPI()->SetRtfText(core::U16(c.source));
    auto* from = static_cast<PieceTable*>(source.Model().MainPart());
    source.Model().GetSelection()->SetInterval(0, from->DocumentEndLogPosition());
    CopySelectionCommand(&source).Execute();
    EXPECT_EQ(source.Messages, c.toldAtCopy);
    CommandsTestControl target;
    target.Model().InternalAPI()->SetRtfText(u"{\\rtf1 keep this}");
    target.Clipboard = source.Clipboard;
    target.Model().GetSelection()->SetInterval(0, 4);
    PasteSelectionCommand(&target).Execute();
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    EXPECT_EQ(pasted->GetPlainText(DocumentModelPosition::FromLogPosition(pasted, 0),
                                   DocumentModelPosition::FromDocumentEnd(pasted)),
              c.pasted);
    // A failure at the paste is told by the control that pastes, here the target, and not by the
    // one that copied.
    EXPECT_EQ(target.Messages, c.toldAtPaste);
    const platform::ui::ClipboardData* rtf = source.Clipboard.Find("text/rtf");
    // The type is absent when the writing failed during the copy, and present but empty when it
    // fails on demand. In the third case this call is the first to ask for the RTF, so it has to
    // follow the checks of the messages.
    EXPECT_TRUE(!rtf || rtf->Bytes().empty());
  }
}

// A copy whose plain text, or whose every format, cannot be written at once (the control
// hears of exports): the user is told at the copy, and a copy with no format keeps the
// clipboard as it was. Written when asked, a failing plain text does not hinder a paste that
// takes the copy itself.
TEST_F(ClipboardCommandsFixture, AFailedPlainTextOrCopyIsTold) {
  const String textTold = u"The plain text of the copied text could not be written (no room left).";
  const String noneTold = u"The selection could not be copied (no room left).";
  const std::string words = "{\\rtf1\\pard copied words}";
  const std::vector<RichTextDocumentFormat> text = {RichTextDocumentFormat::PlainText};
  const std::vector<RichTextDocumentFormat> both = {RichTextDocumentFormat::Rtf,
                                                    RichTextDocumentFormat::PlainText};
  struct Case {
    const char* name;
    std::string source;
    std::vector<RichTextDocumentFormat> failing;
    bool listener;
    std::vector<String> toldAtCopy;
    const char16_t* pasted;
    bool unstoredPicture = false;
  };
  // The pasted text shows what was left to paste from: the RTF in the first case, the earlier
  // clipboard in the second and fourth, the program's own copy in the third.
  const Case cases[] = {
      {"text, written at once", words, text, true, {textTold}, u"copied words this"},
      {"every format, written at once", words, both, true, {noneTold}, u"earlier this"},
      {"text, written when asked", words, text, false, {}, u"copied words this"},
      // The picture's scale alone is no copy: the clipboard keeps what it held.
      {"every format, a picture", words, both, true, {noneTold}, u"earlier this", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FailingWritersRegistered failing(c.failing);
    CommandsTestControl source;
    if (c.listener) source.OnBeforeExport.Add([](void*, BeforeExportEventArgs&) {});
    // Put there before the copy: a copy that fails as a whole must leave it, and the paste then
    // brings "earlier".
    source.Clipboard.SetText(u"earlier");
    source.Model().InternalAPI()->SetRtfText(core::U16(c.source));
    auto* from = static_cast<PieceTable*>(source.Model().MainPart());
    if (c.unstoredPicture) {
      std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(test::GreyTestBitmap(8, 8));
      ASSERT_TRUE(image);
      image->SetSuppressStore(true);
      // The picture goes in after the first letter, so the selection holds text as well as a scale
      // that could be written without any writer failing.
      from->InsertInlinePicture(1, std::move(image), 50, 60);
    }
    source.Model().GetSelection()->SetInterval(0, from->DocumentEndLogPosition());
    CopySelectionCommand(&source).Execute();
    EXPECT_EQ(source.Messages, c.toldAtCopy);
    CommandsTestControl target;
    target.Model().InternalAPI()->SetRtfText(u"{\\rtf1 keep this}");
    target.Clipboard = source.Clipboard;
    target.Model().GetSelection()->SetInterval(0, 4);
    PasteSelectionCommand(&target).Execute();
    auto* pasted = static_cast<PieceTable*>(target.Model().MainPart());
    EXPECT_EQ(pasted->GetPlainText(DocumentModelPosition::FromLogPosition(pasted, 0),
                                   DocumentModelPosition::FromDocumentEnd(pasted)),
              c.pasted);
    // The failure was told at the copy; the paste finds something usable in each case and adds no
    // message.
    EXPECT_TRUE(target.Messages.empty());
  }
}

TEST_F(ClipboardCommandsFixture, APasteThatFailsWholeKeepsTheSelectionAndSaysWhy) {
  Build(u"keep this");
  // No plain text goes with the broken RTF, so there is nothing to fall back on, unlike in
  // PasteTriesTheConvertersInOrder.
  PutOnClipboard({{"text/rtf", "not rtf at all"}});
  Select(0, 4);
  const int32_t steps = control.Model().History()->CurrentIndex();
  PasteSelectionCommand(&control).Execute();
  EXPECT_EQ(Text(), u"keep this");
  EXPECT_EQ(control.Messages.size(), 1u);
  // A paste replaces the selection, here "keep". When it fails, neither the deletion nor an empty
  // step may stay in the history.
  EXPECT_EQ(control.Model().History()->CurrentIndex(), steps);
}

TEST_F(ClipboardCommandsFixture, APictureWiderThanTheColumnIsScaledToFitIt) {
  Build(u"x");
  struct Case {
    const char* name;
    int32_t width;
    bool scaled;
  };
  const Case cases[] = {{"a small picture", 40, false},
                        {"a picture wider than the page", 4000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.Clipboard = platform::ui::ClipboardContent();
    control.Clipboard.SetMimeData("image/bmp", test::GreyTestBitmap(c.width, 20));
    Select(1, 1);
    PasteSelectionCommand(&control).Execute();
    ASSERT_EQ(Pictures(), 1);
    InlinePictureRun& picture = *Picture(0);
    // One factor for both axes keeps the picture's proportions.
    EXPECT_EQ(picture.GetScaleX(), picture.GetScaleY());
    if (c.scaled) {
      EXPECT_LT(picture.GetScaleX(), 100);
      // The exact factor depends on the page, so the test asks for a range: smaller than full
      // size, but not shrunk to almost nothing.
      EXPECT_GT(picture.GetScaleX(), 5);
    } else {
      EXPECT_EQ(picture.GetScaleX(), 100);
    }
    // Takes the picture out again, so the next case also finds exactly one.
    control.Model().Undo();
  }
  // The width decides: 100 of 300 is 33.3 percent, cut to 33. The height of 100 would fit into
  // 1000 without scaling.
  EXPECT_EQ(PasteImageCommand::CalculateScaleToFit({300, 100}, core::Rect{0, 0, 100, 1000}), 33);
}

TEST_F(ClipboardCommandsFixture, DroppedFilesInsertPicturesOrLoadOneDocument) {
  Build(u"x");
  test::TempDir folder;
  const String picture = folder.Path() + u"/a picture.bmp";
  const String other = folder.Path() + u"/second.bmp";
  const String text = folder.Path() + u"/notes.bin";
  core::WriteFileAtomic(picture, test::GreyTestBitmap(10, 10));
  core::WriteFileAtomic(other, test::GreyTestBitmap(12, 12));
  core::WriteFileAtomic(text, ClipboardTestBytes("no picture"));
  // Covers the details of a URI list: an escaped blank in a name, lines ending in \r\n, a comment
  // line, and a file between the pictures that is not one. That file is passed over, and the
  // pictures on both sides of it are still inserted.
  const std::string list = "file://" + core::U8(folder.Path()) + "/a%20picture.bmp\r\nfile://" +
                           core::U8(folder.Path()) + "/notes.bin\r\n# comment\r\nfile://" +
                           core::U8(folder.Path()) + "/second.bmp\r\n";
  PutOnClipboard({{"text/uri-list", list}});
  Select(1, 1);
  PasteSelectionCommand(&control).Execute();
  EXPECT_EQ(Pictures(), 2);
  EXPECT_TRUE(control.LoadedFiles.empty());
  // One dropped document is loaded as the document, never inserted; a failed load is said.
  const String document = folder.Path() + u"/letter.rtf";
  core::WriteFileAtomic(document, ClipboardTestBytes("{\\rtf1 letter}"));
  platform::ui::ClipboardContent drop;
  drop.SetMimeData("text/uri-list",
                   ClipboardTestBytes("file://" + core::U8(folder.Path()) + "/letter.rtf\n"));
  // The attempt is recorded in LoadedFiles although it throws, so the test sees both the path that
  // was asked for and the message made from the exception.
  control.LoadFile = [](const String&) { throw core::Exception("The file cannot be read."); };
  DocumentModelPosition target = DocumentModelPosition::FromLogPosition(story, 0);
  DragCopyExternalContentCommand(&control, drop, target).Execute();
  ASSERT_EQ(control.LoadedFiles.size(), 1u);
  EXPECT_EQ(control.LoadedFiles[0], document);
  ASSERT_EQ(control.Messages.size(), 1u);
  EXPECT_EQ(control.Messages[0], u"The file cannot be read.");
}

// Adds nothing to the clipboard fixture; it gives the file and drag tests a name of their own with
// the same helpers.
class FileCommandsFixture : public ClipboardCommandsFixture {};

TEST_F(FileCommandsFixture, SaveFollowsTheModifiedFlagAndTheResult) {
  Build(u"text");
  EXPECT_FALSE(SaveDocumentCommand(&control).CanExecute());
  control.SetModified(true);
  EXPECT_TRUE(SaveDocumentCommand(&control).CanExecute());
  // A save that fails or is cancelled leaves the document modified, so Save stays enabled and can
  // be tried again. Both attempts count in Saves.
  control.SaveResult = false;
  SaveDocumentCommand(&control).Execute();
  EXPECT_TRUE(control.Modified());
  control.SaveResult = true;
  SaveDocumentCommand(&control).Execute();
  EXPECT_FALSE(control.Modified());
  EXPECT_EQ(control.Saves, 2);
  // Read-only: New is disabled, Open and Save As follow their capabilities.
  control.SetReadOnly(true);
  // Set again after the successful save cleared it; Save would otherwise be disabled for that
  // reason and say nothing about the read-only state.
  control.SetModified(true);
  EXPECT_FALSE(CreateEmptyDocumentCommand(&control).CanExecute());
  EXPECT_TRUE(LoadDocumentCommand(&control).CanExecute());
  EXPECT_TRUE(SaveDocumentAsCommand(&control).CanExecute());
  EXPECT_TRUE(SaveDocumentCommand(&control).CanExecute());
  control.Model().BehaviorOptions().SetSave(DocumentCapability::Hidden);
  auto state = std::make_shared<DefaultCommandUIState>();
  SaveDocumentCommand(&control).UpdateUIState(*state);
  EXPECT_FALSE(state->Visible());
}

TEST_F(FileCommandsFixture, NewAndOpenAskTheClosingCheckFirst) {
  Build(u"unsaved text");
  control.SetModified(true);
  bool allow = false;
  // allow is captured by reference, so that changing it below changes the handler's answer without
  // a new subscription.
  control.OnDocumentClosing.Add([&](void*, bool& canClose) { canClose = allow; });
  CreateEmptyDocumentCommand(&control).Execute();
  LoadDocumentCommand(&control).Execute();
  EXPECT_EQ(Text(), u"unsaved text");
  // The refusal comes before the file is asked for, so Open was not even reached.
  EXPECT_EQ(control.Opens, 0);
  allow = true;
  LoadDocumentCommand(&control).Execute();
  EXPECT_EQ(control.Opens, 1);
  CreateEmptyDocumentCommand(&control).Execute();
  EXPECT_EQ(Text(), u"");
}

TEST_F(FileCommandsFixture, DragMovesAndCopiesAsOneUndoStep) {
  Build(u"one two three");
  struct Case {
    const char* name;
    int32_t target;
    const char16_t* expected;
  };
  // "two " dragged forward (the target shifts back) and backwards (it stays).
  const Case cases[] = {{"forward", 13, u"one threetwo "}, {"backwards", 0, u"two one three"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t steps = control.Model().History()->CurrentIndex();
    Select(4, 8);
    DocumentModelPosition target = DocumentModelPosition::FromLogPosition(story, c.target);
    DragMoveContentCommand(&control, target).Execute();
    EXPECT_EQ(Text(), c.expected);
    // The removal and the insertion count as one step, and the single undo below must restore the
    // whole text.
    EXPECT_EQ(control.Model().History()->CurrentIndex(), steps + 1);
    control.Model().Undo();
    EXPECT_EQ(Text(), u"one two three");
  }
  // Inside the selection or at its ends: disabled.
  for (const int32_t at : {4, 6, 8}) {
    Select(4, 8);
    DocumentModelPosition target = DocumentModelPosition::FromLogPosition(story, at);
    EXPECT_FALSE(DragCopyContentCommand(&control, target).CanExecute());
  }
  Select(4, 8);
  DocumentModelPosition target = DocumentModelPosition::FromLogPosition(story, 0);
  // Unlike the move, the copy leaves "two " where it was, so the words appear twice.
  DragCopyContentCommand(&control, target).Execute();
  EXPECT_EQ(Text(), u"two one two three");
}

TEST_F(FileCommandsFixture, DroppedOutsideDataIsInsertedAndSelected) {
  Build(u"one three");
  platform::ui::ClipboardContent drop;
  drop.SetText(u"two ");
  // The caret is away from the drop, so the range selected afterwards comes from the command: the
  // four characters of "two ", from 4 to 8.
  Select(0, 0);
  DocumentModelPosition target = DocumentModelPosition::FromLogPosition(story, 4);
  DragCopyExternalContentCommand(&control, drop, target).Execute();
  EXPECT_EQ(Text(), u"one two three");
  EXPECT_EQ(Sel().NormalizedStart(), 4);
  EXPECT_EQ(Sel().NormalizedEnd(), 8);
}

}  // namespace
}  // namespace qv::wp

// Inserting content through the document interface: text, single-line text and RTF text at a
// position and at the end, documents from streams and files, ranges of another document; the
// ranges answered, the other-document error before anything is read, import failures, and
// the exports of a range (plain text, RTF without the final mark, WordprocessingML).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

// Checks insertion calls from two sides: the range a call answers, and the paragraph texts read
// back from the story beneath the interface. The fixture registers the formats and then builds one
// target document; tests that need a foreign source or a round-trip copy build further documents
// of the same kind in their body. Starting text goes straight into the story and the undo history
// is cleared after it, so a later history count covers just the interface calls. Spans are start
// and length in log positions, where a paragraph mark takes one position.
constexpr const char* kOtherDocument =
    "Error: specified document position or range belongs to other document or subdocument";

// One document of the interface over its own server.
struct InsertionTestDocument {
  InsertionTestDocument()
      : server(NativeRichTextDocumentServer::Create()),
        model(server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(server->NativeInnerServer()->GetNativeDocument()) {}
  // Bypasses the interface so that the setup cannot hide a fault in the calls under test. A \r in
  // the text starts a new paragraph, and an empty text leaves the single empty paragraph of a new
  // document. Clearing the history makes the next undo step number one.
  void SetText(const core::String& text) {
    if (!text.empty()) story->InsertPlainText(0, text);
    model->History()->Clear();
  }
  // The paragraphs' texts, the final one included.
  std::vector<std::string> Paragraphs() const {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      // A paragraph's Length counts its mark, so the text ends one position earlier. For "ab" at
      // position 0 the Length is 3 and the text runs from 0 to 2; an empty paragraph has Length 1
      // and gives an empty string.
      const SimpleParagraph* paragraph = story->Paragraphs().GetItem(i);
      texts.push_back(core::U8(story->GetPlainText(
          DocumentModelPosition::FromLogPosition(story, paragraph->LogPosition()),
          DocumentModelPosition::FromLogPosition(
              story, paragraph->LogPosition() + paragraph->Length() - 1))));
    }
    return texts;
  }
  // The position carries this document as its owner, which is what makes one taken from a second
  // InsertionTestDocument foreign to the target.
  std::unique_ptr<NativeDocumentPosition> At(int32_t logPosition) const {
    return std::make_unique<NativeDocumentPosition>(
        document.get(), DocumentModelPosition::FromLogPosition(story, logPosition));
  }
  std::shared_ptr<NativeDocumentRange> Whole() const { return document->Range(); }

  // Declaration order matters: the model is taken from the server, the story from the model and
  // the document from the server again. The two raw pointers own nothing, so the server has to
  // stay here as long as they are used.
  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model;
  PieceTable* story;
  std::shared_ptr<NativeDocument> document;
};

using Span = std::pair<int32_t, int32_t>;
// Uses the normalized start, so a range built end first gives the same pair as one built forwards:
// 7 to 4 becomes {4, 3}.
Span SpanOf(const std::shared_ptr<NativeDocumentRange>& range) {
  return {range->NormalizedStart().LogPosition(), range->Length()};
}

// The formats are registered before any document of the test is made.
struct InsertionTestFormats {
  InsertionTestFormats() { RegisterWordProcessorFormats(); }
  ~InsertionTestFormats() { UnregisterWordProcessorFormats(); }
};

class ApiContentInsertionFixture : public ::testing::Test {
 protected:
  // Must stay above the target: members are built in this order and destroyed in reverse, so the
  // formats are still registered while the target is torn down.
  InsertionTestFormats formats;
  InsertionTestDocument target;
};

TEST_F(ApiContentInsertionFixture, TextInsertionsAnswerTheRangeTheirPositionMovedOver) {
  enum class Kind { Text, SingleLine, AppendText, AppendSingleLine };
  struct Case {
    const char* name;
    const char16_t* initial;
    Kind kind;
    int32_t at;
    const char16_t* text;
    std::vector<std::string> paragraphs;
    // Start and length, not start and end.
    Span result;
    // Where the given position should stand after the call; a negative value skips that check.
    int32_t positionAfter;
  };
  // A \r\n pair makes one paragraph break, so "a\r\nb" covers three positions: a, the mark, b. A
  // lone \r or \n counts as a break too, which gives "a\rb\nc" five. In the clamped case position
  // 9 in "ab" ends up as 2, just before the final mark.
  const Case cases[] = {
      {"two lines into an empty story", u"", Kind::Text, 0, u"a\r\nb", {"a", "b"}, {0, 3}, 3},
      {"three characters inside", u"abcdef", Kind::Text, 2, u"xyz", {"abxyzcdef"}, {2, 3}, 5},
      {"a position past the end is clamped", u"ab", Kind::Text, 9, u"x", {"abx"}, {2, 1}, -1},
      {"breaks of every kind", u"", Kind::Text, 0, u"a\rb\nc", {"a", "b", "c"}, {0, 5}, 5},
      {"an empty text changes nothing", u"abc", Kind::Text, 1, u"", {"abc"}, {1, 0}, 1},
      {"one line as given", u"abc", Kind::SingleLine, 3, u"de", {"abcde"}, {3, 2}, 5},
      {"appended text before the final mark",
       u"a",
       Kind::AppendText,
       0,
       u"xyz",
       {"axyz"},
       {1, 3},
       -1},
      {"appended single line", u"ab", Kind::AppendSingleLine, 0, u"c", {"abc"}, {2, 1}, -1},
      {"nothing appended", u"ab", Kind::AppendText, 0, u"", {"ab"}, {2, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, so that neither text nor undo steps carry over to the next.
    InsertionTestDocument d;
    d.SetText(c.initial);
    // Made before the insertion because the same object is read again afterwards: at 2 in
    // "abcdef", inserting three characters has to move it to 5. The append calls do not take it.
    const auto position = d.At(c.at);
    std::shared_ptr<NativeDocumentRange> range;
    switch (c.kind) {
      case Kind::Text:
        range = d.document->InsertText(*position, c.text);
        break;
      case Kind::SingleLine:
        range = d.document->InsertSingleLineText(*position, c.text);
        break;
      case Kind::AppendText:
        range = d.document->AppendText(c.text);
        break;
      case Kind::AppendSingleLine:
        range = d.document->AppendSingleLineText(c.text);
        break;
    }
    EXPECT_EQ(d.Paragraphs(), c.paragraphs);
    EXPECT_EQ(SpanOf(range), c.result);
    if (c.positionAfter >= 0) EXPECT_EQ(position->LogPosition(), c.positionAfter);
    // Each insertion is one undo step (none for nothing inserted).
    EXPECT_EQ(d.model->History()->Count(), c.result.second > 0 ? 1 : 0);
  }
}

// The starting text and the appended text have no formatting set on them, yet they must not merge;
// a merge would leave two runs instead of three.
TEST_F(ApiContentInsertionFixture, AppendedTextStartsARunOfItsOwn) {
  target.SetText(u"a");
  target.document->AppendText(u"xyz");
  // "a", "xyz" and the final mark.
  EXPECT_EQ(target.story->Runs().Count(), 3);
}

TEST_F(ApiContentInsertionFixture, AppendedDocumentBecomesTheLastParagraphWithItsFormatting) {
  target.SetText(u"a");
  const std::string rtf = "{\\rtf1\\ansi\\pard\\qc xy}";
  core::MemoryStream stream(rtf.data(), rtf.size());
  const auto range = target.document->AppendDocumentContent(stream, RichTextDocumentFormat::Rtf);
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"a", "xy"}));
  // "a" and its mark take positions 0 and 1, so the new paragraph starts at 2; x, y and a
  // paragraph mark make the length 3.
  EXPECT_EQ(SpanOf(range), Span(2, 3));
  EXPECT_EQ(target.story->Paragraphs().GetItem(1)->Alignment(), RichTextParagraphAlignment::Center);
  // The centring belongs to the appended paragraph alone; the one before it must not pick it up
  // when the break between them is made.
  EXPECT_EQ(target.story->Paragraphs().GetItem(0)->Alignment(), RichTextParagraphAlignment::Left);
  // The new paragraph, its text and its alignment are undone together.
  EXPECT_EQ(target.model->History()->Count(), 1);
}

TEST_F(ApiContentInsertionFixture, ImportedStreamsGoInAtThePositionAndTellTheTargetsHandlers) {
  target.SetText(u"ab");
  std::vector<RichTextDocumentFormat> imports;
  // The handler sits on the target's own model, so an import announced only on some other model
  // would leave the list empty.
  target.model->OnBeforeImport.Add(
      [&](void*, BeforeImportEventArgs& args) { imports.push_back(args.Format()); });
  const std::string rtf = "{\\rtf1\\ansi {\\b XY}}";
  core::MemoryStream stream(rtf.data(), rtf.size());
  const auto range =
      target.document->InsertDocumentContent(*target.At(1), stream, RichTextDocumentFormat::Rtf);
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"aXY", "b"}));
  // X, Y and the paragraph mark the imported document brings. That mark is why "b" moves into a
  // paragraph of its own.
  EXPECT_EQ(SpanOf(range), Span(1, 3));
  // Run 0 is the "a" before the insertion point, so the bold "XY" is run 1.
  EXPECT_TRUE(target.story->Runs().GetItem(1)->FontBold());
  EXPECT_EQ(imports, std::vector<RichTextDocumentFormat>{RichTextDocumentFormat::Rtf});
}

TEST_F(ApiContentInsertionFixture, AFailedImportPassesOutAndLeavesTheDocumentAsItWas) {
  target.SetText(u"ab");
  // Starts with the signature of a ZIP entry but has no archive behind it, so it resembles a
  // package at first glance and fails when it is opened.
  const std::string damaged = "PK\x03\x04 not a package";
  core::MemoryStream stream(damaged.data(), damaged.size());
  EXPECT_THROW(target.document->InsertDocumentContent(*target.At(1), stream,
                                                      RichTextDocumentFormat::OpenXml),
               core::Exception);
  // A second stream, since the failed import may have moved the first one's position.
  core::MemoryStream again(damaged.data(), damaged.size());
  EXPECT_THROW(target.document->AppendDocumentContent(again, RichTextDocumentFormat::OpenXml),
               core::Exception);
  // Both failures must have closed any update they opened. The insertion that follows shows the
  // document still takes changes, and "zab" shows that neither import left text behind.
  EXPECT_FALSE(target.model->IsUpdateLocked());
  target.document->InsertText(*target.At(0), u"z");
  EXPECT_EQ(target.Paragraphs(), std::vector<std::string>{"zab"});
}

TEST_F(ApiContentInsertionFixture, WithoutAnImportServiceAStreamRaisesTheInternalError) {
  target.SetText(u"ab");
  // Kept so that the same service can be put back once the error has been checked.
  const auto service = target.model->GetService<DocumentImportManagerService>();
  target.model->RemoveService<DocumentImportManagerService>();
  const std::string rtf = "{\\rtf1 x}";
  core::MemoryStream stream(rtf.data(), rtf.size());
  EXPECT_EQ(ErrorText([&] {
              target.document->AppendDocumentContent(stream, RichTextDocumentFormat::Rtf);
            }),
            "An internal error occurred");
  EXPECT_EQ(target.Paragraphs(), std::vector<std::string>{"ab"});
  EXPECT_FALSE(target.model->IsUpdateLocked());
  target.model->AddService<DocumentImportManagerService>(service);
}

TEST_F(ApiContentInsertionFixture, APositionOfAnotherDocumentRaisesBeforeAnythingIsRead) {
  target.SetText(u"ab");
  InsertionTestDocument other;
  other.SetText(u"cd");
  const auto foreign = other.At(1);
  const std::string rtf = "{\\rtf1 x}";
  core::MemoryStream stream(rtf.data(), rtf.size());
  EXPECT_EQ(ErrorText([&] { target.document->InsertText(*foreign, u"x"); }), kOtherDocument);
  EXPECT_EQ(ErrorText([&] { target.document->InsertRtfText(*foreign, u"{\\rtf1 x}"); }),
            kOtherDocument);
  EXPECT_EQ(ErrorText([&] {
              target.document->InsertDocumentContent(*foreign, stream, RichTextDocumentFormat::Rtf);
            }),
            kOtherDocument);
  // Still at the start, so the owner of the position was checked before the first byte was read.
  EXPECT_EQ(stream.Position(), 0);
  // Here the source range is a valid one of its own document; the position alone causes the error.
  EXPECT_EQ(ErrorText([&] { target.document->InsertDocumentContent(*foreign, *other.Whole()); }),
            kOtherDocument);
  EXPECT_EQ(ErrorText([&] { target.document->GetText(*other.Whole()); }), kOtherDocument);
  EXPECT_EQ(target.Paragraphs(), std::vector<std::string>{"ab"});
  EXPECT_EQ(other.Paragraphs(), std::vector<std::string>{"cd"});
}

TEST_F(ApiContentInsertionFixture, RangesOfAnotherDocumentAreCopiedInAndAnEmptyOneInsertsNothing) {
  target.SetText(u"ab");
  InsertionTestDocument source;
  source.SetText(u"one\rtwo");
  // "ne\rtw": a paragraph break inside.
  const auto part = source.document->CreateRange(1, 5);
  const auto range = target.document->InsertDocumentContent(*target.At(1), *part);
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"ane", "twb"}));
  // "one\rtwo" has its break at position 3, so five positions from 1 are n, e, the break, t and w.
  // Put in at 1, they split "ab" around the break, into "ane" and "twb".
  EXPECT_EQ(SpanOf(range), Span(1, 5));
  const auto empty = source.document->CreateRange(2, 0);
  EXPECT_EQ(SpanOf(target.document->InsertDocumentContent(*target.At(0), *empty)), Span(0, 0));
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"ane", "twb"}));
  // Appended, a copy without a mark of its own joins the last paragraph; the range answered
  // is where it went.
  const auto appended = target.document->AppendDocumentContent(*source.document->CreateRange(4, 3));
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"ane", "twbtwo"}));
  // "ane", its mark and "twb" fill positions 0 to 6, so the appended "two" starts at 7. No mark
  // came with it, hence the length 3.
  EXPECT_EQ(SpanOf(appended), Span(7, 3));
}

TEST_F(ApiContentInsertionFixture, FilesAreReadByTheirExtensionOrAsPlainText) {
  test::TempDir dir;
  const std::string rtf = "{\\rtf1\\ansi {\\b R}}";
  core::WriteFileAtomic(dir.File(u"part.rtf"), rtf);
  // The same bytes under an extension that no format claims: the markup itself must then arrive as
  // text.
  core::WriteFileAtomic(dir.File(u"part.zzz"), rtf);
  target.SetText(u"ab");
  target.document->InsertDocumentContent(*target.At(1), dir.File(u"part.rtf"),
                                         RichTextDocumentFormat::Undefined);
  // A document brings its last paragraph mark along.
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"aR", "b"}));
  target.document->AppendDocumentContent(dir.File(u"part.zzz"), RichTextDocumentFormat::Undefined);
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"aR", "b", rtf}));
  EXPECT_THROW(target.document->AppendDocumentContent(dir.File(u"missing.rtf"),
                                                      RichTextDocumentFormat::Undefined),
               core::Exception);
}

TEST_F(ApiContentInsertionFixture, InsertedRtfComesBackInTheRtfExportWithoutTheFinalMark) {
  target.SetText(u"ab");
  const auto inserted =
      target.document->InsertRtfText(*target.At(1), u"{\\rtf1\\ansi {\\b bold} plain\\par next}");
  EXPECT_EQ(target.Paragraphs(), (std::vector<std::string>{"abold plain", "nextb"}));
  // "bold plain" is 10 positions, the break 1 and "next" 4. Unlike a document read from a stream,
  // RTF text brings no closing mark, so "next" runs on into "b".
  EXPECT_EQ(SpanOf(inserted), Span(1, 15));
  EXPECT_TRUE(target.story->Runs().GetItem(1)->FontBold());

  const core::String rtf = target.document->GetRtfText(*target.Whole());
  EXPECT_EQ(rtf.substr(0, 5), u"{\\rtf");
  // One paragraph break: the one between the paragraphs, never the final mark's.
  size_t breaks = 0;
  // A search for \par also stops at \pard, which resets paragraph formatting and is no break, so
  // those hits are not counted.
  for (size_t at = rtf.find(u"\\par"); at != core::String::npos; at = rtf.find(u"\\par", at + 1))
    if (rtf.compare(at, 5, u"\\pard") != 0) ++breaks;
  EXPECT_EQ(breaks, 1u);

  InsertionTestDocument copy;
  copy.document->InsertRtfText(*copy.At(0), rtf);
  // Two paragraphs and no empty third: neither the export nor the insertion adds a final mark.
  EXPECT_EQ(copy.Paragraphs(), (std::vector<std::string>{"abold plain", "nextb"}));
  EXPECT_TRUE(copy.story->Runs().GetItem(1)->FontBold());
  EXPECT_FALSE(copy.story->Runs().GetItem(0)->FontBold());
}

TEST_F(ApiContentInsertionFixture, ExportsOfAWholeOrAnEmptyRange) {
  target.SetText(u"first\rsecond");
  EXPECT_EQ(core::U8(target.document->GetText(*target.Whole())), "first\r\nsecond");
  const auto empty = target.document->CreateRange(3, 0);
  EXPECT_EQ(target.document->GetText(*empty), u"");
  EXPECT_EQ(target.document->GetRtfText(*empty), u"");
  EXPECT_TRUE(target.document->GetOpenXmlBytes(*empty).empty());
  const auto part = target.document->CreateRange(2, 7);
  // The range holds seven positions, r, s, t, the break, s, e, c, but the text has eight
  // characters because the break is written as \r\n.
  EXPECT_EQ(core::U8(target.document->GetText(*part)), "rst\r\nsec");
  const std::vector<uint8_t> bytes = target.document->GetOpenXmlBytes(*target.Whole());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "PK");
  // The package reads back as the same text.
  InsertionTestDocument copy;
  core::MemoryStream stream(bytes);
  copy.document->InsertDocumentContent(*copy.At(0), stream, RichTextDocumentFormat::OpenXml);
  // The package closes "second" with a mark of its own, so the empty paragraph the copy began with
  // stays behind as the third.
  EXPECT_EQ(copy.Paragraphs(), (std::vector<std::string>{"first", "second", ""}));
}

TEST_F(ApiContentInsertionFixture, BookmarksAndHyperlinksGoThroughTheStorysCollections) {
  target.SetText(u"one two three");
  NativeSubDocument& document = *target.document;
  document.CreateBookmark(0, 3, u"first");
  // A range made end first covers the same text.
  const auto reversed = std::make_shared<NativeDocumentRange>(
      &document, DocumentModelPosition::FromLogPosition(target.story, 7),
      DocumentModelPosition::FromLogPosition(target.story, 4));
  const auto second = document.CreateBookmark(*reversed, u"second");
  EXPECT_EQ(SpanOf(second->Range()), Span(4, 3));
  document.SelectBookmark(second);
  EXPECT_EQ(target.model->GetSelection()->NormalizedStart(), 4);
  EXPECT_EQ(target.model->GetSelection()->NormalizedEnd(), 7);
  // Item 0 is "first", the bookmark nearer the start; the check below that "second" remains
  // depends on it.
  document.RemoveBookmark(document.Bookmarks()->GetItem(0));
  ASSERT_EQ(document.Bookmarks()->Count(), 1);
  EXPECT_EQ(document.Bookmarks()->GetItem(0)->Name(), u"second");

  const auto link = document.CreateHyperlink(*document.CreateRange(8, 5));
  ASSERT_TRUE(link);
  EXPECT_EQ(document.Hyperlinks()->Count(), 1);
  document.RemoveHyperlink(link);
  EXPECT_EQ(document.Hyperlinks()->Count(), 0);
  // Removing the bookmark and the hyperlink takes away the marking only; the words they covered
  // stay.
  EXPECT_EQ(target.Paragraphs(), std::vector<std::string>{"one two three"});

  InsertionTestDocument other;
  other.SetText(u"elsewhere");
  const auto foreign = other.document->CreateBookmark(0, 4, u"foreign");
  EXPECT_EQ(ErrorText([&] { document.SelectBookmark(foreign); }), kOtherDocument);
  EXPECT_EQ(ErrorText([&] { document.CreateBookmark(*other.Whole(), u"x"); }), kOtherDocument);
  EXPECT_EQ(ErrorText([&] { document.CreateHyperlink(*other.Whole()); }), kOtherDocument);
  // The refused calls must not have added anything before they raised, neither here nor in the
  // other document.
  EXPECT_EQ(document.Bookmarks()->Count(), 1);
  EXPECT_EQ(other.document->Bookmarks()->Count(), 1);
}

TEST_F(ApiContentInsertionFixture, LibreOfficeReadsTheRtfAndDocxOfARangeWithItsWordsOnly) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  target.SetText(u"Left out here\rExported first paragraph\rExported second\rLeft out too");
  target.document->InsertRtfText(*target.At(14), u"{\\rtf1\\ansi {\\b Bold} }");
  // "Left out here" is 13 characters and its mark one more, so 14 is where the second paragraph
  // starts and where "Bold " was put in.
  const int32_t from = 14;
  // Read after the RTF insertion, which pushed the last paragraph further on. The range therefore
  // ends just behind the mark of "Exported second".
  const int32_t to = static_cast<int32_t>(target.story->Paragraphs().GetItem(3)->LogPosition());
  const auto range = target.document->CreateRange(from, to - from);
  test::TempDir dir;
  const std::vector<uint8_t> docx = target.document->GetOpenXmlBytes(*range);
  const core::String files[] = {
      dir.Write(u"part.rtf", core::U8(target.document->GetRtfText(*range))),
      dir.Write(u"part.docx",
                std::string_view(reinterpret_cast<const char*>(docx.data()), docx.size()))};
  for (const core::String& file : files) {
    std::string output;
    ASSERT_EQ(
        test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                          "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF", "--outdir",
                          core::U8(dir.File(u"out")), core::U8(file)},
                         output),
        0)
        << output;
    const core::String name = file.substr(file.rfind(u'/') + 1);
    // part.rtf and part.docx both convert to out/part.txt, so the result has to be read before the
    // next round overwrites it.
    const std::string text =
        test::ReadFile(dir.File(u"out/" + name.substr(0, name.rfind(u'.')) + u".txt"));
    SCOPED_TRACE(core::U8(name) + ": " + text);
    EXPECT_NE(text.find("Bold Exported first paragraph\nExported second"), std::string::npos);
    EXPECT_EQ(text.find("Left out"), std::string::npos);
  }
}

TEST_F(ApiContentInsertionFixture, ABeginUpdateCharactersThatRaisesLeavesNoBatchOpen) {
  target.SetText(u"abc");
  InsertionTestDocument other;
  const auto foreign = other.At(0);
  EXPECT_EQ(ErrorText([&] { target.document->BeginUpdateCharacters(*foreign, 1); }),
            kOtherDocument);
  // When the call raises, the caller has no range to hand to EndUpdateCharacters, so an update
  // left open here could not be closed in the usual way.
  EXPECT_FALSE(target.model->IsUpdateLocked());
  // The position is valid this time and the negative length is what gets refused, which checks a
  // second way out of the call.
  EXPECT_THROW(target.document->BeginUpdateCharacters(1, -5), core::Exception);
  EXPECT_FALSE(target.model->IsUpdateLocked());
}

}  // namespace
}  // namespace qv::wp

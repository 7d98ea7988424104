// Plain text from end to end: the text writer's output, loading with line breaks, marks,
// code pages and detection, a failed load, and a round trip through LibreOffice.
#include <gtest/gtest.h>

#include <tuple>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/charset_detection.h"
#include "platform/text/encoding.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/plaintext/plain_text_formats.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;
using test::FullModel;

// Checks plain-text saving and loading on a full document model. The fixture registers the
// formats, builds a model and gathers the messages of its invalid-format event; Save and Load go
// through the model's internal API, and Paragraphs reads the main story back as strings. The tests
// build a document or load bytes and compare the result exactly. Further tests cover encoding
// detection, the rating of file names and an exchange of files with LibreOffice.
class PlainTextFixture : public ::testing::Test {
 protected:
  PlainTextFixture() {
    RegisterWordProcessorFormats();
    model = std::make_unique<FullModel>();
    story = model->Main();
    // Load errors reach the tests through this event, so a test can assert either that none came
    // or what the message was.
    model->OnInvalidFormatException.Add([this](void*, RichTextInvalidFormatExceptionEventArgs& e) {
      invalid.push_back(e.Exception().what());
    });
  }
  ~PlainTextFixture() override {
    // The model goes first, while the formats are still registered. Left to the member's own
    // destruction, it would go after they are taken back.
    model.reset();
    UnregisterWordProcessorFormats();
  }
  // The saved bytes as UTF-8 text (the default encoding has no mark).
  std::string Save(PlainTextDocumentExporterOptions* options = nullptr) {
    core::MemoryStream stream;
    PlainTextDocumentExporterOptions own;
    model->InternalAPI()->SaveDocumentPlainTextContent(stream, options ? *options : own);
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  std::vector<String> Paragraphs() const {
    std::vector<String> result;
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const SimpleParagraph* p = story->Paragraphs().GetItem(i);
      String text;
      // The paragraph's last run is its end mark, so the loop stops before it and the strings hold
      // text only.
      for (int32_t r = p->FirstRunIndex(); r < p->LastRunIndex(); ++r) text += story->GetRunText(r);
      result.push_back(text);
    }
    return result;
  }
  void Load(std::string_view bytes, PlainTextDocumentImporterOptions* options = nullptr) {
    // The length comes from the view, so zero bytes inside the text, as in UTF-16, are kept.
    core::MemoryStream stream(bytes.data(), bytes.size());
    PlainTextDocumentImporterOptions own;
    model->InternalAPI()->LoadDocumentPlainTextContent(stream, options ? *options : own);
  }
  FootNoteRun* AddFootNote(int32_t logPosition, const String& text) {
    auto note = std::make_unique<FootNote>(model.get());
    PieceTable* noteStory = note->GetPieceTable();
    // Gives the note's new story a paragraph before text is inserted into it.
    model->UnsafeEditor().InsertFirstParagraph(noteStory);
    noteStory->InsertText(0, text);
    // The reference run names its note by this index, so the note has to be in the model's list
    // first.
    const int32_t index = model->FootNotes().Add(std::move(note));
    return story->InsertFootNoteRun(story->FindParagraphIndex(logPosition), logPosition, index);
  }

  std::unique_ptr<FullModel> model;
  // Points into the model and is valid only as long as the model lives.
  PieceTable* story = nullptr;
  std::vector<std::string> invalid;
};

TEST_F(PlainTextFixture, SavedText) {
  EXPECT_EQ(Save(), "");  // one empty paragraph, no mark for the default encoding
  model->AppendParagraphs(story, {u"a", u"b"});
  EXPECT_EQ(Save(), "a\r\nb");
  // A mark when the encoding has one.
  PlainTextDocumentExporterOptions utf16;
  utf16.SetActualEncoding(&platform::text::Encoding::Unicode());
  // Two bytes of mark and four characters of two bytes make 10. The length is given because the
  // text holds zero bytes, and the literal is split so that the letter a is not read as part of
  // the hex escape.
  EXPECT_EQ(Save(&utf16), std::string("\xFF\xFE"
                                      "a\0\r\0\n\0b\0",
                                      10));
  // Without the mark the same four characters take 8 bytes.
  utf16.SetWriteEncodingPreamble(false);
  EXPECT_EQ(Save(&utf16).size(), 8u);

  // The line-break character, capitals of a to z only.
  story->InsertText(story->DocumentEndLogPosition(), u"x\vy \u00e9\u0434z9");
  // The very last run is the paragraph's end mark; the one before it holds the text.
  auto* last = static_cast<TextRunBase*>(story->Runs().GetItem(story->Runs().Count() - 2));
  last->SetAllCaps(true);
  // The bytes of U+00E9 and U+0434 come out unchanged, since capitals apply to a to z alone, and
  // the vertical tab becomes a line break.
  EXPECT_EQ(Save(), "a\r\nBX\r\nY \xC3\xA9\xD0\xB4Z9");  // the run holds b too
}

TEST_F(PlainTextFixture, ListNumbersFieldsAndHeaders) {
  model->AppendParagraphs(story, {u"one", u"xCODEres y"});
  DefaultNumberingListHelper::InsertDefaultSimpleNumberingList(model.get(),
                                                               *model->GetUnitConverter(), 720);
  auto* first = static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
  // The list just inserted is the last one in the model.
  first->SetNumberingListIndexCore(model->NumberingLists().Count() - 1);
  first->SetListLevelIndexCore(0);
  const int32_t second = story->Paragraphs().GetItem(1)->LogPosition();
  // The x stands at second, so CODE takes the four positions from second + 1, and the 3 characters
  // after it, "res", are the result.
  story->CreateFieldWithResult(second + 1, second + 5, false, 3);
  SectionHeader* header = model->GetSection(0)->CreateHeader(RichTextHeaderFooterType::Odd);
  // The header's text must not turn up in the output, which the loop below checks.
  static_cast<PieceTable*>(header->PieceTable())->InsertText(0, u"head");

  // The number, the level's separator (a tab, a space or nothing) and the text.
  const std::string number = core::U8(first->GetNumberingListText());
  ASSERT_FALSE(number.empty());
  NumberingList& list = *model->NumberingLists().GetItem(model->NumberingLists().Count() - 1);
  AbstractListLevel& level = *list.GetAbstractNumberingList()->Levels().GetItem(0);
  // A zero character as separator stands for no separator at all.
  for (const auto& [separator, written] :
       {std::pair{u'\t', "\t"}, {u' ', " "}, {char16_t{0}, ""}}) {
    level.GetListLevelProperties().SetSeparator(separator);
    const std::string text = Save();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), number + written + "one");
    // With hidden text off, the code CODE and all field markers are missing.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "xres y");  // the field's result only
    EXPECT_EQ(text.find("head"), std::string::npos);
  }

  PlainTextDocumentExporterOptions options;
  options.SetExportBulletsAndNumbering(false);
  options.SetExportHiddenText(true);
  options.SetFieldCodeStartMarker(u"{");
  options.SetFieldResultEndMarker(u"}");
  // No marker is set yet for the end of the code, and nothing is written between CODE and res. The
  // next check sets one, and it appears in that place.
  EXPECT_EQ(Save(&options), "one\r\nx{CODEres} y");
  options.SetFieldCodeEndMarker(u"|");
  EXPECT_EQ(Save(&options), "one\r\nx{CODE|res} y");
}

// Hidden text is left out unless asked for; before any stored value hides text, every run
// is written.
TEST_F(PlainTextFixture, HiddenRunsLeftOutUnlessAsked) {
  model->AppendParagraphs(story, {u"seen hidden seen"});
  EXPECT_EQ(Save(), "seen hidden seen");
  // "seen " takes 5 characters and "hidden " takes 7, so the range covers the middle word and the
  // space after it.
  const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(5, 7);
  // The end index belongs to the range, hence the comparison with <=.
  for (int32_t i = info->Start.RunIndex; i <= info->End.RunIndex; ++i)
    story->Runs().GetItem(i)->SetHidden(true);
  // The space after the hidden word is hidden with it, so one space is left.
  EXPECT_EQ(Save(), "seen seen");
  PlainTextDocumentExporterOptions options;
  options.SetExportHiddenText(true);
  EXPECT_EQ(Save(&options), "seen hidden seen");
}

// Symbol and Wingdings glyphs (Word's bullets, check marks) as the characters they show; a
// private-use code of another font stays, but for the bullets of Word's library.
TEST_F(PlainTextFixture, SymbolFontBulletsAndSymbolsAsTheirCharacters) {
  model->AppendParagraphs(story, {u"item", u"\uF0FC done \uF0B7"});
  DefaultNumberingListHelper::InsertDefaultSimpleNumberingList(model.get(),
                                                               *model->GetUnitConverter(), 720);
  auto* first = static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
  first->SetNumberingListIndexCore(model->NumberingLists().Count() - 1);
  first->SetListLevelIndexCore(0);
  NumberingList& list = *model->NumberingLists().GetItem(model->NumberingLists().Count() - 1);
  AbstractListLevel& level = *list.GetAbstractNumberingList()->Levels().GetItem(0);
  level.GetListLevelProperties().SetFormat(RichTextNumberingFormat::Bullet);
  level.GetListLevelProperties().SetSeparator(u' ');
  const int32_t second = story->Paragraphs().GetItem(1)->LogPosition();
  // Goes in front of the text already there, so the second paragraph starts with two symbol codes,
  // U+F0A7 and U+F0FC.
  story->InsertText(second, u"\uF0A7");
  model->ResetMerging();
  // Each row gives the bullet's code, its font and the character expected. The lower-case row
  // shows that the font's name is matched without regard to case, and the Arial row that this
  // bullet is converted even outside a symbol font.
  for (const auto& [bullet, font, written] : {std::tuple{u"\uF0B7", u"Symbol", "\u2022"},
                                              {u"\uF0A7", u"Wingdings", "\u25AA"},
                                              {u"\uF0A7", u"wingdings", "\u25AA"},
                                              {u"\uF0B7", u"Arial", "\u2022"}}) {
    SCOPED_TRACE(core::U8(font));
    level.GetListLevelProperties().SetDisplayFormatString(bullet);
    level.GetCharacterProperties().SetFontName(font);
    // The end mark is left out of the loop, so each run it reaches can be cast to a text run.
    for (int32_t r = story->Paragraphs().GetItem(1)->FirstRunIndex();
         r < story->Paragraphs().GetItem(1)->LastRunIndex(); ++r)
      static_cast<TextRunBase*>(story->Runs().GetItem(r))->SetFontName(font);
    const std::string text = Save();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string(written) + " item");
    // In Wingdings the first two codes become a small square and a check mark, while U+F0B7 stays
    // as it is.
    if (core::String(font) == u"Wingdings")
      EXPECT_EQ(text.substr(text.find("\r\n") + 2), "\u25AA\u2713 done \uF0B7");
  }
}

TEST_F(PlainTextFixture, FootNotes) {
  model->AppendParagraphs(story, {u"text"});
  // Position 2 lies between "te" and "xt", where the mark is expected.
  AddFootNote(2, u"note");
  const std::string separator(60, '-');
  // The default format gives the mark "[1]" and the default separator is 60 hyphens. The break
  // after the note's last paragraph is trimmed like the one after a body without notes.
  EXPECT_EQ(Save(), "te[1]xt\r\n" + separator + "\r\nnote");

  PlainTextDocumentExporterOptions options;
  options.SetFootNoteNumberStringFormat(u"(%0:s/%1:d/%2:d)");
  options.SetFootNoteSeparator(u"==");
  // The number text and the number are both 1, while the identifier counts from 0.
  EXPECT_EQ(Save(&options), "te(1/1/0)xt\r\n==\r\nnote");

  model->DocumentCapabilities()->SetFootNotes(DocumentCapability::Disabled);
  // With footnotes disabled the mark, the separator and the note's text all disappear, though the
  // note is still in the model.
  EXPECT_EQ(Save(), "text");
}

TEST_F(PlainTextFixture, LoadedText) {
  // CR, LF, CR LF and LF CR each count as one break, so the four breaks give five paragraphs and
  // no empty ones.
  Load("a\rb\nc\r\nd\n\re");
  EXPECT_EQ(Paragraphs(), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(Save(), "a\r\nb\r\nc\r\nd\r\ne");  // what was loaded is saved whole
  // A load replaces the previous content, and empty input still leaves one empty paragraph.
  Load("");
  EXPECT_EQ(Paragraphs(), (std::vector<String>{u""}));
  Load("x\x1dy\xC2\xA0z");  // section mark, no-break space
  EXPECT_EQ(Paragraphs(), (std::vector<String>{u"x", u"y z"}));

  // Marks and code pages.
  const struct {
    // The UTF-16 row gives its length, 2 bytes of mark and 4 of text, because a plain literal
    // would end at the first zero byte.
    std::string bytes;
    bool autoDetect;
    // With 0 no code page is chosen, and the mark or the detection decides. The row with 1251
    // reads 0xE9 as U+0439, although the bytes start with the UTF-8 mark.
    uint16_t codePage;
    std::vector<String> expected;
  } cases[] = {
      {"\xEF\xBB\xBFh\xC3\xA9", true, 0, {u"h\u00e9"}},
      {"\xEF\xBB\xBFh\xC3\xA9", false, 0, {u"h\u00e9"}},
      {"\xEF\xBB\xBFh\xE9", true, 1251, {u"h\u0439"}},  // the chosen encoding, mark skipped
      {std::string("\xFF\xFEh\0i\0", 6), true, 0, {u"hi"}},
      {"\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xdd\xf2\xee \xf2\xe5\xf1\xf2 \xe4\xeb\xff "
       "\xef\xf0\xee\xe2\xe5\xf0\xea\xe8 \xea\xee\xe4\xe8\xf0\xee\xe2\xea\xe8 \xf2\xe5\xea\xf1"
       "\xf2\xe0 \xed\xe0 \xf0\xf3\xf1\xf1\xea\xee\xec \xff\xe7\xfb\xea\xe5.",
       true,
       0,
       {u"Привет, мир! Это тест для проверки кодировки текста на русском языке."}},
  };
  for (const auto& c : cases) {
    PlainTextDocumentImporterOptions options;
    options.SetAutoDetectEncoding(c.autoDetect);
    options.SetEncoding(c.codePage);
    Load(c.bytes, &options);
    EXPECT_EQ(Paragraphs(), c.expected) << c.bytes;
  }
  // None of the loads above, the empty one included, raised the invalid-format event.
  EXPECT_TRUE(invalid.empty());
}

// An encoding whose decoding fails, as a broken converter would.
class FailingEncoding : public platform::text::Encoding {
 public:
  std::vector<uint8_t> GetBytes(core::StringView) const override { return {}; }
  String GetString(std::span<const uint8_t>) const override {
    // The test below expects this message from the model's event.
    throw core::Exception(u"cannot decode");
  }
  uint32_t CodePage() const override { return 50000; }
};

TEST_F(PlainTextFixture, AFailedDecodeLeavesANewEmptyDocument) {
  // The text and both file names are set beforehand, so the checks at the end show that the failed
  // load cleared them.
  model->AppendParagraphs(story, {u"previous"});
  model->SetDocumentFileName(u"/docs/new.txt");
  model->GetDocumentSaveOptions().SetCurrentFileName(u"/docs/new.txt");
  FailingEncoding failing;
  PlainTextDocumentImporterOptions options;
  // The options are given the encoding's address, so it is declared before them and outlives them.
  options.SetActualEncoding(&failing);
  // The exception does not leave the load; it arrives through the event.
  Load("text", &options);
  // Stops the test when nothing was reported, since the next line reads the first entry.
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0], "cannot decode");
  EXPECT_EQ(Paragraphs(), (std::vector<String>{u""}));
  // The model must have left its loading state even though the load failed.
  EXPECT_FALSE(model->IsSetContentMode());
  EXPECT_EQ(model->DocumentFileName(), u"");
  EXPECT_EQ(model->GetDocumentSaveOptions().GetCurrentFileName(), u"");
}

TEST(CharsetDetection, Encodings) {
  using platform::text::DetectEncoding;
  // Gives 0 when the detector finds no encoding.
  const auto codePage = [](std::string_view bytes) {
    const platform::text::Encoding* e =
        DetectEncoding({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return e ? static_cast<int>(e->CodePage()) : 0;
  };
  EXPECT_EQ(codePage(""), 0);
  // ASCII bytes are valid UTF-8 as they stand, so they count as code page 65001.
  EXPECT_EQ(codePage("plain ascii"), 65001);
  EXPECT_EQ(codePage("caf\xC3\xA9 cr\xC3\xA8me"), 65001);
  // A mark with no text after it is enough.
  EXPECT_EQ(codePage("\xFF\xFE"), 1200);
  // The byte 0xFF cannot occur in UTF-8, so only the mark explains this result.
  EXPECT_EQ(codePage("\xEF\xBB\xBF\xFF"), 65001);  // the mark wins over the bytes
  std::u16string text = u"This is a longer English text with several words in it.";
  std::string utf16le;
  // Low byte first and without a mark, so the detector has only the pattern of the bytes to go by.
  for (char16_t c : text) utf16le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(codePage(utf16le), 1200);
  EXPECT_EQ(codePage("\x81\x8d\x8f"), 0);  // too little to tell
  // UTF-8 cut at the end of the examined part still counts as UTF-8.
  std::string big(64 * 1024 - 1, 'a');
  // The 65535 letters put 0xC3 on the last byte of the first 64 KiB and 0xA9 just after it, which
  // cuts the character in two.
  big += "\xC3\xA9 and more";
  EXPECT_EQ(codePage(big), 65001);
}

TEST_F(PlainTextFixture, RatingAndImporterEntries) {
  ::qv::test::TempDir dir;
  const struct {
    const char16_t* name;
    int32_t rate;
  } cases[] = {{u"a.txt", 32767}, {u"a.TXT", 0}, {u"atxt", 0}, {u"a.txt.bak", 0}};
  PlainTextDocumentImporter importer;
  for (const auto& c : cases) {
    // Every file holds the start of an RTF document, so the rating can only come from the name.
    core::FileStream file(dir.Write(c.name, "{\\rtf1}"), core::FileMode::OpenRead);
    EXPECT_EQ(importer.Calculate(file), c.rate) << core::U8(c.name);
  }
  core::MemoryStream memory(std::vector<uint8_t>{'a'});
  // A memory stream has no file name to judge by.
  EXPECT_EQ(importer.Calculate(memory), 0);
  PlainTextDocumentExporter exporter;
  EXPECT_FALSE(exporter.SupportsEncryption());
  EXPECT_TRUE(exporter.FormatEquals(F::PlainText));
  EXPECT_FALSE(exporter.FormatEquals(F::Rtf));

  // Through the model: a memory stream of text loads as plain text.
  memory.SetPosition(0);
  // The format is named in the call, so the stream's rating of 0 does not matter.
  model->LoadDocument(memory, F::PlainText, u"mem");
  EXPECT_EQ(Paragraphs(), (std::vector<String>{u"a"}));
}

// LibreOffice reads our text as the same paragraphs; its cp1251 text loads here detected.
TEST_F(PlainTextFixture, LibreOfficeRoundTrip) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  std::string output;
  ::qv::test::TempDir dir;
  // Enough Cyrillic text for the detector to be sure of its code page.
  const String russian =
      u"Это простой текст на русском языке, который мы сохраняем в другой кодировке и потом "
      u"читаем снова.";
  // The Russian paragraph appears twice, which gives the detector more text to work with.
  const std::vector<String> paragraphs{u"first line", russian, russian, u"third"};
  model->AppendParagraphs(story, paragraphs);
  core::FileStream out(dir.File(u"ours.txt"), core::FileMode::Create);
  model->SaveDocument(out, F::PlainText, dir.File(u"ours.txt"));
  // The stream is still open when LibreOffice reads the file, so the bytes have to be written out
  // first.
  out.Flush();
  // A profile of its own keeps the run apart from the user's settings and from a LibreOffice that
  // is already open.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  const std::string outDir = core::U8(dir.File(u"lo"));
  ASSERT_EQ(
      ::qv::test::RunProgram(
          {soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF", "--convert-to",
           "txt:Text (encoded):UTF8,LF", "--outdir", outDir, core::U8(dir.File(u"ours.txt"))},
          output),
      0)
      << output;
  const std::vector<uint8_t> converted = core::ReadFileBytes(dir.File(u"lo/ours.txt"));
  std::string text(converted.begin(), converted.end());
  // The comparison holds with or without a UTF-8 mark at the start.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // LibreOffice ends the last paragraph with a line feed too, which our own writer does not.
  EXPECT_EQ(text, "first line\n" + core::U8(russian) + "\n" + core::U8(russian) + "\nthird\n");

  // LibreOffice writes Cyrillic in code page 1251; detection finds it.
  ASSERT_EQ(
      ::qv::test::RunProgram({soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF",
                              "--convert-to", "txt:Text (encoded):MS_1251,CRLF", "--outdir",
                              core::U8(dir.File(u"cp")), core::U8(dir.File(u"lo/ours.txt"))},
                             output),
      0)
      << output;
  core::FileStream in(dir.File(u"cp/ours.txt"), core::FileMode::OpenRead);
  // The call names only the format and no encoding, so code page 1251 has to be detected for the
  // Cyrillic paragraphs to match.
  model->LoadDocument(in, F::PlainText, dir.File(u"cp/ours.txt"));
  EXPECT_EQ(Paragraphs(), paragraphs);
}

}  // namespace
}  // namespace qv::wp

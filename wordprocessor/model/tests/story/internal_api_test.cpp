// The internal text interface: cached reads, setters that skip unchanged values, line
// breaks of plain text, a broken RTF, byte-order marks, the model subscription after a
// failed load, the byte formats and their failures, saves with explicit options, the
// interface's events, progress suspension, factories and unit converters. Readers and
// writers are doubles registered under the formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/text/encoding.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

// The cast is unchecked, so this holds only while the model's main part is a PieceTable. A const
// model still yields a mutable story, which lets the tests edit the text behind the interface's
// back.
PieceTable* ApiMain(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// The paragraphs' texts joined by "|".
std::string ApiParagraphs(const DocumentModel& model) {
  // Walks the runs in order: a paragraph mark becomes a bar, any other run adds its text. An empty
  // document gives "", and the runs "one", mark, "two", mark give "one|two". A bar typed in the
  // text itself prints the same as a mark.
  const PieceTable& story = *ApiMain(model);
  core::String text;
  for (int32_t i = 0; i < story.Runs().Count(); ++i) {
    if (dynamic_cast<const ParagraphRun*>(story.Runs().Items(i))) {
      // The mark that ends the story is the last run and is left out. Without this test every
      // result would end in a bar.
      if (i + 1 < story.Runs().Count()) text += u'|';
    } else {
      text += story.GetRunText(i);
    }
  }
  return core::U8(text);
}

// Writes the paragraphs as "a|b" (plain text) or "{\rtf1 a|b}" (RTF) and counts the calls.
class ApiExporter : public IDocumentExporter {
 public:
  // One class serves all formats. RTF gets its own options and its braces, while any other format,
  // DOCX included, is written as plain text with plain-text options.
  explicit ApiExporter(F format) : format_(format) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  RichTextDocumentFormat Format() const override { return format_; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    if (format_ == F::Rtf) return std::make_unique<RtfDocumentExporterOptions>();
    return std::make_unique<PlainTextDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel& model, core::Stream& stream,
                    IExporterOptions& options) override {
    ++calls;
    // Only the address is kept. The tests compare it with their own options object and never read
    // through it, since the options may be gone after the call.
    lastOptions = &options;
    // The two settings are copied at the moment of writing, because the caller puts them back
    // after the export and the exporter itself would then show false for both.
    flagsSeen.push_back({LastParagraphRunNotSelected, KeepFieldCodeViewState});
    std::string text = ApiParagraphs(model);
    if (format_ == F::Rtf) text = "{\\rtf1 " + text + "}";
    // In the options' encoding, as a real writer does.
    const platform::text::Encoding* encoding = options.GetActualEncoding();
    // A null encoding means the options name none, and the default is used. The preamble setting
    // is never looked at here, so a byte-order mark in a saved stream comes from the interface and
    // not from this writer.
    if (!encoding) encoding = &platform::text::Encoding::Default();
    const std::vector<uint8_t> bytes = encoding->GetBytes(core::U16(text));
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return true;
  }
  int calls = 0;
  IExporterOptions* lastOptions = nullptr;
  std::vector<std::pair<bool, bool>> flagsSeen;

 private:
  F format_;
  FileDialogFilter filter_{u"Files", {u"x"}};
};

// Reads "{\rtf1 a|b}" as paragraphs; anything else throws halfway through, inside
// set-content mode, after writing a partial paragraph. "{\rtf1 abort}" throws the abort.
class ApiRtfImporter : public IDocumentImporter {
 public:
  const FileDialogFilter& Filter() const override { return filter_; }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<RtfDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return F::Rtf; }
  // Reads the whole stream, then opens set-content mode and writes "partial" before judging the
  // input. Both throws leave that mode open and the partial text in place, so the caller has to
  // close the mode and clear the document.
  bool LoadDocument(DocumentModel& model, core::Stream& stream, IImporterOptions&) override {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    model.BeginSetContent();
    PieceTable* story = ApiMain(model);
    story->InsertText(0, u"partial");
    if (bytes == "{\\rtf1 abort}") throw core::AbortException(u"abort");
    // The prefix test comes first, so back() is not reached with an empty string. "{\rtf1 broken"
    // passes the prefix test and fails on the missing closing brace.
    if (bytes.rfind("{\\rtf1 ", 0) != 0 || bytes.back() != '}') throw std::runtime_error("bad rtf");
    // On good input the mode is closed before the interface sets the real content, which replaces
    // "partial".
    model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    auto* api = static_cast<InternalAPI*>(model.InternalAPI());
    // The prefix takes 7 characters and the closing brace 1, hence size minus 8. "{\rtf1 a|b}" has
    // 11 bytes, so 3 are taken from position 7: "a|b".
    api->SetDocumentPlainTextContentCore(core::U16(bytes.substr(7, bytes.size() - 8)),
                                         DocumentModelChangeType::LoadNewDocument);
    return true;
  }

 private:
  FileDialogFilter filter_{u"RTF", {u"rtf"}};
};

// A new model in which only the doubles read and write. The fixture shares ownership of both
// writers with the model's services, so a test can look at their counters after each call. The
// handler added to the model holds a pointer to the fixture, which therefore must not be copied or
// moved.
struct ApiFixture {
  ApiFixture() {
    model->GetExportManagerService()->UnregisterAllExporters();
    model->GetImportManagerService()->UnregisterAllImporters();
    model->GetExportManagerService()->RegisterExporter(text);
    model->GetExportManagerService()->RegisterExporter(rtf);
    // RTF is the only format with a reader here. Plain text set through the interface needs none,
    // and tests for other formats register their own.
    model->GetImportManagerService()->RegisterImporter(std::make_shared<ApiRtfImporter>());
    // Collects the message of each load failure that is reported by event instead of being thrown,
    // so the size of the list tells how many were reported.
    model->OnInvalidFormatException.Add([this](void*, RichTextInvalidFormatExceptionEventArgs& e) {
      invalid.push_back(e.Exception().what());
    });
  }
  InternalAPI& api() { return *static_cast<InternalAPI*>(model->InternalAPI()); }

  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  std::shared_ptr<ApiExporter> text = std::make_shared<ApiExporter>(F::PlainText);
  std::shared_ptr<ApiExporter> rtf = std::make_shared<ApiExporter>(F::Rtf);
  std::vector<std::string> invalid;
};

TEST(InternalApiTest, LineBreaksOfPlainText) {
  // A pair "\r\n" or "\n\r" is one break, while two equal characters are two, so "one\n\ntwo" has
  // an empty paragraph in the middle. A break at the very end adds no further paragraph. The
  // literal with \x1d is cut in two because the c after it would be read as another hex digit.
  struct Case {
    const char16_t* text;
    const char* paragraphs;
  } cases[] = {
      {u"", ""},
      {u"one\r\ntwo\r\n", "one|two"},
      {u"one\n\rtwo", "one|two"},
      {u"one\rtwo\nthree", "one|two|three"},
      {u"one\r\n\r\ntwo", "one||two"},
      {u"one\n\ntwo", "one||two"},
      {u"a\u00a0b\x1d"
       u"c",
       "a b|c"},
  };
  // Each case gets a new fixture, so no text or cache is carried over from the case before.
  for (const Case& c : cases) {
    ApiFixture f;
    f.api().SetText(c.text);
    EXPECT_EQ(ApiParagraphs(*f.model), c.paragraphs) << core::U8(c.text);
  }
  // Each line break, whether a pair or a lone "\r", becomes one space, and \x1d becomes "\r". The
  // literal is split before "five" because f is a hex digit too.
  EXPECT_EQ(InternalAPI::MakeSingleLineText(u"one\r\ntwo\n\rthree\rfour\x1d"
                                            u"five"),
            u"one two three four\rfive");
}

TEST(InternalApiTest, SingleLineWhenParagraphsAreNotAllowed) {
  ApiFixture f;
  // With paragraphs disabled the text goes in as a single line: "\r\n" turns into a space, but
  // \x1d still starts a new paragraph, which gives "one two|three".
  f.model->DocumentCapabilities()->SetParagraphs(DocumentCapability::Disabled);
  f.api().SetText(u"one\r\ntwo\x1dthree");
  EXPECT_EQ(ApiParagraphs(*f.model), "one two|three");
}

// The writer's call counter shows whether a read was served from the cache: it rises only when the
// text is really produced again.
TEST(InternalApiTest, ReadsAreCachedUntilTheContentChanges) {
  ApiFixture f;
  f.api().SetText(u"one\r\ntwo");
  EXPECT_EQ(f.api().Text(), u"one|two");
  EXPECT_EQ(f.api().Text(), u"one|two");
  EXPECT_EQ(f.text->calls, 1);
  // The edit goes straight to the story and not through the interface, so the cache can be reset
  // only by the model's change notification.
  ApiMain(*f.model)->InsertText(0, u"x");
  EXPECT_EQ(f.api().Text(), u"xone|two");
  EXPECT_EQ(f.text->calls, 2);

  // Setting what was read does nothing: the cache survives.
  int replaced = 0;
  // Attached after the first SetText, so the counter sees only the two setter calls that follow.
  f.api().OnDocumentReplaced.Add([&](void*, EventArgs&) { ++replaced; });
  f.api().SetText(u"xone|two");
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(f.api().Text(), u"xone|two");
  EXPECT_EQ(f.text->calls, 2);
  f.api().SetText(u"new");
  // At least one event is required. The test leaves open how often a single replacement raises it.
  EXPECT_GE(replaced, 1);
  EXPECT_EQ(f.api().Text(), u"new");
  EXPECT_EQ(f.text->calls, 3);

  // RTF has its own writer and so its own counter. This first read brings it to 1, and the
  // unchanged setter below must neither load nor write again.
  EXPECT_EQ(f.api().RtfText(), u"{\\rtf1 new}");
  f.api().SetRtfText(u"{\\rtf1 new}");  // unchanged
  EXPECT_EQ(f.rtf->calls, 1);
  f.api().SetRtfText(u"{\\rtf1 a|b}");
  EXPECT_EQ(ApiParagraphs(*f.model), "a|b");
  f.api().SetRtfText(u"");
  EXPECT_TRUE(f.model->IsEmpty());
}

// A setter that skips unchanged values must still clear a document whose text looks empty but
// whose structure is not.
TEST(InternalApiTest, AnEmptyTextStillClearsADocumentThatIsNotEmpty) {
  ApiFixture f;
  f.api().SetText(u"");
  EXPECT_EQ(f.api().Text(), u"");
  // Content the plain-text writer does not show: a second paragraph with no text.
  ApiMain(*f.model)->InsertParagraph(0);
  f.api().Text();
  // Guards the last check: if the document were already empty here, the setter could do nothing
  // and the test would still pass.
  ASSERT_FALSE(f.model->IsEmpty());
  f.api().SetText(u"");
  EXPECT_TRUE(f.model->IsEmpty());
}

TEST(InternalApiTest, ABrokenRtfLeavesAnEmptyRtfDocumentAndTheSubscription) {
  // The first text makes the reader throw a runtime error and the second an abort. For RTF both
  // end the same way: nothing is thrown to the caller and one invalid-format event is raised. A
  // cancelled DOCX load, tested further down, does reach the caller.
  for (const char16_t* broken : {u"{\\rtf1 broken", u"{\\rtf1 abort}"}) {
    ApiFixture f;
    // A file name is set beforehand so that its loss after the failed load can be seen.
    f.model->SetDocumentFileName(u"/home/u/letter.rtf");
    f.api().SetText(u"kept?");
    EXPECT_EQ(f.api().Text(), u"kept?");
    EXPECT_NO_THROW(f.api().SetRtfText(broken));
    ASSERT_EQ(f.invalid.size(), 1u);
    // The reader threw with set-content mode still open, so the code that called it has to close
    // the mode.
    EXPECT_FALSE(f.model->IsSetContentMode());
    // Neither the earlier "kept?" nor the reader's "partial" may survive.
    EXPECT_TRUE(f.model->IsEmpty());
    EXPECT_EQ(ApiParagraphs(*f.model), "");
    EXPECT_EQ(f.model->DocumentFormat(), F::Rtf);
    EXPECT_EQ(f.model->DocumentFileName(), u"");
    // The normal subscription is back: an edit still resets the cache.
    EXPECT_EQ(f.api().Text(), u"");
    ApiMain(*f.model)->InsertText(0, u"after");
    EXPECT_EQ(f.api().Text(), u"after");
  }
}

// A leading mark selects the encoding and does not show up in the text. The two UTF-16 cases pass
// a length of 6, a two-byte mark and two letters of two bytes each, because a plain literal would
// end at its first zero byte.
TEST(InternalApiTest, ByteOrderMarks) {
  struct Case {
    std::string bytes;
    uint16_t codePage;  // 0: the default encoding
    const char* paragraphs;
  } cases[] = {
      {"\xEF\xBB\xBFh\xC3\xA9llo\r\nx", 0, "h\xC3\xA9llo|x"},
      {std::string("\xFF\xFEh\0i\0", 6), 0, "hi"},
      {std::string("\xFE\xFF\0h\0i", 6), 0, "hi"},
      {"plain", 0, "plain"},
      // A chosen encoding decodes the bytes after the mark.
      {"\xEF\xBB\xBFh\xE9", 1252, "h\xC3\xA9"},
  };
  for (const Case& c : cases) {
    ApiFixture f;
    PlainTextDocumentImporterOptions options;
    // With detection off, only a mark or the chosen code page can decide how the bytes are read.
    // In the last case the mark says UTF-8 but 1252 was chosen: the three mark bytes are dropped
    // and E9 is read as the accented e, which is C3 A9 in the expected UTF-8.
    options.SetAutoDetectEncoding(false);
    if (c.codePage) options.SetEncoding(c.codePage);
    core::MemoryStream stream(c.bytes.data(), c.bytes.size());
    f.api().LoadDocumentPlainTextContent(stream, options);
    EXPECT_EQ(ApiParagraphs(*f.model), c.paragraphs) << c.bytes;
    EXPECT_TRUE(f.invalid.empty());
  }
}

// Reads "a|b" as paragraphs under any format. "crypto" fails decryption before reading;
// "abort" and "broken" stop halfway inside set-content mode after a partial paragraph.
class ApiBytesImporter : public IDocumentImporter {
 public:
  explicit ApiBytesImporter(F format) : format_(format) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  // The same kind of options is returned for every format. LoadDocument ignores them, so the
  // mismatch has no effect on what is read.
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<OpenXmlDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return format_; }
  bool LoadDocument(DocumentModel& model, core::Stream& stream, IImporterOptions&) override {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Thrown before set-content mode opens and before any text is written, so the document is
    // untouched. The cases that expect the old text to remain depend on this order.
    if (bytes == "crypto") throw OLECryptoContainerError(u"wrong password");
    if (bytes == "abort" || bytes == "broken") {
      // The mode is opened and deliberately not closed before either throw, which leaves the
      // caller with a half-read document to clean up.
      model.BeginSetContent();
      ApiMain(model)->InsertText(0, u"partial");
      if (bytes == "abort") throw core::AbortException(u"cancelled");
      throw std::runtime_error("bad package");
    }
    // Good input goes through the plain-text path, so "one\rtwo" becomes two paragraphs.
    static_cast<InternalAPI*>(model.InternalAPI())
        ->SetDocumentPlainTextContentCore(core::U16(bytes),
                                          DocumentModelChangeType::LoadNewDocument);
    return true;
  }

 private:
  F format_;
  FileDialogFilter filter_{u"Files", {u"y"}};
};

// Copies char by char without any encoding step, so the literals in the tests are the exact bytes
// handed over.
std::vector<uint8_t> ApiBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Counts the model's import and export events and keeps the import options seen.
struct ApiEventCounter {
  explicit ApiEventCounter(DocumentModel& model) {
    model.OnBeforeImport.Add([this](void*, BeforeImportEventArgs& e) {
      importOptions.push_back(e.Options());
      // The format is copied during the event, since the options cannot be read after the load has
      // ended.
      importFormats.push_back(e.Options()->Format());
      // Adds true if the options honour the page's own charset or detect the encoding. The entry
      // is false only when both are switched off.
      if (auto* html = dynamic_cast<HtmlDocumentImporterOptions*>(e.Options()))
        htmlGuesses.push_back(!html->IgnoreMetaCharset() || html->AutoDetectEncoding());
    });
    model.OnBeforeExport.Add([this](void*, BeforeExportEventArgs&) { ++beforeExport; });
    model.OnAfterExport.Add([this](void*, EventArgs&) { ++afterExport; });
  }
  // Only compared: the options live for one load.
  std::vector<DocumentImporterOptions*> importOptions;
  std::vector<F> importFormats;
  std::vector<bool> htmlGuesses;
  int beforeExport = 0;
  int afterExport = 0;
};

TEST(InternalApiTest, ByteFormatsAreCachedAndSkipUnchangedValues) {
  ApiFixture f;
  auto docx = std::make_shared<ApiExporter>(F::OpenXml);
  f.model->GetExportManagerService()->RegisterExporter(docx);
  f.model->GetImportManagerService()->RegisterImporter(
      std::make_shared<ApiBytesImporter>(F::OpenXml));
  ApiEventCounter events(*f.model);

  f.api().SetOpenXmlBytes(ApiBytes("one\rtwo"));
  EXPECT_EQ(ApiParagraphs(*f.model), "one|two");
  // The setter and the load raise the before-import event with the same options object.
  ASSERT_EQ(events.importOptions.size(), 2u);
  EXPECT_EQ(events.importOptions[0], events.importOptions[1]);
  EXPECT_EQ(events.importFormats[0], F::OpenXml);

  // The first read writes once and raises one event before and one after. The second comes from
  // the cache, so the writer's count and both event counts stay at 1.
  EXPECT_EQ(f.api().OpenXmlBytes(), ApiBytes("one|two"));
  EXPECT_EQ(f.api().OpenXmlBytes(), ApiBytes("one|two"));
  EXPECT_EQ(docx->calls, 1);
  EXPECT_EQ(events.beforeExport, 1);
  EXPECT_EQ(events.afterExport, 1);
  // The import events are still the two from the first setter, which shows that the comparison is
  // made before any event is raised.
  f.api().SetOpenXmlBytes(ApiBytes("one|two"));  // what was read: nothing happens
  EXPECT_EQ(events.importOptions.size(), 2u);
  EXPECT_EQ(docx->calls, 1);
  f.api().SetOpenXmlBytes({});
  EXPECT_TRUE(f.model->IsEmpty());

  // Nothing registers HTML or DOC: empty results, the export events still raised.
  events.beforeExport = events.afterExport = 0;
  EXPECT_EQ(f.api().HtmlText(), u"");
  EXPECT_TRUE(f.api().DocBytes().empty());
  // One event from the HTML getter and one from the DOC getter.
  EXPECT_EQ(events.beforeExport, 2);
  EXPECT_EQ(events.afterExport, 2);
  // HTML options made by the setter ignore the page's charset and guess no encoding.
  events.importFormats.clear();
  f.api().SetHtmlText(u"<p>x</p>");
  // Two entries again, one from the setter and one from the load, even though no HTML reader is
  // registered.
  EXPECT_EQ(events.importFormats, (std::vector<F>{F::Html, F::Html}));
  // This list was not cleared above and did not need to be: only HTML options add to it, and the
  // earlier loads were DOCX.
  EXPECT_EQ(events.htmlGuesses, (std::vector<bool>{false, false}));
}

// Three outcomes are told apart. A broken file is reported by event and leaves an empty document,
// a cancel is thrown on after the document was emptied, and a wrong password is thrown on with the
// document as it was.
TEST(InternalApiTest, FailedByteLoadsNeverKeepAHalfReadDocument) {
  struct Case {
    F format;
    const char* bytes;
    enum { Invalid, Abort, Crypto } outcome;
    bool keepsDocument;
  } cases[] = {
      {F::OpenXml, "broken", Case::Invalid, false},
      // A cancelled DOCX load: an empty document, and the caller hears of the cancel.
      {F::OpenXml, "abort", Case::Abort, false},
      // A wrong password reaches the caller before anything was read.
      {F::OpenXml, "crypto", Case::Crypto, true},
      {F::Doc, "broken", Case::Invalid, false},
      {F::Doc, "crypto", Case::Crypto, true},
      {F::Html, "broken", Case::Invalid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes) + " as format " + std::to_string(static_cast<int>(c.format)));
    ApiFixture f;
    f.model->GetImportManagerService()->RegisterImporter(
        std::make_shared<ApiBytesImporter>(c.format));
    f.api().SetText(u"kept");
    f.model->SetDocumentFileName(u"/home/u/letter.docx");
    // The table uses just these three formats, so exactly one setter runs for each case.
    auto load = [&] {
      if (c.format == F::OpenXml) f.api().SetOpenXmlBytes(ApiBytes(c.bytes));
      if (c.format == F::Doc) f.api().SetDocBytes(ApiBytes(c.bytes));
      if (c.format == F::Html) f.api().SetHtmlText(core::U16(c.bytes));
    };
    if (c.outcome == Case::Abort) {
      EXPECT_THROW(load(), core::AbortException);
    } else if (c.outcome == Case::Crypto) {
      EXPECT_THROW(load(), OLECryptoContainerError);
    } else {
      EXPECT_NO_THROW(load());
    }
    // Exceptions that reach the caller are not reported by event as well.
    EXPECT_EQ(f.invalid.size(), c.outcome == Case::Invalid ? 1u : 0u);
    EXPECT_FALSE(f.model->IsSetContentMode());
    EXPECT_EQ(ApiParagraphs(*f.model), c.keepsDocument ? "kept" : "");
    // An emptied document also loses its file name and goes back to RTF, so it is no longer tied
    // to letter.docx.
    if (!c.keepsDocument) {
      EXPECT_EQ(f.model->DocumentFileName(), u"");
      EXPECT_EQ(f.model->DocumentFormat(), F::Rtf);
    }
    // The normal subscription is back.
    f.api().Text();
    ApiMain(*f.model)->InsertText(0, u"x");
    // Only the first character is compared, because the text is "x" after an emptied document and
    // "xkept" after a wrong password.
    EXPECT_EQ(f.api().Text().substr(0, 1), u"x");
  }
}

TEST(InternalApiTest, ExportsAndSavesWithExplicitOptions) {
  ApiFixture f;
  f.api().SetText(u"h\u00e9");
  ApiEventCounter events(*f.model);

  // Given options: no export events from the getter, unless forced for RTF.
  PlainTextDocumentExporterOptions plain;
  EXPECT_EQ(f.api().GetDocumentPlainTextContent(&plain), u"h\u00e9");
  // The writer must receive the caller's own object, not a copy of it.
  EXPECT_EQ(f.text->lastOptions, &plain);
  RtfDocumentExporterOptions rtf;
  // In the order passed, the four flags set LastParagraphRunNotSelected and KeepFieldCodeViewState
  // on the writer, then force the event before and the event after the export. This call sets only
  // the first, so no event is raised.
  f.api().GetDocumentRtfContent(&rtf, true, false, false, false);
  EXPECT_EQ(events.beforeExport + events.afterExport, 0);
  f.api().GetDocumentRtfContent(&rtf, false, true, true, false);
  EXPECT_EQ(events.beforeExport, 1);
  EXPECT_EQ(events.afterExport, 0);
  f.api().GetDocumentRtfContent(&rtf, false, false, false, true);
  EXPECT_EQ(events.afterExport, 1);
  // The writer's two settings hold for their export only.
  EXPECT_EQ(f.rtf->flagsSeen,
            (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
  // Both are false again on the writer, so a later export does not inherit them.
  EXPECT_FALSE(f.rtf->LastParagraphRunNotSelected);
  EXPECT_FALSE(f.rtf->KeepFieldCodeViewState);

  // Code page 65001 is UTF-8 and 1200 is little-endian UTF-16. The same two letters take 3 bytes
  // in UTF-8, 4 in UTF-16 and 2 in 1252, plus the mark where one exists and was asked for.
  struct Case {
    uint16_t codePage;
    bool preamble;
    std::string bytes;
  } cases[] = {
      {65001, true, "\xEF\xBB\xBFh\xC3\xA9"},
      {65001, false, "h\xC3\xA9"},
      {1200, true, std::string("\xFF\xFEh\0\xE9\0", 6)},
      {1252, true, "h\xE9"},  // a code page has no mark
  };
  for (const Case& c : cases) {
    events.beforeExport = events.afterExport = 0;
    PlainTextDocumentExporterOptions options;
    options.SetEncoding(c.codePage);
    options.SetWriteEncodingPreamble(c.preamble);
    core::MemoryStream out;
    f.api().SaveDocumentPlainTextContent(out, options);
    EXPECT_EQ(std::string(out.Data().begin(), out.Data().end()), c.bytes) << c.codePage;
    // Unlike the getter above, a save raises both events although the options were given by the
    // caller.
    EXPECT_EQ(events.beforeExport, 1);
    EXPECT_EQ(events.afterExport, 1);
  }
  core::MemoryStream rtfOut;
  f.api().SaveDocumentRtfContent(rtfOut, rtf);
  EXPECT_EQ(std::string(rtfOut.Data().begin(), rtfOut.Data().end()), "{\\rtf1 h\xC3\xA9}");
  // Without a writer a save writes nothing but still raises both events.
  events.beforeExport = events.afterExport = 0;
  DocDocumentExporterOptions doc;
  core::MemoryStream docOut;
  f.api().SaveDocumentDocContent(docOut, doc);
  EXPECT_TRUE(docOut.Data().empty());
  EXPECT_EQ(events.beforeExport, 1);
  EXPECT_EQ(events.afterExport, 1);
}

TEST(InternalApiTest, StructureEventsOfTheInterface) {
  ApiFixture f;
  f.api().SetText(u"one\rtwo");
  std::vector<std::string> log;
  auto paragraph = [&](const char* name) {
    // The handler outlives the call that makes it, so it keeps the name by value. The name is a
    // bare pointer and has to be a string literal, as it is in the three uses below.
    return [&log, name](void*, ParagraphEventArgs& e) {
      log.push_back(std::string(name) + " " + std::to_string(e.ParagraphIndex()) + " s" +
                    std::to_string(e.SectionIndex()));
    };
  };
  f.api().OnParagraphInsertedEvent.Add(paragraph("inserted"));
  f.api().OnParagraphRemovedEvent.Add(paragraph("removed"));
  f.api().OnParagraphMergedEvent.Add(paragraph("merged"));
  f.api().OnFieldInsertedEvent.Add(
      [&](void*, FieldEventArgs& e) { log.push_back("field " + std::to_string(e.FieldIndex())); });
  f.api().OnSectionInsertedEvent.Add([&](void* sender, SectionEventArgs& e) {
    // Handlers see the interface as the sender, not the model that the change came from.
    EXPECT_EQ(sender, &f.api());
    log.push_back("section " + std::to_string(e.SectionIndex()));
  });
  f.api().OnHyperlinkInfoInserted.Add([&](void*, HyperlinkInfoEventArgs& e) {
    log.push_back("hyperlink " + std::to_string(e.FieldIndex()));
  });

  PieceTable* story = ApiMain(*f.model);
  // Position 2 lies inside "one" and splits it into "on" and "e". The event names paragraph 0.
  story->InsertParagraph(2);
  story->CreateField(0, 1);
  // This notification and the next are raised by hand, without a real section or hyperlink, so
  // they test only that the interface passes them on.
  f.model->OnSectionInserted(0);
  f.model->RaiseHyperlinkInfoInserted(story, 0);
  // Deletes the one character at the end of the first paragraph, its mark, which joins it with the
  // next. The position is asked for because the field created above has shifted the text.
  story->DeleteContent(story->Paragraphs().GetItem(0)->EndLogPosition(), 1, false);
  // Has to be fatal, since the checks below index the log directly.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], "inserted 0 s0");
  EXPECT_EQ(log[1], "field 0");
  EXPECT_EQ(log[2], "section 0");
  EXPECT_EQ(log[3], "hyperlink 0");
  // Other entries, such as a removal, may stand beside it, but exactly one merge must be reported.
  EXPECT_EQ(std::count_if(log.begin() + 4, log.end(),
                          [](const std::string& e) { return e.rfind("merged ", 0) == 0; }),
            1)
      << log.back();
  // An inserted paragraph is reported by its actual index.
  log.clear();
  // The section is 2, the paragraph index 5 and the actual index 7. The log shows 7, so the 5 is
  // not what listeners get.
  f.api().OnParagraphInserted(story, 2, 5, 0, nullptr, false, 7, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted 7 s2"}));
}

// Counts suspensions and resumptions of progress reporting.
class ApiProgress : public IRichTextProgressIndicationService {
 public:
  void Begin(const core::String&, int32_t, int32_t, int32_t) override {}
  void SetProgress(int32_t) override {}
  void End() override {}
  void SuspendProgressIndication() override { ++suspended; }
  void ResumeProgressIndication() override { ++resumed; }
  int suspended = 0;
  int resumed = 0;
};

TEST(InternalApiTest, ProgressIsSuspendedWhileAPropertyLoads) {
  ApiFixture f;
  auto progress = std::make_shared<ApiProgress>();
  f.model->AddService<IRichTextProgressIndicationService>(progress);
  f.model->GetImportManagerService()->RegisterImporter(
      std::make_shared<ApiBytesImporter>(F::OpenXml));
  f.api().SetText(u"a");
  EXPECT_EQ(progress->suspended, 1);
  EXPECT_EQ(progress->resumed, 1);
  // The abort leaves the setter as an exception, yet progress must be resumed on the way out.
  // Otherwise resumed would stay at 1.
  EXPECT_THROW(f.api().SetOpenXmlBytes(ApiBytes("abort")), core::AbortException);
  EXPECT_EQ(progress->suspended, 2);
  EXPECT_EQ(progress->resumed, 2);
  f.api().Text();  // a read is no load
  EXPECT_EQ(progress->suspended, 2);
}

TEST(InternalApiTest, FactoriesAndUnitConverters) {
  ApiFixture f;
  // Until another factory is set, the interface acts as its own exporter and importer factory.
  EXPECT_EQ(f.api().ExporterFactory().get(), static_cast<IDocumentExporterFactory*>(&f.api()));
  EXPECT_EQ(f.api().ImporterFactory().get(), static_cast<IDocumentImporterFactory*>(&f.api()));
  // The program registers no HTML reader or writer.
  EXPECT_EQ(f.api().ImporterFactory()->CreateHtmlImporter(f.model.get(), nullptr), nullptr);
  EXPECT_EQ(f.api().ExporterFactory()->CreateHtmlExporter(f.model.get(), nullptr), nullptr);
  // The registration is static and would outlast this fixture, so it is taken back below. The
  // check in between is not fatal, which means the removal runs even if it fails.
  ImportFileFormats::RegisterFormat(F::Html,
                                    [] { return std::make_shared<ApiBytesImporter>(F::Html); });
  EXPECT_NE(f.api().CreateHtmlImporter(f.model.get(), nullptr), nullptr);
  ImportFileFormats::UnregisterFormat(F::Html);

  // A temporary model takes the source's factories.
  auto copy = DocumentModel::CreateNew();
  auto* copyApi = static_cast<InternalAPI*>(copy->InternalAPI());
  copyApi->SetExporterFactory(f.api().ExporterFactory());
  EXPECT_EQ(copyApi->ExporterFactory().get(), static_cast<IDocumentExporterFactory*>(&f.api()));
  // Null does not leave the interface without a factory: it goes back to being its own.
  copyApi->SetExporterFactory(nullptr);
  EXPECT_EQ(copyApi->ExporterFactory().get(), static_cast<IDocumentExporterFactory*>(copyApi));

  using U = RichTextDocumentUnit;
  // Every row is one inch in its unit, and an inch is 1440 twips: 72 points, 25.4 millimetres or
  // 300 document units. Each row is converted both ways, with a tolerance because 25.4 and 2.54
  // have no exact float value.
  struct Case {
    U unit;
    float value;
    float twips;
  } cases[] = {{U::Document, 300, 1440},
               {U::Inch, 1, 1440},
               {U::Millimeter, 25.4f, 1440},
               {U::Centimeter, 2.54f, 1440},
               {U::Point, 72, 1440}};
  for (const Case& c : cases) {
    UnitConverter* converter = f.api().UnitConverters(c.unit);
    ASSERT_NE(converter, nullptr);
    EXPECT_NEAR(converter->ToUnits(c.value), c.twips, 0.01f);
    EXPECT_NEAR(converter->FromUnits(c.twips), c.value, 0.001f);
  }
  // A value that is none of the units raises an exception instead of giving a null converter.
  EXPECT_THROW(f.api().GetConverter(static_cast<U>(5)), RichTextException);
}

}  // namespace
}  // namespace qv::wp

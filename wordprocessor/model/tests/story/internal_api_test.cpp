// The internal text interface: cached reads, setters that skip unchanged values, line
// breaks of plain text, a broken RTF, byte-order marks, and the model subscription after a
// failed load. Readers and writers are doubles registered under the plain-text and RTF
// formats.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

PieceTable* ApiMain(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// The paragraphs' texts joined by "|".
std::string ApiParagraphs(const DocumentModel& model) {
  const PieceTable& story = *ApiMain(model);
  core::String text;
  for (int32_t i = 0; i < story.Runs().Count(); ++i) {
    if (dynamic_cast<const ParagraphRun*>(story.Runs().Items(i))) {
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
  explicit ApiExporter(F format) : format_(format) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  RichTextDocumentFormat Format() const override { return format_; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    if (format_ == F::Rtf) return std::make_unique<RtfDocumentExporterOptions>();
    return std::make_unique<PlainTextDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel& model, core::Stream& stream, IExporterOptions&) override {
    ++calls;
    std::string text = ApiParagraphs(model);
    if (format_ == F::Rtf) text = "{\\rtf1 " + text + "}";
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
    return true;
  }
  int calls = 0;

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
  bool LoadDocument(DocumentModel& model, core::Stream& stream, IImporterOptions&) override {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    model.BeginSetContent();
    PieceTable* story = ApiMain(model);
    story->InsertText(0, u"partial");
    if (bytes == "{\\rtf1 abort}") throw core::AbortException(u"abort");
    if (bytes.rfind("{\\rtf1 ", 0) != 0 || bytes.back() != '}')
      throw std::runtime_error("bad rtf");
    model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    auto* api = static_cast<InternalAPI*>(model.InternalAPI());
    api->SetDocumentPlainTextContentCore(core::U16(bytes.substr(7, bytes.size() - 8)),
                                         DocumentModelChangeType::LoadNewDocument);
    return true;
  }

 private:
  FileDialogFilter filter_{u"RTF", {u"rtf"}};
};

struct ApiFixture {
  ApiFixture() {
    model->GetExportManagerService()->UnregisterAllExporters();
    model->GetImportManagerService()->UnregisterAllImporters();
    model->GetExportManagerService()->RegisterExporter(text);
    model->GetExportManagerService()->RegisterExporter(rtf);
    model->GetImportManagerService()->RegisterImporter(std::make_shared<ApiRtfImporter>());
    model->OnInvalidFormatException.Add(
        [this](void*, RichTextInvalidFormatExceptionEventArgs& e) {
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
      {u"a\u00a0b\x1d" u"c", "a b|c"},
  };
  for (const Case& c : cases) {
    ApiFixture f;
    f.api().SetText(c.text);
    EXPECT_EQ(ApiParagraphs(*f.model), c.paragraphs) << core::U8(c.text);
  }
  EXPECT_EQ(InternalAPI::MakeSingleLineText(u"one\r\ntwo\n\rthree\rfour\x1d" u"five"),
            u"one two three four\rfive");
}

TEST(InternalApiTest, SingleLineWhenParagraphsAreNotAllowed) {
  ApiFixture f;
  f.model->DocumentCapabilities()->SetParagraphs(DocumentCapability::Disabled);
  f.api().SetText(u"one\r\ntwo\x1dthree");
  EXPECT_EQ(ApiParagraphs(*f.model), "one two|three");
}

TEST(InternalApiTest, ReadsAreCachedUntilTheContentChanges) {
  ApiFixture f;
  f.api().SetText(u"one\r\ntwo");
  EXPECT_EQ(f.api().Text(), u"one|two");
  EXPECT_EQ(f.api().Text(), u"one|two");
  EXPECT_EQ(f.text->calls, 1);
  ApiMain(*f.model)->InsertText(0, u"x");
  EXPECT_EQ(f.api().Text(), u"xone|two");
  EXPECT_EQ(f.text->calls, 2);

  // Setting what was read does nothing: the cache survives.
  int replaced = 0;
  f.api().OnDocumentReplaced.Add([&](void*, EventArgs&) { ++replaced; });
  f.api().SetText(u"xone|two");
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(f.api().Text(), u"xone|two");
  EXPECT_EQ(f.text->calls, 2);
  f.api().SetText(u"new");
  EXPECT_GE(replaced, 1);
  EXPECT_EQ(f.api().Text(), u"new");
  EXPECT_EQ(f.text->calls, 3);

  EXPECT_EQ(f.api().RtfText(), u"{\\rtf1 new}");
  f.api().SetRtfText(u"{\\rtf1 new}");  // unchanged
  EXPECT_EQ(f.rtf->calls, 1);
  f.api().SetRtfText(u"{\\rtf1 a|b}");
  EXPECT_EQ(ApiParagraphs(*f.model), "a|b");
  f.api().SetRtfText(u"");
  EXPECT_TRUE(f.model->IsEmpty());
}

TEST(InternalApiTest, AnEmptyTextStillClearsADocumentThatIsNotEmpty) {
  ApiFixture f;
  f.api().SetText(u"");
  EXPECT_EQ(f.api().Text(), u"");
  // Content the plain-text writer does not show: a second paragraph with no text.
  ApiMain(*f.model)->InsertParagraph(0);
  f.api().Text();
  ASSERT_FALSE(f.model->IsEmpty());
  f.api().SetText(u"");
  EXPECT_TRUE(f.model->IsEmpty());
}

TEST(InternalApiTest, ABrokenRtfLeavesAnEmptyRtfDocumentAndTheSubscription) {
  for (const char16_t* broken : {u"{\\rtf1 broken", u"{\\rtf1 abort}"}) {
    ApiFixture f;
    f.model->SetDocumentFileName(u"/home/u/letter.rtf");
    f.api().SetText(u"kept?");
    EXPECT_EQ(f.api().Text(), u"kept?");
    EXPECT_NO_THROW(f.api().SetRtfText(broken));
    ASSERT_EQ(f.invalid.size(), 1u);
    EXPECT_FALSE(f.model->IsSetContentMode());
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
    options.SetAutoDetectEncoding(false);
    if (c.codePage) options.SetEncoding(c.codePage);
    core::MemoryStream stream(c.bytes.data(), c.bytes.size());
    f.api().LoadDocumentPlainTextContent(stream, options);
    EXPECT_EQ(ApiParagraphs(*f.model), c.paragraphs) << c.bytes;
    EXPECT_TRUE(f.invalid.empty());
  }
}

}  // namespace
}  // namespace qv::wp

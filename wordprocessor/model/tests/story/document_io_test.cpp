// Loading and saving through the model's importer and exporter services, format detection,
// a failing reader, and what the model does when it is rebuilt or destroyed.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

// Loads and saves documents through a small text reader and writer registered with the model's
// import and export services. Loading hands the stream to the importer for the format, which opens
// set-content mode, fills the main story line by line and closes the mode; saving joins the run
// texts into bytes. An importer has to be registered before its format can be detected or loaded.
// One importer can throw half-way, which shows that the model itself closes the mode and drops the
// partial content.
PieceTable* IoMain(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

String IoText(const DocumentModel& model) {
  String text;
  const PieceTable& story = *IoMain(model);
  for (int32_t i = 0; i < story.Runs().Count(); ++i) text += story.GetRunText(i);
  return text;
}

// Reads the stream's bytes as one line of text per paragraph; with `failAfter` set it
// throws after filling that many paragraphs (a reader meeting a broken file).
class LineImporter : public IDocumentImporter {
 public:
  explicit LineImporter(int failAfter = -1) : failAfter_(failAfter) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    return std::make_unique<PlainTextDocumentImporterOptions>();
  }
  RichTextDocumentFormat Format() const override { return F::PlainText; }
  bool LoadDocument(DocumentModel& model, core::Stream& stream,
                    IImporterOptions& options) override {
    sourceUri = options.GetSourceUri();
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    model.BeginSetContent();
    PieceTable* story = IoMain(model);
    int paragraphs = 0;
    size_t start = 0;
    // `<=` lets a last empty line count. The 13 bytes of `one`, `two` and `three` have lines
    // starting at 0, 4 and 8, and 14 then ends the loop. Empty input still gives one pass, and a
    // trailing newline gives an empty last paragraph.
    while (start <= bytes.size()) {
      const size_t end = std::min(bytes.find('\n', start), bytes.size());
      // The story already has a first paragraph, so a mark is inserted from the second line on;
      // three lines give three paragraphs, not four.
      if (paragraphs > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), core::U16(bytes.substr(start, end - start)));
      // The count is at least 1 here, so the default -1 is not reached. Throwing skips
      // EndSetContent, which leaves the model's LoadDocument to close the mode.
      if (++paragraphs == failAfter_) throw std::runtime_error("broken file");
      start = end + 1;
    }
    model.EndSetContent(DocumentModelChangeType::LoadNewDocument, true);
    return true;
  }
  core::String sourceUri;

 private:
  FileDialogFilter filter_{u"Text Files", {u"txt"}};
  int failAfter_;
};

class TextExporter : public IDocumentExporter {
 public:
  const FileDialogFilter& Filter() const override { return filter_; }
  RichTextDocumentFormat Format() const override { return F::PlainText; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    return std::make_unique<PlainTextDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel& model, core::Stream& stream, IExporterOptions&) override {
    const std::string text = core::U8(IoText(model));
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
    return true;
  }

 private:
  FileDialogFilter filter_{u"Text Files", {u"txt"}};
};

core::MemoryStream IoStream(const std::string& text) {
  return core::MemoryStream(text.data(), text.size());
}

TEST(DocumentIoTest, LoadDetectAndSaveThroughTheServices) {
  auto model = DocumentModel::CreateNew();
  auto importer = std::make_shared<LineImporter>();
  EXPECT_EQ(model->AutodetectDocumentFormat(u"notes.TXT", false), F::Undefined);
  model->GetImportManagerService()->RegisterImporter(importer);
  model->GetExportManagerService()->RegisterExporter(std::make_shared<TextExporter>());
  // A second importer for the same format is refused even though it is another object.
  EXPECT_THROW(model->GetImportManagerService()->RegisterImporter(std::make_shared<LineImporter>()),
               core::Exception);
  // The extension is taken from the file name in any letter case, and the dot in the directory
  // `a.b` does not disturb it. With `true` an unknown extension falls back to plain text.
  EXPECT_EQ(model->AutodetectDocumentFormat(u"/a.b/notes.TXT", false), F::PlainText);
  EXPECT_EQ(model->AutodetectDocumentFormat(u"notes.abc", false), F::Undefined);
  EXPECT_EQ(model->AutodetectDocumentFormat(u"notes.abc", true), F::PlainText);

  int modifiedEvents = 0;
  model->OnModifiedChanged.Add([&](void*, EventArgs&) { ++modifiedEvents; });
  auto input = IoStream("one\ntwo\nthree");
  model->LoadDocument(input, F::PlainText, u"file:///notes.txt");
  EXPECT_EQ(importer->sourceUri, u"file:///notes.txt");
  EXPECT_EQ(IoMain(*model)->Paragraphs().Count(), 3);
  EXPECT_EQ(model->Sections()->Items(0)->LastParagraphIndex(), 2);
  EXPECT_FALSE(model->History()->CanUndo());
  EXPECT_EQ(modifiedEvents, 0);  // Modified stayed false

  core::MemoryStream output;
  model->SaveDocument(output, F::PlainText, u"");
  // Paragraph marks add nothing to the run texts, so the three lines come out joined.
  EXPECT_EQ(std::string(output.Data().begin(), output.Data().end()), "onetwothree");
  EXPECT_THROW(model->SaveDocument(output, F::Rtf, u""), RichTextException);
  auto rtf = IoStream("{\\rtf1}");
  EXPECT_THROW(model->LoadDocument(rtf, F::Rtf, u""), RichTextException);
  EXPECT_EQ(IoMain(*model)->Paragraphs().Count(), 3);  // nothing read
}

TEST(DocumentIoTest, AFailedLoadLeavesAnEmptyDocumentAndAClosedBracket) {
  auto model = DocumentModel::CreateNew();
  model->SetDocumentFileName(u"/home/u/report.txt");
  model->GetImportManagerService()->RegisterImporter(std::make_shared<LineImporter>(2));
  auto input = IoStream("one\ntwo\nthree");
  // The importer fails after `two`, when two paragraphs are already in the story. The exception
  // passes through with its own type, and the partial content and the old file name are gone
  // afterwards.
  EXPECT_THROW(model->LoadDocument(input, F::PlainText, u""), std::runtime_error);
  EXPECT_FALSE(model->IsSetContentMode());
  EXPECT_EQ(model->DeferredChanges(), nullptr);
  EXPECT_TRUE(model->IsEmpty());
  EXPECT_EQ(IoText(*model), u"");
  EXPECT_EQ(model->DocumentFileName(), u"");
  // The next load opens its own bracket.
  model->GetImportManagerService()->UnregisterAllImporters();
  // The failing importer has to be unregistered first, as two for one format are refused.
  model->GetImportManagerService()->RegisterImporter(std::make_shared<LineImporter>());
  auto again = IoStream("fine");
  model->LoadDocument(again, F::PlainText, u"");
  EXPECT_EQ(IoText(*model), u"fine");
}

TEST(DocumentIoTest, RebuildingAndDestroying) {
  auto model = DocumentModel::CreateNew();
  IoMain(*model)->InsertText(0, u"text");
  model->Reinitialize();
  EXPECT_TRUE(model->IsEmpty());
  EXPECT_FALSE(model->History()->CanUndo());
  IoMain(*model)->InsertText(0, u"again");
  EXPECT_EQ(IoText(*model), u"again");
  // Work a background task queued for the model never runs after the model is gone.
  int ran = 0;
  // The model's address ties the task to the model, so destroying the model before pumping drops
  // the task and `ran` stays 0.
  platform::threading::PostToUiThread(model.get(), [&] { ++ran; });
  model.reset();
  platform::threading::PumpUiThread();
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace qv::wp

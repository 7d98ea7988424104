// The format contracts seen from a reader's and a writer's side: the registries, the
// content ratings, the import and export helpers with the dialogs and the password
// warning, and the picture importers.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/text/encoding.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/core/picture_importers.h"
#include "wordprocessor/formats/plaintext/plain_text_formats.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

// A reader of a format that rates "{\rtf" (or nothing) and remembers what it was given.
class ServicesTestImporter : public IDocumentImporter, public IFormatRatingCalculator {
 public:
  // Without a signature the reader rates every stream 0, which is how the OpenXml test reader is
  // set up.
  ServicesTestImporter(F format, FileDialogFilter filter, std::string signature = {})
      : format_(format), filter_(std::move(filter)), signature_(std::move(signature)) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  std::unique_ptr<DocumentImporterOptions> SetupLoading() override {
    // Plain text options serve for each format here, because the tests look only at the source
    // location and encoding they carry.
    return std::make_unique<PlainTextDocumentImporterOptions>();
  }
  F Format() const override { return format_; }
  bool LoadDocument(DocumentModel&, core::Stream&, IImporterOptions& options) override {
    sourceUri = options.GetSourceUri();
    // Only the pointer is kept, so a test checks that the very encoding object it passed arrived,
    // not an equal one.
    encoding = options.GetActualEncoding();
    return true;
  }
  int32_t Calculate(core::Stream& stream) override {
    // It is all or nothing: a match gives 32767, the same rate plain text gives the .txt file in
    // the ratings test, which sets up the tie checked there. The prefix test puts the stream back
    // where it was, so rating does not disturb the readers that come after.
    return !signature_.empty() && StreamStartsWith(stream, signature_) ? 32767 : 0;
  }
  core::String sourceUri;
  const platform::text::Encoding* encoding = nullptr;

 private:
  F format_;
  FileDialogFilter filter_;
  std::string signature_;
};

// A writer whose whole output is the five bytes "saved". A stream size of 5 therefore tells a test
// that the save went through, and 0 that it was stopped before the writer ran. The encryption flag
// decides whether saving a model with a password asks for confirmation first.
class ServicesTestExporter : public IDocumentExporter {
 public:
  ServicesTestExporter(F format, FileDialogFilter filter, bool encryption = false)
      : format_(format), filter_(std::move(filter)), encryption_(encryption) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  F Format() const override { return format_; }
  bool SupportsEncryption() const override { return encryption_; }
  std::unique_ptr<DocumentExporterOptions> SetupSaving() override {
    return std::make_unique<RtfDocumentExporterOptions>();
  }
  bool SaveDocument(DocumentModel&, core::Stream& stream, IExporterOptions&) override {
    stream.Write("saved", 5);
    return true;
  }

 private:
  F format_;
  FileDialogFilter filter_;
  bool encryption_;
};

// The program's formats with test readers and writers for RTF and OpenXml registered after
// plain text in place of the real ones.
class FormatServicesFixture : public ::testing::Test {
 protected:
  // The registries are shared by the whole program, so the order of steps matters. The real RTF
  // and OpenXml entries are removed first, because a second registration of a format is ignored
  // and the test classes would not get in. The model is created last, because it takes its
  // importers from what is registered at that moment.
  FormatServicesFixture() {
    RegisterWordProcessorFormats();
    for (F format : {F::Rtf, F::OpenXml}) {
      ImportFileFormats::UnregisterFormat(format);
      ExportFileFormats::UnregisterFormat(format);
    }
    ImportFileFormats::RegisterFormat(F::Rtf, [] {
      return std::make_shared<ServicesTestImporter>(F::Rtf, RtfFileFilter(), "{\\rtf");
    });
    ImportFileFormats::RegisterFormat(F::OpenXml, [] {
      return std::make_shared<ServicesTestImporter>(F::OpenXml, OpenXmlFileFilter());
    });
    ExportFileFormats::RegisterFormat(
        F::Rtf, [] { return std::make_shared<ServicesTestExporter>(F::Rtf, RtfFileFilter()); });
    ExportFileFormats::RegisterFormat(F::OpenXml, [] {
      // Only this writer claims to keep a password, which gives the password test one format that
      // asks and one that does not.
      return std::make_shared<ServicesTestExporter>(F::OpenXml, OpenXmlFileFilter(), true);
    });
    model = DocumentModel::CreateNew();
  }
  ~FormatServicesFixture() override {
    // The model goes while its formats are still registered. The test entries are then removed so
    // that they do not leak into other tests; Rtf may already be gone, since one test unregisters
    // it itself.
    model.reset();
    for (F format : {F::Rtf, F::OpenXml}) {
      ImportFileFormats::UnregisterFormat(format);
      ExportFileFormats::UnregisterFormat(format);
    }
    UnregisterWordProcessorFormats();
  }
  DocumentImportManagerService& Imports() const { return *model->GetImportManagerService(); }

  std::unique_ptr<DocumentModel> model;
  ::qv::test::TempDir dir;
};

// Turns the ratings into plain pairs, so that one vector comparison checks formats, rates and
// their order together.
std::vector<std::pair<F, int32_t>> Flat(const std::vector<RichTextDocumentFormatRating>& r) {
  std::vector<std::pair<F, int32_t>> result;
  for (const auto& rating : r) result.emplace_back(rating.DocumentFormat, rating.Rate);
  return result;
}

TEST_F(FormatServicesFixture, RatingsAndDetection) {
  using Ratings = std::vector<std::pair<F, int32_t>>;
  core::MemoryStream empty;
  // No content gives a single Undefined entry with rate 0, not an empty list, and a null stream is
  // treated the same way.
  EXPECT_EQ(Flat(Imports().GetFormatRatings(&empty)), (Ratings{{F::Undefined, 0}}));
  EXPECT_EQ(Imports().DetectFormat(&empty), F::Undefined);
  EXPECT_EQ(Flat(Imports().GetFormatRatings(nullptr)), (Ratings{{F::Undefined, 0}}));

  core::MemoryStream bytes(std::vector<uint8_t>{0x00, 0xFF, 'a', 'b', 0x13});
  // Nothing recognises these bytes. A rate of 0 drops RTF and OpenXml from the list, but plain
  // text stays in as the last resort, so detection still has an answer.
  EXPECT_EQ(Flat(Imports().GetFormatRatings(&bytes)), (Ratings{{F::PlainText, 0}}));
  EXPECT_EQ(Imports().DetectFormat(&bytes), F::PlainText);

  // RTF in a .txt file: both rate the most; RTF comes first, so it is read as RTF.
  const core::String path = dir.Write(u"letter.txt", "{\\rtf1 hello}");
  core::FileStream file(path, core::FileMode::OpenRead);
  EXPECT_EQ(Flat(Imports().GetFormatRatings(&file)),
            (Ratings{{F::Rtf, 32767}, {F::PlainText, 32767}}));
  // The second argument leaves a format out of the ratings; without RTF only plain text is left.
  EXPECT_EQ(Flat(Imports().GetFormatRatings(&file, F::Rtf)), (Ratings{{F::PlainText, 32767}}));
  EXPECT_EQ(file.Position(), 0);

  // From the stream's position, which stays where it was.
  core::MemoryStream after(std::vector<uint8_t>{'x', 'x', '{', '\\', 'r', 't', 'f'});
  // From position 2 the remaining bytes are exactly the RTF prefix. From position 1 an x comes
  // first, the prefix no longer matches, and the same stream is plain text.
  after.SetPosition(2);
  EXPECT_EQ(Imports().DetectFormat(&after), F::Rtf);
  EXPECT_EQ(after.Position(), 2);
  after.SetPosition(1);
  EXPECT_EQ(Imports().DetectFormat(&after), F::PlainText);
  EXPECT_EQ(after.Position(), 1);

  // The prefix test reads at most eight bytes and moves back by what it read.
  core::MemoryStream shortStream(std::vector<uint8_t>{'{', '\\'});
  // Two bytes cannot match a prefix of five, and the stream has to move back by the two it
  // delivered; moving back by five would aim before its start.
  EXPECT_FALSE(StreamStartsWith(shortStream, "{\\rtf"));
  EXPECT_EQ(shortStream.Position(), 0);
}

TEST_F(FormatServicesFixture, RegistriesAndServices) {
  // Registration order is kept; a second registration of a format is ignored.
  EXPECT_EQ(ImportFileFormats::Formats(), (std::vector<F>{F::PlainText, F::Rtf, F::OpenXml}));
  // This reader carries the plain text filter on purpose: had the second registration won, the
  // first extension below would be txt and not rtf.
  ImportFileFormats::RegisterFormat(
      F::Rtf, [] { return std::make_shared<ServicesTestImporter>(F::Rtf, PlainTextFileFilter()); });
  EXPECT_EQ(ImportFileFormats::GetImporter(F::Rtf)->Filter().Extensions.front(), u"rtf");
  EXPECT_TRUE(ImportFileFormats::IsFormatSupported(F::PlainText));
  // Plain text is registered, yet the call with a null third argument gives null, so this form
  // does not fall back to the registry.
  EXPECT_EQ(ImportFileFormats::GetImporter(F::PlainText, model.get(), nullptr), nullptr);
  EXPECT_EQ(ImportFileFormats::GetImporter(F::Doc), nullptr);
  EXPECT_EQ(ExportFileFormats::GetExporter(F::Html), nullptr);
  EXPECT_EQ(ExportFileFormats::GetFileExtension(F::PlainText), u"txt");
  EXPECT_EQ(ExportFileFormats::GetFileExtension(F::Rtf), u"rtf");
  EXPECT_EQ(ExportFileFormats::GetFileExtension(F::OpenXml), u"docx");
  // With no HTML writer to ask, the extension is empty text and no exception is raised.
  EXPECT_EQ(ExportFileFormats::GetFileExtension(F::Html), u"");

  // The services enumerate RTF, OpenXml, plain text whatever the registration order.
  std::vector<F> order;
  for (const auto& importer : Imports().GetImporters()) order.push_back(importer->Format());
  EXPECT_EQ(order, (std::vector<F>{F::Rtf, F::OpenXml, F::PlainText}));
  // A service is stricter than the registry: it raises for a second importer of a format where the
  // registry ignores it.
  EXPECT_THROW(Imports().RegisterImporter(std::make_shared<PlainTextDocumentImporter>()),
               core::Exception);
  // Any importer of the format removes the entry.
  ServicesTestImporter other(F::OpenXml, OpenXmlFileFilter());
  Imports().UnregisterImporter(&other);
  EXPECT_EQ(Imports().GetImporter(F::OpenXml), nullptr);

  // A model made after a format left the registry does not have it.
  ImportFileFormats::UnregisterFormat(F::Rtf);
  EXPECT_FALSE(ImportFileFormats::IsFormatSupported(F::Rtf));
  auto later = DocumentModel::CreateNew();
  // The new model has the two formats left, OpenXml and plain text. The fixture's model keeps its
  // own set, which lost OpenXml above but still has RTF, as the filter text below shows.
  EXPECT_EQ(later->GetImportManagerService()->GetImporters().size(), 2u);

  DocumentImportHelper helper(model.get());
  EXPECT_EQ(GetFileDialogFilterText(helper.CreateImportFilters(Imports().GetImporters())),
            u"All Files (*.*)|*.*|All Files (*.rtf; *.txt)|*.rtf; *.txt|Rich Text Format "
            u"(*.rtf)|*.rtf|Text Files (*.txt)|*.txt");
}

TEST_F(FormatServicesFixture, ChoosingImportersByName) {
  DocumentImportHelper helper(model.get());
  const auto importers = Imports().GetImporters();
  EXPECT_EQ(GetFileDialogFilterText(helper.CreateImportFilters(importers)),
            u"All Files (*.*)|*.*|All Files (*.rtf; *.docx; *.txt)|*.rtf; *.docx; *.txt|Rich "
            u"Text Format (*.rtf)|*.rtf|Word Document (*.docx)|*.docx|Text Files (*.txt)|*.txt");
  // The filter numbers here count from 0: 0 is all files, 1 all supported files, 2 RTF, 3 Word
  // Document and 4 text, while -1 means no entry. The extension of the name decides first, then an
  // entry of a single format, and last plain text if the fallback is allowed.
  const struct {
    const char16_t* name;
    int32_t filter;
    bool fallback;
    F expected;
  } cases[] = {
      {u"REPORT.RTF", -1, false, F::Rtf},
      {u"/home/u/a.docx", -1, true, F::OpenXml},
      {u"archive", -1, true, F::PlainText},
      {u"archive", -1, false, F::Undefined},
      {u"/home/u/my.docs/readme", -1, false, F::Undefined},
      {u"archive", 3, false, F::OpenXml},  // the Word Document entry of the dialog
      {u"archive", 1, false, F::Undefined},
      {u"notes.xyz", 0, true, F::PlainText},
  };
  // The readme case has its only dot in a folder name, which must not be taken for an extension.
  // The case with entry 1 shows that an entry covering several formats does not settle on one of
  // them.
  for (const auto& c : cases) {
    auto importer = helper.ChooseImporter(c.name, c.filter, c.fallback, importers);
    // A null importer is compared as Undefined, so cases that find nothing fit the same table.
    EXPECT_EQ(importer ? importer->Format() : F::Undefined, c.expected) << core::U8(c.name);
  }
  EXPECT_EQ(model->AutodetectDocumentFormat(u"REPORT.RTF", false), F::Rtf);
  EXPECT_EQ(model->AutodetectDocumentFormat(u"archive", false), F::Undefined);
  // The length is passed so that the null character stays inside the name; built from the literal
  // alone, the string would end after the first letter.
  EXPECT_THROW(helper.ChooseImporter(core::String(u"a\0b.rtf", 7), -1, true, importers),
               core::ArgumentException);

  // Stored options are copied first; the call's URI and encoding win.
  core::MemoryStream stream(std::vector<uint8_t>{'x'});
  const platform::text::Encoding& cp1251 = platform::text::Encoding::GetEncoding(1251);
  // This encoding, stored for OpenXml on the model, must reach the reader when the call names none
  // and give way when the call brings its own.
  model->DocumentImportOptions().OpenXml().SetActualEncoding(&platform::text::Encoding::Unicode());
  // The cast relies on the fixture having put the test reader behind OpenXml. The service goes on
  // holding that reader, so the raw pointer outlives the handle returned here.
  auto* docx = static_cast<ServicesTestImporter*>(Imports().GetImporter(F::OpenXml).get());
  EXPECT_TRUE(helper.Import(stream, F::OpenXml, u"src.docx", &Imports()));
  EXPECT_EQ(docx->encoding, &platform::text::Encoding::Unicode());
  EXPECT_TRUE(helper.Import(stream, F::OpenXml, u"other.docx", &Imports(), &cp1251));
  EXPECT_EQ(docx->sourceUri, u"other.docx");
  EXPECT_EQ(docx->encoding, &cp1251);
  // No reader is registered for HTML or Doc, and a format without one raises instead of returning
  // false.
  EXPECT_THROW(helper.Import(stream, F::Html, u"", &Imports()), RichTextException);
  EXPECT_THROW(model->LoadDocument(stream, F::Doc, u""), RichTextException);
}

// Answers the open dialog with a file and the filter entry (from 1) it was chosen under.
class OpenPresenter : public platform::ui::FileDialogPresenter {
 public:
  // Construction replaces the program's presenter and destruction puts the old one back, so a
  // presenter has to be a local that lives as long as the dialogs it answers.
  OpenPresenter() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~OpenPresenter() override { platform::ui::SetFileDialogPresenter(old_); }
  // An empty answer looks like a cancelled dialog, so a helper that asked through this form would
  // fail the test.
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::OpenDialogAnswer PresentOpenWithFilter(
      const platform::ui::OpenDialogRequest& r) override {
    request = r;
    return answer;
  }
  platform::ui::OpenDialogRequest request;
  platform::ui::OpenDialogAnswer answer;

 private:
  platform::ui::FileDialogPresenter* old_;
};

TEST_F(FormatServicesFixture, OpenDialogChoosesByNameThenByTheChosenFilter) {
  DocumentImportHelper helper(model.get());
  OpenPresenter presenter;
  // Entries: 1 all files, 2 all importers, 3 RTF, 4 Word Document, 5 text.
  const struct {
    const char16_t* name;
    int filter;
    F expected;
  } cases[] = {
      {u"/in/archive", 4, F::OpenXml},
      {u"/in/archive", 3, F::Rtf},
      {u"/in/archive", 2, F::PlainText},
      {u"/in/letter.rtf", 4, F::Rtf},
  };
  // A name without an extension follows the chosen entry: 4 gives OpenXml and 3 gives RTF, while 2
  // covers all importers and ends in plain text. In the last case the name ends in .rtf under the
  // Word entry, and the name wins.
  for (const auto& c : cases) {
    presenter.answer = {c.name, c.filter};
    auto source = helper.InvokeImportDialog(&Imports());
    ASSERT_NE(source, nullptr) << core::U8(c.name);
    EXPECT_EQ(source->FileName, c.name);
    EXPECT_EQ(source->Importer->Format(), c.expected) << core::U8(c.name) << " " << c.filter;
  }
  // The dialog is opened on entry 2, the one that shows all supported files, whatever entry the
  // user then answers with.
  EXPECT_EQ(presenter.request.FilterIndex, 2);
  // An empty file name stands for a cancelled dialog, which the helper reports as null and not as
  // an error.
  presenter.answer = {};
  EXPECT_EQ(helper.InvokeImportDialog(&Imports()), nullptr);
}

TEST_F(FormatServicesFixture, PasswordWarningBeforeALosingSave) {
  // A password on the model is enough to bring up the question; the document itself can be empty.
  model->EncryptionProperties().SetPassword(u"secret");
  {
    // The block ends this recorder's life before the one that answers Yes is installed.
    test::MessageDialogRecorder no;
    no.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::No);
    core::MemoryStream stream;
    // Answering No raises the abort before the writer is called, which the stream size of 0
    // confirms.
    EXPECT_THROW(model->SaveDocument(stream, F::Rtf, u"a.rtf"), core::AbortException);
    EXPECT_EQ(stream.Size(), 0);
    // This is an assertion because the next check reads the first element.
    ASSERT_EQ(no.Requests.size(), 1u);
    EXPECT_EQ(no.Requests[0].message,
              u"This document is password protected. Saving it in a format other than a Word "
              u"document will result in the loss of this protection. Do you want to continue?");
    // A format that keeps the password asks nothing.
    model->SaveDocument(stream, F::OpenXml, u"a.docx");
    // The same stream is used again, so a size of exactly 5 shows that only the OpenXml writer
    // wrote to it.
    EXPECT_EQ(stream.Size(), 5);
    EXPECT_EQ(no.Requests.size(), 1u);
  }
  test::MessageDialogRecorder yes;
  yes.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes);
  core::MemoryStream stream;
  model->SaveDocument(stream, F::Rtf, u"a.rtf");
  EXPECT_EQ(stream.Size(), 5);
}

// Answers the save dialog with a typed name and a filter entry.
class SavePresenter : public platform::ui::FileDialogPresenter {
 public:
  // Name and entry are fixed for the presenter's lifetime, so each answer needs a presenter of its
  // own. Entries count from 1, as in the open dialog: 1 RTF, 2 Word Document, 3 text.
  SavePresenter(core::String name, int filter) : name_(std::move(name)), filter_(filter) {
    old_ = platform::ui::SetFileDialogPresenter(this);
  }
  ~SavePresenter() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest& r) override {
    request = r;
    return {name_, filter_};
  }
  platform::ui::SaveDialogRequest request;

 private:
  core::String name_;
  int filter_;
  platform::ui::FileDialogPresenter* old_;
};

TEST_F(FormatServicesFixture, SaveDialogPicksTheWriter) {
  DocumentExportHelper helper(model.get());
  // The dialog request checked below is made from this name: /docs becomes the initial folder and
  // Untitled the suggested name, without its extension.
  model->GetDocumentSaveOptions().SetDefaultFileName(u"/docs/Untitled.rtf");
  {
    // A name in capitals with the RTF extension, typed under the text filter.
    SavePresenter presenter(dir.File(u"LETTER.RTF"), 3);
    auto target = helper.InvokeExportDialog(model->GetExportManagerService());
    ASSERT_NE(target, nullptr);
    // The typed extension beats entry 3, the text entry, and is matched without regard to case.
    // The file name itself is passed on as typed.
    EXPECT_EQ(target->Exporter->Format(), F::Rtf);
    EXPECT_EQ(target->FileName, dir.File(u"LETTER.RTF"));
    // Undefined current format and Rtf by default: the RTF entry; the default name.
    EXPECT_EQ(presenter.request.FilterIndex, 1);
    EXPECT_EQ(presenter.request.DefaultExt, u".rtf");
    EXPECT_EQ(presenter.request.FileName, u"Untitled");
    EXPECT_EQ(presenter.request.InitialDir, u"/docs");
    EXPECT_EQ(presenter.request.Filter,
              u"Rich Text Format (*.rtf)|*.rtf|Word Document (*.docx)|*.docx|Text Files "
              u"(*.txt)|*.txt");
  }
  // A bare name takes the chosen entry's writer and extension.
  SavePresenter presenter(dir.File(u"letter"), 3);
  auto target = helper.InvokeExportDialog(model->GetExportManagerService());
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Exporter->Format(), F::PlainText);
  EXPECT_EQ(target->FileName, dir.File(u"letter.txt"));

  // The target's stream replaces the file only once committed: an export that fails part
  // way keeps the previous file.
  core::WriteFileAtomic(target->FileName, std::string_view("previous"));
  {
    // The stream is dropped at the end of the block without a commit, so "half" must not reach the
    // file.
    auto stream = target->GetStream();
    stream->WriteBuffer("half", 4);
  }
  EXPECT_EQ(::qv::test::ReadFile(target->FileName), "previous");
  // The target can be asked for a stream again after an abandoned one. Without the commit below
  // the file would still read "previous".
  auto stream = target->GetStream();
  stream->WriteBuffer("new", 3);
  stream->Commit();
  EXPECT_EQ(::qv::test::ReadFile(target->FileName), "new");
}

// A reader that records the stream position it starts from.
class PositionReader : public DocumentModelImporter {
 public:
  using DocumentModelImporter::DocumentModelImporter;
  [[noreturn]] void ThrowInvalidFile() override { throw RichTextException(u"Invalid file"); }
  int64_t start = -1;

 protected:
  void ReadContent(core::Stream& stream) override {
    start = stream.Position();
    // A stream of one byte plays the damaged file, which lets the test reach ThrowInvalidFile
    // through an ordinary Import call.
    if (stream.Size() == 1) ThrowInvalidFile();
  }
};

TEST_F(FormatServicesFixture, ReaderAndWriterBases) {
  PlainTextDocumentImporterOptions options;
  PositionReader reader(model.get(), &options);
  EXPECT_EQ(reader.GetUnitConverter(), model->GetUnitConverter());
  try {
    // The cast picks the overload taking a stream pointer; Import also accepts a stream reference
    // and a path.
    reader.Import(static_cast<core::Stream*>(nullptr));
    // This line is reached only if nothing was raised. The try block is there because the message
    // is checked as well as the type.
    ADD_FAILURE() << "a null stream was read";
  } catch (const RichTextException& e) {
    EXPECT_STREQ(e.what(), "'nil' is not a valid value for 'stream'");
  }
  core::MemoryStream stream(std::vector<uint8_t>{'a', 'b', 'c'});
  // A start of 2 shows that reading begins where the caller left the stream and is not rewound.
  // The path overload opens the file itself and starts at 0.
  stream.SetPosition(2);
  reader.Import(stream);
  EXPECT_EQ(reader.start, 2);
  reader.Import(dir.Write(u"file.txt", "xyz"));
  EXPECT_EQ(reader.start, 0);
  core::MemoryStream one(std::vector<uint8_t>{'a'});
  EXPECT_THROW(reader.Import(one), RichTextException);

  // A local writer is needed because Export has to be overridden before the base can be
  // constructed. The second using line keeps the base's other Export overloads visible, which the
  // override would otherwise hide. The null model is refused in the constructor, before any
  // export.
  struct NullModelWriter : DocumentModelExporter {
    using DocumentModelExporter::DocumentModelExporter;
    using DocumentModelExporter::Export;
    void Export(core::Stream&) override {}
  };
  EXPECT_THROW(NullModelWriter(nullptr, nullptr), core::ArgumentNullException);
}

TEST(PictureImporters, FormatsFiltersAndContent) {
  auto model = DocumentModel::CreateNew();
  // No fixture is needed, since this service registers its own importers when constructed and does
  // not use the document format registries.
  PictureFormatsManagerService service;
  ASSERT_NE(service.GetImporter(OfficeImageFormat::Png), nullptr);
  // Icon and Exif are image formats without an importer, and asking for one gives null; only an
  // actual import, at the end of the test, raises.
  EXPECT_EQ(service.GetImporter(OfficeImageFormat::Icon), nullptr);
  EXPECT_EQ(service.GetImporter(OfficeImageFormat::Exif), nullptr);
  RichTextImageImportHelper helper(model.get());
  // The second entry joins the extensions of all importers in the order they were registered, so a
  // change to the registered formats shows up in this text.
  EXPECT_EQ(GetFileDialogFilterText(helper.CreateImportFilters(service.GetImporters())),
            u"All Files (*.*)|*.*|All Files (*.bmp; *.dib; *.jpg; *.jpeg; *.png; *.gif; *.tif; "
            u"*.tiff; *.emf; *.wmf)|*.bmp; *.dib; *.jpg; *.jpeg; *.png; *.gif; *.tif; *.tiff; "
            u"*.emf; *.wmf|Windows Bitmap (*.bmp; *.dib)|*.bmp; *.dib|JPEG File Interchange "
            u"Format (*.jpg; *.jpeg)|*.jpg; *.jpeg|Portable Network Graphics (*.png)|*.png|"
            u"Graphics Interchange Format (*.gif)|*.gif|Tag Image File Format (*.tif; "
            u"*.tiff)|*.tif; *.tiff|Microsoft Enhanced Metafile (*.emf)|*.emf|Windows Metafile "
            u"(*.wmf)|*.wmf");
  // PNG is already taken by the service's own constructor, so a second importer for it is refused.
  EXPECT_THROW(service.RegisterImporter(std::make_shared<PictureImporter>(OfficeImageFormat::Png,
                                                                          PngPictureFileFilter())),
               core::Exception);

  // A JPEG given to the PNG importer is still a picture.
  platform::imaging::Bitmap bitmap(4, 3);
  core::MemoryStream jpeg(platform::imaging::EncodeJpeg(bitmap, 80));
  auto image = helper.Import(jpeg, OfficeImageFormat::Png, u"x.png", &service);
  ASSERT_NE(image, nullptr);
  // The sides differ, so swapped width and height would show.
  EXPECT_EQ(image->GetSizeInPixels(), (core::Size{4, 3}));
  // No fallback for pictures: an unknown extension finds nothing.
  EXPECT_EQ(helper.AutodetectImporter(u"photo.xyz", &service, true), nullptr);
  // The case of the extension does not matter, and jpeg stands second in its filter, so the match
  // is not limited to the first extension.
  EXPECT_EQ(helper.AutodetectImporter(u"PHOTO.JPEG", &service, true)->Format(),
            OfficeImageFormat::Jpeg);
  // The lookup finds no importer for Icon, so this raises whatever the stream holds.
  EXPECT_THROW(helper.Import(jpeg, OfficeImageFormat::Icon, u"", &service), RichTextException);
}

}  // namespace
}  // namespace qv::wp

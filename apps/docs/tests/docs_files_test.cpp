// The Docs window's files through the document server: each format by extension, the
// password question of an encrypted DOCX (asked again after a wrong password, cancel no
// error), a rejected DOCX raising with its message, a ".doc" read as text whose save fails
// without touching the file, the dialogs' filters, and the control's Merge Records into a new
// document and into a file.
#include "apps/docs/docs_files.h"

#include "apps/docs/rich_text_control.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/data/sqlite_source.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

using F = wp::RichTextDocumentFormat;

// Password boxes are answered from InputTexts (nullopt: Cancel); message boxes are closed.
class DocsFilesTest : public ::testing::Test {
 protected:
  DocsFilesTest() { boxes.Result = platform::ui::ModalResult::None; }
  void TearDown() override { ForgetPrompts(); }
  // Every input box asked was a password box; then starts the record anew.
  void ForgetPrompts() {
    for (const platform::ui::InputDialogRequest& r : boxes.Inputs) EXPECT_TRUE(r.password);
    boxes.Inputs.clear();
  }
  static void SetUpTestSuite() { wp::RegisterWordProcessorFormats(); }

  static std::shared_ptr<wp::InternalRichTextDocumentServer> NewServer(const core::String& text) {
    auto server = wp::InternalRichTextDocumentServer::Create();
    if (!text.empty()) server->SetText(text);
    return server;
  }
  // An edit at the end of the document, as typing makes it.
  static void Type(wp::InternalRichTextDocumentServer& server, const core::String& text) {
    auto* story = static_cast<wp::PieceTable*>(server.GetDocumentModel()->MainPart());
    story->InsertText(story->DocumentEndLogPosition(), text);
  }
  static const wp::DocumentSaveOptions& Save(wp::InternalRichTextDocumentServer& server) {
    return server.GetDocumentModel()->GetDocumentSaveOptions();
  }
  // A DOCX encrypted with the password by our own writer (Standard encryption).
  core::String EncryptedDocx(const core::String& password) {
    auto server = NewServer(u"The secret plan");
    server->GetDocumentModel()->EncryptionProperties().SetPassword(password);
    const core::String path = dir.File(u"secret.docx");
    DocsSaveDocumentFile(*server, path);
    const std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xD0\xCF\x11\xE0", 4));
    return path;
  }

  test::TempDir dir;
  test::MessageDialogRecorder boxes;
};

TEST_F(DocsFilesTest, EachFormatLoadsAndSavesByItsExtension) {
  const struct {
    const char16_t* Name;
    F Format;
  } cases[] = {
      {u"letter.docx", F::OpenXml}, {u"LETTER.RTF", F::Rtf}, {u"letter.txt", F::PlainText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Name));
    const core::String path = dir.File(c.Name);
    auto writer = NewServer(u"Dear Ann,\r\nsee you in Oslo.");
    EXPECT_EQ(DocsSaveFormatOf(*writer, path), c.Format);
    DocsSaveDocumentFile(*writer, path);
    EXPECT_EQ(Save(*writer).GetCurrentFileName(), path);
    EXPECT_EQ(Save(*writer).GetCurrentFormat(), c.Format);

    auto reader = NewServer(u"");
    EXPECT_TRUE(DocsLoadDocumentFile(*reader, path));
    EXPECT_EQ(reader->Text(), u"Dear Ann,\r\nsee you in Oslo.");
    EXPECT_EQ(Save(*reader).GetCurrentFileName(), path);
    EXPECT_EQ(Save(*reader).GetCurrentFormat(), c.Format);
  }
  auto server = NewServer(u"x");
  for (const char16_t* none : {u"old.doc", u"notes", u"a.docx/notes", u"page.xyz"})
    EXPECT_EQ(DocsSaveFormatOf(*server, dir.File(none)), F::Undefined) << core::U8(none);
  EXPECT_TRUE(DocsLoadDocumentFile(*server, u""));
  EXPECT_EQ(server->Text(), u"x");
  EXPECT_TRUE(boxes.Inputs.empty());
  EXPECT_TRUE(boxes.Requests.empty());
}

TEST_F(DocsFilesTest, EncryptedDocxAsksAgainAfterAWrongPassword) {
  const core::String path = EncryptedDocx(u"tulip");
  auto server = NewServer(u"");
  boxes.InputTexts = {u"rose", u"daisy", u"tulip"};
  EXPECT_TRUE(DocsLoadDocumentFile(*server, path));
  EXPECT_EQ(server->Text(), u"The secret plan");
  EXPECT_EQ(boxes.Prompts(), (std::vector<core::String>{DocsPasswordPrompt(path, false),
                                                        DocsPasswordPrompt(path, true),
                                                        DocsPasswordPrompt(path, true)}));
  // The question names the file it is for.
  EXPECT_EQ(DocsPasswordPrompt(path, false),
            u"\"secret.docx\" is protected by a password.\nPassword:");
  EXPECT_TRUE(boxes.Requests.empty());
  EXPECT_EQ(Save(*server).GetCurrentFileName(), path);
  // The password that worked stays for the next save, which keeps the file encrypted.
  DocsSaveDocumentFile(*server, path);
  ForgetPrompts();
  boxes.InputTexts = {u"tulip"};
  auto again = NewServer(u"");
  EXPECT_TRUE(DocsLoadDocumentFile(*again, path));
  EXPECT_EQ(again->Text(), u"The secret plan");
  EXPECT_EQ(boxes.Inputs.size(), 1u);
}

TEST_F(DocsFilesTest, CancelledPasswordQuestionIsNoError) {
  const core::String path = EncryptedDocx(u"tulip");
  const struct {
    const char* Name;
    std::deque<std::optional<core::String>> Answers;
    size_t Asked;
  } cases[] = {{"cancel at once", {std::nullopt}, 1},
               {"cancel after a wrong one", {u"rose", std::nullopt}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const core::String other = dir.Write(u"other.txt", "Other text");
    auto server = NewServer(u"");
    ASSERT_TRUE(DocsLoadDocumentFile(*server, other));
    ForgetPrompts();
    boxes.InputTexts = c.Answers;
    EXPECT_FALSE(DocsLoadDocumentFile(*server, path));
    EXPECT_EQ(boxes.Inputs.size(), c.Asked);
    EXPECT_TRUE(boxes.Requests.empty());
    // Nothing of the encrypted file, and no name a later Save could write over.
    EXPECT_EQ(server->Text(), u"");
    EXPECT_NE(Save(*server).GetCurrentFileName(), path);
    // The next load asks afresh.
    ForgetPrompts();
    boxes.InputTexts = {u"tulip"};
    EXPECT_TRUE(DocsLoadDocumentFile(*server, path));
    EXPECT_EQ(server->Text(), u"The secret plan");
    EXPECT_EQ(boxes.Prompts(), std::vector<core::String>{DocsPasswordPrompt(path, false)});
  }
}

TEST_F(DocsFilesTest, RejectedDocxRaisesItsMessageAndKeepsNoName) {
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"not a package", "This is no package at all, only words."},
      {"cut package", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + "broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const core::String good = dir.Write(u"good.txt", "Good text");
    const core::String damaged = dir.Write(u"damaged.docx", c.Bytes);
    auto server = NewServer(u"");
    ASSERT_TRUE(DocsLoadDocumentFile(*server, good));
    try {
      DocsLoadDocumentFile(*server, damaged);
      ADD_FAILURE() << "a damaged DOCX loaded";
    } catch (const core::Exception& e) {
      // The file by name and what it is not, in the user's words; no reader's internals.
      EXPECT_EQ(e.Message(),
                u"\"damaged.docx\" cannot be opened: it is damaged or is not a Word document "
                u"(DOCX).");
    }
    EXPECT_EQ(server->Text(), u"");
    EXPECT_TRUE(Save(*server).GetCurrentFileName().empty());
    EXPECT_EQ(test::ReadFile(damaged), c.Bytes);
  }
  auto server = NewServer(u"");
  EXPECT_THROW(DocsLoadDocumentFile(*server, dir.File(u"missing.docx")), core::Exception);
  // Content of another format that has a reader is no damage: an RTF named ".docx" opens.
  const core::String misnamed = dir.Write(u"misnamed.docx", "{\\rtf1\\ansi Dear Ann}");
  ASSERT_TRUE(DocsLoadDocumentFile(*server, misnamed));
  EXPECT_EQ(server->Text(), u"Dear Ann");
  EXPECT_EQ(Save(*server).GetCurrentFormat(), F::Rtf);
}

TEST_F(DocsFilesTest, DocReadAsTextCannotBeSavedButSaveAsDocxWorks) {
  const std::string original = "Minutes of the meeting";
  const core::String doc = dir.Write(u"minutes.doc", original);
  auto server = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*server, doc));
  EXPECT_EQ(server->Text(), u"Minutes of the meeting");
  EXPECT_EQ(Save(*server).GetCurrentFileName(), doc);
  Type(*server, u", corrected");
  ASSERT_TRUE(server->Modified());
  try {
    DocsSaveDocumentFile(*server, doc);
    ADD_FAILURE() << "a .doc was written";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"File format is not supported");
  }
  EXPECT_EQ(test::ReadFile(doc), original);
  EXPECT_TRUE(server->Modified());
  EXPECT_EQ(Save(*server).GetCurrentFileName(), doc);

  const core::String docx = dir.File(u"minutes.docx");
  DocsSaveDocumentFile(*server, docx);
  EXPECT_EQ(Save(*server).GetCurrentFileName(), docx);
  EXPECT_EQ(Save(*server).GetCurrentFormat(), F::OpenXml);
  auto reader = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*reader, docx));
  EXPECT_EQ(reader->Text(), u"Minutes of the meeting, corrected");
}

TEST_F(DocsFilesTest, ExportLeavesTheDocumentsOwnFile) {
  const core::String own = dir.Write(u"own.txt", "Own text");
  auto server = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*server, own));
  Type(*server, u" changed");
  const core::String copy = dir.File(u"copy.docx");
  DocsExportDocumentFile(*server, copy);
  EXPECT_EQ(Save(*server).GetCurrentFileName(), own);
  EXPECT_EQ(Save(*server).GetCurrentFormat(), F::PlainText);
  EXPECT_TRUE(server->Modified());
  EXPECT_EQ(test::ReadFile(own), "Own text");
  auto reader = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*reader, copy));
  EXPECT_EQ(reader->Text(), u"Own text changed");
  EXPECT_THROW(DocsExportDocumentFile(*server, dir.File(u"copy.doc")), core::Exception);
  EXPECT_FALSE(core::FileExists(dir.File(u"copy.doc")));
}

TEST_F(DocsFilesTest, TextFileSavedBackAsText) {
  const core::String txt = dir.Write(u"notes.txt", "first line\r\nsecond line");
  auto server = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*server, txt));
  Type(*server, u" and more");
  DocsSaveDocumentFile(*server, Save(*server).GetCurrentFileName());
  EXPECT_EQ(test::ReadFile(txt), "first line\r\nsecond line and more");
  EXPECT_EQ(Save(*server).GetCurrentFormat(), F::PlainText);
}

TEST_F(DocsFilesTest, DialogFiltersOfferDocxFirst) {
  const std::vector<platform::ui::FileFilter> open =
      platform::ui::ParseFileDialogFilter(DocsOpenDialogRequest().Filter);
  ASSERT_EQ(open.size(), 4u);
  EXPECT_EQ(open[0].Patterns, u"*.docx");
  EXPECT_EQ(open[1].Patterns, u"*.rtf");
  EXPECT_EQ(open[2].Patterns, u"*.txt");
  EXPECT_EQ(open[3].Patterns, u"*.docx;*.doc;*.rtf;*.txt");
  EXPECT_EQ(DocsOpenDialogRequest().FilterIndex, 4);  // every supported file

  // A copy in any written format, DOCX first, beside the document.
  const platform::ui::SaveDialogRequest exportRequest =
      DocsExportDialogRequest(dir.File(u"a/report.rtf"), u"report");
  EXPECT_EQ(platform::ui::ParseFileDialogFilter(exportRequest.Filter).size(), 3u);
  EXPECT_EQ(exportRequest.FilterIndex, 1);
  EXPECT_EQ(exportRequest.DefaultExt, u".docx");
  EXPECT_EQ(exportRequest.FileName, u"report");
  EXPECT_EQ(exportRequest.InitialDir, dir.File(u"a"));
  EXPECT_EQ(exportRequest.SettleName(u"/x/copy", 2), u"/x/copy.rtf");
  // A document without a file: its own name.
  EXPECT_EQ(DocsSaveAsDialogRequest(u"", u"Docs 2").FileName, u"Docs 2");

  const platform::ui::SaveDialogRequest saveAs =
      DocsSaveAsDialogRequest(dir.File(u"a/report.rtf"), u"report");
  const std::vector<platform::ui::FileFilter> saveAsFilters =
      platform::ui::ParseFileDialogFilter(saveAs.Filter);
  // Every format Docs writes, starting on the document's own.
  ASSERT_EQ(saveAsFilters.size(), 3u);
  EXPECT_EQ(saveAsFilters[0].Caption, u"Word Document (*.docx)");
  EXPECT_EQ(saveAsFilters[0].Patterns, u"*.docx");
  EXPECT_EQ(saveAsFilters[1].Patterns, u"*.rtf");
  EXPECT_EQ(saveAsFilters[2].Patterns, u"*.txt");
  EXPECT_EQ(saveAs.FilterIndex, 2);
  EXPECT_EQ(saveAs.DefaultExt, u".rtf");
  EXPECT_EQ(saveAs.SettleName(u"/x/letter", 3), u"/x/letter.txt");
  EXPECT_EQ(DocsSaveAsDialogRequest(dir.File(u"a/old.doc"), u"old").FilterIndex, 1);
  EXPECT_EQ(saveAs.FileName, u"report.rtf");
  EXPECT_EQ(saveAs.InitialDir, dir.File(u"a"));
}

// Answers the save dialogs with the given names (empty: Cancel), under the first entry.
class SavingPresenter : public platform::ui::FileDialogPresenter {
 public:
  SavingPresenter() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~SavingPresenter() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest& r) override {
    Requests.push_back(r.Filter);
    if (Names.empty()) return {};
    platform::ui::SaveDialogAnswer answer{Names.front(), 1};
    Names.pop_front();
    return answer;
  }

  std::deque<core::String> Names;
  std::vector<core::String> Requests;

 private:
  platform::ui::FileDialogPresenter* old_ = nullptr;
};

// "Dear «Name» of «City»" over Ann in Oslo, Ben in Rome and Cid in Bern, edited in the control
// over the window's document server.
class MergeRecordsTest : public DocsFilesTest {
 protected:
  MergeRecordsTest() : server(NewServer(u"")), control(*server->GetDocumentModel()) {
    control.SetDocumentServer(server.get());
    wp::DocumentModel& model = *server->GetDocumentModel();
    auto* story = static_cast<wp::PieceTable*>(model.MainPart());
    auto field = [&](const core::String& code, const core::String& result) {
      const int32_t start = story->DocumentEndLogPosition();
      story->InsertText(start, code + result);
      story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false,
                                   static_cast<int32_t>(result.size()));
    };
    story->InsertText(0, u"Dear ");
    field(u"MERGEFIELD Name", u"N");
    story->InsertText(story->DocumentEndLogPosition(), u" of ");
    field(u"MERGEFIELD City", u"C");
    db.SetDatabaseName(dir.File(u"people.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
    db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo'), ('Ben', 'Rome'), ('Cid', 'Bern')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
    table.Open();
    model.MailMergeDataController().SetDataSource(&source);
    // The editor's own print-layout view lays out in the background, and waits during a merge.
    view = dynamic_cast<wp::RichTextViewBase*>(control.ActiveView());
    if (view) view->Start();
  }
  ~MergeRecordsTest() override {
    server->GetDocumentModel()->MailMergeDataController().SetDataSource(nullptr);
    table.Close();
  }

  static constexpr char16_t kAll[] = u"Dear Ann of Oslo\r\nDear Ben of Rome\r\nDear Cid of Bern";
  std::shared_ptr<wp::InternalRichTextDocumentServer> server;
  RichTextControl control;
  wp::RichTextViewBase* view = nullptr;
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
  SavingPresenter files;
};

TEST_F(MergeRecordsTest, IntoTheNewDocumentTheWindowOpens) {
  auto tab = NewServer(u"left from before");
  int opened = 0;
  control.OnMergeToNewDocument = [&] {
    ++opened;
    return tab->GetDocumentModel();
  };
  const core::String source = server->Text();
  // The current record only, then all of them.
  control.MergeRecords({wp::MergeDestination::NewTab, wp::RichTextMergeRecords::Selected});
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(tab->Text(), u"Dear Ann of Oslo");
  control.MergeRecords({wp::MergeDestination::NewTab, wp::RichTextMergeRecords::All});
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(tab->Text(), kAll);
  EXPECT_TRUE(Save(*tab).GetCurrentFileName().empty());
  // The source document is left as it was, and no file dialog was shown.
  EXPECT_EQ(server->Text(), source);
  EXPECT_TRUE(files.Requests.empty());

  // No tab opened: nothing merged, nothing shown.
  control.OnMergeToNewDocument = [] { return nullptr; };
  control.MergeRecords({wp::MergeDestination::NewTab, wp::RichTextMergeRecords::All});
  EXPECT_TRUE(control.MessagesShown.empty());
  // Without a server there is nothing to merge through.
  control.SetDocumentServer(nullptr);
  control.OnMergeToNewDocument = [&] { return tab->GetDocumentModel(); };
  tab->SetText(u"kept");
  control.MergeRecords({wp::MergeDestination::NewTab, wp::RichTextMergeRecords::All});
  EXPECT_EQ(tab->Text(), u"kept");
}

TEST_F(MergeRecordsTest, IntoAFileByItsExtension) {
  control.EnableDialogs();
  const core::String source = server->Text();
  control.OnMergeToNewDocument = []() -> wp::DocumentModel* {
    ADD_FAILURE() << "a tab opened for a merge into a file";
    return nullptr;
  };
  const core::String txt = dir.File(u"letters.txt");
  files.Names = {txt};
  control.MergeRecords({wp::MergeDestination::File, wp::RichTextMergeRecords::All});
  EXPECT_EQ(test::ReadFile(txt), "Dear Ann of Oslo\r\nDear Ben of Rome\r\nDear Cid of Bern");
  ASSERT_EQ(files.Requests.size(), 1u);
  EXPECT_EQ(platform::ui::ParseFileDialogFilter(files.Requests[0])[0].Patterns, u"*.docx");

  // Without the window's callback a merge into a new document goes to a file too; a name
  // without extension takes the entry's (DOCX).
  control.OnMergeToNewDocument = nullptr;
  files.Names = {dir.File(u"letters")};
  control.MergeRecords({wp::MergeDestination::NewTab, wp::RichTextMergeRecords::All});
  auto reader = NewServer(u"");
  ASSERT_TRUE(DocsLoadDocumentFile(*reader, dir.File(u"letters.docx")));
  EXPECT_EQ(reader->Text(), kAll);
  EXPECT_TRUE(control.MessagesShown.empty());

  // Cancel writes nothing; a format without writer says so and writes nothing.
  files.Names = {u""};
  control.MergeRecords({wp::MergeDestination::File, wp::RichTextMergeRecords::All});
  const core::String doc = dir.File(u"letters.doc");
  files.Names = {doc};
  control.MergeRecords({wp::MergeDestination::File, wp::RichTextMergeRecords::All});
  EXPECT_FALSE(core::FileExists(doc));
  EXPECT_EQ(control.MessagesShown, std::vector<core::String>{u"File format is not supported"});
  EXPECT_EQ(boxes.Messages(), control.MessagesShown);
  EXPECT_EQ(server->Text(), source);
}

}  // namespace
}  // namespace qv::apps::docs

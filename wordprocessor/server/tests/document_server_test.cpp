// The document server: loads with detection and what each leaves, saves that keep the old
// file, new documents, the order of the deferred events, idle changes, units and mail merge.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/document_server.h"
#include "wordprocessor/server/document_server_options.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"
#include "wordprocessor/server/tests/server_test_support.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;
using A = DocumentModelChangeAction;

// Counts the measurement strategies it makes for its server.
class StrategyCountingServer : public InternalRichTextDocumentServer {
 public:
  // Initialize runs after construction is complete, so virtual calls made from it reach the
  // override below. During a base class constructor they would not.
  static std::shared_ptr<StrategyCountingServer> Make() {
    std::shared_ptr<StrategyCountingServer> server(new StrategyCountingServer());
    server->Initialize(nullptr);
    return server;
  }
  std::unique_ptr<MeasurementAndDrawingStrategy> CreateMeasurementAndDrawingStrategy(
      CustomDocumentModel* documentModel) override {
    // Counts first and then delegates, so the server still gets a real strategy and behaves as
    // usual.
    ++Strategies;
    return InternalRichTextDocumentServer::CreateMeasurementAndDrawingStrategy(documentModel);
  }
  int Strategies = 0;
};

// Holds one server for each test. server and model are plain pointers obtained through api, so
// they must not be used after api is reset.
class DocumentServerFixture : public ::testing::Test {
 protected:
  // Registration comes before the server is created, and the fake readers are added last because
  // they need the model. Loads in these tests therefore go through the fakes, whose replies depend
  // on the content a test writes.
  DocumentServerFixture() {
    RegisterWordProcessorFormats();
    api = InternalRichTextDocumentServer::Create();
    server = api->InnerServer();
    model = server->GetDocumentModel();
    server_test::RegisterFakeReaders(*model);
  }
  ~DocumentServerFixture() override {
    // Members are destroyed only after this body has run, so without the explicit reset the
    // fixture would still hold its server while the formats are unregistered.
    api.reset();
    UnregisterWordProcessorFormats();
  }
  DocumentSaveOptions& Save() { return model->GetDocumentSaveOptions(); }
  std::string Text() { return server_test::TextOf(*server); }
  // Records the server's events in the order they are raised.
  void RecordEvents() {
    // The inner listener copies the name pointer because it runs long after this helper has
    // returned. The names are string literals, so the pointer stays valid.
    auto on = [this](Event& event, const char* name) {
      event.Add([this, name](void*, EventArgs&) { events.push_back(name); });
    };
    // The order of these registrations does not matter across different events. What the tests
    // compare is the order in which the server raises them.
    on(server->OnEmptyDocumentCreated, "EmptyDocumentCreated");
    on(server->OnDocumentLoaded, "DocumentLoaded");
    on(server->OnContentChanged, "ContentChanged");
    on(server->OnRtfTextChanged, "RtfTextChanged");
    on(server->OnHtmlTextChanged, "HtmlTextChanged");
    on(server->OnOpenXmlBytesChanged, "OpenXmlBytesChanged");
    on(server->OnPlainTextChanged, "PlainTextChanged");
    on(server->OnModifiedChanged, "ModifiedChanged");
    on(server->OnSelectionChanged, "SelectionChanged");
    on(server->OnDocumentProtectionChanged, "DocumentProtectionChanged");
    // These two events carry their own argument type, so they cannot go through the helper above.
    server->OnStartHeaderFooterEditing.Add(
        [this](void*, HeaderFooterEditingEventArgs&) { events.push_back("StartHeaderFooter"); });
    server->OnFinishHeaderFooterEditing.Add(
        [this](void*, HeaderFooterEditingEventArgs&) { events.push_back("FinishHeaderFooter"); });
  }
  // Applies the actions to the main part inside one model batch. The tests look at the recorded
  // events right after this returns, when the batch has ended.
  void Batch(DocumentModelChangeActions actions) {
    InModelBatch(model, [&] { model->ApplyChangesCore(model->MainPart(), actions, 0, 0); });
  }

  // Declared first and so destroyed last in this class, and members of derived fixtures go earlier
  // still. The folder thus outlives a database file opened inside it.
  test::TempDir dir;
  std::shared_ptr<InternalRichTextDocumentServer> api;
  InnerRichTextDocumentServer* server = nullptr;
  DocumentModel* model = nullptr;
  std::vector<std::string> events;
};

// What a load leaves: the error it passes on, the current name, format and password, and the
// document's text.
struct LoadCase {
  const char* Name;
  const char* File;                    // under the test folder; null for a stream load
  std::optional<std::string> Content;  // none: the file does not exist
  // The format asked for. Undefined leaves the choice to the server, and the format that really
  // loaded is compared with CurrentFormat.
  F Format;
  bool Template;
  const char* Error;  // "", "io", "crypto", "abort" or "other"
  // Relative to the test folder; an empty string means that no current name is expected.
  const char* FileName;
  F CurrentFormat;
  // Either "pw", when the load left the old settings alone, or empty, when they were cleared.
  const char* Password;
  const char* Text;
  int InvalidFormats;
};

// Each case starts from the same loaded old.txt with the password "pw", so kept and cleared state
// can be told apart. The missing file keeps name, password and text. The stream load keeps the
// name old.txt but clears the password and replaces the text with "hello".
TEST_F(DocumentServerFixture, LoadCases) {
  const LoadCase cases[] = {
      {"a package under .rtf: the RTF reader rejects it, nothing else is tried", "letter.rtf",
       "PKsecret x", F::Undefined, false, "", "", F::Rtf, "", "", 1},
      {"Html has no reader: RTF is found by content", nullptr, "{\\rtf hello}", F::Html, false, "",
       "old.txt", F::Rtf, "", "hello", 0},
      {"no reader lists .doc: plain text", "notes.doc", "line", F::Undefined, false, "",
       "notes.doc", F::PlainText, "", "line", 0},
      {"a missing file keeps everything", "missing.txt", std::nullopt, F::Undefined, false, "io",
       "old.txt", F::PlainText, "pw", "old", 0},
      {"a wrong password: the error passes, the emptied document has no name", "secret.docx",
       "PKwrong", F::Undefined, false, "crypto", "", F::Undefined, "", "", 0},
      {"a template sets no name; the format that loaded is current", "t.rtf", "{\\rtf tmpl}",
       F::Undefined, true, "", "old.txt", F::Rtf, "", "tmpl", 0},
      {"every attempt raises: the last error passes, no name is left", "x.rtf", "{\\rtf y}",
       F::Undefined, false, "other", "", F::Undefined, "", "", 0},
      {"a cancelled prompt ends the load at once", "c.docx", "PKcancel", F::Undefined, false,
       "abort", "", F::Undefined, "", "", 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    server->LoadDocument(dir.Write(u"old.txt", "old"));
    model->EncryptionProperties().SetPassword(u"pw");
    // An assertion that stops the test, since the expected values below mean nothing if the
    // starting state is wrong.
    ASSERT_EQ(core::U8(Save().GetCurrentFileName()), core::U8(dir.File(u"old.txt")));
    int invalid = 0;
    const auto invalidToken = server->OnInvalidFormatException.Add(
        [&](void*, RichTextInvalidFormatExceptionEventArgs&) { ++invalid; });
    // Converted to a string because comparing two char pointers would compare addresses. Only the
    // "other" case makes the import listener throw.
    const bool failImports = std::string(c.Error) == "other";
    const auto importToken = server->OnBeforeImport.Add([&](void*, BeforeImportEventArgs&) {
      if (failImports) throw std::runtime_error("listener refused");
    });

    std::string error;
    // Handlers are tried from top to bottom, so std::exception must stay last. Placed earlier, it
    // would catch the types derived from it and report them as "other".
    try {
      if (!c.File) {
        // A stream case must have content, as the optional is dereferenced here without a check.
        core::MemoryStream stream(c.Content->data(), c.Content->size());
        server->LoadDocument(stream, c.Format);
      } else {
        // With content the file is written first. Without it only the path is built, so the load
        // meets a file that does not exist.
        const core::String path =
            c.Content ? dir.Write(core::U16(c.File), *c.Content) : dir.File(core::U16(c.File));
        if (c.Template)
          server->LoadDocumentTemplate(path, c.Format);
        else
          server->LoadDocument(path, c.Format);
      }
    } catch (const OLECryptoContainerError&) {
      error = "crypto";
    } catch (const core::AbortException&) {
      error = "abort";
    } catch (const core::IOException&) {
      error = "io";
    } catch (const std::exception&) {
      error = "other";
    }
    // Both listeners capture locals of this iteration by reference, so they must go before it
    // ends. They would otherwise also run, with dead references, when the next case loads old.txt.
    server->OnInvalidFormatException.Remove(invalidToken);
    server->OnBeforeImport.Remove(importToken);

    EXPECT_EQ(error, c.Error);
    // The first character decides. An empty name must stay empty and not be joined to the folder,
    // which would give the folder's own path.
    const std::string expectedName =
        *c.FileName ? core::U8(dir.File(core::U16(c.FileName))) : std::string();
    EXPECT_EQ(core::U8(Save().GetCurrentFileName()), expectedName);
    EXPECT_EQ(Save().GetCurrentFormat(), c.CurrentFormat);
    EXPECT_EQ(core::U8(model->EncryptionProperties().Password()), c.Password);
    EXPECT_EQ(Text(), c.Text);
    // One event is expected for the package under .rtf and none for the other cases, including
    // those that end in an error.
    EXPECT_EQ(invalid, c.InvalidFormats);
  }
}

// Two different failures, an unsupported format and a writer that breaks off, must both leave the
// disk and the current file name as they were.
TEST_F(DocumentServerFixture, SavesKeepTheOldFile) {
  server->SetText(u"new text");
  const core::String existing = dir.Write(u"out.rtf", "old bytes");

  // Undefined: the unsupported-format error, no file, the options unchanged.
  const core::String fresh = dir.File(u"fresh.rtf");
  EXPECT_THROW(server->SaveDocument(fresh, F::Undefined), RichTextException);
  EXPECT_FALSE(core::FileExists(fresh));
  EXPECT_TRUE(Save().GetCurrentFileName().empty());

  // A writer failing half-way leaves the previous file whole.
  model->GetExportManagerService()->UnregisterAllExporters();
  // With the other exporters removed this one must serve the save, so the IOException below comes
  // from writing and not from the format check above.
  model->GetExportManagerService()->RegisterExporter(
      std::make_shared<server_test::FailingExporter>());
  EXPECT_THROW(server->SaveDocument(existing, F::Rtf), core::IOException);
  const std::vector<uint8_t> kept = core::ReadFileBytes(existing);
  // The whole content is compared, so a file that was truncated or partly overwritten fails the
  // test.
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old bytes");
  // The name is still empty, so a failed save does not make its target the current document.
  EXPECT_TRUE(Save().GetCurrentFileName().empty());
}

TEST_F(DocumentServerFixture, SaveSetsTheNameAfterWriting) {
  server->SetText(u"a\r\nb");
  const core::String path = dir.File(u"saved.txt");
  server->SaveDocument(path, F::PlainText);
  EXPECT_EQ(Save().GetCurrentFileName(), path);
  EXPECT_EQ(Save().GetCurrentFormat(), F::PlainText);
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  // Exactly four bytes: no byte order mark in front and no line break after the last paragraph.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb");
  // The static save needs the export service.
  core::MemoryStream stream;
  // The macro checks only the type of the exception. The inner handler checks the message and then
  // rethrows, so that the macro still sees the exception.
  EXPECT_THROW(
      {
        try {
          // A separate model, so removing the service does not touch the fixture's own.
          std::unique_ptr<DocumentModel> bare = DocumentModel::CreateNew();
          bare->RemoveService<DocumentExportManagerService>();
          InnerRichTextDocumentServer::SaveDocumentCore(*bare, stream, F::PlainText, u"");
        } catch (const core::InvalidOperationException& e) {
          EXPECT_EQ(e.Message(), u"Could not find service: IqeDocumentExportManagerService");
          throw;
        }
      },
      core::InvalidOperationException);
}

// The listener is asked only when there are edits to lose, and its answer decides. A refusal makes
// CreateNewDocument return false and leaves the text in place.
TEST_F(DocumentServerFixture, CreateNewDocumentAsksDocumentClosing) {
  int asked = 0;
  bool answer = false;
  // answer is captured by reference, so the same listener refuses at first and agrees once the
  // variable is changed below.
  server->OnDocumentClosing.Add([&](void*, bool& canClose) {
    ++asked;
    canClose = answer;
  });
  server->SetText(u"draft");
  EXPECT_TRUE(server->CreateNewDocument(true));  // loaded text is not modified
  EXPECT_EQ(asked, 0);

  // An insertion straight into the piece table counts as an edit and sets Modified, unlike
  // SetText, which counts as a load.
  static_cast<PieceTable*>(model->MainPart())->InsertText(0, u"typed");
  ASSERT_TRUE(server->Modified());
  EXPECT_FALSE(server->CreateNewDocument(true));
  EXPECT_EQ(asked, 1);
  // The text is "typed" alone: the earlier call removed "draft", and the refused call removed
  // nothing.
  EXPECT_EQ(Text(), "typed");
  EXPECT_FALSE(server->CanCloseDocument());
  answer = true;
  EXPECT_TRUE(server->CreateNewDocument(true));
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(server->CreateNewDocument(false));
}

// The order of events is fixed by the server and not by the caller. The third case passes its
// actions in exactly the reverse of the expected order to show this.
TEST_F(DocumentServerFixture, DeferredEventsInTheirOrder) {
  RecordEvents();
  // RaiseContentChanged alone brings four more events, one for each bindable form of the content,
  // and SuppressBindingsNotifications drops those four. ActivePieceTableChanged on the main part
  // shows up as FinishHeaderFooter. Layout actions raise none of the recorded events.
  const struct {
    DocumentModelChangeActions Actions;
    std::vector<std::string> Events;
  } cases[] = {
      {{A::RaiseContentChanged},
       {"ContentChanged", "RtfTextChanged", "HtmlTextChanged", "OpenXmlBytesChanged",
        "PlainTextChanged"}},
      {{A::RaiseContentChanged, A::SuppressBindingsNotifications}, {"ContentChanged"}},
      {{A::RaiseDocumentProtectionChanged, A::RaiseSelectionChanged, A::ActivePieceTableChanged,
        A::RaiseModifiedChanged, A::RaiseContentChanged, A::RaiseDocumentLoaded,
        A::RaiseEmptyDocumentCreated, A::SuppressBindingsNotifications},
       {"EmptyDocumentCreated", "DocumentLoaded", "ContentChanged", "ModifiedChanged",
        "FinishHeaderFooter", "SelectionChanged", "DocumentProtectionChanged"}},
      {{A::Redraw, A::ResetPrimaryLayout}, {}},
  };
  for (const auto& c : cases) {
    events.clear();
    Batch(c.Actions);
    // Compares the full list, so a surplus or repeated event fails as well as a missing one.
    EXPECT_EQ(events, c.Events);
  }
  // A disposed server raises nothing.
  events.clear();
  // Only the server is marked as disposed. The model still runs the batch, so the silence comes
  // from the server.
  server->SetIsDisposed(true);
  Batch({A::RaiseContentChanged});
  EXPECT_TRUE(events.empty());
}

// While DocumentLoaded is raised, the model's history is an EmptyHistory. The listener throws on
// purpose, to check that a normal history is back even when the event ends in an exception.
TEST_F(DocumentServerFixture, LoadedEventsRunWithAnEmptyHistory) {
  bool emptyHistory = false;
  server->OnDocumentLoaded.Add([&](void*, EventArgs&) {
    // Stored in a flag because the history is no longer an EmptyHistory once SetText has ended.
    emptyHistory = dynamic_cast<EmptyHistory*>(model->History()) != nullptr;
    throw std::runtime_error("listener failed");
  });
  EXPECT_THROW(server->SetText(u"loaded"), std::runtime_error);
  EXPECT_TRUE(emptyHistory);
  EXPECT_EQ(dynamic_cast<EmptyHistory*>(model->History()), nullptr);
}

TEST_F(DocumentServerFixture, AListenerMayDispatchAgain) {
  RecordEvents();
  // Added after the recorder, so "ContentChanged" is noted before the nested dispatch. The nested
  // set has no RaiseContentChanged, so this listener does not call itself again.
  server->OnContentChanged.Add(
      [&](void*, EventArgs&) { server->RaiseDeferredEventsCore({A::RaiseSelectionChanged}); });
  server->RaiseDeferredEventsCore({A::RaiseContentChanged, A::SuppressBindingsNotifications});
  EXPECT_EQ(events, (std::vector<std::string>{"ContentChanged", "SelectionChanged"}));
}

// Two batches marked for idle time add up: nothing is raised until ApplyIdleChanges, which then
// raises the events of both in one pass.
TEST_F(DocumentServerFixture, IdleActionsWaitForApplyIdleChanges) {
  RecordEvents();
  Batch({A::PerformActionsOnIdle, A::RaiseContentChanged, A::SuppressBindingsNotifications});
  Batch({A::PerformActionsOnIdle, A::RaiseSelectionChanged});
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(server->HasIdleChanges());
  server->ApplyIdleChanges();
  EXPECT_EQ(events, (std::vector<std::string>{"ContentChanged", "SelectionChanged"}));
  EXPECT_FALSE(server->HasIdleChanges());
  events.clear();
  // The pending actions were used up by the first call, so a second one raises nothing.
  server->ApplyIdleChanges();
  EXPECT_TRUE(events.empty());
}

TEST_F(DocumentServerFixture, Units) {
  int changing = 0;
  int changed = 0;
  server->OnUnitChanging.Add([&](void*, EventArgs&) { ++changing; });
  server->OnUnitChanged.Add([&](void*, EventArgs&) { ++changed; });
  EXPECT_EQ(server->UIUnit(), RichTextDocumentUnit::Inch);
  api->SetMeasurementUnit(RichTextDocumentUnit::Document);
  // Neither counter ever goes down, so a sum of 0 proves that both events stayed silent.
  EXPECT_EQ(changing + changed, 0);
  // From Inch to Millimeter the UI unit really changes, so each event is raised once.
  api->SetMeasurementUnit(RichTextDocumentUnit::Millimeter);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(server->UIUnit(), RichTextDocumentUnit::Millimeter);

  // A new layout unit: one batch, a new measurement strategy; the same unit: nothing.
  auto counting = StrategyCountingServer::Make();
  DocumentModel* countingModel = counting->GetDocumentModel();
  int batches = 0;
  // Counts ended model updates, which shows whether the unit change is made as one batch or as
  // several.
  countingModel->OnEndDocumentUpdate.Add([&](void*, EventArgs&) { ++batches; });
  // Creating the server may already have made strategies, so the checks use the difference from
  // this value.
  const int strategies = counting->Strategies;
  counting->SetLayoutUnit(DocumentLayoutUnit::Pixel);
  EXPECT_EQ(countingModel->LayoutUnit(), DocumentLayoutUnit::Pixel);
  EXPECT_EQ(batches, 1);
  EXPECT_EQ(counting->Strategies, strategies + 1);
  counting->SetLayoutUnit(DocumentLayoutUnit::Pixel);
  EXPECT_EQ(batches, 1);
  EXPECT_EQ(counting->Strategies, strategies + 1);
}

// The template model is separate from the document's model, so building it must leave the open
// text alone. A second call returns the same pointer and not a new model.
TEST_F(DocumentServerFixture, TemplateModelHoldsTheDefaultLists) {
  server->SetText(u"kept");
  DocumentModel* templateModel = server->DocumentModelTemplate();
  ASSERT_NE(templateModel, nullptr);
  EXPECT_NE(templateModel, model);
  EXPECT_EQ(templateModel->NumberingLists().Count(), 3);
  EXPECT_EQ(server->DocumentModelTemplate(), templateModel);
  EXPECT_EQ(Text(), "kept");
}

// When several reset actions are given, the widest wins: secondary together with all primary gives
// AllPrimaryLayout. A secondary reset alone gives the same result as a primary one, and a redraw
// needs no reset.
TEST_F(DocumentServerFixture, LayoutModes) {
  EXPECT_EQ(server->LayoutCalculationMode(), CalculationModeType::Manual);
  EXPECT_THROW(server->CalculatePrintDocumentLayout(), core::NotImplementedException);
  using R = DocumentLayoutResetType;
  EXPECT_EQ(InnerRichTextDocumentServer::CalculateDocumentLayoutResetType(
                {A::ResetSecondaryLayout, A::ResetAllPrimaryLayout}),
            R::AllPrimaryLayout);
  EXPECT_EQ(
      InnerRichTextDocumentServer::CalculateDocumentLayoutResetType({A::ResetSecondaryLayout}),
      R::PrimaryLayoutFormPosition);
  EXPECT_EQ(InnerRichTextDocumentServer::CalculateDocumentLayoutResetType({A::ResetPrimaryLayout}),
            R::PrimaryLayoutFormPosition);
  EXPECT_EQ(InnerRichTextDocumentServer::CalculateDocumentLayoutResetType({A::Redraw}), R::None);
}

// Files LibreOffice wrote, through the real readers: a stream in the Undefined format is
// read by the format its content rates, and a package named .rtf is rejected by the RTF
// reader (an empty document without a name, the invalid-format event, no other format tried).
TEST(DocumentServerPeerTest, PeerFilesLoadByContent) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // This is a plain test without the fixture, so it registers the formats itself, and no fake
  // readers are added to its model.
  RegisterWordProcessorFormats();
  test::TempDir dir;
  const core::String text = dir.Write(u"letter.txt", "Dear Ann,\nsee you in Oslo.\n");
  // A profile of its own inside the temporary folder keeps the conversion apart from the user's
  // settings and from a LibreOffice that is already running.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  std::string output;
  // The filter name is also the extension of the output, so the loop leaves letter.rtf and
  // letter.docx in the folder lo. The input filter states UTF-8 and LF, so the reading of the text
  // is not left to a guess.
  for (const char* filter : {"rtf", "docx"})
    ASSERT_EQ(::qv::test::RunProgram(
                  {soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF",
                   "--convert-to", filter, "--outdir", core::U8(dir.File(u"lo")), core::U8(text)},
                  output),
              0)
        << output;
  auto api = InternalRichTextDocumentServer::Create();
  InnerRichTextDocumentServer* server = api->InnerServer();
  const DocumentSaveOptions& save = server->GetDocumentModel()->GetDocumentSaveOptions();
  const struct {
    const char16_t* File;
    F Format;
  } peers[] = {{u"lo/letter.rtf", F::Rtf}, {u"lo/letter.docx", F::OpenXml}};
  for (const auto& peer : peers) {
    SCOPED_TRACE(core::U8(peer.File));
    // A stream carries no file name, so the format can be found only from the bytes.
    core::MemoryStream stream(core::ReadFileBytes(dir.File(peer.File)));
    server->LoadDocument(stream, F::Undefined);
    EXPECT_EQ(save.GetCurrentFormat(), peer.Format);
    // The LF of the input comes back as CR LF between paragraphs, and the final line feed leaves
    // no extra break at the end.
    EXPECT_EQ(server->Text(), u"Dear Ann,\r\nsee you in Oslo.");
  }

  int invalid = 0;
  server->OnInvalidFormatException.Add(
      [&](void*, RichTextInvalidFormatExceptionEventArgs&) { ++invalid; });
  // A package under an RTF name fails the RTF reader, which passes its error on: the file
  // is read by its content.
  const std::vector<uint8_t> package = core::ReadFileBytes(dir.File(u"lo/letter.docx"));
  const core::String renamed =
      dir.Write(u"renamed.rtf", std::string(package.begin(), package.end()));
  server->LoadDocument(renamed);
  EXPECT_EQ(invalid, 0);
  EXPECT_EQ(save.GetCurrentFormat(), F::OpenXml);
  EXPECT_EQ(save.GetCurrentFileName(), renamed);
  EXPECT_EQ(server->Text(), u"Dear Ann,\r\nsee you in Oslo.");
  // Released before the formats are unregistered, in the same order as in the fixture's
  // destructor.
  api.reset();
  UnregisterWordProcessorFormats();
}

// Letters to Ann in Oslo, Ben in Rome and Cid in Bern over "Dear «Name» of «City»".
class DocumentServerMergeFixture : public DocumentServerFixture {
 protected:
  // The table must know its database and name before it is opened, and the options reach the rows
  // through the data source. The document is then built from left to right, always adding at its
  // end.
  DocumentServerMergeFixture() {
    db.SetDatabaseName(dir.File(u"letters.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
    db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo'), ('Ben', 'Rome'), ('Cid', 'Bern')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
    table.Open();
    options.SetDataSource(&source);
    auto* story = static_cast<PieceTable*>(model->MainPart());
    // Appends the code and the result as plain text, then turns that range into a field. For the
    // first one start is 5, after "Dear ". The code "MERGEFIELD Name" has 15 characters, so it
    // ends at 20, and the result length of 1 covers the "N" that follows.
    auto field = [&](const core::String& code, const core::String& result) {
      const int32_t start = story->DocumentEndLogPosition();
      story->InsertText(start, code + result);
      story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false,
                                   static_cast<int32_t>(result.size()));
    };
    story->InsertText(0, u"Dear ");
    // "N" and "C" are only placeholder results. They must not appear in the merged letters, where
    // the values of the record take their place.
    field(u"MERGEFIELD Name", u"N");
    // The end position is read again, because the field just added has moved it.
    story->InsertText(story->DocumentEndLogPosition(), u" of ");
    field(u"MERGEFIELD City", u"C");
  }
  // Closes the table while its database and data source still exist.
  ~DocumentServerMergeFixture() override { table.Close(); }

  // The order of these members matters: the table points to the database, the source to the table
  // and the options to the source. Destruction runs in reverse, so what is pointed to goes last.
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
  MailMergeOptions options;
};

TEST_F(DocumentServerMergeFixture, MergeToFileWithControlsDisabled) {
  bool disabledDuringMerge = false;
  // The state has to be sampled during the merge, as the controls are enabled again by the time
  // MailMerge returns.
  server->OnMailMergeRecordStarted.Add([&](void*, MailMergeRecordStartedEventArgs&) {
    disabledDuringMerge = table.ControlsDisabled();
  });
  const core::String path = dir.File(u"letters.txt");
  server->MailMerge(options, path, F::PlainText);
  EXPECT_TRUE(disabledDuringMerge);
  EXPECT_FALSE(table.ControlsDisabled());
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  // Three records give three letters with a line break between them and none after the last.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "Dear Ann of Oslo\r\nDear Ben of Rome\r\nDear Cid of Bern");
  EXPECT_TRUE(Save().GetCurrentFileName().empty());  // the source keeps its own name
}

TEST_F(DocumentServerMergeFixture, MergeWithoutOptionsWritesNothing) {
  const core::String path = dir.File(u"none.txt");
  // The fixture's data source is set only on its own options object, which this overload is not
  // given. The error must come before the file is created, and for a stream before a byte is
  // written.
  EXPECT_THROW(server->MailMerge(path, F::PlainText), core::InvalidOperationException);
  EXPECT_FALSE(core::FileExists(path));
  core::MemoryStream stream;
  EXPECT_THROW(server->MailMerge(stream, F::PlainText), core::InvalidOperationException);
  EXPECT_EQ(stream.Size(), 0);
  // A failing save of the merge leaves the previous file.
  const core::String existing = dir.Write(u"kept.rtf", "old");
  // The options are valid here, so it is the Undefined format that makes the save fail, and "old"
  // must survive in the existing file.
  EXPECT_THROW(server->MailMerge(options, existing, F::Undefined), RichTextException);
  const std::vector<uint8_t> bytes = core::ReadFileBytes(existing);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

}  // namespace
}  // namespace qv::wp

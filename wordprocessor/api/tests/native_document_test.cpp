// The main document through the interface: sections inserted and found (also from a footer
// and from the caret), the caret and the selection, the story being edited, loading and
// saving (a LibreOffice package with its sections, the Doc format refused without a change,
// a failed save keeping the file), the collections rebuilt when the content is replaced, the
// clipboard and active-story calls of a server without a control, and the server's document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_selections.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

constexpr const char* kPositionOfOtherStory =
    "Error: specified document position or range belongs to other document or subdocument";
constexpr const char* kFormatNotSupported = "File format is not supported";

// The document of a server without a control, over "abcdef".
class ApiNativeDocumentFixture : public ::testing::Test {
 protected:
  ApiNativeDocumentFixture() {
    RegisterWordProcessorFormats();
    server = NativeRichTextDocumentServer::Create();
    model = server->GetDocumentModel();
    story = static_cast<PieceTable*>(model->MainPart());
    document = server->NativeInnerServer()->GetNativeDocument();
    story->InsertPlainText(0, u"abcdef");
    model->History()->Clear();
  }
  ~ApiNativeDocumentFixture() override {
    document.reset();
    server.reset();
    UnregisterWordProcessorFormats();
  }
  std::unique_ptr<NativeDocumentPosition> At(int32_t logPosition, NativeSubDocument* on = nullptr) {
    NativeSubDocument* owner = on ? on : document.get();
    return std::make_unique<NativeDocumentPosition>(
        owner, DocumentModelPosition::FromLogPosition(owner->GetPieceTable(), logPosition));
  }
  std::shared_ptr<NativeSection> S(int32_t index) const {
    return std::static_pointer_cast<NativeSection>(document->Sections()->GetItem(index));
  }
  // The footer story of the section, made through the interface.
  PieceTable* FooterOf(int32_t sectionIndex) {
    auto footer = S(sectionIndex)->BeginUpdateFooter();
    PieceTable* pieceTable = footer->GetPieceTable();
    S(sectionIndex)->EndUpdateFooter();
    return pieceTable;
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model = nullptr;
  PieceTable* story = nullptr;
  std::shared_ptr<NativeDocument> document;
  qv::test::TempDir dir;
};

TEST_F(ApiNativeDocumentFixture, InsertAndAppendSectionAnswerTheSectionBeforeTheBreak) {
  auto before = S(0);
  // In the middle of the only section: the section that ends at the new break.
  EXPECT_EQ(document->InsertSection(*At(3)), before);
  ASSERT_EQ(document->Sections()->Count(), 2);
  EXPECT_EQ(model->Sections()->Count(), 2);
  document->InsertSection(*At(1));
  ASSERT_EQ(document->Sections()->Count(), 3);
  // Appending to three sections answers the last of four.
  auto last = document->AppendSection();
  ASSERT_EQ(document->Sections()->Count(), 4);
  EXPECT_EQ(last, S(3));
  EXPECT_EQ(last->InnerSection(), model->Sections()->Items(3));
  // A position of another story is refused before anything changes.
  PieceTable* footer = FooterOf(0);
  auto footerDocument = document->CreateSubDocument(footer);
  EXPECT_EQ(ErrorText([&] { document->InsertSection(*At(0, footerDocument.get())); }),
            kPositionOfOtherStory);
  EXPECT_EQ(model->Sections()->Count(), 4);
}

TEST_F(ApiNativeDocumentFixture, GetSectionOfPositionsFootersTheCaretAndTextBoxes) {
  // "abc" | "def": the second section starts at 4.
  document->InsertSection(*At(3));
  EXPECT_EQ(document->GetSection(At(1).get()), S(0));
  EXPECT_EQ(document->GetSection(At(5).get()), S(1));
  // A position past the last section gives the last one.
  EXPECT_EQ(document->GetSection(document->EndPosition().get()), S(1));

  // A footer's position answers the section that owns the footer.
  PieceTable* footer = FooterOf(1);
  auto footerDocument = document->CreateSubDocument(footer);
  EXPECT_EQ(document->GetSection(At(0, footerDocument.get()).get()), S(1));

  // Without a position: the caret's section in the main story...
  document->SetCaretPosition(*At(5));
  EXPECT_EQ(document->GetSection(), S(1));
  document->SetCaretPosition(*At(2));
  EXPECT_EQ(document->GetSection(), S(0));
  // ...the footer's section while the footer is edited...
  model->SetActivePieceTable(footer, static_cast<Section*>(model->Sections()->Items(1)));
  EXPECT_EQ(document->GetSection(), S(1));

  // ...and none in a text box, whose positions belong to another story.
  TextBoxContentType* box = TextBoxContentType::Create(model);
  auto boxStory = static_cast<PieceTable*>(box->PieceTable());
  boxStory->InsertPlainText(0, u"boxed");
  model->SetActivePieceTable(boxStory);
  EXPECT_EQ(document->GetSection(), nullptr);
  auto boxDocument = document->CreateSubDocument(boxStory);
  EXPECT_EQ(ErrorText([&] { document->GetSection(At(1, boxDocument.get()).get()); }),
            kPositionOfOtherStory);

  // A position of another document is refused.
  auto other = NativeRichTextDocumentServer::Create();
  auto otherDocument = other->NativeInnerServer()->GetNativeDocument();
  EXPECT_EQ(ErrorText([&] { document->GetSection(At(0, otherDocument.get()).get()); }),
            kPositionOfOtherStory);
}

TEST_F(ApiNativeDocumentFixture, CaretAndSelectionFollowTheStoryBeingEdited) {
  // Beyond the end the caret stops on the final paragraph mark.
  document->SetCaretPosition(*document->EndPosition());
  EXPECT_EQ(model->GetSelection()->Start(), story->DocumentEndLogPosition());
  EXPECT_EQ(model->GetSelection()->End(), story->DocumentEndLogPosition());
  EXPECT_EQ(document->CaretPosition()->LogPosition(), 6);

  // A backward range is kept as given and read back normalised.
  document->SetSelection(NativeDocumentRange(document.get(), At(5)->Position(), At(2)->Position()));
  EXPECT_EQ(model->GetSelection()->Start(), 5);
  EXPECT_EQ(model->GetSelection()->End(), 2);
  auto selection = document->Selection();
  EXPECT_EQ(selection->Start().LogPosition(), 2);
  EXPECT_EQ(selection->End().LogPosition(), 5);
  EXPECT_EQ(selection->Start().Document(), document.get());
  EXPECT_EQ(document->CaretPosition()->LogPosition(), 2);
  // The multi-selection is one object until the content is replaced; setting the selection
  // drops its other items.
  auto selections = document->Selections();
  EXPECT_EQ(document->Selections(), selections);
  selections->Add(document->CreateRange(0, 1));
  ASSERT_EQ(selections->Count(), 2);
  document->SetSelection(*document->CreateRange(3, 2));
  EXPECT_EQ(selections->Count(), 1);

  // While a footer is edited, the caret is a position of the footer's story and main-story
  // positions are refused.
  PieceTable* footer = FooterOf(0);
  footer->InsertPlainText(0, u"foot");
  model->SetActivePieceTable(footer, static_cast<Section*>(model->Sections()->Items(0)));
  document->SetCaretPosition(*At(2, document->ActiveSubDocument().get()));
  auto caret = document->CaretPosition();
  EXPECT_EQ(caret->Document()->GetPieceTable(), footer);
  EXPECT_EQ(caret->LogPosition(), 2);
  EXPECT_EQ(ErrorText([&] { document->SetCaretPosition(*At(1)); }), kPositionOfOtherStory);
  // The caret's story outlives the read that made it.
  footer->InsertPlainText(0, u"xy");
  EXPECT_EQ(caret->LogPosition(), 4);
}

TEST_F(ApiNativeDocumentFixture, EachReadOfAnActiveHeaderGivesANewSubDocument) {
  EXPECT_EQ(document->ActiveSubDocument().get(), document.get());
  S(0)->BeginUpdateHeader();
  S(0)->EndUpdateHeader();
  auto header = S(0)->BeginUpdateHeader();
  PieceTable* headerStory = header->GetPieceTable();
  S(0)->EndUpdateHeader();
  model->SetActivePieceTable(headerStory, static_cast<Section*>(model->Sections()->Items(0)));
  auto first = document->ActiveSubDocument();
  auto second = document->ActiveSubDocument();
  EXPECT_NE(first, second);
  EXPECT_NE(first.get(), document.get());
  EXPECT_EQ(first->GetPieceTable(), headerStory);
  EXPECT_EQ(second->GetPieceTable(), headerStory);
  // Replacing the content ends them with the old stories.
  auto selections = document->Selections();
  document->SetText(u"new");
  EXPECT_FALSE(first->IsValid());
  EXPECT_NE(document->Selections(), selections);
  EXPECT_EQ(document->ActiveSubDocument().get(), document.get());
}

TEST_F(ApiNativeDocumentFixture, ClipboardAndActiveStoryCallsDoNothingWithoutAControl) {
  document->SetSelection(NativeDocumentRange(document.get(), At(1)->Position(), At(3)->Position()));
  PieceTable* footer = FooterOf(0);
  auto footerDocument = document->CreateSubDocument(footer);
  model->History()->Clear();
  document->Cut();
  document->Paste();
  document->Paste(F::PlainText);
  document->Copy();
  document->ChangeActiveDocument(*footerDocument);
  EXPECT_EQ(document->Text(), u"abcdef");
  EXPECT_EQ(model->GetActivePieceTableCore(), story);
  EXPECT_EQ(model->History()->Count(), 0);

  // A range is cut in any case: copied (this program has no clipboard to read back), then
  // deleted in one undo step.
  document->Cut(*document->CreateRange(1, 3));
  EXPECT_EQ(document->Text(), u"aef");
  EXPECT_EQ(model->History()->Count(), 1);
  model->History()->Undo();
  EXPECT_EQ(document->Text(), u"abcdef");
  document->Copy(*document->CreateRange(0, 2));
  EXPECT_EQ(model->History()->Count(), 1);
  EXPECT_EQ(ErrorText([&] { document->Cut(*footerDocument->CreateRange(0, 0)); }),
            kPositionOfOtherStory);
}

TEST_F(ApiNativeDocumentFixture, ALibreOfficePackageLoadedByItsExtensionShowsItsSections) {
  const char* data = std::getenv("QV_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const core::String file = core::U16(std::string(data) + "/wp/libreoffice_sections.docx");
  auto before = S(0);
  auto paragraphsBefore = document->Paragraphs();
  document->LoadDocument(file, F::Undefined);
  EXPECT_FALSE(before->IsValid());
  ASSERT_EQ(document->Sections()->Count(), 3);
  EXPECT_FALSE(S(0)->Page()->Landscape());
  EXPECT_TRUE(S(1)->Page()->Landscape());
  EXPECT_FALSE(S(2)->Page()->Landscape());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(S(i)->InnerSection(), model->Sections()->Items(i));
  EXPECT_NE(document->Paragraphs(), paragraphsBefore);
  EXPECT_EQ(document->Paragraphs()->Count(), 3);
  EXPECT_EQ(document->Text(), u"First section text\r\nSecond section text\r\nThird section text");
  // The new sections follow the model's changes again.
  document->AppendSection();
  EXPECT_EQ(document->Sections()->Count(), 4);
}

TEST_F(ApiNativeDocumentFixture, TheDocFormatIsRefusedAndChangesNothing) {
  const core::String file = dir.File(u"kept.doc");
  core::WriteFileAtomic(file, std::string_view("old"));
  auto section = S(0);
  core::MemoryStream stream;
  for (const auto& call : std::initializer_list<std::function<void()>>{
           [&] { document->DocBytes(); },
           [&] {
             document->SetDocBytes({1, 2, 3});
           },
           [&] { document->LoadDocument(file, F::Doc); },
           [&] { document->LoadDocument(stream, F::Doc); },
           [&] { document->SaveDocument(file, F::Doc); },
           [&] { document->SaveDocument(stream, F::Doc); },
       })
    EXPECT_EQ(ErrorText(call), kFormatNotSupported);
  EXPECT_TRUE(section->IsValid());
  EXPECT_EQ(document->Text(), u"abcdef");
  EXPECT_EQ(qv::test::ReadFile(file), "old");
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(ApiNativeDocumentFixture, SavingWritesTheFileWholeOrKeepsThePreviousOne) {
  const core::String file = dir.File(u"saved.rtf");
  core::WriteFileAtomic(file, std::string_view("previous"));
  EXPECT_EQ(ErrorText([&] { document->SaveDocument(file, F::Undefined); }), kFormatNotSupported);
  EXPECT_EQ(qv::test::ReadFile(file), "previous");
  // The format is the one given, whatever the extension says.
  document->SaveDocument(file, F::OpenXml);
  EXPECT_EQ(qv::test::ReadFile(file).rfind("PK", 0), 0u);
  document->SaveDocument(file, F::Rtf);
  EXPECT_EQ(qv::test::ReadFile(file).rfind("{\\rtf", 0), 0u);
  // What is saved loads back through a stream.
  core::MemoryStream stream;
  document->SaveDocument(stream, F::OpenXml);
  stream.SetPosition(0);
  story->InsertPlainText(0, u"zz");
  document->LoadDocument(stream, F::OpenXml);
  EXPECT_EQ(document->Text(), u"abcdef");
}

TEST_F(ApiNativeDocumentFixture, ReplacingTheContentRebuildsTheCollections) {
  document->InsertSection(*At(3));
  auto section = S(1);
  auto paragraphs = document->Paragraphs();
  document->SetRtfText(u"{\\rtf1 one\\par two\\sect three\\sect four}");
  EXPECT_FALSE(section->IsValid());
  EXPECT_NE(document->Paragraphs(), paragraphs);
  EXPECT_EQ(document->Sections()->Count(), model->Sections()->Count());
  EXPECT_EQ(document->Sections()->Count(), 3);
  EXPECT_EQ(document->Paragraphs()->Count(), 4);

  document->SetText(u"plain");
  EXPECT_EQ(document->Sections()->Count(), 1);
  EXPECT_EQ(document->RtfText().rfind(u"{\\rtf", 0), 0u);
  const std::vector<uint8_t> package = document->OpenXmlBytes();
  document->CreateNewDocument();
  EXPECT_TRUE(document->IsEmpty());
  EXPECT_EQ(document->Sections()->Count(), 1);
  document->SetOpenXmlBytes(package);
  EXPECT_EQ(document->Text(), u"plain");
  EXPECT_FALSE(document->IsEmpty());

  // Bytes that are no package leave an empty document (the model reports the invalid
  // format through its event) and a section list in step with it.
  auto kept = S(0);
  document->SetOpenXmlBytes({'n', 'o', 't'});
  EXPECT_TRUE(document->IsEmpty());
  EXPECT_FALSE(kept->IsValid());
  ASSERT_EQ(document->Sections()->Count(), model->Sections()->Count());
  EXPECT_EQ(S(0)->InnerSection(), model->Sections()->Items(0));
}

TEST_F(ApiNativeDocumentFixture, ProtectionAndTheEncryptionPassword) {
  EXPECT_FALSE(document->IsDocumentProtected());
  document->Protect(u"secret");
  EXPECT_TRUE(document->IsDocumentProtected());
  document->Unprotect();
  EXPECT_FALSE(document->IsDocumentProtected());
  EXPECT_FALSE(document->HasEncryptionPassword());
  document->SetEncryptionPassword(u"key");
  EXPECT_TRUE(document->HasEncryptionPassword());
  document->SetEncryptionPassword(u"");
  EXPECT_FALSE(document->HasEncryptionPassword());
}

TEST(ApiNativeDocumentServerTest, MadeOnFirstRequestAndFinalizedBeforeTheServerGoes) {
  auto server = NativeRichTextDocumentServer::Create();
  auto document = server->NativeInnerServer()->GetNativeDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(server->NativeInnerServer()->GetNativeDocument(), document);
  EXPECT_TRUE(document->IsValid());
  server.reset();
  EXPECT_FALSE(document->IsValid());
  EXPECT_EQ(ErrorText([&] { document->Text(); }), "Error: this document is no longer valid");
}

TEST(ApiNativeDocumentServiceTest, LoadingAndSavingNeedTheModelsServices) {
  auto model = DocumentModel::CreateNew();
  NativeDocument document(static_cast<PieceTable*>(model->MainPart()),
                          RichTextDocumentUnit::Document);
  model->RemoveService<DocumentImportManagerService>();
  model->RemoveService<DocumentExportManagerService>();
  core::MemoryStream stream;
  EXPECT_EQ(ErrorText([&] { document.LoadDocument(stream, F::Rtf); }),
            "Could not find service: IqeDocumentImportManagerService");
  EXPECT_EQ(ErrorText([&] { document.SaveDocument(stream, F::Rtf); }),
            "Could not find service: IqeDocumentExportManagerService");
}

}  // namespace
}  // namespace qv::wp

// The sub-document's life cycle (hooks in order, Finalize twice, the rebuild when the
// content is replaced), its validity check, the anchors of live positions, the server's
// units reaching the main document, and the mail-merge options with the server's merges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/mail_merge_options.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

// Records the order in which the life cycle calls its hooks.
class HookRecordingSubDocument : public NativeSubDocument {
 public:
  // DeferredStart keeps the base constructor from running the hooks: at that point virtual calls
  // would still resolve to the base class, and calls_ would not yet be bound. "create" is recorded
  // first, then Start() runs CreateObjects, InitializeCore and SubscribeEventsCore against the
  // finished object.
  HookRecordingSubDocument(PieceTable* story, std::vector<std::string>& calls)
      : NativeSubDocument(story, nullptr, RichTextDocumentUnit::Document, DeferredStart{}),
        calls_(calls) {
    calls_.push_back("create");
    Start();
  }
  // Stop() has to run here, while the overrides below can still be reached; once this body ends, a
  // virtual call would go to the base class. On a valid document it records Unsubscribe, Finalize+
  // and DestroyObjects.
  ~HookRecordingSubDocument() override { Stop(); }

 protected:
  void CreateObjects() override { calls_.push_back("CreateObjects"); }
  void DestroyObjects() override { calls_.push_back("DestroyObjects"); }
  // The sign records IsValid() at the moment of the hook. "Initialize+" shows that the document
  // already counts as valid while it is being initialized.
  void InitializeCore() override { calls_.push_back(IsValid() ? "Initialize+" : "Initialize-"); }
  // "Finalize+" means the document is still valid while it finalizes itself; "Finalize-" marks a
  // call on a document that had already been finalized.
  void FinalizeCore() override { calls_.push_back(IsValid() ? "Finalize+" : "Finalize-"); }
  void SubscribeEventsCore() override { calls_.push_back("Subscribe"); }
  void UnsubscribeEventsCore() override { calls_.push_back("Unsubscribe"); }

 private:
  // A reference to the test's own vector, which must outlive this object because the destructor
  // still appends to it.
  std::vector<std::string>& calls_;
};

// The same text is expected for a finalized document and for a null one.
constexpr const char* kNoLongerValid = "Error: this document is no longer valid";

// The members are initialized in declaration order, each from one before it, so they cannot be
// reordered. model and story are plain pointers into what the server owns and dangle once a test
// resets the server; document is shared and can outlive it.
class ApiSubDocumentFixture : public ::testing::Test {
 protected:
  ApiSubDocumentFixture()
      : server(NativeRichTextDocumentServer::Create()),
        model(server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(server->NativeInnerServer()->GetNativeDocument()) {
    // Paired with the destructor's call. The initializer list has already created the server by
    // now, and the server member is destroyed after the destructor's body, so it exists both
    // before and after the registration.
    RegisterWordProcessorFormats();
    // Six characters give the tests room for positions such as 1, 2 and 4 inside the text.
    story->InsertPlainText(0, u"abcdef");
  }
  ~ApiSubDocumentFixture() override { UnregisterWordProcessorFormats(); }
  // The position is bound to the story, so this helper can be called only while the server, and
  // with it the model, is alive.
  DocumentModelPosition At(int32_t logPosition) const {
    return DocumentModelPosition::FromLogPosition(story, logPosition);
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model;
  PieceTable* story;
  std::shared_ptr<NativeDocument> document;
};

TEST(ApiSubDocumentLifeCycleTest, HooksRunInOrderAndFinalizeTwiceUnsubscribesOnce) {
  auto model = DocumentModel::CreateNew();
  std::vector<std::string> calls;
  {
    // The inner block makes the destructor run before the list is compared, so that the closing
    // hooks are part of it.
    HookRecordingSubDocument document(static_cast<PieceTable*>(model->MainPart()), calls);
    EXPECT_TRUE(document.IsValid());
    document.Finalize();
    // The second call still reaches FinalizeCore, now as "Finalize-", but must not unsubscribe
    // again.
    document.Finalize();
    EXPECT_FALSE(document.IsValid());
    EXPECT_EQ(ErrorText([&] { document.BeginUpdate(); }), kNoLongerValid);
    // The static check treats a null document like an invalid one instead of dereferencing it.
    EXPECT_EQ(ErrorText([&] { NativeSubDocument::CheckValid(nullptr); }), kNoLongerValid);
    // A finalized document can be brought back: it becomes valid and subscribes again, but
    // CreateObjects is not repeated.
    document.Initialize();
    EXPECT_TRUE(document.IsValid());
  }
  // Construction gives the first four entries, the first Finalize "Unsubscribe" and "Finalize+",
  // the second just "Finalize-". Initialize adds "Initialize+" and "Subscribe", and the destructor
  // the last three. CreateObjects and DestroyObjects thus frame the whole life, while the other
  // hooks can repeat inside it.
  const std::vector<std::string> expected = {
      "create",    "CreateObjects", "Initialize+", "Subscribe",   "Unsubscribe", "Finalize+",
      "Finalize-", "Initialize+",   "Subscribe",   "Unsubscribe", "Finalize+",   "DestroyObjects"};
  EXPECT_EQ(calls, expected);
}

TEST_F(ApiSubDocumentFixture, TheServerHoldsTheNativeDocumentAndFinalizesItFirst) {
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Server(), server->InnerServer());
  EXPECT_EQ(document->MainDocument(), document.get());
  // Asking again returns the same object, not a new wrapper over the same story.
  EXPECT_EQ(document, server->NativeInnerServer()->GetNativeDocument());
  EXPECT_EQ(NativeDocument::FromRichTextDocument(server->Document().get()), document.get());
  EXPECT_EQ(server->Document()->GetDocumentModel(), model);
  // Made before the reset because At needs the live story, and so that a position is still held
  // when the server goes.
  auto position = std::make_unique<NativeDocumentPosition>(document.get(), At(2));
  // From here on model and story dangle; the rest of the test touches nothing but document and
  // position.
  server.reset();
  // The document outlives its server only as an invalid object; the position it left is
  // out of every list.
  EXPECT_FALSE(document->IsValid());
  position.reset();
  // Nothing reaches the freed model: the conversions and new positions are refused.
  EXPECT_EQ(ErrorText([&] { document->ModelUnitsToUnits(1440); }), kNoLongerValid);
  // An empty model position is passed because At(0) would read the freed story. The error must
  // therefore come from the document's validity check.
  EXPECT_EQ(ErrorText([&] { NativeDocumentPosition made(document.get(), {}); }), kNoLongerValid);
}

TEST_F(ApiSubDocumentFixture, PositionsFollowEditsUntilFinalizeAndCannotBeMadeAfterIt) {
  NativeDocumentPosition position(document.get(), At(4));
  story->InsertPlainText(1, u"xy");
  // Two characters inserted at 1, before the position, move it from 4 to 6.
  EXPECT_EQ(position.LogPosition(), 6);
  story->DeleteContent(0, 3, false);
  // The three characters removed from 0 all lie before the position, so it goes from 6 to 3.
  EXPECT_EQ(position.LogPosition(), 3);

  auto lateGone = std::make_unique<NativeDocumentPosition>(document.get(), At(1));
  document->Finalize();
  // Finalize took both anchors out of the model's list: the position left alone stops
  // moving, the destroyed one is no longer reached by the next edit.
  lateGone.reset();
  story->InsertPlainText(0, u"zz");
  // A position still in the list would have moved to 5 with the two characters inserted at 0.
  EXPECT_EQ(position.LogPosition(), 3);
  EXPECT_EQ(ErrorText([&] { NativeDocumentPosition made(document.get(), At(0)); }), kNoLongerValid);
  EXPECT_TRUE(dynamic_cast<InternalAPI*>(model->InternalAPI())->Anchors().empty());
}

TEST_F(ApiSubDocumentFixture, ReplacedContentRebuildsTheMainDocumentAndEndsTheOthers) {
  // A second sub-document over the same story, to show that sharing the story with the main
  // document does not carry it through the replacement.
  std::shared_ptr<NativeSubDocument> other = document->CreateSubDocument(story);
  EXPECT_TRUE(other->IsValid());
  EXPECT_EQ(other->MainDocument(), document.get());
  server->CreateNewDocument();
  // The caller's pointer stays good: the same main document object is valid again, whereas the
  // other one has to be created anew.
  EXPECT_TRUE(document->IsValid());
  EXPECT_FALSE(other->IsValid());
  EXPECT_EQ(ErrorText([&] { other->BeginUpdate(); }), kNoLongerValid);
  // The rebuilt document works over the new content.
  NativeDocumentPosition position(document.get(), At(0));
  story->InsertPlainText(0, u"new");
  // story is used again here, so the test relies on the main part staying the same object when the
  // content is replaced. The position sits exactly at the insertion point and ends up behind the
  // three new characters.
  EXPECT_EQ(position.LogPosition(), 3);
}

TEST_F(ApiSubDocumentFixture, TheServersUnitReachesTheMainDocument) {
  EXPECT_EQ(document->Unit(), RichTextDocumentUnit::Document);
  server->SetMeasurementUnit(RichTextDocumentUnit::Inch);
  EXPECT_EQ(document->Unit(), RichTextDocumentUnit::Inch);
  // The model counts 1440 units to the inch, so 1440 reads as 1 once the unit is Inch.
  EXPECT_FLOAT_EQ(document->ModelUnitsToUnits(1440), 1.0f);
  // A sub-document takes the unit current when it is made.
  EXPECT_EQ(document->CreateSubDocument(story)->Unit(), RichTextDocumentUnit::Inch);
}

TEST(ApiMailMergeOptionsTest, DefaultsAndIndependentInternalCopies) {
  NativeMailMergeOptions options;
  EXPECT_EQ(options.MergeMode(), RichTextMergeMode::NewParagraph);
  EXPECT_EQ(options.MergeRecords(), RichTextMergeRecords::All);
  EXPECT_FALSE(options.CopyTemplateStyles());
  EXPECT_TRUE(options.HeaderFooterLinkToPrevious());
  EXPECT_EQ(options.DataSource(), nullptr);

  options.SetMergeMode(RichTextMergeMode::NewSection);
  options.SetMergeRecords(RichTextMergeRecords::Selected);
  options.SetCopyTemplateStyles(true);
  options.SetHeaderFooterLinkToPrevious(false);
  auto first = options.GetInternalMailMergeOptions();
  auto second = options.GetInternalMailMergeOptions();
  // Each call builds a separate object; the checks below would prove little if both pointers led
  // to one shared instance.
  ASSERT_NE(first.get(), second.get());
  EXPECT_EQ(first->MergeMode(), RichTextMergeMode::NewSection);
  EXPECT_EQ(first->MergeRecords(), RichTextMergeRecords::Selected);
  EXPECT_TRUE(first->CopyTemplateStyles());
  EXPECT_FALSE(first->HeaderFooterLinkToPrevious());
  // These later changes must not show in the copy taken earlier, which keeps NewSection and the
  // unlinked headers.
  options.SetMergeMode(RichTextMergeMode::JoinTables);
  options.SetHeaderFooterLinkToPrevious(true);
  EXPECT_EQ(first->MergeMode(), RichTextMergeMode::NewSection);
  EXPECT_FALSE(first->HeaderFooterLinkToPrevious());
}

// Refused by the server: only the interface's own options convert.
class OtherMailMergeOptions : public IRichTextMailMergeOptions {
 public:
  // The getters return the same values as the defaults of NativeMailMergeOptions, so a refusal can
  // only come from the type and not from an unusual setting.
  bool CopyTemplateStyles() const override { return false; }
  platform::data::DataSource* DataSource() const override { return nullptr; }
  bool HeaderFooterLinkToPrevious() const override { return true; }
  RichTextMergeMode MergeMode() const override { return RichTextMergeMode::NewParagraph; }
  RichTextMergeRecords MergeRecords() const override { return RichTextMergeRecords::All; }
  void SetCopyTemplateStyles(bool) override {}
  void SetDataSource(platform::data::DataSource*) override {}
  void SetHeaderFooterLinkToPrevious(bool) override {}
  void SetMergeMode(RichTextMergeMode) override {}
  void SetMergeRecords(RichTextMergeRecords) override {}
};

TEST_F(ApiSubDocumentFixture, TheServerMakesOptionsAndMergesWithThem) {
  auto options = server->CreateMailMergeOptions();
  // MailMerge accepts this concrete type alone, so the factory has to return it behind the
  // interface pointer.
  ASSERT_TRUE(dynamic_cast<NativeMailMergeOptions*>(options.get()));
  EXPECT_TRUE(options->HeaderFooterLinkToPrevious());
  EXPECT_NE(options, server->CreateMailMergeOptions());

  // Both forms run: the target starts again as a new document, and without data nothing is
  // merged into it.
  auto target = NativeRichTextDocumentServer::Create();
  target->SetText(u"target");
  server->MailMerge(options, target->Document());
  EXPECT_EQ(target->Text(), u"");
  auto second = NativeRichTextDocumentServer::Create();
  second->SetText(u"second");
  // The form without options must have the same effect on its target as the one that takes them.
  server->MailMerge(second->Document());
  EXPECT_EQ(second->Text(), u"");
  // Options of another kind are refused before the target is touched.
  auto third = NativeRichTextDocumentServer::Create();
  third->SetText(u"third");
  EXPECT_EQ(ErrorText([&] {
              server->MailMerge(std::make_shared<OtherMailMergeOptions>(), third->Document());
            }),
            "Mail merge needs options, and this document server makes none");
  EXPECT_EQ(third->Text(), u"third");
}

}  // namespace
}  // namespace qv::wp

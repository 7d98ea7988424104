// The server's option containers: groups read through the model, one Changed per update,
// the mail-merge settings reaching the model once, Assign, and the scroll bars.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/dataset.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/server/document_server_options.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::wp {
namespace {

// The constructor registers the formats before a test body creates its first server. The
// destructor unregisters them after the body's local servers are gone, so the order here keeps
// those servers inside the registration.
class ServerOptionsFixture : public ::testing::Test {
 protected:
  ServerOptionsFixture() { RegisterWordProcessorFormats(); }
  ~ServerOptionsFixture() override { UnregisterWordProcessorFormats(); }
  static RichTextControlOptionsBase& OptionsOf(InternalRichTextDocumentServer& server) {
    return *server.Options();
  }
};

// Three groups change inside one BeginUpdate/EndUpdate pair. The model still sees nothing before
// EndUpdate, and afterwards both counters stand at 1, not 3.
TEST_F(ServerOptionsFixture, ViewMergedDataReachesTheModelOncePerUpdate) {
  auto server = InternalRichTextDocumentServer::Create();
  DocumentModel* model = server->GetDocumentModel();
  RichTextControlOptionsBase& options = OptionsOf(*server);
  int modelUpdates = 0;
  model->GetMailMergeProperties().ViewMergedDataChanged.Add(
      [&](void*, EventArgs&) { ++modelUpdates; });
  int changed = 0;
  options.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++changed; });

  options.BeginUpdate();
  options.MailMerge()->SetViewMergedData(true);
  options.Bookmarks()->SetVisibility(RichTextBookmarkVisibility::Visible);
  options.HorizontalRuler()->SetShowTabs(false);
  // Checked inside the open update: the new flag must wait in the options and not reach the model
  // early.
  EXPECT_EQ(modelUpdates, 0);
  options.EndUpdate();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(modelUpdates, 1);
  EXPECT_TRUE(model->GetMailMergeProperties().ViewMergedData());

  // A data source set on the options binds the model's data controller.
  platform::data::DataSource source;
  options.MailMerge()->SetDataSource(&source);
  EXPECT_EQ(model->MailMergeDataController().GetDataSource(), &source);
  // The source is a local declared after the server, so it is destroyed first. Unbinding it here
  // keeps the model's data controller from pointing at a dead object.
  options.MailMerge()->SetDataSource(nullptr);
}

// Two servers share one model. Groups held by the model must be the same object through either
// server, while view groups such as the rulers belong to each server's own options.
TEST_F(ServerOptionsFixture, ModelGroupsAreTheModels) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  auto first = InternalRichTextDocumentServer::Create(model.get());
  auto second = InternalRichTextDocumentServer::Create(model.get());
  EXPECT_EQ(OptionsOf(*first).GetDocumentSaveOptions(), &model->GetDocumentSaveOptions());
  EXPECT_EQ(OptionsOf(*first).GetDocumentSaveOptions(),
            OptionsOf(*second).GetDocumentSaveOptions());
  EXPECT_NE(OptionsOf(*first).VerticalRuler(), OptionsOf(*second).VerticalRuler());
  // HTML images load synchronously on a server without a control.
  EXPECT_FALSE(model->DocumentImportOptions().Html().AsyncImageLoading());

  // Without a server every model-held group is none.
  RichTextDocumentServerOptions detached(nullptr);
  // The null results mean that callers must check the model-held groups before use, while a group
  // such as Hyperlinks exists even without a server.
  EXPECT_EQ(detached.Behavior(), nullptr);
  EXPECT_EQ(detached.MailMerge(), nullptr);
  EXPECT_NE(detached.Hyperlinks(), nullptr);
}

// The source groups get values that the target must end up with, and the listener sits on the
// target alone, so the changes made to the source are not counted.
TEST_F(ServerOptionsFixture, AssignCopiesGroupsWithOneChanged) {
  auto source = InternalRichTextDocumentServer::Create();
  auto target = InternalRichTextDocumentServer::Create();
  RichTextControlOptionsBase& from = OptionsOf(*source);
  RichTextControlOptionsBase& to = OptionsOf(*target);
  from.Bookmarks()->SetVisibility(RichTextBookmarkVisibility::Hidden);
  from.VerticalRuler()->SetVisibility(RichTextRulerVisibility::Hidden);
  from.FormattingMarkVisibility()->SetShowHiddenText(true);
  from.GetTableOptions()->SetGridLines(RichTextTableGridLinesVisibility::Hidden);
  int changed = 0;
  to.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++changed; });

  to.Assign(&from);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(to.Bookmarks()->Visibility(), RichTextBookmarkVisibility::Hidden);
  EXPECT_EQ(to.VerticalRuler()->Visibility(), RichTextRulerVisibility::Hidden);
  EXPECT_TRUE(to.FormattingMarkVisibility()->ShowHiddenText());
  // Grid lines are read from the target's model rather than from its options, which shows that
  // Assign writes through to the model-held group.
  EXPECT_EQ(target->GetDocumentModel()->GetTableOptions().GridLines(),
            RichTextTableGridLinesVisibility::Hidden);

  // From something that is no container only the base runs: nothing is copied.
  changed = 0;
  HyperlinkOptions other;
  // The flag is set to the opposite of what the target holds, so a wrongly copied value would show
  // up in the check below.
  other.SetShowToolTip(false);
  to.Assign(&other);
  EXPECT_TRUE(to.Hyperlinks()->ShowToolTip());
  EXPECT_EQ(changed, 0);
}

TEST_F(ServerOptionsFixture, ScrollBars) {
  auto server = InternalRichTextDocumentServer::Create();
  RichTextControlCustomOptions options(server.get());
  int changed = 0;
  options.Changed.Add([&](void*, RichTextNotificationOptionsChangedArgs&) { ++changed; });
  options.VerticalScrollbar()->SetVisibility(RichTextScrollbarVisibility::Hidden);
  EXPECT_EQ(changed, 1);
  // Setting the value it already has is no change, so the counter stays at 1.
  options.VerticalScrollbar()->SetVisibility(RichTextScrollbarVisibility::Hidden);
  EXPECT_EQ(changed, 1);

  VerticalScrollbarOptions copy;
  copy.Assign(options.VerticalScrollbar());
  EXPECT_EQ(copy.Visibility(), RichTextScrollbarVisibility::Hidden);
  // Reset puts back Auto, whatever value Assign copied in before.
  copy.Reset();
  EXPECT_EQ(copy.Visibility(), RichTextScrollbarVisibility::Auto);
}

}  // namespace
}  // namespace qv::wp

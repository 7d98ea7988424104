// Range permissions through the document interface: the collection is a detached copy of
// the story's permissions; handing it back replaces them all in one undo step, dropping
// objects without a user and a group and objects never added.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_search_results.h"
#include "wordprocessor/api/range_permissions.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

using Permission = std::tuple<int32_t, int32_t, std::string, std::string>;

class ApiRangePermissionFixture : public ::testing::Test {
 protected:
  ApiRangePermissionFixture()
      : server(NativeRichTextDocumentServer::Create()),
        model(server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(server->NativeInnerServer()->GetNativeDocument()) {
    story->InsertPlainText(0, u"one two three four");
    Grant(0, 3, u"ann", u"");
    Grant(8, 13, u"", u"editors");
    model->History()->Clear();
  }
  void Grant(int32_t start, int32_t end, const core::String& user, const core::String& group) {
    RangePermissionInfo info;
    info.UserName = user;
    info.Group = group;
    story->ApplyDocumentPermission(start, end, info);
  }
  // The story's permissions in model order.
  std::vector<Permission> Model() const {
    std::vector<Permission> result;
    const RangePermissionCollection& permissions = story->RangePermissions();
    for (int32_t i = 0; i < permissions.Count(); ++i) {
      const RangePermission* p = permissions.GetItem(i);
      result.emplace_back(p->Start(), p->End(), core::U8(p->UserName()), core::U8(p->Group()));
    }
    return result;
  }
  static Permission Of(const IRichTextRangePermission& p) {
    return {p.Range()->NormalizedStart().LogPosition(), p.Range()->NormalizedEnd().LogPosition(),
            core::U8(p.UserName()), core::U8(p.Group())};
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model;
  PieceTable* story;
  std::shared_ptr<NativeDocument> document;
};

TEST_F(ApiRangePermissionFixture, TheCollectionIsADetachedCopyUntilHandedBack) {
  const std::vector<Permission> before = {{0, 3, "ann", ""}, {8, 13, "", "editors"}};
  ASSERT_EQ(Model(), before);
  auto permissions = document->BeginUpdateRangePermissions();
  ASSERT_EQ(permissions->Count(), 2);
  EXPECT_EQ(Of(*permissions->GetItem(0)), before[0]);
  EXPECT_EQ(Of(*permissions->GetItem(1)), before[1]);

  permissions->GetItem(0)->SetUserName(u"bob");
  auto range = document->CreateRange(14, 4);
  auto added = permissions->CreateRangePermission(range);
  EXPECT_EQ(added->Range(), range);
  EXPECT_EQ(permissions->Count(), 2);  // created, not added
  added->SetGroup(u"everyone");
  auto unnamed = permissions->CreateRangePermission(document->CreateRange(4, 3));
  permissions->Add(unnamed);  // no user, no group: dropped
  permissions->Add(added);
  auto neverAdded = permissions->CreateRangePermission(document->CreateRange(4, 3));
  neverAdded->SetUserName(u"eve");
  EXPECT_EQ(Model(), before);  // nothing reached the story yet
  document->CancelUpdateRangePermissions(permissions);
  EXPECT_EQ(Model(), before);

  // A change of the text before the hand-back moves the live ranges.
  story->InsertPlainText(0, u"> ");
  model->History()->Clear();
  document->EndUpdateRangePermissions(permissions);
  const std::vector<Permission> after = {
      {2, 5, "bob", ""}, {10, 15, "", "editors"}, {16, 20, "", "everyone"}};
  EXPECT_EQ(Model(), after);
  EXPECT_EQ(model->History()->Count(), 1);
  // The model's own permission at the insertion point grew over the inserted text.
  model->Undo();
  EXPECT_EQ(Model(), (std::vector<Permission>{{0, 5, "ann", ""}, {10, 15, "", "editors"}}));
}

TEST_F(ApiRangePermissionFixture, HandingBackNothingRemovesEveryPermission) {
  document->EndUpdateRangePermissions(nullptr);
  EXPECT_TRUE(Model().empty());
  document->EndUpdateRangePermissions(document->BeginUpdateRangePermissions());
  EXPECT_TRUE(Model().empty());
}

}  // namespace
}  // namespace qv::wp

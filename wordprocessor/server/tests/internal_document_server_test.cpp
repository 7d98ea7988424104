// The API-side server and the layout pieces: events without a sender, the layout API object's
// subscriptions, recognising a server held in a value, the layout service's cache and helper
// servers, and a kept model layout dropped by a resetting batch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/server/document_server_layout_service.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"
#include "wordprocessor/server/rich_text_document_layout.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;

// Shared setup for the tests below. The formats are registered before the server is created and
// unregistered after the fixture lets go of it, so construction and teardown both happen with the
// registrations in place.
class ApiServerFixture : public ::testing::Test {
 protected:
  ApiServerFixture() {
    RegisterWordProcessorFormats();
    api = InternalRichTextDocumentServer::Create();
    inner = api->InnerServer();
  }
  // A test may already have reset api, as HelperServersAreFreed does; resetting an empty
  // shared_ptr again does nothing.
  ~ApiServerFixture() override {
    api.reset();
    UnregisterWordProcessorFormats();
  }
  // Sums the handlers of three events, so one number shows whether a layout object subscribed and
  // later unsubscribed.
  size_t LayoutListeners() const {
    return inner->OnDocumentLayoutInvalidated.Count() + inner->OnPageFormatted.Count() +
           inner->OnDocumentFormatted.Count();
  }

  std::shared_ptr<InternalRichTextDocumentServer> api;
  // Raw pointer taken from api, which the fixture does not delete; do not use it after api has
  // been reset.
  InnerRichTextDocumentServer* inner = nullptr;
};

TEST_F(ApiServerFixture, EventsCarryNoSender) {
  std::vector<void*> senders;
  auto record = [&](void* sender, EventArgs&) { senders.push_back(sender); };
  api->DocumentLoaded().Add(record);
  api->ContentChanged().Add(record);
  api->SetText(u"hello");
  // Without this check the loop below would pass even if no event had been raised.
  ASSERT_FALSE(senders.empty());
  for (void* sender : senders) EXPECT_EQ(sender, nullptr);
  EXPECT_EQ(api->Text(), u"hello");
  EXPECT_TRUE(api->CreateNewDocument());
  EXPECT_EQ(api->Text(), u"");
}

TEST_F(ApiServerFixture, LayoutObjectsLeaveNoListeners) {
  // The second pass catches a leak: if the first object left its 3 handlers behind, the count
  // inside the loop would be 6.
  for (int i = 0; i < 2; ++i) {
    RichTextDocumentLayout layout(api.get());
    EXPECT_EQ(LayoutListeners(), 3u);
  }
  EXPECT_EQ(LayoutListeners(), 0u);
  // The server's own layout object is made once over its owner, the provider.
  RichTextDocumentLayout* own = inner->GetDocumentLayout();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(inner->GetDocumentLayout(), own);
  EXPECT_EQ(own->Provider(), api.get());
  // Unlike the scoped objects above, this one stays with the server, so its 3 handlers become the
  // new baseline.
  EXPECT_EQ(LayoutListeners(), 3u);
  EXPECT_THROW(api->CalculatePrintDocumentLayout(), core::NotImplementedException);
  EXPECT_EQ(api->GetModelDocumentLayout(), nullptr);
  // In Automatic mode the provider answers the model layout, and layout objects come and go
  // while the worker raises the page events.
  core::String text;
  // Enough paragraphs to give the background layout work to do while the loop below creates and
  // destroys layout objects.
  for (int i = 0; i < 300; ++i) text += u"A paragraph of text laid out in the background.\r";
  inner->SetText(text);
  inner->SetLayoutCalculationMode(CalculationModeType::Automatic);
  for (int i = 0; i < 20; ++i) {
    RichTextDocumentLayout layout(api.get());
    // 3 from the server's own layout object plus 3 from this scoped one; the count falls back to 3
    // after the loop.
    EXPECT_EQ(LayoutListeners(), 6u);
  }
  EXPECT_EQ(LayoutListeners(), 3u);
  ASSERT_NE(api->GetModelDocumentLayout(), nullptr);
  // The same call threw in the earlier mode; now it returns the very layout the provider exposes,
  // compared by address.
  EXPECT_EQ(api->CalculatePrintDocumentLayout(), api->GetModelDocumentLayout());
}

// Gives the conversion a second route: the value holds an object that hands out a server, not the
// server itself.
class ServerSource : public IInternalRichTextDocumentServerSource {
 public:
  explicit ServerSource(std::shared_ptr<IInternalRichTextDocumentServer> server)
      : server_(std::move(server)) {}
  std::shared_ptr<IInternalRichTextDocumentServer> GetInternalDocumentServer() const override {
    return server_;
  }

 private:
  std::shared_ptr<IInternalRichTextDocumentServer> server_;
};

TEST_F(ApiServerFixture, ServerHeldInAValue) {
  // A value that holds plain text or a number converts to null and does not throw.
  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(core::Variant(u"text")), nullptr);
  EXPECT_EQ(TryConvertInternalRichTextDocumentServer(core::Variant(int32_t{7})), nullptr);
  const auto found = TryConvertInternalRichTextDocumentServer(RichTextObjectValue(api));
  // The cast makes both sides the same interface pointer, so the comparison tests object identity.
  EXPECT_EQ(found.get(), static_cast<IInternalRichTextDocumentServer*>(api.get()));
  EXPECT_EQ(found->GetDocumentModel(), api->GetDocumentModel());
  const auto viaSource = TryConvertInternalRichTextDocumentServer(
      RichTextObjectValue(std::make_shared<ServerSource>(api)));
  EXPECT_EQ(viaSource, found);
}

TEST_F(ApiServerFixture, HelperServersAreFreed) {
  std::unique_ptr<DocumentModel> other = DocumentModel::CreateNew();
  // The model may have subscribers of its own, so later counts are compared with this figure and
  // not with zero.
  const size_t baseline = other->OnEndDocumentUpdate.Count();
  std::shared_ptr<IDocumentLayoutService> layout =
      api->GetDocumentModel()->GetService<IDocumentLayoutService>();
  ASSERT_NE(layout, nullptr);

  std::shared_ptr<IDocumentLayoutService> made = layout->CreateLayoutServiceForModel(other.get());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, layout);
  EXPECT_EQ(other->GetService<IDocumentLayoutService>(), made);
  EXPECT_GT(other->OnEndDocumentUpdate.Count(), baseline);
  // The test's own reference goes first; otherwise it would keep the helper service alive past the
  // removal.
  made.reset();
  layout->RemoveLayoutServiceForModel(other.get());
  EXPECT_EQ(other->GetService<IDocumentLayoutService>(), nullptr);
  EXPECT_EQ(other->OnEndDocumentUpdate.Count(), baseline);

  // A helper still alive goes with the server.
  layout->CreateLayoutServiceForModel(other.get());
  // Released before api so that this reference does not prolong the life of the layout service
  // beyond the server's.
  layout.reset();
  api.reset();
  // The other model outlives the server, so it must be left with neither the service nor its
  // handlers.
  EXPECT_EQ(other->GetService<IDocumentLayoutService>(), nullptr);
  EXPECT_EQ(other->OnEndDocumentUpdate.Count(), baseline);
}

// A layout service that lays the document out as one empty layout per request.
class CountingLayoutService : public DocumentServerLayoutService {
 public:
  using DocumentServerLayoutService::DocumentServerLayoutService;
  // Counts real calculations, which lets a test tell a cached answer from a fresh one.
  int Calculations = 0;

 protected:
  std::unique_ptr<DocumentLayout> CalculateDocumentLayout() override {
    ++Calculations;
    return std::make_unique<DocumentLayout>();
  }
};

// A server that keeps a model layout of its own in Manual mode.
class LayoutKeepingServer : public InnerRichTextDocumentServer {
 public:
  using InnerRichTextDocumentServer::InnerRichTextDocumentServer;
  // The server is handed a bare pointer; the test passes the address of a local, so ownership must
  // stay with the caller.
  void KeepLayout(DocumentLayout* layout) { SetModelDocumentLayout(layout); }

 protected:
  // A virtual call made from the base constructor would not reach this override, so the service
  // has to be created after construction.
  std::shared_ptr<DocumentServerLayoutService> CreateLayoutService() override {
    return std::make_shared<CountingLayoutService>(this);
  }
};

TEST_F(ApiServerFixture, LayoutCacheAndKeptLayout) {
  LayoutKeepingServer server(api.get());
  server.BeginInitialize();
  server.EndInitialize();
  DocumentModel* model = server.GetDocumentModel();
  // These casts are unchecked and hold only because LayoutKeepingServer creates a
  // CountingLayoutService.
  auto service = std::static_pointer_cast<CountingLayoutService>(
      std::static_pointer_cast<DocumentServerLayoutService>(
          std::shared_ptr<IDocumentLayoutService>(model->GetService<IDocumentLayoutService>())));
  auto batch = [&](DocumentModelChangeActions actions) {
    InModelBatch(model, [&] { model->ApplyChangesCore(model->MainPart(), actions, 0, 0); });
  };

  DocumentLayout* first = service->GetLayoutCalculatedDocument();
  EXPECT_EQ(service->GetLayoutCalculatedDocument(), first);
  batch({A::Redraw});
  EXPECT_EQ(service->GetLayoutCalculatedDocument(), first);
  EXPECT_EQ(service->Calculations, 1);
  batch({A::ResetSecondaryLayout});
  service->GetLayoutCalculatedDocument();
  // The count is checked, not the pointer, because a new layout could reuse the address of a freed
  // one. It goes from 1 to 2: the first request calculated, Redraw kept the cache, and the reset
  // forced one more.
  EXPECT_EQ(service->Calculations, 2);

  DocumentLayout kept;
  server.KeepLayout(&kept);
  std::vector<std::pair<void*, int32_t>> invalidated;
  server.OnDocumentLayoutInvalidated.Add([&](void* sender, DocumentLayoutInvalidatedEventArgs& e) {
    invalidated.emplace_back(sender, e.PageIndex());
  });
  batch({A::Redraw});
  EXPECT_TRUE(invalidated.empty());
  EXPECT_EQ(server.CalculatePrintDocumentLayout(), &kept);
  batch({A::ResetPrimaryLayout});
  // Stops the test before the indexing below if nothing was recorded, and also rules out a
  // duplicate event for one batch.
  ASSERT_EQ(invalidated.size(), 1u);
  // The inner server names itself as sender, whereas the API-side events checked earlier carry
  // null.
  EXPECT_EQ(invalidated[0].first, &server);
  EXPECT_EQ(invalidated[0].second, 0);
  // The server has let go of the pointer, so it no longer refers to the local layout when that is
  // destroyed, which happens before the server's own destruction.
  EXPECT_EQ(server.ModelDocumentLayout(), nullptr);
}

}  // namespace
}  // namespace qv::wp

// URI pictures: placeholders, loading now and in the background against local files and a
// local HTTP server (slow, huge and non-image answers), shared loads, pictures destroyed
// mid-load, cancelling, and bounded waits that leave the placeholder.
#include "wordprocessor/model/pictures/uri_office_image.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/uri.h"
#include "platform/threading/task_dispatcher.h"
#include "platform/threading/ui_thread.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

using namespace std::chrono_literals;
using platform::imaging::ImageFormat;
using platform::imaging::MakeArgb;
using qv::test::HttpTestServer;

// Background tasks on a dispatcher of the test's own, which it can cancel.
class TestThreadPool : public IThreadPoolService {
 public:
  void AddTask(std::shared_ptr<ITask> task) override { dispatcher.Run(std::move(task)); }
  platform::threading::TaskDispatcher dispatcher{2};
};

template <typename Pred>
bool PumpUntil(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::threading::PumpUiThread(10ms);
  }
  return true;
}

const std::vector<uint8_t>& Png() {
  static const std::vector<uint8_t> png = test::Encoded(ImageFormat::Png, 12, 8, 5);
  return png;
}

void RoutePictures(const HttpTestServer::Request& req, HttpTestServer::Connection& c) {
  const std::string body(Png().begin(), Png().end());
  if (req.Target == "/a.png") {
    c.Send(HttpTestServer::Response(200, "image/png", body));
  } else if (req.Target == "/late.png") {  // the picture after a pause
    if (c.Sleep(400)) c.Send(HttpTestServer::Response(200, "image/png", body));
  } else if (req.Target == "/slow.png") {  // a byte every 20 ms, for ever as far as a test goes
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
    while (c.Sleep(20) && c.Send("x")) {
    }
  } else if (req.Target == "/huge.png") {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\nConnection: close\r\n\r\n");
    c.Send(body);
  } else {
    c.Send(HttpTestServer::Response(200, "text/html", "<html>no picture here</html>"));
  }
}

class UriOfficeImageTest : public ::testing::Test {
 protected:
  UriOfficeImageTest() {
    services.AddService<IUriStreamService>(uriService);
    services.AddService<IThreadPoolService>(pool);
  }
  ~UriOfficeImageTest() override {
    pool->dispatcher.CancelAll();
    pool->dispatcher.WaitIdle(10s);
    platform::threading::PumpUiThread();
  }
  String Url(const char* path) { return core::U16(server.Url(path)); }
  std::unique_ptr<UriOfficeImage> Picture(std::vector<String> uris, bool async, int32_t w = 0,
                                          int32_t h = 0, int32_t timeout = 2000) {
    return std::make_unique<UriOfficeImage>(&cache, &services, std::move(uris), w, h, async,
                                            timeout);
  }

  HttpTestServer server{RoutePictures};
  qv::test::TempDir dir;
  ImageCache cache;
  ServiceManager services;
  std::shared_ptr<UriStreamService> uriService = std::make_shared<UriStreamService>();
  std::shared_ptr<TestThreadPool> pool = std::make_shared<TestThreadPool>();
};

TEST_F(UriOfficeImageTest, PlaceholdersHaveTheTargetSizeAndAreCachedOnce) {
  const auto own = UriOfficeImage::CreateDefaultPlaceholder();
  EXPECT_FALSE(own->GetIsLoaded());
  auto a = Picture({u"missing:a"}, false);
  EXPECT_EQ(a->GetSizeInPixels(), own->GetSizeInPixels());
  EXPECT_FALSE(a->GetIsLoaded());
  EXPECT_EQ(a->LoadStatus(), UriImageLoadStatus::Failed);
  auto wide = Picture({u"missing:b"}, false, 200, 0);
  EXPECT_EQ(wide->GetSizeInPixels(), (Size{200, own->Height()}));
  EXPECT_EQ(wide->GetImage()->Pixels().Pixel(0, 0), MakeArgb(0, 0, 0));
  EXPECT_EQ(wide->GetImage()->Pixels().Pixel(199, 5), MakeArgb(0, 0, 0));
  EXPECT_EQ(wide->GetRawFormat(), OfficeImageFormat::Png);
  auto wide2 = Picture({u"missing:c"}, false, 200, 0);
  EXPECT_EQ(wide2->GetImage(), wide->GetImage());
  EXPECT_EQ(cache.Count(), 2);
  // Each picture keeps its own URI, though they share the placeholder.
  EXPECT_EQ(wide->GetUri(), u"missing:b");
  EXPECT_EQ(wide2->GetUri(), u"missing:c");
  // Writers skip the placeholder of a picture that asks so.
  EXPECT_FALSE(wide->GetSuppressStore());
  wide->SetSuppressStorePlaceholder(true);
  EXPECT_TRUE(wide->GetSuppressStore());
  EXPECT_FALSE(wide2->GetSuppressStore());
  // A target too large for any bitmap keeps the placeholder's own size.
  EXPECT_EQ(UriOfficeImage::CreatePlaceholder(100000, 100000)->GetSizeInPixels(),
            own->GetSizeInPixels());

  ServiceManager none;
  UriOfficeImage without(&cache, &none, {dir.Write(u"a.png", "x")}, 0, 0, false, 0);
  EXPECT_FALSE(without.GetIsLoaded());
  EXPECT_EQ(without.LoadStatus(), UriImageLoadStatus::Failed);
}

TEST_F(UriOfficeImageTest, LoadsNowFromTheFirstUriThatGivesAPicture) {
  const String file = dir.Write(u"pics/c.png", std::string(Png().begin(), Png().end()));
  auto picture = Picture({u"/no/such/file.png", Url("/page.html"), file}, false, 20, 10);
  EXPECT_TRUE(picture->GetIsLoaded());
  EXPECT_EQ(picture->LoadStatus(), UriImageLoadStatus::Loaded);
  EXPECT_EQ(picture->GetSizeInPixels(), (Size{12, 8}));
  EXPECT_EQ(picture->GetUri(), u"/no/such/file.png");
  EXPECT_EQ(picture->GetImage()->GetUri(), u"/no/such/file.png");
  EXPECT_TRUE(picture->EnsureLoadComplete(0));
  // A relative URI resolves against the document's folder only.
  auto relative = Picture({u"pics/c.png"}, false);
  EXPECT_FALSE(relative->GetIsLoaded());
  uriService->SetDocumentFolder(dir.Path());
  auto resolved = Picture({u"pics/c.png"}, false);
  EXPECT_TRUE(resolved->GetIsLoaded());
  EXPECT_EQ(resolved->GetImage(), picture->GetImage());  // one picture in the cache
}

TEST_F(UriOfficeImageTest, TwoPicturesShareOneBackgroundLoadAndOneMayGoMidLoad) {
  auto first = Picture({Url("/late.png")}, true, 24, 16);
  EXPECT_TRUE(first->IsLoadPending());
  EXPECT_EQ(first->LoadStatus(), UriImageLoadStatus::Pending);
  auto second = std::make_unique<UriOfficeImage>(*first, 0, 0);
  auto third = std::make_unique<UriOfficeImage>(*first, 0, 0);
  EXPECT_EQ(second->Updater(), first->Updater());
  int changing = 0;
  Size desired{-1, -1};
  first->NativeImageChanging.Add([&](void*, EventArgs&) { ++changing; });
  first->NativeImageChanged.Add([&](void* sender, NativeImageChangedEventArgs& args) {
    EXPECT_EQ(sender, first->GetImage());
    desired = args.DesiredImageSizeInTwips();
  });
  third.reset();  // destroyed before the load ends
  ASSERT_TRUE(PumpUntil([&] { return first->GetIsLoaded(); }));
  EXPECT_TRUE(second->GetIsLoaded());
  EXPECT_EQ(second->GetImage(), first->GetImage());
  EXPECT_EQ(first->GetSizeInPixels(), (Size{12, 8}));
  EXPECT_FALSE(first->IsLoadPending());
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(desired, (Size{360, 240}));  // 24 and 16 pixels at 96 per inch
  // A copy made after the load is loaded at once.
  UriOfficeImage later(*first, 0, 0);
  EXPECT_TRUE(later.GetIsLoaded());
}

TEST_F(UriOfficeImageTest, WaitingAppliesTheResultWithoutTheUiQueue) {
  auto picture = Picture({Url("/a.png")}, true);
  ImageCache other;
  std::unique_ptr<OfficeImageReference> copy = picture->Clone(&other);  // shares the load
  ASSERT_NE(dynamic_cast<UriOfficeImage*>(copy.get()), nullptr);
  EXPECT_TRUE(picture->EnsureLoadComplete(5000));
  EXPECT_TRUE(picture->GetIsLoaded());
  EXPECT_TRUE(copy->GetIsLoaded());
  EXPECT_EQ(copy->Owner(), &other);
  EXPECT_EQ(other.FindImage(copy->GetImage()->CalculateCrc32(), *copy->GetImage()),
            copy->GetImage());
  platform::threading::PumpUiThread(100ms);  // the completion arrives later and changes nothing
  EXPECT_TRUE(picture->GetIsLoaded());
  EXPECT_TRUE(picture->EnsureLoadComplete(1));  // nothing pending: at once
}

TEST_F(UriOfficeImageTest, SlowHugeAndNonImageAnswersLeaveThePlaceholder) {
  auto slow = Picture({Url("/slow.png")}, true, 0, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(slow->EnsureLoadComplete(200));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(slow->LoadStatus(), UriImageLoadStatus::TimedOut);
  EXPECT_FALSE(slow->GetIsLoaded());
  for (const char* path : {"/huge.png", "/page.html"}) {
    auto picture = Picture({Url(path)}, true);
    EXPECT_TRUE(picture->EnsureLoadComplete(5000)) << path;
    EXPECT_FALSE(picture->GetIsLoaded()) << path;
    EXPECT_EQ(picture->LoadStatus(), UriImageLoadStatus::Failed) << path;
  }
}

TEST_F(UriOfficeImageTest, CancellingLeavesThePlaceholderAndEndsTheLoad) {
  auto picture = Picture({Url("/slow.png"), Url("/a.png")}, true, 0, 0, 0);
  std::this_thread::sleep_for(100ms);
  pool->dispatcher.CancelAll();
  EXPECT_TRUE(picture->EnsureLoadComplete(5000));
  EXPECT_EQ(picture->LoadStatus(), UriImageLoadStatus::Cancelled);
  EXPECT_FALSE(picture->GetIsLoaded());
  EXPECT_FALSE(picture->IsLoadPending());
}

TEST_F(UriOfficeImageTest, TaskEndsEveryLoadAndCancelsBetweenUris) {
  class Counting : public IUriStreamProvider {
   public:
    std::unique_ptr<core::Stream> GetStream(const String&, int32_t) override {
      ++asked;
      return nullptr;
    }
    bool IsAsyncLoadingSupported(const String&) override { return true; }
    int asked = 0;
  };
  auto counting = std::make_shared<Counting>();
  auto service = std::make_shared<UriStreamService>();
  service->RegisterProvider(counting);
  auto updater = std::make_shared<UriOfficeImageUpdater>();
  auto load = std::make_shared<UriOfficeImageLoad>();
  UriOfficeImageLoadingTask task(service, updater, {u"x:1", u"x:2", u"x:3"}, 100, load);
  int calls = 0;
  EXPECT_EQ(task.Run([&] { return ++calls > 1; }), TaskCompletedStatus::Cancelled);
  EXPECT_EQ(counting->asked, 1);  // the second URI was never asked
  EXPECT_TRUE(load->Ended());
  EXPECT_EQ(load->Status(), TaskCompletedStatus::Cancelled);
  auto load2 = std::make_shared<UriOfficeImageLoad>();
  UriOfficeImageLoadingTask none(service, updater, {u"x:1", u"x:2", u"x:3"}, 100, load2);
  EXPECT_EQ(none.Run(nullptr), TaskCompletedStatus::Fail);
  EXPECT_EQ(counting->asked, 4);
  EXPECT_TRUE(load2->Ended());
  none.OnComplete(TaskCompletedStatus::Fail);
  EXPECT_EQ(updater->Status(), UriImageLoadStatus::Failed);
}

}  // namespace
}  // namespace qv::wp

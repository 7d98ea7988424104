// The URI stream service and its providers (local files, a local HTTP server) and the
// file-based URI provider writing pictures and style sheets beside a document.
#include "wordprocessor/model/pictures/uri_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "core/file_utils.h"
#include "platform/net/uri.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

using platform::imaging::ImageFormat;
using qv::test::HttpTestServer;

std::string Text(core::Stream* s) {
  if (!s) return "(null)";
  s->SetPosition(0);
  const std::vector<uint8_t> b = s->ReadToEnd();
  return std::string(b.begin(), b.end());
}

// Answers with a fixed stream and counts the questions.
class FixedProvider : public IUriStreamProvider {
 public:
  explicit FixedProvider(std::string body, bool async = true)
      : body_(std::move(body)), async_(async) {}
  std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t) override {
    ++asked;
    lastUri = uri;
    return std::make_unique<core::MemoryStream>(body_.data(), body_.size());
  }
  bool IsAsyncLoadingSupported(const String&) override { return async_; }
  int asked = 0;
  String lastUri;

 private:
  std::string body_;
  bool async_;
};

class ThrowingProvider : public IUriStreamProvider {
 public:
  std::unique_ptr<core::Stream> GetStream(const String&, int32_t) override {
    throw core::IOException(u"broken");
  }
  bool IsAsyncLoadingSupported(const String&) override { return true; }
};

TEST(UriStreamServiceTest, ProvidersInOrderWithBlankUrisAndCancelAskingNone) {
  UriStreamService service;
  ASSERT_EQ(service.Providers().size(), 2u);
  EXPECT_NE(dynamic_cast<LocalUriStreamProvider*>(service.Providers()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<WebUriStreamProvider*>(service.Providers()[1].get()), nullptr);

  auto mine = std::make_shared<FixedProvider>("mine");
  service.RegisterProvider(std::make_shared<ThrowingProvider>());
  service.RegisterProvider(mine);
  service.RegisterProvider(nullptr);
  ASSERT_EQ(service.Providers().size(), 4u);
  EXPECT_EQ(Text(service.GetStream(u"anything", 0).get()), "mine");
  EXPECT_EQ(mine->asked, 1);
  EXPECT_EQ(service.GetStream(u" \t\r\n ", 0), nullptr);
  EXPECT_EQ(service.AsyncGetStream(u"x", 0, [] { return true; }), nullptr);
  EXPECT_EQ(mine->asked, 1);

  // A provider that throws counts as one without a stream.
  service.UnregisterProvider(mine);
  EXPECT_EQ(service.GetStream(u"mailto:someone@example.com", 0), nullptr);
  service.UnregisterProvider(mine);  // absent: nothing changes
  EXPECT_EQ(service.Providers().size(), 3u);

  EXPECT_TRUE(service.IsAsyncLoadingSupported(u"x"));
  service.RegisterProvider(std::make_shared<FixedProvider>("sync", false));
  EXPECT_FALSE(service.IsAsyncLoadingSupported(u"x"));
}

TEST(UriStreamServiceTest, LocalFilesOnlyAsRegularFilesAndRelativePathsOnlyAgainstTheDocument) {
  qv::test::TempDir dir;
  const core::String file = dir.Write(u"pics/a b.png", "PNG");
  UriStreamService service;
  EXPECT_EQ(Text(service.GetStream(file, 0).get()), "PNG");
  EXPECT_EQ(Text(service.GetStream(core::U16(platform::net::FileUriFromPath(file)), 0).get()),
            "PNG");
  EXPECT_EQ(service.GetStream(u"file:///" + file.substr(1) + u"?x=1", 0), nullptr);
  EXPECT_EQ(service.GetStream(u"C:\\pics\\a.png", 0), nullptr);

  // A relative path is never read against the current folder, only against the
  // document's.
  const core::String cwdFile = u"qv_uri_services_relative.png";
  core::WriteFileAtomic(cwdFile, std::string_view("CWD"));
  EXPECT_EQ(service.GetStream(cwdFile, 0), nullptr);
  core::DeleteFileAt(cwdFile);
  service.SetDocumentFolder(dir.Path());
  EXPECT_EQ(Text(service.GetStream(u"pics/a%20b.png", 0).get()), "PNG");
  EXPECT_EQ(Text(service.GetStream(u"pics\\a b.png", 0).get()), "PNG");
  EXPECT_EQ(Text(service.GetStream(u"./pics/../pics/a b.png", 0).get()), "PNG");
  EXPECT_EQ(service.GetStream(u"pics/missing.png", 0), nullptr);

  // A FIFO or a device would hang or never end a read.
  const core::String fifo = dir.File(u"pics/fifo.png");
  ASSERT_EQ(::mkfifo(core::U8(fifo).c_str(), 0600), 0);
  EXPECT_EQ(service.GetStream(fifo, 0), nullptr);
  EXPECT_EQ(service.GetStream(u"pics/fifo.png", 0), nullptr);
  EXPECT_EQ(service.GetStream(u"/dev/zero", 0), nullptr);
}

void RouteServices(const HttpTestServer::Request& req, HttpTestServer::Connection& c) {
  static const std::vector<uint8_t> png = test::Encoded(ImageFormat::Png, 4, 3);
  const std::string body(png.begin(), png.end());
  if (req.Target == "/a.png") {
    c.Send(HttpTestServer::Response(200, "image/png", body));
  } else if (req.Target == "/page.html") {
    c.Send(HttpTestServer::Response(200, "text/html", "<html>not a picture</html>"));
  } else if (req.Target == "/slow.png") {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n");
    for (int i = 0; i < 500 && c.Sleep(20) && c.Send("x"); ++i) {
    }
  } else if (req.Target == "/huge.png") {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\nConnection: close\r\n\r\n");
    c.Send(body);
  } else {
    c.Send(HttpTestServer::Response(404, "image/png", body));  // a picture, but an error
  }
}

class WebProviderTest : public ::testing::Test {
 protected:
  HttpTestServer server_{RouteServices};
  UriStreamService service_;
  String Url(const char* path) { return core::U16(server_.Url(path)); }
};

TEST_F(WebProviderTest, OnlyPicturesThatArriveInTimeAreKept) {
  std::unique_ptr<core::Stream> s = service_.GetStream(Url("/a.png"), 2000);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(IsImageStream(*s));
  EXPECT_EQ(service_.GetStream(Url("/page.html"), 2000), nullptr);
  EXPECT_EQ(service_.GetStream(Url("/missing.png"), 2000), nullptr);
  EXPECT_EQ(service_.GetStream(Url("/huge.png"), 2000), nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(service_.GetStream(Url("/slow.png"), 300), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Cancelled while the answer trickles in.
  const auto cancelAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  EXPECT_EQ(service_.AsyncGetStream(Url("/slow.png"), 0,
                                    [&] { return std::chrono::steady_clock::now() > cancelAt; }),
            nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  WebUriStreamProvider web;
  EXPECT_EQ(web.GetStream(u"mailto:someone@example.com", 100), nullptr);
  EXPECT_EQ(LocalUriStreamProvider().GetStream(u"mailto:someone@example.com", 100), nullptr);
}

// A picture whose format has no extension of its own.
class ExifImage : public OfficeImage {
 public:
  OfficeImageFormat GetRawFormat() const override { return OfficeImageFormat::Exif; }
};

std::unique_ptr<OfficeImage> Png(int seed) {
  return OfficeImage::CreateImage(test::Encoded(ImageFormat::Png, 3, 3, seed));
}

TEST(FileBasedUriProviderTest, PicturesAreNumberedBesideTheDocument) {
  qv::test::TempDir dir;
  const String root = dir.File(u"out/doc.html");
  {
    UriProviderService service;
    std::vector<String> uris;
    for (int i = 0; i < 3; ++i) uris.push_back(service.CreateImageUri(root, Png(i).get(), u""));
    for (int i = 0; i < 3; ++i) {
      const String file = dir.File(u"out/image" + core::IntToStr(i) + u".png");
      EXPECT_EQ(uris[size_t(i)], core::U16(platform::net::FileUriFromPath(file)));
      EXPECT_TRUE(core::FileExists(file));
    }
    EXPECT_EQ(uris[0].substr(0, 8), u"file:///");
    EXPECT_NE(uris[0].substr(0, 9), u"file:////");
  }
  {
    qv::test::TempDir other;
    other.Write(u"image1.png", "taken");
    FileBasedUriProvider provider;
    const String otherRoot = core::U16(platform::net::FileUriFromPath(other.File(u"doc.html")));
    EXPECT_EQ(provider.CreateImageUri(otherRoot, Png(0).get(), u"pics/"), u"pics/image0.png");
    EXPECT_EQ(provider.CreateImageUri(otherRoot, Png(1).get(), u"pics/"), u"pics/image2.png");
    EXPECT_EQ(provider.CreateImageUri(otherRoot, Png(2).get(), u"pics/"), u"pics/image3.png");
    EXPECT_EQ(qv::test::ReadFile(other.File(u"image1.png")), "taken");

    ExifImage exif;
    exif.LoadFromBytes(test::Encoded(ImageFormat::Png, 2, 2));
    EXPECT_EQ(provider.CreateImageUri(otherRoot, &exif, u""),
              core::U16(platform::net::FileUriFromPath(other.File(u"image0.img"))));
    OfficeImage memory;
    memory.SetBitmap(test::Picture(2, 2));
    provider.CreateImageUri(otherRoot, &memory, u"");
    const std::string written = qv::test::ReadFile(other.File(u"image0.bmp"));
    EXPECT_EQ(written.substr(1, 3), "PNG");  // PNG data under the format's own extension
    // A reference writes its image's own bytes.
    ImageCache cache;
    std::unique_ptr<OfficeImage> jpeg =
        OfficeImage::CreateImage(test::Encoded(ImageFormat::Jpeg, 5, 5));
    const std::vector<uint8_t> jpegBytes = jpeg->Data();
    auto ref = test::CreateImage(cache, jpeg);
    EXPECT_EQ(provider.CreateImageUri(otherRoot, ref.get(), u"a/"), u"a/image0.jpg");
    const std::string saved = qv::test::ReadFile(other.File(u"image0.jpg"));
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), jpegBytes);

    EXPECT_EQ(provider.CreateImageUri(otherRoot, nullptr, u""), u"");
    EXPECT_THROW(provider.CreateImageUri(u"doc.html", Png(0).get(), u""), core::ArgumentException);
    OfficeImage empty;  // nothing to write in any format
    EXPECT_EQ(provider.CreateImageUri(otherRoot, &empty, u""), u"");
  }
}

TEST(FileBasedUriProviderTest, StyleSheetsAreWrittenInUtf8) {
  qv::test::TempDir dir;
  UriProviderService service;
  const String root = dir.File(u"doc.html");
  const String css = u"p { font-family: \"Ćirilica Шрифт\"; }";
  EXPECT_EQ(service.CreateCssUri(root, css, u"css/"), u"css/style0.css");
  EXPECT_EQ(qv::test::ReadFile(dir.File(u"style0.css")), core::U8(css));
  EXPECT_EQ(service.CreateCssUri(root, css, u""),
            core::U16(platform::net::FileUriFromPath(dir.File(u"style1.css"))));
  EXPECT_EQ(service.CreateCssUri(root, u"", u""), u"");

  // A provider registered later answers first.
  class Fixed : public IUriProvider {
   public:
    String CreateImageUri(const String&, const OfficeImage*, const String&) override {
      return u"mine";
    }
    String CreateCssUri(const String&, const String&, const String&) override { return u""; }
  };
  auto mine = std::make_shared<Fixed>();
  service.RegisterProvider(mine);
  EXPECT_EQ(service.CreateImageUri(root, Png(0).get(), u""), u"mine");
  EXPECT_EQ(service.CreateCssUri(root, css, u"").substr(0, 8), u"file:///");  // falls through
  service.UnregisterProvider(mine);
  EXPECT_NE(service.CreateImageUri(root, Png(0).get(), u""), u"mine");
}

}  // namespace
}  // namespace qv::wp

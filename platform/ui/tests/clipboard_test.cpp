// The paste source over the system clipboard: format names read from the MIME types other
// programs write, private formats, and nothing for what is absent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSysInfo>

#include "platform/ui/services/clipboard.h"
#include "platform/ui/services/qt_strings.h"

namespace qv::platform::ui {
namespace clipboard_test {

// Puts the MIME types with their bytes on the clipboard.
void PutOnClipboard(std::initializer_list<std::pair<const char*, const char*>> items) {
  auto* data = new QMimeData();
  for (const auto& [type, bytes] : items)
    data->setData(QString::fromLatin1(type), QByteArray(bytes));
  QGuiApplication::clipboard()->setMimeData(data);
}

TEST(ClipboardPasteSourceTest, FormatNamesAreReadFromTheTypesOtherProgramsWrite) {
  struct Case {
    const char* name;
    const char* type;
    const char16_t* format;
  };
  const Case cases[] = {
      {"RTF as text/rtf", "text/rtf", u"Rich Text Format"},
      {"RTF as application/rtf", "application/rtf", u"Rich Text Format"},
      {"a page copied in Firefox", "text/x-moz-url-priv", u"msSourceUrl"},
      {"a page copied in Chromium", "chromium/x-source-url", u"msSourceUrl"},
      {"the program's own format", "application/x-qvoffice-suppressstoreimagesize",
       u"SuppressStoreImageSize"},
  };
  ClipboardPasteSource source;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard({{c.type, "{\\rtf1 caf\xC3\xA9}"}});
    EXPECT_TRUE(source.ContainsData(c.format));
    EXPECT_EQ(source.GetDataAsText(c.format), u"{\\rtf1 caf\u00E9}");
    EXPECT_EQ(source.GetDataAsBytes(c.format).size(), 13u);
    EXPECT_FALSE(source.ContainsData(u"Another format"));
    EXPECT_EQ(source.GetDataAsText(u"Another format"), u"");
    EXPECT_TRUE(source.GetDataAsBytes(u"Another format").empty());
  }
  // Of two types of one format the first in its list is read.
  PutOnClipboard({{"application/rtf", "second"}, {"text/rtf", "first"}});
  EXPECT_EQ(source.GetDataAsText(u"Rich Text Format"), u"first");
  ClearClipboard();
  EXPECT_FALSE(source.ContainsData(u"Rich Text Format"));
}

TEST(ClipboardPasteSourceTest, DataWrittenUnderAPrivateFormatIsReadBack) {
  ASSERT_TRUE(SetClipboardData(u"SuppressStoreImageSize", {'5', '0', ',', '5', '0'}));
  ClipboardPasteSource source;
  EXPECT_EQ(source.GetDataAsText(u"SuppressStoreImageSize"), u"50,50");
  EXPECT_FALSE(EmptyPasteSource().ContainsData(u"SuppressStoreImageSize"));
  EXPECT_EQ(EmptyPasteSource().GetDataAsText(u"SuppressStoreImageSize"), u"");
}

TEST(DataObjectPasteSourceTest, FormatsAreReadFromTheirMimeTypes) {
  ClipboardContent content;
  content.SetMimeData("text/plain", {'h', 'i'});
  content.SetMimeData("image/x-emf", {1, 2, 3});
  content.SetFormatData(u"Rich Text Format", {'{', '}'});
  DataObjectPasteSource source(content);
  EXPECT_EQ(source.GetDataAsText(u"UnicodeText"), u"hi");
  EXPECT_EQ(source.GetDataAsText(u"Text"), u"hi");
  EXPECT_TRUE(source.ContainsData(u"EnhancedMetafile"));
  EXPECT_FALSE(source.ContainsData(u"Bitmap"));
  EXPECT_EQ(source.GetDataAsText(u"Rich Text Format"), u"{}");
  // RTF goes under both types other programs read.
  int rtfTypes = 0;
  for (const auto& item : content.Items())
    rtfTypes += item.first == "text/rtf" || item.first == "application/rtf";
  EXPECT_EQ(rtfTypes, 2);
  EXPECT_TRUE(source.GetDataAsBytes(u"FileDrop").empty());
}

TEST(ClipboardContentTest, DeferredFormatsAreWrittenOnceWhenFirstRead) {
  int rtfRenders = 0;
  int textRenders = 0;
  ClipboardContent content;
  auto rtf = std::make_shared<const ClipboardData>([&] {
    ++rtfRenders;
    return std::vector<uint8_t>{'{', '}'};
  });
  content.SetFormatData(u"Rich Text Format", rtf);
  content.SetFormatData(u"Rich Text Format Without Objects", rtf);
  content.SetDeferredText([&] {
    ++textRenders;
    return core::String(u"caf\u00E9");
  });
  content.SetFormatData(
      u"Broken", std::make_shared<const ClipboardData>([]() -> std::vector<uint8_t> { throw 1; }));
  // A copy of the content shares its data; nothing is written until a reader asks for a
  // format or whether it is there.
  const ClipboardContent copy = content;
  DataObjectPasteSource source(copy);
  EXPECT_EQ(rtfRenders + textRenders, 0);
  EXPECT_TRUE(source.ContainsData(u"Rich Text Format"));
  EXPECT_TRUE(source.ContainsData(u"UnicodeText"));
  EXPECT_EQ(source.GetDataAsText(u"Rich Text Format"), u"{}");
  EXPECT_EQ(source.GetDataAsText(u"Rich Text Format Without Objects"), u"{}");
  EXPECT_EQ(source.GetDataAsText(u"Text"), u"caf\u00E9");
  EXPECT_EQ(source.GetDataAsText(u"UnicodeText"), u"caf\u00E9");
  EXPECT_EQ(rtfRenders, 1);
  EXPECT_EQ(textRenders, 1);
  EXPECT_TRUE(content.Find("text/rtf")->Rendered());
  // A renderer that fails gives no bytes, and its format is not offered: a paste takes
  // another.
  EXPECT_FALSE(source.ContainsData(u"Broken"));
  EXPECT_TRUE(source.GetDataAsBytes(u"Broken").empty());

  // On the system clipboard too, each format is written when a reader first asks for it.
  rtfRenders = textRenders = 0;
  ASSERT_TRUE(SetClipboardContent(ClipboardContent(content)));
  ClipboardContent fresh;
  fresh.SetDeferredText([&] {
    ++textRenders;
    return core::String(u"later");
  });
  fresh.SetFormatData(u"Rich Text Format", std::make_shared<const ClipboardData>([&] {
                        ++rtfRenders;
                        return std::vector<uint8_t>{'r'};
                      }));
  fresh.SetFormatData(
      u"Failed", std::make_shared<const ClipboardData>([]() -> std::vector<uint8_t> { throw 1; }));
  ASSERT_TRUE(SetClipboardContent(fresh));
  EXPECT_EQ(rtfRenders + textRenders, 0);
  EXPECT_TRUE(ClipboardHasText());
  ClipboardPasteSource system;
  EXPECT_TRUE(system.ContainsData(u"Rich Text Format"));
  EXPECT_FALSE(ClipboardHasFormat(u"Failed"));
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->formats().contains(
      ToQString(ClipboardMimeType(u"Failed"))));
  core::String text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, u"later");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("later"));
  EXPECT_EQ(system.GetDataAsText(u"Rich Text Format"), u"r");
  EXPECT_EQ(textRenders, 1);
  EXPECT_EQ(rtfRenders, 1);
  ClearClipboard();
}

// The program's own object of a content reaches a paste only while the content it stands
// for is still there: a copy of the content, or the system clipboard until another content
// (or another program's data) replaces it. Asking for it renders no format.
TEST(ClipboardPasteSourceTest, TheOwnObjectComesBackOnlyWithItsOwnContent) {
  struct Own : ClipboardLocalObject {};
  auto own = std::make_shared<const Own>();
  int32_t renders = 0;
  ClipboardContent content;
  content.SetFormatData(u"Rich Text Format", std::make_shared<const ClipboardData>([&] {
                          ++renders;
                          return std::vector<uint8_t>{'{', '}'};
                        }));
  content.SetLocalObject(own);
  EXPECT_EQ(DataObjectPasteSource(content).LocalObject(), own);
  EXPECT_EQ(EmptyPasteSource().LocalObject(), nullptr);
  ClipboardContent plain;
  plain.SetText(u"text");
  EXPECT_EQ(DataObjectPasteSource(plain).LocalObject(), nullptr);

  ClipboardPasteSource system;
  ASSERT_TRUE(SetClipboardContent(content));
  EXPECT_EQ(system.LocalObject(), own);
  EXPECT_EQ(renders, 0);
  ASSERT_TRUE(SetClipboardContent(plain));
  EXPECT_EQ(system.LocalObject(), nullptr);
  ASSERT_TRUE(SetClipboardContent(content));
  PutOnClipboard({{"text/rtf", "{\\rtf1 other}"}});
  EXPECT_EQ(system.LocalObject(), nullptr);
  ASSERT_TRUE(SetClipboardContent(content));
  ClearClipboard();
  EXPECT_EQ(system.LocalObject(), nullptr);
  EXPECT_EQ(renders, 0);
}

TEST(DataObjectPasteSourceTest, UriListsGiveLocalFilesOnly) {
  const std::string host = QSysInfo::machineHostName().toStdString();
  const std::string list =
      "# a comment\r\n"
      "file:///home/user/My%20Picture.png\r\n"
      "file://localhost/tmp/caf%C3%A9.rtf\n"
      "file://" +
      host +
      "/tmp/own-host.txt\n"
      "file://elsewhere.example/tmp/remote.png\n"
      "http://example.com/x.png\n"
      "file:///tmp/bad%zzescape\n"
      "file:///tmp/nul%00name\n"
      "FILE:///tmp/upper.png  \n"
      "file:relative\n";
  const std::vector<core::String> files =
      ParseUriListFiles(std::vector<uint8_t>(list.begin(), list.end()));
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], u"/home/user/My Picture.png");
  EXPECT_EQ(files[1], u"/tmp/caf\u00E9.rtf");
  EXPECT_EQ(files[2], u"/tmp/own-host.txt");
  EXPECT_EQ(files[3], u"/tmp/upper.png");
  // Bounded: no more than the limit of names, none longer than the limit.
  std::string many;
  for (size_t i = 0; i < kMaxUriListFiles + 10; ++i) many += "file:///f\n";
  many += "file:///" + std::string(kMaxUriListNameLength + 1, 'a') + "\n";
  EXPECT_EQ(ParseUriListFiles(std::vector<uint8_t>(many.begin(), many.end())).size(),
            kMaxUriListFiles);
  const std::string longName = "file:///" + std::string(kMaxUriListNameLength + 1, 'a');
  EXPECT_TRUE(ParseUriListFiles(std::vector<uint8_t>(longName.begin(), longName.end())).empty());
}

}  // namespace clipboard_test
}  // namespace qv::platform::ui

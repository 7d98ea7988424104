// The paste source over the system clipboard: format names read from the MIME types other
// programs write, private formats, and nothing for what is absent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/ui/clipboard.h"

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

}  // namespace clipboard_test
}  // namespace qv::platform::ui

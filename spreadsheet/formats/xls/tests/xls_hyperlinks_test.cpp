// Hyperlink objects written and read back: a web address with a display text, a location
// on another sheet, a file path beyond the ANSI code page, a moniker saved as a string,
// parent folders, an unknown moniker and objects cut short; the sheet's HLINK records.
#include <gtest/gtest.h>

#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

std::vector<uint8_t> XlsTestLinkBytes(const SpreadSheetHyperlink& link) {
  XLSRecordWriter record;
  XLSWriter w(record);
  record.BeginWrite(0x01B8);
  BIFFHyperlinkHelper::Write(w, link);
  return record.Buffer();
}

TEST(XlsHyperlinksTest, LinksRoundTripWithTheirMonikers) {
  CustomSpreadSheet book;
  book.AddSheet(u"Second");
  SpreadSheetTableView& t = *book.ActiveSheetAsTable();
  struct LinkCase {
    const char16_t* Value;
    const char16_t* Display;  // null: none assigned
    uint32_t Flags;
    const char16_t* Target;
  };
  const LinkCase cases[] = {
      {u"https://example.org/a?b=1", u"Site", 0x15, u"https://example.org/a?b=1"},
      {u"http://example.org/", nullptr, 0x01, u"http://example.org/"},
      {u"mailto:someone@example.org", nullptr, 0x01, u"mailto:someone@example.org"},
      {u"=Second!B2", u"There", 0x18 | 0x04, u"=Second!B2"},
      // A path beyond Windows-1252 keeps its characters in the UTF-16 part.
      {u"C:\\Docs\\Grüße жизнь.txt", nullptr, 0x01, u"C:\\Docs\\Grüße жизнь.txt"},
      {u"report.xls", nullptr, 0x01, u"report.xls"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(core::U8(c.Value));
    SpreadSheetHyperlink* link = t.Hyperlinks().Add(0, 0);
    link->SetValue(c.Value);
    if (c.Display) link->SetDisplayText(c.Display);
    const std::vector<uint8_t> bytes = XlsTestLinkBytes(*link);
    std::span<const uint8_t> data(bytes);
    const BIFFHyperlinkObject read = BIFFHyperlinkHelper::Read(data);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(read.Options, c.Flags);
    EXPECT_EQ(read.Target, c.Target);
    EXPECT_EQ(read.HasDisplayText, c.Display != nullptr);
    if (c.Display) EXPECT_EQ(read.DisplayText, c.Display);
    t.Hyperlinks().Clear();
  }
}

TEST(XlsHyperlinksTest, ObjectsFromOtherWritersAndBrokenOnes) {
  const auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const auto head = [&](uint32_t flags) {
    std::vector<uint8_t> b(16, 0);
    put32(b, 2);
    put32(b, flags);
    return b;
  };
  // A moniker saved as a string.
  std::vector<uint8_t> saved = head(0x101);
  put32(saved, 4);
  for (char16_t c : std::u16string(u"abc")) saved.insert(saved.end(), {uint8_t(c), 0});
  saved.insert(saved.end(), {0, 0});
  std::span<const uint8_t> data(saved);
  EXPECT_EQ(BIFFHyperlinkHelper::Read(data).Target, u"abc");
  // A file moniker two folders up, its path in the ANSI code page alone.
  std::vector<uint8_t> file = head(0x01);
  const uint8_t fileClass[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  file.insert(file.end(), fileClass, fileClass + 16);
  file.insert(file.end(), {2, 0});
  put32(file, 6);
  file.insert(file.end(), {'a', '.', 'x', 'l', 's', 0});
  file.insert(file.end(), {0xFF, 0xFF, 0xAD, 0xDE});
  file.insert(file.end(), 20, 0);
  put32(file, 0);
  data = file;
  EXPECT_EQ(BIFFHyperlinkHelper::Read(data).Target, u"..\\..\\a.xls");
  // An unknown moniker ends the read; objects cut short are refused.
  std::vector<uint8_t> unknown = head(0x01);
  unknown.insert(unknown.end(), 16, 0x77);
  unknown.insert(unknown.end(), 40, 0x55);
  data = unknown;
  EXPECT_EQ(BIFFHyperlinkHelper::Read(data).Target, u"");
  for (size_t cut : {size_t{10}, size_t{30}, file.size() - 3}) {
    std::vector<uint8_t> shortened(file.begin(), file.begin() + cut);
    data = shortened;
    EXPECT_THROW(BIFFHyperlinkHelper::Read(data), SpreadSheetReaderError) << cut;
  }
  EXPECT_EQ(BIFFHyperlinkHelper::UrlScheme(u"C:\\x"), u"");
  EXPECT_EQ(BIFFHyperlinkHelper::UrlScheme(u"HTTPS://x"), u"https");
}

}  // namespace
}  // namespace qv::sheet

// The native binary workbook: a round trip of every kind of content, older versions,
// refused and damaged streams, and the workbook's load and save around the repository.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/binary/binary_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/value_utils.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

std::string Narrow(StringView s) {
  return core::U8(String(s));
}

// Everything of a workbook that a save must keep, as text.
std::string Describe(CustomSpreadSheet& book) {
  // The text is what the tests compare, so a loss shows up only if it is written here. Content
  // added to Fill needs a matching piece below, or its round trip goes unchecked.
  std::string out;
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
    out += "[" + Narrow(sheet->GetCaption()) + (sheet->Visible() ? "" : " hidden") + "]";
    // Cells beyond this corner area stay out of the text, so test content has to sit near the top
    // left to be compared.
    sheet->ForEachCell(Area{0, 0, 30, 30}, [&](SpreadSheetCell* cell) {
      out += " " + Narrow(cell->GetReference()) + "=";
      // A formula enters as its text, not its result, so a cell that came back holding just the
      // computed value would differ from the original.
      out +=
          cell->IsFormula() ? Narrow(cell->GetAsFormula()->AsText()) : Narrow(cell->GetAsString());
      const SpreadSheetCellStyleHandle* s = cell->StyleHandle();
      // The handle's resolved style is read, not the way it was set. For B2 as Fill styles it, the
      // braces hold {65280,0.00%,14}, 65280 being 0x00FF00.
      out += "{" + std::to_string(s->Brush()->BackgroundColor) + "," +
             Narrow(s->DataFormat()->FormatCode()) + "," + std::to_string(s->Font()->Size) + "}";
    });
    for (SpreadSheetMergedCell* m = sheet->MergedCells().First(); m; m = m->Next())
      out += " M" + Narrow(AreaToReferenceTextNoSheet(m->GetArea()));
    for (SpreadSheetHyperlink* h = sheet->Hyperlinks().First(); h; h = h->Next())
      out += " H" + Narrow(AreaToReferenceTextNoSheet(h->GetArea())) + ">" + Narrow(h->Value());
    for (int32_t r = 0; r < sheet->ConditionalFormatting().RuleCount(); ++r) {
      SpreadSheetCustomConditionalFormattingRule* rule = sheet->ConditionalFormatting().GetRule(r);
      out += " R" + Narrow(rule->ClassName()) + ":" + Narrow(rule->Areas().ToString());
      // The stop count belongs to icon sets alone; other rules fail the cast and add just their
      // class name and areas.
      if (auto* icons = dynamic_cast<SpreadSheetConditionalFormattingRuleIconSet*>(rule))
        out += "/" + std::to_string(icons->StopCount());
    }
    // Walks the top level of the group tree and shows nesting through the count of each group
    // found there, without descending. Rows and columns share the lambda because both are
    // SpreadSheetTableItems.
    const auto groups = [&](SpreadSheetTableItems& items) {
      for (int32_t g = 0; g < items.Groups().Count(); ++g)
        out += " G" + std::to_string(items.Groups().Items(g)->StartIndex()) + "-" +
               std::to_string(items.Groups().Items(g)->FinishIndex()) + "/" +
               std::to_string(items.Groups().Items(g)->Count());
    };
    groups(sheet->Rows());
    groups(sheet->Columns());
    for (SpreadSheetTableColumn* c = sheet->Columns().First(); c; c = c->Next())
      out += " c" + std::to_string(c->Index()) + ":" + std::to_string(c->Size());
    out += " F" + std::to_string(sheet->FrozenRow()) + "," + std::to_string(sheet->FrozenColumn());
    out += " copies" + std::to_string(sheet->OptionsPrint().Printing().Copies);
    if (sheet->OptionsPrint().Source().Area().Assigned())
      out += " print" +
             Narrow(AreaToReferenceTextNoSheet(sheet->OptionsPrint().Source().Area().Rect()));
    out += sheet->OptionsProtection().Protected() ? " protected" : "";
    // The cast yields null for an absent protection info as well as for one of another type, so a
    // sheet without strong protection adds no hash part.
    if (auto* strong = dynamic_cast<SpreadSheetStrongProtectionInfo*>(
            sheet->OptionsProtection().ProtectionInfo().get()))
      out += " sha" + std::to_string(static_cast<int>(strong->HashAlgorithm())) + "/" +
             Narrow(strong->HashValueAsString()) + "/" + std::to_string(strong->SpinCount());
    for (int32_t k = 0; k < sheet->Containers().Count(); ++k) {
      SpreadSheetContainer* c = sheet->Containers().Items(k);
      // Bounds are calculated afresh instead of reading the stored anchors, so the text also
      // depends on row and column sizes. Two workbooks match here only when those sizes agree.
      const core::Rect b = c->Calculator().CalculateBounds();
      out += " C" + Narrow(c->ClassName()) + ":" + Narrow(c->Name()) + "@" +
             std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Right) +
             "," + std::to_string(b.Bottom);
      if (c->Hyperlink()) out += ">" + Narrow(c->Hyperlink()->Value());
      if (auto* box = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(c))
        out += "'" + Narrow(box->CustomTextBox().TextAsString()) + "'";
      // A comment container may have no cell; it then gives an empty reference after the "#"
      // instead of dereferencing null.
      if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(c))
        out += "#" + Narrow(comment->Cell() ? comment->Cell()->GetReference() : String()) + ":" +
               Narrow(comment->Author());
    }
  }
  for (int32_t i = 0; i < book.DefinedNames().Count(); ++i)
    out += " N" + Narrow(book.DefinedNames().GetItem(i)->Caption()) + "=" +
           Narrow(book.DefinedNames().GetItem(i)->Reference());
  out += " title:" + Narrow(book.OptionsMetadata().Text(SpreadSheetOptionsMetadata::Title));
  out += " active:" + std::to_string(book.ActiveSheetIndex());
  return out;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own blank workbook.
// The format registration is done once for the suite, before the first test, and is shared through
// the repository singleton.
class BinaryFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }

  // A workbook holding every kind of content.
  void Fill(CustomSpreadSheet& b) {
    SpreadSheetTableView* s = b.ActiveSheetAsTable();
    s->SetCaption(u"Data");
    // As a double the sum is 0.30000000000000004, not 0.3, so the cell holds a value that needs
    // its full precision.
    s->CreateCell(u"A1")->SetAsFloat(0.1 + 0.2);
    s->CreateCell(u"A2")->SetText(u"text");
    // The name Total is defined near the end of Fill, so this formula is entered while the name is
    // still unknown.
    s->CreateCell(u"A3")->SetText(u"=A1*2+Total");
    s->CreateCell(u"B1")->SetAsBoolean(true);
    SpreadSheetCell* styled = s->CreateCell(u"B2");
    styled->SetAsFloat(3.5);
    styled->Style().BeginUpdate();
    styled->Style().Brush().SetBackgroundColor(0x00FF00);
    styled->Style().DataFormat().SetFormatCode(u"0.00%");
    styled->Style().Font().SetSize(14);
    styled->Style().EndUpdate();
    s->MergedCells().Add(u"C1:D2");
    s->Rows().Groups().Add(3, 8);
    s->Rows().Groups().Add(4, 5);
    s->Columns().CreateColumn(2)->SetSize(120);
    s->FreezePanes(1, 1);
    s->Hyperlinks().Add(u"E1")->SetValue(u"https://example.org/");
    s->ConditionalFormatting().Add(
        u"A1:A9", &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
    // The downcast relies on Add returning the object made by the factory passed to it, here an
    // icon set.
    auto* icons =
        static_cast<SpreadSheetConditionalFormattingRuleIconSet*>(s->ConditionalFormatting().Add(
            u"B1:B9", &SpreadSheetConditionalFormattingRuleIconSet::Create));
    icons->SetStopCount(5);
    // Chosen not to fit in one byte. Version 17 has to bring back 300, while the version 16 layout
    // keeps 300 % 256 = 44, which another test expects.
    s->OptionsPrint().Printing().Copies = 300;
    s->OptionsPrint().Source().Area().SetRect(Area{0, 0, 4, 9});
    auto strong = std::make_shared<SpreadSheetStrongProtectionInfo>();
    strong->SetHashAlgorithm(platform::crypto::HashAlgorithmType::SHA512);
    strong->SetHashValueAsString(u"AAECAwQFBgc=");
    strong->SetSaltValueAsString(u"CAkKCw==");
    strong->SetSpinCount(100000);
    s->OptionsProtection().SetProtectionInfo(strong);
    s->OptionsProtection().SetProtected(true);
    SpreadSheetContainer* picture =
        s->Containers().Add(&SpreadSheetPictureContainer::CreateInstance);
    picture->SetName(u"Picture 1");
    picture->Calculator().UpdateAnchors(core::Rect{100, 45, 230, 120});
    SpreadSheetContainer* shape = s->Containers().Add(&SpreadSheetShapeContainer::CreateInstance);
    shape->SetName(u"Shape");
    shape->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
    shape->Calculator().UpdateAnchors(core::Rect{300, 300, 400, 350});
    // The right and bottom edges lie before the left and top ones, so the area is empty and the
    // link covers no cell. It lives in the sheet's hyperlink list and is reached through the
    // shape, so Describe prints it in both places.
    SpreadSheetHyperlink* link = s->Hyperlinks().Add(Area{0, 0, -1, -1});
    link->SetValue(u"mailto:someone@example.org");
    shape->SetHyperlink(link);
    // Row 1, column 1 is B2, the cell styled above. Asking for it again must leave its content
    // alone: the version 16 test still reads 3.5 there.
    SpreadSheetCommentContainer* comment = s->Containers().AddCommentContainer(s->CreateCell(1, 1));
    comment->SetAuthor(u"Ann");
    auto* box = static_cast<SpreadSheetTextBoxContainer*>(
        s->Containers().Add(&SpreadSheetTextBoxContainer::CreateInstance));
    box->SetName(u"Note");
    box->TextBox().SetTextAsString(u"boxed text");
    box->Calculator().UpdateAnchors(core::Rect{500, 40, 600, 90});
    auto* second = static_cast<SpreadSheetTableView*>(b.AddSheet(u"Hidden"));
    // Reads across sheets, so the reference to Data has to survive in a sheet that is stored
    // separately and hidden.
    second->CreateCell(u"A1")->SetText(u"=Data!A1");
    second->SetVisible(false);
    b.DefinedNames().Add(u"Total", u"=Data!$A$1");
    b.OptionsMetadata().SetText(SpreadSheetOptionsMetadata::Title, u"Report");
    // Set last, so the active index in the text does not depend on what adding or hiding the
    // second sheet did to the selection.
    b.SetActiveSheet(s);
    // Row heights as a load leaves them.
    for (int32_t i = 0; i < b.SheetCount(); ++i) b.Sheets(i)->UpdateRowHeights();
  }

  // No format is named, and the result is the native one: the round trip test checks its signature
  // and version byte.
  std::vector<uint8_t> Save(CustomSpreadSheet& b) {
    core::MemoryStream stream;
    b.SaveToStream(stream);
    return stream.Data();
  }

  CustomSpreadSheet book;
};

TEST_F(BinaryFormatTest, EveryKindOfContentRoundTrips) {
  Fill(book);
  const std::string expected = Describe(book);
  const std::vector<uint8_t> bytes = Save(book);
  // The signature takes 8 bytes and the version 4, so anything beyond 12 bytes is workbook
  // content. The version is little-endian, which puts its low byte at offset 8.
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(std::memcmp(bytes.data(), "QVSSv2BF", 8), 0);
  EXPECT_EQ(bytes[8], 17);
  CustomSpreadSheet copy;
  core::MemoryStream stream(bytes);
  copy.LoadFromStream(stream);
  EXPECT_EQ(Describe(copy), expected);
  // These searches look at the expected text itself. If Fill or Describe stopped covering one of
  // these items, both texts would lack it and the comparison above would still pass.
  EXPECT_NE(expected.find("copies300"), std::string::npos);
  EXPECT_NE(expected.find("/5"), std::string::npos);
  EXPECT_NE(expected.find("sha14/AAECAwQFBgc=/100000"), std::string::npos) << expected;
  // Loading creates cells, styles and names, yet must count neither as an edit nor as undoable
  // actions.
  EXPECT_FALSE(copy.Modified());
  EXPECT_EQ(copy.History().UndoActionCount(), 0);
  // The "Data" block carries the same content.
  core::MemoryStream block;
  book.WriteData(block);
  // Writing leaves the position at the end of the block, so it has to go back before reading.
  block.Seek(0, core::SeekOrigin::Begin);
  CustomSpreadSheet fromBlock;
  fromBlock.ReadData(block);
  EXPECT_EQ(Describe(fromBlock), expected);
  // Six bytes cannot even hold the 12-byte header. The read must raise and leave fromBlock with
  // the content of the successful read before it.
  core::MemoryStream shortBlock(std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 1, 2});
  EXPECT_THROW(fromBlock.ReadData(shortBlock), SpreadSheetFormatError);
  EXPECT_EQ(Describe(fromBlock), expected);
}

// A minimal stream of an older version (before 12): one sheet with one number in A1, its
// rows nested `depth` groups deep.
std::vector<uint8_t> OldStream(int32_t version, int32_t depth = 0) {
  // The stream is written field by field because the layout has no names or tags: position alone
  // gives a value its meaning. A field added, dropped or moved shifts everything after it. The
  // version conditions mark where a layout grew; version 6, for example, skips the fields that
  // came with 7, 9 and 10.
  core::MemoryStream stream;
  stream.WriteBuffer("QVSSv2BF", 8);
  Writer w(stream, version);
  w.WriteInteger(version);
  // This marker starts at offset 12, directly after the header.
  w.WriteMarker();
  w.WriteInteger(0);  // 1900
  w.WriteInteger(0);  // A1
  for (int i = 0; i < 8; ++i) w.WriteBoolean(i < 6);
  w.WriteInteger(100);
  if (version >= 9) {
    w.WriteBoolean(true);
    w.WriteBoolean(false);
  }
  w.WriteMarker();
  w.WriteInteger(0);  // external links
  // The default style's record in the layout of the version.
  w.WriteMarker();
  w.WriteInteger(1);
  w.WriteByte(1);
  w.WriteInteger(static_cast<int32_t>(clDefault));
  w.WriteInteger(11);
  w.WriteWideString(u"Calibri");
  w.WriteByte(0);
  w.WriteByte(0);
  if (version >= 10) w.WriteByte(0);
  w.WriteInteger(static_cast<int32_t>(clDefault));
  w.WriteInteger(static_cast<int32_t>(clDefault));
  w.WriteByte(0);
  for (int side = 0; side < 4; ++side) {
    w.WriteInteger(static_cast<int32_t>(clDefault));
    w.WriteByte(0);
    if (version >= 16) w.WriteBoolean(false);
  }
  w.WriteWideString(u"General");
  w.WriteInteger(0);
  w.WriteByte(0);
  w.WriteByte(0);
  w.WriteInteger(0);
  w.WriteInteger(0);
  w.WriteByte(1);
  w.WriteMarker();
  w.WriteInteger(1);
  w.WriteMarker();
  w.WriteWideString(u"TqeSpreadSheetTableView");
  w.WriteWideString(u"Old");
  w.WriteBoolean(true);
  for (int32_t v : {-1, -1, 100, 2, 2, 2}) w.WriteInteger(v);
  for (int32_t v : {85, 20, 2, 2}) w.WriteInteger(v);
  w.WriteBoolean(false);
  w.WriteInteger(2);
  if (version >= 13) w.WriteInteger(2);
  if (version >= 9) {
    // Thirteen booleans came with version 9, twelve here and one below. A version 6 stream goes
    // straight on to the columns and rows.
    for (int i = 0; i < 12; ++i) w.WriteBoolean(false);
    w.WriteBoolean(false);
  }
  // The first pass writes the columns, the second the rows; only the rows receive nested groups.
  for (int items = 0; items < 2; ++items) {
    w.WriteMarker();
    w.WriteInteger(items == 0 ? 85 : 20);
    w.WriteInteger(0);
    if (version >= 5) {
      w.WriteMarker();
      // Each level writes a count of 1 and its one group, and the next level's count follows as
      // that group's children. The 0 after the loop closes the innermost group. Depth 3 gives
      // three records and then 0; depth 0 gives the bare 0, meaning no groups.
      for (int32_t d = 0; items == 1 && d < depth; ++d) {
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteInteger(100);
        w.WriteBoolean(false);
      }
      w.WriteInteger(0);
    }
  }
  w.WriteInteger(1);  // one row
  w.WriteInteger(0);
  w.WriteInteger(1);
  w.WriteInteger(0);
  w.WriteInteger(0);  // the default style
  // One type byte and ten bytes of payload. The array's unnamed elements are zero, so the
  // little-endian number is 42.
  const uint8_t value[11] = {static_cast<uint8_t>(SpreadSheetCellDataType::cdtInteger), 42};
  w.WriteBytes(value, 11);
  w.WriteInteger(0);  // merges
  w.WriteInteger(0);  // selection
  if (version >= 6) {
    w.WriteMarker();
    w.WriteInteger(0);
  }
  w.WriteInteger(0);  // containers
  w.WriteInteger(0);  // active sheet
  w.WriteMarker();
  w.WriteInteger(0);                    // names
  if (version >= 7) w.WriteInteger(0);  // hyperlinks of the one sheet
  return stream.Data();
}

TEST_F(BinaryFormatTest, OlderVersionsReadAndOutOfRangeVersionsAreRefused) {
  // The three versions lie on different sides of the layout steps: 6 comes before the hyperlinks
  // of 7, 9 has the added booleans, and 11 also has the style byte of 10.
  for (int32_t version : {6, 9, 11}) {
    SCOPED_TRACE(version);
    core::MemoryStream stream(OldStream(version));
    CustomSpreadSheet old;
    old.LoadFromStream(stream);
    ASSERT_EQ(old.SheetCount(), 1);
    EXPECT_EQ(old.ActiveSheetAsTable()->GetCell(0, 0)->GetAsInteger(), 42);
    EXPECT_EQ(Narrow(old.ActiveSheetAsTable()->GetCaption()), "Old");
  }
  // A version 16 stream from the writer: the copy count in one byte, the protection as its
  // password, icon sets without their stop count.
  Fill(book);
  {
    core::MemoryStream stream;
    // The writer is used directly because saving through the workbook gives version 17.
    SpreadSheetBinaryWriter(&book, stream, 16).WriteData();
    EXPECT_EQ(stream.Data()[8], 16);
    stream.Seek(0, core::SeekOrigin::Begin);
    CustomSpreadSheet v16;
    v16.LoadFromStream(stream);
    EXPECT_EQ(v16.ActiveSheetAsTable()->OptionsPrint().Printing().Copies, 300u % 256);
    EXPECT_EQ(v16.ActiveSheetAsTable()->GetCell(1, 1)->GetAsFloat(), 3.5);
  }
  // The nearest values outside 1 to 17. Changing the low byte is enough, as the other three bytes
  // of the version are zero.
  for (uint8_t version : {0, 18}) {
    std::vector<uint8_t> bytes = Save(book);
    bytes[8] = version;
    core::MemoryStream stream(bytes);
    CustomSpreadSheet refused;
    EXPECT_FALSE(SpreadSheetBinaryFormat::Instance().CanReadFromStream(stream));
    // Naming the format makes the refusal come from the native format itself, not from a search
    // that finds no match.
    EXPECT_THROW(refused.LoadFromStream(stream, &SpreadSheetBinaryFormat::Instance()),
                 SpreadSheetFormatError);
  }
}

TEST_F(BinaryFormatTest, FilesHoldFormulasInTheInvariantLanguage) {
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  sheet.CreateCell(0, 0)->SetAsFloat(2);
  sheet.CreateCell(0, 1)->SetText(u"=SUM(A1,3)");
  book.DefinedNames().Add(u"Twice", u"=Sheet1!$A$1*2");
  // The workbook speaks R1C1 with ";" between arguments; the file does not.
  book.OptionsView().SetR1C1Reference(true);
  book.FormatSettings().SetListSeparator(u';');
  book.FormatSettings().RebuildBreakChars();
  // The formula was entered as A1 text with a comma, and the same cell now shows the new settings
  // without being entered again. From B1, RC[-1] means the same row, one column to the left.
  EXPECT_EQ(sheet.GetCell(0, 1)->GetAsFormula()->AsText(), u"=SUM(RC[-1];3)");
  const std::vector<uint8_t> bytes = Save(book);
  CustomSpreadSheet copy;
  core::MemoryStream stream(bytes);
  copy.LoadFromStream(stream);
  EXPECT_TRUE(copy.OptionsView().R1C1Reference());
  // The reference style travels with the file and is switched back so the text can be compared in
  // A1 style. The ";" does not travel: the copy shows a comma.
  copy.OptionsView().SetR1C1Reference(false);
  SpreadSheetCell* cell = copy.ActiveSheetAsTable()->GetCell(0, 1);
  ASSERT_TRUE(cell && cell->IsFormula());
  EXPECT_EQ(cell->GetAsFormula()->AsText(), u"=SUM(A1,3)");
  EXPECT_EQ(cell->GetAsFloat(), 5);
  EXPECT_EQ(copy.DefinedNames().GetName(0)->Reference(), u"=Sheet1!$A$1*2");
}

TEST_F(BinaryFormatTest, DamagedStreamsRaiseAndKeepThePreviousWorkbook) {
  Fill(book);
  const std::string before = Describe(book);
  const std::vector<uint8_t> good = Save(book);
  // All damaged streams are loaded into the same book, one after another, so a partial change by
  // any of them would also fail the later comparisons. The workbook must report itself unmodified
  // with an empty undo history, even though Fill edited it.
  const auto expectRefused = [&](std::vector<uint8_t> bytes) {
    core::MemoryStream stream(bytes);
    EXPECT_THROW(book.LoadFromStream(stream, &SpreadSheetBinaryFormat::Instance()),
                 SpreadSheetFormatError);
    EXPECT_EQ(Describe(book), before);
    EXPECT_FALSE(book.Modified());
    EXPECT_EQ(book.History().UndoActionCount(), 0);
  };
  // Cut short at every 97th byte.
  for (size_t cut = 12; cut < good.size(); cut += 97)
    expectRefused(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
  // A broken marker.
  std::vector<uint8_t> marker = good;
  // Flipping all eight bits changes the byte whatever its value was.
  marker[12] ^= 0xFF;
  expectRefused(marker);
  // More cells than the load may create: the message names the limit.
  {
    core::MemoryStream stream(good);
    CustomSpreadSheet target;
    target.ClearAll();  // as a load leaves it for its reader
    SpreadSheetBinaryReader reader(&target, stream);
    // The limit must be set before ReadData. Fill puts five cells with content on the first sheet
    // alone, so 3 is exceeded.
    reader.MaxCells = 3;
    try {
      reader.ReadData();
      // Reached only if nothing was thrown; otherwise a missing error would pass unnoticed, since
      // the other check sits in the handler.
      ADD_FAILURE() << "no error";
    } catch (const SpreadSheetReaderError& e) {
      // The spaces make the search match the number by itself, not a digit within 13 or 30.
      EXPECT_NE(core::U8(e.Message()).find(" 3 "), std::string::npos) << core::U8(e.Message());
    }
  }

  // 10,000 nested groups and a rule size of 0, each in a sheet of its own making.
  CustomSpreadSheet source;
  source.ActiveSheetAsTable()->ConditionalFormatting().Add(
      u"A1", &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
  std::vector<uint8_t> bytes = Save(source);
  const std::u16string className = u"TqeSpreadSheetConditionalFormattingRuleAboveOrBelowAverage";
  std::vector<uint8_t> name;
  // Strings are stored as UTF-16 with the low byte first, so the name is turned into the same
  // bytes to find it in the stream.
  for (char16_t c : className) {
    name.push_back(static_cast<uint8_t>(c));
    name.push_back(static_cast<uint8_t>(c >> 8));
  }
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  // Fatal on purpose: the offset computed below is meaningless if the name was not found.
  ASSERT_NE(at, bytes.end());
  std::vector<uint8_t> zeroSize = bytes;
  // The rule's four-byte size directly follows its class name. The position is taken as an offset
  // because the iterator belongs to bytes, not to the copy.
  std::memset(&zeroSize[static_cast<size_t>(at - bytes.begin()) + name.size()], 0, 4);
  expectRefused(zeroSize);

  expectRefused(OldStream(6, 10000));
  core::MemoryStream shallow(OldStream(6, 3));
  CustomSpreadSheet b;
  b.LoadFromStream(shallow);
  // Count covers the top level, so three groups nested in one another count as 1. Moderate nesting
  // still loads, while 10,000 levels are refused.
  EXPECT_EQ(b.ActiveSheetAsTable()->Rows().Groups().Count(), 1);
}

TEST_F(BinaryFormatTest, RepositoryFindsFiltersLoadsAndSaves) {
  SpreadSheetFormatsRepository& repository = SpreadSheetFormatsRepository::Instance();
  const SpreadSheetCustomFormat* format = nullptr;
  // The extension matches regardless of case. The next two paths have none: a dot in a directory
  // name must not be taken for one.
  EXPECT_TRUE(repository.Find(u"/tmp/Book.BIN", format));
  EXPECT_EQ(format, &SpreadSheetBinaryFormat::Instance());
  EXPECT_FALSE(repository.Find(u"/tmp/book", format));
  EXPECT_FALSE(repository.Find(u"/tmp.d/book", format));
  // Whole strings are compared, so the order of the formats counts too. The two lists differ:
  // *.ods is offered for opening only, *.htm, *.html, *.txt and *.xml for saving only.
  EXPECT_EQ(repository.GetOpenDialogFilter(),
            u"All Supported|*.xlsx;*.xltx;*.xls;*.xlt;*.csv;*.ods;|"
            u"Excel Workbook (*.xlsx)|*.xlsx|Excel Template (*.xltx)|*.xltx|"
            u"Excel 97-2003 Workbook (*.xls)|*.xls|Excel 97-2003 Template (*.xlt)|*.xlt|Comma "
            u"delimited (*.csv)|*.csv|OpenDocument SpreadSheet (*.ods)|*.ods|");
  EXPECT_EQ(repository.GetSaveDialogFilter(),
            u"Excel Workbook (*.xlsx)|*.xlsx|Excel "
            u"Template (*.xltx)|*.xltx|Excel 97-2003 Workbook (*.xls)|*.xls|Excel 97-2003 "
            u"Template (*.xlt)|*.xlt|Comma delimited (*.csv)|*.csv|Web Page (*.htm)|*.htm|Web "
            u"Page (*.html)|*.html|Text Document (*.txt)|*.txt|XML Document (*.xml)|*.xml|");

  test::TempDir dir;
  Fill(book);
  const std::string expected = Describe(book);
  const String path = dir.Path() + u"/book.bin";
  book.SaveToFile(path);
  // Unknown extension, native content: found by content.
  const String renamed = dir.Path() + u"/book.dat";
  core::WriteFileAtomic(renamed, core::ReadFileBytes(path));
  CustomSpreadSheet loaded;
  loaded.LoadFromFile(renamed);
  EXPECT_EQ(Describe(loaded), expected);
  // Saving to an unregistered extension creates nothing.
  EXPECT_THROW(book.SaveToFile(dir.Path() + u"/book.xyz"), SpreadSheetFormatError);
  // The format has to be found before the target is created, or an empty file would remain after
  // the error.
  EXPECT_FALSE(core::FileExists(dir.Path() + u"/book.xyz"));
  // A writer failing midway leaves the old file byte for byte.
  const std::vector<uint8_t> old = core::ReadFileBytes(path);
  struct FailingFormat final : SpreadSheetCustomFormat {
    struct FailingWriter final : SpreadSheetCustomWriter {
      FailingWriter(CustomSpreadSheet* b, core::Stream& s) : SpreadSheetCustomWriter(b, s, 1) {}
      void WriteData() override {
        // Some bytes go out before the error, so a save writing straight into the target file
        // would already have damaged it.
        Stream().WriteBuffer("partial", 7);
        throw SpreadSheetFormatError(u"disk full");
      }
    };
    std::unique_ptr<SpreadSheetCustomWriter> CreateWriter(CustomSpreadSheet* b,
                                                          core::Stream& s) const override {
      return std::make_unique<FailingWriter>(b, s);
    }
    bool HasWriter() const override { return true; }
    String GetExt() const override { return u".fail"; }
  } failing;
  // The repository is shared by the whole process and is given the address of a local object, so
  // Unregister must run before the test ends. The checks in between are EXPECT, which continue
  // after a failure; an ASSERT would return early and leave the pointer registered.
  repository.Register(&failing);
  const String failPath = dir.Path() + u"/book.fail";
  core::WriteFileAtomic(failPath, old);
  EXPECT_THROW(book.SaveToFile(failPath), SpreadSheetFormatError);
  EXPECT_EQ(core::ReadFileBytes(failPath), old);
  repository.Unregister(&failing);
  // A stream nothing recognises.
  core::MemoryStream junk(std::vector<uint8_t>{1, 2, 3});
  // Three bytes are shorter than the native signature. With no format named, the search has to end
  // in an error and leave the loaded workbook as it was.
  EXPECT_THROW(loaded.LoadFromStream(junk), SpreadSheetFormatError);
  EXPECT_EQ(Describe(loaded), expected);
}

}  // namespace
}  // namespace qv::sheet

// The objects of the XLS reader: pictures, shapes, text boxes, comments and conditional
// formats our writer saves read back, records built here for the property, anchor and rule
// cases, damaged drawing data, and the objects of an XLS file that LibreOffice writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/zlib_streams.h"
#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using DrwAnchor = SpreadSheetContainerAnchorType;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPPenStyle;
using platform::graphics::Image;
using platform::graphics::ImageDataFormat;
using DrwBytes = std::vector<uint8_t>;

// Hands the load straight to SpreadSheetXLSReader, so the tests built on DrwLoad run that reader
// on the bytes without going through a lookup of the format.
class DrwReaderFormat final : public SpreadSheetCustomFormat {
 public:
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override {
    return std::make_unique<SpreadSheetXLSReader>(book, stream);
  }
  bool HasReader() const override { return true; }
};

// Loads a book from bytes in memory. The format object is static, so the pointer given to
// LoadFromStream stays valid after the load, and the seek makes reading start at the first byte
// wherever the stream's constructor leaves the position.
void DrwLoad(CustomSpreadSheet& book, const DrwBytes& bytes) {
  static const DrwReaderFormat format;
  core::MemoryStream stream(bytes);
  stream.Seek(0, core::SeekOrigin::Begin);
  book.LoadFromStream(stream, &format);
}

// Runs the XLS writer directly into memory. The bytes are returned by value, so they outlive the
// local stream and can go straight into DrwLoad.
DrwBytes DrwSave(CustomSpreadSheet& book) {
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&book, stream);
  writer.WriteData();
  return stream.Data();
}

// Appends the low `bytes` bytes of the value, least significant first: 0x00EC in two bytes becomes
// EC 00. Higher bits are dropped without notice, and `bytes` must not exceed 4, the width of the
// value.
void DrwPut(DrwBytes& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Joins the parts in the order given. An empty part adds nothing, which DrwShape uses to leave out
// the anchor.
DrwBytes DrwCat(std::initializer_list<DrwBytes> parts) {
  DrwBytes out;
  for (const DrwBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An Office drawing record.
DrwBytes Mso(uint8_t version, uint16_t instance, uint16_t type, const DrwBytes& data) {
  DrwBytes out;
  // The version takes the low 4 bits and the instance the 12 above them: version 3 with instance 1
  // gives 0x0013, stored as 13 00.
  DrwPut(out, uint32_t(version | (instance << 4)), 2);
  DrwPut(out, type, 2);
  // The length counts the data without these 8 header bytes. Nested records come out right because
  // the inner ones are complete before the outer one measures them.
  DrwPut(out, uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// One entry of a shape's property table. When Complex holds bytes, Value is ignored: the entry
// then carries their count, and the bytes themselves follow the table.
struct DrwProperty {
  uint16_t ID;
  uint32_t Value;
  DrwBytes Complex = {};
};

// A shape container: FSP of the shape type, its properties, an anchor when `options` is
// not negative (B2 to D6, with offsets of half the cells), and the client data.
DrwBytes DrwShape(uint16_t shapeType, const std::vector<DrwProperty>& properties,
                  int32_t options = 0) {
  // Every shape built here gets the same identifier, 1025, so a test tells shapes apart by the OBJ
  // record that follows each one and not by this number.
  DrwBytes fsp;
  DrwPut(fsp, 1025, 4);
  DrwPut(fsp, 0x0A00, 4);
  // Two buffers, because the fixed 6-byte entries must stand together at the front and the
  // variable data comes after the last of them, in the order of the entries that own it.
  DrwBytes fopt, complex;
  for (const DrwProperty& p : properties) {
    DrwPut(fopt, p.ID, 2);
    // For a complex property this field is a byte count: the gradient case below has 14 bytes of
    // data, so 14 is written here and the reader must take 14 bytes from the tail.
    DrwPut(fopt, p.Complex.empty() ? p.Value : uint32_t(p.Complex.size()), 4);
    complex.insert(complex.end(), p.Complex.begin(), p.Complex.end());
  }
  fopt.insert(fopt.end(), complex.begin(), complex.end());
  DrwBytes anchor;
  // After the options come column, offset, row, offset for the first corner and the same for the
  // second. Columns are divided into 1024 parts and rows into 256, so 512 and 128 are halves;
  // columns 1 and 3 with rows 1 and 5 give B2 and D6.
  for (uint32_t v : {uint32_t(options), 1u, 512u, 1u, 128u, 3u, 512u, 5u, 128u})
    DrwPut(anchor, v, 2);
  // The instance field has a different use in each record: in the FSP it carries the shape type,
  // in the property table the number of entries. The reader needs that number to know where the
  // complex data starts.
  return Mso(
      15, 0, 0xF004,
      DrwCat({Mso(2, shapeType, 0xF00A, fsp), Mso(3, uint16_t(properties.size()), 0xF00B, fopt),
              options >= 0 ? Mso(0, 0, 0xF010, anchor) : DrwBytes{}, Mso(0, 0, 0xF011, {})}));
}

// An OBJ record: a common block whose stated size 18 is made up of type, id and flags (6 bytes)
// and 12 zero bytes, then 4 zero bytes that end the list. The id is what a NOTE record uses to
// name its object.
DrwBytes DrwObj(uint16_t type, uint16_t id) {
  DrwBytes out;
  for (uint32_t v : {0x15u, 18u, uint32_t(type), uint32_t(id), 0x6011u}) DrwPut(out, v, 2);
  out.resize(out.size() + 12);
  DrwPut(out, 0, 4);
  return out;
}

// A NOTE record with a one-byte-per-character author. It places the object `id` at the row and
// column; options 2 makes the comment visible and 0 leaves it hidden. The zero before the name
// marks the narrow characters, and another zero byte closes the record.
DrwBytes DrwNote(uint16_t row, uint16_t column, uint16_t options, uint16_t id,
                 const std::string& author) {
  DrwBytes out;
  for (uint32_t v :
       {uint32_t(row), uint32_t(column), uint32_t(options), uint32_t(id), uint32_t(author.size())})
    DrwPut(out, v, 2);
  out.push_back(0);
  out.insert(out.end(), author.begin(), author.end());
  out.push_back(0);
  return out;
}

// A workbook of one sheet whose substream holds the records; the drawing group (when
// given) in the globals.
DrwBytes DrwWorkbook(const DrwBytes& drawingGroup,
                     const std::vector<std::pair<uint16_t, DrwBytes>>& records) {
  DrwBytes s;
  // Writes id, size and data as one record. The size field has 16 bits and nothing is split into
  // CONTINUE records, so a test that needs those adds them itself as separate entries.
  const auto record = [&s](uint16_t id, const DrwBytes& data) {
    DrwPut(s, id, 2);
    DrwPut(s, uint32_t(data.size()), 2);
    s.insert(s.end(), data.begin(), data.end());
  };
  const DrwBytes bof = {0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  record(0x0809, bof);
  // The first four data bytes of the next record hold the position of the sheet's substream. The 4
  // added here skips that record's id and size: the BOF record takes 20 bytes, so the field lies
  // at 24.
  const size_t offsetField = s.size() + 4;
  record(0x0085, {0, 0, 0, 0, 0, 0, 1, 0, 'S'});
  if (!drawingGroup.empty()) record(0x00EB, drawingGroup);
  record(0x000A, {});
  // The position is known only once the globals are finished, so it is patched in afterwards.
  // Without a drawing group the globals take 20 + 13 + 4 bytes and the sheet starts at 37.
  const uint32_t at = uint32_t(s.size());
  for (int b = 0; b < 4; ++b) s[offsetField + b] = uint8_t(at >> (8 * b));
  DrwBytes sheetBof = bof;
  // The same BOF with another substream type: 0x05 marks the globals and 0x10 a worksheet.
  sheetBof[2] = 0x10;
  record(0x0809, sheetBof);
  for (const auto& [id, data] : records) record(id, data);
  record(0x000A, {});
  // The records must lie in a compound file under the stream name Workbook, since the tests give
  // the reader a whole XLS file and not a bare record stream.
  platform::storage::CompoundFileWriter document;
  document.AddStream(document.Root(), u"Workbook", s);
  core::MemoryStream out;
  document.Save(out);
  return out.Data();
}

// A drawing group whose blip store holds one blip record.
DrwBytes DrwBlipStore(const DrwBytes& blip) {
  // The fixed part of a store entry is 36 bytes, with the blip record right after it. The two type
  // bytes stay the same for the DIB and the metafile used below, so those tests pass only if the
  // kind of picture is taken from the blip record itself.
  DrwBytes entry(36, 0);
  entry[0] = entry[1] = 6;
  // The store's instance is its number of entries, here 1. Shapes refer to entries counting from
  // 1, so the property value 1 in the tests means this blip.
  return Mso(15, 0, 0xF000, Mso(15, 1, 0xF001, Mso(2, 6, 0xF007, DrwCat({entry, blip}))));
}

// Gives null when the object at the index is not a shape container. Text boxes are shape
// containers too, so callers may cast the result further down.
SpreadSheetShapeContainer* DrwShapeAt(CustomSpreadSheet& book, int32_t index) {
  return dynamic_cast<SpreadSheetShapeContainer*>(
      book.ActiveSheetAsTable()->Containers().Items(index));
}

// Each test gets a fresh fixture, so changes to `source` do not carry over. `sheet` points into
// `source` and is initialised from it, so `source` has to stay declared first.
class XlsReaderObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }

  CustomSpreadSheet source;
  SpreadSheetTableView* sheet = source.ActiveSheetAsTable();
  // The pixels are encoded and loaded again so that the image holds real JPEG bytes. JPEG loses
  // detail, so the round trip is checked on these encoded bytes rather than on pixels.
  std::unique_ptr<Image> jpeg = [] {
    Image pixels;
    pixels.SetBitmap(platform::imaging::Bitmap(8, 6, 0xFF3366CC));
    auto image = std::make_unique<Image>();
    image->LoadFromBytes(pixels.Encode(ImageDataFormat::Jpeg));
    return image;
  }();

  // Adds a container of class `kind` and places it by pixel bounds. The cast to T is not checked,
  // so `kind` must be the CreateInstance of T or of a class derived from it. The anchor type is
  // set before the bounds are turned into anchors, and both changes share one update.
  template <class T>
  T* Add(SpreadSheetContainerClass kind, const core::Rect& bounds, DrwAnchor type) {
    auto* c = static_cast<T*>(sheet->Containers().Add(kind));
    c->BeginUpdate();
    c->SetAnchorType(type);
    c->Calculator().UpdateAnchors(bounds);
    c->EndUpdate();
    return c;
  }

  // A picture, a turned half-transparent shape with a dashed pen, a clear ellipse with a
  // hyperlink, a text box and a comment on B2.
  void Fixture() {
    // The bounds fall inside cells on purpose: with 85-pixel columns and 20-pixel rows, (100, 45)
    // is 15 pixels into column B and 5 into row 3, so the offsets have to survive along with the
    // cells. The three anchor types are spread over the first three containers.
    Add<SpreadSheetPictureContainer>(&SpreadSheetPictureContainer::CreateInstance,
                                     {100, 45, 230, 120}, DrwAnchor::catTwoCell)
        ->Picture()
        .SetImage(jpeg.get());
    auto* red = Add<SpreadSheetShapeContainer>(&SpreadSheetShapeContainer::CreateInstance,
                                               {170, 40, 255, 60}, DrwAnchor::catOneCell);
    platform::graphics::GPBrush fill;
    // Shape colours are 0xAARRGGBB: this is red at alpha 0x80, about half opaque.
    fill.Color = 0x80FF0000;
    red->Shape().SetBrush(fill);
    platform::graphics::GPPen pen;
    pen.Style = GPPenStyle::gppsDash;
    pen.Width = 2;
    pen.Brush.Color = 0xFF0000FF;
    red->Shape().SetPen(pen);
    red->BeginUpdate();
    red->Transform().SetRotationAngle(30);
    red->EndUpdate();
    auto* oval = Add<SpreadSheetShapeContainer>(&SpreadSheetShapeContainer::CreateInstance,
                                                {300, 300, 400, 350}, DrwAnchor::catAbsolute);
    oval->Shape().SetShapeType(SpreadSheetShapeType::stEllipse);
    platform::graphics::GPBrush clear;
    clear.Style = GPBrushStyle::gpbsClear;
    oval->Shape().SetBrush(clear);
    oval->SetName(u"Oval 1");
    // The right and bottom edges lie before the left and top, so the area is empty and the link
    // covers no cell. It is tied to the ellipse alone by SetHyperlink below.
    SpreadSheetHyperlink* link = sheet->Hyperlinks().Add(Area{0, 0, -1, -1});
    link->SetValue(u"https://example.com/");
    link->SetScreenTip(u"Go there");
    oval->SetHyperlink(link);
    auto* box = Add<SpreadSheetTextBoxContainer>(&SpreadSheetTextBoxContainer::CreateInstance,
                                                 {400, 100, 500, 160}, DrwAnchor::catTwoCell);
    box->TextBox().SetTextAsString(u"Hello");
    box->TextBox().SetWordWrap(false);
    // Four different values, so that a swap of any two sides shows up after reading.
    box->TextBox().SetContentOffsets({2, 3, 4, 5});
    box->TextBox().SetAlignHorz(Alignment::taCenter);
    box->TextBox().SetAlignVert(VerticalAlignment::taAlignBottom);
    // A comment belongs to a cell, so the cell at row 1, column 1 is created first and handed
    // over.
    SpreadSheetCommentContainer* note =
        sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 1));
    note->SetAuthor(u"Ann");
    note->TextBox().SetTextAsString(u"Note text");
    note->SetVisible(true);
  }
};

TEST_F(XlsReaderObjectsTest, WhatOurWriterSavesReadsBack) {
  Fixture();
  // The bounds are taken from the containers themselves before saving, so the comment, which
  // Fixture gives no bounds, is compared in the same way as the others.
  std::vector<core::Rect> bounds;
  SpreadSheetContainers& written = sheet->Containers();
  for (int32_t i = 0; i < written.Count(); ++i)
    bounds.push_back(written.Items(i)->Calculator().CalculateBounds());
  CustomSpreadSheet book;
  DrwLoad(book, DrwSave(source));
  SpreadSheetContainers& read = book.ActiveSheetAsTable()->Containers();
  ASSERT_EQ(read.Count(), 5);
  // The names are compared because they tell the exact class, where a dynamic_cast would also
  // accept a derived one. The list follows the order in which Fixture adds the objects, and the
  // later checks by index depend on that order too.
  const std::vector<core::String> kinds = {
      u"TqeSpreadSheetPictureContainer", u"TqeSpreadSheetShapeContainer",
      u"TqeSpreadSheetShapeContainer", u"TqeSpreadSheetTextBoxContainer",
      u"TqeSpreadSheetCommentContainer"};
  for (int32_t i = 0; i < read.Count(); ++i) {
    EXPECT_EQ(read.Items(i)->ClassName(), kinds[size_t(i)]) << i;
    EXPECT_EQ(read.Items(i)->AnchorType(), written.Items(i)->AnchorType()) << i;
    // Offsets within cells go through 1/1024 and 1/256 of them: a pixel either way.
    const core::Rect b = read.Items(i)->Calculator().CalculateBounds();
    EXPECT_NEAR(b.Left, bounds[size_t(i)].Left, 1) << i;
    EXPECT_NEAR(b.Top, bounds[size_t(i)].Top, 1) << i;
    EXPECT_NEAR(b.Right, bounds[size_t(i)].Right, 1) << i;
    EXPECT_NEAR(b.Bottom, bounds[size_t(i)].Bottom, 1) << i;
  }
  auto* picture = static_cast<SpreadSheetPictureContainer*>(read.Items(0));
  ASSERT_NE(picture->Picture().ImageHandle(), nullptr);
  // Equal bytes show that the picture passes through writer and reader without being encoded
  // again, which would change a JPEG.
  EXPECT_EQ(picture->Picture().ImageHandle()->Bytes(), jpeg->Data());

  auto* red = DrwShapeAt(book, 1);
  EXPECT_EQ(red->Transform().RotationAngle(), 30);
  // Colour and opacity are separate properties in the drawing record, so the exact match checks
  // both: the red and the alpha of 0x80.
  EXPECT_EQ(red->Shape().Brush().Color, 0x80FF0000u);
  EXPECT_EQ(red->Shape().Brush().Style, GPBrushStyle::gpbsSolid);
  EXPECT_EQ(red->Shape().Pen().Style, GPPenStyle::gppsDash);
  EXPECT_EQ(red->Shape().Pen().Width, 2);
  EXPECT_EQ(red->Shape().Pen().Brush.Color, 0xFF0000FFu);

  auto* oval = DrwShapeAt(book, 2);
  EXPECT_EQ(oval->Shape().ShapeType(), SpreadSheetShapeType::stEllipse);
  EXPECT_EQ(oval->Shape().Brush().Style, GPBrushStyle::gpbsClear);
  EXPECT_EQ(oval->Name(), u"Oval 1");
  // The link must come back attached to the shape, together with its address and tip. The check
  // stops the test before the null pointer would be used.
  ASSERT_NE(oval->Hyperlink(), nullptr);
  EXPECT_EQ(oval->Hyperlink()->Value(), u"https://example.com/");
  EXPECT_EQ(oval->Hyperlink()->ScreenTip(), u"Go there");

  auto* box = static_cast<SpreadSheetTextBoxContainer*>(read.Items(3));
  EXPECT_EQ(box->TextBox().TextAsString(), u"Hello");
  EXPECT_FALSE(box->TextBox().WordWrap());
  EXPECT_EQ(box->TextBox().ContentOffsets(), (core::Rect{2, 3, 4, 5}));
  EXPECT_EQ(box->TextBox().AlignHorz(), Alignment::taCenter);
  EXPECT_EQ(box->TextBox().AlignVert(), VerticalAlignment::taAlignBottom);

  auto* note = static_cast<SpreadSheetCommentContainer*>(read.Items(4));
  ASSERT_NE(note->Cell(), nullptr);
  EXPECT_EQ(note->Cell()->RowIndex(), 1);
  EXPECT_EQ(note->Cell()->ColumnIndex(), 1);
  EXPECT_EQ(note->Author(), u"Ann");
  EXPECT_EQ(note->TextBox().TextAsString(), u"Note text");
  EXPECT_TRUE(note->Visible());
  // Besides being in the list, the comment must be found by its cell, and the lookup has to return
  // this very object.
  EXPECT_EQ(book.ActiveSheetAsTable()->Containers().FindCommentContainer(1, 1), note);
}

TEST_F(XlsReaderObjectsTest, ShapePropertiesAndAnchors) {
  // One shape record with the few properties a case is about, and a check of the container read
  // from it. The check takes a shape container, so the text box cases cast it down.
  struct Case {
    const char* what;
    uint16_t shapeType, objType;
    std::vector<DrwProperty> properties;
    int32_t anchorOptions;
    std::function<void(SpreadSheetShapeContainer&)> check;
  };
  // Angles are fixed-point numbers with 16 fraction bits, hence the shifts. A full turn of 360 is
  // kept as it is, while 420 loses one turn and becomes 60, so the reduction must not turn 360
  // into 0.
  const std::vector<Case> cases = {
      {"the default fill colour gives no fill",
       1,
       2,
       {{0x0181, 0x08000041}},
       0,
       [](SpreadSheetShapeContainer& c) {
         // The top byte 0x08 makes the low bits a palette index instead of an RGB value. The case
         // gives no line property either, and the pen must then come back clear as well.
         EXPECT_EQ(c.Shape().Brush().Style, GPBrushStyle::gpbsClear);
         EXPECT_EQ(c.Shape().Pen().Brush.Style, GPBrushStyle::gpbsClear);
       }},
      {"a palette colour and an opaque line",
       3,
       3,
       {{0x0181, 0x0800000A}, {0x01C0, 0x00FF0000}},
       0,
       [](SpreadSheetShapeContainer& c) {
         EXPECT_EQ(c.Shape().ShapeType(), SpreadSheetShapeType::stEllipse);
         EXPECT_EQ(c.Shape().Brush().Color, 0xFFFF0000u);  // palette entry 10: red
         // RGB values in the record keep red in the lowest byte, so 0x00FF0000 is blue and turns
         // into 0xFF0000FF. The fully opaque alpha is added, as the case states no opacity.
         EXPECT_EQ(c.Shape().Pen().Brush.Color, 0xFF0000FFu);
       }},
      {"an unfilled, unlined shape",
       1,
       2,
       {{0x0181, 0x000000FF}, {0x01C0, 0}, {0x01BF, 0x00100000}, {0x01FF, 0x00080000}},
       0,
       [](SpreadSheetShapeContainer& c) {
         // In the flag properties the high half says which flags are given and the low half their
         // values. 0x00100000 and 0x00080000 each give one flag as off, and that must win over the
         // fill and line colours, which are present.
         EXPECT_EQ(c.Shape().Brush().Style, GPBrushStyle::gpbsClear);
         EXPECT_EQ(c.Shape().Pen().Brush.Style, GPBrushStyle::gpbsClear);
       }},
      {"360 degrees stay",
       1,
       2,
       {{0x0004, 360u << 16}},
       0,
       [](SpreadSheetShapeContainer& c) { EXPECT_EQ(c.Transform().RotationAngle(), 360); }},
      {"420 degrees are 60",
       1,
       2,
       {{0x0004, 420u << 16}},
       0,
       [](SpreadSheetShapeContainer& c) { EXPECT_EQ(c.Transform().RotationAngle(), 60); }},
      // 85-pixel columns and 20-pixel rows: 42.5 rounds to 42.
      {"two-cell from B2 to D6 with half-cell offsets",
       1,
       2,
       {},
       0,
       [](SpreadSheetShapeContainer& c) {
         EXPECT_EQ(c.AnchorType(), DrwAnchor::catTwoCell);
         EXPECT_EQ(c.AnchorPoint1().Cell()->ColumnIndex(), 1);
         EXPECT_EQ(c.AnchorPoint2().Cell()->RowIndex(), 5);
         // The vertical part: 128 of 256 parts of a 20-pixel row is 10.
         EXPECT_EQ(c.AnchorPoint1().Offset(), (core::Point{42, 10}));
       }},
      {"a one-cell anchor has no second cell",
       1,
       2,
       {},
       2,
       [](SpreadSheetShapeContainer& c) {
         EXPECT_EQ(c.AnchorType(), DrwAnchor::catOneCell);
         // The second corner of the record is still needed to work out the size, as the bounds
         // below show, but it must not stay behind as an anchor cell.
         EXPECT_EQ(c.AnchorPoint2().Cell(), nullptr);
         // The corners are 85 + 42 = 127 and 20 + 10 = 30, then 3 × 85 + 42 = 297 and 5 × 20 + 10
         // = 110.
         EXPECT_EQ(c.Calculator().CalculateBounds(), (core::Rect{127, 30, 297, 110}));
       }},
      {"an absolute anchor",
       1,
       2,
       {},
       3,
       [](SpreadSheetShapeContainer& c) {
         EXPECT_EQ(c.AnchorType(), DrwAnchor::catAbsolute);
         // The same rectangle as in the one-cell case: the anchor type changes how the shape is
         // held, not where it lies.
         EXPECT_EQ(c.Calculator().CalculateBounds(), (core::Rect{127, 30, 297, 110}));
       }},
      {"automatic text margins are none",
       202,
       6,
       {{0x00BF, 0x00080008}},
       0,
       [](SpreadSheetShapeContainer& c) {
         // Shape type 202 with object type 6 is read as a text box, which this cast relies on.
         auto& box = static_cast<SpreadSheetTextBoxContainer&>(c);
         EXPECT_EQ(box.TextBox().ContentOffsets(), (core::Rect{0, 0, 0, 0}));
         EXPECT_TRUE(box.TextBox().WordWrap());
       }},
      {"text margins by default",
       202,
       6,
       {{0x0085, 2}},
       0,
       [](SpreadSheetShapeContainer& c) {
         auto& box = static_cast<SpreadSheetTextBoxContainer&>(c);
         // With no margins in the file the format's defaults apply: 0.1 inch at the sides and 0.05
         // inch above and below. At 96 pixels an inch these are 9.6 and 4.8, rounded to 10 and 5.
         EXPECT_EQ(box.TextBox().ContentOffsets(), (core::Rect{10, 5, 10, 5}));
         // The value 2 of property 0x0085 turns wrapping off; the case before leaves the property
         // out and gets wrapping.
         EXPECT_FALSE(box.TextBox().WordWrap());
       }},
      {"a hidden shape",
       1,
       2,
       {{0x03BF, 0x00020002}},
       0,
       [](SpreadSheetShapeContainer& c) { EXPECT_FALSE(c.Visible()); }},
      {"a gradient",
       1,
       2,
       {{0x0181, 0x000000FF},
        {0x0183, 0x00FF0000},
        {0x018B, 90u << 16},
        {0xC197, 0, DrwCat({{1, 0, 1, 0, 8, 0}, {0, 0xFF, 0, 0, 0, 0x80, 0, 0}})}},
       0,
       [](SpreadSheetShapeContainer& c) {
         const auto& brush = c.Shape().Brush();
         EXPECT_EQ(brush.Style, GPBrushStyle::gpbsGradient);
         // The angle of 90 degrees, again with 16 fraction bits, selects the vertical mode.
         EXPECT_EQ(brush.GradientMode, platform::graphics::GPBrushGradientMode::gpbgmVertical);
         // The file lists a single stop, and the reader adds the two ends: the fill colour (red)
         // in front and the background colour (blue) behind. The stop itself is green with
         // position 0x8000 of 0x10000, which is the 0.5 checked below.
         ASSERT_EQ(brush.GradientPoints.size(), 3u);
         EXPECT_EQ(brush.GradientPoints[0].Color, 0xFFFF0000u);
         EXPECT_EQ(brush.GradientPoints[1].Color, 0xFF00FF00u);
         EXPECT_EQ(brush.GradientPoints[1].Offset, 0.5f);
         EXPECT_EQ(brush.GradientPoints[2].Color, 0xFF0000FFu);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CustomSpreadSheet book;
    // The drawing record comes first and the OBJ record right after it, as the pair makes one
    // object. A new book for each case keeps the count at one.
    DrwLoad(book, DrwWorkbook({}, {{0x00EC, DrwShape(c.shapeType, c.properties, c.anchorOptions)},
                                   {0x005D, DrwObj(c.objType, 1)}}));
    // The check below dereferences the container at index 0, so a wrong count has to end the test
    // here.
    ASSERT_EQ(book.ActiveSheetAsTable()->Containers().Count(), 1);
    c.check(*DrwShapeAt(book, 0));
  }
}

TEST_F(XlsReaderObjectsTest, CommentsTextsAndObjectsWithoutContainers) {
  // A comment whose file gives no fill: the tooltip's colour and a black border; its TXO
  // text (with runs of fonts the file lacks), the author in UTF-16.
  {
    DrwBytes txo;
    // The alignment sits above the lowest bit, so 2 << 1 means centred. The 5 is the number of
    // characters and the 16 the size of the runs in bytes; both must agree with the two CONTINUE
    // records below.
    for (uint32_t v : {2u << 1, 0u, 0u, 0u, 0u, 5u, 16u, 0u, 0u, 0u}) DrwPut(txo, v, 2);
    // The leading zero marks one-byte characters and is not part of the five that the TXO counts.
    const DrwBytes text = {0, 'A', 'n', 'n', ':', ' '};
    DrwBytes runs;
    // Two runs of 8 bytes: one from character 0 with font 5, which the workbook does not define,
    // and one at character 5, the end of the text. The missing font must not cost the text.
    for (uint32_t v : {0u, 5u, 0u, 0u, 5u, 0u, 0u, 0u}) DrwPut(runs, v, 2);
    // The author "Aé" in UTF-16.
    const DrwBytes note = {2, 0, 3, 0, 0, 0, 7, 0, 2, 0, 1, 0x41, 0x00, 0xE9, 0x00, 0};
    CustomSpreadSheet book;
    // The order matters: shape, its OBJ, the text marker that continues the drawing, then the TXO
    // with its text and runs. The NOTE comes last and finds the object by id 7, placing it at row
    // 2, column 3, hidden as its options are 0. Its author length of 2 counts characters, not the
    // four bytes they take.
    DrwLoad(book, DrwWorkbook({}, {{0x00EC, DrwShape(202, {{0x0085, 0}})},
                                   {0x005D, DrwObj(25, 7)},
                                   {0x00EC, Mso(0, 0, 0xF00D, {})},
                                   {0x01B6, txo},
                                   {0x003C, text},
                                   {0x003C, runs},
                                   {0x001C, note}}));
    SpreadSheetTableView& t = *book.ActiveSheetAsTable();
    SpreadSheetCommentContainer* comment = t.Containers().FindCommentContainer(2, 3);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Author(), u"A\u00E9");
    EXPECT_EQ(comment->TextBox().TextAsString(), u"Ann: ");
    // Centring comes from the TXO options and not from the shape's properties, which say nothing
    // about it.
    EXPECT_EQ(comment->TextBox().AlignHorz(), Alignment::taCenter);
    EXPECT_FALSE(comment->Visible());
    EXPECT_EQ(comment->Shape().Brush().Color, 0xFFFFFFE1u);
    EXPECT_EQ(comment->Shape().Pen().Brush.Color, 0xFF000000u);
  }
  // A NOTE on an object read as a shape makes it a comment with the shape's look; a
  // check box (type 11) makes no container, and neither its TXO nor its NOTE touch the
  // others; a comment no NOTE places goes.
  {
    CustomSpreadSheet book;
    // Object 1 is a green rectangle that the first NOTE turns into a comment, object 2 the check
    // box, and object 3 a comment that no NOTE names. Of three shapes and two notes a single
    // container must remain.
    DrwLoad(book, DrwWorkbook({}, {{0x00EC, DrwShape(1, {{0x0181, 0x0000FF00}})},
                                   {0x005D, DrwObj(2, 1)},
                                   {0x00EC, DrwShape(201, {})},
                                   {0x005D, DrwObj(11, 2)},
                                   {0x01B6, DrwBytes(18, 0)},
                                   {0x00EC, DrwShape(202, {})},
                                   {0x005D, DrwObj(25, 3)},
                                   {0x001C, DrwNote(0, 0, 2, 1, "Bo")},
                                   {0x001C, DrwNote(4, 4, 2, 2, "Cy")}}));
    SpreadSheetContainers& list = book.ActiveSheetAsTable()->Containers();
    ASSERT_EQ(list.Count(), 1);
    auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(list.Items(0));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Author(), u"Bo");
    // The rectangle has no TXO of its own, so its text stays empty. Text here would mean that the
    // check box's TXO had been given to the wrong object.
    EXPECT_EQ(comment->TextBox().TextAsString(), u"");
    // The fill from the shape record is kept: the tooltip colour of the case above is a default
    // for a missing fill and must not replace a given one.
    EXPECT_EQ(comment->Shape().Brush().Color, 0xFF00FF00u);
    EXPECT_TRUE(comment->Visible());
    EXPECT_EQ(comment->Cell()->RowIndex(), 0);
    EXPECT_EQ(comment->AnchorPoint1().Cell()->ColumnIndex(), 1);  // its own anchor stays
  }
}

TEST_F(XlsReaderObjectsTest, BlipsBecomePictures) {
  // A 2×1 DIB of 24 bits: a picture, and a texture for a shape filled with it.
  DrwBytes dib;
  // Header size, width and height; the planes and bit count follow as 16-bit fields, and the
  // resize fills the rest of the 40-byte header with zeros.
  for (uint32_t v : {40u, 2u, 1u}) DrwPut(dib, v, 4);
  DrwPut(dib, 1, 2);
  DrwPut(dib, 24, 2);
  dib.resize(40);
  // Pixels are stored blue, green, red: first red, then green. Two pixels take 6 bytes and a row
  // must fill a multiple of 4, so two zero bytes are added.
  for (uint8_t b : {0, 0, 255, 0, 255, 0, 0, 0}) dib.push_back(b);
  // In front of the DIB stand a 16-byte identifier and one tag byte, which the reader has to skip
  // to reach the bitmap header.
  DrwBytes header(17, 0);
  const DrwBytes group = DrwBlipStore(Mso(0, 0x7A8, 0xF01F, DrwCat({header, dib})));
  CustomSpreadSheet book;
  // 0x4104 and 0x4186 are the picture and fill-image properties with the bit 0x4000 set, which
  // says that the value is an index into the blip store. Both shapes point at the same entry.
  DrwLoad(book, DrwWorkbook(group, {{0x00EC, DrwShape(75, {{0x4104, 1}})},
                                    {0x005D, DrwObj(8, 1)},
                                    {0x00EC, DrwShape(1, {{0x4186, 1}})},
                                    {0x005D, DrwObj(2, 2)}}));
  auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(DrwShapeAt(book, 0));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->Picture().Image(), nullptr);
  EXPECT_EQ(picture->Picture().Image()->Width(), 2);
  // The first pixel shows that the byte order was turned round, as unswapped colours would make it
  // blue.
  EXPECT_EQ(picture->Picture().Image()->Pixels().Pixel(0, 0), 0xFFFF0000u);
  const auto& brush = DrwShapeAt(book, 1)->Shape().Brush();
  // The shape gives no fill type, so the image reference by itself has to be enough for a texture.
  EXPECT_EQ(brush.Style, GPBrushStyle::gpbsTexture);
  ASSERT_NE(brush.Texture, nullptr);
  EXPECT_EQ(brush.Texture->Width(), 2);

  // A compressed metafile inflates to no more than its stated size: one that claims
  // fewer bytes than it holds gives no picture, one that is right gives one.
  DrwBytes emf(108, 0);
  DrwBytes* target = &emf;
  // Writes a 32-bit value at a fixed offset, low byte first, into the vector `target` points at.
  // It overwrites and does not grow the vector, so the offset plus 4 must stay within its size.
  const auto put32 = [&target](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*target)[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 1);  // EMR_HEADER: bounds, frame, signature, version, size, records, handles
  put32(4, 88);
  put32(16, 10);
  put32(20, 10);
  put32(32, 1000);
  put32(36, 1000);
  put32(40, 0x464D4520);
  put32(44, 0x10000);
  // The stated file size is the 88-byte header record and the 20-byte end record, which are also
  // the two records counted next.
  put32(48, 108);
  put32(52, 2);
  put32(56, 1);
  put32(72, 1024);
  put32(76, 768);
  put32(80, 320);
  put32(84, 240);
  put32(88, 14);  // EMR_EOF
  put32(92, 20);
  put32(104, 20);
  core::MemoryStream plain(emf), packed;
  platform::storage::ZCompressStream(plain, packed, 9);
  // The same packed bytes are used twice, and the stated size is what differs: 50 is below the
  // real 108, 108 matches it.
  for (uint32_t stated : {50u, 108u}) {
    SCOPED_TRACE(stated);
    // The blip begins with a 16-byte identifier and the unpacked size. The 24 zero bytes stand for
    // its bounds and dimensions, then come the packed size, a zero for deflate compression and the
    // filter byte.
    DrwBytes blip(16, 0);
    DrwPut(blip, stated, 4);
    blip.resize(blip.size() + 24);
    DrwPut(blip, uint32_t(packed.Data().size()), 4);
    blip.push_back(0);
    blip.push_back(0xFE);
    blip.insert(blip.end(), packed.Data().begin(), packed.Data().end());
    CustomSpreadSheet metafileBook;
    DrwLoad(metafileBook,
            DrwWorkbook(DrwBlipStore(Mso(0, 0x216, 0xF01A, blip)),
                        {{0x00EC, DrwShape(75, {{0x4104, 1}})}, {0x005D, DrwObj(8, 1)}}));
    auto* p = dynamic_cast<SpreadSheetPictureContainer*>(DrwShapeAt(metafileBook, 0));
    // The picture container exists in both runs; a rejected blip takes away just its image.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Picture().ImageHandle() != nullptr, stated == 108);
  }
}

TEST_F(XlsReaderObjectsTest, DamagedDrawingDataIsBoundedByItsRecord) {
  // FDGG with no clusters, an FOPT whose complex data claims 4 GB, sizes past the record,
  // a blip store entry cut short: the shapes that can be read are, the rest is skipped.
  DrwBytes fdgg(16, 0);
  // The store entry has 2 bytes where a whole one needs 36, so nothing beyond its type bytes may
  // be read from it.
  const DrwBytes group =
      DrwCat({Mso(15, 0, 0xF000, DrwCat({Mso(0, 0, 0xF006, fdgg), Mso(2, 6, 0xF007, {6, 6})}))});
  DrwBytes claim;
  // A complex property announces 0xFFFFFFFF bytes of data while a single one follows, so the
  // reader must compare the length with what the record still holds before it takes or allocates
  // anything.
  DrwPut(claim, 0xC380, 2);
  DrwPut(claim, 0xFFFFFFFF, 4);
  claim.push_back('A');
  DrwBytes huge = Mso(3, 1, 0xF00B, claim);
  DrwBytes cut = Mso(0, 0, 0xF010, {1, 2, 3});
  // Byte 4 is the lowest byte of the length, after 2 bytes of version and instance and 2 of type.
  // The anchor then states 255 bytes but has 3. It is patched before being put into the shape
  // container, whose own length is correct.
  cut[4] = 0xFF;  // the anchor claims more than the record
  CustomSpreadSheet book;
  DrwLoad(book, DrwWorkbook(group, {{0x00EC, Mso(15, 0, 0xF004, DrwCat({huge, cut}))},
                                    {0x005D, DrwObj(2, 1)},
                                    {0x00EC, Mso(15, 0xFFF, 0xF00B, {1, 2})},
                                    {0x005D, DrwObj(8, 2)}}));
  SpreadSheetContainers& list = book.ActiveSheetAsTable()->Containers();
  // Both objects stay even though their drawing data is unusable: the OBJ records decide that they
  // exist, and their properties fall back to defaults.
  ASSERT_EQ(list.Count(), 2);
  // A name cut to the one byte at hand would read "A", so the damaged property has to be dropped
  // as a whole.
  EXPECT_EQ(list.Items(0)->Name(), u"");
  auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(list.Items(1));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Picture().ImageHandle(), nullptr);
}

// LibreOffice saves our workbook as XLS again: its drawing records, text objects and notes
// read back to the same pictures, shapes, text box and comment.
TEST_F(XlsReaderObjectsTest, LibreOfficeWrittenObjectsReadBack) {
  // The conversion is done by an installed LibreOffice, so the program is looked up before any
  // work is done.
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is missing";
  Fixture();
  // And two rules: red text where B2:C5 is above 5, a green fill where A7 is positive.
  auto& rules = sheet->ConditionalFormatting();
  auto* above = static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(
      rules.Add(Area{1, 1, 2, 4}, &SpreadSheetConditionalFormattingRuleCellIs::Create));
  above->SetComparisonOperator(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoGreaterThan);
  above->SetExpression(u"=5");
  // Colours of cell styles keep red in the lowest byte, so 0x0000FF is red, while a shape's
  // 0xFF0000FF is blue.
  above->Style().Font().SetColor(0x0000FF);
  auto* positive = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(
      rules.Add(Area{0, 6, 0, 6}, &SpreadSheetConditionalFormattingRuleExpression::Create));
  positive->SetExpression(u"=A7>0");
  positive->Style().Brush().SetBackgroundColor(0x00FF00);
  test::TempDir dir;
  const DrwBytes ours = DrwSave(source);
  dir.Write(u"ours.xls", std::string_view(reinterpret_cast<const char*>(ours.data()), ours.size()));
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "xls:MS Excel 97", "--outdir",
                        core::U8(dir.File(u"out")), core::U8(dir.File(u"ours.xls"))},
                       output),
      0)
      << output;
  const std::string written = test::ReadFile(dir.File(u"out/ours.xls"));
  ASSERT_FALSE(written.empty());
  CustomSpreadSheet book;
  DrwLoad(book, DrwBytes(written.begin(), written.end()));
  SpreadSheetContainers& list = book.ActiveSheetAsTable()->Containers();
  // Objects are counted by kind, so the test does not depend on the order in which LibreOffice
  // writes them.
  int32_t pictures = 0, boxes = 0, shapes = 0;
  SpreadSheetCommentContainer* comment = nullptr;
  for (int32_t i = 0; i < list.Count(); ++i) {
    SpreadSheetContainer* c = list.Items(i);
    if (auto* p = dynamic_cast<SpreadSheetPictureContainer*>(c)) {
      // A picture counts once its image data is there; a container without an image is not enough.
      // In the same way a text box counts when its text is right.
      pictures += p->Picture().ImageHandle() ? 1 : 0;
    } else if (auto* n = dynamic_cast<SpreadSheetCommentContainer*>(c)) {
      comment = n;
    } else if (auto* b = dynamic_cast<SpreadSheetTextBoxContainer*>(c)) {
      boxes += b->TextBox().TextAsString() == u"Hello" ? 1 : 0;
    } else {
      ++shapes;
    }
  }
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(boxes, 1);
  // The dashed rectangle and the ellipse: whatever is none of the kinds tested before is taken as
  // a shape.
  EXPECT_EQ(shapes, 2);
  ASSERT_NE(comment, nullptr);
  ASSERT_NE(comment->Cell(), nullptr);
  EXPECT_EQ(comment->Cell()->RowIndex(), 1);
  EXPECT_EQ(comment->Cell()->ColumnIndex(), 1);
  // A search and not a comparison, so that text added around the note does not fail the test.
  EXPECT_NE(comment->TextBox().TextAsString().find(u"Note text"), core::String::npos);
  auto& read = book.ActiveSheetAsTable()->ConditionalFormatting();
  ASSERT_EQ(read.RuleCount(), 2);
  auto* first = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(read.GetRule(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoGreaterThan);
  EXPECT_EQ(first->GetArea(), (Area{1, 1, 2, 4}));
  EXPECT_EQ(first->Style().Handle()->Font()->Color, 0x0000FFu);
  EXPECT_EQ(first->Expression(), u"=5");
  // For this rule the area and the style are checked through base classes, and its exact rule
  // class is left open.
  auto* second = read.GetRule(1);
  EXPECT_EQ(second->GetArea(), (Area{0, 6, 0, 6}));
  auto* styled = dynamic_cast<SpreadSheetConditionalFormattingRuleStyleBased*>(second);
  ASSERT_NE(styled, nullptr);
  EXPECT_EQ(styled->Style().Handle()->Brush()->BackgroundColor, 0x00FF00u);
}

// ---- Conditional formats ------------------------------------------------------------------

DrwBytes DrwCondFmt(uint16_t count, uint16_t id, const std::vector<Area>& areas) {
  // The header of a group of rules: how many CF records follow, the group's id and the areas they
  // share. The id is shifted by one because the lowest bit is a separate flag, so id 1 is written
  // as 2.
  DrwBytes out;
  DrwPut(out, count, 2);
  DrwPut(out, uint32_t(id << 1), 2);
  // These 8 bytes are the range around all the areas. It stays zero, so the tests need the areas
  // to come from the list that follows.
  out.resize(out.size() + 8);
  DrwPut(out, uint32_t(areas.size()), 2);
  for (const Area& a : areas)
    for (int32_t v : {a.Top, a.Bottom, a.Left, a.Right}) DrwPut(out, uint32_t(v), 2);
  return out;
}

// A CF record with a pattern block of a solid fill in palette colour 10 (red) and no
// formulas.
DrwBytes DrwCF(uint8_t type, uint8_t op) {
  // Rule type and operator, then the sizes of the two formulas, both zero.
  DrwBytes out = {type, op, 0, 0, 0, 0};
  DrwPut(out, 0x20000000 | 0x00010000, 4);  // a pattern block; the pattern not given
  DrwPut(out, 0, 2);
  DrwPut(out, 0, 2);
  // The pattern colour fills the low 7 bits and the background the 7 above, so colour 10 becomes
  // 1280.
  DrwPut(out, 10u << 7, 2);  // background colour 10
  return out;
}

// An extension of the rule at position `index` in group `id`. Bit 0 of the options keeps the rule
// active and bit 1 makes it stop when true. The resizes fill reserved fields up to the fixed
// offsets: the id lies at byte 16 and the options at byte 24.
DrwBytes DrwCFEx(uint16_t id, uint16_t index, uint8_t options) {
  DrwBytes out;
  DrwPut(out, 0x087B, 2);
  out.resize(12);
  DrwPut(out, 0, 4);
  DrwPut(out, id, 2);
  DrwPut(out, index, 2);
  out.resize(24);
  out.push_back(options);
  out.push_back(0);  // no format
  return out;
}

TEST_F(XlsReaderObjectsTest, ConditionalFormatsOfOurWriterReadBack) {
  auto& rules = sheet->ConditionalFormatting();
  auto* cellIs = static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(
      rules.Add(Area{1, 1, 2, 4}, &SpreadSheetConditionalFormattingRuleCellIs::Create));
  // An operator with two bounds, so that both formulas of the record are written and read.
  cellIs->SetComparisonOperator(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoNotBetween);
  cellIs->SetExpression(u"=1");
  cellIs->SetExpression2(u"=10");
  cellIs->Style().Font().SetStyle(uint8_t(FontStyle::fsBold));
  cellIs->Style().Brush().SetBackgroundColor(0x0000FF);
  cellIs->Style().GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsDashed);
  auto* expression = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(
      rules.Add(Area{0, 6, 3, 6}, &SpreadSheetConditionalFormattingRuleExpression::Create));
  // A7 is the top-left cell of the area A7:D7. The formula is relative to that cell and has to
  // return in the same form.
  expression->SetExpression(u"=A7>0");
  expression->Style().Font().SetColor(0x00FF00);
  CustomSpreadSheet book;
  DrwLoad(book, DrwSave(source));
  auto& read = book.ActiveSheetAsTable()->ConditionalFormatting();
  ASSERT_EQ(read.RuleCount(), 2);
  auto* first = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(read.GetRule(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoNotBetween);
  EXPECT_EQ(first->GetArea(), (Area{1, 1, 2, 4}));
  EXPECT_EQ(first->Expression(), u"=1");
  EXPECT_EQ(first->Expression2(), u"=10");
  const SpreadSheetCellStyleHandle* style = first->Style().Handle();
  EXPECT_TRUE(HasStyle(style->Font()->Style, FontStyle::fsBold));
  EXPECT_EQ(style->Brush()->BackgroundColor, 0x0000FFu);
  EXPECT_EQ(style->Borders()->BorderStyle[size_t(Border::bTop)],
            SpreadSheetCellBorderStyle::sscbsDashed);
  auto* second = dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(read.GetRule(1));
  ASSERT_NE(second, nullptr);
  // Confirms that the rule is not a cell-value rule, which the cast above does not show by itself.
  EXPECT_EQ(dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(second), nullptr);
  EXPECT_EQ(second->Expression(), u"=A7>0");
  EXPECT_EQ(second->Style().Handle()->Font()->Color, 0x00FF00u);
  // Bold belongs to the first rule alone. Finding it here would mean that style settings leak from
  // one rule into the next.
  EXPECT_FALSE(HasStyle(second->Style().Handle()->Font()->Style, FontStyle::fsBold));
  // The formulas, relative to the areas' top-left cell.
  EXPECT_EQ(first->Expression(), u"=1");
  EXPECT_EQ(first->Expression2(), u"=10");
  EXPECT_EQ(second->Expression(), u"=A7>0");
}

TEST_F(XlsReaderObjectsTest, ConditionalFormatRecords) {
  // Two groups: the first with a cell-value rule of no operator (none), a greater-than
  // rule and a formula rule, over two areas (one reaching past the last column); the
  // second with one rule. CFEX: the greater-than rule stops if true, the formula rule is
  // inactive, and one for a group that does not exist changes nothing.
  CustomSpreadSheet book;
  // The index in a CFEX counts CF records in the file: index 1 is the greater-than rule although
  // the record before it yields no rule. Counting the rules actually created would hit the wrong
  // one.
  DrwLoad(book,
          DrwWorkbook({}, {{0x01B0, DrwCondFmt(3, 1, {Area{0, 0, 1, 1}, Area{250, 5, 300, 5}})},
                           {0x01B1, DrwCF(1, 0)},
                           {0x01B1, DrwCF(1, 5)},
                           {0x01B1, DrwCF(2, 0)},
                           {0x01B0, DrwCondFmt(1, 2, {Area{3, 3, 3, 3}})},
                           {0x01B1, DrwCF(1, 3)},
                           {0x087B, DrwCFEx(1, 1, 0x03)},
                           {0x087B, DrwCFEx(1, 2, 0x00)},
                           {0x087B, DrwCFEx(9, 0, 0x00)}}));
  auto& read = book.ActiveSheetAsTable()->ConditionalFormatting();
  // Four CF records and two rules: the one without an operator is never made, and the inactive one
  // is dropped.
  ASSERT_EQ(read.RuleCount(), 2);
  auto* greater = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(read.GetRule(0));
  ASSERT_NE(greater, nullptr);
  EXPECT_EQ(greater->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoGreaterThan);
  ASSERT_EQ(greater->Areas().Count(), 2u);
  // Columns end at index 255 in this format, so the right edge 300 is cut back and the rest of the
  // area is kept.
  EXPECT_EQ(greater->Areas()[1], (Area{250, 5, 255, 5}));
  EXPECT_TRUE(greater->StopIfTrue());
  // The record marks its pattern as not given but has a background colour, and that must be read
  // as a solid fill.
  EXPECT_EQ(greater->Style().Handle()->Brush()->Style, SpreadSheetCellFillStyle::sscfsSolid);
  EXPECT_EQ(greater->Style().Handle()->Brush()->BackgroundColor, 0x0000FFu);
  auto* equal = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(read.GetRule(1));
  ASSERT_NE(equal, nullptr);
  EXPECT_EQ(equal->GetArea(), (Area{3, 3, 3, 3}));
  // The stop flag was set in group 1. This rule is in group 2, so it shows that the extension was
  // matched by group id.
  EXPECT_FALSE(equal->StopIfTrue());
}

TEST_F(XlsReaderObjectsTest, DifferentialFormatBlocks) {
  // Every block: a number format of its own, the font (Arial, 12 points, bold italic,
  // palette colour 10), borders (a thin left one only), a pattern (solid, colours 10 and
  // 11) and protection; a CFEX then gives the text an RGB colour.
  DrwBytes cf = {1, 5, 0, 0, 0, 0};
  // The blocks, with the right, top and bottom borders not included.
  DrwPut(cf, (1u << 25) | (1u << 26) | (1u << 28) | (1u << 29) | (1u << 30) | (7u << 11), 4);
  // This second flag word says that the number format follows as text and not as an index.
  DrwPut(cf, 1, 2);
  // The size counts itself: 2 bytes for it, 2 for the text length, 1 for the character flag and 4
  // for "0.00" make 9. A wrong sum would shift the blocks after it.
  DrwPut(cf, 9, 2);  // the number format: its size, then the code "0.00"
  DrwPut(cf, 4, 2);
  cf.push_back(0);
  for (char c : std::string("0.00")) cf.push_back(uint8_t(c));
  DrwBytes font(118, 0);
  // The font block has a fixed 118 bytes, with the name's length at 0, a character flag at 1 and
  // the characters from 2. The fields below lie at fixed offsets whatever the name's length.
  font[0] = 5;
  for (int i = 0; i < 5; ++i) font[2 + size_t(i)] = uint8_t("Arial"[i]);
  const auto put32 = [&font](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) font[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  // Heights are in twentieths of a point, so 240 is 12 points. Then follow the italic bit, the
  // weight 700 for bold and the palette colour.
  put32(64, 240);
  put32(68, 2);
  put32(72, 700);
  put32(80, 10);
  put32(88, 0x7C);  // italic and strike-out given
  put32(92, 1);
  put32(96, 1);  // the underline not given
  cf.insert(cf.end(), font.begin(), font.end());
  DrwPut(cf, 0x0001, 2);  // left thin
  DrwPut(cf, 12, 2);      // its colour
  DrwPut(cf, 0, 4);
  DrwPut(cf, 1u << 10, 2);  // solid
  // Pattern colour 10 in the low 7 bits and background 11 above them: 10 + 1408 = 1418.
  DrwPut(cf, 10 | (11 << 7), 2);
  DrwPut(cf, 1, 2);  // protection
  DrwBytes ext;
  for (uint32_t v : {0u, 0u, 0u, 1u, 13u, 16u, 2u, 0u}) DrwPut(ext, v, 2);
  DrwPut(ext, 0x00563412, 4);
  ext.resize(ext.size() + 8);
  DrwBytes cfex = DrwCFEx(1, 0, 0x01);
  // The flag is the last byte that DrwCFEx writes, so it has to be changed before anything is
  // appended.
  cfex.back() = 1;  // a format follows
  // The size covers the 6 bytes written next and the extension: 6 + 28 = 34.
  DrwPut(cfex, uint32_t(6 + ext.size()), 4);
  DrwPut(cfex, 0, 4);
  DrwPut(cfex, 0, 2);
  cfex.insert(cfex.end(), ext.begin(), ext.end());
  CustomSpreadSheet book;
  DrwLoad(book,
          DrwWorkbook(
              {}, {{0x01B0, DrwCondFmt(1, 1, {Area{0, 0, 1, 1}})}, {0x01B1, cf}, {0x087B, cfex}}));
  auto& read = book.ActiveSheetAsTable()->ConditionalFormatting();
  ASSERT_EQ(read.RuleCount(), 1);
  auto* rule = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(read.GetRule(0));
  ASSERT_NE(rule, nullptr);
  const SpreadSheetCellStyleHandle& style = *rule->Style().Handle();
  EXPECT_EQ(style.DataFormat()->FormatCode(), u"0.00");
  EXPECT_EQ(style.Font()->Name, u"Arial");
  EXPECT_EQ(style.Font()->Size, 12);
  EXPECT_TRUE(HasStyle(style.Font()->Style, FontStyle::fsBold));
  EXPECT_TRUE(HasStyle(style.Font()->Style, FontStyle::fsItalic));
  EXPECT_EQ(style.Font()->Color, 0x00563412u);  // the extension's colour over palette 10
  EXPECT_EQ(style.Borders()->BorderStyle[size_t(Border::bLeft)],
            SpreadSheetCellBorderStyle::sscbsThin);
  // The top border is marked as not included, so it has to equal the book's default style and not
  // a border taken from the zero bytes of the block.
  EXPECT_EQ(style.Borders()->BorderStyle[size_t(Border::bTop)],
            book.CellStyles().DefaultStyle()->Borders()->BorderStyle[size_t(Border::bTop)]);
  EXPECT_EQ(style.Brush()->Style, SpreadSheetCellFillStyle::sscfsSolid);
  // The background must come from the upper 7 bits: palette entry 10 would give red here instead
  // of green.
  EXPECT_EQ(style.Brush()->BackgroundColor, 0x00FF00u);  // palette 11
}

}  // namespace
}  // namespace qv::sheet

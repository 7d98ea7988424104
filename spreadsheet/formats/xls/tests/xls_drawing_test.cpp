// The Office drawing records of the XLS writer: the drawing group with its blip store, each
// object's shape container with its properties and anchor, OBJ, TXO and NOTE records, and
// LibreOffice reading the pictures and comments back.
#include <gtest/gtest.h>

#include <map>

#include "core/file_utils.h"
#include "platform/crypto/legacy_digests.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/formats/xls/tests/xls_test_support.h"
#include "spreadsheet/formats/xls/xls_drawing.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using Anchor = SpreadSheetContainerAnchorType;
using platform::graphics::GPBrushStyle;
using platform::graphics::Image;
using platform::graphics::ImageDataFormat;

// One drawing record: its header and where its data lies.
struct MsoRecord {
  // Version is the low four bits of the header's first word and Instance the upper twelve, so the
  // bytes 4F 00 give Version 15 and Instance 4.
  uint16_t Version, Instance, Type;
  uint32_t Size;
  // An offset into the byte vector that was parsed, just past the eight header bytes. It means
  // nothing without that same vector.
  size_t Data;
  int Depth;
};

// The records of a drawing stream in document order, containers before their children.
void MsoParse(const std::vector<uint8_t>& d, size_t at, size_t end, int depth,
              std::vector<MsoRecord>& out) {
  // Fewer than eight bytes left cannot hold a header, so such a tail ends the loop without a
  // record, and an empty range adds nothing.
  while (at + 8 <= end) {
    const uint16_t vi = uint16_t(d[at] | (d[at + 1] << 8));
    MsoRecord r{uint16_t(vi & 0x0F),
                uint16_t(vi >> 4),
                uint16_t(d[at + 2] | (d[at + 3] << 8)),
                uint32_t(d[at + 4] | (d[at + 5] << 8) | (d[at + 6] << 16) | (d[at + 7] << 24)),
                at + 8,
                depth};
    out.push_back(r);
    // The assertion returns from this call only: the overlong record is already in the list, and
    // an enclosing call goes on behind its own container. As ASSERT_LE needs a void function, the
    // records are handed back through a parameter.
    ASSERT_LE(r.Data + r.Size, end) << std::hex << r.Type;
    // Version 15 marks a container. Its children are parsed within its own data, so a child that
    // reaches past its parent fails the check above even when the stream has bytes left.
    if (r.Version == 15) MsoParse(d, r.Data, r.Data + r.Size, depth + 1, out);
    at = r.Data + r.Size;
  }
}

// Reads little-endian without a bounds check, so at + 4 must not pass the end of the vector. The
// top byte is widened first to keep its shift by 24 unsigned.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t(d[at + 3]) << 24));
}
uint16_t Get16(const std::vector<uint8_t>& d, size_t at) {
  return uint16_t(d[at] | (d[at + 1] << 8));
}

// A shape read back: FSP, its properties and anchor.
struct MsoShape {
  uint16_t Type = 0;
  uint32_t ID = 0, Flags = 0;
  // Keyed by the property's id word as stored. The tests read it with at(), which throws when a
  // property was not written, so a missing one cannot pass for zero.
  std::map<uint16_t, uint32_t> Properties;
  // Nine words: the anchor type, then column, offset, row and offset of the near corner and the
  // same for the far one. With columns of 85 pixels and rows of 20, left 100 lies 15 pixels into
  // column 1: 15 / 85 * 1024 rounds to 181. Top 45 is 5 pixels into row 2: 5 / 20 * 256 = 64.
  // Right 230 is 60 pixels into column 2, which gives 723, and bottom 120 starts row 6 with offset
  // 0.
  std::vector<uint16_t> Anchor;
};

// Works on the flat list and relies on its document order: a shape container opens a new entry,
// and the records after it fill that entry until the next container.
std::vector<MsoShape> MsoShapes(const std::vector<uint8_t>& d,
                                const std::vector<MsoRecord>& records) {
  std::vector<MsoShape> shapes;
  for (const MsoRecord& r : records) {
    if (r.Type == mso::kShape) shapes.emplace_back();
    // Records ahead of the first shape container, such as the drawing's own header records, have
    // no shape to belong to.
    if (shapes.empty()) continue;
    MsoShape& s = shapes.back();
    if (r.Type == mso::kFSP) {
      s.Type = r.Instance;
      s.ID = Get32(d, r.Data);
      s.Flags = Get32(d, r.Data + 4);
    } else if (r.Type == mso::kFOPT) {
      // The instance of this record is its number of properties, each six bytes long: the id word
      // and a 32-bit value. Property 2 thus has its id at byte 12 and its value at byte 14.
      for (uint16_t i = 0; i < r.Instance; ++i)
        s.Properties[Get16(d, r.Data + 6 * i)] = Get32(d, r.Data + 6 * i + 2);
    } else if (r.Type == mso::kClientAnchor) {
      for (size_t i = 0; i < 9; ++i) s.Anchor.push_back(Get16(d, r.Data + 2 * i));
    }
  }
  return shapes;
}

// A picture of noise when `noisy`, so large that its blip continues over CONTINUE records.
std::unique_ptr<Image> EncodedImage(ImageDataFormat format, uint32_t argb, bool noisy = false) {
  // The drawn pixels are encoded and the result loaded into a second image, so the tests have
  // encoded bytes in Data() to compare with those in the file.
  Image pixels;
  // 120 by 90 pixels with 24 bits of noise are 32,400 bytes that compress badly, far more than the
  // 8,224 data bytes a BIFF8 record can hold.
  platform::imaging::Bitmap bitmap(noisy ? 120 : 8, noisy ? 90 : 6, argb);
  // A fixed seed gives the same noise, and so the same file, on each run.
  uint32_t seed = 12345;
  if (noisy)
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        seed = seed * 1103515245 + 12345;
        // The shift leaves 24 bits for the colour, and the alpha byte is set to opaque.
        bitmap.SetPixel(x, y, 0xFF000000 | (seed >> 8));
      }
  pixels.SetBitmap(std::move(bitmap));
  auto image = std::make_unique<Image>();
  image->LoadFromBytes(pixels.Encode(format));
  return image;
}

class XlsDrawingTest : public ::testing::Test {
 protected:
  CustomSpreadSheet book;
  // Initialised from the book, which therefore has to be declared before it.
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  std::unique_ptr<Image> jpeg = EncodedImage(ImageDataFormat::Jpeg, 0xFF3366CC);
  std::unique_ptr<Image> bmp = EncodedImage(ImageDataFormat::Bitmap, 0xFF00AA00, true);

  // The cast is unchecked: T must be the class that `kind` creates. The anchor type is set before
  // the bounds, so that UpdateAnchors already runs with the wanted type.
  template <class T>
  T* Add(SpreadSheetContainerClass kind, const core::Rect& bounds, Anchor type) {
    auto* c = static_cast<T*>(sheet->Containers().Add(kind));
    c->BeginUpdate();
    c->SetAnchorType(type);
    c->Calculator().UpdateAnchors(bounds);
    c->EndUpdate();
    return c;
  }
  SpreadSheetShapeContainer* Shape(const core::Rect& bounds, Anchor type, uint32_t fill,
                                   double angle) {
    auto* c =
        Add<SpreadSheetShapeContainer>(&SpreadSheetShapeContainer::CreateInstance, bounds, type);
    platform::graphics::GPBrush brush;
    brush.Color = fill;
    // A fill of 0 stands for no fill here: the brush becomes clear, which the test later expects
    // as the default fill colour together with the not-filled style.
    if (fill == 0) brush.Style = GPBrushStyle::gpbsClear;
    c->Shape().SetBrush(brush);
    c->BeginUpdate();
    c->Transform().SetRotationAngle(angle);
    c->EndUpdate();
    return c;
  }

  // Two pictures sharing a JPEG, a BMP picture, two shapes, a hidden shape, a text box and
  // a comment on B2.
  void Fixture() {
    // Bounds are left, top, right and bottom in pixels.
    auto* a = Add<SpreadSheetPictureContainer>(&SpreadSheetPictureContainer::CreateInstance,
                                               {100, 45, 230, 120}, Anchor::catTwoCell);
    a->Picture().SetImage(jpeg.get());
    auto* b = Add<SpreadSheetPictureContainer>(&SpreadSheetPictureContainer::CreateInstance,
                                               {10, 15, 300, 90}, Anchor::catAbsolute);
    // The same image object as in the first picture. This sharing is what the reference count of 2
    // in the blip store entries comes from.
    b->Picture().SetImage(jpeg.get());
    Add<SpreadSheetPictureContainer>(&SpreadSheetPictureContainer::CreateInstance,
                                     {0, 200, 40, 230}, Anchor::catTwoCell)
        ->Picture()
        .SetImage(bmp.get());
    // An alpha of 0x80 and more than a full turn, to show the opacity stored apart from the colour
    // and the angle reduced to 90.
    SpreadSheetShapeContainer* red = Shape({170, 40, 255, 60}, Anchor::catOneCell, 0x80FF0000, 450);
    platform::graphics::GPPen pen;
    pen.Style = platform::graphics::GPPenStyle::gppsDash;
    pen.Width = 2;
    pen.Brush.Color = 0xFF0000FF;
    red->Shape().SetPen(pen);
    Shape({300, 300, 400, 350}, Anchor::catTwoCell, 0, -30)
        ->Shape()
        .SetShapeType(SpreadSheetShapeType::stEllipse);
    // Must leave no trace in the file: the object lists expected below hold seven entries for the
    // eight containers added here.
    Shape({0, 0, 10, 10}, Anchor::catTwoCell, 0xFF00FF00, 0)->SetVisible(false);
    auto* box = Add<SpreadSheetTextBoxContainer>(&SpreadSheetTextBoxContainer::CreateInstance,
                                                 {400, 100, 500, 160}, Anchor::catTwoCell);
    box->TextBox().SetTextAsString(u"Hello");
    box->TextBox().SetWordWrap(false);
    box->TextBox().SetContentOffsets({2, 3, 4, 5});
    box->TextBox().SetAlignHorz(Alignment::taCenter);
    box->TextBox().SetAlignVert(VerticalAlignment::taVerticalCenter);
    // Row and column count from zero, so (1, 1) is B2.
    SpreadSheetCommentContainer* note =
        sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 1));
    note->SetAuthor(u"Ann");
    note->TextBox().SetTextAsString(u"Note text");
    note->SetVisible(true);
  }
};

TEST_F(XlsDrawingTest, PicturesShapesTextBoxesAndCommentsBecomeDrawingRecords) {
  Fixture();
  const XlsTestFile file = XlsTestWrite(book);

  // The drawing group: 4 shapes (two shapes, the text box, the comment), 3 pictures.
  const std::vector<uint8_t> group = file.Joined(file.Find(0x00EB));
  std::vector<MsoRecord> g;
  MsoParse(group, 0, group.size(), 0, g);
  ASSERT_GE(g.size(), 3u);
  EXPECT_EQ(g[0].Type, mso::kDrawingGroup);
  EXPECT_EQ(g[0].Size, group.size() - 8);
  ASSERT_EQ(g[1].Type, mso::kFDGG);
  const std::vector<uint32_t> fdgg = {Get32(group, g[1].Data),      Get32(group, g[1].Data + 4),
                                      Get32(group, g[1].Data + 8),  Get32(group, g[1].Data + 12),
                                      Get32(group, g[1].Data + 16), Get32(group, g[1].Data + 20)};
  // The last object id is 10 and shape ids start at 1024, so the highest is 1034 and the first
  // value is one past it. The 8 is the group shape plus seven objects, and 11 is the count of ids
  // from 1024 to 1034.
  EXPECT_EQ(fdgg, (std::vector<uint32_t>{1035, 2, 8, 0, 0, 11}));
  ASSERT_EQ(g[2].Type, mso::kBlipStore);
  EXPECT_EQ(g[2].Instance, 4);  // pictures + 1
  // Points into the parsed list, which must not grow from here on.
  std::vector<const MsoRecord*> entries;
  for (const MsoRecord& r : g)
    if (r.Type == mso::kBlipStoreEntry) entries.push_back(&r);
  ASSERT_EQ(entries.size(), 3u);
  // Both JPEG pictures get their own JPEG entry, UID the MD4 of the stored bytes, with
  // the shared image's two references; the BMP is stored as PNG.
  platform::crypto::Md4 md4;
  md4.Update(jpeg->Data());
  const std::vector<uint8_t> uid = md4.Final();
  for (int i = 0; i < 2; ++i) {
    // An entry has 36 bytes of its own, with the UID at 2, the blip's size at 20 and the reference
    // count at 24. The blip follows with an 8-byte header at 36, its UID at 44, one more byte at
    // 60 and the image from 61. Its size is therefore the image plus 8 + 16 + 1 = 25.
    const size_t at = entries[size_t(i)]->Data;
    EXPECT_EQ(entries[size_t(i)]->Instance, mso::kBlipJpeg);
    EXPECT_EQ(group[at], mso::kBlipJpeg);
    EXPECT_EQ(
        std::vector<uint8_t>(group.begin() + ptrdiff_t(at + 2), group.begin() + ptrdiff_t(at + 18)),
        uid);
    EXPECT_EQ(Get32(group, at + 24), 2u) << i;
    EXPECT_EQ(Get32(group, at + 20), jpeg->Data().size() + 25);
    EXPECT_EQ(Get16(group, at + 38), mso::kJpegBlip);
    EXPECT_EQ(Get16(group, at + 36), mso::kJpegInstance << 4);
    EXPECT_EQ(std::vector<uint8_t>(group.begin() + ptrdiff_t(at + 61),
                                   group.begin() + ptrdiff_t(at + 61 + jpeg->Data().size())),
              jpeg->Data());
  }
  const size_t png = entries[2]->Data;
  EXPECT_EQ(group[png], mso::kBlipPng);
  EXPECT_EQ(Get16(group, png + 38), mso::kPngBlip);
  // The span runs on to the end of the group, past the image, so this identifies the format by its
  // leading bytes only.
  EXPECT_EQ(platform::graphics::DetectImageDataFormat(
                std::span<const uint8_t>(group.data() + png + 61, group.size() - png - 61)),
            ImageDataFormat::Png);
  EXPECT_EQ((file.Find(0x00EB) + 1)->ID, 0x003C);  // the PNG continues the record
  EXPECT_EQ(g.back().Type, mso::kSplitMenuColors);

  // The sheet's drawing spans every MSODRAWING; its shapes in order after the group shape.
  std::vector<uint8_t> drawing;
  std::vector<uint16_t> objTypes, objIDs;
  for (size_t i = 0; i < file.Records.size(); ++i) {
    const XlsTestBiffRecord& r = file.Records[i];
    if (r.ID == 0x00EC) {
      // The containers' sizes span several MSODRAWING records with OBJ records between them, so
      // the pieces parse only once they are joined in order.
      const std::vector<uint8_t> data = file.Joined(&r);
      drawing.insert(drawing.end(), data.begin(), data.end());
    } else if (r.ID == 0x005D) {
      // Word takes a byte offset. The first four bytes are the header of the first sub-record, the
      // type and the id follow.
      objTypes.push_back(r.Word(4));
      objIDs.push_back(r.Word(6));
      EXPECT_EQ(r.Word(r.Data.size() - 4), 0);  // the end
    }
  }
  std::vector<MsoRecord> d;
  MsoParse(drawing, 0, drawing.size(), 0, d);
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[0].Type, mso::kDrawing);
  EXPECT_EQ(d[0].Size, drawing.size() - 8);
  EXPECT_EQ(d[1].Type, mso::kFDG);
  EXPECT_EQ(Get32(drawing, d[1].Data), 8u);
  EXPECT_EQ(Get32(drawing, d[1].Data + 4), 1034u);
  EXPECT_EQ(d[2].Type, mso::kShapeGroup);
  // 32 bytes come before the group's data: the drawing's header (8), the FDG record with header
  // and data (16) and the group's own header (8).
  EXPECT_EQ(d[2].Size, drawing.size() - 32);
  EXPECT_EQ(objTypes, (std::vector<uint16_t>{8, 8, 8, 2, 3, 6, 25}));
  // The ids have gaps: the pictures take 2, 4 and 6, the other objects run on from 7. Shape ids
  // are therefore checked against this list and not against the position.
  EXPECT_EQ(objIDs, (std::vector<uint16_t>{2, 4, 6, 7, 8, 9, 10}));

  const std::vector<MsoShape> shapes = MsoShapes(drawing, d);
  ASSERT_EQ(shapes.size(), 8u);
  EXPECT_EQ(shapes[0].ID, 1024u);
  EXPECT_EQ(shapes[0].Flags, 5u);
  for (size_t i = 1; i < shapes.size(); ++i) EXPECT_EQ(shapes[i].ID, 1024u + objIDs[i - 1]);
  const MsoShape &first = shapes[1], &absolute = shapes[2], &red = shapes[4], &oval = shapes[5],
                 &box = shapes[6], &note = shapes[7];
  EXPECT_EQ(first.Type, mso::kShapePictureFrame);
  // Blip store entries are numbered from 1. The second picture refers to entry 2 although it shows
  // the same image.
  EXPECT_EQ(first.Properties.at(mso::kPropPicture), 1u);
  EXPECT_FALSE(first.Properties.contains(mso::kPropFillType));
  // Two-cell from B3 with 15 of 85 pixels to C7 (20-pixel rows).
  EXPECT_EQ(first.Anchor, (std::vector<uint16_t>{0, 1, 181, 2, 64, 2, 723, 6, 0}));
  EXPECT_EQ(absolute.Properties.at(mso::kPropPicture), 2u);
  EXPECT_EQ(absolute.Anchor[0], 3);
  // Turned by 450 degrees: 90; half-transparent red as red with its opacity; a dashed
  // two-pixel pen; one-cell with the far corner from the cell under it.
  EXPECT_EQ(red.Type, mso::kShapeRect);
  // Angles are 16.16 fixed point, with whole degrees in the upper half.
  EXPECT_EQ(red.Properties.at(mso::kPropRotation), 90u << 16);
  EXPECT_EQ(red.Properties.at(mso::kPropFillColor), 0x000000FFu);
  // 0x80 of 0xFF is about 0.502, and that share of 65,536 is 32,896, or 0x8080.
  EXPECT_EQ(red.Properties.at(mso::kPropFillOpacity), 0x8080u);
  EXPECT_EQ(red.Properties.at(mso::kPropLineColor), 0x00FF0000u);
  EXPECT_EQ(red.Properties.at(mso::kPropLineDashing), 6u);
  // Widths are in EMU, 9525 to a pixel at 96 dpi, so two pixels make 19,050.
  EXPECT_EQ(red.Properties.at(mso::kPropLineWidth), 19050u);
  EXPECT_EQ(red.Anchor[0], 2);
  EXPECT_EQ(oval.Type, mso::kShapeEllipse);
  // A negative angle keeps its sign. The cast matches the unsigned value in which the properties
  // are read back.
  EXPECT_EQ(oval.Properties.at(mso::kPropRotation), uint32_t(-30 * 65536));
  EXPECT_EQ(oval.Properties.at(mso::kPropFillColor), mso::kDefaultFillColor);
  EXPECT_EQ(oval.Properties.at(mso::kPropFillStyle), mso::kNotFilled);
  // The text box without wrapping, its margins in EMU.
  EXPECT_EQ(box.Type, mso::kShapeTextBox);
  EXPECT_EQ(box.Properties.at(mso::kPropWrapText), 2u);
  EXPECT_EQ(box.Properties.at(mso::kPropTextLeft), 2u * 9525);
  EXPECT_EQ(box.Properties.at(mso::kPropTextBottom), 5u * 9525);
  EXPECT_EQ(note.Type, mso::kShapeTextBox);
  EXPECT_EQ(note.Properties.at(mso::kPropWrapText), 0u);
  size_t textBoxes = 0;
  for (const MsoRecord& r : d) textBoxes += r.Type == mso::kClientTextBox ? 1 : 0;
  EXPECT_EQ(textBoxes, 2u);

  // The text box's TXO: centred both ways, its text and runs in CONTINUE records.
  const XlsTestBiffRecord* txo = file.Find(0x01B6);
  ASSERT_NE(txo, nullptr);
  // Each direction has a field of its own, horizontal from bit 1 and vertical from bit 4, with 2
  // for centred: 4 + 32 = 36.
  EXPECT_EQ(txo->Word(0), (2 << 1) | (2 << 4));
  EXPECT_EQ(txo->Word(10), 5);
  // Two formatting runs of eight bytes: one for the text, and one that starts at character 5, its
  // end, as checked below.
  EXPECT_EQ(txo->Word(12), 16);
  const XlsTestBiffRecord& text = *(txo + 1);
  EXPECT_EQ(text.ID, 0x003C);
  // One flag byte and five UTF-16 characters: 1 + 5 * 2.
  ASSERT_EQ(text.Data.size(), 11u);
  EXPECT_EQ(text.Data[0], 1);
  EXPECT_EQ(text.Word(1), u'H');
  EXPECT_EQ((txo + 2)->ID, 0x003C);
  EXPECT_EQ((txo + 2)->Word(8), 5);
  // The comment's OBJ carries its note data; NOTE names the cell, the object and author.
  const XlsTestBiffRecord& obj = *file.Find(0x005D, 6);
  // The first sub-record takes 4 + 18 bytes, so the note data begins at 22 with its type, followed
  // by its length.
  EXPECT_EQ(obj.Word(22), 0x000D);
  EXPECT_EQ(obj.Word(24), 22);
  const XlsTestBiffRecord& noteRecord = *file.Find(0x001C);
  EXPECT_EQ(noteRecord.Word(0), 1);
  EXPECT_EQ(noteRecord.Word(2), 1);
  EXPECT_EQ(noteRecord.Word(4), 2);
  EXPECT_EQ(noteRecord.Word(6), 10);
  EXPECT_EQ(noteRecord.Word(8), 3);
  EXPECT_EQ(noteRecord.Data[10], 1);
  EXPECT_EQ(noteRecord.Word(11), u'A');
  // Four words, the author's length, a flag byte and three UTF-16 characters make 17 bytes; one
  // more byte ends the record.
  EXPECT_EQ(noteRecord.Data.size(), 18u);
  // In the substream's order: drawings after the cells, NOTE before PANE and SELECTION.
  const std::vector<uint16_t> ids = file.IDs();
  const auto pos = [&](uint16_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_LT(pos(0x00EC), pos(0x001C));
  EXPECT_LT(pos(0x001C), pos(0x001D));
}

TEST_F(XlsDrawingTest, ColoursAndRotations) {
  // Alpha 0 gives the default whatever the other bytes are, and so does black at alpha 0x20.
  // Otherwise the alpha is dropped and red and blue change places: 0xFF102030 becomes 0x00302010.
  struct {
    uint32_t argb;
    uint32_t encoded;
  } colors[] = {{0xFFFF0000, 0x000000FF}, {0x80FF0000, 0x000000FF}, {0x00FF0000, 0x08000041},
                {0x00010203, 0x08000041}, {0x20000000, 0x08000041}, {0xFF102030, 0x00302010}};
  for (const auto& c : colors)
    EXPECT_EQ(XlsEncodeDrawingColor(c.argb, mso::kDefaultFillColor), c.encoded)
        << std::hex << c.argb;
  // Full turns are taken off with the sign kept, so -400 becomes -40, but 720 comes out as 360 and
  // not 0. Half a degree is 32,768 in the lower half.
  struct {
    double angle;
    int32_t encoded;
  } angles[] = {{450, 90 << 16},
                {-30, -30 * 65536},
                {720, 360 << 16},
                {-400, -40 * 65536},
                {12.5, 12 * 65536 + 32768}};
  for (const auto& a : angles) EXPECT_EQ(XlsEncodeRotation(a.angle), a.encoded) << a.angle;
}

// LibreOffice turns our XLS into XLSX; openpyxl reads the comment's text, the package holds
// the pictures' media (one JPEG for the two that share it) and the shapes. LibreOffice
// leaves the authors of XLS comments out, so xlrd reads the NOTE with its author.
constexpr char kXlsDrawingPeerScript[] = R"(
import sys, re, zipfile, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
c = ws['B2'].comment
print(c.text.strip() if c else None)
z = zipfile.ZipFile(sys.argv[1])
print(sorted(n.rsplit('.', 1)[1] for n in z.namelist() if n.startswith('xl/media/')))
d = ''.join(z.read(n).decode() for n in z.namelist() if re.match(r'xl/drawings/drawing\d+\.xml$', n))
print(d.count('<xdr:pic>'), d.count('<xdr:sp>'), 'Hello' in d)
)";

TEST_F(XlsDrawingTest, LibreOfficeReadsThePicturesAndComments) {
  const std::string soffice = test::FindProgram("soffice");
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  if (soffice.empty() || python.empty() ||
      test::RunProgram({python, "-c", "import openpyxl"}, probe) != 0)
    QV_PEER_MISSING() << "LibreOffice or openpyxl is missing";
  Fixture();
  test::TempDir dir;
  core::MemoryStream stream;
  {
    SpreadSheetXLSWriter writer(&book, stream);
    writer.WriteData();
  }
  dir.Write(u"book.xls", std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                          stream.Data().size()));
  std::string output;
  // A profile inside the temporary directory keeps the user's own settings, and an instance
  // already running, out of the conversion.
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "xlsx", "--outdir",
                        core::U8(dir.File(u"out")), core::U8(dir.File(u"book.xls"))},
                       output),
      0)
      << output;
  ASSERT_EQ(
      test::RunProgram({python, "-c", kXlsDrawingPeerScript, core::U8(dir.File(u"out/book.xlsx"))},
                       output),
      0)
      << output;
  // Two media files for three pictures, since the shared JPEG is kept once. The three shapes are
  // the rectangle, the ellipse and the text box.
  EXPECT_EQ(output, "Note text\n['jpeg', 'png']\n3 3 True\n");
  if (!test::HasPythonModule("xlrd")) QV_PEER_MISSING() << "python3-xlrd is not installed";
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import sys, xlrd\n"
                              "s = xlrd.open_workbook(sys.argv[1], formatting_info=True)"
                              ".sheet_by_index(0)\n"
                              "print([(k, n.author, n.text, n.show) for k, n in "
                              "s.cell_note_map.items()])",
                              core::U8(dir.File(u"book.xls"))},
                             output),
            0)
      << output;
  // xlrd reads the written XLS itself, not the converted book. The key is the zero-based cell, and
  // the final 1 says that the comment is shown.
  EXPECT_EQ(output, "[((1, 1), 'Ann', 'Note text', 1)]\n");
}

}  // namespace
}  // namespace qv::sheet

// The drawing objects of the XLS reader: MSODRAWINGGROUP and MSODRAWING through the drawing
// reader, OBJ making containers, TXO their texts and NOTE the comments on cells. Every
// size in the drawing records is bounded by the record that holds it.
#include "spreadsheet/formats/xls/xls_reader_drawings.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/storage/zlib_streams.h"
#include "spreadsheet/formats/xls/xls_drawing.h"
#include "spreadsheet/formats/xls/xls_hyperlinks.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrush;
using platform::graphics::GPBrushGradientMode;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPPen;
using platform::graphics::GPPenStyle;

// The colour a shape keeps where its file gave none.
constexpr uint32_t kXlsDrawingDefaultColor = 0x00010203;
// A comment's fill where its file gave none: the tooltip background.
constexpr uint32_t kXlsCommentFillColor = 0xFFFFFFE1;
// A comment keeps this black outline when its drawing gave no line colour. Other shapes get colour
// 0 in that case, which ApplyShapeState turns into a clear pen.
constexpr uint32_t kXlsCommentLineColor = 0xFF000000;
// The largest metafile a compressed blip may inflate to.
constexpr int64_t kXlsMaxMetafileSize = int64_t(256) << 20;

// OBJ types that become containers: group, line, rectangle, oval, arc, chart, text box,
// picture, polygon, comment and Office drawing object.
bool XlsObjectTypeAccepted(uint16_t type) {
  // A type outside this list makes ReadObj return with lastObject_ null, so a TXO record that
  // follows it is ignored as well.
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 25:
    case 30:
      return true;
    default:
      return false;
  }
}

// There are 9525 EMU to a pixel, that is 914400 to the inch at 96 dpi. The result is rounded, not
// cut: 91440 / 9525 = 9.6 gives 10 pixels and 45720 / 9525 = 4.8 gives 5. Sizes under half a pixel
// become 0.
int32_t XlsEmuToPixels(double emu) {
  return int32_t(std::nearbyint(emu / 9525));
}

// A colour of the engine (red in the low byte) as an opaque ARGB colour.
uint32_t XlsEngineToArgb(uint32_t color) {
  // Red and blue change places and green stays. Blue, 0x00FF0000 here, becomes 0xFF0000FF.
  const uint32_t rgb = platform::graphics::ColorToRGB(color);
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// ---- The drawing reader -----------------------------------------------------------------

SpreadSheetMSODrawingReader::SpreadSheetMSODrawingReader(SpreadSheetXLSReader& owner)
    : SpreadSheetXLSCustomMSODrawingReader(owner) {
  InitializeReaders();
  ResetShapeState();
}

SpreadSheetMSODrawingReader::~SpreadSheetMSODrawingReader() = default;

void SpreadSheetMSODrawingReader::InitializeReaders() {
  using R = SpreadSheetMSODrawingReader;
  // One slot for each type from 0xF000 to 0xFFFF. Read stops at any type below that, so type -
  // 0xF000 is always a valid index. A slot left null means that the record is skipped whole.
  recordReaders_.assign(0x1000, nullptr);
  for (uint16_t type = mso::kDrawingGroup; type <= mso::kShape; ++type)
    recordReaders_[type - 0xF000] = &R::ReadContainer;
  recordReaders_[mso::kFDGG - 0xF000] = &R::ReadFDGG;
  recordReaders_[mso::kBlipStoreEntry - 0xF000] = &R::ReadBlipStoreEntry;
  recordReaders_[mso::kFSPGR - 0xF000] = &R::ReadFSPGR;
  recordReaders_[mso::kFSP - 0xF000] = &R::ReadFSP;
  recordReaders_[mso::kFOPT - 0xF000] = &R::ReadProperties;
  recordReaders_[0xF122 - 0xF000] = &R::ReadProperties;  // the tertiary properties
  recordReaders_[mso::kClientAnchor - 0xF000] = &R::ReadClientAnchor;
  for (uint16_t type = 0xF018; type <= 0xF117; ++type) recordReaders_[type - 0xF000] = &R::ReadBlip;
}

// Reads little-endian. A value that would run past the end of the data reads as 0, so callers can
// ask for a field of a cut record without a check of their own.
uint32_t SpreadSheetMSODrawingReader::Get16(size_t at) const {
  return at + 2 <= data_.size() ? uint32_t(data_[at] | (data_[at + 1] << 8)) : 0;
}

uint32_t SpreadSheetMSODrawingReader::Get32(size_t at) const {
  return Get16(at) | (Get16(at + 2) << 16);
}

// A link is pending from the moment ReadProperty makes it until ApplyShapeState gives it to a
// container. Its entry in owner_.hyperlinks_ holds the same raw pointer, so the entry has to go
// before the link is deleted, or the list would keep a dangling pointer.
void SpreadSheetMSODrawingReader::DropPendingHyperlink() {
  if (!hyperlink_) return;
  auto& links = owner_.hyperlinks_;
  links.erase(std::remove_if(links.begin(), links.end(),
                             [this](const auto& entry) { return entry.first == hyperlink_; }),
              links.end());
  delete hyperlink_;
  hyperlink_ = nullptr;
}

// Puts back everything that describes a single shape. The blip count, pictures_ and textures_ are
// left alone on purpose: they are filled while the drawing group is read and are looked up by the
// shapes of later Read calls.
void SpreadSheetMSODrawingReader::ResetShapeState() {
  DropPendingHyperlink();
  hasData_ = false;
  hidden_ = false;
  blipID_ = fillBlipID_ = -1;
  penWidth_ = 1;
  penStyle_ = GPPenStyle::gppsSolid;
  // The default colour marks "not given" here. ApplyShapeState compares against it later, so
  // nothing may change even its alpha until a real colour has been read.
  penColor_ = kXlsDrawingDefaultColor;
  brushColor_ = 0;
  brushColorSet_ = false;
  brushBottomColor_ = 0;
  filled_ = lined_ = true;
  gradientMode_ = GPBrushGradientMode::gpbgmVertical;
  gradientInverseOrder_ = false;
  brushColors_.clear();
  std::fill(std::begin(anchor_), std::end(anchor_), 0);
  anchorAssigned_ = false;
  anchorOptions_ = 0;
  rotationAngle_ = 0;
  shapeType_ = 0;
  // The insets that apply when the file names none: 10 pixels left and right, 5 above and below.
  textPadding_ = {XlsEmuToPixels(91440), XlsEmuToPixels(45720), XlsEmuToPixels(91440),
                  XlsEmuToPixels(45720)};
  wrapText_ = true;
  name_.clear();
}

// Walks the records in one flat loop, without recursion. A handler that succeeds chooses where
// reading goes on, which lets it step into its own record and have the nested ones read as the
// next in line. A missing or failed handler skips to the record's end. Each turn consumes at least
// the 8 header bytes, so the loop ends on any input.
void SpreadSheetMSODrawingReader::Read(std::span<const uint8_t> data) {
  ResetShapeState();
  data_ = data;
  position_ = 0;
  while (position_ + 8 <= data_.size()) {
    const uint32_t versionInstance = Get16(position_);
    Header h{uint16_t(versionInstance & 0x0F), uint16_t(versionInstance >> 4),
             uint16_t(Get16(position_ + 2)), position_ + 8, 0};
    const uint32_t size = Get32(position_ + 4);
    // The stated size is cut to what the data still holds: a record claiming 100 bytes where 60
    // remain ends after 60. Handlers rely on End never passing the data.
    h.End = h.Data + std::min<size_t>(size, data_.size() - h.Data);
    // This must come before the table lookup, as a smaller type would make the index wrap round.
    if (h.Type < 0xF000) break;
    position_ = h.Data;
    const Handler handler = recordReaders_[h.Type - 0xF000];
    if (handler && (this->*handler)(h))
      hasData_ = true;  // the handler left the position where reading goes on
    else
      position_ = h.End;
  }
  // The span is only borrowed from the caller's record, so it is let go here. What the handlers
  // keep, such as the name or the picture bytes, they have copied.
  data_ = {};
}

bool SpreadSheetMSODrawingReader::ReadFDGG(const Header& h) {
  // The cluster table after the 16 fixed bytes is of no use here.
  position_ = h.End;
  return true;
}

bool SpreadSheetMSODrawingReader::ReadBlipStoreEntry(const Header& h) {
  // Counted even when the entry holds no blip, because shapes refer to pictures by their place in
  // this table. ReadBlip files its picture under blipCount_ - 1, and the entries without one stay
  // null.
  ++blipCount_;
  // 36 fixed bytes and the name, then the blip itself (when stored here).
  const size_t name = h.Data + 33 < h.End ? data_[h.Data + 33] : 0;
  // Stops at the embedded blip instead of the record's end, so that Read meets the blip as its
  // next record. With an empty name that is 36 bytes in. When nothing is stored here the position
  // is simply the end.
  position_ = std::min(h.End, h.Data + 36 + name);
  return true;
}

bool SpreadSheetMSODrawingReader::ReadFSPGR(const Header& h) {
  position_ = h.End;
  return true;
}

bool SpreadSheetMSODrawingReader::ReadFSP(const Header& h) {
  // The instance of this record is the shape type. Bit 0x800 is no part of a plain type and gives
  // -1, which ApplyShapeState treats like 0: the container keeps the shape type it was made with.
  shapeType_ = h.Instance & 0x800 ? -1 : h.Instance;
  position_ = h.End;
  return true;
}

// Fills anchor_ with two corners of four values each: column, x offset, row, y offset. Indices 0
// to 3 are the top left corner and 4 to 7 the bottom right one. The offsets are turned into pixels
// at once, against the column widths and row heights the sheet has at this moment.
bool SpreadSheetMSODrawingReader::ReadClientAnchor(const Header& h) {
  position_ = h.End;
  if (h.End - h.Data < 18) return true;  // not a sheet's anchor
  anchorOptions_ = uint16_t(Get16(h.Data));
  for (size_t i = 0; i < 8; ++i) anchor_[i] = int32_t(Get16(h.Data + 2 + 2 * i));
  anchor_[0] = std::min(anchor_[0], xls::kLastColumn);
  anchor_[4] = std::min(anchor_[4], xls::kLastColumn);
  // Offsets in 1/1024 of the column's width and 1/256 of the row's height.
  SpreadSheetTableView* sheet = owner_.currentSheet_;
  // An offset of 512 in a column 64 pixels wide becomes 512 * 64 / 1024 = 32 pixels. Without a
  // sheet, 64 by 20 pixels stands in for the cell size.
  for (size_t corner = 0; corner < 8; corner += 4) {
    const int32_t width = sheet ? sheet->Columns().GetItemSize(anchor_[corner]) : 64;
    const int32_t height = sheet ? sheet->Rows().GetItemSize(anchor_[corner + 2]) : 20;
    anchor_[corner + 1] = int32_t(std::nearbyint(double(anchor_[corner + 1]) * width / 1024));
    anchor_[corner + 3] = int32_t(std::nearbyint(double(anchor_[corner + 3]) * height / 256));
  }
  anchorAssigned_ = true;
  return true;
}

bool SpreadSheetMSODrawingReader::ReadBlip(const Header& h) {
  position_ = h.End;
  // A blip belongs to the store entry counted last, so one that comes before any entry has no
  // index and is refused.
  const int32_t index = blipCount_ - 1;
  if (index < 0) return false;
  // Both lists grow together and keep the same length. ApplyShapeState depends on this when it
  // uses an index checked against pictures_ to reach into textures_.
  if (pictures_.size() < size_t(blipCount_)) {
    pictures_.resize(size_t(blipCount_), nullptr);
    textures_.resize(size_t(blipCount_));
  }
  // The instances with a second UID are one above the plain ones.
  const uint16_t instance = h.Instance & ~1u;
  // Each UID takes 16 bytes. For a JPEG of instance 0x46A the picture starts at byte 17, after one
  // UID and a tag byte; for 0x46B it starts at byte 33.
  const size_t uids = h.Instance & 1 ? 32 : 16;
  std::vector<uint8_t> bytes;
  bool bitmap = false;
  const auto tail = [&](size_t skip) {
    // The start is clamped to the record's end, so a record too short for its header gives an
    // empty vector, which is refused further down.
    const size_t at = std::min(h.End, h.Data + skip);
    return std::vector<uint8_t>(data_.begin() + ptrdiff_t(at), data_.begin() + ptrdiff_t(h.End));
  };
  switch (instance) {
    case 0x216:    // EMF
    case 0x3D4: {  // WMF
      // The uncompressed size, bounds, size in EMU, saved size, compression and filter.
      const size_t header = h.Data + uids;
      if (header + 34 > h.End) return false;
      const uint32_t size = Get32(header);
      const uint32_t saved = Get32(header + 28);
      const uint8_t compression = data_[header + 32];
      std::vector<uint8_t> stored = tail(uids + 34);
      // Bytes after the saved size are not part of the picture and would otherwise reach the
      // decompressor or the image loader.
      if (stored.size() > saved) stored.resize(saved);
      if (compression == 0) {
        core::MemoryStream source(std::move(stored));
        core::MemoryStream inflated;
        try {
          // The output limit is the size the record states, but at most kXlsMaxMetafileSize, so a
          // false size field cannot make the load take memory without bound.
          platform::storage::ZDecompressStream(source, inflated,
                                               std::min<int64_t>(size, kXlsMaxMetafileSize));
        } catch (const core::Exception&) {
          return false;  // damaged, or larger than it says
        }
        bytes = inflated.Data();
      } else {
        bytes = std::move(stored);
      }
      break;
    }
    case 0x46A:  // JPEG (RGB)
    case 0x6E2:  // JPEG (CMYK)
    case 0x6E0:  // PNG
    case 0x6E4:  // TIFF
      bytes = tail(uids + 1);
      break;
    case 0x7A8: {  // DIB: a bitmap file header goes before it
      std::vector<uint8_t> dib = tail(uids + 1);
      // The bit count is read from bytes 14 and 15, which needs 16 bytes to be there.
      if (dib.size() < 16) return false;
      const auto at32 = [&dib](size_t at) {
        return uint32_t(dib[at] | (dib[at + 1] << 8) | (dib[at + 2] << 16) |
                        (uint32_t(dib[at + 3]) << 24));
      };
      // The pixels follow the info header, its colour masks and its colour table.
      const uint32_t infoSize = at32(0);
      const uint32_t bits = dib[14] | (dib[15] << 8);
      // The offset counts from the start of the file being built, hence the 14 bytes of the file
      // header. A 40-byte info header with 8 bits per pixel and a colour count of 0 gives 14 + 40
      // + 256 * 4 = 1078; with 24 bits and no table it is 54.
      uint64_t offset = 14 + uint64_t(infoSize);
      if (infoSize == 40 && dib.size() >= 40) {
        const uint32_t compression = at32(16);
        // With a 40-byte header the colour masks stand between header and pixels: three of them
        // (12 bytes) for compression 3, four (16 bytes) for compression 6.
        if (compression == 3 || compression == 6) offset += compression == 3 ? 12 : 16;
        uint64_t colors = at32(32);
        if (colors == 0 && bits <= 8) colors = uint64_t(1) << bits;
        offset += colors * 4;
      } else if (infoSize == 12 && bits <= 8) {
        offset += (uint64_t(1) << bits) * 3;
      } else if (infoSize > 40 && bits <= 8 && dib.size() >= 36) {
        uint64_t colors = at32(32);
        if (colors == 0) colors = uint64_t(1) << bits;
        offset += colors * 4;
      }
      const uint64_t fileSize = 14 + uint64_t(dib.size());
      // The 14-byte header is written byte by byte in little-endian order: the signature, the file
      // size, four reserved zero bytes and the offset of the pixels.
      bytes = {'B',
               'M',
               uint8_t(fileSize),
               uint8_t(fileSize >> 8),
               uint8_t(fileSize >> 16),
               uint8_t(fileSize >> 24),
               0,
               0,
               0,
               0,
               uint8_t(offset),
               uint8_t(offset >> 8),
               uint8_t(offset >> 16),
               uint8_t(offset >> 24)};
      bytes.insert(bytes.end(), dib.begin(), dib.end());
      bitmap = true;
      break;
    }
    default:
      return false;
  }
  if (bytes.empty()) return false;
  core::MemoryStream stream(std::move(bytes));
  // One reference for the load, so that a picture no container takes stays until then.
  SpreadSheetSharedImageHandle* picture = owner_.AddImage(stream);
  picture->AddRef();
  owner_.kept_.push_back(picture);
  pictures_[size_t(index)] = picture;
  // Only a DIB gets its texture here. For other pictures ApplyShapeState makes one the first time
  // a shape is filled with them.
  if (bitmap && picture->Image().Width() > 0) textures_[size_t(index)] = picture->Image().Clone();
  return true;
}

// Callers pass the file's one-based blip number less one, so "no picture" arrives as -1 and gives
// null. So does a number past the table, or an entry whose blip was missing or could not be read.
SpreadSheetSharedImageHandle* SpreadSheetMSODrawingReader::Picture(int32_t index) const {
  return index >= 0 && size_t(index) < pictures_.size() ? pictures_[size_t(index)] : nullptr;
}

// The top byte holds flags. With 0x08 set the low byte is a palette index, resolved through the
// owner. Otherwise the value has red in its low byte and the top byte lowers the alpha: 0x000000FF
// becomes the opaque red 0xFFFF0000.
uint32_t SpreadSheetMSODrawingReader::DecodeColor(uint32_t value) const {
  const uint8_t flags = uint8_t(value >> 24);
  if (flags & 0x08) {
    const uint32_t color = owner_.GetColor(value & 0xFF);
    if (color != clDefault) return XlsEngineToArgb(color);
  }
  const uint32_t alpha = uint32_t(std::clamp(255 - int32_t(flags), 0, 255));
  return (alpha << 24) | ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

bool SpreadSheetMSODrawingReader::ReadProperties(const Header& h) {
  struct Complex {
    uint16_t ID;
    uint32_t Size;
  };
  std::vector<Complex> complex;
  size_t at = h.Data;
  // The record's instance is the number of entries, 6 bytes each: a 16-bit id and a 32-bit value.
  // The second condition stops at the record's end when the count promises more than there is.
  for (uint16_t i = 0; i < h.Instance && at + 6 <= h.End; ++i, at += 6) {
    const uint16_t id = uint16_t(Get16(at));
    const uint32_t value = Get32(at + 2);
    // In an entry with the top bit set the value is the length of data held behind the table.
    // These entries have to wait, as that data starts only where the last entry ends: with three
    // entries, 18 bytes in.
    if (id & 0x8000)
      complex.push_back({id, value});
    else
      ReadProperty(id, value, {});
  }
  // The complex data follows the entries in their order, each within the record.
  for (const Complex& c : complex) {
    // The subtraction cannot wrap, because at never passes h.End. A length that is too large is
    // cut, and the properties after it then get empty data.
    const size_t size = std::min<size_t>(c.Size, h.End - at);
    ReadProperty(c.ID, c.Size, data_.subspan(at, size));
    at += size;
  }
  position_ = h.End;
  return true;
}

void SpreadSheetMSODrawingReader::ReadProperty(uint16_t id, uint32_t value,
                                               std::span<const uint8_t> complex) {
  const auto utf16 = [&complex] {
    core::String text;
    for (size_t i = 0; i + 1 < complex.size(); i += 2) {
      const char16_t c = char16_t(complex[i] | (complex[i + 1] << 8));
      // The text ends at its terminating zero or, if there is none, at the last whole character of
      // the data.
      if (c == 0) break;
      text.push_back(c);
    }
    return text;
  };
  // Matched by the property number; bits 14 and 15 say how the value is held.
  switch (id & 0x3FFF) {
    case mso::kPropRotation: {
      // A signed 16.16 number in degrees. Whole turns are taken off but the sign stays: 450
      // becomes 90 and -450 becomes -90.
      double angle = int32_t(value) / 65536.0;
      if (angle > 0)
        while (angle > 360) angle -= 360;
      else
        while (std::fabs(angle) > 360) angle += 360;
      rotationAngle_ = angle;
      break;
    }
    case mso::kPropTextLeft:
      textPadding_.Left = XlsEmuToPixels(int32_t(value));
      break;
    case mso::kPropTextTop:
      textPadding_.Top = XlsEmuToPixels(int32_t(value));
      break;
    case mso::kPropTextRight:
      textPadding_.Right = XlsEmuToPixels(int32_t(value));
      break;
    case mso::kPropTextBottom:
      textPadding_.Bottom = XlsEmuToPixels(int32_t(value));
      break;
    case mso::kPropWrapText:
      // The values 0 and 1 wrap the text; every higher one turns wrapping off.
      wrapText_ = value < 2;
      break;
    case 0x00BF:  // text flags: automatic margins
      // The upper bit says that the flag counts and the lower one is the flag itself, so both must
      // be set. The margins read so far are then replaced by zeros.
      if ((value & 0x00080008) == 0x00080008) textPadding_ = {0, 0, 0, 0};
      break;
    case mso::kPropPicture & 0x3FFF:
      blipID_ = int32_t(value) - 1;
      break;
    case mso::kPropFillColor:
      // The default value, or a palette entry that resolves to clDefault, counts as no fill given.
      // brushColorSet_ stays false, and a comment then gets its tooltip colour.
      if (value == mso::kDefaultFillColor) break;
      if (value & 0x08000000) {
        const uint32_t color = owner_.GetColor(value & 0xFF);
        if (color == clDefault) break;
        brushColor_ = XlsEngineToArgb(color);
      } else {
        brushColor_ =
            0xFF000000u | ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
      }
      brushColorSet_ = true;
      break;
    case mso::kPropFillOpacity: {
      // Opacity is a 16.16 fraction: 0x8000 is 127.5 after scaling and rounds to an alpha of 128.
      // It goes into the colour read so far, since a fill colour entry sets the alpha back to 255.
      const uint32_t alpha = uint32_t(std::min<double>(255, std::round(value * 255.0 / 65536)));
      brushColor_ = (brushColor_ & 0x00FFFFFF) | (alpha << 24);
      break;
    }
    case mso::kPropFillBackColor:
      brushBottomColor_ = DecodeColor(value);
      break;
    case mso::kPropFillPicture & 0x3FFF:
      fillBlipID_ = int32_t(value) - 1;
      break;
    case 0x018B: {  // fill angle: whole degrees in the upper half, by eighths of a turn
      const int32_t degrees = int16_t(value >> 16);
      // The inner remainder may be negative, so 8 is added before the second one: -45 degrees
      // gives -1 and then 7, a backward diagonal in inverse order. 90 degrees gives 2, vertical in
      // normal order.
      const int32_t k = ((int32_t(std::lround(degrees / 45.0)) % 8) + 8) % 8;
      gradientMode_ = k == 1 || k == 5   ? GPBrushGradientMode::gpbgmForwardDiagonal
                      : k == 2 || k == 6 ? GPBrushGradientMode::gpbgmVertical
                      : k == 3 || k == 7 ? GPBrushGradientMode::gpbgmBackwardDiagonal
                                         : GPBrushGradientMode::gpbgmHorizontal;
      gradientInverseOrder_ = k >= 4;
      break;
    }
    case mso::kPropFillShadeColors & 0x3FFF: {
      // Element count, allocated count, element size, then colour and 16.16 position.
      if (complex.size() < 6) break;
      const size_t count = size_t(complex[0] | (complex[1] << 8));
      // The loop is bounded by the data as well as by the count, so a count that is too large adds
      // only the points that are really there.
      for (size_t i = 0, at = 6; i < count && at + 8 <= complex.size(); ++i, at += 8) {
        const auto at32 = [&complex](size_t p) {
          return uint32_t(complex[p] | (complex[p + 1] << 8) | (complex[p + 2] << 16) |
                          (uint32_t(complex[p + 3]) << 24));
        };
        // The colour is kept as the file has it and goes through DecodeColor when the brush is
        // built. The position 0x8000 becomes 0.5, and anything above 1 is held at 1.
        brushColors_.push_back({float(std::min(1.0, at32(at + 4) / 65536.0)), at32(at)});
      }
      break;
    }
    case mso::kPropFillStyle:  // fFilled, where its use flag says it counts
      // Without the use bit the earlier setting stands: 0x00100000 turns the fill off, while
      // 0x00000010 alone changes nothing.
      if (value & 0x00100000) filled_ = value & 0x10;
      break;
    case mso::kPropLineColor:
      if (value != mso::kDefaultLineColor) penColor_ = DecodeColor(value);
      break;
    case mso::kPropLineOpacity: {
      const uint32_t alpha = uint32_t(std::min<double>(255, std::round(value * 255.0 / 65536)));
      // An outline without a colour must stay equal to the default marker. With a new alpha it
      // would no longer match and would be drawn in that odd colour.
      if (penColor_ != kXlsDrawingDefaultColor)
        penColor_ = (penColor_ & 0x00FFFFFF) | (alpha << 24);
      break;
    }
    case mso::kPropLineWidth:
      penWidth_ = float(XlsEmuToPixels(int32_t(value)));
      break;
    case mso::kPropLineDashing: {
      static constexpr GPPenStyle kStyles[16] = {
          GPPenStyle::gppsSolid,   GPPenStyle::gppsSolid,      GPPenStyle::gppsDot,
          GPPenStyle::gppsDashDot, GPPenStyle::gppsDashDotDot, GPPenStyle::gppsDot,
          GPPenStyle::gppsDash,    GPPenStyle::gppsDashDot,    GPPenStyle::gppsDashDot,
          GPPenStyle::gppsDashDot, GPPenStyle::gppsDashDot,    GPPenStyle::gppsSolid,
          GPPenStyle::gppsDashDot, GPPenStyle::gppsSolid,      GPPenStyle::gppsSolid,
          GPPenStyle::gppsSolid};
      // The mask keeps the index inside the 16 entries whatever the file holds: 22 is read as 6, a
      // dash.
      penStyle_ = kStyles[value & 15];
      break;
    }
    case mso::kPropLineStyle:  // fLine, where its use flag says it counts
      if (value & 0x00080000) lined_ = value & 0x08;
      break;
    case 0x03BF:  // group flags: fHidden where fUsefHidden is set
      if (value & 0x00020000) hidden_ = value & 0x02;
      break;
    case mso::kPropName & 0x3FFF:
      // Four bytes are one character and its terminator; anything shorter gives an empty name.
      name_ = complex.size() >= 4 ? utf16() : core::String();
      break;
    case mso::kPropHyperlink & 0x3FFF: {
      // A shape has one link at most, so a second link property replaces the first, and its entry
      // in the owner's list goes with it.
      DropPendingHyperlink();
      SpreadSheetTableView* sheet = owner_.currentSheet_;
      if (!sheet) break;
      BIFFHyperlinkObject object;
      try {
        std::span<const uint8_t> bytes = complex;
        // Parsed before the link is added to the sheet, so a damaged one leaves nothing half made
        // behind.
        object = BIFFHyperlinkHelper::Read(bytes);
      } catch (const core::Exception&) {
        break;  // a damaged link: the shape goes without
      }
      // The ends of the area lie before its start, so it covers no cell: this link belongs to a
      // shape. The target is kept beside it in owner_.hyperlinks_, and whoever deletes the link
      // has to remove that pair too.
      hyperlink_ = sheet->Hyperlinks().Add(Area{0, 0, -1, -1});
      if (object.HasDisplayText) hyperlink_->SetDisplayText(object.DisplayText);
      owner_.hyperlinks_.push_back({hyperlink_, object.Target});
      break;
    }
    case mso::kPropTooltip & 0x3FFF:
      // Works only after the link property of the same shape has been read; without a pending link
      // the tip is dropped.
      if (hyperlink_) hyperlink_->SetScreenTip(utf16());
      break;
    default:
      break;
  }
}

// Builds a container from the state the last Read left behind. A negative object type lets the
// drawing decide: a picture if its blip was loaded, then a text box by shape type, else a
// rectangle. Returns null without a sheet and throws when Read found no usable record.
SpreadSheetContainer* SpreadSheetMSODrawingReader::CreateContainer(int32_t objectType) {
  if (!hasData_) throw core::InvalidOperationException(u"MSODrawing is not ready");
  SpreadSheetTableView* sheet = owner_.currentSheet_;
  if (!sheet) return nullptr;
  if (objectType < 0)
    objectType = Picture(blipID_)                   ? kXlsObjPicture
                 : shapeType_ == mso::kShapeTextBox ? kXlsObjTextBox
                                                    : kXlsObjRectangle;
  SpreadSheetContainerClass kind =
      objectType == kXlsObjTextBox   ? &SpreadSheetTextBoxContainer::CreateInstance
      : objectType == kXlsObjPicture ? &SpreadSheetPictureContainer::CreateInstance
      : objectType == kXlsObjComment ? &SpreadSheetCommentContainer::CreateInstance
                                     : &SpreadSheetShapeContainer::CreateInstance;
  SpreadSheetContainer* container = sheet->Containers().Add(kind);
  // A comment's text comes from its TXO, its author from its NOTE.
  if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(container)) {
    comment->TextBox().SetTextAsString(core::String());
    comment->SetAuthor(core::String());
  }
  ApplyShapeState(*container);
  return container;
}

void SpreadSheetMSODrawingReader::ApplyShapeState(SpreadSheetContainer& container) {
  SpreadSheetTableView* sheet = owner_.currentSheet_;
  container.BeginUpdate();
  container.SetVisible(!hidden_);
  if (anchorAssigned_) {
    using Anchor = SpreadSheetContainerAnchorType;
    // The file gives its corners as cells, so both are set as a two-cell anchor first. The first
    // argument of CreateCell is the row, hence index 2 before 0 and 6 before 4.
    container.SetAnchorType(Anchor::catTwoCell);
    container.AnchorPoint1().SetCell(sheet->CreateCell(anchor_[2], anchor_[0]));
    container.AnchorPoint1().SetOffset({anchor_[1], anchor_[3]});
    container.AnchorPoint2().SetCell(sheet->CreateCell(anchor_[6], anchor_[4]));
    container.AnchorPoint2().SetOffset({anchor_[5], anchor_[7]});
    container.Transform().SetRotationAngle(rotationAngle_);
    // Objects that only move with their cells (2) or neither move nor size (3).
    const uint16_t kind = anchorOptions_ & 3;
    if (kind == 2 || kind == 3) {
      // The bounds have to be taken while the two-cell anchor is still in force. After the type
      // has changed, UpdateAnchors places the object again from those bounds, so it stays where
      // the file put it.
      const core::Rect bounds = container.Calculator().CalculateBounds();
      container.SetAnchorType(kind == 2 ? Anchor::catOneCell : Anchor::catAbsolute);
      container.Calculator().UpdateAnchors(bounds);
    }
  }
  SpreadSheetSharedImageHandle* fillPicture = Picture(fillBlipID_);
  if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(&container))
    picture->Picture().SetImageHandle(Picture(blipID_));
  if (auto* text = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(&container)) {
    text->CustomTextBox().SetContentOffsets(textPadding_);
    text->CustomTextBox().SetWordWrap(wrapText_);
  }
  if (auto* shapeContainer = dynamic_cast<SpreadSheetShapeContainer*>(&container)) {
    SpreadSheetShape shape;
    // The shape is changed in a copy and handed back whole by SetShape at the end.
    shape.Assign(shapeContainer->Shape());
    // Types other than the rounded rectangle and the ellipse are all shown as plain rectangles.
    if (shapeType_ > 0)
      shape.SetShapeType(shapeType_ == mso::kShapeRoundRect ? SpreadSheetShapeType::stRoundRect
                         : shapeType_ == mso::kShapeEllipse ? SpreadSheetShapeType::stEllipse
                                                            : SpreadSheetShapeType::stRect);
    const bool comment = dynamic_cast<SpreadSheetCommentContainer*>(&container) != nullptr;
    GPPen pen;
    pen.Style = penStyle_;
    pen.Width = penWidth_;
    pen.Brush.Color = penColor_;
    GPBrush brush;
    // A comment whose file gave no fill keeps the default colour, so that it gets the
    // tooltip's.
    brush.Color = (shapeType_ > 0 || fillPicture) && (brushColorSet_ || !comment)
                      ? brushColor_
                      : kXlsDrawingDefaultColor;
    if (!brushColors_.empty()) {
      // The fill colour and the back colour are the ends of the gradient, and the file's points
      // lie between them. In inverse order a point at 0.25 moves to 0.75, which is why sorting
      // comes last. A back colour without shade points makes no gradient.
      brush.GradientPoints.push_back({0, brushColor_});
      for (const auto& point : brushColors_)
        brush.GradientPoints.push_back({point.Offset, DecodeColor(point.Color)});
      brush.GradientPoints.push_back({1, brushBottomColor_});
      if (gradientInverseOrder_)
        for (auto& point : brush.GradientPoints) point.Offset = 1 - point.Offset;
      std::stable_sort(brush.GradientPoints.begin(), brush.GradientPoints.end(),
                       [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
      brush.Style = GPBrushStyle::gpbsGradient;
      brush.GradientMode = gradientMode_;
    }
    if (fillPicture && !fillPicture->Image().Empty()) {
      // The index is in range because Picture found an entry under it. The clone is kept in the
      // list, so further shapes with the same fill reuse it. Coming after the gradient, a texture
      // takes precedence over it.
      auto& texture = textures_[size_t(fillBlipID_)];
      if (!texture) texture = fillPicture->Image().Clone();
      brush.Style = GPBrushStyle::gpbsTexture;
      brush.Texture = texture;
    }
    // The marker has to be replaced before the tests for 0 below. A plain shape without a fill
    // becomes 0 and then clear, while a comment gets a visible colour and stays solid.
    if (brush.Color == kXlsDrawingDefaultColor) brush.Color = comment ? kXlsCommentFillColor : 0;
    if (pen.Brush.Color == kXlsDrawingDefaultColor)
      pen.Brush.Color = comment ? kXlsCommentLineColor : 0;
    if (brush.Style == GPBrushStyle::gpbsSolid && (brush.Color == 0 || !filled_))
      brush.Style = GPBrushStyle::gpbsClear;
    if (pen.Brush.Color == 0 || !lined_) pen.Brush.Style = GPBrushStyle::gpbsClear;
    shape.SetBrush(brush);
    shape.SetPen(pen);
    shapeContainer->SetShape(shape);
  }
  container.SetName(name_);
  if (hyperlink_) {
    // From here on the link must not be pending: the next Read begins with DropPendingHyperlink,
    // which would delete it while the container still uses it.
    container.SetHyperlink(hyperlink_);
    hyperlink_ = nullptr;  // the container has it now
  }
  container.EndUpdate();
}

}  // namespace qv::sheet

// ---- The BIFF records ---------------------------------------------------------------------

namespace qv::sheet {

void SpreadSheetXLSReader::ReadMsoDrawingGroup() {
  // The reader outlives this record, as its pictures are needed by the MSODRAWING records of the
  // sheets.
  if (!drawingReader_) drawingReader_ = std::make_unique<SpreadSheetMSODrawingReader>(*this);
  drawingReader_->Read(record_->Data());
}

void SpreadSheetXLSReader::ReadMsoDrawing() {
  if (!currentSheet_) return;
  // A workbook without a drawing group still gets a reader. It knows no pictures, so every picture
  // lookup gives null.
  if (!drawingReader_) drawingReader_ = std::make_unique<SpreadSheetMSODrawingReader>(*this);
  drawingReader_->Read(record_->Data());
}

void SpreadSheetXLSReader::ReadObj() {
  // Cleared before any check, so that a TXO after a refused object cannot write its text into an
  // earlier one.
  lastObject_ = nullptr;
  // The common object data comes first: its type and id.
  if (!currentSheet_ || reader_->Size() < 8 || reader_->WordAt(0) != 0x0015) return;
  // The type is at byte 4 and the id at byte 6, which is why 8 bytes are required above.
  const uint16_t type = reader_->WordAt(4), id = reader_->WordAt(6);
  if (!XlsObjectTypeAccepted(type)) return;
  SpreadSheetContainer* container = nullptr;
  SpreadSheetContainers& list = currentSheet_->Containers();
  if (drawingReader_ && drawingReader_->HasData()) {
    container = drawingReader_->CreateContainer(type);
  } else if (SpreadSheetContainer* last = list.Items(list.Count() - 1); last && last->CanClone()) {
    // No drawing of its own: a copy of the object before it.
    container = list.Add(last->ContainerClass());
    container->Assign(*last);
  }
  if (!container) return;
  // NOTE records find their object by this id. If an id comes twice in a sheet, the later object
  // takes it.
  containers_[id] = container;
  lastObject_ = container;
}

void SpreadSheetXLSReader::ReadTxO() {
  if (!currentSheet_ || !lastObject_) return;
  auto* box = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(lastObject_);
  // Text on an object that cannot hold any turns the object into a text box. ReplaceContainer also
  // points lastObject_ and the id at the new container.
  if (!box)
    box = static_cast<SpreadSheetCustomTextBoxContainer*>(
        ReplaceContainer(lastObject_, &SpreadSheetTextBoxContainer::CreateInstance));
  SpreadSheetCustomTextBox& text = box->CustomTextBox();
  const uint16_t options = reader_->WordAt(0);
  const uint16_t length = reader_->WordAt(10), runsSize = reader_->WordAt(12);
  box->BeginUpdate();
  // Two three-bit fields. Options of 0x0024 give 2 for both, so the text is centred either way;
  // values not handled below mean left and top.
  const uint16_t horizontal = (options >> 1) & 7, vertical = (options >> 4) & 7;
  text.SetAlignHorz(horizontal == 2   ? Alignment::taCenter
                    : horizontal == 3 ? Alignment::taRightJustify
                                      : Alignment::taLeftJustify);
  text.SetAlignVert(vertical == 2   ? VerticalAlignment::taVerticalCenter
                    : vertical == 3 ? VerticalAlignment::taAlignBottom
                                    : VerticalAlignment::taAlignTop);
  core::String characters;
  std::vector<std::pair<uint16_t, SpreadSheetFontHandle*>> runs;
  // The characters start in the first CONTINUE record with their width; the formatting
  // runs (first character, font, 4 unused bytes) follow them.
  if (length > 0 && record_->Parts().size() > 1) {
    reader_->Seek(record_->Parts()[0]);
    characters = reader_->ReadString(0, length);
    // A run takes 8 bytes, so a runs size of 16 means two, limited by what is left in the record.
    const size_t count = std::min<size_t>(runsSize / 8, reader_->Remaining() / 8);
    for (size_t i = 0; i < count; ++i) {
      const uint16_t first = reader_->ReadWord(), font = reader_->ReadWord();
      reader_->Skip(4);
      // A run that starts at or past the end of the text formats nothing and is dropped.
      if (SpreadSheetFontHandle* handle = FontByNumber(font); handle && first < characters.size())
        runs.push_back({first, handle});
    }
  }
  if (runs.empty()) {
    text.SetTextAsString(characters);
  } else {
    auto* s = new SpreadSheetFormattedSharedString(std::move(characters));
    for (const auto& [first, font] : runs) {
      SpreadSheetFormattedSharedStringRun* run = s->Runs().Add();
      // The model counts characters from 1 and the file from 0.
      run->SetStartIndex(int32_t(first) + 1);
      run->SetFontHandle(font);
    }
    text.SetText(StringTable().Add(s));
    text.Font().SetHandle(runs.front().second);
  }
  box->EndUpdate();
}

void SpreadSheetXLSReader::ReadNote() {
  if (!currentSheet_) return;
  const uint16_t row = reader_->WordAt(0), column = reader_->WordAt(2);
  const uint16_t options = reader_->WordAt(4), id = reader_->WordAt(6);
  // Only objects whose OBJ was read earlier in this sheet can be found, so a NOTE without its
  // object is ignored.
  const auto found = containers_.find(id);
  if (found == containers_.end() || column > xls::kLastColumn) return;
  auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(found->second);
  if (!comment) {
    // Noted before the replacement, which deletes the old container. Text it already had is kept;
    // otherwise the new comment's text is set to empty.
    const bool hadText = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(found->second);
    comment = static_cast<SpreadSheetCommentContainer*>(
        ReplaceContainer(found->second, &SpreadSheetCommentContainer::CreateInstance));
    if (!hadText) comment->TextBox().SetTextAsString(core::String());
  }
  SpreadSheetCell* cell = CreateCell(row, column);
  try {
    comment->SetCell(cell);
  } catch (const SpreadSheetError&) {
    // The comment read first keeps the cell. FreeContainer also takes the rejected one out of the
    // id map, so no later record can reach it.
    FreeContainer(comment);  // the cell has a comment already
    return;
  }
  comment->BeginUpdate();
  // The NOTE has the last word on visibility, over the hidden flag of the drawing.
  comment->SetVisible(options & 0x0002);
  // A comment whose object brought no cell anchor has no place yet, so it gets the default
  // position beside its cell, as an absolute anchor.
  if (!comment->AnchorPoint1().Cell() &&
      comment->AnchorType() != SpreadSheetContainerAnchorType::catAbsolute) {
    comment->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
    comment->Calculator().UpdateAnchors(SpreadSheetCommentContainer::GetDefaultPosition(cell));
  }
  comment->EndUpdate();
  // The author: an XLUnicodeString (count, width flag, characters).
  core::String author;
  // Eight fixed bytes, a two-byte count and the flag byte make 11. The characters are read only if
  // they are all there: a count of 5 with the wide flag needs 10 more bytes. Otherwise the author
  // stays empty.
  if (reader_->Size() >= 11) {
    reader_->Seek(8);
    const uint16_t count = reader_->ReadWord();
    const uint8_t flags = reader_->ReadByte();
    if (reader_->Remaining() >= size_t(count) * (flags & 1 ? 2 : 1))
      author = reader_->ReadString(flags, count);
  }
  comment->SetAuthor(author);
}

// Swaps a container for one of another class and keeps its properties, link, place in the list and
// id. The old pointer is dead afterwards, so callers go on with the returned one.
SpreadSheetContainer* SpreadSheetXLSReader::ReplaceContainer(SpreadSheetContainer* old,
                                                             SpreadSheetContainerClass kind) {
  SpreadSheetContainers& list = currentSheet_->Containers();
  const int32_t index = list.IndexOf(old);
  SpreadSheetContainer* container = list.Add(kind);
  container->Assign(*old);
  if (SpreadSheetHyperlink* link = old->Hyperlink()) {
    // The old container has to let go of the link before it is deleted. The link object itself
    // stays the same, so its entry in hyperlinks_ remains valid.
    old->HyperlinkFreed(link);
    container->SetHyperlink(link);
  }
  // Add puts the new container elsewhere in the list, so it is moved to the old one's index to
  // keep the order of the objects.
  if (index >= 0) list.Move(list.IndexOf(container), index);
  for (auto& entry : containers_)
    if (entry.second == old) entry.second = container;
  if (lastObject_ == old) lastObject_ = container;
  delete old;
  return container;
}

// Takes out every reference this reader holds, in hyperlinks_, containers_ and lastObject_, before
// the container is deleted. Deleting one directly would leave them dangling.
void SpreadSheetXLSReader::FreeContainer(SpreadSheetContainer* container) {
  if (SpreadSheetHyperlink* link = container->Hyperlink())
    hyperlinks_.erase(std::remove_if(hyperlinks_.begin(), hyperlinks_.end(),
                                     [link](const auto& entry) { return entry.first == link; }),
                      hyperlinks_.end());
  for (auto it = containers_.begin(); it != containers_.end();)
    it = it->second == container ? containers_.erase(it) : std::next(it);
  if (lastObject_ == container) lastObject_ = nullptr;
  delete container;
}

void SpreadSheetXLSReader::EndSheetObjects() {
  // A drawing that no OBJ record followed may still have a link waiting. It must not be carried
  // into the next sheet.
  if (drawingReader_) drawingReader_->DropPendingHyperlink();
  // The ids go first, so that freeing a comment looks through none of them.
  containers_.clear();
  lastObject_ = nullptr;
  if (currentSheet_) {
    SpreadSheetContainers& list = currentSheet_->Containers();
    // Goes from the back, so that removing an item does not shift those still to be visited. A
    // comment without a cell is one that no NOTE record claimed.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
      if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(list.Items(i)))
        if (!comment->Cell()) FreeContainer(comment);
  }
  // The groups belong to one sheet, so ids in the next sheet must not find them.
  conditionalRules_.reset();
}

// Number 3 gives index 3 and number 5 gives index 4. A number past the list falls back to the
// first font, so null comes back only when no fonts were read, and ReadTxO then keeps the text
// plain.
SpreadSheetFontHandle* SpreadSheetXLSReader::FontByNumber(uint16_t number) const {
  // BIFF has no font 4: the numbers above it are one higher than the list's.
  const size_t i = number > 3 ? size_t(number) - 1 : number;
  if (fonts_.empty()) return nullptr;
  return i < fonts_.size() ? fonts_[i].Handle : fonts_[0].Handle;
}

}  // namespace qv::sheet

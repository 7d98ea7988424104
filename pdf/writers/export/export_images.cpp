// Images and tiling patterns of the export writer.
#include "pdf/writers/export/export_images.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "pdf/writers/common/page_canvas.h"
#include "pdf/writers/export/value_format.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/svg_image.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/bitmap_data_converter.h"
#include "platform/imaging/image_codecs.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace {

using platform::imaging::BitmapData;

// Serves only MakeCRC. The buffer is moved out of the local stream, so even a large picture is not
// copied a second time.
std::vector<uint8_t> SaveGraphicBytes(const platform::graphics::Graphic& g) {
  core::MemoryStream m;
  g.SaveToStream(m);
  return std::move(m.Data());
}

// The rows of zlib data with one "Up" predictor byte each, back as plain rows.
std::vector<uint8_t> InflateUpRows(const std::vector<uint8_t>& data, size_t rowBytes, size_t rows) {
  // Each stored row is one byte longer than its pixels: 2 rows of 10 RGB pixels are (30 + 1) * 2 =
  // 62 bytes.
  const size_t expected = (rowBytes + 1) * rows;
  bool ended = false;
  const std::vector<uint8_t> predicted =
      platform::storage::ZInflatePrefix(data, static_cast<int64_t>(expected), &ended);
  // Data that stops early or has the wrong length is refused here, because the loop below reads
  // every row without further bounds checks.
  if (!ended || predicted.size() != expected)
    throw PSPDFException(std::string_view("Image data cannot be decompressed"));
  std::vector<uint8_t> plain(rowBytes * rows);
  for (size_t y = 0; y < rows; ++y) {
    // The + 1 steps over the predictor byte. Its value is not looked at: every row is undone as
    // "Up", so this fits only data whose rows all use that predictor.
    const uint8_t* in = predicted.data() + y * (rowBytes + 1) + 1;
    uint8_t* out = plain.data() + y * rowBytes;
    const uint8_t* above = y ? out - rowBytes : nullptr;
    // Each byte was stored as the difference from the byte above it, and the cast makes the sum
    // wrap at 256: a stored 250 under a 10 gives 260, kept as 4. The first row has nothing above
    // it and is taken as it is. Rows must run top down, since each one reads the finished row
    // before it.
    for (size_t x = 0; x < rowBytes; ++x)
      out[x] = static_cast<uint8_t>(in[x] + (above ? above[x] : 0));
  }
  return plain;
}

const char* ColorSpaceName(BitmapData::ColorSpaceCode c) {
  switch (c) {
    case BitmapData::kCmyk:
      return "DeviceCMYK";
    case BitmapData::kGray:
      return "DeviceGray";
    default:
      return "DeviceRGB";
  }
}

// The palette is tested first because a pixel is then a single index, whatever colour space the
// palette's colours belong to.
int32_t ComponentCount(const BitmapData& d) {
  if (!d.Palette.empty()) return 1;
  return d.ColorSpace == BitmapData::kCmyk ? 4 : d.ColorSpace == BitmapData::kGray ? 1 : 3;
}

// The pixels of a graphic drawn at a size, opaque on white.
platform::imaging::Bitmap RasterizeGraphic(const platform::graphics::Graphic& g, int32_t w,
                                           int32_t h) {
  // A width or height of zero or less becomes 1, so the canvas and the drawing rectangle are never
  // empty.
  platform::graphics::ImageCanvas canvas(std::max(w, 1), std::max(h, 1));
  g.Draw(canvas, {0, 0, std::max(w, 1), std::max(h, 1)});
  return canvas.ToBitmap();
}

}  // namespace

// Graphic infos.

PSPDFGraphicInfo::PSPDFGraphicInfo(const platform::graphics::Graphic* graphic,
                                   const core::Rect& bounds)
    : graphic_(graphic), bounds_(bounds) {
  // Called from a constructor, this runs the base class version even for a derived class. SVG
  // infos come through the other, protected constructor and so never get a checksum.
  MakeCRC();
}

PSPDFGraphicInfo::PSPDFGraphicInfo(const platform::graphics::Graphic& graphic)
    : PSPDFGraphicInfo(&graphic, {0, 0, graphic.Width(), graphic.Height()}) {}

PSPDFGraphicInfo::~PSPDFGraphicInfo() = default;

void PSPDFGraphicInfo::MakeCRC() {
  // Without a graphic the checksum stays unset, which Equals treats differently from a checksum of
  // zero.
  if (!graphic_) return;
  saved_ = SaveGraphicBytes(*graphic_);
  graphicSize_ = {graphic_->Width(), graphic_->Height()};
  crc32_ = platform::storage::Crc32(saved_);
}

// Tests go from cheap to costly: presence of a checksum, its value, the same graphic object, then
// size and all saved bytes. The full comparison keeps two pictures with the same checksum apart.
// Bounds take no part, so one picture placed at several sizes matches itself.
bool PSPDFGraphicInfo::Equals(const PSPDFGraphicInfo& other) const {
  if (crc32_.has_value() != other.crc32_.has_value()) return false;
  if (crc32_ && *crc32_ != *other.crc32_) return false;
  // The null test matters: infos kept in the image list have forgotten their graphic, and two null
  // pointers must not count as the same picture. Those infos are matched by their bytes below.
  if (graphic_ && graphic_ == other.graphic_) return true;
  return graphicSize_ == other.graphicSize_ && saved_ == other.saved_ &&
         (crc32_.has_value() || dynamic_cast<const PSPDFSVGInfo*>(this));
}

std::unique_ptr<PSPDFGraphicInfo> PSPDFGraphicInfo::CreateFromGraphic(
    const platform::graphics::Graphic& graphic, const core::Rect& bounds) {
  return std::make_unique<PSPDFGraphicInfo>(&graphic, bounds);
}

PSPDFSVGInfo::PSPDFSVGInfo(std::string svgSource, const core::Rect& bounds)
    : PSPDFGraphicInfo(bounds), svgSource_(std::move(svgSource)) {}

// The drawn size counts here, unlike for other pictures, because the source is rasterized at that
// size. The position does not: the same SVG at two places on a page is one image.
bool PSPDFSVGInfo::Equals(const PSPDFGraphicInfo& other) const {
  auto* svg = dynamic_cast<const PSPDFSVGInfo*>(&other);
  return svg && !other.Crc32() && svg->svgSource_ == svgSource_ &&
         svg->Bounds().Width() == Bounds().Width() && svg->Bounds().Height() == Bounds().Height();
}

// Images.

PSPDFImage::PSPDFImage(PSPDFImageList& owner, std::unique_ptr<PSPDFGraphicInfo> info)
    : owner_(owner), index_(static_cast<int32_t>(owner.Count())), graphicInfo_(std::move(info)) {}

PSPDFImage::~PSPDFImage() = default;

// A soft mask shares its parent's converter, so this can be true for a mask as well. Callers
// therefore test IsMainImage first or together with it.
bool PSPDFImage::IsJpeg() const {
  return converter_ && converter_->IsJpeg;
}

PSPDFStreamType PSPDFImage::GetStreamType() const {
  if (!IsMainImage()) return PSPDFStreamType::pstImage;
  if (!converter_) return PSPDFStreamType::pstNone;
  return IsJpeg() ? PSPDFStreamType::pstJPEG : PSPDFStreamType::pstImage;
}

void PSPDFImage::BeginStream(PSPDFWriter& writer) {
  writer.BeginStream(GetStreamType(), true);
}

// A soft mask has no graphic info and so matches no picture.
bool PSPDFImage::Compare(const PSPDFGraphicInfo& info) const {
  return graphicInfo_ && graphicInfo_->Equals(info);
}

// Needs a converter, which WriteStreamContent checks beforehand. The image and its mask read
// different members of the same converter, while the inflated copy is kept in each object. The
// returned reference points into one of these buffers and lives only as long as its owner.
const std::vector<uint8_t>& PSPDFImage::StreamBytes(const PSPDFWriter& writer) {
  const std::vector<uint8_t>& packed = IsMainImage() ? converter_->Data : converter_->SoftMask;
  // JPEG bytes are already in their final form and go out unchanged even when the file is not
  // compressed.
  if (writer.CompressStreams() || (IsMainImage() && IsJpeg())) return packed;
  if (!plainMade_) {
    plainMade_ = true;
    // One byte per component: 100 pixels take 300 bytes in RGB, 400 in CMYK, and 100 with a
    // palette or in a mask. The casts come before the product so that it is computed in size_t.
    size_t rowBytes = static_cast<size_t>(converter_->Width) *
                      static_cast<size_t>(IsMainImage() ? ComponentCount(*converter_) : 1);
    plainBytes_ = InflateUpRows(packed, rowBytes, static_cast<size_t>(converter_->Height));
  }
  return plainBytes_;
}

void PSPDFImage::WriteStreamContent(PSPDFWriter& writer) {
  if (!converter_) return;
  const std::vector<uint8_t>& bytes = StreamBytes(writer);
  writer.WriteBytes(bytes.data(), bytes.size());
}

// The conditions here must mirror those in StreamBytes: a filter named for plain bytes, or missing
// for packed ones, would make the image unreadable.
void PSPDFImage::WriteStreamParams(PSPDFWriter& writer) {
  if (!converter_) return;
  PSPDFDictionary& params = writer.Params();
  if (IsMainImage() && IsJpeg()) {
    params.AddNameEntry(u"Filter", "DCTDecode");
    return;
  }
  // Other data are rows with the "Up" predictor, deflated; plain rows without compression.
  if (!writer.CompressStreams()) return;
  params.AddNameEntry(u"Filter", "FlateDecode");
  auto decodeParms = MakeRef<PSPDFDictionary>();
  // Predictor 12 is PNG "Up" in PDF. The reader finds the row length from Colors and Columns, so
  // both must agree with the packed rows. A mask leaves Colors out, since its default of 1 is what
  // a mask has.
  decodeParms->AddIntegerEntry(u"Predictor", 12);
  if (IsMainImage()) decodeParms->AddIntegerEntry(u"Colors", ComponentCount(*converter_));
  decodeParms->AddIntegerEntry(u"Columns", converter_->Width);
  params.AddEntry(u"DecodeParms", decodeParms);
}

void PSPDFImage::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  params.AddNameEntry(u"Name", Name());
  if (!converter_) return;
  const BitmapData& d = *converter_;
  params.AddIntegerEntry(u"Width", d.Width);
  params.AddIntegerEntry(u"Height", d.Height);
  bool indexed = !d.Palette.empty();
  // An indexed picture's mask shares the same converter and palette, so the main image test keeps
  // the mask in the gray branch below.
  if (indexed && IsMainImage()) {
    auto space = MakeRef<PSPDFArray>();
    space->AddNameElement("Indexed");
    space->AddNameElement("DeviceRGB");
    // PDF wants the highest index, not the number of colours: a palette of 768 bytes holds 256 RGB
    // entries and gives 255.
    space->AddIntegerElement(static_cast<int64_t>(d.Palette.size() / 3) - 1);
    // A string of the image's object: encrypted with it in a protected file.
    space->Add(new PDFBytes(PDFBytesArray(d.Palette.begin(), d.Palette.end())));
    params.AddEntry(u"ColorSpace", space);
    // The mask is a range of indices from lowest to highest. Writing the same index twice makes
    // exactly that palette entry transparent; a negative index means there is none.
    if (d.ColorKeyIndex >= 0) {
      auto mask = MakeRef<PSPDFArray>();
      mask->AddIntegerElement(d.ColorKeyIndex);
      mask->AddIntegerElement(d.ColorKeyIndex);
      params.AddEntry(u"Mask", mask);
    }
  } else {
    params.AddNameEntry(u"ColorSpace", IsMainImage() ? ColorSpaceName(d.ColorSpace) : "DeviceGray");
  }
  params.AddIntegerEntry(u"BitsPerComponent", d.BitsPerComponent);
  auto decode = MakeRef<PSPDFArray>();
  if (!IsMainImage()) {
    decode->AddIntegerElement(0);
    decode->AddIntegerElement(1);
  } else if (d.Decode.empty()) {
    // For an indexed image the range 0 to 255 maps each 8-bit sample to itself as a palette index.
    // The 0 to 1 pairs written for other colour spaces would not select palette entries.
    if (indexed) {
      decode->AddIntegerElement(0);
      decode->AddIntegerElement(255);
    }
    // One pair for each component, so a CMYK image gets four pairs, eight numbers in all.
    for (int32_t i = 0; !indexed && i < ComponentCount(d); ++i) {
      decode->AddIntegerElement(0);
      decode->AddIntegerElement(1);
    }
  } else {
    // A range supplied by the converter replaces the defaults. Its values are rounded to whole
    // numbers, so a fractional limit would not be kept.
    for (double v : d.Decode) decode->AddIntegerElement(std::lround(v));
  }
  params.AddEntry(u"Decode", decode);
  params.AddEntry(u"Interpolate", new PDFBoolean(false));
  // Indexed images express transparency through the colour key above, so the soft mask is linked
  // only for the others.
  if (softMask_ && !indexed) params.AddEntry(u"SMask", PSPDFWriter::MakeLinkToObject(*softMask_));
}

// Masks share the list and its numbering with the pictures, so the indices of main images can have
// gaps.
int32_t PSPDFImageList::FindImage(const PSPDFGraphicInfo& info) const {
  for (size_t i = 0; i < Count(); ++i)
    if (GetItem(i)->IsMainImage() && GetItem(i)->Compare(info)) return static_cast<int32_t>(i);
  return -1;
}

// Returns the index that names the picture in the resources, or -1 when nothing can be drawn. A
// known picture is reused, one that failed before is only noted again, and a new one is converted
// and listed, followed by its mask if it has one.
int32_t PSPDFResources::AddImage(std::unique_ptr<PSPDFGraphicInfo> info) {
  if (!info) return -1;
  namespace g = platform::graphics;
  namespace im = platform::imaging;
  // The picture's pixels, or its JPEG bytes.
  const g::Graphic* graphic = info->Graphic();
  const auto* svg = dynamic_cast<const PSPDFSVGInfo*>(info.get());
  // An SVG info carries its source text and no graphic, so a missing graphic is an error only for
  // the other kinds.
  if (!svg && !graphic) return -1;
  // This search comes before any conversion, so a logo repeated on every page is decoded and
  // encoded once.
  int32_t found = imageList_->FindImage(*info);
  if (found >= 0) return found;

  PSPDFFile& file = catalog_.Parent();
  // The page being drawn, in the document's numbers.
  const int32_t page =
      file.DrawnPageNumber() > 0 ? file.DrawnPageNumber() : catalog_.PageList().PageCount();
  // A picture left out before is not converted again: it is told on this page too.
  for (PictureLeftOut& left : picturesLeftOut_)
    if (left.Info->Equals(*info)) {
      // A picture that fails several times on one page is recorded for that page once.
      if (std::find(left.Pages.begin(), left.Pages.end(), page) == left.Pages.end())
        left.Pages.push_back(page);
      return -1;
    }
  std::shared_ptr<BitmapData> data;
  try {
    im::Bitmap pixels;
    std::optional<BitmapData> candidate;
    bool indexed = false;
    if (!svg && graphic->Empty()) {
      throw PSPDFException(std::string_view("the picture is empty"));
    } else if (svg) {
      pixels = g::RenderSvg(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(svg->SVGSource().data()),
                                   svg->SVGSource().size()),
          std::max(info->Bounds().Width(), 1), std::max(info->Bounds().Height(), 1));
    } else if (const auto* jpeg = dynamic_cast<const g::JpegImage*>(graphic)) {
      // The pixels are handed over as a callback, so they are asked for only if the conversion
      // needs them. The local bitmap stays empty on this path, which the quality step below allows
      // for.
      candidate = im::ConvertJpegPicture(info->SavedBytes(),
                                         [&]() -> const im::Bitmap& { return jpeg->Pixels(); });
    } else if (const auto* bmp = dynamic_cast<const g::GraphicBitmap*>(graphic)) {
      // A bitmap's alpha is dropped, as a 24-bit copy would.
      pixels = bmp->Pixels();
      for (int32_t y = 0; y < pixels.Height(); ++y) {
        uint8_t* row = pixels.ScanLine(y);
        for (int32_t x = 0; x < pixels.Width(); ++x) row[4 * x + 3] = 255;
      }
    } else if (const auto* raster = dynamic_cast<const g::RasterGraphic*>(graphic)) {
      pixels = raster->Pixels();
      // Colour type 3 is PNG's palette format; only such a picture asks the converter for an
      // indexed result.
      if (const auto* png = dynamic_cast<const g::PngImage*>(graphic))
        indexed = png->ColorType() == 3;
    } else if (dynamic_cast<const g::GraphicMetafile*>(graphic)) {
      // A metafile is drawn into a bitmap at its bounds, so the size of the bounds decides how
      // much detail the image has.
      pixels = RasterizeGraphic(*graphic, info->Bounds().Width(), info->Bounds().Height());
    } else {
      throw PSPDFException(std::string_view("pictures of this kind cannot be written"));
    }
    // Only the JPEG branch above has already set a candidate. For the rest, quality 100 always
    // gives a JPEG, while any other setting starts from deflated rows.
    if (!candidate) {
      bool q100 = file.UseJPEGCompression() && file.JPEGQuality() == 100;
      candidate = q100 ? im::ConvertJpegData(im::EncodeJpeg(pixels, 100))
                       : im::ConvertBitmapData(pixels, indexed);
      // JPEG holds no transparency, so the mask is taken from a second, lossless conversion of the
      // same pixels.
      if (q100) candidate->SoftMask = im::ConvertBitmapData(pixels).SoftMask;
    }
    // Below quality 100 the JPEG is a contender, not a given: it replaces the candidate only if
    // its data are smaller. A photo of 40,000 deflated bytes yields to a JPEG of 12,000, while a
    // flat chart of 3,000 stays lossless. Mask bytes are not counted.
    if (file.UseJPEGCompression() && file.JPEGQuality() < 100) {
      // Only a JPEG picture gets here without pixels; they are decoded from the bytes saved by the
      // info.
      if (pixels.Empty()) pixels = im::DecodeJpeg(info->SavedBytes());
      BitmapData jpeg = im::ConvertJpegData(im::EncodeJpeg(pixels, file.JPEGQuality()));
      if (jpeg.Data.size() < candidate->Data.size()) {
        jpeg.SoftMask = candidate->IsJpeg ? candidate->SoftMask : candidate->SoftMask;
        candidate = std::move(jpeg);
      }
    }
    data = std::make_shared<BitmapData>(std::move(*candidate));
  } catch (const core::Exception& e) {
    // A picture that cannot be converted cannot be added; nothing is drawn for it. The file
    // tells on which pages and why: an SVG picture fails for want of its library or for its
    // bytes, others for data that cannot be converted.
    info->ForgetGraphic();
    picturesLeftOut_.push_back({std::move(info), svg != nullptr, e.Message(), {page}});
    return -1;
  }
  // The graphic belongs to the caller and may be gone by the next search, so the pointer is
  // dropped before the info is stored in the list.
  info->ForgetGraphic();
  // An image takes the list's current count as its index, so it must be added before the next one
  // is constructed. With 4 entries listed, the picture becomes Im4 and its mask Im5; creating both
  // first would give them the same name.
  auto* image = new PSPDFImage(*imageList_, std::move(info));
  image->converter_ = data;
  imageList_->Add(image);
  if (!data->SoftMask.empty()) {
    auto* mask = new PSPDFImage(*imageList_, nullptr);
    // Having a parent is what makes this object a mask: from here on it reads the SoftMask bytes
    // of the shared converter and is written as gray.
    mask->parent_ = image;
    mask->converter_ = data;
    imageList_->Add(mask);
    image->softMask_ = mask;
  }
  return image->ImageIndex();
}

// Patterns.

PSPDFStreamType PSPDFCustomPattern::GetStreamType() const {
  // The content is built just to see whether there is any; a pattern without content is written
  // without a stream.
  return GetContentData().empty() ? PSPDFStreamType::pstNone : PSPDFStreamType::pstText;
}

void PSPDFCustomPattern::WriteParams(PSPDFWriter& writer) {
  PSPDFObject::WriteParams(writer);
  PSPDFDictionary& params = writer.Params();
  // The three ones stand for a tiling pattern, one that sets its own colours, and constant spacing
  // between tiles.
  params.AddIntegerEntry(u"PatternType", 1);
  params.AddIntegerEntry(u"PaintType", 1);
  params.AddIntegerEntry(u"TilingType", 1);
  auto box = MakeRef<PSPDFArray>();
  box->AddIntegerElement(0);
  box->AddIntegerElement(0);
  box->Add(patternWidth_);
  box->Add(patternHeight_);
  params.AddEntry(u"BBox", box);
  auto matrix = MakeRef<PSPDFArray>();
  // The order is a b c d e f: the same scale on both axes, no rotation or skew, then the shift to
  // the origin.
  for (double v : {scaleFactor_, 0.0, 0.0, scaleFactor_, static_cast<double>(origin_.X),
                   static_cast<double>(origin_.Y)})
    matrix->Add(v);
  params.AddEntry(u"Matrix", matrix);
  // The steps equal the cell size, so neighbouring tiles touch without a gap or an overlap.
  params.AddEntry(u"XStep", new PDFDouble(patternWidth_));
  params.AddEntry(u"YStep", new PDFDouble(patternHeight_));
  auto resources = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
  AddResources(*resources);
  params.AddEntry(u"Resources", resources);
}

void PSPDFCustomPattern::WriteStreamContent(PSPDFWriter& writer) {
  writer.WriteRaw(GetContentData(), false);
}

namespace {

// A pattern's content is one line: each operator ends with a space.
constexpr PDFOperatorStyle kPatternOperatorStyle{PDFNumberStyle::Fixed, 4, " ", "", false};

}  // namespace

// Every line ends on the edge of the cell so that it continues in the next tile. In the 6 by 6
// cell a horizontal hatch runs from (0, 3) to (6, 3). The y axis points up, so the line from (0,
// 6) to (6, 0) falls from left to right. A cross style satisfies two of the conditions and draws
// both lines.
std::string PSPDFBrushPattern::GetContentData() const {
  const double w = patternWidth_, h = patternHeight_;
  PDFOperatorText lines(kPatternOperatorStyle);
  auto line = [&](double x1, double y1, double x2, double y2) {
    lines.WriteMoveTo(x1, y1);
    lines.WriteLineTo(x2, y2);
  };
  using S = PSPDFBrushStyle;
  if (style_ == S::bsHorizontal || style_ == S::bsCross) line(0, h / 2, w, h / 2);
  if (style_ == S::bsVertical || style_ == S::bsCross) line(w / 2, 0, w / 2, h);
  if (style_ == S::bsFDiagonal || style_ == S::bsDiagCross) line(0, h, w, 0);
  if (style_ == S::bsBDiagonal || style_ == S::bsDiagCross) line(0, 0, w, h);
  return "0.5 w " + PSPDFColorToStr(color_) + " RG " + lines.Text + "S";
}

// Style and colour are enough, because every brush pattern has the same cell size.
bool PSPDFBrushPattern::Compare(const PSPDFCustomPattern& other) const {
  auto* o = dynamic_cast<const PSPDFBrushPattern*>(&other);
  return o && o->style_ == style_ && o->color_ == color_;
}

// An image XObject fills a unit square, so the matrix stretches it to the whole tile. The name
// must be the key that AddResources enters for the same index.
std::string PSPDFImagePattern::GetContentData() const {
  return "q\r\n" + PSPDFFloatToStr(patternWidth_) + " 0 0 " + PSPDFFloatToStr(patternHeight_) +
         " 0 0 cm\r\n/Im" + std::to_string(imageIndex_) + " Do\r\nQ";
}

void PSPDFImagePattern::AddResources(PSPDFDictionary& resources) const {
  // The owner is set when the pattern is added to a list. Until then, or with an index outside the
  // image list, no entry is made.
  PSPDFResources* list = owner_ ? owner_->Resources() : nullptr;
  if (!list || imageIndex_ < 0 || static_cast<size_t>(imageIndex_) >= list->ImageList().Count())
    return;
  auto images = MakeRef<PSPDFDictionary>();
  images->AddEntry(
      u"Im" + core::IntToStr(imageIndex_),
      PSPDFWriter::MakeLinkToObject(*list->ImageList().GetItem(static_cast<size_t>(imageIndex_))));
  resources.AddEntry(u"XObject", images);
}

bool PSPDFImagePattern::Compare(const PSPDFCustomPattern& other) const {
  auto* o = dynamic_cast<const PSPDFImagePattern*>(&other);
  // Tile sizes are computed as floating point, so differences below 0.00001 count as equal: 10 and
  // 10.000001 share a pattern, 10 and 10.001 do not.
  return o && o->imageIndex_ == imageIndex_ && std::fabs(o->patternWidth_ - patternWidth_) < 1e-5 &&
         std::fabs(o->patternHeight_ - patternHeight_) < 1e-5;
}

// Turns set bits into unit squares and joins neighbours, so the content holds few rectangles. The
// scan goes along the length and, at each position, through the rows. With a length of 4 and one
// row with bits 0 and 1 set, the squares {0,0,1,1} and {1,0,2,1} become {0,0,2,1}.
PSPDFEdgePattern::PSPDFEdgePattern(int32_t length, int32_t thickness,
                                   const std::vector<uint32_t>& rowBits, bool vertical,
                                   uint32_t color)
    : PSPDFCustomPattern(vertical ? thickness : length, vertical ? length : thickness),
      color_(color) {
  for (int32_t x = 0; x < length; ++x) {
    for (int32_t y = 0; y < thickness; ++y) {
      // Rows the caller did not supply count as empty.
      uint32_t bits = static_cast<size_t>(y) < rowBits.size() ? rowBits[static_cast<size_t>(y)] : 0;
      // The limit is tested before the shift, since shifting a 32-bit value by 32 or more is
      // undefined. Units past the 32nd stay unpainted but still count in the cell's length.
      if (x >= 32 || !(bits & (1u << x))) continue;
      // A vertical edge swaps the axes, so position along the edge becomes the distance from the
      // top.
      core::Rect sq = vertical ? core::Rect{y, x, y + 1, x + 1} : core::Rect{x, y, x + 1, y + 1};
      if (!lines_.empty()) {
        core::Rect& p = lines_.back();
        // Only the rectangle added last is tried, first for growth to the right and then
        // downwards. Joining needs equal extents on the other axis, so the result is always an
        // exact rectangle.
        if (p.Top == sq.Top && p.Bottom == sq.Bottom && p.Right == sq.Left) {
          p.Right = sq.Right;
          continue;
        }
        if (p.Left == sq.Left && p.Right == sq.Right && p.Bottom == sq.Top) {
          p.Bottom = sq.Bottom;
          continue;
        }
      }
      lines_.push_back(sq);
    }
  }
  // The second pass joins what the scan left apart. For a full 2 by 2 block the scan gives
  // {0,0,1,2} and {1,0,2,2}, which become {0,0,2,2} here. Going backwards, erasing entry i does
  // not move the entries still to be visited, and a grown rectangle is compared with its
  // predecessor next. Lists of zero or one entry skip the loop.
  for (size_t i = lines_.size(); i-- > 1;) {
    core::Rect& p = lines_[i - 1];
    const core::Rect& r = lines_[i];
    if (p.Top == r.Top && p.Bottom == r.Bottom && p.Right == r.Left) {
      p.Right = r.Right;
    } else if (p.Left == r.Left && p.Right == r.Right && p.Bottom == r.Top) {
      p.Bottom = r.Bottom;
    } else {
      continue;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::string PSPDFEdgePattern::GetContentData() const {
  PDFOperatorText rects(kPatternOperatorStyle);
  for (const core::Rect& r : lines_) {
    // The rectangles count from the top while PDF counts from the bottom. In a cell of height 2, a
    // rectangle from top 0 to bottom 1 starts at y = 2 - 1 = 1.
    rects.WriteRectangle(r.Left, patternHeight_ - r.Bottom, static_cast<double>(r.Right) - r.Left,
                         static_cast<double>(r.Bottom) - r.Top);
    rects.Text += ' ';
  }
  return PSPDFColorToStr(color_) + " rg " + rects.Text + " f";
}

// Comparing the content covers the colour and the joined rectangles, so different bit rows that
// paint the same match. The size must be compared too, as the gap after a dash is not in the
// content: a dash of 2 in a cell of 4 and in one of 6 yield the same text.
bool PSPDFEdgePattern::Compare(const PSPDFCustomPattern& other) const {
  auto* o = dynamic_cast<const PSPDFEdgePattern*>(&other);
  return o && o->GetContentData() == GetContentData() && o->patternWidth_ == patternWidth_ &&
         o->patternHeight_ == patternHeight_;
}

// Each Compare first checks the other pattern's class, so patterns of different kinds never match.
PSPDFCustomPattern* PSPDFPatternList::FindPattern(const PSPDFCustomPattern& pattern) const {
  for (size_t i = 0; i < Count(); ++i)
    if (GetItem(i)->Compare(pattern)) return GetItem(i);
  return nullptr;
}

// The pattern must not be null. On a match the new object is destroyed on return, so callers must
// go on with the returned pointer and not one they kept.
PSPDFCustomPattern* PSPDFPatternList::AddPattern(std::unique_ptr<PSPDFCustomPattern> pattern) {
  if (PSPDFCustomPattern* p = FindPattern(*pattern)) return p;
  // Owner and index are set before the pattern is listed: the owner leads to the image list for a
  // tiled picture's resources, and the index is the count before adding, so it equals the position
  // in the list.
  pattern->owner_ = this;
  pattern->patternIndex_ = static_cast<int32_t>(Count());
  PSPDFCustomPattern* p = pattern.release();
  Add(p);
  return p;
}

PSPDFCustomPattern* PSPDFPatternList::AddPattern(PSPDFBrushStyle style, uint32_t color) {
  return AddPattern(std::make_unique<PSPDFBrushPattern>(style, color));
}

PSPDFCustomPattern* PSPDFPatternList::AddPattern(int32_t imageIndex, double tileHeight,
                                                 double tileWidth) {
  // This overload takes the height before the width, while the pattern's constructor takes the
  // width first.
  return AddPattern(std::make_unique<PSPDFImagePattern>(imageIndex, tileWidth, tileHeight));
}

}  // namespace qv::pdf

// The image exports: drawing pages into bitmaps, cropping, the outputs per page or for
// the whole report, and the four formats.
#include "reports/export/image/image_exports.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/color_quantizer.h"
#include "platform/imaging/image_codecs.h"
#include "reports/export/common/filter_registration.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace pg = platform::graphics;
namespace pi = platform::imaging;

namespace {

// Draws prepared pages into bitmaps and saves them as BMP, JPEG, PNG or TIFF. Start finds the
// format and resets the state, StartPage provides a bitmap, ExportObject draws into it and widens
// the drawn area, FinishPage saves it or moves the offset down, and Finish saves a joined picture.
// These steps share the bitmap, scale and offset, so they depend on that order. The formats mainly
// differ in WritePicture; TIFF can also append each page to one stream as a separate image, using
// the byte-level writer at the end.
constexpr double kScreenPixelsPerInch = 96;
// Limits both sides of a joined picture, in pixels, so the length it allows shrinks with the
// resolution: 100 inches at 300 per inch. Bitmaps made for single pages are not held to it.
constexpr int32_t kTallPictureLimit = 30000;

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11.
int32_t RoundPixels(long double v) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v)));
}

// Black or white by the pixel's brightness.
void MakeMonochrome(pi::Bitmap& pixels) {
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x) {
      const pi::Argb c = pixels.Pixel(x, y);
      // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76 and
      // turns black, pure green gives 149 and turns white. All three channels get the same value,
      // which lets the TIFF writer look at red alone.
      const int luma =
          (static_cast<int>((c >> 16) & 0xFF) * 299 + static_cast<int>((c >> 8) & 0xFF) * 587 +
           static_cast<int>(c & 0xFF) * 114) /
          1000;
      const uint8_t v = luma < 128 ? 0 : 255;
      pixels.SetPixel(x, y, pi::MakeArgb(v, v, v));
    }
}

// The option names of the image exports.
class ImageRTTIExportHelper : public CustomRTTIExportHelper {
 public:
  using CustomRTTIExportHelper::CustomRTTIExportHelper;
  void WriteProp(const String& name, const String& type, const String& value) override {
    auto& e = static_cast<CustomImageExport&>(ExportFilter());
    if (name == u"crop") {
      CustomRTTIExportHelper::WriteProp(u"cropimages", type, value);
    } else if (name == u"singlefile") {
      // The option is the reverse of the field: "yes" joins the pages, and any other text asks for
      // separate files.
      e.SeparateFiles = value != u"yes";
    } else if (name == u"quality") {
      // Text that is not a number leaves the present quality unchanged. The range is not checked
      // here but when the JPEG is encoded.
      e.JPEGQuality = core::StrToIntDef(value, e.JPEGQuality);
    } else if (name == u"resolution") {
      e.Resolution = core::StrToIntDef(value, e.Resolution);
    } else if (name == u"pagenumbers") {
      e.PageNumbers = value;
    } else if (name == u"cropimages") {
      e.CropImages = value == u"yes";
    } else if (name == u"monochrome") {
      e.Monochrome = value == u"yes";
    } else {
      CustomRTTIExportHelper::WriteProp(name, type, value);
    }
  }
};

}  // namespace

void RegisterImageExportMessages() {
  // The flag is static, so the constructors of all image exports share one registration state.
  static std::once_flag once;
  RegisterExportMessages(
      once,
      {
          {u"BMPexport", u"BMP image"},
          {u"JPEGexport", u"JPEG image"},
          {u"PNGexport", u"PNG image"},
          {u"TIFFexport", u"TIFF image"},
          {u"BMPexportFilter", u"BMP image (*.bmp)|*.bmp"},
          {u"JPEGexportFilter", u"Jpeg image (*.jpg)|*.jpg"},
          {u"PNGexportFilter", u"PNG image (*.png)|*.png"},
          {u"TIFFexportFilter", u"Tiff image (*.tif)|*.tif"},
          {u"ImageTallPictureCut",
           u"The picture holds pages %s of %d: one picture is at most 30000 pixels high"},
          {u"ImageTallPicturePart",
           u"The picture holds only the top of page %s: one picture is at most 30000 pixels high"},
          {u"ImageTallPictureWidth",
           u"The pages are cut at the right: one picture is at most 30000 pixels wide"},
      });
}

// ---- the common export ---------------------------------------------------------------------

CustomImageExport::CustomImageExport(platform::components::Component* owner)
    : BaseDialogExportFilter(owner) {
  // The base constructor runs before those of the formats, so the texts are registered by the time
  // they look up their filter descriptions.
  RegisterImageExportMessages();
  OpenAfterExport = false;
}

CustomImageExport::~CustomImageExport() = default;

std::unique_ptr<CustomRTTIExportHelper> CustomImageExport::CreateRTTIHelper() {
  return std::make_unique<ImageRTTIExportHelper>(*this);
}

bool CustomImageExport::Start() {
  // The name comes from the format's constructor. The registered format must be able both to save
  // and to convert; without one the export ends in an exception, not in a false result.
  gHelper_ = GraphicFormatList().FindByName(
      picFormatName_, GraphicFormatCaps{GraphicFormatCap::gcSaveTo, GraphicFormatCap::gcConvert});
  if (!gHelper_)
    throw core::Exception(core::Format(u"Picture format %s not found.", {picFormatName_}));
  currentPage_ = 0;
  yOffset_ = 0;
  // Page measures count 96 to the inch, so 300 pixels per inch give a scale of 3.125. The constant
  // is a double, which keeps the fraction.
  div_ = Resolution / kScreenPixelsPerInch;
  heldPages_.clear();
  widthCut_ = false;
  if (!SeparateFiles) {
    firstPage_ = true;
    bitmap_.reset();
  }
  // An export needs somewhere to write: a file name or a stream given by the caller.
  return !FileName().empty() || Stream;
}

// Begins with an inverted box, minimum at the far edges and maximum at 0, so that the first object
// sets all four sides. If nothing widens it, the maximum stays below the minimum and SavePicture
// leaves the picture uncropped.
void CustomImageExport::ResetDrawnArea() {
  minX_ = bitmap_ ? bitmap_->Width() : 0;
  minY_ = bitmap_ ? bitmap_->Height() : 0;
  maxX_ = 0;
  maxY_ = 0;
}

// Gives a page a bitmap of its own scaled size: 794 by 1123 at 300 per inch becomes 2481 by 3509.
// At least one pixel is kept each way, so a page without extent still has a bitmap.
void CustomImageExport::NewPageBitmap(ReportPage& page) {
  div_ = Resolution / kScreenPixelsPerInch;
  bitmap_ = std::make_unique<pg::GraphicBitmap>();
  bitmap_->SetSize(std::max(1, RoundPixels(page.Width() * div_)),
                   std::max(1, RoundPixels(page.Height() * div_)));
  ResetDrawnArea();
}

void CustomImageExport::StartPage(ReportPage* page, int32_t index) {
  // Counts the pages exported, unlike index, which is the place in the report. With pages 2 and 4
  // chosen this becomes 1 and 2, and those numbers go into the names of separate files.
  ++currentPage_;
  if (!page) return;
  if (SeparateFiles) {
    NewPageBitmap(*page);
    return;
  }
  // Later pages of a joined picture draw into the bitmap made for the first one, below what is
  // already there.
  if (!firstPage_) return;
  firstPage_ = false;
  firstPageNumber_ = index + 1;
  // One picture for all pages: the widest page by the sum of the heights, each limited.
  long double width = page->Width(), height = 0;
  CustomPreviewPages* pages = Report() ? Report()->PreviewPages() : nullptr;
  const int32_t count = pages ? pages->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const core::Point size = pages->GetPageSize(i);
    width = std::max<long double>(width, size.X);
    height += size.Y;
  }
  // Without preview pages to measure, the first page alone sets the height.
  if (count == 0) height = page->Height();
  // Has to be noted before the limit is applied, as the limited width no longer shows that
  // something was cut.
  widthCut_ = width * div_ > kTallPictureLimit;
  const long double w = std::min<long double>(width * div_, kTallPictureLimit);
  const long double h = std::min<long double>(height * div_, kTallPictureLimit);
  bitmap_ = std::make_unique<pg::GraphicBitmap>();
  bitmap_->SetSize(std::max(1, RoundPixels(w)), std::max(1, RoundPixels(h)));
  ResetDrawnArea();
}

void CustomImageExport::ExportObject(Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (!view || !bitmap_ || (!view->Printable() && !ExportNotPrintable)) return;
  // The page background is drawn but not counted, so cropping goes by the objects on the page.
  if (view->Name() != u"_pagebackground") {
    minX_ = std::min(minX_, RoundPixels(view->AbsLeft() * div_));
    minY_ = std::min(minY_, RoundPixels(view->AbsTop() * div_) + yOffset_);
    // SavePicture treats the right and bottom bounds as exclusive; the added 1 keeps the pixels on
    // the object's own edge. An object ending at pixel 110 gives 111, and column 110 is still
    // copied.
    maxX_ = std::max(maxX_, RoundPixels((view->AbsLeft() + view->Width()) * div_) + 1);
    maxY_ = std::max(maxY_, RoundPixels((view->AbsTop() + view->Height()) * div_) + yOffset_ + 1);
  }
  view->Draw(bitmap_->GetCanvas(), div_, div_, 0, yOffset_);
}

void CustomImageExport::FinishPage(ReportPage* page, int32_t index) {
  (void)index;
  if (page) {
    paperWidth_ = static_cast<double>(page->PaperWidth());
    paperHeight_ = static_cast<double>(page->PaperHeight());
  }
  if (SeparateFiles) {
    SavePicture(CropImages);
  } else if (page) {
    // Advances by whole pixels, the same offset that ExportObject adds to positions, so the drawn
    // area and the drawing stay in step.
    yOffset_ += RoundPixels(page->Height() * div_);
    // Only pages that fit completely are listed. With pages 1123 pixels high and the limit
    // reached, page 26 ends at 29198 and is held, while page 27 would end at 30321 and is not.
    if (bitmap_ && yOffset_ <= bitmap_->Height()) heldPages_.push_back(index + 1);
  }
}

void CustomImageExport::Finish() {
  if (!SeparateFiles && bitmap_) {
    // Must be read before SavePicture, which moves the bitmap out and leaves the member null. The
    // notes about cut parts follow only if saving did not fail.
    const bool heightCut = yOffset_ > bitmap_->Height();
    SavePicture(CropImages);
    if (!Failed() && heightCut) ReportTallPictureCut();
    if (!Failed() && widthCut_) ReportLeftOut(foundation::ResourceString(u"ImageTallPictureWidth"));
  }
  bitmap_.reset();
  gHelper_ = nullptr;
}

void CustomImageExport::ReportTallPictureCut() {
  if (heldPages_.empty()) {
    // The first page alone is taller than the limit.
    ReportLeftOut(core::ReplaceAll(foundation::ResourceString(u"ImageTallPicturePart"), u"%s",
                                   core::IntToStr(firstPageNumber_)));
    return;
  }
  // The held pages as ranges of consecutive numbers: "1–26", or "2, 4–6" for a page list.
  String ranges;
  // i stands on the first page of a run and j moves to its last. For 2, 4, 5, 6 the first round
  // writes "2", the second starts at 4, reaches 6 and adds the range. A run of one page gets no
  // dash.
  for (size_t i = 0; i < heldPages_.size();) {
    size_t j = i;
    while (j + 1 < heldPages_.size() && heldPages_[j + 1] == heldPages_[j] + 1) ++j;
    if (!ranges.empty()) ranges += u", ";
    ranges += core::IntToStr(heldPages_[i]);
    if (j > i) ranges += u"\u2013" + core::IntToStr(heldPages_[j]);
    i = j + 1;
  }
  ReportLeftOut(core::Format(foundation::ResourceString(u"ImageTallPictureCut"),
                             {ranges, core::IntToStr(currentPage_)}));
}

void CustomImageExport::ClearResources() {
  bitmap_.reset();
}

// A stream given by the caller goes before files, and the suffix is then unused. Otherwise the
// suffix lands between base name and extension, so page 2 of "rep" starts with "rep.2". Only the
// name without its folder is handed to the transport.
core::Stream* CustomImageExport::TakeOutput(const String& suffix) {
  if (Stream) return Stream;
  CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
  const String name = core::ChangeFileExt(FileName(), suffix + DefaultExt());
  return transport.GetStream(core::ExtractFileName(name));
}

void CustomImageExport::ReleaseOutput(core::Stream* stream) {
  // The caller's stream is not given back here, since it did not come from the transport.
  if (!stream || stream == Stream) return;
  CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
  transport.FreeStream(stream);
}

void CustomImageExport::SavePicture(bool crop) {
  if (!bitmap_) return;
  // Moving the bitmap out empties the member on every path, failure included, so a second call
  // finds nothing to save.
  std::unique_ptr<pg::GraphicBitmap> bitmap = std::move(bitmap_);
  bitmap->ReleaseCanvas();
  // A page on which nothing was drawn keeps its whole picture.
  if (crop && maxX_ > minX_ && maxY_ > minY_) {
    // Objects may reach beyond the page, so the box can be negative or too large and is limited to
    // the bitmap. Right and bottom are limited from left and top upwards, which keeps the clamp
    // bounds in order.
    const int32_t left = std::clamp(minX_, 0, bitmap->Width());
    const int32_t top = std::clamp(minY_, 0, bitmap->Height());
    const int32_t right = std::clamp(maxX_, left, bitmap->Width());
    const int32_t bottom = std::clamp(maxY_, top, bitmap->Height());
    if (right > left && bottom > top) {
      const pi::Bitmap& source = bitmap->Pixels();
      // The kept part moves to the origin: a box from 10 to 110 becomes columns 0 to 99 of a
      // picture 100 wide.
      pi::Bitmap cut(right - left, bottom - top);
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) cut.SetPixel(x - left, y - top, source.Pixel(x, y));
      bitmap->SetPixels(std::move(cut));
    }
  }
  if (Monochrome) {
    // Works on a copy and puts it back, after cropping, so that only kept pixels are converted.
    pi::Bitmap pixels = bitmap->Pixels();
    MakeMonochrome(pixels);
    bitmap->SetPixels(std::move(pixels));
  }
  core::Stream* stream = nullptr;
  try {
    stream = TakeOutput(SeparateFiles ? u"." + core::IntToStr(currentPage_) : String());
    // Without a stream the picture is passed over and no failure is reported. The call is virtual,
    // so each format can put its own bytes here.
    if (stream) WritePicture(*bitmap, *stream);
  } catch (const core::Exception& e) {
    // The stream stays with the transport, which drops it: the old file is kept.
    ReportFailure(e.Message());
    return;
  }
  ReleaseOutput(stream);
}

// The general way through the registry: convert to 24 bits, then let the result save itself. A
// failed conversion throws, and SavePicture turns that into a reported failure.
void CustomImageExport::WritePicture(pg::GraphicBitmap& bitmap, core::Stream& stream) {
  std::unique_ptr<pg::Graphic> converted =
      gHelper_
          ? gHelper_->ConvertFrom(bitmap, pg::PixelFormat::pf24bit, GraphicQuality::gqHiQuality)
          : nullptr;
  if (!converted) throw core::Exception(u"The picture could not be converted to " + picFormatName_);
  converted->SaveToStream(stream);
}

// ---- the formats ---------------------------------------------------------------------------

BMPExport::BMPExport(platform::components::Component* owner) : CustomImageExport(owner) {
  picFormatName_ = u"BMP";
  FilterDesc = foundation::ResourceString(u"BMPexportFilter");
}
String BMPExport::GetExportType(ExportType) const {
  return u"bmp";
}
String BMPExport::GetDescription() const {
  return foundation::ResourceString(u"BMPexport");
}

JPEGExport::JPEGExport(platform::components::Component* owner) : CustomImageExport(owner) {
  picFormatName_ = u"JPG";
  FilterDesc = foundation::ResourceString(u"JPEGexportFilter");
}
String JPEGExport::GetExportType(ExportType) const {
  return u"jpg";
}
String JPEGExport::GetDescription() const {
  return foundation::ResourceString(u"JPEGexport");
}
// Brings the quality into 1 to 100 at the last moment, so a setting of 0 encodes as 1 and 250 as
// 100.
void JPEGExport::WritePicture(pg::GraphicBitmap& bitmap, core::Stream& stream) {
  // The registry's JPEG format knows no quality: the encoder is given it directly.
  const std::vector<uint8_t> bytes =
      pi::EncodeJpeg(bitmap.Pixels(), std::clamp(JPEGQuality, 1, 100));
  stream.WriteBytes(bytes);
}

PNGExport::PNGExport(platform::components::Component* owner) : CustomImageExport(owner) {
  picFormatName_ = u"PNG";
  FilterDesc = foundation::ResourceString(u"PNGexportFilter");
}
String PNGExport::GetExportType(ExportType) const {
  return u"png";
}
String PNGExport::GetDescription() const {
  return foundation::ResourceString(u"PNGexport");
}
void PNGExport::WritePicture(pg::GraphicBitmap& bitmap, core::Stream& stream) {
  // Pages are written in bulk: the converted picture's pixels at the fast compression.
  std::unique_ptr<pg::Graphic> converted =
      gHelper_
          ? gHelper_->ConvertFrom(bitmap, pg::PixelFormat::pf24bit, GraphicQuality::gqHiQuality)
          : nullptr;
  const auto* png = dynamic_cast<const pg::PngImage*>(converted.get());
  // If the conversion gives no PNG object or an empty one, the general way is tried, which throws
  // if it gets no picture either.
  if (!png || png->Empty()) return CustomImageExport::WritePicture(bitmap, stream);
  stream.WriteBytes(pi::EncodePng(png->Pixels(), {}, pi::PngCompression::Fast));
}

// ---- TIFF ----------------------------------------------------------------------------------

TIFFExport::TIFFExport(platform::components::Component* owner) : CustomImageExport(owner) {
  // Only satisfies the format lookup in Start. WritePicture is overridden below and makes the TIFF
  // bytes without the registry format.
  picFormatName_ = u"BMP";
  FilterDesc = foundation::ResourceString(u"TIFFexportFilter");
}
TIFFExport::~TIFFExport() = default;
String TIFFExport::GetExportType(ExportType kind) const {
  return kind == ExportType::fretExportAlias ? u"tiff" : u"tif";
}
String TIFFExport::GetDescription() const {
  return foundation::ResourceString(u"TIFFexport");
}

bool TIFFExport::Start() {
  const bool ready = CustomImageExport::Start();
  // Separate files rule out several images in one file. The result is stored back in the option,
  // so the later steps need to test only this one flag.
  MultiImage = MultiImage && !SeparateFiles;
  isStreamCreated_ = false;
  multiStream_ = nullptr;
  firstImage_ = true;
  if (ready && MultiImage) {
    if (Stream) {
      multiStream_ = Stream;
    } else {
      CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
      // Opened once for the whole export, because each page appends to it. The flag below marks
      // the stream as the transport's, to be given back in Finish; the caller's own stream leaves
      // it false.
      multiStream_ =
          transport.GetStream(core::ExtractFileName(core::ChangeFileExt(FileName(), DefaultExt())));
      isStreamCreated_ = true;
    }
  }
  return ready;
}

void TIFFExport::StartPage(ReportPage* page, int32_t index) {
  if (!MultiImage) {
    CustomImageExport::StartPage(page, index);
    return;
  }
  ++currentPage_;
  // Each page gets a fresh bitmap in its own size. The vertical offset stays 0 in this mode, so
  // the inherited ExportObject draws from the top of each one.
  if (page) NewPageBitmap(*page);
}

void TIFFExport::FinishPage(ReportPage* page, int32_t index) {
  if (!MultiImage) {
    CustomImageExport::FinishPage(page, index);
    return;
  }
  if (!bitmap_ || !multiStream_) return;
  std::unique_ptr<pg::GraphicBitmap> bitmap = std::move(bitmap_);
  bitmap->ReleaseCanvas();
  // Pages are written whole here; the drawn area is not used for cropping.
  pi::Bitmap pixels = bitmap->Pixels();
  if (Monochrome) MakeMonochrome(pixels);
  try {
    // The link position in ifdField_ carries over from page to page: each call attaches its
    // directory to the one before it.
    WriteTiffImage(*multiStream_, pixels, Resolution, Monochrome, firstImage_, ifdField_);
  } catch (const core::Exception& e) {
    ReportFailure(e.Message());
  }
  firstImage_ = false;
}

void TIFFExport::Finish() {
  if (!MultiImage) {
    CustomImageExport::Finish();
    return;
  }
  // After a failure the stream is not freed but left to the transport, as in SavePicture.
  if (isStreamCreated_ && multiStream_ && !Failed()) {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    transport.FreeStream(multiStream_);
  }
  multiStream_ = nullptr;
  isStreamCreated_ = false;
  bitmap_.reset();
}

void TIFFExport::ClearResources() {
  CustomImageExport::ClearResources();
  multiStream_ = nullptr;  // the transport's, freed or dropped by it
}

void TIFFExport::WritePicture(pg::GraphicBitmap& bitmap, core::Stream& stream) {
  // The stream receives one image with its own header, so the link position is needed only within
  // this call.
  int64_t field = 0;
  WriteTiffImage(stream, bitmap.Pixels(), Resolution, Monochrome, true, field);
}

// ---- the TIFF writer -----------------------------------------------------------------------

namespace {

// Writes numbers low byte first by shifting, whatever the machine's own order, to match the "II"
// mark in the header. Positions are narrowed to 32 bits, the size of a classic TIFF offset.
class TiffBytes {
 public:
  explicit TiffBytes(core::Stream& stream) : stream_(stream) {}
  void U8(uint8_t v) { stream_.WriteBuffer(&v, 1); }
  void U16(uint32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    stream_.WriteBuffer(b, 2);
  }
  void U32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    stream_.WriteBuffer(b, 4);
  }
  void Bytes(const std::vector<uint8_t>& bytes) {
    stream_.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  uint32_t Position() { return static_cast<uint32_t>(stream_.Position()); }

 private:
  core::Stream& stream_;
};

// One directory entry, 12 bytes in the file. Type 3 is a 16-bit number, 4 a 32-bit number, 5 a
// fraction and 2 text. Value holds the number itself if it fits into four bytes, otherwise its
// offset in the stream.
struct TiffEntry {
  uint16_t Tag, Type;
  uint32_t Count, Value;
};

}  // namespace

// Anything other than 4 bits is treated as 8. The 8-bit palette is computed from the picture, the
// 4-bit one is fixed. Either way there is one index per pixel, row by row; packing two into a byte
// is left to the writer.
TiffPicture IndexedTiffPicture(const pi::Bitmap& bitmap, int32_t bits) {
  TiffPicture picture;
  picture.Bits = bits == 4 ? 4 : 8;
  picture.Width = bitmap.Width();
  picture.Height = bitmap.Height();
  if (picture.Bits == 8) {
    const pi::detail::IndexedImage indexed = pi::detail::Quantize(bitmap);
    for (size_t i = 0; i + 2 < indexed.Palette.size(); i += 3)
      picture.Palette.push_back(
          pi::MakeArgb(indexed.Palette[i], indexed.Palette[i + 1], indexed.Palette[i + 2]));
    picture.Indices = indexed.Indices;
    return picture;
  }
  // The 16 colours of the standard 4-bit palette.
  static constexpr uint8_t kColors[16][3] = {
      {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
      {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (const auto& c : kColors) picture.Palette.push_back(pi::MakeArgb(c[0], c[1], c[2]));
  picture.Indices.reserve(static_cast<size_t>(picture.Width) * picture.Height);
  // Remembers the answer for each colour met, so the sixteen comparisons run once per distinct
  // colour and not once per pixel.
  std::map<pi::Argb, uint8_t> nearest;
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x) {
      // Drops the alpha byte, so that pixels differing only in alpha share one entry.
      const pi::Argb c = bitmap.Pixel(x, y) & 0xFFFFFF;
      auto [it, added] = nearest.emplace(c, 0);
      if (added) {
        int best = 0;
        // Starts above the largest possible distance, 3 * 255 * 255 = 195075.
        int bestDistance = 1 << 30;
        for (int i = 0; i < 16; ++i) {
          const int dr = static_cast<int>((c >> 16) & 0xFF) - kColors[i][0];
          const int dg = static_cast<int>((c >> 8) & 0xFF) - kColors[i][1];
          const int db = static_cast<int>(c & 0xFF) - kColors[i][2];
          const int distance = dr * dr + dg * dg + db * db;
          // On equal distance the lower index stays. For the colour 200, 30, 30 entry 1 is 6984
          // away and entry 9 is 4825 away, so 9 wins.
          if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
          }
        }
        it->second = static_cast<uint8_t>(best);
      }
      picture.Indices.push_back(it->second);
    }
  return picture;
}

// Wraps the bitmap as a 1-bit or 24-bit picture. Only a pointer is stored, so the pixels must live
// until the call returns.
void WriteTiffImage(core::Stream& stream, const pi::Bitmap& pixels, int32_t resolution,
                    bool monochrome, bool first, int64_t& ifdField) {
  TiffPicture picture;
  picture.Bits = monochrome ? 1 : 24;
  picture.Pixels = &pixels;
  WriteTiffImage(stream, picture, resolution, first, ifdField);
}

// Appends one image: header if first, then tables and texts, pixel rows and at last the directory,
// whose offset is known only then. ifdField goes in and out; it is the place of the four bytes
// that must point to this directory.
void WriteTiffImage(core::Stream& stream, const TiffPicture& picture, int32_t resolution,
                    bool first, int64_t& ifdField) {
  const int32_t bits = picture.Bits;
  const bool indexed = bits == 4 || bits == 8;
  const bool monochrome = bits == 1;
  if (!indexed && !picture.Pixels) return;  // nothing to write
  stream.Seek(0, core::SeekOrigin::End);
  TiffBytes out(stream);
  if (first) {
    out.U8('I');
    out.U8('I');
    out.U16(42);
    // Remembers where the first directory's offset belongs. The 8 written next is only provisional
    // and is overwritten at the end.
    ifdField = out.Position();
    out.U32(8);
  } else {
    // The previous image ended with its directory, whose last four bytes are the link to the next
    // one. This holds only while nothing else is appended between images.
    ifdField = stream.Size() - 4;
  }
  uint32_t width = static_cast<uint32_t>(indexed ? picture.Width : picture.Pixels->Width());
  const uint32_t height =
      static_cast<uint32_t>(indexed ? picture.Height : picture.Pixels->Height());
  if (bits == 4) width -= width % 4;
  // The stored indices keep the full row length even where the written width was reduced. With 10
  // columns written as 8, row 1 still starts at index 10.
  const size_t sourceWidth = indexed ? static_cast<size_t>(picture.Width) : 0;
  const auto index = [&](uint32_t x, uint32_t y) -> uint8_t {
    const size_t at = static_cast<size_t>(y) * sourceWidth + x;
    return at < picture.Indices.size() ? picture.Indices[at] : 0;
  };
  uint32_t colorMap = 0;
  if (indexed) {
    // TIFF wants all reds first, then all greens, then all blues, as 16-bit values, so 128 is
    // written as 32768. Places beyond the palette are filled with 0 to keep the table at its full
    // length.
    colorMap = out.Position();
    const uint32_t entries = 1u << bits;
    for (int shift : {16, 8, 0})
      for (uint32_t i = 0; i < entries; ++i)
        out.U16(i < picture.Palette.size() ? ((picture.Palette[i] >> shift) & 0xFF) * 256 : 0);
  }
  const uint32_t xres = out.Position();
  // Resolution is stored as a fraction over 10: 300 becomes 3000 / 10.
  const uint32_t numerator = static_cast<uint32_t>(resolution * 10) & 0xFFFF;
  out.U32(numerator);
  out.U32(10);
  const uint32_t yres = out.Position();
  out.U32(numerator);
  out.U32(10);
  uint32_t bitsOffset = 0;
  // Three 16-bit sample sizes do not fit into an entry's four bytes, so they are stored here and
  // referred to by offset.
  if (!monochrome && !indexed) {
    bitsOffset = out.Position();
    for (int i = 0; i < 3; ++i) out.U16(8);
  }
  // TIFF's ASCII values end in a zero byte, which readers check for.
  const uint32_t software = out.Position();
  // Ten characters and the closing zero make the 11 stated as the count of entry 305; the two must
  // change together.
  for (char ch : std::string_view("RavaVodavi")) out.U8(static_cast<uint8_t>(ch));
  out.U8(0);
  const uint32_t data = out.Position();
  std::vector<uint8_t> row;
  uint32_t rowBytes = 0;
  if (monochrome) {
    const pi::Bitmap& pixels = *picture.Pixels;
    // Rows are padded to whole bytes: 10 pixels take 2 bytes, the last six bits staying 0.
    rowBytes = (width + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
      // Cleared for each row, because the loop below only sets bits and would otherwise keep those
      // of the row above.
      row.assign(rowBytes, 0);
      // The leftmost pixel is the highest bit, so pixel 10 sets 0x20 in byte 1. A set bit is
      // white, in line with entry 262. Only red is read, so the pixels should already be black and
      // white.
      for (uint32_t x = 0; x < width; ++x)
        if (((pixels.Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y)) >> 16) & 0xFF) >= 128)
          row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      out.Bytes(row);
    }
    out.U32(0);  // the gap before the IFD
  } else if (bits == 4) {
    rowBytes = width / 2;
    row.resize(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
      // The left pixel takes the high half of the byte: indices 9 and 3 give 0x93.
      for (uint32_t x = 0; x < width; x += 2)
        row[x / 2] = static_cast<uint8_t>(((index(x, y) & 0x0F) << 4) | (index(x + 1, y) & 0x0F));
      out.Bytes(row);
    }
  } else if (bits == 8) {
    rowBytes = width;
    row.resize(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) row[x] = index(x, y);
      out.Bytes(row);
    }
  } else {
    const pi::Bitmap& pixels = *picture.Pixels;
    rowBytes = width * 3;
    row.resize(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const pi::Argb c = pixels.Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
        row[x * 3] = static_cast<uint8_t>(c >> 16);
        row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(c);
      }
      out.Bytes(row);
    }
  }
  const uint32_t samples = monochrome || indexed ? 1u : 3u;
  // Entries must stand in ascending order of tag, which is why the conditional ones are added in
  // sequence further down. The pixels are uncompressed and form a single strip of all rows, so its
  // length is height times row bytes. Entry 262 says how to read them: 1 with zero as black, 2 as
  // RGB, 3 through the palette.
  std::vector<TiffEntry> entries = {
      {254, 4, 1, 0},
      {256, 3, 1, width},
      {257, 3, 1, height},
      samples == 1 ? TiffEntry{258, 3, 1, static_cast<uint32_t>(bits)}
                   : TiffEntry{258, 3, 3, bitsOffset},
      {259, 3, 1, 1},
      {262, 3, 1,
       monochrome ? 1u
       : indexed  ? 3u
                  : 2u},
      {273, 4, 1, data},
      {277, 3, 1, samples},
      {278, 4, 1, height},
      {279, 4, 1, height * rowBytes},
      {282, 5, 1, xres},
      {283, 5, 1, yres},
  };
  if (samples == 3) entries.push_back({284, 3, 1, 1});
  // States inches as the unit, which the two resolution fractions rely on.
  entries.push_back({296, 3, 1, 2});
  entries.push_back({305, 2, 11, software});
  // Counts all three colour columns: 48 values for 4 bits, 768 for 8.
  if (indexed) entries.push_back({320, 3, 3u << bits, colorMap});
  const uint32_t ifd = out.Position();
  out.U16(static_cast<uint32_t>(entries.size()));
  for (const TiffEntry& e : entries) {
    out.U16(e.Tag);
    out.U16(e.Type);
    out.U32(e.Count);
    // A 16-bit value written low byte first as 32 bits lands in the first two bytes of the field,
    // where TIFF expects it.
    out.U32(e.Value);
  }
  // Zero ends the chain of images. The next call finds these four bytes at the end of the stream
  // and replaces them.
  out.U32(0);
  // Goes back to link the finished directory, so the stream must allow seeking. The position is
  // then returned to the end for whatever follows.
  stream.SetPosition(ifdField);
  out.U32(ifd);
  stream.Seek(0, core::SeekOrigin::End);
}

}  // namespace qv::report

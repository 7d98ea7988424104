/*
 * Collects an RTF picture group and turns it into an image reference with a size and scales.
 * Keywords fill a PictureDestinationInfo and the picture's data is appended to its bytes; nested
 * groups add the URI and shape properties. The info is shared by the destination, its clones and
 * the URI destination, so what any of them reads ends up in one place. GetImageInfo comes last,
 * once the data is complete: it decodes the bytes or finds the image in the document's cache,
 * works out the sizes, and empties the bytes, so a second call returns null.
 */
#include "wordprocessor/formats/rtf/import/rtf_picture_destination.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/storage/zlib_streams.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_decoders.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_shape_destinations.h"
#include "wordprocessor/model/pictures/metafile_helper.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// The cast is unchecked, so the current destination must be a PictureDestination. That holds for
// handlers run from this destination's own keyword table.
PictureDestinationInfo& PictureInfoOf(RtfImporter& importer) {
  return static_cast<PictureDestination*>(importer.Destination())->Info();
}

template <PictureSourceType Type>
void PictureTypeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  PictureInfoOf(importer).SourceType = Type;
}

void WmfKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  PictureDestinationInfo& info = PictureInfoOf(importer);
  info.SourceType = PictureSourceType::Wmf;
  // Only the low byte is kept, as the map mode field holds 8 bits: \wmetafile8 stores 8. Without a
  // parameter the mode already in the info stays.
  if (hasParameter) info.WmfMapMode = static_cast<uint8_t>(value & 0xFF);
}

// \dibitmap and \wbitmap take no parameter but 0.
template <PictureSourceType Type>
void BitmapTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (hasParameter && value != 0) importer.ThrowInvalidRtfFile();
  PictureInfoOf(importer).SourceType = Type;
}

void BitsPerPixelKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A missing parameter means 1 bit per pixel. Depths other than the six listed, such as 2 or 15,
  // reject the file, so the bitmap reader is not given them.
  const int32_t bits = hasParameter ? value : 1;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    importer.ThrowInvalidRtfFile();
  PictureInfoOf(importer).BmpBitsPerPixel = bits;
}

void PlanesKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The parameter is required and a single colour plane is the one layout accepted.
  if (!hasParameter || value != 1) importer.ThrowInvalidRtfFile();
  PictureInfoOf(importer).BmpColorPlanes = value;
}

// A keyword whose parameter is required, stored in a field of the picture.
template <int32_t PictureDestinationInfo::*Field>
void RequiredValueKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) importer.ThrowInvalidRtfFile();
  PictureInfoOf(importer).*Field = value;
}

// \picw and \pich: -128 to -1 are 16-bit sizes written signed.
template <int32_t PictureDestinationInfo::*Field>
void PictureSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) importer.ThrowInvalidRtfFile();
  // Adding 65536 undoes the sign of a 16-bit number: \picw-1 becomes 65535 and \picw-128 becomes
  // 65408. Values below -128 are stored unchanged.
  PictureInfoOf(importer).*Field = value >= -128 && value <= -1 ? value + 65536 : value;
}

// Keeps cropping and similar keywords known to the table without letting them change the picture.
void IgnoredPictureKeywordHandler(RtfImporter&, int32_t, bool) {}

void ImageUriKeywordHandler(RtfImporter& importer, int32_t, bool) {
  auto* picture = static_cast<PictureDestination*>(importer.Destination());
  // The nested destination gets the shared info and not a pointer to this destination, so it can
  // store the URI without depending on this object's lifetime.
  importer.SetDestination(
      std::make_unique<QvImageUriDestination>(&importer, picture->SharedInfo()));
}

// {\*\picprop {\sp ...}}: shape properties of the picture.
void PicturePropertiesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  auto* picture = static_cast<PictureDestination*>(importer.Destination());
  // A reference to the pointer inside the info, so the state created below belongs to the picture.
  // A second \picprop group adds to the same state.
  std::shared_ptr<RtfShapeState>& properties = picture->Info().Properties;
  if (!properties) properties = std::make_shared<RtfShapeState>(importer);
  importer.SetDestination(std::make_unique<ShapeDestination>(&importer, properties));
}

// In the default rounding mode std::nearbyint sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int32_t RoundHalfEven(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// Twips of a declared size: pixels at 96 per inch, or hundredths of a millimetre.
int32_t PictureUnitsToTwips(int32_t value, bool hundredthsOfMillimeter) {
  // The product is formed in double, since a large size times 1440 would overflow int32_t. One
  // inch gives the same result either way: 2540 hundredths of a millimetre or 96 pixels become
  // 1440 twips.
  return hundredthsOfMillimeter ? RoundHalfEven(static_cast<double>(value) * 1440 / 2540)
                                : RoundHalfEven(static_cast<double>(value) * 1440 / 96);
}

// Must be given the same unit flag as PictureUnitsToTwips for a picture, or its size and its scale
// would disagree.
int32_t PictureUnitsToModelUnits(int32_t value, bool hundredthsOfMillimeter,
                                 const DocumentModelUnitConverter& units) {
  return hundredthsOfMillimeter ? units.HundredthsOfMillimeterToModelUnitsRound(value)
                                : units.PixelsToModelUnits(value, 96.0f);
}

bool IsMetafileFormat(OfficeImageFormat format) {
  return format == OfficeImageFormat::Emf || format == OfficeImageFormat::Wmf;
}

}  // namespace

PictureDestination::PictureDestination(RtfImporter* importer)
    : PictureDestination(importer, std::make_shared<PictureDestinationInfo>()) {}

PictureDestination::PictureDestination(RtfImporter* importer,
                                       std::shared_ptr<PictureDestinationInfo> info)
    : HexContentDestination(importer), info_(std::move(info)) {
  // The picture's text is hex digits, not text of a code page.
  oldDecoder_ = importer->Position().GetRtfFormattingInfo().ReplaceDecoder(
      std::make_unique<EmptyCharacterDecoder>(platform::text::DefaultRtfCodePage()));
}

PictureDestination::~PictureDestination() = default;

// The clone shares the info, so keywords and data inside a nested group go to the same picture.
// Its constructor also installs a decoder of its own.
std::unique_ptr<RichTextRtfDestinationBase> PictureDestination::CreateClone() {
  return std::make_unique<PictureDestination>(importer_, info_);
}

// The previous decoder goes back before the state is popped, while the position still holds the
// formatting info of this group.
void PictureDestination::BeforePopRtfState() {
  if (oldDecoder_)
    importer_->Position().GetRtfFormattingInfo().ReplaceDecoder(std::move(oldDecoder_));
}

void PictureDestination::HandleBinChar(uint8_t byte) {
  info_->Bytes.push_back(byte);
}

const KeywordTranslatorTable* PictureDestination::GetKeywordTable() const {
  using P = PictureDestinationInfo;
  using T = PictureSourceType;
  // Built once, on the first call, and shared by all pictures. The handlers therefore hold no
  // picture of their own and find it through the importer.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("emfblip", PictureTypeKeywordHandler<T::Emf>);
    t.Add("pngblip", PictureTypeKeywordHandler<T::Png>);
    t.Add("jpegblip", PictureTypeKeywordHandler<T::Jpeg>);
    t.Add("macpict", PictureTypeKeywordHandler<T::Mac>);
    t.Add("wmetafile", WmfKeywordHandler);
    t.Add("dibitmap", BitmapTypeKeywordHandler<T::WindowsDib>);
    t.Add("wbitmap", BitmapTypeKeywordHandler<T::WindowsBmp>);
    t.Add("wbmbitspixel", BitsPerPixelKeywordHandler);
    t.Add("wbmplanes", PlanesKeywordHandler);
    t.Add("wbmwidthbytes", RequiredValueKeywordHandler<&P::BmpBytesInLine>);
    t.Add("picw", PictureSizeKeywordHandler<&P::PictureWidth>);
    t.Add("pich", PictureSizeKeywordHandler<&P::PictureHeight>);
    t.Add("picwgoal", RequiredValueKeywordHandler<&P::DesiredPictureWidth>);
    t.Add("pichgoal", RequiredValueKeywordHandler<&P::DesiredPictureHeight>);
    t.Add("picscalex", RequiredValueKeywordHandler<&P::ScaleX>);
    t.Add("picscaley", RequiredValueKeywordHandler<&P::ScaleY>);
    for (const char* ignored :
         {"picscaled", "piccropt", "piccropb", "piccropr", "piccropl", "picbmp", "picbpp"})
      t.Add(ignored, IgnoredPictureKeywordHandler);
    t.Add("qvimageuri", ImageUriKeywordHandler);
    t.Add("picprop", PicturePropertiesKeywordHandler);
    return t;
  }();
  return &table;
}

// Returns null when there is no data or it cannot be decoded. Otherwise the steps depend on their
// order: find or decode the image, fill in missing sizes, choose the unit of the declared sizes,
// then compute scales and size.
std::unique_ptr<RtfImageInfo> PictureDestination::GetImageInfo() {
  PictureDestinationInfo& info = *info_;
  if (info.Bytes.empty()) return nullptr;
  wp::DocumentModel& model = *importer_->DocumentModel();
  ImageCache& cache = *model.GetImageCache();
  const DocumentModelUnitConverter& units = *model.GetUnitConverter();
  info.Crc = platform::storage::Crc32(info.Bytes);
  // The same bytes decoded before: the cached image, only when its bytes are these.
  OfficeImage* image = nullptr;
  if (OfficeImage* cached = cache.GetImage(static_cast<int32_t>(info.Crc));
      cached && !cached->Empty() && cached->Data() == info.Bytes)
    image = cached;
  if (!image) {
    std::unique_ptr<OfficeImage> decoded;
    // A picture that cannot be decoded becomes a null result, so the rest of the document can
    // still be read.
    try {
      core::MemoryStream stream(info.Bytes.data(), info.Bytes.size());
      switch (info.SourceType) {
        case PictureSourceType::Emf:
        case PictureSourceType::Wmf:
          decoded = MetafileHelper::CreateMetafile(
              stream, static_cast<platform::graphics::MapMode>(info.WmfMapMode), info.PictureWidth,
              info.PictureHeight);
          // A size left out is measured from the records; a given one replaces the measure.
          if (auto* metafile = dynamic_cast<OfficeMetafile*>(decoded.get());
              metafile && (info.PictureWidth <= 0 || info.PictureHeight <= 0)) {
            core::Size size =
                MetafilePhysicalDimensionCalculator().Calculate(*metafile, info.Bytes);
            // A given dimension wins over the measured one, each on its own: with a width of 5000
            // and no height, the width stays 5000 and the height comes from the records.
            if (info.PictureWidth > 0) size.Width = info.PictureWidth;
            if (info.PictureHeight > 0) size.Height = info.PictureHeight;
            metafile->SetMetafileSizeInHundredthsOfMillimeter(size);
          }
          break;
        case PictureSourceType::WindowsDib:
          // A DIB starts with its own header, so no size or depth from the keywords is needed.
          decoded = CreateImageFromDib(stream);
          break;
        case PictureSourceType::WindowsBmp:
          // These are bare pixel rows without a header, so the width, height, row length, depth
          // and planes must all come from the keywords.
          decoded = CreateImageFromBitmapBits(stream, info.PictureWidth, info.PictureHeight,
                                              info.BmpBytesInLine, info.BmpBitsPerPixel,
                                              info.BmpColorPlanes);
          break;
        default:
          // PNG, JPEG and the other types get here; the loader receives the bytes alone and not
          // the declared type.
          decoded = OfficeImage::CreateImage(info.Bytes);
      }
    } catch (const std::exception&) {
      decoded.reset();
    }
    if (!decoded || decoded->Empty()) return nullptr;
    // This key is computed from the decoded image, not from the bytes as read, so the cache is
    // searched again and an equal image is reused. It is taken before the move below, which leaves
    // the decoded pointer empty.
    const int32_t key = decoded->CalculateCrc32();
    image = cache.FindImage(key, *decoded);
    if (!image) image = cache.AddImage(std::move(decoded), key);
  }
  auto result = std::make_unique<RtfImageInfo>();
  // Set only when the shape properties name it; otherwise the result keeps its default.
  if (info.Properties && info.Properties->Properties.HasIntegerProperty(u"fPseudoInline"))
    result->PseudoInline = info.Properties->Properties.GetBoolPropertyValue(u"fPseudoInline");
  result->Image = std::make_unique<OfficeImageReference>(&cache, image);
  // The URI read from the file fills a gap and does not replace one the reference already has.
  if (result->Image->GetUri().empty() && !info.ImageUri.empty())
    result->Image->SetUri(info.ImageUri);

  // Metafiles keep the declared sizes in hundredths of a millimetre; raster pictures take
  // their own size in twips, and the sizes asked for show in the scales only.
  const bool metafile = IsMetafileFormat(image->GetRawFormat());
  // Defined by exclusion so that it matches the default case of the switch above. A type given a
  // loader of its own there has to be excluded here too.
  const bool generalLoader = info.SourceType != PictureSourceType::Emf &&
                             info.SourceType != PictureSourceType::Wmf &&
                             info.SourceType != PictureSourceType::WindowsDib &&
                             info.SourceType != PictureSourceType::WindowsBmp;
  const bool metafileLoader =
      info.SourceType == PictureSourceType::Emf || info.SourceType == PictureSourceType::Wmf;
  // The fill-in is in hundredths of a millimetre, so it must come before the conversions below.
  // The two bitmap types are left out because their declared sizes count pixels.
  if ((generalLoader || metafileLoader) && (info.PictureWidth < 1 || info.PictureHeight < 1)) {
    const core::Size natural = image->SizeInHundredthsOfMillimeter();
    if (info.PictureWidth < 1) info.PictureWidth = natural.Width;
    if (info.PictureHeight < 1) info.PictureHeight = natural.Height;
  }
  // The converter of the declared sizes: pixels at 96 per inch, except for pictures of the
  // general loader and metafiles, whose sizes are hundredths of a millimetre.
  const bool hundredths = generalLoader || (metafileLoader && metafile);
  // A scale left out or below 1 counts as 100 percent.
  int32_t scaleX = info.ScaleX < 1 ? 100 : info.ScaleX;
  int32_t scaleY = info.ScaleY < 1 ? 100 : info.ScaleY;
  if (metafile) {
    int32_t goalWidth = info.DesiredPictureWidth;
    int32_t goalHeight = info.DesiredPictureHeight;
    // Without a goal size the declared size is the goal, so the ratio is 1 and the scale stays as
    // given.
    if (goalWidth < 1) goalWidth = PictureUnitsToTwips(info.PictureWidth, hundredths);
    if (goalHeight < 1) goalHeight = PictureUnitsToTwips(info.PictureHeight, hundredths);
    const int32_t twipsWidth = PictureUnitsToTwips(info.PictureWidth, hundredths);
    const int32_t twipsHeight = PictureUnitsToTwips(info.PictureHeight, hundredths);
    // The scale combines the percentage with the ratio of goal to declared size. With a width of
    // 2540, a goal of 2880 twips and a scale of 50, the declared width is 1440 twips and the
    // result is 50 * 2880 / 1440 = 100. A size of 0 would divide by zero, so it gives a scale of
    // 0.
    result->ScaleX = info.PictureWidth > 0 && twipsWidth > 0
                         ? RoundHalfEven(static_cast<double>(scaleX) * goalWidth / twipsWidth)
                         : 0;
    result->ScaleY = info.PictureHeight > 0 && twipsHeight > 0
                         ? RoundHalfEven(static_cast<double>(scaleY) * goalHeight / twipsHeight)
                         : 0;
    // A tiny or missing size can round to 0 in model units; each side is kept at 1 or more.
    result->SizeInModelUnits = {
        std::max(1, PictureUnitsToModelUnits(info.PictureWidth, hundredths, units)),
        std::max(1, PictureUnitsToModelUnits(info.PictureHeight, hundredths, units))};
  } else {
    const core::Size twips = image->GetSizeInTwips();
    const int32_t goalWidth = info.DesiredPictureWidth < 1 ? twips.Width : info.DesiredPictureWidth;
    const int32_t goalHeight =
        info.DesiredPictureHeight < 1 ? twips.Height : info.DesiredPictureHeight;
    // The declared \picw plays no part here. An image 1440 twips wide with a goal of 720 and a
    // scale of 100 gets a scale of 50, while its size stays 1440 twips.
    result->ScaleX = twips.Width > 0 && goalWidth > 0
                         ? RoundHalfEven(static_cast<double>(scaleX) * goalWidth / twips.Width)
                         : 0;
    result->ScaleY = twips.Height > 0 && goalHeight > 0
                         ? RoundHalfEven(static_cast<double>(scaleY) * goalHeight / twips.Height)
                         : 0;
    result->SizeInModelUnits = {std::max(1, units.TwipsToModelUnits(twips.Width)),
                                std::max(1, units.TwipsToModelUnits(twips.Height))};
  }
  // The image is in the cache by now, so the raw data is not needed. Clearing alone would keep the
  // capacity, and the shared info may live on; shrink_to_fit asks for the memory back.
  info.Bytes.clear();
  info.Bytes.shrink_to_fit();
  return result;
}

QvImageUriDestination::QvImageUriDestination(RtfImporter* importer,
                                             std::shared_ptr<PictureDestinationInfo> picture)
    : StringValueDestination(importer), picture_(std::move(picture)) {}

// The clone keeps the same picture, so the URI still reaches it from a nested group.
std::unique_ptr<StringValueDestination> QvImageUriDestination::CreateEmptyClone() {
  return std::make_unique<QvImageUriDestination>(importer_, picture_);
}

// The text is complete once the group has closed, so it is copied to the picture then, replacing
// an earlier URI.
void QvImageUriDestination::AfterPopRtfState() {
  if (picture_) picture_->ImageUri = core::String(Text());
}

// Each picture group starts with an empty info of its own, so nothing carries over from the
// picture before it.
void OpenPictureDestinationKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<PictureDestination>(&importer));
}

}  // namespace qv::wp

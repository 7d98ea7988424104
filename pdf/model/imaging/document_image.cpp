// Document images.
#include "pdf/model/imaging/document_image.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"

#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/imaging/image_data_sources.h"
#include "pdf/model/imaging/image_decorators.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap_data_converter.h"

namespace qv::pdf {

namespace document_image_detail {

// Images with more pixels are decoded at the size they are drawn at.
constexpr int64_t kScalablePixels = 90000;

// The streams whose images are being read on this thread: a mask that leads back to one
// of them is left out instead of being read without end.
thread_local std::vector<const PDFStream*> imagesInProgress;

// Scope guard that keeps imagesInProgress a stack: the constructor pushes and the destructor pops,
// also when ReadImage throws. The pop removes whatever is last, so guards must end in reverse
// order of creation, as local variables do. Copying is deleted because a copy would pop a second
// entry for a single push.
class ReadGuard {
 public:
  explicit ReadGuard(const PDFStream* stream) { imagesInProgress.push_back(stream); }
  ~ReadGuard() { imagesInProgress.pop_back(); }
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;
  // Compares stream addresses, so it finds a loop only if the repository gives the same PDFStream
  // object each time a number is resolved.
  static bool Reading(const PDFStream* stream) {
    return std::find(imagesInProgress.begin(), imagesInProgress.end(), stream) !=
           imagesInProgress.end();
  }
};

// Resolves a value to its image stream. A reference is followed through the repository, a stream
// is taken as it is, and a dictionary yields the stream it belongs to. The number is that of the
// reference, or 0 for a direct value, so a caller must look elsewhere for the number of a direct
// object. Other types, and a reference without a repository, give nullptr.
PDFStream* StreamOf(PDFCustomRepository* repository, PDFBase* value, int32_t& number) {
  number = 0;
  if (value && value->ObjectType() == PDFBaseType::IndirectReference) {
    number = value->Number();
    value = repository ? repository->GetObject(number) : nullptr;
  }
  if (!value) return nullptr;
  if (value->ObjectType() == PDFBaseType::Stream) return static_cast<PDFStream*>(value);
  if (value->ObjectType() == PDFBaseType::Dictionary)
    return static_cast<PDFDictionary*>(value)->StreamRef();
  return nullptr;
}

// An image of the size the parameters give, its pixel data at that size.
PDFImageRowsInfo RowsInfo(const PDFDocumentImage& image, core::Size size) {
  // Size is the size wanted and ImageSize the size of the source rows. Transformation replaces
  // ImageSize when the decoder delivered a reduced picture.
  PDFImageRowsInfo info;
  info.Decode = image.GetDecodeRanges();
  info.BitsPerComponent = image.GetBitsPerComponent();
  info.ImageSize = {image.GetWidth(), image.GetHeight()};
  info.Size = size;
  return info;
}

// Widens gray rows (with or without alpha) to RGB.
PDFScanlineTransformationResult WidenGray(PDFScanlineTransformationResult result, int32_t width) {
  // The source is dereferenced at once, so callers must have checked it for null. The count test
  // catches gray rows whose format isn't Gray8bit: one component without alpha, or two when the
  // second is alpha. Other rows come back unchanged.
  const IPDFImageScanlineSource& rows = *result.ScanlineSource;
  if (result.PixelFormat == PDFPixelFormat::Gray8bit ||
      rows.ComponentCount() == (rows.HasAlpha() ? 2 : 1))
    result = PDFScanlineTransformationResult(
        std::make_shared<PDFGrayToRGBImageScanlineSource>(result.ScanlineSource, width),
        PDFPixelFormat::Argb24bpp);
  return result;
}

}  // namespace document_image_detail

namespace did = document_image_detail;

// The GUID is generated for each object, not derived from the content, so two images read from
// equal data still differ in it.
PDFDocumentImage::PDFDocumentImage(PDFObject* parent)
    : PDFXObject(parent), guid_(PDFUtils::GenerateGUID()) {}

PDFDocumentImage::~PDFDocumentImage() = default;

// Builds an image from a stream, a dictionary or a reference to either; nullptr means that the
// value leads to no stream with a dictionary. With asStencil the image is treated as a mask
// whatever its own ImageMask entry says. Exceptions from ReadImage pass through to the caller,
// unlike in CreateInlineImage.
Ref<PDFDocumentImage> PDFDocumentImage::Read(PDFCustomRepository* repository, PDFBase* value,
                                             PDFObject* parent, bool asStencil) {
  int32_t number = 0;
  PDFStream* stream = did::StreamOf(repository, value, number);
  if (!stream || !stream->Dictionary()) return nullptr;
  Ref<PDFDocumentImage> image = MakeRef<PDFDocumentImage>(parent);
  image->stream_ = stream;
  // A direct value brings no number, so the stream's own is tried, then its dictionary's. If none
  // is positive the image gets 0.
  if (number <= 0)
    number = stream->Number() > 0 ? stream->Number() : stream->Dictionary()->Number();
  image->SetNumber(number > 0 ? number : 0);
  // The guard must exist before ReadImage runs, because readMask there asks whether a mask's
  // stream is already being read. If image 5 names 6 as its SMask and 6 names 5, the read of 6
  // finds 5 in progress and leaves that mask out.
  did::ReadGuard guard(stream);
  // ReadImage consults this flag for the bit depth, the colour space and the Mask entry, so it has
  // to be set first.
  image->asStencil_ = asStencil;
  image->ReadImage(repository, *stream->Dictionary());
  return image;
}

// Turns the flat key, value, key, value list of an inline image into an ordinary image dictionary,
// so that ReadImage needs to know only the long keys. A pair whose key isn't a name is skipped and
// a trailing key without a value is ignored. A core::Exception while reading gives nullptr.
Ref<PDFDocumentImage> PDFDocumentImage::CreateInlineImage(PDFCustomRepository* repository,
                                                          const std::vector<Ref<PDFBase>>& entries,
                                                          const PDFBytesArray& data,
                                                          PDFResources* resources) {
  static constexpr const char16_t* kKeys[][2] = {
      {u"W", u"Width"},       {u"H", u"Height"}, {u"BPC", u"BitsPerComponent"},
      {u"CS", u"ColorSpace"}, {u"D", u"Decode"}, {u"IM", u"ImageMask"},
      {u"I", u"Interpolate"}, {u"F", u"Filter"}, {u"DP", u"DecodeParms"}};
  Ref<PDFDictionary> dictionary = MakeRef<PDFDictionary>();
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (!entries[i] || entries[i]->ObjectType() != PDFBaseType::Name) continue;
    core::String key = static_cast<PDFName*>(entries[i].get())->Value();
    // Only keys are expanded here: "W" becomes "Width", while values are added as they came. A key
    // not in the table, such as one already in its long form, is kept.
    for (const auto& names : kKeys)
      if (key == names[0]) key = names[1];
    dictionary->Add(key, entries[i + 1].get());
  }
  Ref<PDFStream> stream = MakeRef<PDFStream>(data, nullptr, dictionary.get());
  // The dictionary and its stream refer to each other, since StreamOf reaches the stream of a
  // dictionary through StreamRef.
  dictionary->SetStreamRef(stream.get());
  Ref<PDFDocumentImage> image = MakeRef<PDFDocumentImage>();
  image->stream_ = stream;
  try {
    image->ReadImage(repository, *dictionary, resources);
  } catch (const core::Exception&) {
    return nullptr;
  }
  return image;
}

// Wraps data already encoded as the dictionary's Filter says and reads it back through ReadImage,
// so the fields are set the same way as for an image from a document. The dictionary must not be
// null. There is no repository, so its entries have to be direct objects.
Ref<PDFDocumentImage> PDFDocumentImage::FromData(std::vector<uint8_t> data,
                                                 PDFDictionary* dictionary, PDFObject* parent) {
  Ref<PDFStream> stream = MakeRef<PDFStream>(std::move(data), nullptr, dictionary);
  dictionary->SetStreamRef(stream.get());
  Ref<PDFDocumentImage> image = MakeRef<PDFDocumentImage>(parent);
  image->stream_ = stream;
  image->ReadImage(nullptr, *dictionary);
  return image;
}

// Converts a platform picture by describing the converter's output in an image dictionary and
// passing both to FromData. Empty pictures and metafiles throw. A soft mask becomes a second image
// of the same size, attached afterwards.
Ref<PDFDocumentImage> PDFDocumentImage::Convert(const platform::graphics::Image& picture,
                                                PDFObject* parent) {
  namespace imaging = platform::imaging;
  if (picture.Empty() || picture.IsMetafile())
    throw core::NotImplementedException("The picture has no pixels to convert");
  const bool indexed = picture.PaletteSize() > 0;
  // JPEG pictures go through their own converter, which gets the encoded data and a function for
  // the pixels; picture.Pixels() is called on this path only if the converter invokes that
  // function.
  imaging::BitmapData converted =
      picture.DataFormat() == platform::graphics::ImageDataFormat::Jpeg
          ? imaging::ConvertJpegPicture(
                picture.Data(), [&]() -> const imaging::Bitmap& { return picture.Pixels(); },
                indexed)
          : imaging::ConvertBitmapData(picture.Pixels(), indexed);
  // These entries tell the decoder how long a row is: Colors times BitsPerComponent times Columns
  // bits. For 3 colours and 100 columns that is 2400 bits, or 300 bytes. They must agree with the
  // rows the converter wrote, or each decoded row would start at the wrong place.
  const auto predictor = [](int32_t colors, int32_t columns) {
    Ref<PDFDictionary> parameters = MakeRef<PDFDictionary>();
    parameters->Add(u"Predictor", 12);
    parameters->Add(u"Colors", colors);
    parameters->Add(u"BitsPerComponent", 8);
    parameters->Add(u"Columns", columns);
    return parameters;
  };
  Ref<PDFDictionary> dictionary = MakeRef<PDFDictionary>();
  dictionary->AddName(u"Type", u"XObject");
  dictionary->AddName(u"Subtype", u"Image");
  dictionary->Add(u"Width", converted.Width);
  dictionary->Add(u"Height", converted.Height);
  dictionary->Add(u"BitsPerComponent", converted.BitsPerComponent);
  const bool palette = !converted.Palette.empty();
  if (palette) {
    auto space = MakeRef<PDFArray>();
    space->AddName(u"Indexed");
    space->AddName(u"DeviceRGB");
    // An Indexed space states its highest index, not its number of colours. The palette holds
    // three bytes per colour, so 768 bytes are 256 colours and give 255.
    space->Add(static_cast<int32_t>(converted.Palette.size() / 3) - 1);
    space->Add(MakeRef<PDFString>(std::span<const uint8_t>(converted.Palette)).get());
    dictionary->Add(u"ColorSpace", space.get());
    // A colour key is a range of sample values, so a single transparent index is written as both
    // ends: index 5 becomes [5 5]. A negative index means that there is no transparent colour.
    if (converted.ColorKeyIndex >= 0) {
      auto key = MakeRef<PDFArray>();
      key->Add(converted.ColorKeyIndex);
      key->Add(converted.ColorKeyIndex);
      dictionary->Add(u"Mask", key.get());
    }
  } else {
    dictionary->AddName(u"ColorSpace",
                        converted.ColorSpace == imaging::BitmapData::kCmyk   ? u"DeviceCMYK"
                        : converted.ColorSpace == imaging::BitmapData::kGray ? u"DeviceGray"
                                                                             : u"DeviceRGB");
    dictionary->Add(u"Decode", std::span<const double>(converted.Decode), true);
  }
  // JPEG data stays as it is and is only labelled DCTDecode. DecodeParms with a predictor belongs
  // to the Flate case alone.
  if (converted.IsJpeg) {
    dictionary->AddName(u"Filter", u"DCTDecode");
  } else {
    dictionary->AddName(u"Filter", u"FlateDecode");
    dictionary->Add(u"DecodeParms", predictor(palette ? 1 : 3, converted.Width).get());
  }
  Ref<PDFDocumentImage> image = FromData(std::move(converted.Data), dictionary.get(), parent);
  if (!converted.SoftMask.empty()) {
    Ref<PDFDictionary> mask = MakeRef<PDFDictionary>();
    mask->AddName(u"Type", u"XObject");
    mask->AddName(u"Subtype", u"Image");
    mask->Add(u"Width", converted.Width);
    mask->Add(u"Height", converted.Height);
    mask->Add(u"BitsPerComponent", 8);
    mask->AddName(u"ColorSpace", u"DeviceGray");
    mask->AddName(u"Filter", u"FlateDecode");
    mask->Add(u"DecodeParms", predictor(1, converted.Width).get());
    // The mask is set on the member directly because the image's dictionary has no SMask entry for
    // ReadImage to find. Write emits SMask from this member, so the mask is still saved. The image
    // is the mask's parent.
    image->softMask_ = FromData(std::move(converted.SoftMask), mask.get(), image.get());
  }
  return image;
}

// Renders the image with its masks into a bitmap, or returns an empty one if the size is not
// positive, no data can be made or a core::Exception is thrown. The result takes its size from the
// data, which can exceed the image's own when GetImageParameters chooses the size of a larger
// mask.
platform::imaging::Bitmap PDFDocumentImage::GetAsBitmap() {
  namespace imaging = platform::imaging;
  if (width_ <= 0 || height_ <= 0) return {};
  const PDFImageParameters parameters =
      GetImageParameters(PDFImageParameters::Create({width_, height_}, true, true));
  const PDFImageData data = GetImageData(parameters, true);
  if (!data.Data || data.Size.Width <= 0 || data.Size.Height <= 0) return {};
  try {
    const std::vector<uint8_t> raster = PDFImageDataCache::GetImageRaster(data);
    imaging::Bitmap bitmap(data.Size.Width, data.Size.Height);
    for (int32_t y = 0; y < data.Size.Height; ++y) {
      // Rows start Stride bytes apart, which need not equal the width times the pixel size. The
      // product is computed in size_t so that it can't overflow 32 bits in a large image.
      const uint8_t* row =
          raster.data() + static_cast<size_t>(y) * static_cast<size_t>(data.Stride);
      for (int32_t x = 0; x < data.Size.Width; ++x) {
        imaging::Argb pixel = 0;
        switch (data.PixelFormat) {
          case PDFPixelFormat::Gray8bit: {
            const uint8_t value = row[x];
            // A stencil has no colour of its own, so it is shown as black with the sample as
            // inverted opacity: 0 gives opaque black and 255 a fully transparent pixel. Other gray
            // values go through the palette, or stand for themselves when it is too short.
            pixel = imageMask_ ? imaging::MakeArgb(0, 0, 0, static_cast<uint8_t>(255 - value))
                    : value < data.Palette.size() ? data.Palette[value]
                                                  : imaging::MakeArgb(value, value, value);
            break;
          }
          case PDFPixelFormat::Argb24bpp: {
            const uint8_t* p = row + size_t(x) * 3;
            // Bytes are stored blue, green, red, which is why GetImageData was asked for BGR.
            // MakeArgb takes red first, hence the reversed indexes.
            pixel = imaging::MakeArgb(p[2], p[1], p[0]);
            break;
          }
          case PDFPixelFormat::Argb32bpp: {
            const uint8_t* p = row + size_t(x) * 4;
            pixel = imaging::MakeArgb(p[2], p[1], p[0], p[3]);
            break;
          }
          default:
            return {};
        }
        bitmap.SetPixel(x, y, pixel);
      }
    }
    return bitmap;
  } catch (const core::Exception&) {
    return {};
  }
}

void PDFDocumentImage::DrawCore(IPDFCommandInterpreter& interpreter) {
  interpreter.DrawImage(this);
}

// Saves the image from its fields, except for Filter, DecodeParms and Intent, which are taken from
// the dictionary it was read from. The filters have to stay in step with the stream data, which is
// written still encoded.
void PDFDocumentImage::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.AddName(u"Type", u"XObject");
  dictionary.AddName(u"Subtype", u"Image");
  // The filters as read and the encoded data unchanged: an image is never re-encoded.
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (dictionary_)
    for (const char16_t* key : {u"Filter", u"DecodeParms"})
      if (PDFBase* value = dictionary_->GetValue(key))
        dictionary.Add(key, repository ? PDFFileValueObject::CopyValue(helper, *repository, value)
                                       : Ref<PDFBase>(value));
  if (stream_) {
    // Only the document's encryption is removed here; the bytes remain encoded by the filters
    // copied above.
    const PDFBytesArray data = stream_->DecryptedData();
    dictionary.SetStreamData(data, false, true);
  }
  dictionary.Add(u"Height", height_);
  dictionary.Add(u"Width", width_);
  // A missing bit depth is left missing, not replaced by a guess, so that the entry is written
  // only if the image had one.
  if (bitsPerComponent_ != kNotSetValue) dictionary.Add(u"BitsPerComponent", bitsPerComponent_);
  if (imageMask_) {
    dictionary.Add(u"ImageMask", true);
  } else {
    dictionary.AddNameOrReference(u"ColorSpace", colorSpace_.get());
    // Mask can be either an image or a colour key, never both. ReadImage fills at most one of the
    // two fields.
    if (mask_) {
      dictionary.AddReference(u"Mask", static_cast<PDFObject*>(mask_.get()));
    } else if (!colorKey_.empty()) {
      std::vector<int32_t> key;
      for (const DoubleRange& range : colorKey_) {
        // ReadImage has already floored these limits, so the cast to an integer drops no fraction.
        key.push_back(static_cast<int32_t>(range.Min));
        key.push_back(static_cast<int32_t>(range.Max));
      }
      dictionary.Add(u"Mask", std::span<const int32_t>(key));
    }
  }
  dictionary.Add(u"Decode", std::span<const DoubleRange>(decode_));
  if (!matte_.empty()) dictionary.Add(u"Matte", std::span<const double>(matte_), false);
  dictionary.AddReference(u"SMask", static_cast<PDFObject*>(softMask_.get()));
  dictionary.Add(u"Interpolate", interpolate_);
  core::String intent;
  if (dictionary_ && dictionary_->TryGetString(u"Intent", intent) && !intent.empty())
    dictionary.AddName(u"Intent", intent);
  if (sMaskInData_ != 0) dictionary.Add(u"SMaskInData", sMaskInData_);
}

// Returns the stream's bytes after decryption but before any filter is applied, or an empty array
// if there is no stream.
PDFBytesArray PDFDocumentImage::EncodedData() const {
  return stream_ ? stream_->DecryptedData() : PDFBytesArray();
}

// The counterpart of CreateInlineImage: produces alternating keys and values with the short keys.
// The image data isn't included; EncodedData supplies bytes that match the filters listed here.
std::vector<Ref<PDFBase>> PDFDocumentImage::InlineEntries(IPDFWriterContext* context,
                                                          PDFResources* resources,
                                                          core::StringView colorSpaceName) {
  static constexpr const char16_t* kShortNames[][2] = {
      {u"DeviceGray", u"G"},       {u"DeviceRGB", u"RGB"},      {u"DeviceCMYK", u"CMYK"},
      {u"Indexed", u"I"},          {u"ASCIIHexDecode", u"AHx"}, {u"ASCII85Decode", u"A85"},
      {u"LZWDecode", u"LZW"},      {u"FlateDecode", u"Fl"},     {u"RunLengthDecode", u"RL"},
      {u"CCITTFaxDecode", u"CCF"}, {u"DCTDecode", u"DCT"}};
  const auto shortName = [](core::String name) {
    for (const auto& names : kShortNames)
      if (name == names[0]) return core::String(names[1]);
    return name;
  };
  std::vector<Ref<PDFBase>> entries;
  // Key and value are added together or not at all. A null value drops its key as well, as a lone
  // key would shift each pair after it.
  const auto add = [&](const char16_t* key, Ref<PDFBase> value) {
    if (!value) return;
    entries.push_back(MakeRef<PDFName>(key));
    entries.push_back(std::move(value));
  };
  if (!imageMask_ && colorSpace_) {
    if (!colorSpaceName.empty()) {
      // The name under which the resources list the colour space is preferred. Without resources,
      // or if the space isn't found there, the type name is used in its short form, such as "RGB"
      // for "DeviceRGB".
      core::String name =
          resources ? resources->ColorSpaces().FindName(colorSpace_.get()) : core::String();
      if (name.empty()) name = shortName(colorSpace_->GetTypeName());
      add(u"CS", MakeRef<PDFName>(name));
    } else {
      PDFWriterHelper helper(context ? context : &PDFWritingContext::GetDefault(), nullptr);
      // The space is in its inline mode only while CreateValue runs. The two calls must stay
      // around it, since the same colour space object is also used by Write. Only a plain name is
      // shortened afterwards; an array is added as the space built it.
      colorSpace_->BeginInlineWriting();
      Ref<PDFBase> value = colorSpace_->CreateValue(helper);
      colorSpace_->EndInlineWriting();
      if (value && value->ObjectType() == PDFBaseType::Name)
        value = MakeRef<PDFName>(shortName(static_cast<PDFName*>(value.get())->Value()));
      add(u"CS", value);
    }
  }
  add(u"W", MakeRef<PDFInteger>(width_));
  add(u"H", MakeRef<PDFInteger>(height_));
  if (bitsPerComponent_ != kNotSetValue) add(u"BPC", MakeRef<PDFInteger>(bitsPerComponent_));
  if (!decode_.empty()) {
    auto decode = MakeRef<PDFArray>();
    for (const DoubleRange& range : decode_) {
      decode->Add(range.Min);
      decode->Add(range.Max);
    }
    add(u"D", decode);
  }
  if (imageMask_) add(u"IM", MakeRef<PDFBoolean>(true));
  core::String intent;
  if (dictionary_ && dictionary_->TryGetString(u"Intent", intent) && !intent.empty())
    add(u"Intent", MakeRef<PDFName>(intent));
  if (interpolate_) add(u"I", MakeRef<PDFBoolean>(true));
  if (dictionary_) {
    if (PDFBase* filter = dictionary_->GetObject(u"Filter")) {
      if (filter->ObjectType() == PDFBaseType::Name) {
        add(u"F", MakeRef<PDFName>(shortName(static_cast<PDFName*>(filter)->Value())));
      } else if (filter->ObjectType() == PDFBaseType::Array) {
        // A filter chain keeps its order, because decoding applies the filters one after another.
        auto names = MakeRef<PDFArray>();
        auto* array = static_cast<PDFArray*>(filter);
        for (int32_t i = 0; i < array->Count(); ++i)
          if (PDFBase* element = array->Elements(i);
              element && element->ObjectType() == PDFBaseType::Name)
            names->AddName(shortName(static_cast<PDFName*>(element)->Value()));
        add(u"F", names);
      }
    }
    if (PDFBase* parameters = dictionary_->GetObject(u"DecodeParms"))
      if (parameters->ObjectType() == PDFBaseType::Dictionary ||
          parameters->ObjectType() == PDFBaseType::Array)
        add(u"DP", Ref<PDFBase>(parameters));
  }
  return entries;
}

// Fills the fields from the dictionary, which is kept for later writing. The order matters: the
// stencil flag decides the bit depth and colour space, these decide the decode ranges and
// component count, and masks come last because reading them can recurse into Read.
void PDFDocumentImage::ReadImage(PDFCustomRepository* repository, PDFDictionary& dictionary,
                                 PDFResources* resources) {
  dictionary_ = &dictionary;
  const int32_t bits = dictionary.GetInteger(u"BitsPerComponent", kNotSetValue);
  width_ = dictionary.GetInteger(u"Width", 0);
  height_ = dictionary.GetInteger(u"Height", 0);
  imageMask_ = asStencil_ || dictionary.GetBoolean(u"ImageMask", false);
  interpolate_ = dictionary.GetBoolean(u"Interpolate", false);
  sMaskInData_ = dictionary.GetInteger(u"SMaskInData", 0);
  PDFBase* space = dictionary.GetObject(u"ColorSpace");
  if (imageMask_) {
    // A stencil without a bit depth has one bit per sample. When the image is read as another
    // image's mask its own colour space is ignored, so its samples count as gray.
    bitsPerComponent_ = bits == kNotSetValue ? 1 : bits;
    colorSpace_ = space && !asStencil_ ? CreateColorSpace(repository, space, resources) : nullptr;
    if (!colorSpace_) colorSpace_ = MakeRef<PDFGrayDeviceColorSpace>();
  } else {
    bitsPerComponent_ = bits;
    if (space) colorSpace_ = CreateColorSpace(repository, space, resources);
  }
  // The decode ranges: one pair per component, else the space's default.
  const int32_t components = colorSpace_ ? std::max(colorSpace_->ComponentCount(), 1) : 1;
  std::vector<double> decode = dictionary.GetDoubleArray(u"Decode");
  if (decode.empty()) decode = dictionary.GetDoubleArray(u"D");
  // Extra numbers are ignored and a list that is too short is dropped whole. An RGB image needs
  // six: [1 0 1 0 1 0] gives three inverted ranges, while four numbers lead to the default of the
  // space. That default depends on the bit depth, so bitsPerComponent_ must be set by now.
  if (decode.size() >= static_cast<size_t>(components) * 2) {
    for (int32_t i = 0; i < components; ++i)
      decode_.push_back({decode[size_t(i) * 2], decode[size_t(i) * 2 + 1]});
  } else if (colorSpace_) {
    decode_ = colorSpace_->CreateDefaultDecodeArray(bitsPerComponent_);
  } else {
    decode_ = {{0, 1}};
  }
  if (!imageMask_) matte_ = dictionary.GetDoubleArray(u"Matte");
  // 0 means that the dictionary doesn't settle the count, for want of a colour space or a bit
  // depth. CreateFirstLink hands the 0 on to the filter, but uses 1 for data without filters.
  componentCount_ = imageMask_                              ? 1
                    : (colorSpace_ && bits != kNotSetValue) ? colorSpace_->ComponentCount()
                                                            : 0;

  // Reads a mask, or returns nullptr if it leads to no stream or to one being read on this thread.
  // In a document the image storage is asked, which also takes the stencil flag; elsewhere this
  // image reads the mask itself and becomes its parent.
  const auto readMask = [&](PDFBase* value, bool stencil) -> Ref<PDFDocumentImage> {
    int32_t number = 0;
    const PDFStream* stream = did::StreamOf(repository, value, number);
    if (!stream || did::ReadGuard::Reading(stream)) return nullptr;
    // A mask several images name is one image of the document.
    if (auto* document = dynamic_cast<PDFDocumentRepository*>(repository))
      return document->ImageDataStorage().GetOrRead(repository, value, document->Parent(), stencil);
    return Read(repository, value, this, stencil);
  };
  softMask_ = readMask(dictionary.GetValue(u"SMask"), false);
  // A stencil may have a soft mask but no Mask entry is read for it. Masks read with the stencil
  // flag therefore end here too.
  if (imageMask_) return;
  // A "Mask" array is a colour key; a stream is the explicit mask image.
  PDFBase* mask = dictionary.GetValue(u"Mask");
  PDFBase* resolved = mask;
  if (mask && mask->ObjectType() == PDFBaseType::IndirectReference)
    resolved = repository ? repository->GetObject(mask->Number()) : nullptr;
  if (!resolved) return;
  if (resolved->ObjectType() != PDFBaseType::Array) {
    // The unresolved value is passed on, so that a reference still carries its object number to
    // the reader.
    mask_ = readMask(mask, true);
    return;
  }
  const std::vector<double> key = dictionary.GetDoubleArray(u"Mask");
  // The largest sample value for the bit depth: 15 for 4 bits, 255 for 8. An unset depth or one
  // above 16 falls back to 255, which also keeps the shift in range.
  const double top = bitsPerComponent_ > 0 && bitsPerComponent_ <= 16
                         ? static_cast<double>((1 << bitsPerComponent_) - 1)
                         : 255.0;
  for (size_t i = 0; i + 1 < key.size(); i += 2) {
    // Limits are floored and clipped to the sample range: with 4 bits, [3.7 20] becomes 3 to 15.
    // Reversed limits are put in order, so [10 5] becomes 5 to 10. A last number without a partner
    // is ignored.
    const double a = std::max(std::floor(key[i]), 0.0);
    const double b = std::min(std::floor(key[i + 1]), top);
    colorKey_.push_back({std::min(a, b), std::max(a, b)});
  }
}

bool PDFDocumentImage::HasIndexedColorSpace() const {
  return dynamic_cast<const PDFIndexedColorSpace*>(colorSpace_.get()) != nullptr;
}

// Chooses the size to decode at, never above the image's own unless a mask is larger. 400 by 300
// is 120000 pixels, so a request for 200 by 150 is met at that size. 300 by 300 is exactly 90000,
// not more, and stays at full size.
PDFImageParameters PDFDocumentImage::GetImageParameters(const PDFImageParameters& requested) {
  const core::Size size{std::min(width_, requested.Size.Width),
                        std::min(height_, requested.Size.Height)};
  if (size.Width == width_ && size.Height == height_) {
    core::Size maskSize;
    // Only at full size can a mask raise the result, so that its finer detail isn't lost: a 100 by
    // 100 image with a 400 by 400 mask is produced at 400 by 400. The test for a one-bit,
    // one-component mask is the one GetImageData uses to decide whether to apply it.
    if (mask_ && mask_->GetBitsPerComponent() == 1 &&
        (!mask_->ColorSpace() || mask_->ColorSpace()->ComponentCount() == 1))
      maskSize = {mask_->GetWidth(), mask_->GetHeight()};
    else if (softMask_)
      maskSize = {softMask_->GetWidth(), softMask_->GetHeight()};
    if (width_ < maskSize.Width || height_ < maskSize.Height)
      return PDFImageParameters::Create(maskSize, requested.ShouldInterpolate && interpolate_,
                                        false);
  }
  const bool scalable = int64_t{width_} * height_ > did::kScalablePixels;
  return PDFImageParameters::Create(scalable ? size : core::Size{width_, height_},
                                    requested.ShouldInterpolate, scalable);
}

// Produces the first source of rows, before colour conversion. The size returned is that of those
// rows: the image's own, unless the JPEG decoder makes a reduced picture.
PDFScanlineTransformationResult PDFDocumentImage::CreateFirstLink(core::Size wanted,
                                                                  core::Size& size) {
  size = {width_, height_};
  if (stored_.ScanlineSource)
    if (auto* resetter =
            dynamic_cast<IPDFImageScanlineSourceResetter*>(stored_.ScanlineSource.get())) {
      resetter->Reset();
      return stored_;
    }
  const std::unique_ptr<PDFStreamFilters> filters =
      PDFStreamFilterFactory::CreateFilterChain(stream_->Dictionary());
  const int32_t components = componentCount_ > 0 ? componentCount_ : 1;
  PDFScanlineTransformationResult result;
  PDFBytesArray data = stream_->DecryptedData();
  std::vector<Ref<PDFCustomStreamFilter>> chain;
  if (filters)
    for (const Ref<PDFCustomStreamFilter>& filter : *filters) chain.push_back(filter);
  if (chain.empty()) {
    result =
        PDFScanlineTransformationResult(PDFCommonImageScanlineSource::CreateImageScanlineSource(
            std::move(data), *this, components));
  } else {
    // All filters but the last decode the whole data to bytes. The last one delivers the rows, as
    // it may know about pixels what a byte filter can't, for example in a JPEG.
    for (size_t i = 0; i + 1 < chain.size(); ++i) data = chain[i]->Decode(data);
    auto* dct = dynamic_cast<PDFDCTDecodeFilter*>(chain.back().get());
    // Reduced decoding is used only if both sides shrink to half or less: from 1000 by 800, 500 by
    // 400 qualifies and 501 by 400 doesn't. A colour space is required because only that path in
    // Transformation takes the reduced size into account; the other one assumes rows of the full
    // size.
    if (dct && colorSpace_ && wanted.Width * 2 <= width_ && wanted.Height * 2 <= height_)
      result = dct->CreateReducedScanlineSource(*this, componentCount_, data, wanted, size);
    else
      result = chain.back()->CreateScanlineSource(*this, componentCount_, data);
  }
  if (result.ScanlineSource &&
      dynamic_cast<IPDFImageScanlineSourceResetter*>(result.ScanlineSource.get()))
    stored_ = result;
  return result;
}

PDFScanlineTransformationResult PDFDocumentImage::CreateScanlineTransformation(
    const PDFImageParameters& parameters) {
  return Transformation(parameters, colorSpace_.get());
}

// Rows for use as opacity. A one-component ICC space is replaced by plain device gray, so that no
// profile alters the opacity values.
PDFScanlineTransformationResult PDFDocumentImage::CreateOpacityTransformation(core::Size size) {
  static const Ref<PDFGrayDeviceColorSpace> gray = MakeRef<PDFGrayDeviceColorSpace>();
  const PDFCustomColorSpace* space = colorSpace_.get();
  if (dynamic_cast<const PDFICCBasedColorSpace*>(space) && space->ComponentCount() == 1)
    space = gray.get();
  return Transformation(PDFImageParameters::Create(size, interpolate_, false), space);
}

PDFScanlineTransformationResult PDFDocumentImage::Transformation(
    const PDFImageParameters& parameters, const PDFCustomColorSpace* space) {
  // Sizes come from the dictionary and size every row buffer: an image past the ceiling
  // of decoded data is not drawn.
  if (!stream_ || width_ <= 0 || height_ <= 0 || parameters.Size.Width <= 0 ||
      parameters.Size.Height <= 0 || int64_t{width_} * height_ > MaxDecodedStreamSize() ||
      int64_t{parameters.Size.Width} * parameters.Size.Height > MaxDecodedStreamSize())
    return PDFScanlineTransformationResult::Null();
  PDFScanlineTransformationResult first;
  core::Size decoded;
  // A core::Exception from decoding becomes the null result, which GetImageData turns into empty
  // data. The colour conversion below is outside this block, so what it throws reaches the caller.
  try {
    first = CreateFirstLink(parameters.Size, decoded);
  } catch (const core::Exception&) {
    return PDFScanlineTransformationResult::Null();
  }
  if (first.IsNull || !first.ScanlineSource) return PDFScanlineTransformationResult::Null();
  if (space) {
    PDFImageRowsInfo info = did::RowsInfo(*this, parameters.Size);
    info.ImageSize = decoded;
    info.Interpolate = parameters.ShouldInterpolate;
    PDFScanlineTransformationResult result = space->TransformImage(first.ScanlineSource, info);
    if (!result.ScanlineSource) return PDFScanlineTransformationResult::Null();
    return result;
  }
  // Without a colour space nothing else would scale the rows, so an interpolator is put in front
  // whenever the size differs from the image's.
  if (parameters.Size.Width != width_ || parameters.Size.Height != height_)
    first.ScanlineSource = ImageScanlineSourceFactory().CreateInterpolator(
        first.ScanlineSource, parameters.Size.Width, parameters.ShouldInterpolate, height_, width_,
        parameters.Size.Height);
  return first;
}

// Combines the image's rows with one kind of transparency. The soft mask comes first, then a
// one-bit explicit mask, then alpha carried by the rows themselves, and otherwise the image is
// opaque. Failure is shown by a null Data member. A soft mask that can't be decoded doesn't bring
// the explicit mask into play.
PDFImageData PDFDocumentImage::GetImageData(const PDFImageParameters& parameters, bool bgr) {
  const core::Size size = parameters.Size;
  PDFImageData data;
  PDFScanlineTransformationResult own = CreateScanlineTransformation(parameters);
  if (own.IsNull || !own.ScanlineSource) return data;
  // Shared ending of the transparent cases: four bytes per pixel without padding, so a width of
  // 100 gives a stride of 400.
  const auto masked = [&](std::shared_ptr<PDFImageDataSource> source) {
    data.Data = std::move(source);
    data.PixelFormat = PDFPixelFormat::Argb32bpp;
    data.Stride = 4 * size.Width;
    data.Size = size;
    return data;
  };
  // A mask of another size than the image is resampled smoothly only when it may be
  // interpolated; else each of its samples covers its share of the image's as a block.
  if (softMask_) {
    const PDFScanlineTransformationResult alpha = softMask_->CreateOpacityTransformation(size);
    if (!alpha.IsNull && alpha.ScanlineSource) {
      // The combining sources get colour rows, so gray must be widened first. The same step
      // precedes each of the masked cases.
      own = did::WidenGray(std::move(own), size.Width);
      const std::vector<double>& matte = softMask_->matte_;
      // A matte is the colour the image was blended with beforehand. It is given in the image's
      // colour space, so it is used only if its length equals the component count, or is 3 without
      // a space. Otherwise the soft mask is applied without it.
      if (!matte.empty() &&
          static_cast<int32_t>(matte.size()) == (colorSpace_ ? colorSpace_->ComponentCount() : 3)) {
        std::vector<double> rgb = matte;
        if (colorSpace_) {
          const PDFColor color = colorSpace_->AlternateTransform(PDFColor(matte));
          rgb = color.Components();
        }
        // The source expects red, green and blue, so a shorter result is filled with 0 and a
        // longer one cut.
        rgb.resize(3, 0.0);
        return masked(std::make_shared<PDFTransparentMatteImageDataSource>(
            own.ScanlineSource, alpha.ScanlineSource, size.Width, rgb));
      }
      return masked(std::make_shared<PDFTransparentImageDataSource>(
          own.ScanlineSource, alpha.ScanlineSource, size.Width));
    }
  } else if (mask_ && mask_->GetBitsPerComponent() == 1 &&
             (!mask_->ColorSpace() || mask_->ColorSpace()->ComponentCount() == 1)) {
    const PDFScanlineTransformationResult stencil = mask_->CreateScanlineTransformation(
        PDFImageParameters::Create(size, mask_->interpolate_, false));
    if (!stencil.IsNull && stencil.ScanlineSource) {
      own = did::WidenGray(std::move(own), size.Width);
      // In an explicit mask a sample of 1 hides the pixel, whereas alpha shows it, so the rows are
      // inverted before they serve as opacity.
      auto alpha = std::make_shared<PDFInvertedImageScanlineSource>(stencil.ScanlineSource);
      return masked(
          std::make_shared<PDFTransparentImageDataSource>(own.ScanlineSource, alpha, size.Width));
    }
  }
  if (own.ScanlineSource->HasAlpha()) {
    own = did::WidenGray(std::move(own), size.Width);
    return masked(
        std::make_shared<PDFColorKeyMaskedImageDataSource>(own.ScanlineSource, size.Width));
  }
  std::shared_ptr<PDFImageDataSource> source;
  if (bgr)
    source = std::make_shared<PDFBGRImageDataSource>(own.ScanlineSource, size.Width);
  else
    source = std::make_shared<PDFRGBImageDataSource>(own.ScanlineSource, size.Width);
  data.Data = source;
  data.Size = size;
  data.Stride = source->Stride();
  // The source decides between gray and colour. Gray pixels are indexes into a palette of opaque
  // grays, in which entry 0x80 is 0xFF808080.
  if (source->ComponentCount() == 1) {
    data.PixelFormat = PDFPixelFormat::Gray8bit;
    data.Palette.resize(256);
    for (uint32_t i = 0; i < 256; ++i) data.Palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
  } else {
    data.PixelFormat = PDFPixelFormat::Argb24bpp;
  }
  return data;
}

}  // namespace qv::pdf

// An image XObject of a document: its dictionary's entries, the size it is decoded at, the
// chain from its encoded data to rows of pixels, its final pixels with the alpha of a
// soft mask, an explicit mask or a colour key, and its entries and encoded data written
// back unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/model/content/xobjects.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_cache.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/objects.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
class Image;
}

namespace qv::pdf {

class PDFCustomRepository;
class PDFResources;

class PDFDocumentImage final : public PDFXObject, public IPDFDocumentImage, public IPDFCachedImage {
 public:
  explicit PDFDocumentImage(PDFObject* parent = nullptr);
  ~PDFDocumentImage() override;
  // Reads the image of a stream (or a reference to one, or a dictionary linked to its
  // stream) under the parent; null when the value is no stream. Masks that lead back to
  // an image being read are left out. `asStencil`: the stream is an image's explicit mask,
  // read as an image mask whether or not it says so (producers leave out ImageMask, give
  // it a colour space or leave out its bits).
  static Ref<PDFDocumentImage> Read(PDFCustomRepository* repository, PDFBase* value,
                                    PDFObject* parent = nullptr, bool asStencil = false);

  // The image of an inline image: its entries (short or full keys, in turn with their
  // values) and data; colour spaces may name the resources' spaces. Null when the
  // entries cannot be read.
  static Ref<PDFDocumentImage> CreateInlineImage(PDFCustomRepository* repository,
                                                 const std::vector<Ref<PDFBase>>& entries,
                                                 const PDFBytesArray& data,
                                                 PDFResources* resources);

  // A new image of a platform picture: JPEG bytes pass through (DCTDecode); a picture
  // with a colour table becomes Indexed over DeviceRGB, its transparent pixels masked by
  // a colour key; other pixels become deflated RGB rows with PNG predictor 12, and alpha
  // an 8-bit soft mask.
  // core::NotImplementedException for a picture that has no raster data (empty, a
  // metafile).
  static Ref<PDFDocumentImage> Convert(const platform::graphics::Image& picture,
                                       PDFObject* parent = nullptr);

  core::String GetTypeName() const override { return u"Image"; }
  // The image's key in the storage, new for every image.
  const core::String& GUID() const { return guid_; }

  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  int32_t GetBitsPerComponent() const override { return bitsPerComponent_; }
  int32_t ComponentCount() const override { return componentCount_; }
  bool HasSMaskInData() const override { return sMaskInData_ != 0; }
  bool HasIndexedColorSpace() const override;
  std::vector<DoubleRange> GetColorKeyMask() const override { return colorKey_; }
  std::vector<DoubleRange> GetDecodeRanges() const override { return decode_; }
  bool IsMask() const { return imageMask_; }
  // "Interpolate": the image may be smoothed when enlarged.
  bool Interpolate() const { return interpolate_; }
  PDFCustomColorSpace* ColorSpace() const { return colorSpace_.get(); }
  PDFDocumentImage* SoftMask() const { return softMask_.get(); }
  PDFDocumentImage* Mask() const { return mask_.get(); }

  // The size the image is decoded at for the request: large images at the requested
  // size (scalable), small ones at their own, a larger mask's size when asked for more.
  PDFImageParameters GetImageParameters(const PDFImageParameters& requested) override;
  // The final pixels at the parameters' size; empty (size 0) when the image cannot be
  // decoded. Gray pixels come with a 256-entry gray palette; masked pixels are BGRA.
  PDFImageData GetImageData(const PDFImageParameters& parameters, bool bgr) override;
  // The whole image at its own size as a bitmap, alpha from its masks; a stencil mask
  // as opaque black where it paints and transparent elsewhere. Empty when it cannot be
  // decoded.
  platform::imaging::Bitmap GetAsBitmap();
  // The rows of the image's colours (its colour space applied) at the parameters' size;
  // null for an image with no stream, sizes that are not positive or past the decoded-
  // stream ceiling, or data the filters cannot read.
  PDFScanlineTransformationResult CreateScanlineTransformation(
      const PDFImageParameters& parameters);
  // The rows of the image as a soft mask's opacity at the given size: the samples decoded,
  // not converted through a one-component ICC-based space's tone curve.
  PDFScanlineTransformationResult CreateOpacityTransformation(core::Size size);

  // "Type", "Subtype", the filter entries and the encoded data as read, the size, the
  // depth, "ImageMask" or the colour space with the mask or colour key, "Decode",
  // "Matte", "SMask", "Interpolate", "Intent" and "SMaskInData" as read.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;
  // The keys and values of the image written inline, in turn: the colour space as a name
  // when the operator carries one (the resources' key for it, else its short type name)
  // and inline otherwise, then "W", "H", "BPC", "D", "IM", "Intent", "I" and the filters
  // with their short names. Masks other than a stencil cannot be written inline.
  std::vector<Ref<PDFBase>> InlineEntries(IPDFWriterContext* context, PDFResources* resources,
                                          core::StringView colorSpaceName);
  // The encoded data, unchanged.
  PDFBytesArray EncodedData() const;

 protected:
  void DrawCore(IPDFCommandInterpreter& interpreter) override;

 private:
  void ReadImage(PDFCustomRepository* repository, PDFDictionary& dictionary,
                 PDFResources* resources = nullptr);
  // An image of the encoded data and the entries of the dictionary, read.
  static Ref<PDFDocumentImage> FromData(std::vector<uint8_t> data, PDFDictionary* dictionary,
                                        PDFObject* parent);
  // The first link over the encoded data, reused after a reset when it can start again.
  // A JPEG drawn at half its size or less is decoded reduced, to no less than the size
  // wanted; `size` receives the size of the link's rows.
  PDFScanlineTransformationResult CreateFirstLink(core::Size wanted, core::Size& size);
  // The rows at the parameters' size through the colour space given (none: as decoded).
  PDFScanlineTransformationResult Transformation(const PDFImageParameters& parameters,
                                                 const PDFCustomColorSpace* space);

  core::String guid_;
  Ref<PDFDictionary> dictionary_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitsPerComponent_ = 8;
  int32_t componentCount_ = 0;
  int32_t sMaskInData_ = 0;
  bool imageMask_ = false;
  bool asStencil_ = false;
  bool interpolate_ = false;
  Ref<PDFCustomColorSpace> colorSpace_;
  std::vector<DoubleRange> decode_;
  std::vector<DoubleRange> colorKey_;
  std::vector<double> matte_;
  Ref<PDFDocumentImage> softMask_;
  Ref<PDFDocumentImage> mask_;
  PDFScanlineTransformationResult stored_;
};

}  // namespace qv::pdf

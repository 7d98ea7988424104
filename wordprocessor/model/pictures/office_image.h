// The pictures of a word-processing document: office images (raster pictures, EMF and WMF)
// with their sizes in the model's units and their bytes in each format, references to the
// images of a document's image cache, and the cache that keeps every distinct picture of a
// document once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "wordprocessor/model/base/cached_value.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

using core::Rect;
using core::Size;
using platform::graphics::SizeF;

class IDocumentModelUnitConverter;
class ImageCache;

enum class OfficeImageFormat : uint8_t {
  None,
  Bmp,
  Emf,
  Exif,
  Gif,
  Icon,
  Jpeg,
  MemoryBmp,
  Png,
  Tiff,
  Wmf
};

// How a picture fills a box.
enum class ImageSizeMode : uint8_t {
  Normal,
  StretchImage,
  AutoSize,
  CenterImage,
  ZoomImage,
  Squeeze,
  Tile
};

// A picture of a document: a platform picture with the facts the model needs. The CRC-32 of
// its bytes is computed once and kept until the picture changes; OnChanging and OnChanged
// (sender: the image) are raised around every change. Mutable until it is added to an
// image cache, shared afterwards.
class OfficeImage : public platform::graphics::Image {
 public:
  OfficeImage() = default;

  // The picture decoded from the stream's position on, as an EMF image, a WMF image or a
  // raster office image; null (and the stream back where it was) when the bytes are no
  // picture or do not load. Never throws for bad bytes.
  static std::unique_ptr<OfficeImage> CreateImage(core::Stream& stream);
  // The same from bytes the image takes over (no copy).
  static std::unique_ptr<OfficeImage> CreateImage(std::vector<uint8_t> bytes);
  // "image/png", "png" and so on; empty for None and Exif.
  static String GetContentType(OfficeImageFormat format);
  static String GetExtension(OfficeImageFormat format);

  virtual String GetUri() const { return uri_; }
  virtual void SetUri(const String& value) { uri_ = value; }
  virtual bool GetIsLoaded() const { return isLoaded_; }
  void SetIsLoaded(bool value) { isLoaded_ = value; }
  virtual Size GetSizeInPixels() const;
  // True when the writers skip the picture: suppressed, or a placeholder whose picture is
  // suppressed while it is not loaded.
  virtual bool GetSuppressStore() const;
  virtual Size GetSizeInTwips() const;
  virtual OfficeImageFormat GetRawFormat() const;
  // Dots per inch; 96 for an empty picture.
  virtual float GetHorizontalResolution() const;
  // Pixels for raster pictures, hundredths of a millimetre for metafiles; 0, 0 when empty.
  virtual SizeF GetPhysicalDimension() const;
  // Pixels for raster pictures, hundredths of a millimetre for metafiles.
  virtual Size GetSizeInOriginalUnits() const;
  virtual float GetVerticalResolution() const;
  virtual Size GetDesiredSizeAfterLoad() const { return desiredSizeAfterLoad_; }
  virtual bool GetShouldSetDesiredSizeAfterLoad() const { return shouldSetDesiredSizeAfterLoad_; }
  virtual void SetDesiredSizeAfterLoad(Size value) { desiredSizeAfterLoad_ = value; }
  virtual void SetShouldSetDesiredSizeAfterLoad(bool value) {
    shouldSetDesiredSizeAfterLoad_ = value;
  }
  virtual void SetSuppressStore(bool value) { suppressStore_ = value; }
  // The picture as EMF: a metafile's own records (a WMF converted), a raster picture drawn
  // over a frame of its pixel size. Empty for an empty picture.
  virtual std::vector<uint8_t> GetEmfImageBytes() const;
  // The picture as WMF bits (no placeable header): a raster picture is drawn into a frame
  // one pixel wider and taller than itself.
  virtual std::vector<uint8_t> GetWmfImageBytes() const;
  // Each at least 1.
  virtual Size OriginalUnitsToTwips(Size value) const;
  virtual Size OriginalUnitsToHundredthsOfMillimeter(Size value) const;
  virtual Size CalculateImageSizeInModelUnits(const IDocumentModelUnitConverter& converter) const;
  virtual bool CanGetImageBytes(OfficeImageFormat /*format*/) const { return true; }
  // Waits up to `timeout` milliseconds for a pending load; true when no load is pending
  // afterwards. Nothing to wait for here.
  virtual bool EnsureLoadComplete(int32_t timeout);
  // A new stream at position 0 with the picture in the format: EMF and WMF as above, the
  // others through the platform codec of the format (platform::graphics::ImageException
  // where there is none).
  virtual std::unique_ptr<core::MemoryStream> GetImageBytesStream(OfficeImageFormat format) const;
  virtual bool IsExportSupported(OfficeImageFormat /*format*/) const { return true; }
  // The CRC-32 of the picture's bytes in its own format (0 for an empty picture).
  virtual int32_t CalculateCrc32();
  virtual std::unique_ptr<core::MemoryStream> GetEmfImageBytesStream() const;
  virtual std::unique_ptr<core::MemoryStream> GetWmfImageBytesStream() const;

  // Any failure in the format gives the PNG bytes; a failure of PNG is passed on.
  std::unique_ptr<core::MemoryStream> GetImageBytesStreamSafe(OfficeImageFormat format) const;
  std::vector<uint8_t> GetImageBytesSafe(OfficeImageFormat format) const;

  // Sets the resolution when either value differs (platform::graphics::ImageException for a
  // metafile or an empty picture).
  void SetResolution(float dpiX, float dpiY);
  // A copy of the same class, with the office facts.
  std::unique_ptr<OfficeImage> Clone() const;

  // Takes over a platform picture; from an office image also its CRC-32, desired size,
  // load and store flags and URI.
  void Assign(const platform::graphics::Image& source) override;

  Rect ClientRectInImageUnits() const;
  Size SizeInImageUnits() const;
  Size SizeInHundredthsOfMillimeter() const;
  int32_t PaletteLength() const { return PaletteSize(); }
  bool SuppressStorePlaceholder() const { return suppressStorePlaceholder_; }
  void SetSuppressStorePlaceholder(bool value) { suppressStorePlaceholder_ = value; }
  // The kept CRC-32, empty until computed or after a change.
  std::optional<int32_t> Crc32() const { return crc32_; }
  void SetCrc32(std::optional<int32_t> value) { crc32_ = value; }

  Event OnChanged;
  Event OnChanging;

 protected:
  void Changing() override;
  void Changed() override;
  std::unique_ptr<platform::graphics::Image> CreateInstance() const override {
    return std::make_unique<OfficeImage>();
  }

 private:
  std::optional<int32_t> crc32_;
  Size desiredSizeAfterLoad_;
  bool isLoaded_ = true;
  bool shouldSetDesiredSizeAfterLoad_ = false;
  bool suppressStore_ = false;
  bool suppressStorePlaceholder_ = false;
  String uri_;
};

// A metafile picture: resolution 96 both ways, sizes from its size in hundredths of a
// millimetre (its rounded physical dimension unless set).
class OfficeMetafile : public OfficeImage {
 public:
  OfficeMetafile() = default;
  // A new empty EMF of width x height pixels at 96 per inch (the colour is not used).
  OfficeMetafile(int32_t width, int32_t height, platform::imaging::Argb color);
  // Loads a metafile from the stream (platform::graphics::ImageException for anything
  // else).
  explicit OfficeMetafile(core::Stream& stream);

  // (-1, -1) while unknown: computed from the physical dimension on first read.
  Size MetafileSizeInHundredthsOfMillimeter();
  void SetMetafileSizeInHundredthsOfMillimeter(Size value) { metafileSize_ = PackSize(value); }

  void Clear() override;
  void Assign(const platform::graphics::Image& source) override;
  float GetHorizontalResolution() const override { return 96; }
  float GetVerticalResolution() const override { return 96; }
  Size GetSizeInOriginalUnits() const override;
  std::vector<uint8_t> GetWmfImageBytes() const override;
  Size OriginalUnitsToTwips(Size value) const override;
  Size OriginalUnitsToHundredthsOfMillimeter(Size value) const override { return value; }
  Size CalculateImageSizeInModelUnits(const IDocumentModelUnitConverter& converter) const override;
  // The picture as an enhanced metafile (a WMF converted); ImageException when empty.
  platform::graphics::EmfMetafile GetHenhmetafile() const;

 protected:
  void Changing() override;
  std::unique_ptr<platform::graphics::Image> CreateInstance() const override {
    return std::make_unique<OfficeMetafile>();
  }

 private:
  // Kept from const reads: computing it does not change the picture.
  // Filled on read by whichever thread asks first (a worker measuring the picture, the UI
  // thread showing its size); the same value either way. Packed into one word (width high),
  // which every processor stores at once; all ones while unknown.
  static constexpr uint64_t kUnknownSize = ~uint64_t{0};
  static uint64_t PackSize(Size size) {
    return (uint64_t{static_cast<uint32_t>(size.Width)} << 32) | static_cast<uint32_t>(size.Height);
  }
  mutable CachedValue<uint64_t> metafileSize_{kUnknownSize};
};

class OfficeEmfImage : public OfficeMetafile {
 public:
  using OfficeMetafile::OfficeMetafile;

 protected:
  std::unique_ptr<platform::graphics::Image> CreateInstance() const override {
    return std::make_unique<OfficeEmfImage>();
  }
};

class OfficeWmfImage : public OfficeMetafile {
 public:
  using OfficeMetafile::OfficeMetafile;
  // Its own bits, without a placeable header.
  std::vector<uint8_t> GetWmfImageBytes() const override;

 protected:
  std::unique_ptr<platform::graphics::Image> CreateInstance() const override {
    return std::make_unique<OfficeWmfImage>();
  }
};

class NativeImageChangedEventArgs : public EventArgs {
 public:
  explicit NativeImageChangedEventArgs(Size desiredImageSizeInTwips)
      : desiredImageSizeInTwips_(desiredImageSizeInTwips) {}
  Size DesiredImageSizeInTwips() const { return desiredImageSizeInTwips_; }

 private:
  Size desiredImageSizeInTwips_;
};

// Sender: the new image.
using NativeImageChangedEvent = core::Event<void*, NativeImageChangedEventArgs&>;

// What runs, floating objects and fields hold: a reference to an image of a document's
// cache that answers every office-image query from that image and can be re-pointed to
// another one. It owns neither the image nor the cache and must not outlive the cache.
// Its own platform picture stays empty: pixels and bytes are those of GetImage().
class OfficeImageReference : public OfficeImage {
 public:
  OfficeImageReference(ImageCache* owner, OfficeImage* baseImage);

  OfficeImage* GetImage() const { return image_; }
  ImageCache* Owner() const { return owner_; }

  // A reference of the receiver's own class to `image` of `cache`.
  virtual std::unique_ptr<OfficeImageReference> CreateReference(ImageCache* cache,
                                                                OfficeImage* image) const;
  // Re-points the reference; the old image stays in the cache.
  virtual void SetImage(OfficeImage* image) { image_ = image; }
  virtual void RaiseNativeImageChanging();
  virtual void RaiseNativeImageChanged(Size desiredSizeInTwips);

  // A reference in `cache`: to the same image in the own cache; in another cache to its
  // copy there, made and added when the cache holds no equal picture.
  std::unique_ptr<OfficeImageReference> Clone(ImageCache* cache) const;
  std::unique_ptr<OfficeImageReference> Clone() const { return Clone(owner_); }

  String GetUri() const override;
  void SetUri(const String& value) override;
  bool GetIsLoaded() const override;
  Size GetSizeInPixels() const override;
  bool GetSuppressStore() const override;
  Size GetSizeInTwips() const override;
  OfficeImageFormat GetRawFormat() const override;
  float GetHorizontalResolution() const override;
  SizeF GetPhysicalDimension() const override;
  Size GetSizeInOriginalUnits() const override;
  float GetVerticalResolution() const override;
  Size GetDesiredSizeAfterLoad() const override;
  bool GetShouldSetDesiredSizeAfterLoad() const override;
  void SetDesiredSizeAfterLoad(Size value) override;
  void SetShouldSetDesiredSizeAfterLoad(bool value) override;
  void SetSuppressStore(bool value) override;
  std::vector<uint8_t> GetEmfImageBytes() const override;
  std::vector<uint8_t> GetWmfImageBytes() const override;
  Size OriginalUnitsToTwips(Size value) const override;
  Size OriginalUnitsToHundredthsOfMillimeter(Size value) const override;
  Size CalculateImageSizeInModelUnits(const IDocumentModelUnitConverter& converter) const override;
  bool CanGetImageBytes(OfficeImageFormat format) const override;
  bool EnsureLoadComplete(int32_t timeout) override;
  std::unique_ptr<core::MemoryStream> GetImageBytesStream(OfficeImageFormat format) const override;
  bool IsExportSupported(OfficeImageFormat format) const override;
  int32_t CalculateCrc32() override;

  Event NativeImageChanging;
  NativeImageChangedEvent NativeImageChanged;

 private:
  OfficeImage* image_;
  ImageCache* owner_;
};

// Every distinct picture of one document, keyed by the CRC-32 of its bytes. Pictures with
// the same key are compared byte by byte, so two different pictures whose CRCs happen to
// agree are both kept (under the same key). Owns its images; not thread-safe.
class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Takes the image under the key and sets its CRC-32 to it; core::ArgumentException when
  // the key already holds a picture with the same bytes.
  OfficeImage* AddImage(std::unique_ptr<OfficeImage> image, int32_t crc32);
  // The first picture under the key, or null.
  OfficeImage* GetImage(int32_t crc32) const;
  // The picture under the key with the same bytes as `image`, or null.
  OfficeImage* FindImage(int32_t crc32, const OfficeImage& image) const;
  // The key of this very image object; -1 when the cache does not hold it.
  int32_t GetImageKey(const OfficeImage* image) const;
  // Frees every picture.
  void Clear() { images_.clear(); }
  // The number of pictures.
  int32_t Count() const;

  // True when both pictures have the same bytes in their own format.
  static bool HaveSameBytes(const OfficeImage& a, const OfficeImage& b);

 private:
  std::unordered_map<int32_t, std::vector<std::unique_ptr<OfficeImage>>> images_;
};

// True when the bytes from the stream's position are a picture that loads; the position is
// restored.
bool IsImageStream(core::Stream& stream);
// OfficeImage::CreateImage of the bytes from the stream's position to its end.
std::unique_ptr<OfficeImage> CreateImageFromStream(core::Stream& stream);
// The rectangle in which a painter draws an image of `imageSize` in `box`.
RectF CalculateImageBounds(const RectF& box, Size imageSize, ImageSizeMode sizeMode);

}  // namespace qv::wp

// The platform's picture: a raster image (JPEG, PNG, GIF, BMP, TIFF or pixels made in
// memory) or a metafile (EMF, WMF), with its data format, pixel size, resolution, physical
// size and colour table, saved in its own format or encoded in another.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/geometry.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/graphics/metafile.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::platform::graphics {

// Bytes that are no picture, a codec that is missing or refuses, an operation the picture's
// kind does not have.
class ImageException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The data format of a picture, in the order image libraries list them.
enum class ImageDataFormat {
  Unknown,
  Bitmap,
  Jpeg,
  Png,
  Tiff,
  Gif,
  Emf,
  Exif,
  Icon,
  MemoryBitmap,
  Wmf
};

// The data format of bytes by their content (Unknown when no picture starts so).
ImageDataFormat DetectImageDataFormat(std::span<const uint8_t> bytes);

// A picture owns the bytes it was loaded from and keeps them unchanged, so that saving
// gives them back; the header is read when it is loaded, its pixels are decoded on first
// use. Pixels made in memory are a memory bitmap, saved as PNG. Copies share the bytes
// and the decoded pixels (both immutable). Not thread-safe: one thread at a time.
//
// Changes (loading, assigning, new pixels, a new resolution, clearing) call Changing
// before and Changed after, for classes that keep state derived from the picture.
class Image {
 public:
  Image() = default;
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Loads a JPEG, PNG, GIF, BMP, TIFF, EMF or WMF (with or without a placeable header).
  // Throws ImageException when the bytes are none of these or their header is broken; the
  // picture is then unchanged.
  void LoadFromBytes(std::vector<uint8_t> bytes);
  // Everything from the stream's position to its end.
  void LoadFromStream(core::Stream& stream);
  // True when LoadFromBytes would accept the bytes.
  static bool CanLoad(std::span<const uint8_t> bytes);

  // Becomes a memory bitmap of these pixels at 96 dots per inch.
  void SetBitmap(imaging::Bitmap bitmap);
  // Becomes the metafile (saved as EMF or WMF bytes).
  void SetMetafile(const Metafile& metafile);
  // Takes over the other picture's data; an empty source empties this one.
  virtual void Assign(const Image& source);
  // Empties the picture.
  virtual void Clear();
  // A new picture of the same class with the same data (through Assign).
  std::unique_ptr<Image> Clone() const;

  bool Empty() const { return format_ == ImageDataFormat::Unknown; }
  ImageDataFormat DataFormat() const { return format_; }
  bool IsMetafile() const {
    return format_ == ImageDataFormat::Emf || format_ == ImageDataFormat::Wmf;
  }
  // Pixels of a raster image; for a metafile its bounds in the units of its resolution.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  core::Size PixelSize() const { return {width_, height_}; }
  // Dots per inch: as the file states it, else 96; a metafile's own units per inch; 96 for
  // an empty picture.
  float HorizontalResolution() const { return dpiX_; }
  float VerticalResolution() const { return dpiY_; }
  // Pixels of a raster image, hundredths of a millimetre of a metafile; 0, 0 when empty.
  SizeF PhysicalDimension() const;
  // Entries of the colour table of an indexed raster image; 0 otherwise.
  int32_t PaletteSize() const { return paletteSize_; }
  // A raster image takes the resolution (saving encodes it again with it); throws
  // ImageException for a metafile, an empty picture or a resolution that is not positive.
  void SetResolution(float dpiX, float dpiY);

  // The decoded pixels of a raster image; throws ImageException when they do not decode
  // or the picture is a metafile or empty.
  const imaging::Bitmap& Pixels() const;
  // The metafile of an EMF or WMF picture; null otherwise.
  const Metafile* GetMetafile() const { return metafile_.get(); }

  // The picture in its own format: the bytes it was loaded from, PNG for a memory bitmap,
  // the format encoded again after a change of resolution. Throws ImageException for an
  // empty picture.
  const std::vector<uint8_t>& Data() const;
  void SaveToStream(core::Stream& stream) const;
  // Through core::WriteFileAtomic.
  void SaveToFile(const core::String& path) const;
  // The raster picture through the codec of a format: Bitmap, Jpeg, Png, Tiff or Gif (a
  // picture of that format gives its own bytes). Throws ImageException for the other
  // formats, which have no codec, and for metafiles, which are not drawn here.
  std::vector<uint8_t> Encode(ImageDataFormat format) const;

 protected:
  // Before and after every change of the picture.
  virtual void Changing() {}
  virtual void Changed() {}
  // A new, empty picture of the receiver's own class.
  virtual std::unique_ptr<Image> CreateInstance() const { return std::make_unique<Image>(); }

 private:
  void CopyFrom(const Image& source);

  ImageDataFormat format_ = ImageDataFormat::Unknown;
  int32_t width_ = 0;
  int32_t height_ = 0;
  float dpiX_ = 96;
  float dpiY_ = 96;
  int32_t paletteSize_ = 0;
  // The bytes in the picture's own format; made on demand for memory bitmaps and after a
  // change of resolution.
  mutable std::shared_ptr<const std::vector<uint8_t>> data_;
  mutable std::shared_ptr<const imaging::Bitmap> pixels_;
  std::shared_ptr<const Metafile> metafile_;
};

// An EMF of `frameWidth` x `frameHeight` pixels at 96 per inch that draws the bitmap
// stretched over the whole frame (pixels that are not opaque blended onto white).
EmfMetafile RecordBitmapAsEmf(const imaging::Bitmap& bitmap, int32_t frameWidth,
                              int32_t frameHeight);

}  // namespace qv::platform::graphics

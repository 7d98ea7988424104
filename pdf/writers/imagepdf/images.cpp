// Image XObjects: bitmaps stored as 8-bit DeviceRGB samples.
#include "pdf/writers/imagepdf/images.h"

#include <vector>

#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

// The register is inverted on entry and again on return, so a result can be passed back as `crc`
// to go on: bytes A from 0, then B from that result, give the same value as A and B in one call.
// With `size` 0 the result is `crc` itself.
uint32_t PdfCrc32c(uint32_t crc, const void* data, size_t size) {
  // Built once, on the first call. Entry i is what remains of byte i after its eight bits are
  // shifted out, lowest first, so the loop below can take a whole byte per step.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  const auto* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::array<uint32_t, 4> PdfBitmapFingerprint(const platform::imaging::Bitmap& bitmap) {
  std::array<uint32_t, 4> h = {0, 0x5376F6B9u, 0x932688C1u, 0xBA0A537Du};
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    // The whole stride counts, with the alpha bytes and any padding, so bitmaps that differ only
    // there get different fingerprints. Width and height are not mixed in; CreateOrGetImage
    // compares them itself.
    h[0] = PdfCrc32c(h[0], row, size_t(bitmap.Stride()));
    h[1] = PdfCrc32c(h[1], row, size_t(bitmap.Stride()));
    h[2] += h[0];
    h[3] += h[1];
  }
  return h;
}

Ref<PdfImage> PdfImage::CreateJpegDirect(PdfDocument* doc, std::span<const uint8_t> jpeg,
                                         bool dontAddToFXref) {
  auto image = MakeRef<PdfImage>(doc);
  Register(doc, image.get(), dontAddToFXref);
  if (jpeg.size() < 9 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return image;
  size_t at = 2;
  int32_t width = 0, height = 0, components = 0;
  bool found = false;
  while (at + 8 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) break;
    const uint8_t marker = jpeg[at + 1];
    // A marker may be preceded by extra 0xFF fill bytes; they are passed one at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone, with no length field to skip by.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      at += 2;
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xC3) {
      // The component count at offset 9 lies one byte past what the loop condition guarantees.
      // Example: FF C0 00 11 08 01 E0 02 80 03 gives height 480, width 640 and 3 components.
      if (at + 10 > jpeg.size()) break;
      height = (jpeg[at + 5] << 8) | jpeg[at + 6];
      width = (jpeg[at + 7] << 8) | jpeg[at + 8];
      components = jpeg[at + 9];
      found = true;
      break;
    }
    // The length counts its own two bytes but not the marker, so FF E0 00 10 advances by 18. Even
    // a length of 0 moves on by 2, so the loop ends.
    at += 2 + ((size_t(jpeg[at + 2]) << 8) | jpeg[at + 3]);
  }
  if (!found) return image;
  image->pixelWidth_ = width;
  image->pixelHeight_ = height;
  PdfDictionary& a = image->Attributes();
  a.AddItem("Type", std::string_view("XObject"));
  a.AddItem("Subtype", std::string_view("Image"));
  image->SetFilter("DCTDecode");
  a.AddItem("Filter", std::string_view("DCTDecode"));
  image->Writer().Add(jpeg.data(), jpeg.size());
  a.AddItem("Width", width);
  a.AddItem("Height", height);
  if (components == 1) a.AddItem("ColorSpace", std::string_view("DeviceGray"));
  if (components == 3) a.AddItem("ColorSpace", std::string_view("DeviceRGB"));
  a.AddItem("BitsPerComponent", 8);
  return image;
}

std::string PdfDocument::CreateOrGetImage(const platform::imaging::Bitmap& bitmap,
                                          const PdfBox* drawAt, const PdfBox* clipRc) {
  if (bitmap.Empty()) return {};
  std::array<uint32_t, 4> hash{};
  std::string name;
  // Without reuse the hash stays all zero and a new image is added on each call.
  if (!forceNoBitmapReuse_) {
    hash = PdfBitmapFingerprint(bitmap);
    // XObjects of other kinds are passed over by the cast. The scan does not stop at a match, so
    // the last matching image gives the name.
    for (const auto& x : xobjects_) {
      const auto* image = dynamic_cast<const PdfImage*>(x.get());
      if (image && image->Hash() == hash && image->PixelWidth() == bitmap.Width() &&
          image->PixelHeight() == bitmap.Height())
        if (const PdfName* n = x->Attributes().PdfNameByName("Name")) name = NameBytes(*n);
    }
  }
  if (name.empty()) {
    auto image = PdfImage::Create(this, bitmap, true);
    image->SetHash(hash);
    // The number is the count of XObjects before this one is added: with three present the name
    // ends in 3.
    name = "ZuzEri" + std::to_string(xobjects_.size());
    AddXObject(name, image);
  }
  if (drawAt) {
    if (clipRc)
      canvas_->DrawXObjectEx(drawAt->Left, drawAt->Top, drawAt->Width, drawAt->Height, clipRc->Left,
                             clipRc->Top, clipRc->Width, clipRc->Height, name);
    else
      canvas_->DrawXObject(drawAt->Left, drawAt->Top, drawAt->Width, drawAt->Height, name);
  }
  return name;
}

Ref<PdfImage> PdfImage::Create(PdfDocument* doc, const platform::imaging::Bitmap& picture,
                               bool dontAddToFXref) {
  if (picture.Empty()) throw PdfInvalidValue("TPdfImage");
  auto image = MakeRef<PdfImage>(doc);
  Register(doc, image.get(), dontAddToFXref);
  image->pixelWidth_ = picture.Width();
  image->pixelHeight_ = picture.Height();
  PdfDictionary& a = image->Attributes();
  a.AddItem("Type", std::string_view("XObject"));
  a.AddItem("Subtype", std::string_view("Image"));
  a.AddItem("ColorSpace", std::string_view("DeviceRGB"));
  // Rows of blue, green, red, alpha become rows of red, green, blue.
  const size_t w = size_t(picture.Width());
  std::vector<uint8_t> row(w * 3);
  PdfWrite& out = image->Writer();
  for (int32_t y = 0; y < picture.Height(); ++y) {
    // Just `w` pixels are read per row, so stride padding never reaches the stream. A pixel 10 20
    // 30 FF is written as 30 20 10.
    const uint8_t* s = picture.ScanLine(y);
    for (size_t x = 0; x < w; ++x) {
      row[x * 3] = s[x * 4 + 2];
      row[x * 3 + 1] = s[x * 4 + 1];
      row[x * 3 + 2] = s[x * 4];
    }
    out.Add(row.data(), row.size());
  }
  a.AddItem("Width", picture.Width());
  a.AddItem("Height", picture.Height());
  a.AddItem("BitsPerComponent", 8);
  return image;
}

}  // namespace qv::pdf

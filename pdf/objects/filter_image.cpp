// The image filters: DCTDecode (JPEG), JPXDecode (JPEG 2000) and JBIG2Decode, whose
// pixels the platform's decoders produce.
#include <algorithm>
#include <vector>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"
#include "platform/imaging/jbig2.h"
#include "platform/imaging/jpeg2000.h"

namespace qv::pdf {

namespace filter_image_detail {

// Turns JPEG, JPEG 2000 and JBIG2 stream data into pixels or prepares it for the platform's
// decoders. JPEG and JPEG 2000 data leave through scanline sources that carry their own pixel
// format, while JBIG2 data is decoded at once into a packed bitmap. ReadParameters has to run
// before decoding, because it resolves the JBIG2 globals that DoDecode hands to the decoder.
// Resolving globals can decode another stream, so a per-thread list of the streams being read
// stops that recursion. The JPEG 2000 and JBIG2 paths share one pixel limit, derived from the
// decoded-stream limit.
platform::imaging::DecodeOptions ImageDecodeOptions() {
  platform::imaging::DecodeOptions options;
  // The smaller of the two limits wins, and the inner max keeps it positive: a stream limit of 0
  // gives MaxPixels 1, not 0.
  options.MaxPixels = std::min(options.MaxPixels, std::max<int64_t>(MaxDecodedStreamSize(), 1));
  return options;
}

// The streams whose "JBIG2Globals" are being read on this thread, so that globals leading
// back to one of them are refused instead of read without end.
thread_local std::vector<const PDFBase*> globalsInProgress;

// Holds a stream on the list for one scope. Guards nest strictly, so the last entry belongs to the
// guard being destroyed and pop_back removes the right one.
class GlobalsGuard {
 public:
  explicit GlobalsGuard(const PDFBase* stream) {
    // A stream already on the list is a cycle. The size test also bounds chains of distinct
    // streams: eight may be open at once and a ninth aborts. Both tests come before the push, so a
    // refused stream leaves the list as it was.
    if (std::find(globalsInProgress.begin(), globalsInProgress.end(), stream) !=
            globalsInProgress.end() ||
        globalsInProgress.size() >= 8)
      PDFUtils::Abort();
    globalsInProgress.push_back(stream);
  }
  ~GlobalsGuard() { globalsInProgress.pop_back(); }
  // A copy would pop an entry it never pushed.
  GlobalsGuard(const GlobalsGuard&) = delete;
  GlobalsGuard& operator=(const GlobalsGuard&) = delete;
};

}  // namespace filter_image_detail

namespace fid = filter_image_detail;

// --- DCT -----------------------------------------------------------------------------------

void PDFDCTDecodeFilter::ReadParameters(const PDFDictionary* parameters) {
  PDFCustomStreamFilter::ReadParameters(parameters);
  // Reset first, so a filter that reads a second dictionary without the key does not keep the
  // earlier flag.
  colorTransform_ = false;
  if (!parameters || !parameters->Contains(u"ColorTransform")) return;
  const int32_t value = parameters->GetInteger(u"ColorTransform", kNotSetValue);
  if (value != 0 && value != 1) PDFUtils::Abort();
  colorTransform_ = value == 1;
}

void PDFDCTDecodeFilter::Write(PDFDictionary& parameters) const {
  // Only 1 is written, since ReadParameters takes a missing key as false and so restores the same
  // flag.
  if (colorTransform_) parameters.Add(u"ColorTransform", 1);
}

PDFScanlineTransformationResult PDFDCTDecodeFilter::CreateScanlineSource(
    const IPDFDocumentImage& image, int32_t componentCount, std::span<const uint8_t> data) {
  // The reduced-size path does the work. The empty minimum asks for no particular size, and the
  // reported row size is dropped.
  core::Size size;
  return CreateReducedScanlineSource(image, componentCount, data, {}, size);
}

PDFScanlineTransformationResult PDFDCTDecodeFilter::CreateReducedScanlineSource(
    const IPDFDocumentImage& image, int32_t componentCount, std::span<const uint8_t> data,
    core::Size minimum, core::Size& size) {
  size_t start = 0;
  while (start < data.size() && PDFUtils::IsWhiteSpace(data[start])) ++start;
  // Leading white space is skipped, so 0A 20 FF D8 starts at offset 2. Data that is nothing but
  // white space goes to the decoder whole instead of as an empty span.
  if (start == data.size()) start = 0;
  return PDFScanlineTransformationResult(
      PDFDCTDecoder::CreateReducedScanlineSource(data.subspan(start), image, componentCount,
                                                 minimum, size),
      PDFPixelFormat::Argb24bpp);
}

// --- JPX -----------------------------------------------------------------------------------

PDFBytesArray PDFJPXDecodeFilter::DoDecode(std::span<const uint8_t>) {
  // The channel layout depends on the image, which is not known here, so plain decoding aborts and
  // never returns bytes.
  PDFUtils::Abort();
}

// The caller's component count is ignored; the channels come from the components the file really
// decodes to.
PDFScanlineTransformationResult PDFJPXDecodeFilter::CreateScanlineSource(
    const IPDFDocumentImage& image, int32_t, std::span<const uint8_t> data) {
  // Under an Indexed colour space the samples are the indices into the image's own
  // palette, whatever palette the file holds.
  const bool indexed = image.HasIndexedColorSpace();
  std::shared_ptr<PDFJPXImageScanlineSource> source;
  try {
    // The data is copied into the decoder, so the source can be read after the caller's span is
    // gone.
    source = std::make_shared<PDFJPXImageScanlineSource>(
        std::make_shared<const platform::imaging::Jpeg2000TileDecoder>(
            std::vector<uint8_t>(data.begin(), data.end()), fid::ImageDecodeOptions(), indexed));
  } catch (const core::Exception&) {
    PDFUtils::Abort();
  }
  if (indexed) {
    source->SetChannels({0}, false);
    return PDFScanlineTransformationResult(source, PDFPixelFormat::Gray8bit);
  }
  // The colour channels, and the opacity channel the file defines (or, in a file that
  // defines none, the fourth of four when the image says its data holds the mask).
  const int32_t decoded = source->DecodedComponentCount();
  std::vector<int32_t> colours;
  int32_t alpha = -1;
  for (int32_t c = 0; c < decoded; ++c) {
    if (source->IsAlphaComponent(c)) {
      // The first opacity component wins. Later ones are dropped and do not become colours either.
      if (alpha < 0) alpha = c;
    } else {
      colours.push_back(c);
    }
  }
  // No opacity was found, so colours is {0, 1, 2, 3} here and pop_back removes exactly component
  // 3.
  if (alpha < 0 && decoded == 4 && image.HasSMaskInData()) {
    alpha = 3;
    colours.pop_back();
  }
  // If every component is marked as opacity, component 0 still supplies a colour, so the list is
  // never empty below.
  if (colours.empty()) colours.push_back(0);
  // Opacity is used only when the image asks for it. Gray in component 0 with opacity in 1 gives
  // channels {0, 0, 0, 1}; without the request it comes out as plain 8-bit gray.
  if (alpha >= 0 && image.HasSMaskInData()) {
    // Gray with alpha is widened to three channels, as the 32-bit rows are.
    std::vector<int32_t> channels =
        colours.size() == 1 ? std::vector<int32_t>{colours[0], colours[0], colours[0]} : colours;
    channels.push_back(alpha);
    source->SetChannels(std::move(channels), true);
    return PDFScanlineTransformationResult(source, PDFPixelFormat::Argb32bpp);
  }
  source->SetChannels(colours, false);
  return PDFScanlineTransformationResult(
      source, colours.size() == 1 ? PDFPixelFormat::Gray8bit : PDFPixelFormat::Argb24bpp);
}

// --- JBIG2 ---------------------------------------------------------------------------------

Ref<PDFJBIG2GlobalSegments> PDFJBIG2GlobalSegments::Parse(PDFCustomRepository* repository,
                                                          PDFBase* value) {
  // Without a repository a reference stays unresolved and reaches the final abort, as does a
  // dictionary that has no stream.
  if (value && value->ObjectType() == PDFBaseType::IndirectReference && repository)
    value = repository->GetObject(value->Number());
  if (value && value->ObjectType() == PDFBaseType::Dictionary) {
    if (PDFStream* stream = static_cast<PDFDictionary*>(value)->StreamRef()) value = stream;
  }
  if (!value) PDFUtils::Abort();
  if (value->ObjectType() == PDFBaseType::Stream) {
    // Must be held while UncompressedData runs, because decoding can read this stream's own
    // globals and come back to Parse. If stream A names itself, the nested call finds A on the
    // list and aborts.
    const fid::GlobalsGuard guard(value);
    return MakeRef<PDFJBIG2GlobalSegments>(static_cast<PDFStream*>(value)->UncompressedData());
  }
  if (value->ObjectType() == PDFBaseType::String)
    return MakeRef<PDFJBIG2GlobalSegments>(static_cast<PDFString*>(value)->Bytes());
  PDFUtils::Abort();
}

void PDFJBIG2DecodeFilter::ReadParameters(const PDFDictionary* parameters) {
  PDFCustomStreamFilter::ReadParameters(parameters);
  globalSegments_ = nullptr;
  // Only a dictionary read from a file has globals to resolve.
  if (!parameters || !parameters->Repository()) return;
  PDFBase* globals = parameters->GetValue(u"JBIG2Globals");
  if (globals) globalSegments_ = PDFJBIG2GlobalSegments::Parse(parameters->Repository(), globals);
}

void PDFJBIG2DecodeFilter::Write(PDFDictionary& parameters) const {
  // Empty globals are left out; DoDecode passes the decoder an empty span either way.
  if (globalSegments_ && !globalSegments_->Data().empty())
    parameters.AddReference(u"JBIG2Globals", globalSegments_->Data(), true);
}

PDFBytesArray PDFJBIG2DecodeFilter::DoDecode(std::span<const uint8_t> data) {
  platform::imaging::Jbig2Page page;
  try {
    page = platform::imaging::DecodeJbig2(data,
                                          globalSegments_
                                              ? std::span<const uint8_t>(globalSegments_->Data())
                                              : std::span<const uint8_t>(),
                                          fid::ImageDecodeOptions());
  } catch (const core::Exception&) {
    // A decoder failure gives an empty result. The size check below lies outside the try block, so
    // its error is not swallowed here.
    return {};
  }
  // Rows of whole bytes, 0 for black as the image pipeline reads gray samples.
  const size_t rowBytes = (static_cast<size_t>(page.Width) + 7) / 8;
  // Checked before the allocation and multiplied in 64 bits. A page 10 pixels wide and 3 high has
  // 2-byte rows and needs 6 bytes.
  CheckDecodedStreamSize(static_cast<int64_t>(rowBytes) * page.Height);
  PDFBytesArray out(rowBytes * static_cast<size_t>(page.Height));
  for (int32_t y = 0; y < page.Height; ++y) {
    // Decoder rows lie Stride bytes apart, while output rows are packed at rowBytes, so each row's
    // start is computed separately.
    const uint8_t* source = page.Data.data() + static_cast<size_t>(y) * page.Stride;
    uint8_t* target = out.data() + static_cast<size_t>(y) * rowBytes;
    // The decoder marks black with 1, so every bit is flipped: C0 becomes 3F. Padding bits at the
    // row's end are flipped too.
    for (size_t k = 0; k < rowBytes; ++k) target[k] = static_cast<uint8_t>(~source[k]);
  }
  return out;
}

}  // namespace qv::pdf

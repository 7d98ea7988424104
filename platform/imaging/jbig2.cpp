// JBIG2 decoding of embedded streams: segments read in order, dictionaries and
// intermediate regions kept by segment number, regions drawn onto the page; a region that
// cannot be decoded is left out and the rest of the page is drawn.
#include "platform/imaging/jbig2.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "platform/imaging/codec_support.h"
#include "platform/imaging/jbig2_coding.h"
#include "platform/imaging/jbig2_regions.h"

namespace qv::platform::imaging {

namespace jbig2 {
namespace {

// Values are matched against the low six bits of a segment's flags byte. The intermediate kinds
// are stored for later segments and the immediate ones drawn at once; the lossless kinds take the
// same path as the plain immediate ones.
enum Jbig2SegmentType : uint8_t {
  kSymbolDictionary = 0,
  kIntermediateText = 4,
  kImmediateText = 6,
  kImmediateLosslessText = 7,
  kPatternDictionary = 16,
  kIntermediateHalftone = 20,
  kImmediateHalftone = 22,
  kImmediateLosslessHalftone = 23,
  kIntermediateGeneric = 36,
  kImmediateGeneric = 38,
  kImmediateLosslessGeneric = 39,
  kIntermediateRefinement = 40,
  kImmediateRefinement = 42,
  kImmediateLosslessRefinement = 43,
  kPageInformation = 48,
  kEndOfPage = 49,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kTables = 53,
};

// Big-endian reads over a segment's data that fail past its end.
class Jbig2Fields {
 public:
  // Holds a view, not a copy, so the segment bytes must outlive the reader.
  explicit Jbig2Fields(std::span<const uint8_t> data) : data_(data) {}
  uint8_t U8() {
    Need(1);
    return data_[at_++];
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(data_[at_] << 8 | data_[at_ + 1]);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    // The first three bytes are widened before shifting; as plain int, a top byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    const uint32_t v = uint32_t(data_[at_]) << 24 | uint32_t(data_[at_ + 1]) << 16 |
                       uint32_t(data_[at_ + 2]) << 8 | data_[at_ + 3];
    at_ += 4;
    return v;
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  size_t Position() const { return at_; }
  // The bytes after the fixed fields, which the region and dictionary methods hand to the entropy
  // decoders.
  std::span<const uint8_t> Rest() const { return data_.subspan(at_); }

 private:
  void Need(size_t n) const {
    // Compares against what is left instead of adding to at_, so a large n cannot wrap. at_ never
    // passes the end, because it moves only after this check.
    if (data_.size() - at_ < n) Jbig2Fail("a segment is too short");
  }
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

// Where a region goes on the page and how its pixels are combined with those there. X and Y are
// signed, so a region may start above or to the left of the page.
struct Jbig2RegionInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t X = 0;
  int32_t Y = 0;
  Jbig2Combination Combination = Jbig2Combination::Or;
};

// One object is reused for all segments of a Read call: ReadHeader overwrites the parsed fields,
// and Read itself resets EndMissing.
struct Jbig2SegmentHeader {
  uint32_t Number = 0;
  uint8_t Type = 0;
  std::vector<uint32_t> Referred;
  uint32_t Page = 0;
  uint32_t DataLength = 0;
  // The data ends before the segment does: cut short, or of unknown length without its
  // end marker.
  bool EndMissing = false;
};

// What a segment leaves for those that refer to it.
struct Jbig2SegmentResult {
  // Symbol and pattern dictionaries both fill Symbols, so lookups test this type to tell them
  // apart.
  uint8_t Type = 0;
  Jbig2SymbolList Symbols;  // exported symbols or patterns
  std::unique_ptr<Jbig2HuffmanTable> Table;
  std::unique_ptr<Jbig2Bitmap> Region;  // an intermediate region
  Jbig2RegionInfo Info;
  // Filled only when the dictionary's flags ask for its contexts to be retained; a later
  // dictionary may then start from a copy.
  std::optional<Jbig2SymbolContexts> Contexts;  // retained coding contexts
};

// Keeps its state across Read calls, so segments from a globals stream can be referred to by the
// page stream read after it. TakePage comes last.
class Jbig2Decoder {
 public:
  Jbig2Decoder(const DecodeOptions& options, uint64_t cap) : options_(options), budget_(cap) {}

  // Reads the segments in order; stops at the end of the page or of the data.
  void Read(std::span<const uint8_t> data);
  // Moves the pixels out of the page, so it is meant to be called once, after the last Read.
  Jbig2Page TakePage();

 private:
  bool ReadHeader(std::span<const uint8_t> data, size_t& at, Jbig2SegmentHeader& header);
  void Run(const Jbig2SegmentHeader& header, std::span<const uint8_t> data);
  Jbig2RegionInfo ReadRegionInfo(Jbig2Fields& fields);
  void CheckRegion(const Jbig2RegionInfo& info);
  void Place(const Jbig2SegmentHeader& header, const Jbig2RegionInfo& info, Jbig2Bitmap region);
  Jbig2SymbolList InputSymbols(const Jbig2SegmentHeader& header) const;
  std::vector<const Jbig2HuffmanTable*> ReferredTables(const Jbig2SegmentHeader& header) const;

  void PageInformation(Jbig2Fields& fields);
  void SymbolDictionary(const Jbig2SegmentHeader& header, Jbig2Fields& fields);
  void TextRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields);
  void PatternDictionary(const Jbig2SegmentHeader& header, Jbig2Fields& fields);
  void HalftoneRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields);
  void GenericRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields);
  void RefinementRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields);

  DecodeOptions options_;
  Jbig2Budget budget_;
  // Keyed by segment number; a later segment with the same number replaces the entry. Decoding
  // methods borrow pointers into these results, so a new result is stored only after the decoding
  // that used them.
  std::map<uint32_t, std::unique_ptr<Jbig2SegmentResult>> results_;
  // Empty until a page information segment succeeds; immediate regions fail before that.
  std::optional<Jbig2Bitmap> page_;
  // False when the page information leaves the height open; the page then starts with no rows and
  // grows with its regions and stripes.
  bool pageHeightKnown_ = true;
  bool pageDefaultPixel_ = false;
  bool pageDrawn_ = false;
  // Reset at the start of each Read, so an end-of-file segment in the globals does not stop the
  // page stream.
  bool ended_ = false;
};

bool IsRegionType(uint8_t type) {
  return type == kIntermediateText || type == kImmediateText || type == kImmediateLosslessText ||
         type == kIntermediateHalftone || type == kImmediateHalftone ||
         type == kImmediateLosslessHalftone || type == kIntermediateGeneric ||
         type == kImmediateGeneric || type == kImmediateLosslessGeneric ||
         type == kIntermediateRefinement || type == kImmediateRefinement ||
         type == kImmediateLosslessRefinement;
}

bool IsIntermediate(uint8_t type) {
  return type == kIntermediateText || type == kIntermediateHalftone ||
         type == kIntermediateGeneric || type == kIntermediateRefinement;
}

// The length of an immediate generic region's data that its header leaves open: up to the
// end marker and the row count after it; 0 when the data ends without them.
uint32_t FindGenericLength(std::span<const uint8_t> data) {
  // 17 bytes of region information (four 32-bit fields and a flags byte) plus the generic region's
  // own flags byte at index 17.
  if (data.size() < 18) Jbig2Fail("a generic region is too short");
  const uint8_t flags = data[17];
  const bool mmr = flags & 1;
  // The search starts after the adaptive pixel bytes, which could otherwise look like a marker: at
  // 18 for MMR, 26 for arithmetic template 0 and 20 for the other templates.
  const size_t start = 18 + (mmr ? 0 : ((flags >> 1) & 3) == 0 ? 8 : 2);
  // MMR data ends with 00 00, arithmetic data with FF AC.
  const uint8_t first = mmr ? 0x00 : 0xFF;
  const uint8_t second = mmr ? 0x00 : 0xAC;
  // The length takes in the two marker bytes and the four-byte row count, so a marker at 100 gives
  // 106. A marker without room for the count is not accepted.
  for (size_t k = start; k + 6 <= data.size(); ++k)
    if (data[k] == first && data[k + 1] == second) return static_cast<uint32_t>(k + 6);
  // Cannot be confused with a found length, which is at least 24.
  return 0;
}

// Returns false when too little data is left for a header and throws when one is malformed or cut
// short. In both cases the position stays where it was.
bool Jbig2Decoder::ReadHeader(std::span<const uint8_t> data, size_t& at,
                              Jbig2SegmentHeader& header) {
  // The shortest header: number 4, flags 1, count 1, page 1 and data length 4 bytes.
  if (data.size() - at < 11) return false;
  Jbig2Fields fields(data.subspan(at));
  header.Number = fields.U32();
  const uint8_t flags = fields.U8();
  header.Type = flags & 0x3F;
  const uint8_t countByte = fields.U8();
  // The top three bits hold the count of referred segments, or 7 for the long form; 5 and 6 are
  // not valid.
  uint32_t count = countByte >> 5;
  if (count == 7) {
    // The long form: a 29-bit count in four bytes, then the retention bits.
    const uint32_t rest = uint32_t(fields.U8()) << 16 | uint32_t(fields.U8()) << 8 | fields.U8();
    count = (uint32_t(countByte & 0x1F) << 24) | rest;
    // Bounds the two loops below before a count of up to 29 bits can drive them.
    if (count > 65536) Jbig2Fail("a segment refers to too many segments");
    // One retention bit per referred segment and one for this segment, rounded up to bytes: a
    // count of 7 takes one byte, a count of 8 takes two.
    const uint32_t retention = (count + 8) / 8;
    for (uint32_t k = 0; k < retention; ++k) fields.U8();
  } else if (count > 4) {
    Jbig2Fail("a segment header is malformed");
  }
  header.Referred.clear();
  for (uint32_t k = 0; k < count; ++k) {
    // The width of the references follows from this segment's own number: number 256 uses one byte
    // each, 257 two bytes, 65537 four.
    if (header.Number <= 256)
      header.Referred.push_back(fields.U8());
    else if (header.Number <= 65536)
      header.Referred.push_back(fields.U16());
    else
      header.Referred.push_back(fields.U32());
  }
  // Bit 6 of the flags widens the page number from one byte to four.
  header.Page = (flags & 0x40) ? fields.U32() : fields.U8();
  header.DataLength = fields.U32();
  at += fields.Position();
  return true;
}

// Reads the 17 bytes that open every region segment. The size is judged separately by CheckRegion,
// because a generic region may still shorten its height.
Jbig2RegionInfo Jbig2Decoder::ReadRegionInfo(Jbig2Fields& fields) {
  Jbig2RegionInfo info;
  const uint32_t w = fields.U32();
  const uint32_t h = fields.U32();
  info.X = fields.S32();
  info.Y = fields.S32();
  const uint8_t flags = fields.U8();
  // Larger values would turn negative in the casts below.
  if (w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) Jbig2Fail("a region is too large");
  info.Width = static_cast<int32_t>(w);
  info.Height = static_cast<int32_t>(h);
  // The three-bit field can hold 5 to 7, which name no operator, so it is checked before the cast.
  if ((flags & 7) > 4) Jbig2Fail("a region's combination operator is unknown");
  info.Combination = static_cast<Jbig2Combination>(flags & 7);
  return info;
}

void Jbig2Decoder::CheckRegion(const Jbig2RegionInfo& info) {
  if (info.Width == 0 || info.Height == 0) Jbig2Fail("a region is empty");
  // The product is taken in 64 bits: 65536 by 65536 would overflow 32. A pixel limit of zero or
  // less counts as one pixel.
  if (int64_t{info.Width} * info.Height > std::max<int64_t>(options_.MaxPixels, 1))
    Jbig2Fail("a region is too large");
}

// Takes ownership of a decoded region. An intermediate one is stored under its segment number and
// needs no page; the others are drawn straight away.
void Jbig2Decoder::Place(const Jbig2SegmentHeader& header, const Jbig2RegionInfo& info,
                         Jbig2Bitmap region) {
  if (IsIntermediate(header.Type)) {
    auto result = std::make_unique<Jbig2SegmentResult>();
    result->Type = header.Type;
    result->Info = info;
    result->Region = std::make_unique<Jbig2Bitmap>(std::move(region));
    results_[header.Number] = std::move(result);
    return;
  }
  if (!page_) Jbig2Fail("a region comes before the page information");
  if (!pageHeightKnown_) {
    // Widened because Y plus the height can exceed 32 bits. A page of open height grows to the
    // region's bottom row: Y 900 and height 200 need 1100 rows.
    const int64_t bottom = int64_t{info.Y} + region.Height();
    if (bottom > page_->Height()) {
      if (bottom * page_->Width() > options_.MaxPixels) Jbig2Fail("the page grows too large");
      page_->GrowTo(static_cast<int32_t>(bottom), pageDefaultPixel_);
    }
  }
  // A region covering a page nothing was drawn on yet becomes the page.
  if (!pageDrawn_ && !pageDefaultPixel_ && info.X == 0 && info.Y == 0 &&
      region.Width() == page_->Width() && region.Height() == page_->Height() &&
      info.Combination != Jbig2Combination::And && info.Combination != Jbig2Combination::Xnor) {
    *page_ = std::move(region);
  } else {
    // And and Xnor must come here even on an untouched zero page: And would leave it zero and Xnor
    // would invert the region, so neither result equals the region itself.
    Jbig2Compose(*page_, region, info.X, info.Y, info.Combination);
  }
  // From here on the page may hold pixels, so no later region may replace it whole.
  pageDrawn_ = true;
}

// Joins the symbols of the referred dictionaries in the order they are named, which sets the index
// each symbol is coded by. Numbers without a stored symbol dictionary add nothing.
Jbig2SymbolList Jbig2Decoder::InputSymbols(const Jbig2SegmentHeader& header) const {
  Jbig2SymbolList symbols;
  for (const uint32_t number : header.Referred) {
    const auto found = results_.find(number);
    if (found != results_.end() && found->second->Type == kSymbolDictionary)
      symbols.insert(symbols.end(), found->second->Symbols.begin(), found->second->Symbols.end());
  }
  return symbols;
}

// The custom tables in the order they are referred to, which is the order the callers use them up.
// The pointers belong to results_.
std::vector<const Jbig2HuffmanTable*> Jbig2Decoder::ReferredTables(
    const Jbig2SegmentHeader& header) const {
  std::vector<const Jbig2HuffmanTable*> tables;
  for (const uint32_t number : header.Referred) {
    const auto found = results_.find(number);
    if (found != results_.end() && found->second->Table)
      tables.push_back(found->second->Table.get());
  }
  return tables;
}

void Jbig2Decoder::PageInformation(Jbig2Fields& fields) {
  if (page_) {
    ended_ = true;  // a second page: only the first is decoded
    return;
  }
  const uint32_t width = fields.U32();
  const uint32_t height = fields.U32();
  fields.U32();  // resolutions
  fields.U32();
  const uint8_t flags = fields.U8();
  pageDefaultPixel_ = (flags >> 2) & 1;
  // All ones means the height is not known yet.
  pageHeightKnown_ = height != 0xFFFFFFFF;
  const int64_t rows = pageHeightKnown_ ? int64_t{height} : 0;
  // An open height is checked as a single row, which still tests the width; the real size is
  // checked each time the page grows.
  detail::CheckDecodeSize("JBIG2", width, std::max<int64_t>(rows, 1), options_, std::nullopt);
  page_.emplace(static_cast<int32_t>(width), static_cast<int32_t>(rows), budget_);
  if (pageDefaultPixel_) page_->Fill(true);
}

void Jbig2Decoder::SymbolDictionary(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  // The fields are read in stream order, and several are present only under certain flags, so
  // moving a read would shift all that follow.
  const uint16_t flags = fields.U16();
  Jbig2SymbolDictionaryParameters p;
  p.Huffman = flags & 1;
  p.RefineAggregate = (flags >> 1) & 1;
  const int dhSelection = (flags >> 2) & 3;
  const int dwSelection = (flags >> 4) & 3;
  const int bitmapSizeSelection = (flags >> 6) & 1;
  const int aggregateSelection = (flags >> 7) & 1;
  const bool contextUsed = (flags >> 8) & 1;
  const bool contextRetained = (flags >> 9) & 1;
  p.Template = (flags >> 10) & 3;
  p.RefinementTemplate = (flags >> 12) & 1;
  // Arithmetic coding only: x and y offsets of the adaptive pixels as signed bytes, four pairs for
  // template 0 and one pair for the others.
  if (!p.Huffman) {
    for (int k = 0; k < (p.Template == 0 ? 8 : 2); ++k) p.At[size_t(k)] = fields.S8();
  }
  if (p.RefineAggregate && p.RefinementTemplate == 0)
    for (int k = 0; k < 4; ++k) p.RefinementAt[size_t(k)] = fields.S8();
  p.Exported = fields.U32();
  p.NewSymbols = fields.U32();
  const Jbig2SymbolList inputs = InputSymbols(header);
  if (p.Huffman) {
    const std::vector<const Jbig2HuffmanTable*> custom = ReferredTables(header);
    size_t next = 0;
    // Hands out the custom tables one by one, so the four choices below must stay in this order.
    // If Dh selects 3 and the bitmap size bit is set, Dh gets the first table and BitmapSize the
    // second.
    auto take = [&]() {
      if (next >= custom.size()) Jbig2Fail("a symbol dictionary lacks a table it names");
      return custom[next++];
    };
    // Selection 2 is undefined and would otherwise fall through to a custom table.
    if (dhSelection == 2 || dwSelection == 2) Jbig2Fail("a symbol dictionary names no table");
    p.Dh = dhSelection == 0   ? &Jbig2StandardTable(4)
           : dhSelection == 1 ? &Jbig2StandardTable(5)
                              : take();
    p.Dw = dwSelection == 0   ? &Jbig2StandardTable(2)
           : dwSelection == 1 ? &Jbig2StandardTable(3)
                              : take();
    p.BitmapSize = bitmapSizeSelection == 0 ? &Jbig2StandardTable(1) : take();
    p.AggregateInstances = aggregateSelection == 0 ? &Jbig2StandardTable(1) : take();
  }
  Jbig2SymbolContexts contexts;
  if (contextUsed) {
    // The contexts the last referred symbol dictionary kept.
    for (auto it = header.Referred.rbegin(); it != header.Referred.rend(); ++it) {
      const auto found = results_.find(*it);
      if (found != results_.end() && found->second->Type == kSymbolDictionary) {
        // Copied, so the earlier dictionary keeps its contexts for others. The search stops at
        // this dictionary even when it retained none.
        if (found->second->Contexts) contexts = *found->second->Contexts;
        break;
      }
    }
  }
  auto result = std::make_unique<Jbig2SegmentResult>();
  result->Type = kSymbolDictionary;
  // Stored only once decoding succeeds; a throw here leaves no half-built dictionary.
  result->Symbols = Jbig2DecodeSymbolDictionary(p, inputs, fields.Rest(), contexts, budget_);
  if (contextRetained) result->Contexts = std::move(contexts);
  results_[header.Number] = std::move(result);
}

// Reads the parameters, picks Huffman or arithmetic coding, gathers the symbols from the referred
// dictionaries and places the decoded region.
void Jbig2Decoder::TextRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  const Jbig2RegionInfo info = ReadRegionInfo(fields);
  CheckRegion(info);
  const uint16_t flags = fields.U16();
  Jbig2TextParameters p;
  p.Width = info.Width;
  p.Height = info.Height;
  p.Huffman = flags & 1;
  p.Refine = (flags >> 1) & 1;
  p.LogStrips = (flags >> 2) & 3;
  p.RefCorner = (flags >> 4) & 3;
  p.Transposed = (flags >> 6) & 1;
  p.Combination = static_cast<Jbig2Combination>((flags >> 7) & 3);
  p.DefaultPixel = (flags >> 9) & 1;
  p.DsOffset = (flags >> 10) & 0x1F;
  // Sign-extends a five-bit value: 15 stays 15, 16 becomes -16 and 31 becomes -1.
  if (p.DsOffset >= 16) p.DsOffset -= 32;
  p.RefinementTemplate = (flags >> 15) & 1;
  uint16_t huffmanFlags = 0;
  // This second flags word exists only with Huffman coding and comes before the refinement
  // offsets.
  if (p.Huffman) huffmanFlags = fields.U16();
  if (p.Refine && p.RefinementTemplate == 0)
    for (int k = 0; k < 4; ++k) p.RefinementAt[size_t(k)] = fields.S8();
  p.Instances = fields.U32();
  // Every instance takes some bits; far more instances than the data has bits is hostile.
  if (uint64_t{p.Instances} > uint64_t(fields.Rest().size()) * 64 + 65536)
    Jbig2Fail("a text region claims more instances than its data holds");
  const Jbig2SymbolList symbols = InputSymbols(header);
  // Points at the local list, which must live until Jbig2DecodeText returns.
  p.Symbols = &symbols;
  std::unique_ptr<Jbig2HuffmanTable> symbolCodes;
  // Exactly one of reader and decoder is filled, depending on the coding; the other is passed on
  // as a null pointer.
  std::optional<Jbig2BitReader> reader;
  std::optional<Jbig2ArithmeticDecoder> decoder;
  Jbig2TextContexts contexts;
  if (p.Huffman) {
    const std::vector<const Jbig2HuffmanTable*> custom = ReferredTables(header);
    size_t next = 0;
    auto take = [&]() {
      if (next >= custom.size()) Jbig2Fail("a text region lacks a table it names");
      return custom[next++];
    };
    // Selections 0 to 2 name standard tables and 3 takes the next custom one. A table number of 0
    // marks an undefined selection: 2 gives table 10 for Ds but fails for Fs.
    auto pick = [&](int selection, int first, int second, int third) -> const Jbig2HuffmanTable* {
      if (selection == 3) return take();
      const int number = selection == 0 ? first : selection == 1 ? second : third;
      if (number == 0) Jbig2Fail("a text region names no table");
      return &Jbig2StandardTable(number);
    };
    // Custom tables are used up in this order, from Fs to Rsize, so the assignments must not be
    // rearranged.
    p.Tables.Fs = pick(huffmanFlags & 3, 6, 7, 0);
    p.Tables.Ds = pick((huffmanFlags >> 2) & 3, 8, 9, 10);
    p.Tables.Dt = pick((huffmanFlags >> 4) & 3, 11, 12, 13);
    p.Tables.Rdw = pick((huffmanFlags >> 6) & 3, 14, 15, 0);
    p.Tables.Rdh = pick((huffmanFlags >> 8) & 3, 14, 15, 0);
    p.Tables.Rdx = pick((huffmanFlags >> 10) & 3, 14, 15, 0);
    p.Tables.Rdy = pick((huffmanFlags >> 12) & 3, 14, 15, 0);
    p.Tables.Rsize = ((huffmanFlags >> 14) & 1) ? take() : &Jbig2StandardTable(1);
    // The symbol codes: run-length coded code lengths under a table of 35 run codes.
    reader.emplace(fields.Rest());
    std::vector<Jbig2HuffmanLine> runLines;
    // Thirty-five lengths of four bits make 140 bits, so the coded symbol lengths that follow
    // start in the middle of a byte, and the same reader must go on.
    for (int32_t k = 0; k < 35; ++k)
      runLines.push_back(
          {static_cast<int32_t>(reader->ReadBits(4)), 0, k, Jbig2HuffmanLine::Kind::Normal});
    const Jbig2HuffmanTable runTable(std::move(runLines));
    std::vector<Jbig2HuffmanLine> codeLines;
    while (codeLines.size() < symbols.size()) {
      const int32_t code = runTable.DecodeValue(*reader);
      int32_t length = 0;
      uint32_t repeat = 1;
      // Codes 0 to 31 are lengths themselves; 32 to 34 are runs.
      if (code < 32) {
        length = code;
      } else if (code == 32) {
        if (codeLines.empty()) Jbig2Fail("a symbol code length repeats nothing");
        // Repeats the previous length 3 to 6 times.
        length = codeLines.back().PrefixLength;
        repeat = 3 + reader->ReadBits(2);
      } else if (code == 33) {
        // A run of 3 to 10 zero lengths; length keeps its initial 0 here and in the next branch.
        repeat = 3 + reader->ReadBits(3);
      } else {
        // A run of 11 to 138 zero lengths.
        repeat = 11 + reader->ReadBits(7);
      }
      // A run is cut at the symbol count: 11 entries starting at symbol 15 of 20 add only five.
      for (uint32_t k = 0; k < repeat && codeLines.size() < symbols.size(); ++k)
        codeLines.push_back(
            {length, 0, static_cast<int32_t>(codeLines.size()), Jbig2HuffmanLine::Kind::Normal});
    }
    // The instance data starts on a byte boundary after the code lengths, and Jbig2DecodeText goes
    // on with this same reader.
    reader->AlignToByte();
    symbolCodes = std::make_unique<Jbig2HuffmanTable>(std::move(codeLines));
    p.Tables.SymbolCodes = symbolCodes.get();
  } else {
    // The smallest number of bits that can index every symbol: 5 symbols need 3 bits, 8 need 3,
    // and one or none needs 0.
    p.SymbolCodeLength = 0;
    while ((uint64_t{1} << p.SymbolCodeLength) < symbols.size()) ++p.SymbolCodeLength;
    contexts.Id = Jbig2SymbolIdContexts(p.SymbolCodeLength, budget_);
    decoder.emplace(fields.Rest());
  }
  Jbig2Bitmap region = Jbig2DecodeText(p, decoder ? &*decoder : nullptr, contexts,
                                       reader ? &*reader : nullptr, budget_);
  Place(header, info, std::move(region));
}

void Jbig2Decoder::PatternDictionary(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  const uint8_t flags = fields.U8();
  const int32_t width = fields.U8();
  const int32_t height = fields.U8();
  const uint32_t grayMax = fields.U32();
  // grayMax is the highest pattern index, one less than the number of patterns, so this bounds the
  // work before decoding starts.
  if (grayMax > (1u << 24)) Jbig2Fail("a pattern dictionary holds too many patterns");
  auto result = std::make_unique<Jbig2SegmentResult>();
  result->Type = kPatternDictionary;
  result->Symbols = Jbig2DecodePatternDictionary(flags & 1, (flags >> 1) & 3, width, height,
                                                 grayMax, fields.Rest(), budget_);
  results_[header.Number] = std::move(result);
}

void Jbig2Decoder::HalftoneRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  const Jbig2RegionInfo info = ReadRegionInfo(fields);
  CheckRegion(info);
  const uint8_t flags = fields.U8();
  Jbig2HalftoneParameters p;
  p.Width = info.Width;
  p.Height = info.Height;
  p.Mmr = flags & 1;
  p.Template = (flags >> 1) & 3;
  p.EnableSkip = (flags >> 3) & 1;
  // As for regions, the three-bit operator is checked before it is cast.
  if (((flags >> 4) & 7) > 4) Jbig2Fail("a halftone's combination operator is unknown");
  p.Combination = static_cast<Jbig2Combination>((flags >> 4) & 7);
  p.DefaultPixel = (flags >> 7) & 1;
  p.GridWidth = fields.U32();
  p.GridHeight = fields.U32();
  p.GridX = fields.S32();
  p.GridY = fields.S32();
  p.StepX = fields.U16();
  p.StepY = fields.U16();
  // A grid of more places than its region has pixels, or planes of more samples than
  // four times the pixel limit, is no halftone a producer writes.
  const uint64_t places = uint64_t{p.GridWidth} * p.GridHeight;
  // The floor of 65536 gives small regions some slack: a 100 by 100 region has 10,000 pixels but
  // may have up to 65,536 grid places. The pixel limit applies in any case.
  if (places > std::max<uint64_t>(uint64_t(info.Width) * uint64_t(info.Height), 65536) ||
      places > uint64_t(std::max<int64_t>(options_.MaxPixels, 1)))
    Jbig2Fail("a halftone grid is too large");
  const Jbig2SymbolList* patterns = nullptr;
  for (const uint32_t number : header.Referred) {
    const auto found = results_.find(number);
    if (found != results_.end() && found->second->Type == kPatternDictionary) {
      // Borrowed from results_. The first pattern dictionary named is the one used.
      patterns = &found->second->Symbols;
      break;
    }
  }
  if (!patterns || patterns->empty()) Jbig2Fail("a halftone region has no pattern dictionary");
  // The bit planes needed to index the patterns: 16 patterns need 4, 17 need 5, and a single one
  // needs 0.
  int32_t planes = 0;
  while ((uint64_t{1} << planes) < patterns->size()) ++planes;
  if (places * uint64_t(planes) > 4 * uint64_t(std::max<int64_t>(options_.MaxPixels, 1)))
    Jbig2Fail("a halftone grid is too large");
  Place(header, info, Jbig2DecodeHalftone(p, *patterns, fields.Rest(), budget_));
}

void Jbig2Decoder::GenericRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  // Not const, since the row count at the end of the data may lower the height.
  Jbig2RegionInfo info = ReadRegionInfo(fields);
  const uint8_t flags = fields.U8();
  const bool mmr = flags & 1;
  Jbig2GenericParameters p;
  p.Template = (flags >> 1) & 3;
  p.TypicalPrediction = (flags >> 3) & 1;
  if ((flags >> 4) & 1) Jbig2Fail("the extended generic template is not supported");
  if (!mmr)
    for (int k = 0; k < (p.Template == 0 ? 8 : 2); ++k) p.At[size_t(k)] = fields.S8();
  // Tells the generic decoder that the data may stop before the region is complete.
  p.EndsWithData = header.EndMissing;
  std::span<const uint8_t> data = fields.Rest();
  if (header.DataLength == 0xFFFFFFFF && !header.EndMissing && data.size() >= 4) {
    // The row count after the end marker is the region's height.
    const std::span<const uint8_t> tail = data.last(4);
    const uint32_t rows =
        uint32_t(tail[0]) << 24 | uint32_t(tail[1]) << 16 | uint32_t(tail[2]) << 8 | tail[3];
    // The count can only shorten the region: with a stated height of 3000, a count of 1200 gives
    // 1200 rows, while a count of 5000 is ignored.
    if (rows < uint32_t(info.Height)) info.Height = static_cast<int32_t>(rows);
    // Drops the row count but leaves the end marker in the data.
    data = data.first(data.size() - 4);
  }
  // Checked after the height is final and before the bitmap is allocated, so a row count of 0
  // fails here as an empty region.
  CheckRegion(info);
  Jbig2Bitmap region(info.Width, info.Height, budget_);
  if (mmr) {
    Jbig2DecodeMmr(data, region);
  } else {
    Jbig2ArithmeticDecoder decoder(data);
    std::vector<uint8_t> contexts = Jbig2GenericContexts(p.Template);
    Jbig2DecodeGeneric(decoder, contexts, p, region);
  }
  Place(header, info, std::move(region));
}

void Jbig2Decoder::RefinementRegion(const Jbig2SegmentHeader& header, Jbig2Fields& fields) {
  const Jbig2RegionInfo info = ReadRegionInfo(fields);
  CheckRegion(info);
  const uint8_t flags = fields.U8();
  Jbig2RefinementParameters p;
  p.Template = flags & 1;
  p.TypicalPrediction = (flags >> 1) & 1;
  if (p.Template == 0)
    for (int k = 0; k < 4; ++k) p.At[size_t(k)] = fields.S8();
  // The reference: the intermediate region referred to, or the page under the region.
  Jbig2Bitmap pagePart;
  const Jbig2Bitmap* reference = nullptr;
  for (const uint32_t number : header.Referred) {
    const auto found = results_.find(number);
    // Only intermediate regions leave a Region, so referred segments of other kinds are passed
    // over.
    if (found != results_.end() && found->second->Region) {
      reference = found->second->Region.get();
      break;
    }
  }
  if (!reference) {
    // The page serves as reference only when no segment is referred to. If one is named but
    // absent, for example because it failed, refining the page instead would draw wrong pixels.
    if (!header.Referred.empty()) Jbig2Fail("a refinement's reference region is missing");
    if (!page_) Jbig2Fail("a refinement comes before the page information");
    pagePart = page_->Extract(info.X, info.Y, info.Width, info.Height);
    // pagePart is declared outside this block so that the pointer stays valid through the decoding
    // below.
    reference = &pagePart;
  }
  p.Reference = reference;
  Jbig2Bitmap region(info.Width, info.Height, budget_);
  Jbig2ArithmeticDecoder decoder(fields.Rest());
  std::vector<uint8_t> contexts = Jbig2RefinementContexts(p.Template);
  Jbig2DecodeRefinement(decoder, contexts, p, region);
  Place(header, info, std::move(region));
}

// Sends a segment body to its method with a reader at the first byte. Errors pass through to Read,
// which decides whether decoding goes on.
void Jbig2Decoder::Run(const Jbig2SegmentHeader& header, std::span<const uint8_t> data) {
  Jbig2Fields fields(data);
  switch (header.Type) {
    case kSymbolDictionary:
      SymbolDictionary(header, fields);
      break;
    case kIntermediateText:
    case kImmediateText:
    case kImmediateLosslessText:
      TextRegion(header, fields);
      break;
    case kPatternDictionary:
      PatternDictionary(header, fields);
      break;
    case kIntermediateHalftone:
    case kImmediateHalftone:
    case kImmediateLosslessHalftone:
      HalftoneRegion(header, fields);
      break;
    case kIntermediateGeneric:
    case kImmediateGeneric:
    case kImmediateLosslessGeneric:
      GenericRegion(header, fields);
      break;
    case kIntermediateRefinement:
    case kImmediateRefinement:
    case kImmediateLosslessRefinement:
      RefinementRegion(header, fields);
      break;
    case kPageInformation:
      PageInformation(fields);
      break;
    case kEndOfPage:
    case kEndOfFile:
      ended_ = true;
      break;
    case kEndOfStripe: {
      // The index of the stripe's last row, so row 99 means the page needs 100 rows. This matters
      // only while the height is open, and the page never shrinks.
      const uint32_t row = fields.U32();
      if (page_ && !pageHeightKnown_ && int64_t{row} + 1 > page_->Height()) {
        if ((int64_t{row} + 1) * page_->Width() > options_.MaxPixels)
          Jbig2Fail("the page grows too large");
        page_->GrowTo(static_cast<int32_t>(row + 1), pageDefaultPixel_);
      }
      break;
    }
    case kTables: {
      auto result = std::make_unique<Jbig2SegmentResult>();
      result->Type = kTables;
      result->Table = Jbig2ReadTableSegment(data);
      results_[header.Number] = std::move(result);
      break;
    }
    default:
      break;  // profiles, extensions, colour palettes
  }
}

// Walks the segments, parsing a header and then running its body. at never passes the end of the
// data, which the size subtractions below rely on.
void Jbig2Decoder::Read(std::span<const uint8_t> data) {
  ended_ = false;
  size_t at = 0;
  Jbig2SegmentHeader header;
  for (;;) {
    // A malformed header ends the reading; what was decoded before it stays.
    bool read = false;
    try {
      read = !ended_ && ReadHeader(data, at, header);
    } catch (const ImagingException&) {
      read = false;
    }
    if (!read) break;
    uint32_t length = header.DataLength;
    header.EndMissing = false;
    if (length == 0xFFFFFFFF) {
      // Outside the try blocks, so this ends the whole decoding: without a length there is no way
      // to find the next header.
      if (header.Type != kImmediateGeneric && header.Type != kImmediateLosslessGeneric)
        Jbig2Fail("a segment of unknown length is not a generic region");
      length = FindGenericLength(data.subspan(at));
      // Without its end marker the region ends with the data.
      if (length == 0) {
        // Clamped so that the cast to 32 bits cannot wrap on very large data.
        length = static_cast<uint32_t>(std::min<size_t>(data.size() - at, 0xFFFFFFFEu));
        header.EndMissing = true;
      }
    }
    if (length > data.size() - at) header.EndMissing = true;
    // A segment cut short is read as far as it goes.
    const std::span<const uint8_t> body =
        data.subspan(at, std::min<size_t>(length, data.size() - at));
    try {
      Run(header, body);
    } catch (const ImagingException&) {
      // A page information segment that fails ends the decoding; any other segment that
      // fails is left out (a region draws nothing, a dictionary offers nothing).
      if (header.Type == kPageInformation) throw;
      // Drops anything stored under this number, including a result from an earlier segment that
      // reused it, so later references find nothing instead of stale data.
      if (IsRegionType(header.Type) || header.Type == kSymbolDictionary ||
          header.Type == kPatternDictionary || header.Type == kTables)
        results_.erase(header.Number);
    }
    // The segment ran past the data, so nothing follows it. Leaving here also keeps at within
    // bounds.
    if (length > data.size() - at) break;
    at += length;
  }
}

Jbig2Page Jbig2Decoder::TakePage() {
  // A page of open height still has no rows if no region or stripe ever extended it.
  if (!page_ || page_->Width() == 0 || page_->Height() == 0)
    Jbig2Fail(page_ ? "the page is empty" : "the data holds no page");
  Jbig2Page result;
  result.Width = page_->Width();
  result.Height = page_->Height();
  result.Stride = page_->Stride();
  // Hands the pixel buffer over without copying, which leaves the decoder's page without its data.
  result.Data = std::move(page_->Data());
  return result;
}

}  // namespace
}  // namespace jbig2

Jbig2Page DecodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                      const DecodeOptions& options) {
  // Eight bytes per allowed pixel; a negative limit becomes 0 before the unsigned cast, which
  // would otherwise make it huge.
  const uint64_t wanted = static_cast<uint64_t>(std::max<int64_t>(options.MaxPixels, 0)) * 8u;
  // At least 64 MiB and at most the document budget, which wins if the two conflict. A limit of
  // 1,000,000 pixels asks for 8,000,000 bytes and is raised to 67,108,864 before the upper bound
  // applies.
  const uint64_t cap = std::min<uint64_t>(std::max<uint64_t>(wanted, uint64_t{64} << 20),
                                          core::kDocumentMemoryBudget);
  jbig2::Jbig2Decoder decoder(options, cap);
  // The globals go first, so that their dictionaries and tables are stored by the time the page's
  // segments refer to them.
  if (!globals.empty()) decoder.Read(globals);
  decoder.Read(data);
  return decoder.TakePage();
}

}  // namespace qv::platform::imaging

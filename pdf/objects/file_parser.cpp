// Reading the skeleton of a PDF file: header, "startxref", cross-reference sections,
// indirect objects, and the rebuild scan.
#include "pdf/objects/file_parser.h"

#include <string.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace file_parser_detail {

constexpr int64_t kNumberCap = int64_t{1} << 40;
constexpr int64_t kSearchChunk = 1048576;

// The end positions (just after the token) of every occurrence of a token, ascending.
std::vector<int64_t> FindAllEnds(std::span<const uint8_t> file, std::string_view token) {
  std::vector<int64_t> ends;
  const uint8_t* data = file.data();
  size_t from = 0;
  while (from + token.size() <= file.size()) {
    const void* hit = memmem(data + from, file.size() - from, token.data(), token.size());
    if (!hit) break;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    ends.push_back(static_cast<int64_t>(at + token.size()));
    from = at + 1;
  }
  return ends;
}

// The first end whose token starts at or after `from`; -1 when there is none.
int64_t NextEnd(const std::vector<int64_t>& ends, int64_t from, int64_t tokenLength) {
  const auto it = std::lower_bound(ends.begin(), ends.end(), from + tokenLength);
  return it == ends.end() ? -1 : *it;
}

bool StartsWith(core::StringView text, core::StringView prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace file_parser_detail

namespace fpd = file_parser_detail;

// Where "obj", "endobj", " obj" and "endstream" occur in the file, found once for the
// rebuild scan so that its searches for an object's end cost no rescan.
struct PDFDocumentParser::TokenIndex {
  std::vector<int64_t> Obj;
  std::vector<int64_t> EndObj;
  std::vector<int64_t> CheckObj;
  std::vector<int64_t> EndStream;
};

// Every "\n<n> <g> obj" and "\r<n> <g> obj" of the file: the first position of each
// kind per object number and generation.
struct PDFDocumentParser::HeaderIndex {
  struct Hits {
    int64_t Lf = -1;
    int64_t Cr = -1;
  };
  std::unordered_map<uint64_t, Hits> Headers;
  static uint64_t Key(int32_t number, int32_t generation) {
    return (uint64_t{static_cast<uint32_t>(number)} << 32) | static_cast<uint32_t>(generation);
  }
};

// --- Object parser -------------------------------------------------------------------------

PDFObjectParser::PDFObjectParser(PDFCustomRepository* repository, std::span<const uint8_t> file)
    : PDFStructureParser(repository), file_(file) {}

PDFObjectParser::~PDFObjectParser() = default;

bool PDFObjectParser::SkipSpaces(uint8_t& symbol) {
  symbol = 0;
  if (streamPosition_ < 0) streamPosition_ = 0;
  const int64_t size = StreamSize();
  while (streamPosition_ < size) {
    const uint8_t b = file_[static_cast<size_t>(streamPosition_++)];
    symbol = b;
    if (PDFUtils::IsWhiteSpace(b)) continue;
    if (b == '%') {
      while (streamPosition_ < size && file_[static_cast<size_t>(streamPosition_)] != '\r' &&
             file_[static_cast<size_t>(streamPosition_)] != '\n')
        ++streamPosition_;
      continue;
    }
    return true;
  }
  return false;
}

int64_t PDFObjectParser::ReadNumber() {
  uint8_t symbol = 0;
  if (!SkipSpaces(symbol)) PDFUtils::Abort();
  int64_t value = PDFUtils::ByteToHexDigit(symbol);
  bool fraction = false;
  const int64_t size = StreamSize();
  while (streamPosition_ < size) {
    const uint8_t b = file_[static_cast<size_t>(streamPosition_++)];
    if (PDFUtils::IsWhiteSpace(b)) break;
    if (fraction) {
      if (b != '0') PDFUtils::Abort();
      continue;
    }
    if (b == '.') {
      fraction = true;
      continue;
    }
    value = std::min(value * 10 + PDFUtils::ByteToHexDigit(b), fpd::kNumberCap);
  }
  return value;
}

int32_t PDFObjectParser::ReadObjectNumber() {
  const int64_t value = ReadNumber();
  if (value > std::numeric_limits<int32_t>::max()) PDFUtils::Abort();
  return static_cast<int32_t>(value);
}

int32_t PDFObjectParser::ReadHeaderObjectNumber() {
  const int32_t number = ReadObjectNumber();
  if (number > kMaxObjectNumber) PDFUtils::Abort();
  return number;
}

bool PDFObjectParser::ReadToken(PDFTokenDescription& token) {
  uint8_t symbol = 0;
  if (token.IsStartWithComment()) {
    if (streamPosition_ < 0 || streamPosition_ >= StreamSize()) return false;
    symbol = file_[static_cast<size_t>(streamPosition_++)];
  } else if (!SkipSpaces(symbol)) {
    return false;
  }
  bool full = token.Compare(symbol);
  for (int32_t fed = 1; !full && fed < token.SequenceLength() && streamPosition_ < StreamSize();
       ++fed)
    full = token.Compare(file_[static_cast<size_t>(streamPosition_++)]);
  return full;
}

core::String PDFObjectParser::ReadString() {
  core::String line;
  while (streamPosition_ >= 0 && streamPosition_ < StreamSize()) {
    const uint8_t b = file_[static_cast<size_t>(streamPosition_++)];
    if (b == '\r' || b == '\n') break;
    line.push_back(b);
  }
  return line;
}

void PDFObjectParser::ReadObjectData(int32_t& number, int32_t& generation, PDFBytesArray& data,
                                     int64_t offset) {
  const std::span<const uint8_t> bytes = ReadObjectSpan(number, generation, offset);
  data.assign(bytes.begin(), bytes.end());
}

std::span<const uint8_t> PDFObjectParser::ReadObjectSpan(int32_t& number, int32_t& generation,
                                                         int64_t offset) {
  objToken_.Reset();
  endObjToken_.Reset();
  streamPosition_ = offset;
  number = ReadHeaderObjectNumber();
  generation = ReadObjectNumber();
  if (!ReadToken(objToken_)) PDFUtils::Abort();
  checkObjToken_.Reset();
  endObjToken_.Reset();
  const int64_t start = streamPosition_;
  const int64_t size = StreamSize();
  // An "endobj" met after another object header belongs to that object: the data of an
  // object without "endobj" run on to the next "endobj" that no header precedes.
  bool embeddedHeader = false;
  const uint8_t checkFirst = checkObjToken_.Sequence()[0];
  const uint8_t endFirst = endObjToken_.Sequence()[0];
  while (streamPosition_ < size) {
    if (checkObjToken_.AtStart() && endObjToken_.AtStart()) {
      // Other bytes leave both matchers where they are: skip to the next first byte.
      auto at = static_cast<size_t>(streamPosition_);
      const auto end = static_cast<size_t>(size);
      while (at < end && file_[at] != checkFirst && file_[at] != endFirst) ++at;
      streamPosition_ = static_cast<int64_t>(at);
      if (at == end) break;
    }
    const uint8_t b = file_[static_cast<size_t>(streamPosition_++)];
    if (checkObjToken_.Compare(b)) {
      checkObjToken_.Reset();
      const int64_t beforeSpace = streamPosition_ - 5;
      if (beforeSpace >= 0 && PDFUtils::IsDigit(file_[static_cast<size_t>(beforeSpace)]))
        embeddedHeader = true;
    }
    if (endObjToken_.Compare(b)) {
      endObjToken_.Reset();
      if (!embeddedHeader)
        return file_.subspan(static_cast<size_t>(start),
                             static_cast<size_t>(streamPosition_ - 6 - start));
      embeddedHeader = false;
    }
  }
  return file_.subspan(static_cast<size_t>(start));
}

Ref<PDFIndirectObject> PDFObjectParser::ReadIndirectObject(int64_t offset) {
  int32_t number = 0;
  int32_t generation = 0;
  PDFBytesArray data;
  ReadObjectData(number, generation, data, offset);
  return MakeRef<PDFIndirectObject>(number, generation, std::move(data));
}

Ref<PDFBase> PDFObjectParser::ReadObject(int64_t offset) {
  int32_t number = 0;
  int32_t generation = 0;
  PDFBytesArray data;
  ReadObjectData(number, generation, data, offset);
  Ref<PDFBase> value = PDFBaseParser::ReadObject(data, 0);
  SetData({});
  if (value) {
    value->SetNumber(number);
    value->SetGeneration(generation);
  }
  return value;
}

bool PDFObjectParser::TryReadObjectHeader(int32_t& number, int32_t& generation, int64_t offset) {
  try {
    streamPosition_ = offset;
    number = ReadHeaderObjectNumber();
    generation = ReadObjectNumber();
    objToken_.Reset();
    return ReadToken(objToken_);
  } catch (const PDFAbortException&) {
    return false;
  }
}

bool PDFObjectParser::CanReadNumber(int64_t offset) {
  const int64_t saved = streamPosition_;
  streamPosition_ = offset;
  uint8_t symbol = 0;
  const bool result = SkipSpaces(symbol) && PDFUtils::IsHexDigit(symbol);
  streamPosition_ = saved;
  return result;
}

bool PDFObjectParser::IsValidReference(const PDFReference& reference) {
  const int64_t offset = reference.Offset();
  if (offset < 0 || offset >= StreamSize() || !CanReadNumber(offset)) return false;
  int32_t number = 0;
  int32_t generation = 0;
  return TryReadObjectHeader(number, generation, offset) && number == reference.Number() &&
         generation == reference.Generation();
}

// --- Document parser -----------------------------------------------------------------------

PDFDocumentParser::PDFDocumentParser(PDFCustomRepository* repository, std::span<const uint8_t> file)
    : PDFObjectParser(repository, file) {}

PDFDocumentParser::~PDFDocumentParser() = default;

bool PDFDocumentParser::FindToken(PDFTokenDescription& token) {
  if (streamPosition_ < 0) streamPosition_ = 0;
  const int64_t size = StreamSize();
  while (streamPosition_ < size)
    if (token.Compare(file_[static_cast<size_t>(streamPosition_++)])) return true;
  return false;
}

bool PDFDocumentParser::FindToken(core::StringView token) {
  PDFTokenDescription matcher(token);
  return FindToken(matcher);
}

void PDFDocumentParser::CalculateHeaderPosition() {
  const int64_t start = streamPosition_;
  PDFTokenDescription header(u"%PDF-");
  if (FindToken(header)) {
    const int64_t headerPosition = streamPosition_ - 5;
    streamPosition_ = headerPosition;
    positionOffset_ = start - headerPosition;
  }
}

PDFVersion PDFDocumentParser::ParseVersion(core::StringView header) {
  static constexpr struct {
    const char16_t* Text;
    PDFVersion Version;
  } kVersions[] = {{u"1.7", PDFVersion::v1_7}, {u"1.6", PDFVersion::v1_6},
                   {u"1.5", PDFVersion::v1_5}, {u"1.4", PDFVersion::v1_4},
                   {u"1.3", PDFVersion::v1_3}, {u"1.2", PDFVersion::v1_2},
                   {u"1.1", PDFVersion::v1_1}, {u"1.0", PDFVersion::v1_0}};
  for (const auto& v : kVersions)
    if (fpd::StartsWith(header, v.Text)) return v.Version;
  return PDFVersion::v1_7;
}

PDFVersion PDFDocumentParser::ReadVersion() {
  CalculateHeaderPosition();
  core::String line = ReadString();
  while (!fpd::StartsWith(line, u"%PDF-")) {
    if (line.empty() || line[0] != '%') PDFUtils::Abort();
    line = ReadString();
  }
  return ParseVersion(core::StringView(line).substr(5));
}

int64_t PDFDocumentParser::ReadCrossReferencesOffset() {
  const int64_t calledAt = std::max<int64_t>(streamPosition_, 0);
  const int64_t size = StreamSize();
  int64_t end = -1;
  PDFTokenDescription eof(u"%%EOF");
  if (size > 60) {
    streamPosition_ = size - 60;
    if (FindToken(eof)) end = streamPosition_;
  }
  if (end < 0) {
    streamPosition_ = calledAt;
    eof.Reset();
    while (FindToken(eof)) {
      end = streamPosition_;
      eof.Reset();
    }
  }
  endOfFileMarker_ = end;
  int64_t windowStart = 0;
  if (end >= 0) {
    windowStart = end - 50;
  } else {
    // No end-of-file marker: the first "startxref" after the header.
    const std::vector<int64_t> hits =
        fpd::FindAllEnds(file_.subspan(static_cast<size_t>(std::min(calledAt, size))), "startxref");
    if (hits.empty()) PDFUtils::Abort();
    windowStart = calledAt + hits.front() - 9;
  }
  if (windowStart < 0) return -1;
  const int64_t windowEnd = std::min<int64_t>(windowStart + 50, size);
  const auto window =
      file_.subspan(static_cast<size_t>(windowStart), static_cast<size_t>(windowEnd - windowStart));
  for (const int64_t hitEnd : fpd::FindAllEnds(window, "startxref")) {
    size_t at = static_cast<size_t>(hitEnd);
    // White space and comments, then the number.
    while (at < window.size()) {
      if (PDFUtils::IsWhiteSpace(window[at])) {
        ++at;
      } else if (window[at] == '%') {
        while (at < window.size() && window[at] != '\r' && window[at] != '\n') ++at;
      } else {
        break;
      }
    }
    if (at >= window.size() || !PDFUtils::IsDigit(window[at])) continue;
    int64_t value = 0;
    while (at < window.size() && PDFUtils::IsDigit(window[at]))
      value = std::min<int64_t>(value * 10 + (window[at++] - '0'), fpd::kNumberCap);
    // A real number there is no offset: the skeleton is broken.
    if (at < window.size() && PDFUtils::IsPeriod(window[at])) PDFUtils::Abort();
    return value;
  }
  return kNotSetValue;
}

bool PDFDocumentParser::ObjectsFollowEndOfFileMarker() const {
  if (endOfFileMarker_ < 0 || endOfFileMarker_ >= StreamSize()) return false;
  const auto rest = file_.subspan(static_cast<size_t>(endOfFileMarker_));
  return memmem(rest.data(), rest.size(), " obj", 4) != nullptr;
}

bool PDFDocumentParser::ReadCrossReferenceTable() {
  const int64_t position = streamPosition_;
  const int64_t size = StreamSize();
  PDFTokenDescription xref(u"xref");
  if (!ReadToken(xref)) {
    bool found = false;
    const int64_t stopped = streamPosition_;
    if (position >= 61) {
      for (int64_t p = stopped - 1; p >= position - 60 && !found; --p) {
        streamPosition_ = p;
        xref.Reset();
        if (ReadToken(xref)) {
          positionOffset_ += position - (streamPosition_ - 4);
          found = true;
        }
      }
    }
    if (!found) {
      isNegativePositionOffset_ = false;
      if (size - position > 60) {
        for (int64_t p = position + 1; p <= position + 60 && !found; ++p) {
          streamPosition_ = p;
          xref.Reset();
          if (ReadToken(xref)) {
            positionOffset_ += (streamPosition_ - 4) - position;
            found = true;
          }
        }
      }
    }
    if (!found) return false;
  }
  try {
    return ReadCrossReferenceSubsections();
  } catch (const core::Exception&) {
    return false;
  }
}

bool PDFDocumentParser::ReadCrossReferenceSubsections() {
  PDFCustomRepository* repository = Repository();
  // A table without any subsection (its entries overwritten with white space) is damage,
  // not a section that adds nothing.
  bool any = false;
  for (;; any = true) {
    const int64_t remembered = streamPosition_;
    uint8_t symbol = 0;
    if (!SkipSpaces(symbol) || !PDFUtils::IsDigit(symbol)) {
      streamPosition_ = remembered;
      return any;
    }
    --streamPosition_;
    const int64_t first = ReadNumber();
    const int64_t count = ReadNumber();
    if (first > std::numeric_limits<int32_t>::max() ||
        first + count > int64_t{std::numeric_limits<int32_t>::max()} + 1)
      PDFUtils::Abort();
    int64_t number = first;
    for (int64_t i = 0; i < count; ++i, ++number) {
      if (!SkipSpaces(symbol)) PDFUtils::Abort();
      int64_t offset = PDFUtils::ByteToHexDigit(symbol);
      for (int k = 0; k < 9; ++k) offset = offset * 10 + PDFUtils::ByteToHexDigit(ReadByte());
      if (ReadByte() != ' ') PDFUtils::Abort();
      int32_t generation = 0;
      for (int k = 0; k < 5; ++k)
        generation = generation * 10 + PDFUtils::ByteToHexDigit(ReadByte());
      if (ReadByte() != ' ') PDFUtils::Abort();
      const uint8_t type = ReadByte();
      if (isNegativePositionOffset_) offset -= positionOffset_;
      // A subsection said to start at 1 whose first entry is object 0's free entry.
      if (i == 0 && first == 1 && offset == 0 && generation == 65535 && type == 'f') number = 0;
      const auto n = static_cast<int32_t>(number);
      if (number > kMaxObjectNumber) {
        // Read past, not filed.
      } else if (type == 'n') {
        repository->Add(n, new PDFReference(n, generation, offset, false, true), false);
      } else if (type == 'f' && !repository->ContainsNumber(n)) {
        repository->Add(n, new PDFReference(n, generation, offset, true, false), false);
        tableFreeNumbers_.insert(n);
      }
      const uint8_t end = ReadByte();
      if (end == '\r' || end == ' ') {
        const uint8_t next = ReadByte();
        if (next != '\n' && next != '\r') PDFUtils::Abort();
      }
    }
  }
}

PDFBytesArray PDFDocumentParser::ReadTrailerData() {
  const int64_t start = std::max<int64_t>(streamPosition_, 0);
  startXRefObjectToken_.Reset();
  if (FindToken(startXRefObjectToken_)) {
    const int64_t end = streamPosition_ - startXRefObjectToken_.SequenceLength();
    return PDFBytesArray(file_.begin() + start, file_.begin() + std::max(end, start));
  }
  const int64_t end = std::max<int64_t>(StreamSize() - 1, start);
  return PDFBytesArray(file_.begin() + std::min(start, end), file_.begin() + end);
}

Ref<PDFDictionary> PDFDocumentParser::ReadTrailer() {
  tableFreeNumbers_.clear();
  const int64_t offset = streamPosition_;
  if (ReadCrossReferenceTable()) {
    if (!FindToken(u"trailer")) return nullptr;
    const PDFBytesArray data = ReadTrailerData();
    Ref<PDFDictionary> trailer = ReadDictionary(data);
    SetData({});
    return trailer;
  }
  return ReadCrossReferenceStream(offset + positionOffset_, nullptr);
}

Ref<PDFDictionary> PDFDocumentParser::ReadTrailer(int64_t offset) {
  streamPosition_ = std::max<int64_t>(0, offset - positionOffset_);
  tableFreeNumbers_.clear();
  if (ReadCrossReferenceTable()) {
    if (!FindToken(u"trailer")) return nullptr;
    const PDFBytesArray data = ReadTrailerData();
    Ref<PDFDictionary> trailer = ReadDictionary(data);
    SetData({});
    return trailer;
  }
  return ReadCrossReferenceStream(offset, nullptr);
}

Ref<PDFDictionary> PDFDocumentParser::ReadHybridCrossReferenceStream(int64_t offset) {
  return ReadCrossReferenceStream(offset, &tableFreeNumbers_);
}

Ref<PDFDictionary> PDFDocumentParser::ReadCrossReferenceStream(
    int64_t offset, const std::unordered_set<int32_t>* replaceable) {
  // Offsets of cross-reference streams are taken as written; with bytes before the
  // header the shifted position is tried first when an object header stands there.
  int64_t at = offset;
  const int64_t shifted = std::max<int64_t>(0, offset - positionOffset_);
  int32_t headerNumber = 0;
  int32_t headerGeneration = 0;
  if (shifted != offset && TryReadObjectHeader(headerNumber, headerGeneration, shifted))
    at = shifted;
  const Ref<PDFBase> object = ReadObject(at);
  if (!object || object->ObjectType() != PDFBaseType::Stream) return nullptr;
  const auto* stream = static_cast<const PDFStream*>(object.get());
  Ref<PDFDictionary> trailer(stream->Dictionary());
  if (!trailer) return nullptr;

  const PDFBase* type = trailer->GetValue(u"Type");
  const PDFBase* w = trailer->GetValue(u"W");
  if (!type || type->ObjectType() != PDFBaseType::Name ||
      static_cast<const PDFName*>(type)->Value() != u"XRef" || !w ||
      w->ObjectType() != PDFBaseType::Array)
    return trailer;
  const auto* widthArray = static_cast<const PDFArray*>(w);
  if (widthArray->Count() != 3) return trailer;
  int64_t widths[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    const PDFBase* e = widthArray->Elements(i);
    if (!e || e->ObjectType() != PDFBaseType::Integer) return trailer;
    widths[i] = static_cast<const PDFInteger*>(e)->Value();
    if (widths[i] < 0) return trailer;
  }

  PDFCrossReferenceIndexDescriptionList subsections;
  if (const PDFBase* index = trailer->GetValue(u"Index");
      index && index->ObjectType() == PDFBaseType::Array) {
    const auto* pairs = static_cast<const PDFArray*>(index);
    if (pairs->Count() % 2 == 0)
      for (int32_t i = 0; i + 1 < pairs->Count(); i += 2)
        subsections.push_back({PDFUtils::ConvertToInt(pairs->Elements(i)),
                               PDFUtils::ConvertToInt(pairs->Elements(i + 1))});
  } else {
    const int32_t size = trailer->GetInteger(u"Size", kNotSetValue);
    if (size < 1) PDFUtils::Abort();
    subsections.push_back({0, size});
  }

  const PDFBytesArray data = stream->UncompressData(false);
  size_t position = 0;
  auto field = [&](int64_t width) -> uint64_t {
    if (static_cast<uint64_t>(width) > data.size() - position)
      PDFUtils::RaiseException();  // the invalid-format message
    uint64_t value = 0;
    for (int64_t k = 0; k < width; ++k) value = (value << 8) | data[position++];
    return value;
  };
  // Entries of widths 0 read no data: no more are filed than the file has bytes.
  const bool readsNothing = widths[0] + widths[1] + widths[2] == 0;
  int64_t budget = StreamSize();
  PDFCustomRepository* repository = Repository();
  auto file = [&](int32_t number, PDFReferencedObject* entry) {
    if (replaceable && replaceable->contains(number)) {
      const auto* existing = dynamic_cast<const PDFReference*>(repository->Entry(number));
      if (existing && existing->ObjectType() == PDFBaseType::IndirectReference &&
          existing->IsFree()) {
        repository->Add(number, entry, true);
        return;
      }
    }
    repository->Add(number, entry, false);
  };
  for (const PDFCrossReferenceIndexDescription& subsection : subsections) {
    if (subsection.StartNumber < 0 || !IsIntegerValid(subsection.Count)) continue;
    for (int64_t i = 0; i < subsection.Count; ++i) {
      const int64_t n = int64_t{subsection.StartNumber} + i;
      if (n > kMaxObjectNumber) break;
      if (readsNothing && --budget < 0) break;
      const uint64_t kind = widths[0] == 0 ? 1 : field(widths[0]);
      const uint64_t second = field(widths[1]);
      const uint64_t third = field(widths[2]);
      const auto number = static_cast<int32_t>(n);
      const auto clamp = [](uint64_t v) {
        return static_cast<int64_t>(std::min<uint64_t>(v, uint64_t{1} << 62));
      };
      switch (kind) {
        case 0:
          file(number,
               new PDFReference(number, static_cast<int32_t>(third), clamp(second), true, false));
          break;
        case 1:
          file(number,
               new PDFReference(number, static_cast<int32_t>(third), clamp(second), false, true));
          break;
        case 2:
          if (second <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            file(number,
                 new PDFStreamElement(static_cast<int32_t>(second), static_cast<int32_t>(third)));
          break;
        default:
          break;
      }
    }
    if (readsNothing && budget < 0) break;
  }
  repository->TrimExcess();
  return trailer;
}

const PDFDocumentParser::TokenIndex& PDFDocumentParser::Tokens() {
  if (!tokens_) {
    tokens_ = std::make_unique<TokenIndex>();
    tokens_->Obj = fpd::FindAllEnds(file_, "obj");
    tokens_->EndObj = fpd::FindAllEnds(file_, "endobj");
    tokens_->CheckObj = fpd::FindAllEnds(file_, " obj");
    tokens_->EndStream = fpd::FindAllEnds(file_, "endstream");
  }
  return *tokens_;
}

Ref<PDFReference> PDFDocumentParser::ReadObjectSlot(int64_t offset) {
  const TokenIndex& tokens = Tokens();
  const int64_t size = StreamSize();
  streamPosition_ = offset;
  const int32_t number = ReadHeaderObjectNumber();
  const int32_t generation = ReadObjectNumber();
  // The keyword must follow the two numbers, so numbers inside an object's data (a
  // reference, a width) do not pass for a header.
  objToken_.Reset();
  if (!ReadToken(objToken_)) PDFUtils::Abort();
  const int64_t afterObj = streamPosition_;
  const int64_t endObj = fpd::NextEnd(tokens.EndObj, afterObj, 6);
  const int64_t end = endObj < 0 ? size : endObj;
  const int64_t header = fpd::NextEnd(tokens.CheckObj, afterObj, 4);
  const int64_t endStream = fpd::NextEnd(tokens.EndStream, afterObj, 9);
  if (header < 0 || header >= end) {
    if (endObj >= 0) {
      streamPosition_ = end;
      return MakeRef<PDFReference>(number, generation, offset, false, true);
    }
    // A file cut short after a stream's "endstream" keeps that stream.
    if (endStream < 0) {
      streamPosition_ = size;
      PDFUtils::Abort();
    }
    streamPosition_ = endStream;
    return MakeRef<PDFReference>(number, generation, offset, false, true);
  }
  // Another header comes before "endobj": the object ends at its "endstream" when that
  // comes first.
  if (endStream < 0 || header < endStream) {
    // Go on inside the object, so that the header met is found by the scan.
    streamPosition_ = afterObj;
    PDFUtils::Abort();
  }
  streamPosition_ = endStream;
  return MakeRef<PDFReference>(number, generation, offset, false, true);
}

void PDFDocumentParser::SkipCrossReferenceTable() {
  // The entries' digits, spaces, types and line breaks: none of them starts an object.
  const int64_t size = StreamSize();
  while (streamPosition_ < size) {
    const uint8_t b = file_[static_cast<size_t>(streamPosition_)];
    if (!PDFUtils::IsDigit(b) && !PDFUtils::IsWhiteSpace(b) && b != 'n' && b != 'f') break;
    ++streamPosition_;
  }
}

void PDFDocumentParser::NoteScannedObject(int32_t number, int64_t offset, int64_t end) {
  // The dictionary part of the object: from "obj" up to "stream" or the object's end.
  const int64_t afterObj = fpd::NextEnd(Tokens().Obj, offset, 3);
  if (afterObj < 0 || afterObj >= end) return;
  const uint8_t* from = file_.data() + afterObj;
  size_t length = static_cast<size_t>(end - afterObj);
  if (const void* stream = memmem(from, length, "stream", 6))
    length = static_cast<size_t>(static_cast<const uint8_t*>(stream) - from);
  static constexpr std::string_view kNames[] = {"/ObjStm", "/XRef", "/Catalog", "/Standard",
                                                "/Page"};
  std::vector<PDFScannedObject>* lists[] = {&scan_.ObjectStreams, &scan_.CrossReferenceStreams,
                                            &scan_.Catalogs, &scan_.EncryptionDictionaries,
                                            &scan_.PageObjects};
  bool noted[std::size(kNames)] = {};
  const uint8_t* const stop = from + length;
  for (const uint8_t* p = from; p < stop;) {
    const auto* slash = static_cast<const uint8_t*>(memchr(p, '/', static_cast<size_t>(stop - p)));
    if (!slash) break;
    for (size_t k = 0; k < std::size(kNames); ++k)
      if (!noted[k] && static_cast<size_t>(stop - slash) >= kNames[k].size() &&
          std::memcmp(slash, kNames[k].data(), kNames[k].size()) == 0) {
        lists[k]->push_back({number, offset});
        noted[k] = true;
      }
    p = slash + 1;
  }
}

void PDFDocumentParser::FindObjects() {
  const int64_t size = StreamSize();
  PDFCustomRepository* repository = Repository();
  PDFTokenDescription xref(u"xref");
  PDFTokenDescription trailer(u"trailer");
  PDFTokenDescription eof(u"%%EOF");
  int64_t crossReferencePosition = -1;
  scan_ = {};
  streamPosition_ = 0;
  while (streamPosition_ < size) {
    const int64_t at = streamPosition_;
    const uint8_t b = file_[static_cast<size_t>(at)];
    if (PDFUtils::IsWhiteSpace(b)) {
      ++streamPosition_;
      continue;
    }
    if (b == '%') {
      while (streamPosition_ < size && file_[static_cast<size_t>(streamPosition_)] != '\r' &&
             file_[static_cast<size_t>(streamPosition_)] != '\n')
        ++streamPosition_;
      continue;
    }
    if (b == 'x') {
      xref.Reset();
      if (ReadToken(xref)) {
        crossReferencePosition = streamPosition_;
        SkipCrossReferenceTable();
        continue;
      }
      streamPosition_ = at;
    }
    if (b == 't') {
      trailer.Reset();
      if (ReadToken(trailer)) {
        scan_.Trailers.push_back(streamPosition_);
        continue;
      }
      streamPosition_ = at;
    }
    if (b == 's') {
      startXRefObjectToken_.Reset();
      if (ReadToken(startXRefObjectToken_)) {
        try {
          if (ReadNumber() != 0) {
            eof.Reset();
            if (ReadToken(eof)) crossReferencePosition = at;
          }
        } catch (const PDFAbortException&) {
        }
        if (streamPosition_ <= at) streamPosition_ = at + 1;
        continue;
      }
      streamPosition_ = at;
    }
    if (!PDFUtils::IsHexDigit(b)) {
      // No number starts here: the slot reader would stop at once.
      streamPosition_ = at + 1;
      continue;
    }
    // Bytes that start no object (damage, a table whose keyword is lost) are passed
    // over wherever they stand, so objects after them are still found.
    try {
      const Ref<PDFReference> slot = ReadObjectSlot(at);
      repository->Add(slot->Number(), slot.get(), true);
      NoteScannedObject(slot->Number(), at, streamPosition_);
    } catch (const PDFAbortException&) {
    }
    if (streamPosition_ <= at) streamPosition_ = at + 1;
  }
  streamPosition_ = crossReferencePosition >= 0 ? crossReferencePosition : 0;
}

Ref<PDFDictionary> PDFDocumentParser::FindRebuiltTrailer() {
  const int64_t saved = streamPosition_;
  Ref<PDFDictionary> result;
  // The last keywords first; a trailer cut short or overwritten does not parse.
  // Each keyword's bytes run up to the next "startxref" or the next keyword, so the
  // tries together read the file once.
  int64_t limit = StreamSize();
  for (auto it = scan_.Trailers.rbegin(); it != scan_.Trailers.rend() && !result; ++it) {
    const int64_t start = *it;
    const auto rest = file_.subspan(static_cast<size_t>(start), static_cast<size_t>(limit - start));
    const void* hit = memmem(rest.data(), rest.size(), "startxref", 9);
    const size_t length =
        hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - rest.data()) : rest.size();
    limit = start - 7;
    try {
      result = ReadDictionary(rest.first(length));
    } catch (const core::Exception&) {
      result = nullptr;
    }
    SetData({});
    // A trailer cut short reads as the entries before the cut: without "Root" it serves
    // no load.
    if (result && !result->GetValue(u"Root")) result = nullptr;
  }
  for (auto it = scan_.CrossReferenceStreams.rbegin();
       it != scan_.CrossReferenceStreams.rend() && !result; ++it) {
    Ref<PDFBase> object;
    try {
      object = ReadObject(it->Offset);
    } catch (const core::Exception&) {
      continue;
    }
    if (!object || object->ObjectType() != PDFBaseType::Stream) continue;
    PDFDictionary* dictionary = static_cast<PDFStream*>(object.get())->Dictionary();
    const PDFBase* type = dictionary ? dictionary->GetValue(u"Type") : nullptr;
    if (type && type->ObjectType() == PDFBaseType::Name &&
        static_cast<const PDFName*>(type)->Value() == u"XRef")
      result = dictionary;
  }
  streamPosition_ = saved;
  return result;
}

bool PDFDocumentParser::FoundEncryptionDictionary() {
  const int64_t saved = streamPosition_;
  bool found = false;
  for (const PDFScannedObject& candidate : scan_.EncryptionDictionaries) {
    Ref<PDFBase> object;
    try {
      object = ReadObject(candidate.Offset);
    } catch (const core::Exception&) {
      continue;
    }
    if (!object || object->ObjectType() != PDFBaseType::Dictionary) continue;
    const PDFBase* filter = static_cast<PDFDictionary*>(object.get())->GetValue(u"Filter");
    if (filter && filter->ObjectType() == PDFBaseType::Name &&
        static_cast<const PDFName*>(filter)->Value() == u"Standard") {
      found = true;
      break;
    }
  }
  streamPosition_ = saved;
  return found;
}

bool PDFDocumentParser::TryFindObjectOffset(int32_t number, int32_t generation, int64_t& offset) {
  if (!headers_) {
    headers_ = std::make_unique<HeaderIndex>();
    const int64_t size = StreamSize();
    // A decimal number without leading zeros (as the searched pattern writes it).
    auto readDecimal = [&](int64_t& p, int64_t& value) {
      const int64_t start = p;
      value = 0;
      while (p < size && PDFUtils::IsDigit(file_[static_cast<size_t>(p)]) && p - start < 11)
        value = value * 10 + (file_[static_cast<size_t>(p++)] - '0');
      const int64_t digits = p - start;
      return digits > 0 && digits <= 10 &&
             (digits == 1 || file_[static_cast<size_t>(start)] != '0') && value <= kMaxObjectNumber;
    };
    for (int64_t p = 1; p + 8 <= size; ++p) {
      const uint8_t b = file_[static_cast<size_t>(p)];
      if (b != '\n' && b != '\r') continue;
      int64_t q = p + 1;
      int64_t n = 0;
      int64_t g = 0;
      if (!readDecimal(q, n) || q >= size || file_[static_cast<size_t>(q)] != ' ') continue;
      ++q;
      if (!readDecimal(q, g) || q + 4 > size || std::memcmp(file_.data() + q, " obj", 4) != 0)
        continue;
      HeaderIndex::Hits& hits =
          headers_->Headers[HeaderIndex::Key(static_cast<int32_t>(n), static_cast<int32_t>(g))];
      int64_t& slot = b == '\n' ? hits.Lf : hits.Cr;
      if (slot < 0) slot = p;
    }
  }
  const auto it = headers_->Headers.find(HeaderIndex::Key(number, generation));
  if (it == headers_->Headers.end()) return false;
  // The file is searched in chunks of 1 MiB overlapping by the pattern's length, the
  // LF form first within a chunk: the chunk each hit is first found in decides.
  const int64_t patternLength = static_cast<int64_t>(1 + std::to_string(number).size() + 1 +
                                                     std::to_string(generation).size() + 4);
  auto chunkOf = [&](int64_t p) {
    const int64_t step = fpd::kSearchChunk - patternLength;
    return p + patternLength <= fpd::kSearchChunk
               ? 0
               : (p + patternLength - fpd::kSearchChunk + step - 1) / step;
  };
  const HeaderIndex::Hits& hits = it->second;
  int64_t p = hits.Lf;
  if (hits.Cr >= 0 && (p < 0 || chunkOf(hits.Cr) < chunkOf(p))) p = hits.Cr;
  if (p < 0) return false;
  offset = p + 1;
  return true;
}

}  // namespace qv::pdf

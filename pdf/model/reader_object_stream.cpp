// Reading an object stream.
#include "pdf/model/reader_object_stream.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/parser.h"

namespace qv::pdf {

// Parses the objects of an object stream once, in two passes over the decoded data: the header's
// pairs are gathered first, then a parser of its own reads the object of each pair. When the
// dictionary is missing or its entries do not qualify, the constructor returns early with the
// number and stream set and the list empty. The order of the gathered pairs is the index that
// Objects takes.
PDFReaderObjectStream::PDFReaderObjectStream(PDFCustomRepository* repository, int32_t number,
                                             PDFStream* stream)
    : stream_(stream) {
  SetNumber(number);
  const PDFDictionary* dictionary = stream ? stream->Dictionary() : nullptr;
  if (!dictionary) return;
  const int32_t count = dictionary->GetInteger(u"N", kNotSetValue);
  const int32_t first = dictionary->GetInteger(u"First", kNotSetValue);
  const PDFBase* type = dictionary->GetObject(u"Type");
  const bool isObjectStream = type && type->ObjectType() == PDFBaseType::Name &&
                              static_cast<const PDFName*>(type)->Value() == u"ObjStm";
  if (!IsIntegerValid(count) && !(IsIntegerValid(first) && isObjectStream)) return;
  // Without "First" the positions are unknown: no elements.
  if (!IsIntegerValid(first) || first < 0) return;
  const PDFBytesArray data = stream->UncompressedData();
  PDFBaseParser header(data, 0);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // The reservation is capped by the data, as a pair takes about four bytes ("1 0 "): an "N" of
  // 1000000 over 400 bytes reserves only 100.
  pairs.reserve(static_cast<size_t>(std::clamp<int64_t>(count, 0, int64_t(data.size() / 4))));
  for (int64_t i = 0; !IsIntegerValid(count) || i < count; ++i) {
    if (!header.SkipSpaces(true)) break;
    const int32_t objectNumber = header.ReadInteger();
    header.ReadNext();
    header.SkipSpaces(true);
    const int32_t offset = header.ReadInteger();
    header.ReadNext();
    if (IsIntegerValid(objectNumber) && objectNumber <= kMaxObjectNumber && IsIntegerValid(offset))
      pairs.emplace_back(objectNumber, offset);
  }
  objects_.Reserve(static_cast<int32_t>(pairs.size()));
  for (const auto& [objectNumber, offset] : pairs) {
    PDFStructureParser parser(repository);
    Ref<PDFBase> object;
    // Summed in 64 bits so that it cannot overflow. With "First" 10, the pairs "12 0 15 8" put
    // object 12 at 10 and object 15 at 18.
    const int64_t at = int64_t{first} + offset;
    // A malformed object is left out; the others stay readable.
    try {
      if (offset >= 0 && at < static_cast<int64_t>(data.size()))
        object = parser.ReadObject(data, at);
    } catch (const PDFAbortException&) {
      object = nullptr;
    }
    if (object) {
      object->SetNumber(objectNumber);
      object->SetGeneration(0);
    }
    // A null is added too, so the objects after it keep the positions of their pairs.
    objects_.Add(object.get());
  }
  objects_.TrimExcess();
}

}  // namespace qv::pdf

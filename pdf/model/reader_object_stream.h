// The objects of an object stream, parsed once from its decoded data.
#pragma once

#include <cstdint>

#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;

// Opened when "N" is set (or "First" is set and "Type" is "ObjStm"): "N" pairs of object
// number and offset, then each object read at "First" plus its offset. The pairs stop at
// the end of the data, whatever "N" says. Objects inside are not decrypted again (the
// stream was).
class PDFReaderObjectStream : public PDFBase {
 public:
  PDFReaderObjectStream(PDFCustomRepository* repository, int32_t number, PDFStream* stream);

  int32_t Count() const { return objects_.Count(); }
  // The object at the position, null outside the list or where nothing could be read.
  PDFBase* Objects(int32_t index) const {
    return index >= 0 && index < objects_.Count() ? objects_.Items(index) : nullptr;
  }
  PDFBaseType ObjectType() const override { return PDFBaseType::ObjectStream; }
  // The stream the objects were read from.
  PDFStream* Stream() const { return stream_.get(); }

 private:
  // Kept alive with its objects: the table holds the object stream in its place.
  Ref<PDFStream> stream_;
  PDFBaseList objects_;
};

}  // namespace qv::pdf

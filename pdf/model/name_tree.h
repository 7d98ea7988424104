// Name trees (named destinations, embedded files) as the writing contexts use them.
#pragma once

#include "core/strings.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

// A name tree of a document: keys to objects.
class PDFCustomTree : public PDFObject {
 public:
  using PDFObject::PDFObject;
  virtual bool ContainsKey(core::StringView key) const = 0;
  // A key the tree does not hold yet.
  virtual core::String GetUniqueKey() const = 0;
};

}  // namespace qv::pdf

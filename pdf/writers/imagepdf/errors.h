// The two exceptions of the image-to-PDF writer: a call in the wrong state, a bad argument.
#pragma once

#include "core/exception.h"

namespace qv::pdf {

class PdfInvalidOperation : public core::Exception {
 public:
  using core::Exception::Exception;
};

class PdfInvalidValue : public core::Exception {
 public:
  using core::Exception::Exception;
};

}  // namespace qv::pdf

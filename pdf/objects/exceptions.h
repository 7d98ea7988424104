// The errors of the PDF engine.
#pragma once

#include "core/exception.h"

namespace qv::pdf {

// The object layer's error: malformed documents that cannot be read, wrong passwords,
// operations a class does not support.
class PDFException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Raised by the security handler.
class PDFEncryptionException : public PDFException {
 public:
  using PDFException::PDFException;
};

// The silent stop of the parsers on malformed input: callers end the parse and show
// nothing (a stream filter turns it into empty output).
class PDFAbortException : public core::AbortException {
 public:
  using core::AbortException::AbortException;
};

}  // namespace qv::pdf

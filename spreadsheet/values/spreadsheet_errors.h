// The exceptions of the spreadsheet engine.
#pragma once

#include "core/exception.h"

namespace qv::sheet {

// An operation of the engine cannot be done; the message says why.
class SpreadSheetError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// A value cannot be formatted by a number format.
class SpreadSheetNumberFormatError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Native records that are truncated, hold a count beyond the bytes left or a value
// outside its range.
class SpreadSheetFormatError : public SpreadSheetError {
 public:
  using SpreadSheetError::SpreadSheetError;
};

}  // namespace qv::sheet

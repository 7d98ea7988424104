// A formula text's like-formula key as a reader hands it to the load's parser, and the
// forms relative references are written in: a small header for the records that carry it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::sheet {

// Where a grammar writes the relative references that RelativeFormKey takes apart: nowhere
// it knows of, as bare words (A5, $B$2:C7, Sheet2!D4), or after a dot inside brackets
// ([.A5], [$Sheet2.D4:.E9]).
enum class SpreadSheetRelativeReferenceForm : uint8_t { None, Words, Bracketed };

// A formula text's key as a reader may make it ahead, on its own thread, for the parser of
// the load (see SpreadSheetFormulaParser::ParseFormulaReusing): the key, the form it was
// made in and the cell it was made for. The parser takes it only for a text at that cell,
// since a key's offsets are from its own cell.
struct SpreadSheetLikeFormulaKey {
  // Null where the text has no key. Never changed once made, so threads may share it.
  std::shared_ptr<const core::String> Text;
  // None: no key was made, and the parser makes it.
  SpreadSheetRelativeReferenceForm Form = SpreadSheetRelativeReferenceForm::None;
  int32_t Row = -1, Column = -1;
};

}  // namespace qv::sheet

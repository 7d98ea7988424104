// A field code given as plain text, for reading codes without a story: no nested fields,
// positions are offsets in the text.
#pragma once

#include <cstdint>
#include <utility>

#include "core/strings.h"
#include "wordprocessor/model/fields/field_scanner.h"

namespace qv::wp::test {

class TextFieldIterator : public IFieldIterator {
 public:
  explicit TextFieldIterator(core::String text) : text_(std::move(text)) {}
  int32_t Position() const override { return position_; }
  char16_t ReadNextChar() override {
    const char16_t c = PeekNextChar();
    AdvanceNextChar();
    return c;
  }
  bool IsEnd() const override { return position_ >= static_cast<int32_t>(text_.size()); }
  char16_t PeekNextChar() const override { return IsEnd() ? u'\0' : text_[position_]; }
  void AdvanceNextChar(bool = true) override {
    if (!IsEnd()) ++position_;
  }
  bool IsFieldCodeStart() const override { return false; }
  bool IsFieldEnd() const override { return false; }
  bool IsFieldCodeEnd() const override { return false; }

 private:
  core::String text_;
  int32_t position_ = 0;
};

}  // namespace qv::wp::test

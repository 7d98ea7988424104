// The content-stream parser: operands and operators of page and form contents into a
// command list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCommandList;
class PDFCustomRepository;
class PDFDictionary;
class PDFResources;

// Reads content bytes operator by operator. The operands collected since the last
// operator go to it and the stack is cleared after each one. A stray byte that starts
// no token is skipped; an inline image keeps its data bytes.
class PDFCommandStreamParser {
 public:
  // Arrays and dictionaries among the operands nest at most this deep.
  static constexpr int32_t kMaxNesting = 256;

  // Operators keep names of resources as read; the repository and the resources are
  // where they are to be resolved.
  PDFCommandStreamParser(PDFCustomRepository* repository, PDFResources* resources) {
    (void)repository;
    (void)resources;
  }
  // Appends the commands of the data; false when it met bytes it cannot go on after (an
  // inline image without its end), the commands before them kept.
  bool Parse(std::span<const uint8_t> data, PDFCommandList& list);

 private:
  enum class TokenKind : uint8_t { End, Operand, Operator, Stray, Close };

  bool SkipWhiteSpace();
  TokenKind Next(Ref<PDFBase>& operand, core::String& keyword, int32_t depth);
  Ref<PDFBase> ReadLiteralString();
  Ref<PDFBase> ReadHexString();
  Ref<PDFBase> ReadName();
  Ref<PDFBase> ReadNumber();
  core::String ReadKeyword();
  Ref<PDFBase> ReadArray(int32_t depth);
  Ref<PDFBase> ReadDictionary(int32_t depth);
  // After "BI": the entries up to "ID" and the data up to "EI".
  bool ReadInlineImage(PDFCommandList& list);

  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

}  // namespace qv::pdf

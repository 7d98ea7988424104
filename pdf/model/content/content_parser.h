// The content-stream parser: operands and operators of page and form contents into a
// command list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCommandGroup;
class PDFCommandList;
class PDFCommandOperandStack;
class PDFCustomCommand;
class PDFCustomRepository;
class PDFDictionary;
class PDFResources;

// Reads content bytes operator by operator: the operator factory builds each operator
// from the operands collected since the last one, resolving its resources, and the
// operands are dropped after each operator. An operator the factory does not know, or
// whose operands it cannot take ("3 0 d"), is kept with its operands as read. "BX" ...
// "EX" and "BMC"/"BDC" ... "EMC" become groups holding their operators; an opener that
// builds no group is kept as read. A stray byte that starts no token is skipped; an
// inline image keeps its data bytes.
class PDFCommandStreamParser {
 public:
  // Arrays and dictionaries among the operands, and groups, nest at most this deep;
  // deeper group openers are kept as unknown operators.
  static constexpr int32_t kMaxNesting = 256;

  PDFCommandStreamParser(PDFCustomRepository* repository, PDFResources* resources);
  ~PDFCommandStreamParser();
  // Appends the commands of the data; false when it met bytes it cannot go on after (an
  // inline image without its end), the commands before them kept.
  bool Parse(std::span<const uint8_t> data, PDFCommandList& list);

 private:
  // The operators up to the end token (or the end of the data) into the list.
  bool ReadCommands(core::StringView endToken, PDFCommandList& list, int32_t depth);
  // The operator of the name with the collected operands; null when it builds nothing.
  Ref<PDFCustomCommand> CreateCommand(core::String name, int32_t depth, bool& complete);
  // "BMC"/"BDC": the group, or null when the operands make none.
  Ref<PDFCommandGroup> CreateMarkedContent(const core::String& name);

  enum class TokenKind : uint8_t { End, Operand, Operator, Stray, Close };

  bool SkipWhiteSpace();
  TokenKind Next(Ref<PDFBase>& operand, core::String& keyword, int32_t depth);
  Ref<PDFBase> ReadLiteralString();
  Ref<PDFBase> ReadHexString();
  Ref<PDFBase> ReadName();
  Ref<PDFBase> ReadNumber();
  core::String ReadKeyword();
  Ref<PDFBase> ReadArray(int32_t depth);
  // The array being read closes (a "]" outside strings and nested arrays) within a short
  // reach of the position.
  bool ArrayClosesSoon(size_t from) const;
  Ref<PDFBase> ReadDictionary(int32_t depth);
  // After "BI": the entries up to "ID" and the data up to "EI": of an unfiltered image the
  // bytes its size gives, otherwise up to an "EI" that ends it.
  bool ReadInlineImage(PDFCommandList& list);
  // The position after an "EI" (followed by white space, with no other "EI" in the next
  // 10 bytes) that ends the data, which ends at `dataEnd`: the filter's end token within
  // the 15 bytes before it, or what CanEndInlineData accepts after it. npos when none.
  size_t FindInlineImageEnd(size_t start, std::string_view endToken, size_t& dataEnd);
  // What follows the position is the end of the data, or operands and a known operator.
  bool CanEndInlineData(size_t position);

  PDFCustomRepository* repository_;
  PDFResources* resources_;
  Ref<PDFCommandOperandStack> stack_;
  std::vector<Ref<PDFBase>> operands_;
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

// Parses the glyph procedures of Type 3 fonts with the font's resources; Register hands
// it to the fonts, once, before any document is read.
class PDFType3FontContentStreamParser : public PDFCommandStreamParser {
 public:
  using PDFCommandStreamParser::PDFCommandStreamParser;
  static void Register();
};

}  // namespace qv::pdf

// The content-stream parser.
#include "pdf/model/content/content_parser.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "core/exception.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/command_factory.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/object_operators.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

namespace content_parser_detail {

bool IsContentWhiteSpace(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool IsContentDelimiter(uint8_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool IsRegular(uint8_t c) {
  return !IsContentWhiteSpace(c) && !IsContentDelimiter(c);
}

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace content_parser_detail

namespace cpd = content_parser_detail;

bool PDFCommandStreamParser::SkipWhiteSpace() {
  while (position_ < data_.size()) {
    const uint8_t c = data_[position_];
    if (cpd::IsContentWhiteSpace(c)) {
      ++position_;
    } else if (c == '%') {
      while (position_ < data_.size() && data_[position_] != '\r' && data_[position_] != '\n')
        ++position_;
    } else {
      return true;
    }
  }
  return false;
}

Ref<PDFBase> PDFCommandStreamParser::ReadLiteralString() {
  ++position_;  // "("
  PDFBytesArray bytes;
  int32_t nesting = 1;
  while (position_ < data_.size()) {
    uint8_t c = data_[position_++];
    if (c == '(') {
      ++nesting;
    } else if (c == ')') {
      if (--nesting == 0) break;
    } else if (c == '\\' && position_ < data_.size()) {
      c = data_[position_++];
      switch (c) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case '\r':
          if (position_ < data_.size() && data_[position_] == '\n') ++position_;
          continue;
        case '\n':
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int k = 0; k < 2 && position_ < data_.size() && data_[position_] >= '0' &&
                            data_[position_] <= '7';
                 ++k)
              value = value * 8 + (data_[position_++] - '0');
            c = static_cast<uint8_t>(value);
          }
          break;
      }
    } else if (c == '\r') {
      // An end of line in a string stands for a line feed.
      if (position_ < data_.size() && data_[position_] == '\n') ++position_;
      c = '\n';
    }
    bytes.push_back(c);
  }
  return MakeRef<PDFString>(std::span<const uint8_t>(bytes));
}

Ref<PDFBase> PDFCommandStreamParser::ReadHexString() {
  ++position_;  // "<"
  PDFBytesArray bytes;
  int high = -1;
  while (position_ < data_.size()) {
    const uint8_t c = data_[position_++];
    if (c == '>') break;
    const int value = cpd::HexValue(c);
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  if (high >= 0) bytes.push_back(static_cast<uint8_t>(high << 4));
  return MakeRef<PDFString>(std::span<const uint8_t>(bytes));
}

Ref<PDFBase> PDFCommandStreamParser::ReadName() {
  ++position_;  // "/"
  core::String name;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_])) {
    uint8_t c = data_[position_++];
    if (c == '#' && position_ + 1 < data_.size() && cpd::HexValue(data_[position_]) >= 0 &&
        cpd::HexValue(data_[position_ + 1]) >= 0) {
      c = static_cast<uint8_t>(cpd::HexValue(data_[position_]) << 4 |
                               cpd::HexValue(data_[position_ + 1]));
      position_ += 2;
    }
    name.push_back(static_cast<char16_t>(c));
  }
  return MakeRef<PDFName>(std::move(name));
}

Ref<PDFBase> PDFCommandStreamParser::ReadNumber() {
  std::string text;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_]))
    text.push_back(static_cast<char>(data_[position_++]));
  // Signs after the first character and further points are ignored, as readers do.
  std::string clean;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && clean.empty()) {
      clean.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      clean.push_back(c);
    } else if (c >= '0' && c <= '9') {
      clean.push_back(c);
    }
  }
  const double value = std::strtod(clean.c_str(), nullptr);
  if (!point && value >= -2147483648.0 && value <= 2147483647.0)
    return MakeRef<PDFInteger>(static_cast<int32_t>(value));
  return MakeRef<PDFDouble>(value);
}

core::String PDFCommandStreamParser::ReadKeyword() {
  core::String keyword;
  while (position_ < data_.size() && cpd::IsRegular(data_[position_]))
    keyword.push_back(static_cast<char16_t>(data_[position_++]));
  return keyword;
}

Ref<PDFBase> PDFCommandStreamParser::ReadArray(int32_t depth) {
  ++position_;  // "["
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const size_t before = position_;
    const TokenKind kind = Next(operand, keyword, depth + 1);
    if (kind == TokenKind::End) break;
    // An operator ends an array left open; it is read again as the operator it is.
    if (kind == TokenKind::Operator && keyword != u"true" && keyword != u"false") {
      position_ = before;
      break;
    }
    if (kind == TokenKind::Close) {
      if (position_ > 0 && data_[position_ - 1] == ']') break;
      continue;
    }
    if (kind == TokenKind::Operand) array->Add(operand.get());
  }
  return array;
}

Ref<PDFBase> PDFCommandStreamParser::ReadDictionary(int32_t depth) {
  position_ += 2;  // "<<"
  Ref<PDFDictionary> dictionary = MakeRef<PDFDictionary>();
  Ref<PDFBase> key;
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const size_t before = position_;
    const TokenKind kind = Next(operand, keyword, depth + 1);
    if (kind == TokenKind::End) break;
    // An operator ends a dictionary left open, as it does an array.
    if (kind == TokenKind::Operator) {
      position_ = before;
      break;
    }
    if (kind == TokenKind::Close) {
      if (position_ > 0 && data_[position_ - 1] == '>') break;
      continue;
    }
    if (kind != TokenKind::Operand) continue;
    if (!key) {
      if (operand->ObjectType() == PDFBaseType::Name) key = operand;
      continue;
    }
    dictionary->Add(static_cast<PDFName*>(key.get())->Value(), operand.get());
    key = nullptr;
  }
  return dictionary;
}

PDFCommandStreamParser::TokenKind PDFCommandStreamParser::Next(Ref<PDFBase>& operand,
                                                               core::String& keyword,
                                                               int32_t depth) {
  if (!SkipWhiteSpace()) return TokenKind::End;
  const uint8_t c = data_[position_];
  const bool nestedTooDeep = depth > kMaxNesting;
  switch (c) {
    case '(':
      operand = ReadLiteralString();
      return TokenKind::Operand;
    case '<':
      if (position_ + 1 < data_.size() && data_[position_ + 1] == '<') {
        if (nestedTooDeep) {
          position_ += 2;
          return TokenKind::Stray;
        }
        operand = ReadDictionary(depth);
      } else {
        operand = ReadHexString();
      }
      return TokenKind::Operand;
    case '[':
      if (nestedTooDeep) {
        ++position_;
        return TokenKind::Stray;
      }
      operand = ReadArray(depth);
      return TokenKind::Operand;
    case '/':
      operand = ReadName();
      return TokenKind::Operand;
    case ']':
      ++position_;
      return TokenKind::Close;
    case '>':
      ++position_;
      if (position_ < data_.size() && data_[position_] == '>') {
        ++position_;
        return TokenKind::Close;
      }
      return TokenKind::Stray;
    case ')':
    case '{':
    case '}':
      ++position_;
      return TokenKind::Stray;
    default:
      break;
  }
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
    operand = ReadNumber();
    return TokenKind::Operand;
  }
  keyword = ReadKeyword();
  if (keyword == u"true" || keyword == u"false") {
    operand = MakeRef<PDFBoolean>(keyword == u"true");
    return TokenKind::Operand;
  }
  if (keyword == u"null") {
    operand = MakeRef<PDFNull>();
    return TokenKind::Operand;
  }
  return TokenKind::Operator;
}

bool PDFCommandStreamParser::ReadInlineImage(PDFCommandList& list) {
  std::vector<Ref<PDFBase>> entries;
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const TokenKind kind = Next(operand, keyword, 0);
    if (kind == TokenKind::End) return false;
    if (kind == TokenKind::Operand) entries.push_back(operand);
    if (kind == TokenKind::Operator && keyword == u"ID") break;
  }
  // One white-space byte ends "ID"; the data runs to an "EI" between white space (or the
  // end of the data).
  if (position_ < data_.size() && cpd::IsContentWhiteSpace(data_[position_])) ++position_;
  const size_t start = position_;
  for (size_t i = start; i + 1 < data_.size(); ++i) {
    if (data_[i] != 'E' || data_[i + 1] != 'I') continue;
    if (i > start && !cpd::IsContentWhiteSpace(data_[i - 1])) continue;
    if (i + 2 < data_.size() && !cpd::IsContentWhiteSpace(data_[i + 2]) &&
        !cpd::IsContentDelimiter(data_[i + 2]))
      continue;
    size_t end = i;
    if (end > start && cpd::IsContentWhiteSpace(data_[end - 1])) --end;
    list.Add(new PDFInlineImageCommand(
        std::move(entries), PDFBytesArray(data_.begin() + static_cast<std::ptrdiff_t>(start),
                                          data_.begin() + static_cast<std::ptrdiff_t>(end))));
    position_ = i + 2;
    return true;
  }
  position_ = data_.size();
  return false;
}

PDFCommandStreamParser::PDFCommandStreamParser(PDFCustomRepository* repository,
                                               PDFResources* resources)
    : resources_(resources), stack_(MakeRef<PDFCommandOperandStack>()) {
  (void)repository;
}

PDFCommandStreamParser::~PDFCommandStreamParser() = default;

bool PDFCommandStreamParser::Parse(std::span<const uint8_t> data, PDFCommandList& list) {
  data_ = data;
  position_ = 0;
  operands_.clear();
  const bool complete = ReadCommands({}, list, 0);
  operands_.clear();
  stack_->Clear();
  return complete;
}

namespace content_parser_detail {

// The operators that may stand directly before the next token without white space:
// "BTx" is "BT" and "x".
size_t PrefixOperatorLength(const core::String& keyword) {
  if (keyword.size() < 3 || keyword[0] != u'B') return 0;
  if (keyword[1] == u'T' || keyword[1] == u'I' || keyword[1] == u'X') return 2;
  if ((keyword[1] == u'M' || keyword[1] == u'D') && keyword[2] == u'C' && keyword.size() > 3)
    return 3;
  return 0;
}

}  // namespace content_parser_detail

bool PDFCommandStreamParser::ReadCommands(core::StringView endToken, PDFCommandList& list,
                                          int32_t depth) {
  for (;;) {
    Ref<PDFBase> operand;
    core::String keyword;
    const TokenKind kind = Next(operand, keyword, 0);
    if (kind == TokenKind::End) return true;  // a group left open takes the rest
    if (kind == TokenKind::Operand) {
      operands_.push_back(std::move(operand));
      continue;
    }
    if (kind != TokenKind::Operator) continue;  // a stray byte is skipped
    if (const size_t length = cpd::PrefixOperatorLength(keyword)) {
      position_ -= keyword.size() - length;
      keyword.resize(length);
    }
    if (!endToken.empty() && keyword == endToken) {
      operands_.clear();
      return true;
    }
    if (keyword == u"BI") {
      operands_.clear();
      if (!ReadInlineImage(list)) return false;
      continue;
    }
    bool complete = true;
    const Ref<PDFCustomCommand> command = CreateCommand(std::move(keyword), depth, complete);
    if (command) list.Add(command.get());
    if (!complete) return false;
  }
}

Ref<PDFCommandGroup> PDFCommandStreamParser::CreateMarkedContent(const core::String& name) {
  if (name == u"BMC") {
    if (operands_.size() != 1) return nullptr;
    const PDFBase* tag = operands_[0].get();
    if (tag->ObjectType() != PDFBaseType::Name && tag->ObjectType() != PDFBaseType::String)
      return nullptr;
    return MakeRef<PDFMarkedContentCommand>(static_cast<const PDFString*>(tag)->Value());
  }
  if (operands_.size() != 2 || operands_[0]->ObjectType() != PDFBaseType::Name) return nullptr;
  const core::String tag = static_cast<const PDFName*>(operands_[0].get())->Value();
  PDFBase* properties = operands_[1].get();
  if (properties->ObjectType() == PDFBaseType::Dictionary)
    return MakeRef<PDFMarkedContentCommand>(tag, static_cast<PDFDictionary*>(properties));
  if (properties->ObjectType() == PDFBaseType::Name)
    return MakeRef<PDFMarkedContentCommand>(tag, static_cast<PDFName*>(properties)->Value(),
                                            resources_);
  return nullptr;
}

Ref<PDFCustomCommand> PDFCommandStreamParser::CreateCommand(core::String name, int32_t depth,
                                                            bool& complete) {
  Ref<PDFCustomCommand> command;
  const bool groupAllowed = depth < kMaxNesting;
  if (name == u"BX" && groupAllowed) {
    operands_.clear();
    Ref<PDFCommandGroup> group = MakeRef<PDFCommandGroup>();
    complete = ReadCommands(u"EX", *group->GetCommandList(), depth + 1);
    return group;
  }
  if ((name == u"BMC" || name == u"BDC") && groupAllowed) {
    Ref<PDFCommandGroup> group = CreateMarkedContent(name);
    if (group) {
      operands_.clear();
      complete = ReadCommands(u"EMC", *group->GetCommandList(), depth + 1);
      return group;
    }
  } else if (name != u"BX" && name != u"BMC" && name != u"BDC") {
    for (const Ref<PDFBase>& operand : operands_) stack_->Push(operand.get());
    try {
      command = PDFCommandFactory::Instance().CreateCommand(name, *stack_, resources_);
    } catch (const core::Exception&) {
      // Operands the operator cannot take: it is kept as read.
      command = nullptr;
    }
    stack_->Clear();
  }
  if (!command) command = MakeRef<PDFUnknownCommand>(std::move(name), std::move(operands_));
  operands_.clear();
  return command;
}

namespace content_parser_detail {

// A glyph procedure's commands with the resources they were parsed against, which their
// "Do" operators name.
class PDFType3GlyphCommands : public PDFCommandList {
 public:
  Ref<PDFResources> Resources;
};

Ref<PDFReferencedObject> ParseGlyphProcedure(const PDFType3Font& font, PDFStream& procedure) {
  Ref<PDFType3GlyphCommands> commands = MakeRef<PDFType3GlyphCommands>();
  PDFCustomRepository* repository = font.GetRepository();
  if (auto* documentRepository = dynamic_cast<PDFDocumentRepository*>(repository))
    commands->Resources = documentRepository->GetSharedResources(font.Resources.get());
  const PDFBytesArray data = procedure.UncompressedData();
  PDFType3FontContentStreamParser parser(repository, commands->Resources.get());
  if (!parser.Parse(data, *commands)) commands->SetComplete(false);
  return commands;
}

}  // namespace content_parser_detail

void PDFType3FontContentStreamParser::Register() {
  static std::once_flag once;
  std::call_once(once, [] { PDFType3Font::SetGlyphParser(cpd::ParseGlyphProcedure); });
}

}  // namespace qv::pdf

// The BIFF8 formula token reader.
#include "spreadsheet/formats/xls/xls_formula_reader.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

// A value wrapped into 0..period-1, as BIFF8's offsets wrap around the sheet.
int32_t XlsWrapIndex(int64_t value, int64_t period) {
  // The second modulo brings a negative remainder into range: for -1 and a period of 256, -1 % 256
  // is -1, plus 256 is 255. The argument is 64-bit so that adding an offset to the anchor cannot
  // overflow before the wrap.
  return int32_t(((value % period) + period) % period);
}

// Deeper trees than this are refused: every use of a formula walks its tree recursively.
constexpr int32_t kXlsMaxFormulaNesting = 128;

}  // namespace

struct XLSFormulaReader::Coordinates {
  SpreadSheetReference Row, Column, Row2, Column2;
};

// Chains left in chains_ belong to the reader: those of a failed Read stay there until the next
// Read or this destructor frees them.
XLSFormulaReader::~XLSFormulaReader() {
  for (SpreadSheetFormulaToken*& chain : chains_) SpreadSheetFormulaToken::DestroyTokens(chain);
}

// The noted offsets start at 0, so the cell itself has to lie inside the format too. With
// MinRowOffset -2, row 1 does not fit, since 1 - 2 is -1, while row 2 does if the other limits
// hold.
bool XLSFormulaPlacement::Fits(int32_t row, int32_t column) const {
  return row + MinRowOffset >= 0 && row + MaxRowOffset <= xls::kLastRow &&
         column + MinColumnOffset >= 0 && column + MaxColumnOffset <= xls::kLastColumn;
}

bool XLSFormulaReader::ExpressionAnchor(std::span<const uint8_t> data, size_t size, uint16_t& row,
                                        uint16_t& column) {
  if (size < 5 || data.size() < 5 || (data[0] != xls::kPtgExp && data[0] != xls::kPtgTbl))
    return false;
  row = uint16_t(data[1] | (data[2] << 8));
  column = uint16_t(data[3] | (data[4] << 8));
  return true;
}

// Runs in two passes: ReadTokens builds the trees on a stack of chains and queues the tokens with
// trailing data, then ReadExtraData fills the queued ones from the bytes after the tokens. The
// state of the last read is dropped first, so one reader can serve many formulas. The formula's
// old tokens are destroyed before anything is checked, so it loses them on failure as well.
bool XLSFormulaReader::Read(SpreadSheetCustomFormula& formula, std::span<const uint8_t> data,
                            size_t size, int32_t anchorRow, int32_t anchorColumn) {
  formula_ = &formula;
  data_ = data.data();
  dataSize_ = data.size();
  size_ = size;
  offset_ = 0;
  anchorRow_ = anchorRow;
  anchorColumn_ = anchorColumn;
  for (SpreadSheetFormulaToken*& chain : chains_) SpreadSheetFormulaToken::DestroyTokens(chain);
  chains_.clear();
  depths_.clear();
  extras_.clear();
  functionNames_.clear();
  placement_ = XLSFormulaPlacement();
  formula.DestroyTokens();
  if (size == 0 || size > dataSize_) return false;
  if ((data_[0] == xls::kPtgExp || data_[0] == xls::kPtgTbl) && size <= 5) return false;
  bool read = false;
  try {
    // The order matters: ReadExtraData needs the queue that ReadTokens fills. One chain has to
    // remain at the end; none means that no operand was read, and two mean operands that no
    // operator or call joined.
    read = ReadTokens() && ReadExtraData() && chains_.size() == 1;
  } catch (const core::Exception&) {
    read = false;  // a token the model refuses: the formula keeps none
  }
  if (!read) return false;
  // Offsets that wrapped here read differently at cells where they do not.
  if (!placement_.Fits(anchorRow_, anchorColumn_)) placement_.Movable = false;
  SpreadSheetFormulaToken* chain = chains_.front();
  // The stack gives the chain up before the formula takes it; otherwise the next Read or the
  // destructor would destroy tokens the formula still uses.
  chains_.clear();
  formula.SetTokens(chain);
  return true;
}

bool XLSFormulaReader::ReadTokens() {
  while (offset_ < size_) {
    const uint8_t ptg = data_[offset_++];
    if (!ReadToken(ptg)) return false;
  }
  return true;
}

// chains_ and depths_ are parallel stacks and have to change together. A chain is a list of
// sibling tokens in postfix order that stands for one operand; the stack owns it until it is
// popped.
void XLSFormulaReader::Push(SpreadSheetFormulaToken* chain, int32_t depth) {
  chains_.push_back(chain);
  depths_.push_back(depth);
}

SpreadSheetFormulaToken* XLSFormulaReader::Pop() {
  SpreadSheetFormulaToken* chain = chains_.back();
  chains_.pop_back();
  depths_.pop_back();
  return chain;
}

int32_t XLSFormulaReader::Depth(size_t count) const {
  int32_t depth = 0;
  for (size_t i = depths_.size() - std::min(count, depths_.size()); i < depths_.size(); ++i)
    depth = std::max(depth, depths_[i]);
  return depth;
}

// The caller has checked that `count` chains are there; with fewer, the subtraction for `from`
// would wrap. For chains a, b, c and a count of 2, `from` is 1: b and c are wrapped and linked in
// that order, and a stays on the stack. Null stands for no arguments.
SpreadSheetFormulaToken* XLSFormulaReader::PopArguments(int32_t count) {
  if (count <= 0) return nullptr;
  const size_t from = chains_.size() - size_t(count);
  SpreadSheetFormulaToken *first = nullptr, *last = nullptr;
  for (size_t i = from; i < chains_.size(); ++i) {
    SpreadSheetFormulaToken* container = MakeContainerToken(chains_[i]).release();
    if (!first)
      first = container;
    else
      SpreadSheetFormulaToken::Add(last, container);
    last = container;
  }
  chains_.resize(from);
  depths_.resize(from);
  return first;
}

// `fixed` is set for tokens that carry no argument count; it is then looked up and the passed
// `count` is ignored. The tests that can refuse the call come before a token is allocated or an
// argument popped, so a refusal leaves the stack whole.
bool XLSFormulaReader::PushFunction(uint16_t id, int32_t count, bool fixed) {
  SpreadSheetFunctionInfo* info = SpreadSheetFunctionsRepository::Instance().GetInfoByID(id);
  // A function of the format's own the engine does not calculate reads as a call of an
  // unknown function of its name (and is saved again by its number); any other number the
  // repository does not know has no name to show: the formula is unreadable.
  core::StringView builtIn;
  if (!info) {
    int32_t arguments = 0;
    builtIn = xls::BuiltInFunctionNameOf(id, arguments);
    if (builtIn.empty()) return false;
    if (fixed) count = arguments;
  } else if (fixed) {
    count = 0;
    if (info->ParamInfo) {
      SpreadSheetFunctionParamKindInfo kinds;
      info->ParamInfo(count, kinds);
    }
  }
  if (count < 0 || chains_.size() < size_t(count)) return false;
  // A call adds two levels, itself and the containers around its arguments. A constant has depth
  // 1, so 63 calls nested around it reach 127 and pass, and a 64th would reach 129 and is refused.
  const int32_t depth = Depth(size_t(count)) + 2;
  if (depth > kXlsMaxFormulaNesting) return false;
  if (!info) {
    auto* call = new SpreadSheetFormulaUnknownFunctionToken(core::String(builtIn), nullptr);
    SpreadSheetFormulaToken::AddChild(call, PopArguments(count));
    call->SetOwner(formula_);
    Push(call, depth);
    return true;
  }
  auto* call = new SpreadSheetFormulaFunctionToken(info);
  SpreadSheetFormulaToken::AddChild(call, PopArguments(count));
  call->SetOwner(formula_);
  call->InitializeParamInfo();
  Push(call, depth);
  return true;
}

// A name without text fails the read. A name that stands for a function goes on the stack as an
// unknown name, and functionNames_ remembers the function by the token's address until an add-in
// call in ReadToken takes the token as its callee.
bool XLSFormulaReader::PushName(XLSFormulaName name) {
  if (name.Text.empty()) return false;
  SpreadSheetFormulaToken* token;
  if (name.Function) {
    token = new SpreadSheetFormulaUnknownNameToken(name.Text, nullptr);
    functionNames_[token] = name.Function;
  } else if (name.External) {
    token = new SpreadSheetFormulaUnknownNameToken(name.Text, std::move(name.Link));
  } else {
    token = new SpreadSheetFormulaDefinedNameToken(name.Text, &owner_.FormulaBook().DefinedNames(),
                                                   std::move(name.Link));
  }
  Push(token);
  return true;
}

void XLSFormulaReader::NoteOffset(int32_t offset, bool row) {
  int32_t& low = row ? placement_.MinRowOffset : placement_.MinColumnOffset;
  int32_t& high = row ? placement_.MaxRowOffset : placement_.MaxColumnOffset;
  low = std::min(low, offset);
  high = std::max(high, offset);
}

// The caller has checked that the words lie inside the tokens. With relativeForm a relative part
// is a signed offset from the anchor; without it the part is the cell's own index. Either way a
// relative result is kept as its distance from the anchor.
XLSFormulaReader::Coordinates XLSFormulaReader::ReadCoordinates(size_t at, bool area,
                                                                bool relativeForm) {
  // Row words, then column words whose bit 15 marks a relative row and bit 14 a relative
  // column.
  const uint16_t rows[2] = {Word(at), Word(area ? at + 2 : at)};
  const uint16_t columns[2] = {Word(area ? at + 4 : at + 2), Word(area ? at + 6 : at + 2)};
  int32_t actualRows[2], actualColumns[2];
  SpreadSheetReference references[4];
  for (int i = 0; i < 2; ++i) {
    const bool rowRelative = columns[i] & 0x8000, columnRelative = columns[i] & 0x4000;
    int32_t row, column;
    if (relativeForm) {
      // A row offset uses all 16 bits of its word, 0xFFFF being -1; a column offset uses the low 8
      // bits, 0xFE being -2, since the upper bits of that word hold the flags.
      if (rowRelative) NoteOffset(int16_t(rows[i]), true);
      if (columnRelative) NoteOffset(int8_t(columns[i] & 0xFF), false);
      // Offsets from the anchor wrap around the format's rows and columns.
      row = rowRelative ? XlsWrapIndex(int64_t(anchorRow_) + int16_t(rows[i]), 65536) : rows[i];
      column = columnRelative
                   ? XlsWrapIndex(int64_t(anchorColumn_) + int8_t(columns[i] & 0xFF), 256)
                   : columns[i] & 0xFF;
    } else {
      row = rows[i];
      column = std::min<int32_t>(columns[i] & 0x3FFF, xls::kLastColumn);
      // A relative reference written as its cell: its offset is from where it was read.
      if (rowRelative || columnRelative) placement_.Movable = false;
    }
    actualRows[i] = row;
    actualColumns[i] = column;
    // The offset is taken after the wrap: at anchor row 2 a stored offset of -3 gives row 65535
    // and is kept as 65533.
    references[2 * i] = rowRelative ? SpreadSheetReference(row - anchorRow_, false)
                                    : SpreadSheetReference(row, true);
    references[2 * i + 1] = columnRelative ? SpreadSheetReference(column - anchorColumn_, false)
                                           : SpreadSheetReference(column, true);
  }
  Coordinates c{references[0], references[1], references[2], references[3]};
  if (area && relativeForm) {
    // Whole rows or columns at some cells only: one corner at the edge and the other
    // relative, or two relative corners a whole sheet apart.
    const auto edgeAtSomeCells = [](bool relative0, bool relative1, int32_t first, int32_t last,
                                    int32_t offset0, int32_t offset1, int32_t lastIndex) {
      // Offsets -128 and 127 lie 255 apart: read at column 128 they cover columns 0 to 255, a
      // whole row, while at other columns the corners wrap to something else.
      if (relative0 && relative1) return offset1 - offset0 >= lastIndex;
      if (relative1) return first == 0;
      if (relative0) return last >= lastIndex;
      return false;
    };
    const bool rowRelative0 = columns[0] & 0x8000, rowRelative1 = columns[1] & 0x8000;
    const bool columnRelative0 = columns[0] & 0x4000, columnRelative1 = columns[1] & 0x4000;
    if (edgeAtSomeCells(rowRelative0, rowRelative1, rows[0], rows[1], int16_t(rows[0]),
                        int16_t(rows[1]), xls::kLastRow) ||
        edgeAtSomeCells(columnRelative0, columnRelative1, columns[0] & 0xFF, columns[1] & 0xFF,
                        int8_t(columns[0] & 0xFF), int8_t(columns[1] & 0xFF), xls::kLastColumn))
      placement_.Movable = false;
  }
  if (area) {
    // The format's whole columns and rows are the sheet's.
    if (actualRows[0] == 0 && actualRows[1] == xls::kLastRow)
      c.Row = c.Row2 = SpreadSheetReference::AllItems();
    if (actualColumns[0] == 0 && actualColumns[1] >= xls::kLastColumn)
      c.Column = c.Column2 = SpreadSheetReference::AllItems();
  }
  return c;
}

// The body is 4 bytes for a cell and 8 for an area, with 2 more in front for the sheet index of a
// 3D form. If the owner gives no link for that index, the reference is built as one without a
// sheet.
bool XLSFormulaReader::PushReference(uint8_t base) {
  const bool is3d = base >= xls::kPtgRef3d;
  const bool area = base == xls::kPtgArea || base == xls::kPtgAreaN || base == xls::kPtgArea3d ||
                    base == xls::kPtgAreaErr3d;
  const size_t size = (area ? 8 : 4) + (is3d ? 2 : 0);
  if (!Need(size)) return false;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link;
  size_t at = offset_;
  if (is3d) {
    link = owner_.SheetLink(Word(at));
    at += 2;
  }
  const Coordinates c = ReadCoordinates(at, area, base == xls::kPtgRefN || base == xls::kPtgAreaN);
  offset_ += size;
  SpreadSheetFormulaReferenceToken* token;
  if (area) {
    SpreadSheetFormulaAreaReferenceToken* a;
    if (link)
      a = new SpreadSheetFormula3DAreaReferenceToken(std::move(link), c.Column2, c.Row2, c.Column,
                                                     c.Row, nullptr);
    else
      a = new SpreadSheetFormulaAreaReferenceToken(c.Row, c.Column, c.Row2, c.Column2);
    a->SetOwner(formula_);
    a->Check();
    token = a;
  } else if (link) {
    token = new SpreadSheetFormula3DReferenceToken(std::move(link), c.Column, c.Row);
  } else {
    token = new SpreadSheetFormulaReferenceToken(c.Row, c.Column);
  }
  // The 3D error forms keep their sheet and stay reference tokens marked as errors, while the
  // forms without a sheet become a plain #REF! value in ReadToken.
  if (base == xls::kPtgRefErr3d || base == xls::kPtgAreaErr3d) token->SetIsError(true);
  Push(token);
  return true;
}

// The count is in characters, so the second check depends on the width flag: 3 characters take 6
// bytes when wide and 3 when not. The count is one byte here; strings in array constants have a
// two-byte count and are read in ReadExtraData.
bool XLSFormulaReader::PushString() {
  if (!Need(2)) return false;
  const size_t count = Byte(offset_);
  const bool wide = Byte(offset_ + 1) & 1;
  offset_ += 2;
  if (!Need(count * (wide ? 2 : 1))) return false;
  core::String text;
  if (wide) {
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) text.push_back(char16_t(Word(offset_ + 2 * i)));
  } else {
    text = owner_.DecodeFormulaBytes(data_ + offset_, count);
  }
  offset_ += count * (wide ? 2 : 1);
  Push(new SpreadSheetFormulaStringValueToken(std::move(text)));
  return true;
}

// Consumes the body of one token whose first byte has been read, and changes the stack to match.
// An unknown token ends the whole read, because without its length the next token cannot be found.
bool XLSFormulaReader::ReadToken(uint8_t ptg) {
  if (ptg >= 0x80) return false;
  const uint8_t base = xls::PtgBase(ptg);
  // Operators and constants come in one class; among the operands the class changes no
  // layout.
  if (ptg >= xls::kPtgAdd && ptg <= xls::kPtgPercent) {
    const bool unary = ptg >= xls::kPtgUplus;
    if (chains_.size() < (unary ? 1u : 2u)) return false;
    auto* op =
        new SpreadSheetFormulaOperationToken(SpreadSheetFormulaOperation(ptg - xls::kPtgAdd));
    if (!unary) {
      // Operands and operator stay siblings in one postfix chain, so an operator adds no level.
      // For 1+2*3 the stack goes from [1] [2] [3] to [1] [2 3 *] and then [1 2 3 * +]. The depth
      // is taken before Pop, which drops the entry of the right operand.
      const int32_t depth = Depth(2);
      SpreadSheetFormulaToken* right = Pop();
      SpreadSheetFormulaToken::Append(chains_.back(), right);
      depths_.back() = depth;
    }
    SpreadSheetFormulaToken::Append(chains_.back(), op);
    return true;
  }
  switch (base) {
    case xls::kPtgExp:
      if (!Need(4)) return false;
      offset_ += 4;
      return true;
    case xls::kPtgTbl:
      return false;  // a data table's cell: its values are not a formula
    case xls::kPtgParen: {
      if (chains_.empty() || depths_.back() >= kXlsMaxFormulaNesting) return false;
      const int32_t depth = depths_.back() + 1;
      auto* group = new SpreadSheetFormulaParenthesesToken;
      SpreadSheetFormulaToken::AddChild(group, Pop());
      Push(group, depth);
      return true;
    }
    case xls::kPtgMissArg:
      Push(new SpreadSheetFormulaNullToken);
      return true;
    case xls::kPtgStr:
      return PushString();
    case xls::kPtgAttr: {
      if (!Need(3)) return false;
      const uint8_t options = Byte(offset_);
      const uint16_t value = Word(offset_ + 1);
      offset_ += 3;
      if (options & xls::kAttrChoose) {
        // The jump table: one offset per choice and one past them.
        if (!Need(2 * (size_t(value) + 1))) return false;
        offset_ += 2 * (size_t(value) + 1);
      } else if ((options & xls::kAttrSum) && !(options & xls::kAttrSpace)) {
        // A sum attribute is a SUM of one argument, the chain on top of the stack; it becomes the
        // same call token as a SUM written as a function. The remaining attributes are skipped and
        // leave no trace in the tree.
        if (chains_.empty()) return false;
        return PushFunction(xls::kFunctionSum, 1, false);
      }
      return true;
    }
    case xls::kPtgErr: {
      if (!Need(1)) return false;
      const FormulaError error = xls::ErrorFromCode(Byte(offset_++));
      if (error == FormulaError::ecNone) return false;
      Push(new SpreadSheetFormulaErrorValueToken(error));
      return true;
    }
    case xls::kPtgBool:
      if (!Need(1)) return false;
      Push(new SpreadSheetFormulaBooleanValueToken(Byte(offset_++) != 0));
      return true;
    case xls::kPtgInt:
      if (!Need(2)) return false;
      Push(new SpreadSheetFormulaIntegerValueToken(Word(offset_)));
      offset_ += 2;
      return true;
    case xls::kPtgNum: {
      if (!Need(8)) return false;
      double value;
      std::memcpy(&value, data_ + offset_, 8);
      offset_ += 8;
      Push(new SpreadSheetFormulaFloatValueToken(value));
      return true;
    }
    case xls::kPtgArray: {
      if (!Need(7)) return false;
      offset_ += 7;  // the values come after the tokens
      auto* array = new SpreadSheetFormulaArrayToken;
      Push(array);
      // extras_ borrows the token, which its chain owns. The order of this list has to match the
      // order of the trailing data.
      extras_.push_back(array);
      return true;
    }
    case xls::kPtgFunc: {
      if (!Need(2)) return false;
      const uint16_t id = Word(offset_);
      offset_ += 2;
      return PushFunction(id, 0, true);
    }
    case xls::kPtgFuncVar: {
      if (!Need(3)) return false;
      const int32_t count = Byte(offset_) & 0x7F;
      const uint16_t id = Word(offset_ + 1) & 0x7FFF;
      const bool command = Word(offset_ + 1) & xls::kFunctionCommand;
      offset_ += 3;
      if (command) {
        // A macro command: kept by its number, to be written back as it came.
        if (chains_.size() < size_t(count)) return false;
        const int32_t depth = Depth(size_t(count)) + 2;
        if (depth > kXlsMaxFormulaNesting) return false;
        auto* call = new SpreadSheetFormulaUnknownFunctionToken(
            xls::kCommandPrefix + core::IntToStr(id), nullptr);
        SpreadSheetFormulaToken::AddChild(call, PopArguments(count));
        call->SetOwner(formula_);
        Push(call, depth);
        return true;
      }
      if (id != xls::kFunctionAddIn) return PushFunction(id, count, false);
      // An add-in or newer function: the name token before the arguments is the callee.
      if (count < 1 || chains_.size() < size_t(count)) return false;
      const int32_t depth = Depth(size_t(count)) + 2;
      if (depth > kXlsMaxFormulaNesting) return false;
      // Here the count includes the callee: a call with two arguments has a count of 3 and three
      // chains on the stack. The arguments come off first, which leaves the callee on top.
      SpreadSheetFormulaToken* arguments = PopArguments(count - 1);
      SpreadSheetFormulaToken* callee = chains_.back();
      SpreadSheetFormulaToken* call = nullptr;
      if (!callee->Next()) {
        const auto function = functionNames_.find(callee);
        if (function != functionNames_.end() && function->second->IsValid()) {
          call = new SpreadSheetFormulaFunctionToken(function->second);
        } else if (auto* unknown = dynamic_cast<SpreadSheetFormulaUnknownToken*>(callee)) {
          // The link is cloned because the callee, which holds the original, is destroyed below.
          call = new SpreadSheetFormulaUnknownFunctionToken(
              unknown->Name(), unknown->Link() ? unknown->Link()->Clone() : nullptr);
        } else if (auto* name = dynamic_cast<SpreadSheetFormulaStringValueToken*>(callee)) {
          call = new SpreadSheetFormulaUnknownFunctionToken(name->Text(), nullptr);
        }
      }
      if (!call) {
        // The arguments have left the stack already, so nothing else would free them; the callee
        // is still on it and goes with the other leftovers.
        SpreadSheetFormulaToken::DestroyTokens(arguments);
        return false;
      }
      // Erased before the token is destroyed: a later token could get the same address and be
      // taken for this function.
      functionNames_.erase(callee);
      SpreadSheetFormulaToken* old = Pop();
      SpreadSheetFormulaToken::DestroyTokens(old);
      SpreadSheetFormulaToken::AddChild(call, arguments);
      call->SetOwner(formula_);
      if (auto* known = dynamic_cast<SpreadSheetFormulaFunctionToken*>(call))
        known->InitializeParamInfo();
      Push(call, depth);
      return true;
    }
    case xls::kPtgName: {
      if (!Need(4)) return false;
      const uint16_t index = Word(offset_);
      offset_ += 4;
      return PushName(owner_.Name(index));
    }
    case xls::kPtgNameX: {
      if (!Need(6)) return false;
      const uint16_t sheet = Word(offset_), index = Word(offset_ + 2);
      offset_ += 6;
      return PushName(owner_.ExternalName(sheet, index));
    }
    case xls::kPtgRef:
    case xls::kPtgRefN:
    case xls::kPtgArea:
    case xls::kPtgAreaN:
    case xls::kPtgRef3d:
    case xls::kPtgArea3d:
    case xls::kPtgRefErr3d:
    case xls::kPtgAreaErr3d:
      return PushReference(base);
    case xls::kPtgRefErr:
    case xls::kPtgAreaErr: {
      const size_t size = base == xls::kPtgRefErr ? 4 : 8;
      if (!Need(size)) return false;
      offset_ += size;
      Push(new SpreadSheetFormulaErrorValueToken(FormulaError::ecRefErr));
      return true;
    }
    case xls::kPtgMemArea:
      // The areas it caches follow the tokens; the sub-expression after it is read as is.
      if (!Need(6)) return false;
      offset_ += 6;
      // The null entry holds the place of these rectangles among the trailing data; without it a
      // later array would start reading at them.
      extras_.push_back(nullptr);
      return true;
    case xls::kPtgMemErr:
    case xls::kPtgMemNoMem:
      if (!Need(6)) return false;
      offset_ += 6;
      return true;
    case xls::kPtgMemFunc:
    case xls::kPtgMemAreaN:
    case xls::kPtgMemNoMemN:
      if (!Need(2)) return false;
      offset_ += 2;
      return true;
    default:
      return false;
  }
}

// Walks the trailing data once, in the order the tokens were read, since each entry starts where
// the one before it ends. On failure a half-filled array is still owned by its chain and is freed
// with it.
bool XLSFormulaReader::ReadExtraData() {
  size_t at = size_;
  const auto need = [&](size_t count) { return at + count <= dataSize_; };
  const auto word = [&](size_t p) { return uint16_t(data_[p] | (data_[p + 1] << 8)); };
  for (SpreadSheetFormulaToken* extra : extras_) {
    if (!extra) {
      // A memory area's cached rectangles: a count and 8 bytes each.
      if (!need(2)) return false;
      const size_t count = word(at);
      at += 2;
      if (!need(count * 8)) return false;
      at += count * 8;
      continue;
    }
    auto* array = static_cast<SpreadSheetFormulaArrayToken*>(extra);
    if (!need(3)) return false;
    // Both sizes are stored less one: a byte of 2 and a word of 1 mean 3 columns and 2 rows.
    const size_t columns = size_t(data_[at]) + 1, rows = size_t(word(at + 1)) + 1;
    at += 3;
    // Every value takes 4 bytes at least: a count the data cannot hold reads nothing.
    if (columns * rows > (dataSize_ - at) / 4) return false;
    for (size_t r = 0; r < rows; ++r) {
      if (r > 0) array->AddRowSeparator();
      for (size_t c = 0; c < columns; ++c) {
        if (!need(1)) return false;
        const uint8_t type = data_[at++];
        SpreadSheetFormulaToken* value = nullptr;
        switch (type) {
          case 0x00:
            if (!need(8)) return false;
            value = new SpreadSheetFormulaNullToken;
            at += 8;
            break;
          case 0x01: {
            if (!need(8)) return false;
            double d;
            std::memcpy(&d, data_ + at, 8);
            value = new SpreadSheetFormulaFloatValueToken(d);
            at += 8;
            break;
          }
          case 0x02: {
            if (!need(3)) return false;
            const size_t count = word(at);
            const bool wide = data_[at + 2] & 1;
            at += 3;
            if (!need(count * (wide ? 2 : 1))) return false;
            core::String text;
            if (wide)
              for (size_t i = 0; i < count; ++i) text.push_back(char16_t(word(at + 2 * i)));
            else
              text = owner_.DecodeFormulaBytes(data_ + at, count);
            at += count * (wide ? 2 : 1);
            value = new SpreadSheetFormulaStringValueToken(std::move(text));
            break;
          }
          case 0x04:
            if (!need(8)) return false;
            value = new SpreadSheetFormulaBooleanValueToken(data_[at] != 0);
            at += 8;
            break;
          case 0x10: {
            if (!need(8)) return false;
            FormulaError error = xls::ErrorFromCode(data_[at]);
            // An unknown error code becomes #N/A here, while in an error token it makes the
            // formula unreadable.
            if (error == FormulaError::ecNone) error = FormulaError::ecNA;
            value = new SpreadSheetFormulaErrorValueToken(error);
            at += 8;
            break;
          }
          default:
            return false;
        }
        array->AddElement(value);
      }
    }
  }
  return true;
}

}  // namespace qv::sheet

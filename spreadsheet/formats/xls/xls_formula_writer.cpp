// The BIFF8 formula token writer.
#include "spreadsheet/formats/xls/xls_formula_writer.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "core/variant.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"

namespace qv::sheet {

namespace {

using ParamType = XLSFormulaParameterDataType;
constexpr XLSFormulaParameterDataTypes kXlsR = uint8_t(ParamType::fpdtReference);
constexpr XLSFormulaParameterDataTypes kXlsV = uint8_t(ParamType::fpdtValue);
constexpr XLSFormulaParameterDataTypes kXlsRV = kXlsR | kXlsV;
constexpr XLSFormulaParameterDataTypes kXlsU = uint8_t(ParamType::fpdtUnused);

struct XlsFunctionParameters {
  uint16_t Id;
  XLSFormulaParameterDataTypes Types[3];  // 0: as the one before
};

// The classic functions whose parameters take references (MS-XLS function table).
constexpr XlsFunctionParameters kXlsFunctionParameters[] = {
    {0, {kXlsRV}},
    {1, {kXlsV, kXlsRV}},
    {4, {kXlsRV}},
    {8, {kXlsR}},
    {9, {kXlsR}},
    {11, {kXlsRV}},
    {12, {kXlsRV}},
    {28, {kXlsV, kXlsRV, kXlsRV}},
    {29, {kXlsRV, kXlsV, kXlsV}},
    {36, {kXlsRV}},
    {37, {kXlsRV}},
    {40, {kXlsR, kXlsRV, kXlsRV}},
    {41, {kXlsRV}},
    {42, {kXlsR, kXlsRV, kXlsRV}},
    {43, {kXlsR, kXlsRV, kXlsRV}},
    {44, {kXlsR, kXlsRV, kXlsRV}},
    {45, {kXlsR, kXlsRV, kXlsRV}},
    {46, {kXlsRV}},
    {47, {kXlsR, kXlsRV, kXlsRV}},
    {49, {kXlsRV}},
    {50, {kXlsRV}},
    {51, {kXlsRV}},
    {52, {kXlsRV}},
    {53, {kXlsR, kXlsU, kXlsU}},
    {55, {kXlsRV, kXlsU, kXlsU}},
    {64, {kXlsV, kXlsRV, kXlsRV}},
    {75, {kXlsR, kXlsU, kXlsU}},
    {76, {kXlsRV, kXlsU, kXlsU}},
    {77, {kXlsRV, kXlsU, kXlsU}},
    {78, {kXlsR, kXlsV, kXlsV}},
    {79, {kXlsV, kXlsR, kXlsU}},
    {80, {kXlsR, kXlsR, kXlsU}},
    {81, {kXlsV, kXlsRV, kXlsR}},
    {84, {kXlsV, kXlsRV, kXlsU}},
    {88, {kXlsV, kXlsRV, kXlsU}},
    {90, {kXlsR, kXlsU, kXlsU}},
    {92, {kXlsRV}},
    {100, {kXlsV, kXlsRV, kXlsRV}},
    {101, {kXlsV, kXlsRV, kXlsRV}},
    {102, {kXlsV, kXlsRV, kXlsRV}},
    {105, {kXlsRV, kXlsU, kXlsU}},
    {106, {kXlsRV, kXlsU, kXlsU}},
    {108, {kXlsR, kXlsV, kXlsU}},
    {125, {kXlsV, kXlsR, kXlsU}},
    {130, {kXlsRV, kXlsU, kXlsU}},
    {131, {kXlsRV, kXlsU, kXlsU}},
    {146, {kXlsR, kXlsV, kXlsU}},
    {150, {kXlsV, kXlsRV, kXlsRV}},
    {152, {kXlsV, kXlsRV, kXlsRV}},
    {153, {kXlsV, kXlsRV, kXlsRV}},
    {161, {kXlsRV, kXlsU, kXlsU}},
    {169, {kXlsRV}},
    {170, {kXlsV, kXlsR, kXlsU}},
    {171, {kXlsV}},
    {177, {kXlsV, kXlsRV, kXlsRV}},
    {183, {kXlsRV}},
    {185, {kXlsV, kXlsR, kXlsU}},
    {189, {kXlsR, kXlsRV, kXlsRV}},
    {191, {kXlsRV}},
    {192, {kXlsV, kXlsRV, kXlsRV}},
    {193, {kXlsRV}},
    {194, {kXlsRV}},
    {195, {kXlsR, kXlsRV, kXlsRV}},
    {196, {kXlsR, kXlsRV, kXlsRV}},
    {199, {kXlsR, kXlsRV, kXlsRV}},
    {216, {kXlsV, kXlsR, kXlsV}},
    {226, {kXlsV, kXlsRV, kXlsRV}},
    {227, {kXlsRV}},
    {235, {kXlsR, kXlsRV, kXlsRV}},
    {236, {kXlsV, kXlsRV, kXlsU}},
    {241, {kXlsV, kXlsRV, kXlsRV}},
    {252, {kXlsRV}},
    {269, {kXlsRV}},
    {318, {kXlsRV}},
    {319, {kXlsRV}},
    {320, {kXlsRV}},
    {321, {kXlsRV}},
    {322, {kXlsRV}},
    {323, {kXlsRV}},
    {324, {kXlsRV, kXlsV, kXlsV}},
    {325, {kXlsRV, kXlsV, kXlsU}},
    {326, {kXlsRV, kXlsV, kXlsU}},
    {327, {kXlsRV, kXlsV, kXlsU}},
    {328, {kXlsRV, kXlsV, kXlsU}},
    {329, {kXlsRV, kXlsV, kXlsV}},
    {331, {kXlsRV, kXlsV, kXlsU}},
    {344, {kXlsV, kXlsR, kXlsR}},
    {345, {kXlsR, kXlsV, kXlsR}},
    {346, {kXlsR, kXlsV, kXlsU}},
    {347, {kXlsR, kXlsU, kXlsU}},
    {360, {kXlsR, kXlsU, kXlsU}},
    {361, {kXlsRV}},
    {362, {kXlsRV}},
    {363, {kXlsRV}},
    {364, {kXlsRV}},
    {365, {kXlsRV}},
    {366, {kXlsRV}},
    {367, {kXlsRV}},
};

const std::unordered_map<uint16_t, const XlsFunctionParameters*>& XlsFunctionTable() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<uint16_t, const XlsFunctionParameters*>;
    for (const XlsFunctionParameters& f : kXlsFunctionParameters) (*map)[f.Id] = &f;
    return map;
  }();
  return *table;
}

// The exact class of a token, for the tokens that have subclasses.
template <typename T>
bool XlsIsExactly(const SpreadSheetFormulaToken* t) {
  // Containers are plain SpreadSheetFormulaToken objects, the base of the other tokens, so a
  // dynamic_cast would match everything; comparing typeid finds the containers themselves. The
  // null test comes first because typeid on a dereferenced null pointer throws.
  return t && typeid(*t) == typeid(T);
}

// An unknown name (a function is written as an add-in's call).
bool XlsHasUnknownToken(const SpreadSheetFormulaToken* t) {
  // Looks through siblings and, by recursion, through children, so a name deep inside an argument
  // is found too. Unknown functions do not count, as WriteToken can write them.
  for (; t; t = t->Next())
    if (dynamic_cast<const SpreadSheetFormulaUnknownNameToken*>(t) ||
        XlsHasUnknownToken(t->FirstChild()))
      return true;
  return false;
}

// A row or column index that BIFF8 can hold: the sheet's last one becomes the format's
// last; -1 for one beyond it.
int32_t XlsFitIndex(int32_t index, int32_t sheetLast, int32_t formatLast) {
  // For a format's last column of 255, the sheet's own last column gives 255, column 255 stays,
  // and other columns from 256 on give -1. A negative index passes through, and AreaFits and
  // WriteToken read a negative result as not fitting.
  if (index == sheetLast) return formatLast;
  return index > formatLast ? -1 : index;
}

}  // namespace

// A 0 entry repeats the one before, and positions past the third use the third. Function 1 is
// listed as V, RV: position 0 gives V, position 1 gives RV, and positions 2 and 7 give RV too. A
// function that is not listed takes values.
XLSFormulaParameterDataTypes XLSFunctionsRepository::GetFormulaParameterType(uint16_t functionId,
                                                                             int32_t position) {
  const auto& table = XlsFunctionTable();
  const auto it = table.find(functionId);
  if (it == table.end()) return kXlsV;
  const XlsFunctionParameters& f = *it->second;
  XLSFormulaParameterDataTypes type = f.Types[0];
  for (int32_t i = 1; i <= std::min(position, 2); ++i)
    if (f.Types[i] != 0) type = f.Types[i];
  return type;
}

// With writeSize and no offset, a zero word is put down as a placeholder for the size; with an
// offset the caller has reserved that word elsewhere. startPos_ is taken after the placeholder, so
// the size word does not count itself.
XLSFormulaWriter::XLSFormulaWriter(XLSWriter& writer, IXLSFormulaWriterOwner& owner, bool writeSize,
                                   int64_t sizeOffset)
    : writer_(writer), owner_(owner), writeSize_(writeSize) {
  sizePos_ = sizeOffset >= 0 ? size_t(sizeOffset) : writer_.Position();
  if (writeSize_ && sizeOffset < 0) writer_.WriteWord(0);
  startPos_ = writer_.Position();
}

// Has to run after the last token. The size covers the tokens alone, so it is set before the array
// values go out: tokens from position 12 to 19 give 7, whatever follows. Clearing the values keeps
// a second call from writing them twice.
void XLSFormulaWriter::Finish() {
  if (writeSize_) writer_.SetWord(sizePos_, uint16_t(writer_.Position() - startPos_));
  if (!arrayData_.empty()) writer_.WriteBlock(arrayData_.data(), arrayData_.size());
  arrayData_.clear();
}

void XLSFormulaWriter::WriteFormula(SpreadSheetCell& cell) {
  SpreadSheetFormula* formula = cell.GetAsFormula();
  if (!formula) return;
  hasOwner_ = true;
  WriteFormula(*formula, false, cell.RowIndex(), cell.ColumnIndex());
}

void XLSFormulaWriter::WriteFormula(SpreadSheetCustomFormula& formula, bool absolute) {
  hasOwner_ = hasOwner_ || formula.IsLinkedToCell();
  WriteFormula(formula, absolute, formula.AnchorRow(), formula.AnchorColumn());
}

void XLSFormulaWriter::WriteNameFormula(SpreadSheetDefinedName& name) {
  if (!name.Formula()) return;
  hasOwner_ = false;  // a name's references stay references
  WriteFormula(*name.Formula(), true, name.Formula()->AnchorRow(), name.Formula()->AnchorColumn());
}

void XLSFormulaWriter::WriteFormula(SpreadSheetCustomFormula& formula, bool absolute,
                                    int32_t anchorRow, int32_t anchorColumn) {
  absolute_ = absolute;
  anchorRow_ = anchorRow;
  anchorColumn_ = anchorColumn;
  // One unknown name anywhere turns the whole formula into a single string token, so reading it
  // back gives a text constant. The leading equals sign is taken off first.
  if (XlsHasUnknownToken(formula.Tokens())) {
    // What no reader can resolve stays the formula's text.
    core::String text = formula.AsText();
    if (!text.empty() && text[0] == u'=') text.erase(0, 1);
    writer_.WriteByte(xls::kPtgStr);
    WriteShortString(text);
    return;
  }
  WriteChain(formula.Tokens());
}

// -1 stands for a missing link or one whose sheet is gone, and WriteToken writes an error token
// for it. Links to another workbook are told apart first, as the owner numbers them by a call of
// its own.
int32_t XLSFormulaWriter::SheetIndex(const SpreadSheet3DReferenceCustomLink* link) {
  if (!link) return -1;
  if (const auto* external = dynamic_cast<const SpreadSheet3DReferenceCustomExternalLink*>(link))
    return owner_.ExternalSheetIndex(*external);
  LinkedObject* sheet = link->ActualData();
  return sheet ? owner_.ExternSheetIndex(sheet) : -1;
}

// The siblings are already in postfix order, so writing them in sequence gives the reverse Polish
// order that the format needs.
void XLSFormulaWriter::WriteChain(SpreadSheetFormulaToken* first) {
  for (SpreadSheetFormulaToken* t = first; t; t = t->Next()) WriteToken(t);
}

void XLSFormulaWriter::WriteShortString(core::StringView text) {
  writer_.XLS_WriteSimpleString(text, 1);
}

// Depends on currentToken_ being the token that is written. The class goes into bits 5 and 6: a
// base of 0x24 masks to 0x04, and class 1 gives 0x24, class 2 gives 0x44 and class 3 gives 0x64.
uint8_t XLSFormulaWriter::ClassSelected(uint8_t base) const {
  // The parameter the token stands in: climbing out of argument containers to a list.
  const SpreadSheetFormulaToken* t = currentToken_;
  const SpreadSheetFormulaToken* parent = t ? t->Parent() : nullptr;
  while (XlsIsExactly<SpreadSheetFormulaToken>(parent)) {
    t = parent;
    parent = parent->Parent();
  }
  // The position is the number of siblings before the argument's container, so the third argument
  // has position 2. It is counted after the climb, since inside the container Prev would walk the
  // operands of one argument.
  int32_t position = 0;
  if (dynamic_cast<const SpreadSheetListToken*>(parent))
    for (const SpreadSheetFormulaToken* s = t->Prev(); s; s = s->Prev()) ++position;
  XLSFormulaParameterDataTypes type = uint8_t(ParamType::fpdtAuto);
  if (auto* function = dynamic_cast<const SpreadSheetFormulaFunctionToken*>(parent))
    type = XLSFunctionsRepository::GetFormulaParameterType(
        function->Information() ? function->Information()->Token : kNoBiffFunctionToken, position);
  // Outside a function the type stays fpdtAuto: a cell's formula then wants a value, other
  // formulas keep the reference. Inside one, a parameter of plain V gives the value class, and one
  // that can take a reference as well keeps it.
  uint8_t cls = 1;  // reference
  if (type == uint8_t(ParamType::fpdtAuto))
    cls = hasOwner_ ? 2 : 1;
  else if (type & uint8_t(ParamType::fpdtArray))
    cls = 3;
  else if (type == kXlsV)
    cls = 2;
  return uint8_t((base & 0x9F) | (cls << 5));
}

// Writes the row word, then the column word with the relative flags in its top bits. For row 2 and
// column 1, both relative, that is 0x0002 and 0xC001; with absolute_ set the column word is
// 0x0001. An error puts 0xFFFF and 0xFF in place of the indexes, so a -1 passed with it is not
// used.
void XLSFormulaWriter::WriteReference(int32_t row, bool rowAbsolute, bool rowAll, int32_t column,
                                      bool columnAbsolute, bool columnAll, bool isError) {
  uint16_t rowWord = rowAll ? 0xFFFF : uint16_t(isError ? 0xFFFF : uint32_t(row) & 0xFFFF);
  uint16_t columnWord = columnAll ? 0xFF : uint16_t(isError ? 0xFF : uint32_t(column) & 0xFF);
  if (!absolute_) {
    if (!rowAbsolute) columnWord |= 0x8000;
    if (!columnAbsolute) columnWord |= 0x4000;
  }
  writer_.WriteWord(rowWord);
  writer_.WriteWord(columnWord);
}

bool XLSFormulaWriter::AreaFits(SpreadSheetFormulaAreaReferenceToken& area) const {
  int32_t r1, r2, c1, c2;
  area.GetBounds(r1, r2, c1, c2);
  return XlsFitIndex(r1, kMaxRowIndex, 65535) >= 0 && XlsFitIndex(r2, kMaxRowIndex, 65535) >= 0 &&
         XlsFitIndex(c1, kMaxColumnIndex, 255) >= 0 && XlsFitIndex(c2, kMaxColumnIndex, 255) >= 0;
}

// Both rows come before both columns, the order ReadCoordinates expects. For rows 0 to 2 and
// columns 0 to 1, all relative, the words are 0, 2, 0xC000 and 0xC001. A corner that does not fit
// becomes 0; WriteToken has then chosen an error token, whose body has the same length.
void XLSFormulaWriter::WriteAreaBody(SpreadSheetFormulaAreaReferenceToken& area) {
  int32_t r1, r2, c1, c2;
  area.GetBounds(r1, r2, c1, c2);
  const auto fit = [](int32_t index, int32_t sheetLast, int32_t formatLast) {
    return uint16_t(std::max(0, XlsFitIndex(index, sheetLast, formatLast)));
  };
  const SpreadSheetReference &row = area.Row(), &row2 = area.Row2();
  const SpreadSheetReference &column = area.Column(), &column2 = area.Column2();
  // A whole column has no row numbers of its own and is written as 0 to 0xFFFF, which the reader
  // turns back into all rows.
  writer_.WriteWord(row.GetIsAllItems() ? 0 : fit(r1, kMaxRowIndex, 65535));
  writer_.WriteWord(row2.GetIsAllItems() ? 0xFFFF : fit(r2, kMaxRowIndex, 65535));
  uint16_t w1 = column.GetIsAllItems() ? 0 : fit(c1, kMaxColumnIndex, 255);
  uint16_t w2 = column2.GetIsAllItems() ? 0xFF : fit(c2, kMaxColumnIndex, 255);
  if (!absolute_) {
    if (!row.GetIsAbsolute()) w1 |= 0x8000;
    if (!column.GetIsAbsolute()) w1 |= 0x4000;
    if (!row2.GetIsAbsolute()) w2 |= 0x8000;
    if (!column2.GetIsAbsolute()) w2 |= 0x4000;
  }
  writer_.WriteWord(w1);
  writer_.WriteWord(w2);
}

// Writes the children first and the token after them, which yields postfix order. The tests go
// from derived to base class: areas and 3D references are also SpreadSheetFormulaReferenceToken
// objects, so the plain reference comes last among them.
void XLSFormulaWriter::WriteToken(SpreadSheetFormulaToken* token) {
  currentToken_ = token;
  // A function newer than the format is an add-in call: its name comes before the
  // arguments.
  auto* function = dynamic_cast<SpreadSheetFormulaFunctionToken*>(token);
  // Marks a function that has no number in the format. Its name goes out before WriteChain writes
  // the arguments, because the reader takes the lowest of the call's operands as the callee.
  const bool addIn =
      function && function->Information() && function->Information()->Token == kNoBiffFunctionToken;
  if (addIn) {
    uint16_t externSheet = 0, nameIndex = 0;
    owner_.AddInFunction(xls::StoredFunctionName(*function->Information()), externSheet, nameIndex);
    writer_.WriteByte(xls::kPtgNameX);
    writer_.WriteWord(externSheet);
    writer_.WriteWord(nameIndex);
    writer_.WriteWord(0);
  }
  if (auto* unknown = dynamic_cast<SpreadSheetFormulaUnknownFunctionToken*>(token)) {
    // A macro command as it came; any other function this engine does not know (a user's
    // function, a macro function) as the call of an add-in's function of its name.
    const int32_t command = xls::CommandNumberOf(unknown->Name());
    // A function of the format's own that the engine does not calculate: by its number.
    const int32_t builtIn = xls::BuiltInFunctionNumberOf(unknown->Name());
    const bool named = command < 0 && builtIn < 0;
    // A named function counts its callee as an argument: with two arguments the count is 3, while
    // a command or built-in function gives 2. The count is held to 0x7F, since the reader takes
    // the low 7 bits.
    const int32_t count = std::min(0x7F, token->ChildCount() + (named ? 1 : 0));
    if (named) {
      // The function's NAME record, as for a workbook's own function; else an add-in's.
      if (const uint16_t index = owner_.UserFunctionName(unknown->Name())) {
        writer_.WriteByte(xls::kPtgName);  // the callee, as a reference
        writer_.WriteWord(index);
        writer_.WriteWord(0);
      } else {
        uint16_t externSheet = 0, nameIndex = 0;
        owner_.AddInFunction(unknown->Name(), externSheet, nameIndex);
        writer_.WriteByte(xls::kPtgNameX);
        writer_.WriteWord(externSheet);
        writer_.WriteWord(nameIndex);
        writer_.WriteWord(0);
      }
    }
    WriteChain(token->FirstChild());
    currentToken_ = token;
    writer_.WriteByte(uint8_t(xls::kPtgFuncVar + 0x20));
    writer_.WriteByte(uint8_t(count));
    writer_.WriteWord(builtIn >= 0  ? uint16_t(builtIn)
                      : command < 0 ? xls::kFunctionAddIn
                                    : uint16_t(xls::kFunctionCommand | uint16_t(command)));
    return;
  }
  if (XlsIsExactly<SpreadSheetListToken>(token)) {
    // A list of references (a print area of several parts, the print titles): the items
    // joined by the union operator.
    for (SpreadSheetFormulaToken* item = token->FirstChild(); item; item = item->Next()) {
      // The operator follows from the second item on, so a, b, c becomes a, b, union, c, union.
      WriteToken(item);
      if (item != token->FirstChild()) writer_.WriteByte(xls::kPtgUnion);
    }
    return;
  }
  // An array's elements are not operands; they go into arrayData_ through WriteArrayData. For
  // other tokens the recursion moves currentToken_ to a child, so it is set back afterwards for
  // ClassSelected.
  if (!dynamic_cast<SpreadSheetFormulaArrayToken*>(token)) WriteChain(token->FirstChild());
  currentToken_ = token;

  if (auto* area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(token)) {
    auto* area3d = dynamic_cast<SpreadSheetFormula3DAreaReferenceToken*>(token);
    int32_t index = 0;
    // Covers corners already marked as errors and corners outside the format; a missing sheet is
    // added below for 3D areas. The error token keeps the layout of the valid one, so the body is
    // written the same way.
    bool error = area->Row().GetIsError() || area->Column().GetIsError() ||
                 area->Row2().GetIsError() || area->Column2().GetIsError() || !AreaFits(*area);
    if (area3d) {
      index = SheetIndex(area3d->Link());
      error = error || index < 0;
      writer_.WriteByte(ClassSelected(error ? xls::kPtgAreaErr3d : xls::kPtgArea3d));
      writer_.WriteWord(uint16_t(std::max(0, index)));
    } else {
      writer_.WriteByte(ClassSelected(error ? xls::kPtgAreaErr : xls::kPtgArea));
    }
    WriteAreaBody(*area);
    return;
  }
  if (auto* ref3d = dynamic_cast<SpreadSheetFormula3DReferenceToken*>(token)) {
    const int32_t index = SheetIndex(ref3d->Link());
    // ActualValue turns a relative offset into the index of the cell seen from the anchor.
    // Relative references therefore go out as cells with flags, not as offsets, which is why the
    // reader marks them as not movable.
    const int32_t row = XlsFitIndex(ref3d->Row().ActualValue(anchorRow_), kMaxRowIndex, 65535);
    const int32_t column =
        XlsFitIndex(ref3d->Column().ActualValue(anchorColumn_), kMaxColumnIndex, 255);
    const bool error = ref3d->IsError() || index < 0 || row < 0 || column < 0;
    writer_.WriteByte(ClassSelected(error ? xls::kPtgRefErr3d : xls::kPtgRef3d));
    writer_.WriteWord(uint16_t(index < 0 ? 0 : index));
    WriteReference(row, ref3d->Row().GetIsAbsolute(), ref3d->Row().GetIsAllItems(), column,
                   ref3d->Column().GetIsAbsolute(), ref3d->Column().GetIsAllItems(), error);
    return;
  }
  if (auto* ref = dynamic_cast<SpreadSheetFormulaReferenceToken*>(token)) {
    const int32_t row = XlsFitIndex(ref->Row().ActualValue(anchorRow_), kMaxRowIndex, 65535);
    const int32_t column =
        XlsFitIndex(ref->Column().ActualValue(anchorColumn_), kMaxColumnIndex, 255);
    const bool error = ref->IsError() || row < 0 || column < 0;
    writer_.WriteByte(error ? ClassSelected(xls::kPtgRefErr) : uint8_t(xls::kPtgRef + 0x20));
    WriteReference(row, ref->Row().GetIsAbsolute(), ref->Row().GetIsAllItems(), column,
                   ref->Column().GetIsAbsolute(), ref->Column().GetIsAllItems(), error);
    return;
  }
  if (function) {
    const SpreadSheetFunctionInfo* info = function->Information();
    // The fixed token has no count byte, so it is used when the count follows from the function
    // alone, and PushFunction gets it back from ParamInfo. A parameter kind other than value or
    // array forces the form with a count.
    bool fixed = info && info->ParamInfo && !addIn;
    if (fixed)
      for (SpreadSheetFunctionParamKind k : function->ParamKind())
        if (k != SpreadSheetFunctionParamKind::fpkValue &&
            k != SpreadSheetFunctionParamKind::fpkArray)
          fixed = false;
    const uint16_t id = info ? info->Token : kNoBiffFunctionToken;
    if (fixed) {
      writer_.WriteByte(ClassSelected(xls::kPtgFunc));
      writer_.WriteWord(id);
    } else {
      writer_.WriteByte(uint8_t(xls::kPtgFuncVar + 0x20));
      writer_.WriteByte(uint8_t(std::min(0x7F, token->ChildCount() + (addIn ? 1 : 0))));
      writer_.WriteWord(uint16_t(id & 0x7FFF));
    }
    return;
  }
  if (auto* name = dynamic_cast<SpreadSheetFormulaDefinedNameToken*>(token)) {
    SpreadSheetDefinedName* defined = name->ResolveDefinedName();
    // The array class is the start value and stays for formulas without a cell. In a cell's
    // formula the value class is used, except for a name that is alone in its argument where the
    // parameter takes references and values: there the name keeps the reference class.
    uint8_t ptg = uint8_t(xls::kPtgName + 0x40);
    if (hasOwner_) {
      const SpreadSheetFormulaToken* parent = token->Parent();
      const SpreadSheetFormulaToken* t = token;
      while (XlsIsExactly<SpreadSheetFormulaToken>(parent)) {
        t = parent;
        parent = parent->Parent();
      }
      int32_t position = 0;
      for (const SpreadSheetFormulaToken* s = t->Prev(); s; s = s->Prev()) ++position;
      XLSFormulaParameterDataTypes type = uint8_t(ParamType::fpdtAuto);
      if (auto* f = dynamic_cast<const SpreadSheetFormulaFunctionToken*>(parent))
        type = XLSFunctionsRepository::GetFormulaParameterType(
            f->Information() ? f->Information()->Token : kNoBiffFunctionToken, position);
      const bool operand = dynamic_cast<const SpreadSheetFormulaOperationToken*>(token->Parent());
      ptg = operand || type != kXlsRV || token->Prev() || token->Next()
                ? uint8_t(xls::kPtgName + 0x20)
                : xls::kPtgName;
    }
    writer_.WriteByte(ptg);
    // The number is 1-based: the name at index 0 is written as 1. A name that does not resolve
    // gets 0xFFFF.
    writer_.WriteWord(defined ? uint16_t(defined->Index() + 1) : 0xFFFF);
    writer_.WriteWord(0);
    return;
  }
  if (auto* op = dynamic_cast<SpreadSheetFormulaOperationToken*>(token)) {
    writer_.WriteByte(uint8_t(int(op->Operation()) + xls::kPtgAdd));
    return;
  }
  if (dynamic_cast<SpreadSheetFormulaParenthesesToken*>(token)) {
    writer_.WriteByte(xls::kPtgParen);
    return;
  }
  if (dynamic_cast<SpreadSheetFormulaNullToken*>(token)) {
    writer_.WriteByte(xls::kPtgMissArg);
    return;
  }
  if (auto* array = dynamic_cast<SpreadSheetFormulaArrayToken*>(token)) {
    writer_.WriteByte(ClassSelected(xls::kPtgArray));
    // The token body is a seven-byte filler that the reader skips. WriteArrayData runs at this
    // point so that the values queue up in the order of their tokens.
    const uint8_t reserved[7] = {};
    writer_.WriteBlock(reserved, 7);
    WriteArrayData(array);
    return;
  }
  if (dynamic_cast<SpreadSheetFormulaErrorValueToken*>(token)) {
    writer_.WriteByte(xls::kPtgErr);
    writer_.WriteByte(
        xls::ErrorCode(static_cast<SpreadSheetFormulaErrorValueToken*>(token)->ErrorCode()));
    return;
  }
  if (auto* integer = dynamic_cast<SpreadSheetFormulaIntegerValueToken*>(token)) {
    // The integer token holds an unsigned 16-bit number: 65535 still fits, while -1 and 65536 are
    // written as doubles.
    if (integer->Value() >= 0 && integer->Value() <= 65535) {
      writer_.WriteByte(xls::kPtgInt);
      writer_.WriteWord(uint16_t(integer->Value()));
    } else {
      writer_.WriteByte(xls::kPtgNum);
      writer_.WriteDouble(double(integer->Value()));
    }
    return;
  }
  if (dynamic_cast<SpreadSheetFormulaFloatValueToken*>(token) ||
      dynamic_cast<SpreadSheetFormulaCurrencyValueToken*>(token)) {
    core::Variant value;
    FormulaError error = FormulaError::ecNone;
    token->GetValue(value, error);
    double d = 0;
    value.TryAsDouble(d);
    writer_.WriteByte(xls::kPtgNum);
    writer_.WriteDouble(d);
    return;
  }
  if (dynamic_cast<SpreadSheetFormulaBooleanValueToken*>(token)) {
    core::Variant value;
    FormulaError error = FormulaError::ecNone;
    token->GetValue(value, error);
    writer_.WriteByte(xls::kPtgBool);
    writer_.WriteByte(value.AsBoolean() ? 1 : 0);
    return;
  }
  if (auto* text = dynamic_cast<SpreadSheetFormulaStringValueToken*>(token)) {
    writer_.WriteByte(xls::kPtgStr);
    WriteShortString(text->Text());
    return;
  }
  // Argument containers, lists and row separators write nothing themselves.
}

// Appends to arrayData_, which Finish writes after the tokens. The format has no rows of different
// length, so rows shorter than the widest one are filled up with nil values.
void XLSFormulaWriter::WriteArrayData(SpreadSheetFormulaToken* array) {
  // The elements row by row: each a container holding one value, rows split by separators.
  std::vector<std::vector<SpreadSheetFormulaToken*>> rows(1);
  for (SpreadSheetFormulaToken* t = array->FirstChild(); t; t = t->Next()) {
    if (dynamic_cast<SpreadSheetFormulaArrayRowSeparator*>(t))
      rows.emplace_back();
    else
      rows.back().push_back(t->FirstChild() ? t->FirstChild() : t);
  }
  size_t columns = 0;
  for (const auto& r : rows) columns = std::max(columns, r.size());
  // An array without elements still counts as one column, so the subtraction below does not wrap
  // and one nil value goes out.
  columns = std::max<size_t>(columns, 1);
  std::vector<uint8_t>& out = arrayData_;
  const auto put16 = [&out](uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
  };
  // Sizes are stored less one: 3 columns and 2 rows give the bytes 02 01 00.
  out.push_back(uint8_t(std::min<size_t>(columns - 1, 255)));
  put16(uint32_t(std::min<size_t>(rows.size() - 1, 65535)));
  for (const auto& r : rows)
    for (size_t c = 0; c < columns; ++c) {
      SpreadSheetFormulaToken* v = c < r.size() ? r[c] : nullptr;
      core::Variant value;
      FormulaError error = FormulaError::ecNone;
      if (v) v->GetValue(value, error);
      if (!v) {
        out.insert(out.end(), 9, 0);  // nil
      } else if (error != FormulaError::ecNone ||
                 dynamic_cast<SpreadSheetFormulaErrorValueToken*>(v)) {
        // The error can come from GetValue or from the token itself, and the one from GetValue is
        // preferred. One code byte and seven zeros fill the 8 bytes that the reader steps over.
        out.push_back(0x10);
        out.push_back(
            xls::ErrorCode(error != FormulaError::ecNone
                               ? error
                               : static_cast<SpreadSheetFormulaErrorValueToken*>(v)->ErrorCode()));
        out.insert(out.end(), 7, 0);
      } else if (dynamic_cast<SpreadSheetFormulaBooleanValueToken*>(v)) {
        out.push_back(0x04);
        out.push_back(value.AsBoolean() ? 1 : 0);
        out.insert(out.end(), 7, 0);
      } else if (auto* s = dynamic_cast<SpreadSheetFormulaStringValueToken*>(v)) {
        const core::String& text = s->Text();
        const size_t n = std::min<size_t>(text.size(), 65535);
        out.push_back(0x02);
        put16(uint32_t(n));
        // The flag 1 marks two-byte characters, so no code page is needed. The text ab gives 02 02
        // 00 01 61 00 62 00.
        out.push_back(1);
        for (size_t i = 0; i < n; ++i) put16(text[i]);
      } else {
        double d = 0;
        value.TryAsDouble(d);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        out.push_back(0x01);
        // Low byte first, whatever the byte order of the machine: 1.0 ends in F0 3F after six
        // zeros.
        for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
      }
    }
}

}  // namespace qv::sheet

// The names of the XLS reader: NAME records (defined names with their sheet scope, the
// print area and titles, function names), NAMECMT comments, the books SUPBOOK lists (this
// workbook, add-in functions, other workbooks as external links) with their EXTERNNAMEs,
// and EXTERNSHEET's sheet references. Names' formulas are read once every name exists.
#include <span>

#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xls/xls_formula_reader.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

// A SUPBOOK's encoded path (MS-XLS VirtualPath) as a file name.
core::String XlsDecodeVirtualPath(const core::String& path) {
  if (path.empty() || path[0] != u'\x01') return path;
  core::String out;
  for (size_t i = 1; i < path.size(); ++i) {
    const char16_t c = path[i];
    switch (c) {
      case u'\x01':
        // A drive, or "@" for a share.
        if (i + 1 < path.size()) {
          ++i;
          out += path[i] == u'@' ? core::String(u"\\\\") : core::String(1, path[i]) + u":";
        }
        break;
      case u'\x02':
      case u'\x03':
        out += u'\\';
        break;
      case u'\x04':
        out += u"..\\";
        break;
      case u'\x05':
        // A URL: its length, then the URL as it stands.
        return out + path.substr(std::min(path.size(), i + 2));
      case u'\x06':
      case u'\x07':
      case u'\x08':
        break;  // the application's start-up and library folders
      default:
        out += c;
        break;
    }
  }
  return out;
}

// A function by its stored name ("_xlfn." and the name for the newer ones); one nobody
// knows is added to the repository as an unknown function, so that it is written back.
SpreadSheetFunctionInfo* XlsFunctionByName(core::StringView text) {
  SpreadSheetFunctionsRepository& functions = SpreadSheetFunctionsRepository::Instance();
  if (SpreadSheetFunctionInfo* info = functions.GetInfoByName(text)) return info;
  constexpr core::StringView prefix = u"_xlfn.";
  const bool newer = text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
  SpreadSheetFunctionInfo* info = functions.AddUnknown(newer ? text.substr(prefix.size()) : text,
                                                       SpreadSheetFunctionType::ftCommon);
  if (newer) info->PrefixID = 1;
  return info;
}

}  // namespace

void SpreadSheetXLSReader::ReadName() {
  const uint16_t options = reader_->WordAt(0);
  const uint8_t length = reader_->ByteAt(3);
  const uint16_t size = reader_->WordAt(4);
  const uint16_t sheet = reader_->WordAt(8);
  reader_->Seek(14);
  const uint8_t textOptions = reader_->ReadByte();
  core::String text = reader_->ReadString(textOptions, length);
  const size_t formulaAt = reader_->Position();
  reader_->Need(size);
  const std::span<const uint8_t> formula = std::span(record_->Data()).subspan(formulaAt);
  CustomSpreadSheet& book = *SpreadSheet();
  SpreadSheetDefinedNames& names = book.DefinedNames();
  // A sheet's name keeps its scope (so that two sheets may each have a "Data").
  SpreadSheetCustomView* scope = sheet > 0 ? BoundSheet(sheet - 1u) : nullptr;
  NameEntry entry;
  entry.Text = text;
  if (options & 0x0020) {
    // A built-in name: its code is its one character.
    const char16_t code = text.empty() ? u'\0' : text[0];
    entry.Text = core::String(1, code);
    auto* table = dynamic_cast<SpreadSheetTableView*>(scope);
    if ((code == u'\x06' || code == u'\x07') && table && size > 0) {
      auto* print = new SpreadSheetDefinedName(&names, entry.Text, table);
      try {
        SpreadSheetDefinedNameFormula parsed(print);
        XLSFormulaReader tokens(*this);
        formulaScope_ = nullptr;
        if (tokens.Read(parsed, formula, size, 0, 0)) print->SetReference(parsed.AsText());
      } catch (const core::Exception&) {
        // A print area the model refuses is dropped.
      }
      if (code == u'\x06')
        SpreadSheetPrintAreasHelper::ImportPrintArea(print);
      else
        SpreadSheetPrintAreasHelper::ImportPrintTitles(print);
    }
    if (code == u'\x0D' && table && size > 0) {
      // The filter database: the sheet's autofilter range, a name of the sheet.
      try {
        entry.Defined = names.Add(core::String(SpreadSheetAutoFilterHelper::kName), {}, scope);
      } catch (const SpreadSheetError&) {
        entry.Defined = nullptr;
      }
      if (entry.Defined)
        nameFormulas_.push_back(
            {entry.Defined, std::vector<uint8_t>(formula.begin(), formula.end())});
    }
    names_.push_back(std::move(entry));
    return;
  }
  if (sheet > 0 && !scope) {
    names_.push_back(std::move(entry));  // a sheet that does not exist
    return;
  }
  // A formula of any size defines the name (a constant takes 2 to 4 bytes: "=5", "=TRUE",
  // an empty text); a name without one may be a function's, and so is one marked as a
  // function's (LibreOffice writes the newer functions so, "_xlfn." and the name with an
  // error for a formula).
  const bool function = (options & 0x0002) &&
                        ((options & 0x0008) ||
                         (text.size() > 6 && core::AsciiEqualsIgnoreCase(
                                                 core::StringView(text).substr(0, 6), u"_xlfn.")));
  if (size > 0 && !function) {
    const uint8_t kind = options & 0xFF;
    if (kind == 0 || kind == 2 || kind == 16) {
      try {
        entry.Defined = names.Add(text, {}, scope);
      } catch (const SpreadSheetError&) {
        entry.Defined = nullptr;  // a name the model refuses (taken, or not a name)
      }
      if (entry.Defined)
        nameFormulas_.push_back(
            {entry.Defined, std::vector<uint8_t>(formula.begin(), formula.end())});
    }
    names_.push_back(std::move(entry));
    return;
  }
  // A name without a formula of its own: a function's name (a workbook's own macro
  // function is marked so), else a name to define later.
  SpreadSheetFunctionsRepository& functions = SpreadSheetFunctionsRepository::Instance();
  if (SpreadSheetFunctionInfo* info = functions.GetInfoByName(text)) {
    entry.Function = info;
    entry.Text = info->Name;
  } else if (options & 0x0002) {
    entry.Function = XlsFunctionByName(text);
    entry.Text = entry.Function->Name;
  } else {
    try {
      entry.Defined = names.Add(text, {}, scope);
    } catch (const SpreadSheetError&) {
      entry.Function = XlsFunctionByName(text);
      entry.Text = entry.Function->Name;
    }
  }
  names_.push_back(std::move(entry));
}

void SpreadSheetXLSReader::RestoreNames() {
  for (auto& [name, formula] : nameFormulas_) {
    try {
      SpreadSheetDefinedNameFormula parsed(name);
      XLSFormulaReader tokens(*this);
      formulaScope_ = nullptr;
      if (tokens.Read(parsed, formula, formula.size(), 0, 0)) name->SetReference(parsed.AsText());
    } catch (const core::Exception&) {
      // A definition the model cannot take leaves the name without one.
    }
  }
  nameFormulas_.clear();
}

void SpreadSheetXLSReader::ReadNameCmt() {
  reader_->Seek(12);
  const uint16_t nameLength = reader_->ReadWord(), commentLength = reader_->ReadWord();
  const uint8_t nameOptions = reader_->ReadByte();
  const core::String name = reader_->ReadString(nameOptions, nameLength);
  const uint8_t commentOptions = reader_->ReadByte();
  const core::String comment = reader_->ReadString(commentOptions, commentLength);
  if (SpreadSheetDefinedName* defined = SpreadSheet()->DefinedNames().GetItemByName(name, nullptr))
    defined->SetComment(comment);
}

void SpreadSheetXLSReader::ReadSupBook() {
  const uint16_t sheets = reader_->WordAt(0), mark = reader_->WordAt(2);
  SupBook book;
  if (mark == xls::kSupBookSelf) {
    book.Type = SupBook::Kind::Self;
  } else if (mark == xls::kSupBookAddIn) {
    book.Type = SupBook::Kind::AddIn;
  } else {
    // Another workbook: its path, then its sheets' names.
    book.Type = SupBook::Kind::External;
    reader_->Seek(4);
    const uint8_t options = reader_->ReadByte();
    const core::String path = XlsDecodeVirtualPath(reader_->ReadString(options, mark));
    // Each name takes 3 bytes at least.
    if (sheets > reader_->Remaining() / 3) XlsCorrupted();
    book.Sheets.reserve(sheets);
    for (uint16_t i = 0; i < sheets; ++i) book.Sheets.push_back(reader_->ReadLongString());
    book.Link = SpreadSheet()->ExternalLinks().Add(path);
  }
  supBooks_.push_back(std::move(book));
}

void SpreadSheetXLSReader::ReadExternName() {
  if (supBooks_.empty()) return;
  SupBook& book = supBooks_.back();
  reader_->Seek(6);
  NameEntry entry;
  entry.Text = reader_->ReadShortString();
  if (book.Type != SupBook::Kind::External) {
    // An add-in's function, or a newer function under "_xlfn.".
    entry.Function = XlsFunctionByName(entry.Text);
    entry.Text = entry.Function->Name;
  }
  book.Names.push_back(std::move(entry));
}

void SpreadSheetXLSReader::ReadExternSheet() {
  const uint16_t count = reader_->ReadWord();
  if (count > reader_->Remaining() / 6) XlsCorrupted();
  externSheets_.clear();
  externSheets_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    ExternSheet entry;
    entry.Book = reader_->ReadWord();
    entry.First = reader_->ReadWord();
    entry.Last = reader_->ReadWord();
    externSheets_.push_back(entry);
  }
}

}  // namespace qv::sheet

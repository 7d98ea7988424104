// Cells: typing, the getter table, date serials, moving, display, the native record;
// cell formulas and their recalculation, formula text records, text measuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_service.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {
namespace {

using CT = SpreadSheetCellDataType;

// The invariant locale for typed texts, whatever the machine's locale.
class CellTestLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::text::FormatSettings s;
    s.ShortDateFormat = u"M/d/yyyy";
    platform::text::SetUserFormatSettings(s);
    book_ = std::make_unique<CustomSpreadSheet>();
  }
  void TearDown() override {
    book_.reset();
    platform::text::ResetUserFormatSettings();
  }
  SpreadSheetTableView& Sheet() { return *book_->ActiveSheetAsTable(); }
  SpreadSheetCell* Cell(StringView a1) { return Sheet().CreateCell(a1); }
  std::unique_ptr<CustomSpreadSheet> book_;
};

TEST_F(CellTestLocale, SetTextTriesErrorTextValueFormulaThenText) {
  struct Case {
    const char16_t* Text;
    CT Type;
  };
  const Case cases[] = {
      {u"#N/A", CT::cdtError},   {u"12.5", CT::cdtFloat},         {u"42", CT::cdtFloat},
      {u"TRUE", CT::cdtBoolean}, {u"1/15/2024", CT::cdtDateTime}, {u"=1+", CT::cdtString},
      {u"=1+2", CT::cdtFormula}, {u"hello", CT::cdtString},       {u"", CT::cdtBlank},
  };
  for (const Case& c : cases) {
    SpreadSheetCell* cell = Cell(u"A1");
    cell->SetText(c.Text);
    EXPECT_EQ(cell->DataType(), c.Type) << core::U8(c.Text);
  }
  SpreadSheetCell* cell = Cell(u"A1");
  cell->SetText(u"#N/A");
  EXPECT_EQ(cell->GetAsError(), SpreadSheetFormulaErrorCode::ecNA);
  cell->SetText(u"=1+");
  EXPECT_EQ(cell->GetAsString(), u"=1+");

  SpreadSheetCell* text = Cell(u"B1");
  text->Style().DataFormat().SetFormatCode(u"@");
  text->SetText(u"123");
  EXPECT_EQ(text->DataType(), CT::cdtString);

  SpreadSheetCell* wrapped = Cell(u"C1");
  EXPECT_FALSE(wrapped->Style().WordWrap());
  wrapped->SetText(u"two\nlines");
  EXPECT_EQ(wrapped->DataType(), CT::cdtString);
  EXPECT_TRUE(wrapped->Style().WordWrap());

  SpreadSheetCell* date = Cell(u"D1");
  date->SetText(u"1/15/2024");
  EXPECT_EQ(date->StyleHandle()->DataFormat()->FormatCodeID(), 14);
}

TEST_F(CellTestLocale, TypedNumbersInTheirOwnFormsKeepTheirValueAndShowAsTyped) {
  struct Case {
    const char16_t* Text;
    double Value;
    const char16_t* Shown;
  };
  const Case cases[] = {
      {u"1,000,000", 1000000, u"1,000,000"},
      {u"(100)", -100, u"-100"},
      {u"10:30:15 PM", (22 * 3600 + 30 * 60 + 15) / 86400.0, u"10:30:15 PM"},
      {u"22:30:15", (22 * 3600 + 30 * 60 + 15) / 86400.0, u"22:30:15"},
      {u"2024-03-15 10:30:15", 45366 + (10 * 3600 + 30 * 60 + 15) / 86400.0,
       u"2024-03-15 10:30:15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Text));
    SpreadSheetCell* cell = Cell(u"A2");
    cell->Style().DataFormat().SetFormatCode(u"General");
    cell->SetText(c.Text);
    const core::Variant v = cell->GetAsVariant();
    const double value = v.Type() == core::VariantType::Date ? v.AsDate() : cell->GetAsFloat();
    EXPECT_EQ(value, c.Value);  // to the second exactly, not cut to nine decimals
    EXPECT_EQ(core::U8(cell->DisplayText()), core::U8(c.Shown));
  }
  // A cell with a format of its own keeps it.
  SpreadSheetCell* kept = Cell(u"A3");
  kept->Style().DataFormat().SetFormatCode(u"0.00");
  kept->SetText(u"1,000");
  EXPECT_EQ(core::U8(kept->DisplayText()), "1000.00");
}

TEST_F(CellTestLocale, ArrayAreaRefusesTypingIntoPart) {
  Cell(u"A1")->SetText(u"=1+1");
  SpreadSheetFormula* formula = Cell(u"A1")->GetAsFormula();
  Sheet().AddArrayFormula(formula, Area{0, 0, 1, 1});
  book_->BeginUpdate();
  book_->EndUpdate();
  EXPECT_THROW(Cell(u"B2")->SetText(u"5"), SpreadSheetCannotChangePartOfArrayError);
  try {
    Cell(u"B1")->SetText(u"5");
  } catch (const SpreadSheetCannotChangePartOfArrayError& e) {
    EXPECT_EQ(core::String(e.Message()), u"You cannot change part of an array.");
  }
  EXPECT_NO_THROW(Cell(u"C3")->SetText(u"5"));
}

TEST_F(CellTestLocale, GetterTableAndDateSerials) {
  SpreadSheetCell* cell = Cell(u"A1");
  cell->SetAsFloat(-2.7);
  EXPECT_EQ(cell->GetAsInteger(), -2);
  cell->SetAsFloat(1.23456);
  EXPECT_EQ(cell->GetAsCurrency(), 12346);
  cell->SetAsFloat(3.9);
  EXPECT_EQ(cell->GetAsError(), SpreadSheetFormulaErrorCode::ecValue);
  EXPECT_TRUE(cell->GetAsBoolean());
  cell->SetAsBoolean(true);
  EXPECT_EQ(cell->GetAsFloat(), 1);
  EXPECT_EQ(cell->GetAsString(), u"TRUE");
  cell->SetAsString(u"x");
  EXPECT_EQ(cell->GetAsFloat(), 0);
  EXPECT_FALSE(cell->GetAsBoolean());
  EXPECT_EQ(cell->GetAsError(), SpreadSheetFormulaErrorCode::ecNone);
  cell->SetAsError(SpreadSheetFormulaErrorCode::ecDivByZero);
  EXPECT_EQ(cell->GetAsString(), u"#DIV/0!");
  EXPECT_EQ(cell->GetAsVariant().AsInteger(), 2);
  cell->Clear();
  EXPECT_TRUE(cell->GetAsVariant().IsNull());

  // 15 January 1900 is 16 in the platform's numbering and 15 as a serial; 1 March 1900
  // is 61 in both (serial 60 is the 29 February the 1900 system counts).
  cell->SetAsDateTime(16);
  EXPECT_EQ(cell->GetAsDateTime(), 15);
  cell->SetAsDateTime(61);
  EXPECT_EQ(cell->GetAsDateTime(), 61);
  EXPECT_THROW(cell->SetAsDateTime(3e6), core::ConvertException);

  SpreadSheetCell* general = Cell(u"B1");
  general->SetAsDateTime(45000);
  EXPECT_EQ(general->StyleHandle()->DataFormat()->FormatCodeID(), 14);
  SpreadSheetCell* withTime = Cell(u"B2");
  withTime->SetAsDateTime(45000.5);
  EXPECT_NE(withTime->StyleHandle()->DataFormat()->FormatCodeID(), 14);
  EXPECT_TRUE(withTime->StyleHandle()->DataFormat()->IsDateTime());
  SpreadSheetCell* money = Cell(u"B3");
  money->Style().DataFormat().SetFormatCodeID(14);
  money->SetAsCurrency(12345);
  EXPECT_EQ(money->StyleHandle()->DataFormat()->FormatCodeID(), 7);
}

TEST_F(CellTestLocale, MovingOntoAnOccupiedCellRaises) {
  SpreadSheetCell* a = Cell(u"A1");
  a->SetAsFloat(1);
  SpreadSheetCell* c = Cell(u"C1");
  c->SetAsFloat(3);
  try {
    a->SetColumnIndex(2);
    FAIL();
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(core::String(e.Message()), u"Cell with \"2\" index already exists");
  }
  EXPECT_EQ(a->ColumnIndex(), 0);
  EXPECT_EQ(c->GetAsFloat(), 3);
  a->SetRowIndex(5);
  EXPECT_EQ(Sheet().GetCell(5, 0), a);
  EXPECT_EQ(Sheet().GetCell(0, 0), nullptr);
  EXPECT_EQ(a->GetAsFloat(), 1);
}

TEST_F(CellTestLocale, DisplayTextZeroValuesAndShowFormulas) {
  SpreadSheetCell* cell = Cell(u"A1");
  cell->SetAsFloat(0.5);
  cell->Style().DataFormat().SetFormatCode(u"0.00");
  EXPECT_EQ(cell->DisplayText(), u"0.50");
  cell->SetAsFloat(0);
  book_->OptionsView().SetZeroValues(false);
  EXPECT_EQ(cell->DisplayText(), u"");
  cell->SetAsBoolean(false);
  EXPECT_EQ(cell->DisplayText(), u"FALSE");
  SpreadSheetCell* formula = Cell(u"B1");
  formula->SetText(u"=2*3");
  EXPECT_EQ(formula->DisplayText(), u"6");
  formula->SetShowFormula(DefaultBoolean::bTrue);
  EXPECT_EQ(formula->DisplayText(), u"=2*3");
}

TEST_F(CellTestLocale, FormulasCalculateAtTheOutermostEndUpdate) {
  book_->BeginUpdate();
  Cell(u"A1")->SetAsFloat(2);
  Cell(u"B1")->SetText(u"=A1*10");
  book_->BeginUpdate();
  Cell(u"A1")->SetAsFloat(3);
  book_->EndUpdate();
  EXPECT_FALSE(Cell(u"B1")->GetAsFormula()->HasResult());
  book_->EndUpdate();
  EXPECT_EQ(Cell(u"B1")->GetAsFloat(), 30);
  Cell(u"A1")->SetAsFloat(4);  // outside a batch: at once
  EXPECT_EQ(Cell(u"B1")->DisplayText(), u"40");

  // A circle warns once, at the end of the batch that made it.
  int warnings = 0;
  try {
    Cell(u"C1")->SetText(u"=D1+1");
    Cell(u"D1")->SetText(u"=C1+1");
  } catch (const SpreadSheetCircularReferencesError&) {
    ++warnings;
  }
  try {
    Cell(u"A1")->SetAsFloat(5);
  } catch (const SpreadSheetCircularReferencesError&) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Cell(u"B1")->GetAsFloat(), 50);
}

TEST_F(CellTestLocale, CrossSheetFormulaAndExchange) {
  auto* sheet2 = static_cast<SpreadSheetTableView*>(book_->AddSheet(u"Data"));
  sheet2->CreateCell(u"A1")->SetAsFloat(7);
  Cell(u"A1")->SetText(u"=data!$A$1*2");
  EXPECT_EQ(Cell(u"A1")->GetAsFloat(), 14);
  EXPECT_EQ(Cell(u"A1")->GetAsFormula()->AsText(), u"=Data!$A$1*2");
  Cell(u"B5")->SetAsString(u"moved");
  Sheet().ExchangeCells(0, 0, 4, 1);
  EXPECT_EQ(Cell(u"A1")->GetAsString(), u"moved");
  EXPECT_EQ(Cell(u"B5")->GetAsFloat(), 14);
  EXPECT_EQ(Cell(u"B5")->GetAsFormula()->Cell(), Cell(u"B5"));
}

TEST_F(CellTestLocale, NativeRecordsRoundTripAndRefuseBadKinds) {
  Cell(u"A1")->SetAsFloat(2.5);
  Cell(u"A2")->SetAsString(u"text");
  Cell(u"A3")->SetAsError(SpreadSheetFormulaErrorCode::ecNA);
  Cell(u"A4")->SetText(u"=A1*2");
  core::MemoryStream stream;
  Writer writer(stream);
  for (const char16_t* a1 : {u"A1", u"A2", u"A3", u"A4"}) Cell(a1)->SaveToStream(writer);
  stream.SetPosition(0);
  Reader reader(stream);
  SpreadSheetFormulaAsTextInfoList formulas(book_.get());
  for (const char16_t* a1 : {u"B1", u"B2", u"B3", u"B4"})
    Cell(a1)->LoadFromStream(reader, &formulas);
  formulas.ResolveReferences();
  EXPECT_EQ(Cell(u"B1")->GetAsFloat(), 2.5);
  EXPECT_EQ(Cell(u"B2")->GetAsString(), u"text");
  EXPECT_EQ(Cell(u"B3")->GetAsError(), SpreadSheetFormulaErrorCode::ecNA);
  // Written for A4 and read into B4: the reference follows (A1 becomes B1).
  EXPECT_EQ(Cell(u"B4")->GetAsFormula()->AsText(), u"=B1*2");

  for (const std::vector<uint8_t>& bad :
       {std::vector<uint8_t>{9}, std::vector<uint8_t>{2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}}) {
    core::MemoryStream s(bad);
    Reader r(s);
    EXPECT_THROW(Cell(u"C1")->LoadFromStream(r, &formulas), SpreadSheetFormatError);
  }
}

// A cell keeps its kind, a stored value's last two bytes and its flags (formula display, a
// private style) side by side in a few bytes: setting one leaves the others as they were.
TEST_F(CellTestLocale, KindRawBytesAndFlagsOfACellStayApart) {
  // A date record as a stream gives it, with the two bytes past the number set.
  const uint8_t kTail[2] = {0xAB, 0xCD};
  std::vector<uint8_t> record = {static_cast<uint8_t>(CT::cdtDateTime)};
  const double serial = 45000.5;
  record.insert(record.end(), reinterpret_cast<const uint8_t*>(&serial),
                reinterpret_cast<const uint8_t*>(&serial) + 8);
  record.insert(record.end(), kTail, kTail + 2);

  struct Case {
    DefaultBoolean Show;
    bool OwnStyle;
  };
  const Case cases[] = {{DefaultBoolean::bDefault, false},
                        {DefaultBoolean::bTrue, true},
                        {DefaultBoolean::bFalse, true},
                        {DefaultBoolean::bTrue, false}};
  // Read through the handle: asking for the style would make a private one.
  auto wraps = [](const SpreadSheetCell* cell) {
    return HasState(cell->StyleHandle()->States(), SpreadSheetCellState::csWordWrap);
  };
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    SpreadSheetCell* cell = Sheet().CreateCell(row, 0);
    SpreadSheetCell* other = Sheet().CreateCell(row, 1);
    ++row;
    cell->SetShowFormula(c.Show);
    if (c.OwnStyle) cell->Style().SetWordWrap(true);
    core::MemoryStream in(record);
    Reader reader(in);
    cell->LoadFromStream(reader, nullptr);
    EXPECT_EQ(cell->DataType(), CT::cdtDateTime);
    EXPECT_EQ(cell->ShowFormula(), c.Show);
    EXPECT_EQ(wraps(cell), c.OwnStyle);

    core::MemoryStream out;
    Writer writer(out);
    cell->SaveToStream(writer);
    EXPECT_EQ(out.Data(), record);

    // Values and their bytes change places; the flags stay with their cells.
    other->SetAsInteger(3);
    cell->ExchangeValues(*other);
    EXPECT_EQ(cell->GetAsInteger(), 3);
    EXPECT_EQ(other->GetAsDateTime(), serial);
    EXPECT_EQ(cell->ShowFormula(), c.Show);
    EXPECT_EQ(other->ShowFormula(), DefaultBoolean::bDefault);
    EXPECT_EQ(wraps(cell), c.OwnStyle);
    EXPECT_FALSE(wraps(other));
    core::MemoryStream moved;
    Writer movedWriter(moved);
    other->SaveToStream(movedWriter);
    EXPECT_EQ(moved.Data(), record);

    // A new value drops the old one's bytes, and the style goes back to a handle.
    other->SetAsFloat(1.5);
    core::MemoryStream plain;
    Writer plainWriter(plain);
    other->SaveToStream(plainWriter);
    EXPECT_EQ(plain.Data().back(), 0);
    cell->Dormant();
    EXPECT_EQ(wraps(cell), c.OwnStyle);
    EXPECT_EQ(cell->ShowFormula(), c.Show);
    EXPECT_EQ(cell->GetAsInteger(), 3);
  }
}

// The sheet keeps the cells' display values beside them: a freed cell's goes with it, so a
// cell made later in its place (the pool gives the slot again) shows its own value.
TEST_F(CellTestLocale, ADisplayValueGoesWithItsCell) {
  SpreadSheetCell* old = Cell(u"A1");
  old->SetAsFloat(5);
  EXPECT_EQ(old->DisplayText(), u"5");
  EXPECT_TRUE(old->HasDisplayValue());
  Cell(u"B1")->SetAsString(u"kept");
  EXPECT_EQ(Cell(u"B1")->DisplayText(), u"kept");
  Sheet().Rows().Items(0)->Cells()->Clear();
  SpreadSheetCell* fresh = Cell(u"C3");
  EXPECT_FALSE(fresh->HasDisplayValue());
  EXPECT_EQ(Sheet().FindCellDisplayValue(fresh), nullptr);
  EXPECT_EQ(Sheet().FindCellDisplayValue(old), nullptr);
  fresh->SetAsFloat(7);
  EXPECT_EQ(fresh->DisplayText(), u"7");
  // A dropped value is made again from the value it has then.
  fresh->DropDisplayValue();
  EXPECT_FALSE(fresh->HasDisplayValue());
  EXPECT_EQ(Sheet().FindCellDisplayValue(fresh), nullptr);
  fresh->SetAsFloat(8);
  EXPECT_EQ(fresh->DisplayText(), u"8");
  fresh->Dormant();
  EXPECT_FALSE(fresh->HasDisplayValue());
  EXPECT_EQ(fresh->DisplayText(), u"8");
}

// Like formulas of three columns, given row by row as a load gives them: each cell gets
// its own column's form, moved to its row, whether the parser makes the keys or a reader
// made them ahead on its own thread (a key of another form is not taken).
TEST_F(CellTestLocale, LikeFormulasOfColumnsReadInTurnKeepTheirOwnForms) {
  const auto text = [](const char16_t* form, int row) {
    core::String out;
    for (const char16_t* c = form; *c; ++c)
      if (*c == u'#')
        out += core::IntToStr(row);
      else
        out += *c;
    return out;
  };
  const std::pair<const char16_t*, const char16_t*> columns[] = {{u"B", u"=A#*2"},
                                                                 {u"C", u"=A#+B#"},
                                                                 {u"D", u"=$A$1-C#"},
                                                                 {u"E", u"=SUM(A:A)+#"},
                                                                 {u"F", u"=SUM($A$5:$A#)"}};
  // What each text parses into alone: an area's corners are ordered for its cell (above
  // row 5 the rows change places).
  CustomSpreadSheet alone;
  const auto parsed = [&](const core::String& a1, const core::String& formula) {
    SpreadSheetCell* cell = alone.ActiveSheetAsTable()->CreateCell(a1);
    cell->SetText(formula);
    return cell->GetAsFormula()->AsText();
  };
  enum class Keys { Parser, Reader, OtherForm };
  for (const Keys keys : {Keys::Parser, Keys::Reader, Keys::OtherForm}) {
    SCOPED_TRACE(static_cast<int>(keys));
    book_ = std::make_unique<CustomSpreadSheet>();
    SpreadSheetFormulaAsTextInfoList list(book_.get());
    std::vector<SpreadSheetFormulaAsTextInfo*> records;
    for (int row = 1; row <= 12; ++row)
      for (const auto& [column, form] : columns) {
        SpreadSheetCell* cell = Cell(core::String(column) + core::IntToStr(row));
        records.push_back(list.Add(cell, text(form, row),
                                   Area{cell->ColumnIndex(), row - 1, cell->ColumnIndex(), row - 1},
                                   false, false));
      }
    if (keys != Keys::Parser) {
      std::thread reader([&] {
        SpreadSheetLikeFormulaKeys made(keys == Keys::Reader
                                            ? SpreadSheetRelativeReferenceForm::Words
                                            : SpreadSheetRelativeReferenceForm::Bracketed);
        for (SpreadSheetFormulaAsTextInfo* record : records)
          record->LikeKey = made.Make(record->Formula, record->Anchor.Y, record->Anchor.X);
      });
      reader.join();
      if (keys == Keys::Reader) {
        // Down a column the key is shared; a text with none has none.
        EXPECT_TRUE(records[0]->LikeKey.Text);
        EXPECT_EQ(records[5]->LikeKey.Text, records[10]->LikeKey.Text);
        EXPECT_NE(records[0]->LikeKey.Text, records[1]->LikeKey.Text);
      }
    }
    list.ResolveReferences();
    for (int row = 1; row <= 12; ++row)
      for (const auto& [column, form] : columns) {
        SpreadSheetFormula* formula =
            Cell(core::String(column) + core::IntToStr(row))->GetAsFormula();
        ASSERT_NE(formula, nullptr) << core::U8(core::String(column)) << row;
        EXPECT_EQ(formula->AsText(),
                  parsed(core::String(column) + core::IntToStr(row), text(form, row)))
            << core::U8(core::String(column)) << row;
      }
  }
}

// Like formulas read from a file hold one chain together, and calculating them leaves it
// so. Each edit, its undo and its redo, made while they share it, leaves every formula
// printing and calculating as its own text typed at its cell does.
TEST_F(CellTestLocale, LikeFormulasShareOneChainThroughEditsUndoAndRedo) {
  constexpr int32_t kRows = 8;
  const auto text = [](int32_t row) {
    const core::String r = core::IntToStr(row);
    return u"=A" + r + u"*D" + r + u"+B" + r;
  };
  struct Edit {
    const char* Name;
    std::function<void(CustomSpreadSheet&)> Apply;
    const char16_t* Untouched;  // where the formula of C8 is after the edit
    bool KeepsShared;           // whether that formula still shares the chain
  };
  const auto at = [](CustomSpreadSheet& book, const char16_t* a1) {
    return book.ActiveSheetAsTable()->CreateCell(a1);
  };
  const Edit edits[] = {
      {"rows inserted above",
       [](CustomSpreadSheet& b) { b.ActiveSheetAsTable()->InsertRows(1, 2); }, u"C10", true},
      {"rows inserted below the formulas",
       [](CustomSpreadSheet& b) { b.ActiveSheetAsTable()->InsertRows(kRows + 6, 2); }, u"C8", true},
      {"a row of formulas deleted",
       [](CustomSpreadSheet& b) { b.ActiveSheetAsTable()->DeleteRows(4, 1); }, u"C7", true},
      {"a column inserted before the inputs",
       [](CustomSpreadSheet& b) { b.ActiveSheetAsTable()->InsertColumns(1, 1); }, u"D8", false},
      {"an input changed", [&](CustomSpreadSheet& b) { at(b, u"D5")->SetAsFloat(100); }, u"C8",
       true},
      {"one formula retyped", [&](CustomSpreadSheet& b) { at(b, u"C4")->SetText(u"=A4-1"); }, u"C8",
       true},
      {"a formula copied", [&](CustomSpreadSheet& b) { at(b, u"C11")->Assign(*at(b, u"C5")); },
       u"C8", true},
      {"a formula cleared", [&](CustomSpreadSheet& b) { at(b, u"C6")->Clear(); }, u"C8", true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    CustomSpreadSheet alone;
    book_ = std::make_unique<CustomSpreadSheet>();
    // Filled as a file is read: in one update.
    for (CustomSpreadSheet* book : {&alone, book_.get()}) {
      book->OptionsBehavior().SetHistory(true);
      book->BeginUpdate();
      for (int32_t row = 1; row <= kRows + 4; ++row) {
        const core::String r = core::IntToStr(row);
        at(*book, (u"A" + r).c_str())->SetAsFloat(row);
        at(*book, (u"B" + r).c_str())->SetAsFloat(0.5 * row);
        at(*book, (u"D" + r).c_str())->SetAsFloat(row % 3);
      }
    }
    SpreadSheetFormulaAsTextInfoList list(book_.get());
    for (int32_t row = 1; row <= kRows; ++row) {
      at(alone, (u"C" + core::IntToStr(row)).c_str())->SetText(text(row));
      list.Add(Cell(u"C" + core::IntToStr(row)), text(row), Area{2, row - 1, 2, row - 1}, false,
               false);
    }
    list.ResolveReferences();
    for (CustomSpreadSheet* book : {&alone, book_.get()}) {
      book->EndUpdate();
      book->History().Clear();
    }
    // The second text's parse is kept for the next ones: from the third on they share it.
    const SpreadSheetFormulaToken* shared = Cell(u"C3")->GetAsFormula()->SharedTokens();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->IsShared());
    for (int32_t row = 3; row <= kRows; ++row)
      EXPECT_EQ(Cell(u"C" + core::IntToStr(row))->GetAsFormula()->SharedTokens(), shared) << row;
    const auto compare = [&](const char* step, bool texts) {
      SCOPED_TRACE(step);
      for (int32_t row = 0; row < kRows + 4; ++row)
        for (int32_t column = 0; column < 6; ++column) {
          SpreadSheetCell* expected = alone.ActiveSheetAsTable()->GetCell(row, column);
          SpreadSheetCell* got = Sheet().GetCell(row, column);
          SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
          ASSERT_EQ(got && got->IsFormula(), expected && expected->IsFormula());
          if (!got) continue;
          EXPECT_EQ(core::U8(got->DisplayText()), core::U8(expected->DisplayText()));
          if (texts && got->IsFormula())
            EXPECT_EQ(core::U8(got->GetAsFormula()->AsText()),
                      core::U8(expected->GetAsFormula()->AsText()));
        }
    };
    compare("read", false);
    // Calculated, read and printed, the formulas still share the chain.
    EXPECT_EQ(core::U8(Cell(u"C8")->GetAsFormula()->AsText()), "=A8*D8+B8");
    EXPECT_EQ(Cell(u"C8")->GetAsFormula()->SharedTokens(), shared);
    for (CustomSpreadSheet* book : {&alone, book_.get()}) edit.Apply(*book);
    compare("edited", false);
    // Calculating what the edit changed (its inputs found from the shared chain) needs no
    // copy, nor do rows that move a formula with its inputs; references that change do.
    ASSERT_TRUE(Cell(edit.Untouched)->IsFormula());
    EXPECT_EQ(Cell(edit.Untouched)->GetAsFormula()->SharedTokens() == shared, edit.KeepsShared);
    compare("edited", true);
    for (CustomSpreadSheet* book : {&alone, book_.get()}) book->History().Undo();
    compare("undone", true);
    for (CustomSpreadSheet* book : {&alone, book_.get()}) book->History().Redo();
    compare("redone", true);
  }
}

// A record's text is written for its anchor, not its cell: a key a reader made at the
// anchor is another cell's and is not taken. Taken, every record would share the first
// one's tokens, parsed at another row.
TEST_F(CellTestLocale, LikeFormulaKeyOfAnotherCellIsNotTaken) {
  SpreadSheetFormulaAsTextInfoList list(book_.get());
  std::vector<SpreadSheetFormulaAsTextInfo*> records;
  for (int row = 1; row <= 8; ++row)
    records.push_back(list.Add(Cell(u"B" + core::IntToStr(row)), core::Point{1, 0},
                               Area{1, row - 1, 1, row - 1}, false, false, u"=A1*2"));
  SpreadSheetLikeFormulaKeys made(SpreadSheetRelativeReferenceForm::Words);
  for (SpreadSheetFormulaAsTextInfo* record : records)
    record->LikeKey = made.Make(record->Formula, record->Anchor.Y, record->Anchor.X);
  list.ResolveReferences();
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(Cell(u"B" + core::IntToStr(row))->GetAsFormula()->AsText(),
              u"=A" + core::IntToStr(row) + u"*2")
        << row;
}

TEST_F(CellTestLocale, FormulaTextRecordsAdaptToTheirCells) {
  SpreadSheetFormulaAsTextInfoList list(book_.get());
  list.Add(Cell(u"A2"), core::Point{0, 0}, Area{0, 0, 0, 0}, false, false, u"=B1");
  list.Add(Cell(u"C1"), u"=D1+1", Area{2, 0, 2, 2}, true, false);
  EXPECT_TRUE(list.HasCell(Cell(u"A2")));
  list.ResolveReferences();
  EXPECT_EQ(Cell(u"A2")->GetAsFormula()->AsText(), u"=B2");
  EXPECT_EQ(Cell(u"C1")->GetAsFormula()->AsText(), u"=D1+1");
  EXPECT_EQ(Cell(u"C2")->GetAsFormula()->AsText(), u"=D2+1");
  EXPECT_EQ(Cell(u"C3")->GetAsFormula()->AsText(), u"=D3+1");

  // Areas outside the sheet or above the cell limit are refused before anything is made.
  SpreadSheetFormulaAsTextInfoList huge(book_.get());
  huge.Add(Cell(u"E1"), u"=1", Area{4, 0, kMaxColumnIndex, kMaxRowIndex}, true, false);
  EXPECT_THROW(huge.ResolveReferences(), SpreadSheetFormatError);
  SpreadSheetFormulaAsTextInfoList outside(book_.get());
  outside.Add(Cell(u"E1"), u"={1}", Area{4, 0, kMaxColumnIndex + 1, 0}, false, true);
  EXPECT_THROW(outside.ResolveReferences(), SpreadSheetFormatError);
  EXPECT_EQ(Sheet().GetCell(1, 4), nullptr);
  // Shared records fill together at most MaxCells cells (the load's cell budget): 26 x
  // 200,000 cells, inside the sheet and below the area limit, pass the budget; two small
  // areas pass a lowered one together.
  SpreadSheetFormulaAsTextInfoList wide(book_.get());
  wide.Add(Cell(u"E1"), u"=1", Area{4, 0, 29, 199999}, true, false);
  EXPECT_THROW(wide.ResolveReferences(), SpreadSheetFormatError);
  EXPECT_EQ(Sheet().GetCell(1, 4), nullptr);
  SpreadSheetFormulaAsTextInfoList two(book_.get());
  two.MaxCells = 10;
  two.Add(Cell(u"G1"), u"=1", Area{6, 0, 6, 5}, true, false);
  two.Add(Cell(u"H1"), u"=2", Area{7, 0, 7, 5}, true, false);
  EXPECT_THROW(two.ResolveReferences(), SpreadSheetFormatError);
  EXPECT_EQ(Sheet().GetCell(1, 6), nullptr);

  SpreadSheetFormulaAsTextInfoList values(book_.get());
  values.Add(Cell(u"F1"), u"=1", Area{}, false, false)->FormulaResult = core::Variant(9.0);
  values.Add(nullptr, core::Point{}, Area{}, false, false, u"=2");
  values.ResolveValues();
  EXPECT_EQ(Cell(u"F1")->GetAsFloat(), 9);
}

// A formula that does not parse loses only itself: its cell keeps the value it had, and
// the other records, resolved one by one or together (a shared record among them), keep
// the results stored with them. The failure is told, or raised once the rest are done.
TEST_F(CellTestLocale, AFormulaThatDoesNotParseLosesOnlyItself) {
  for (const bool together : {false, true})
    for (const bool told : {false, true}) {
      SCOPED_TRACE(testing::Message() << "together " << together << ", told " << told);
      book_ = std::make_unique<CustomSpreadSheet>();
      SpreadSheetFormulaAsTextInfoList list(book_.get());
      list.KeepStoredResults = true;
      std::vector<std::string> messages;
      if (told) list.OnInvalidFormula = [&](StringView m) { messages.push_back(core::U8(m)); };
      const char16_t* const texts[] = {u"=NOSUCHFUNCTION(1)", u"1+", u"=NOSUCHFUNCTION(2)"};
      for (int i = 0; i < 3; ++i) {
        SpreadSheetCell* cell = Sheet().CreateCell(i, 0);
        cell->SetAsFloat(10 + i);
        list.Add(cell, texts[i], Area{}, false, false);
      }
      if (together) list.Add(Cell(u"C1"), u"=5", Area{2, 0, 2, 1}, true, false);
      if (told) {
        list.ResolveReferences();
        EXPECT_EQ(messages, std::vector<std::string>{"The \"1+\" formula is invalid"});
      } else {
        try {
          list.ResolveReferences();
          ADD_FAILURE() << "no error";
        } catch (const SpreadSheetFormulaTextError& e) {
          EXPECT_EQ(core::U8(e.Message()), "The \"1+\" formula is invalid");
        }
      }
      EXPECT_FALSE(Cell(u"A2")->IsFormula());
      EXPECT_EQ(Cell(u"A2")->GetAsFloat(), 11);
      for (const char16_t* a1 : {u"A1", u"A3"}) {
        SCOPED_TRACE(core::U8(a1));
        ASSERT_TRUE(Cell(a1)->IsFormula());
        EXPECT_TRUE(Cell(a1)->GetAsFormula()->HasStoredResult());
      }
      if (together) EXPECT_EQ(Cell(u"C2")->GetAsFormula()->AsText(), u"=5");
    }
}

// Records resolved one by one give each formula the result its cell held (a formula we
// cannot calculate shows it): a cell written twice keeps the first record's result for
// the second record's formula unless that one brings its own, and a cell that held a
// formula before the records were read takes no result from it.
TEST_F(CellTestLocale, RecordsResolvedOneByOneGiveTheirCellsResults) {
  struct Case {
    const char* Name;
    bool FormulaBefore;   // A1 holds a formula of its own first
    bool SecondRecord;    // a second record for A1
    bool SecondOwnValue;  // which brings its own stored result (42)
    const char16_t* Shown;
  };
  const Case cases[] = {
      {"one record", false, false, false, u"10"},
      {"written twice", false, true, false, u"10"},
      {"written twice, own result", false, true, true, u"42"},
      {"formula before", true, false, false, u"#NAME?"},
      {"formula before, written twice", true, true, false, u"#NAME?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    book_ = std::make_unique<CustomSpreadSheet>();
    book_->BeginUpdate();
    book_->SetState(SpreadSheetState::sssReadingCells, true);
    SpreadSheetFormulaAsTextInfoList list(book_.get());
    list.KeepStoredResults = true;
    if (c.FormulaBefore) Cell(u"A1")->SetText(u"=NOSUCHFUNCTION(0)");
    if (!c.FormulaBefore) Cell(u"A1")->SetAsFloat(10);
    Cell(u"B1")->SetAsFloat(20);
    list.Add(Cell(u"A1"), u"=NOSUCHFUNCTION(1)", Area{}, false, false);
    list.Add(Cell(u"B1"), u"=NOSUCHFUNCTION(B2)", Area{}, false, false);
    if (c.SecondRecord) {
      SpreadSheetFormulaAsTextInfo* second =
          list.Add(Cell(u"A1"), u"=NOSUCHFUNCTION(2)", Area{}, false, false);
      if (c.SecondOwnValue) {
        second->HasStoredResult = true;
        second->StoredValue = core::Variant(42.0);
      }
    }
    list.ResolveReferences();
    book_->SetState(SpreadSheetState::sssReadingCells, false);
    book_->EndUpdate();
    book_->FormulaController().Calculate();
    ASSERT_TRUE(Cell(u"A1")->IsFormula());
    EXPECT_EQ(Cell(u"A1")->GetAsFormula()->AsText(),
              c.SecondRecord ? u"=NOSUCHFUNCTION(2)" : u"=NOSUCHFUNCTION(1)");
    Cell(u"A1")->DropDisplayValue();
    EXPECT_EQ(core::U8(Cell(u"A1")->DisplayText()), core::U8(String(c.Shown)));
    Cell(u"B1")->DropDisplayValue();
    EXPECT_EQ(core::U8(Cell(u"B1")->DisplayText()), "20");
    // B2 is B1's input: its change drops the result kept for B1.
    Cell(u"B2")->SetAsFloat(1);
    book_->FormulaController().CalculateChanges();
    Cell(u"B1")->DropDisplayValue();
    EXPECT_EQ(core::U8(Cell(u"B1")->DisplayText()), "#NAME?");
  }
}

// Records of one formula down a column (written for each row, as files without shared
// formulas hold them) take one another's tokens: every formula reads, prints and
// calculates as its own text parsed alone does, past rows whose numbers grow a digit,
// beside texts that only look alike (quoted text, absolute parts, function and sheet
// names, a defined name that reads as a cell), and after rows are inserted and deleted.
// A shared record's copies take the master's tokens and follow the same edits.
TEST_F(CellTestLocale, RecordsOfOneFormulaDownAColumnReadAsEachTextAlone) {
  constexpr int32_t kRows = 14;
  const auto texts = [](int32_t r) {
    const std::u16string n = core::IntToStr(r);
    return std::vector<std::u16string>{
        u"=A" + n + u"*D" + n + u"+B" + n,
        u"=SUM($A$1:A" + n + u")",
        u"=IF(A" + n + u">5,\"A" + n + u"\"&B" + n + u",C" + n + u"/2)",
        u"=Data!A" + n + u"+LOG10(A" + n + u")",
        u"=AB" + n,
        u"=$A" + n + u"+A$1-A" + n + u":A" + core::IntToStr(r + 1) + u" A" + n,
        u"=SUM(2:2)+COUNT(A:A)",  // whole rows and columns are relative too
    };
  };
  const auto fill = [&](CustomSpreadSheet& book, bool records, bool cellLikeName) {
    auto& sheet = *book.ActiveSheetAsTable();
    auto& data = *static_cast<SpreadSheetTableView*>(book.AddSheet(u"Data"));
    // A name no file should hold but one may: it reads as the cell of its text.
    if (cellLikeName) book.DefinedNames().AddOrSet(u"AB12", u"=500", nullptr);
    for (int32_t r = 1; r <= kRows; ++r) {
      sheet.CreateCell(r - 1, 0)->SetAsFloat(r);
      sheet.CreateCell(r - 1, 1)->SetAsFloat(2 * r);
      sheet.CreateCell(r - 1, 3)->SetAsFloat(3);
      sheet.CreateCell(r - 1, 27)->SetAsFloat(100 + r);
      data.CreateCell(r - 1, 0)->SetAsFloat(10 * r);
    }
    SpreadSheetFormulaAsTextInfoList list(&book);
    for (int32_t r = 1; r <= kRows; ++r) {
      const std::vector<std::u16string> row = texts(r);
      for (size_t k = 0; k < row.size(); ++k) {
        SpreadSheetCell* cell = sheet.CreateCell(r - 1, 5 + static_cast<int32_t>(k));
        if (records)
          list.Add(cell, row[k], Area{}, false, false);
        else
          cell->SetText(row[k]);
      }
      if (!records) sheet.CreateCell(r - 1, 13)->SetText(u"=A" + core::IntToStr(r) + u"+$D$1");
    }
    if (records) {
      list.Add(sheet.CreateCell(0, 13), u"=A1+$D$1", Area{13, 0, 13, kRows - 1}, true, false);
      list.ResolveReferences();
    }
    book.FormulaController().Calculate();
  };
  for (const bool cellLikeName : {false, true}) {
    SCOPED_TRACE(cellLikeName ? "with a name like a cell" : "without names");
    CustomSpreadSheet alone;
    book_ = std::make_unique<CustomSpreadSheet>();
    fill(alone, false, cellLikeName);
    fill(*book_, true, cellLikeName);
    const auto compare = [&](const char* step) {
      SCOPED_TRACE(step);
      SpreadSheetTableView& a = *alone.ActiveSheetAsTable();
      for (int32_t row = 0; row < kRows + 2; ++row)
        for (int32_t column = 5; column <= 13; ++column) {
          SpreadSheetCell* expected = a.GetCell(row, column);
          SpreadSheetCell* got = Sheet().GetCell(row, column);
          SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
          ASSERT_EQ(got != nullptr && got->IsFormula(),
                    expected != nullptr && expected->IsFormula());
          if (!got || !got->IsFormula()) continue;
          EXPECT_EQ(core::U8(got->GetAsFormula()->AsText()),
                    core::U8(expected->GetAsFormula()->AsText()));
          EXPECT_EQ(core::U8(got->DisplayText()), core::U8(expected->DisplayText()));
        }
    };
    compare("read");
    // J12 reads the name where there is one, else the cell AB12.
    EXPECT_EQ(Cell(u"J12")->GetAsFloat(), cellLikeName ? 500 : 112);
    EXPECT_EQ(Cell(u"J13")->GetAsFloat(), 113);
    for (CustomSpreadSheet* book : {&alone, book_.get()})
      book->ActiveSheetAsTable()->InsertRows(2, 2);
    compare("rows inserted");
    for (CustomSpreadSheet* book : {&alone, book_.get()})
      book->ActiveSheetAsTable()->DeleteRows(6, 3);
    compare("rows deleted");
    Cell(u"A1")->SetAsFloat(-4);
    alone.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsFloat(-4);
    compare("value changed");
  }
}

// Formulas that take their tokens from another formula whose areas mix an absolute and a
// relative end (records of one formula, records anchored at another cell, a shared
// record's copies, copied cells) are ordered for their own cell: each prints, calculates
// and follows inserted rows and columns as its own text parsed there does.
TEST_F(CellTestLocale, CopiedAreasWithAnAbsoluteEndReadAsEachTextAlone) {
  constexpr int32_t kCount = 9;
  struct Case {
    const char* Name;
    bool DownAColumn;
    std::u16string (*Text)(int32_t index);
    const char16_t* SixthText;  // the text of the sixth cell, its corners swapped
  };
  const Case cases[] = {
      {"down a column", true,
       [](int32_t r) { return u"=SUM(V" + core::IntToStr(r + 1) + u":V$5)"; }, u"=SUM(V$5:V6)"},
      {"across a row", false,
       [](int32_t c) { return u"=SUM(" + std::u16string(1, char16_t(u'A' + c)) + u"30:$E30)"; },
       u"=SUM($E30:F30)"},
  };
  enum class Way { Records, Anchored, Shared, Copied };
  for (const Case& test : cases)
    for (const Way way : {Way::Records, Way::Anchored, Way::Shared, Way::Copied}) {
      SCOPED_TRACE(testing::Message() << test.Name << ", way " << static_cast<int>(way));
      const auto at = [&](CustomSpreadSheet& book, int32_t i) {
        return book.ActiveSheetAsTable()->CreateCell(test.DownAColumn ? i : 0,
                                                     test.DownAColumn ? 0 : i);
      };
      CustomSpreadSheet alone;
      book_ = std::make_unique<CustomSpreadSheet>();
      for (CustomSpreadSheet* book : {&alone, book_.get()}) {
        SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
        for (int32_t i = 0; i < kCount + 2; ++i) {
          sheet.CreateCell(i, 21)->SetAsFloat(i + 1);
          sheet.CreateCell(29, i)->SetAsFloat(10 * (i + 1));
        }
      }
      for (int32_t i = 0; i < kCount; ++i) at(alone, i)->SetText(test.Text(i));
      SpreadSheetFormulaAsTextInfoList list(book_.get());
      const core::Point first{0, 0};
      const Area all = test.DownAColumn ? Area{0, 0, 0, kCount - 1} : Area{0, 0, kCount - 1, 0};
      switch (way) {
        case Way::Records:
          for (int32_t i = 0; i < kCount; ++i)
            list.Add(at(*book_, i), test.Text(i), Area{}, false, false);
          break;
        case Way::Anchored:
          for (int32_t i = 0; i < kCount; ++i)
            list.Add(at(*book_, i), first, Area{}, false, false, test.Text(0));
          break;
        case Way::Shared:
          list.Add(at(*book_, 0), test.Text(0), all, true, false);
          break;
        case Way::Copied:  // from the last cell, its corners swapped, back over the tie
          at(*book_, kCount - 1)->SetText(test.Text(kCount - 1));
          for (int32_t i = 0; i < kCount - 1; ++i) at(*book_, i)->Assign(*at(*book_, kCount - 1));
          break;
      }
      list.ResolveReferences();
      const auto compare = [&](const char* step) {
        SCOPED_TRACE(step);
        alone.FormulaController().Calculate();
        book_->FormulaController().Calculate();
        for (int32_t row = 0; row < kCount + 2; ++row)
          for (int32_t column = 0; column < kCount + 2; ++column) {
            SpreadSheetCell* expected = alone.ActiveSheetAsTable()->GetCell(row, column);
            SpreadSheetCell* got = Sheet().GetCell(row, column);
            if (!expected || !expected->IsFormula()) continue;
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            ASSERT_TRUE(got && got->IsFormula());
            EXPECT_EQ(core::U8(got->GetAsFormula()->AsText()),
                      core::U8(expected->GetAsFormula()->AsText()));
            EXPECT_EQ(core::U8(got->DisplayText()), core::U8(expected->DisplayText()));
          }
      };
      compare("read");
      EXPECT_EQ(core::U8(at(*book_, 5)->GetAsFormula()->AsText()), core::U8(test.SixthText));
      for (CustomSpreadSheet* book : {&alone, book_.get()})
        book->ActiveSheetAsTable()->InsertRows(0, 1);
      compare("a row inserted");
      for (CustomSpreadSheet* book : {&alone, book_.get()})
        book->ActiveSheetAsTable()->InsertColumns(0, 1);
      compare("a column inserted");
    }
}

// A cell formula whose result is one computed value keeps that value alone: read as a
// value, a text, an error or the whole result, during a calculation (formulas reading it,
// a circle, iterations) and after, it is what the result stack gave.
TEST_F(CellTestLocale, AResultOfOneValueReadsAsItsWholeResult) {
  const auto check = [&](const char* step,
                         std::vector<std::pair<const char16_t*, std::string>> want) {
    SCOPED_TRACE(step);
    for (const auto& [a1, text] : want) {
      SCOPED_TRACE(core::U8(a1));
      SpreadSheetFormula* formula = Cell(a1)->GetAsFormula();
      ASSERT_NE(formula, nullptr);
      EXPECT_TRUE(formula->HasResult());
      EXPECT_EQ(core::U8(Cell(a1)->DisplayText()), text);
      EXPECT_EQ(core::U8(formula->GetResultValueAsText()), text);
      const core::Variant value = formula->GetValue();
      const FormulaError error = formula->ActualErrorCode();
      // The whole result, made when asked, reads the same and leaves the formula so.
      SpreadSheetFormulaResult* whole = formula->ResultValue();
      ASSERT_NE(whole, nullptr);
      EXPECT_EQ(core::U8(whole->ValueAsText()), text);
      EXPECT_EQ(whole->ErrorCode(), error);
      EXPECT_EQ(core::U8(FormulaValueToText(formula->GetValue(), u'.')),
                core::U8(FormulaValueToText(value, u'.')));
      EXPECT_EQ(core::U8(Cell(a1)->DisplayText()), text);
    }
  };
  Cell(u"A1")->SetAsFloat(2);
  Cell(u"B1")->SetText(u"=A1*3");
  Cell(u"C1")->SetText(u"=B1+1");
  Cell(u"D1")->SetText(u"=1/0");
  Cell(u"E1")->SetText(u"=\"x\"&B1");
  Cell(u"F1")->SetText(u"=SUM(B1:C1)/2");
  Cell(u"G1")->SetText(u"=IF(C1>5,D1,B1)");
  check("typed", {{u"B1", "6"},
                  {u"C1", "7"},
                  {u"D1", "#DIV/0!"},
                  {u"E1", "x6"},
                  {u"F1", "6.5"},
                  {u"G1", "#DIV/0!"}});
  Cell(u"A1")->SetAsFloat(1);
  check("an input changed",
        {{u"B1", "3"}, {u"C1", "4"}, {u"E1", "x3"}, {u"F1", "3.5"}, {u"G1", "3"}});
  // A circle through such results is still found, and an iteration counts as before.
  EXPECT_THROW(
      {
        Cell(u"H1")->SetText(u"=I1*2");
        Cell(u"I1")->SetText(u"=H1+1");
      },
      SpreadSheetCircularReferencesError);
  Cell(u"H1")->SetAsFloat(0);
  book_->OptionsBehavior().IterativeCalculation = true;
  book_->OptionsBehavior().SetIterativeCalculationMaxCount(5);
  Cell(u"J1")->SetText(u"=J1+B1");
  book_->FormulaController().Calculate();
  check("iterated", {{u"B1", "3"}, {u"I1", "1"}, {u"J1", "15"}});
}

TEST_F(CellTestLocale, MeasureSizeAndRowHeights) {
  SpreadSheetCell* empty = Cell(u"A1");
  int32_t width = -1;
  SpreadSheetTextService::MeasureSize(*empty, nullptr, nullptr, &width);
  EXPECT_EQ(width, 0);
  SpreadSheetCell* one = Cell(u"B1");
  one->SetAsString(u"x");
  int32_t oneHeight = 0;
  SpreadSheetTextService::MeasureSize(*one, nullptr, &oneHeight, nullptr);
  ASSERT_GT(oneHeight, 1);
  SpreadSheetCell* three = Cell(u"C1");
  three->SetText(u"a\nb\nc");  // word wrap turned on: three rows
  int32_t threeHeight = 0;
  SpreadSheetTextService::MeasureSize(*three, nullptr, &threeHeight, nullptr);
  EXPECT_EQ(threeHeight - 1, 3 * (oneHeight - 1));
  SpreadSheetCell* unwrapped = Cell(u"D2");
  unwrapped->SetAsString(u"a\r\nb\rc\n");  // no wrap: shown on one line
  int32_t unwrappedHeight = 0;
  SpreadSheetTextService::MeasureSize(*unwrapped, nullptr, &unwrappedHeight, nullptr);
  EXPECT_EQ(unwrappedHeight, oneHeight);
  // A height alone keeps no display value (the measure after a load asks it of every cell).
  EXPECT_FALSE(one->HasDisplayValue());
  EXPECT_FALSE(unwrapped->HasDisplayValue());
  // A number shown as text by a format with a line break is measured by its lines.
  SpreadSheetCell* broken = Cell(u"H1");
  broken->SetAsFloat(7);
  broken->Style().DataFormat().SetFormatCode(u"0\"\n\"0");
  broken->Style().SetWordWrap(false);
  int32_t brokenHeight = 0;
  SpreadSheetTextService::MeasureSize(*broken, nullptr, &brokenHeight, nullptr);
  const int32_t measuredWithout = brokenHeight;
  EXPECT_EQ(measuredWithout - 1, 2 * (oneHeight - 1));
  broken->DisplayValue();
  SpreadSheetTextService::MeasureSize(*broken, nullptr, &brokenHeight, nullptr);
  EXPECT_EQ(brokenHeight, measuredWithout);
  // The breaks stay in the text (exports, the clipboard); the grid leaves them out.
  EXPECT_EQ(unwrapped->DisplayText(), u"a\r\nb\rc\n");
  EXPECT_EQ(unwrapped->DrawnText(), u"abc");
  EXPECT_EQ(three->DrawnText(), u"a\nb\nc");
  // A number is one line in its font, whatever its format shows.
  SpreadSheetCell* number = Cell(u"G1");
  number->SetAsFloat(1234.5);
  number->Style().DataFormat().SetFormatCode(u"@");
  int32_t numberHeight = 0;
  SpreadSheetTextService::MeasureSize(*number, nullptr, &numberHeight, nullptr);
  EXPECT_EQ(numberHeight, oneHeight);
  number->Style().Font().SetSize(30);
  SpreadSheetTextService::MeasureSize(*number, nullptr, &numberHeight, nullptr);
  EXPECT_GT(numberHeight, oneHeight);
  number->Clear();
  Sheet().MergedCells().Add(Area{3, 0, 4, 0});
  int32_t h = -1, w = -1;
  SpreadSheetTextService::MeasureSize(*Cell(u"E1"), nullptr, &h, &w);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(w, 0);
  Sheet().UpdateRowHeights();
  EXPECT_EQ(Sheet().Rows().Items(0)->Size(), std::max(20, threeHeight));
  String rtf = u"x";
  EXPECT_FALSE(SpreadSheetTextService::Current().GetAsRTF(*one, rtf));
  EXPECT_TRUE(rtf.empty());
}

// A row's height taken from its styles' line heights is the height measuring each cell gives,
// on rows of every kind: fonts and sizes, borders, wrap, line breaks in texts and formats,
// formulas and their results, merges, custom heights; also where a pass over the rows keeps
// the line heights of the styles it met (more styles than it keeps).
TEST_F(CellTestLocale, RowHeightsEqualTheMeasureOfEveryCell) {
  const auto measured = [](SpreadSheetTableRow& row) {
    int32_t result = 0;
    for (SpreadSheetCell* cell = row.FirstCell(); cell; cell = cell->Next()) {
      int32_t height = 0;
      SpreadSheetTextService::MeasureSize(*cell, nullptr, &height, nullptr);
      result = std::max(result, height);
    }
    return result;
  };
  struct Case {
    const char* Name;
    std::function<void(int32_t row)> Fill;
  };
  const auto at = [this](int32_t row, int32_t column) { return Sheet().CreateCell(row, column); };
  Sheet().Columns().CreateColumn(1)->SetSize(30);
  const Case cases[] = {
      {"numbers and texts",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(1.5);
         at(r, 1)->SetAsString(u"text");
         at(r, 2)->SetAsInteger(7);
         at(r, 3)->SetAsBoolean(true);
       }},
      {"fonts and sizes on one row",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(1);
         at(r, 1)->SetAsString(u"big");
         at(r, 1)->Style().Font().SetSize(26);
         at(r, 2)->SetAsString(u"bold");
         at(r, 2)->Style().Font().SetStyle(FontStyles(FontStyle::fsBold));
         at(r, 3)->SetAsFloat(2);
         at(r, 3)->Style().Font().SetName(u"DejaVu Serif");
         at(r, 3)->Style().Font().SetSize(15);
       }},
      {"larger font first, then the default",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(3);
         at(r, 0)->Style().Font().SetSize(20);
         at(r, 1)->SetAsFloat(4);
       }},
      {"thick bottom border",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(1);
         at(r, 0)
             ->Style()
             .GetBorder(Border::bBottom)
             .SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
       }},
      {"wrapped text in a narrow column",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(1);
         at(r, 1)->SetAsString(u"several words that wrap over lines");
         at(r, 1)->Style().SetWordWrap(true);
       }},
      {"justified text",
       [&](int32_t r) {
         at(r, 1)->SetAsString(u"justified words over lines");
         at(r, 1)->Style().SetAlignVert(SpreadSheetDataAlignVert::ssavJustify);
       }},
      {"line breaks without wrap", [&](int32_t r) { at(r, 0)->SetAsString(u"a\r\nb\nc"); }},
      {"line breaks wrapped",
       [&](int32_t r) {
         at(r, 0)->SetAsString(u"a\nb\nc");
         at(r, 0)->Style().SetWordWrap(true);
       }},
      {"a format with a line break",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(7);
         at(r, 0)->Style().DataFormat().SetFormatCode(u"0\"\n\"0");
       }},
      {"formulas: number, text, error",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(2);
         at(r, 1)->SetText(u"=A1*3");
         at(r, 2)->SetText(u"=\"x\"&\"y\"");
         at(r, 3)->SetText(u"=1/0");
       }},
      {"a formula shown as its text",
       [&](int32_t r) {
         at(r, 0)->SetText(u"=2*3");
         at(r, 0)->SetShowFormula(DefaultBoolean::bTrue);
         at(r, 0)->Style().Font().SetSize(24);
       }},
      {"a formula's text with a line break",
       [&](int32_t r) { at(r, 0)->SetText(u"=\"a\"&CHAR(10)&\"b\""); }},
      {"blank styled cells",
       [&](int32_t r) {
         at(r, 0)->Style().Font().SetSize(18);
         at(r, 1)->SetAsFloat(1);
       }},
      {"merged over columns",
       [&](int32_t r) {
         at(r, 0)->SetAsString(u"merged");
         at(r, 0)->Style().Font().SetSize(22);
         at(r, 2)->SetAsFloat(5);
         Sheet().MergedCells().Add(Area{0, r, 1, r});
       }},
      {"merged over rows",
       [&](int32_t r) {
         at(r, 0)->SetAsString(u"tall");
         at(r, 0)->Style().Font().SetSize(22);
         at(r, 1)->SetAsFloat(5);
         Sheet().MergedCells().Add(Area{0, r, 0, r + 1});
       }},
      {"a custom height",
       [&](int32_t r) {
         at(r, 0)->SetAsFloat(9);
         at(r, 0)->Style().Font().SetSize(16);
         Sheet().Rows().CreateRow(r)->SetSize(50);
       }},
      {"a style of its own in every column, the largest font in the middle",
       [&](int32_t r) {
         for (int32_t c = 0; c < 20; ++c) {
           at(r, c)->SetAsFloat(c);
           at(r, c)->Style().Font().SetSize(c == 10 ? 40 : 6 + c);
         }
       }},
  };
  int32_t row = 0;
  std::vector<int32_t> rows;
  for (const Case& c : cases) {
    c.Fill(row);
    rows.push_back(row);
    row += 3;  // a merge over rows reaches the next one
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    SpreadSheetTableRow& r = *Sheet().Rows().Items(rows[i]);
    EXPECT_EQ(r.ContentHeight(), measured(r));
    EXPECT_GT(r.ContentHeight(), 0);
  }
  {
    // Twice: the first round keeps the line heights, the second takes them.
    const SpreadSheetRowMeasurePass pass;
    for (int round = 0; round < 2; ++round)
      for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].Name << ", pass round " << round);
        SpreadSheetTableRow& r = *Sheet().Rows().Items(rows[i]);
        EXPECT_EQ(r.ContentHeight(), measured(r));
      }
  }
  // With every formula shown as its text, the formulas' rows are measured by that text.
  Sheet().Options().ToggleShowFormulas();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    SpreadSheetTableRow& r = *Sheet().Rows().Items(rows[i]);
    EXPECT_EQ(r.ContentHeight(), measured(r));
  }
}

// The shown text a walk over the cells makes without keeping it is the text the kept display
// value holds, and the text the format itself makes of the value, for numbers and formula
// results in General, with and without colours, literals or conditions around the word, in
// other formats, and zeros hidden or shown.
TEST_F(CellTestLocale, ShownTextMadeForAWalkIsTheDisplayValuesText) {
  const double numbers[] = {1,    -2.5,  0.1,           1.0 / 3, 123456789012.0,
                            1e11, -1e11, 99999999999.5, 1.5e-10, 2e-9,
                            1e-5, 1e300, -4.9e-324,     0,       12345.678901234};
  const char16_t* const formats[] = {u"General",          u"[Red]General", u"General\" kg\"",
                                     u"[>5]General;0.00", u"0.00",         u"@",
                                     u"d/m/yyyy"};
  const auto check = [](SpreadSheetCell* cell, bool zero) {
    SpreadSheetNumberFormatResult scratch;
    SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
    cell->DropDisplayValue();
    const SpreadSheetNumberFormatResult& made = cell->FormatDisplayValue(scratch, type);
    const String text = made.Text;
    const DefaultBoolean isText = made.IsText;
    const Color color = made.Color;
    EXPECT_EQ(text, cell->DisplayValue().FormattedValue.Text);
    EXPECT_EQ(isText, cell->DisplayValue().FormattedValue.IsText);
    EXPECT_EQ(color, cell->DisplayValue().FormattedValue.Color);
    EXPECT_EQ(type, cell->DisplayValueDataType());
    // A number's text is the format's own (a zero and a date go that way in any case).
    const core::Variant value = cell->GetAsVariant();
    if (zero || value.Type() != core::VariantType::Double ||
        (cell->IsFormula() && cell->GetAsFormula()->ActualErrorCode() != FormulaError::ecNone))
      return;
    SpreadSheetNumberFormatResult byFormat;
    cell->StyleHandle()->DataFormat()->Format(value, SpreadSheetCellDataType::cdtFloat, byFormat,
                                              cell->GetFormatSettings());
    EXPECT_EQ(text, byFormat.Text);
    EXPECT_EQ(isText, byFormat.IsText);
    EXPECT_EQ(color, byFormat.Color);
  };
  for (bool zeros : {true, false}) {
    book_->OptionsView().SetZeroValues(zeros);
    for (const char16_t* format : formats) {
      int32_t row = 0;
      for (double number : numbers) {
        SCOPED_TRACE(testing::Message() << core::U8(format) << " " << number << " zeros " << zeros);
        SpreadSheetCell* plain = Sheet().CreateCell(row, 0);
        plain->SetAsFloat(number);
        plain->Style().DataFormat().SetFormatCode(format);
        check(plain, number == 0);
        // The same number as a formula's result, and a result of arithmetic (0.1 + 0.2).
        SpreadSheetCell* formula = Sheet().CreateCell(row, 1);
        formula->SetText(u"=A" + core::IntToStr(row + 1) + u"*1");
        formula->Style().DataFormat().SetFormatCode(format);
        check(formula, number == 0);
        ++row;
      }
      SpreadSheetCell* sum = Sheet().CreateCell(row, 1);
      sum->SetText(u"=0.1+0.2");
      sum->Style().DataFormat().SetFormatCode(format);
      check(sum, false);
      SpreadSheetCell* error = Sheet().CreateCell(row + 1, 1);
      error->SetText(u"=1/0");
      error->Style().DataFormat().SetFormatCode(format);
      check(error, false);
    }
  }
}

TEST_F(CellTestLocale, DefaultStyleEditsReachEveryDefaultCell) {
  SpreadSheetCell* cell = Cell(u"A1");
  cell->SetAsFloat(1);
  SpreadSheetCellStyleHandle* handle = cell->StyleHandle();
  book_->DefaultCellStyle().Font().SetSize(20);
  EXPECT_EQ(cell->StyleHandle(), handle);  // the same handle, changed in place
  EXPECT_EQ(cell->StyleHandle()->Font()->Size, 20);
  book_->DefaultCellStyle().Reset();
  EXPECT_EQ(cell->StyleHandle()->Font()->Size, 11);
  // A new style equal to the default is the default.
  SpreadSheetCell* other = Cell(u"B1");
  other->Style().Font().SetSize(20);
  other->Style().Font().SetSize(11);
  EXPECT_EQ(other->StyleHandle(), book_->CellStyles().DefaultStyle());
}

TEST_F(CellTestLocale, PackFreesWhatHoldsNothing) {
  Cell(u"A1")->SetAsFloat(1);
  Cell(u"C3");  // blank, default style
  Sheet().Rows().CreateRow(7);
  Sheet().Pack();
  EXPECT_EQ(Sheet().GetCell(2, 2), nullptr);
  EXPECT_EQ(Sheet().Rows().Items(7), nullptr);
  EXPECT_EQ(Sheet().Columns().Items(2), nullptr);
  EXPECT_NE(Sheet().GetCell(0, 0), nullptr);
  EXPECT_EQ(Sheet().Dimensions(), (Area{0, 0, 0, 0}));
}

TEST_F(CellTestLocale, RichTextRunsFollowTheCellFontOnACopy) {
  SpreadSheetFontHandle* font = book_->CellStyles().Fonts().DefaultFont();
  auto* rich = new SpreadSheetFormattedSharedString(u"ab");
  rich->Runs().Add(1, font);
  SpreadSheetCell* a = Cell(u"A1");
  SpreadSheetCell* b = Cell(u"B1");
  a->SetAsSharedString(book_->StringTable().Add(rich));
  b->SetAsSharedString(a->GetAsSharedString());
  a->Style().Font().SetSize(14);
  auto* moved = static_cast<SpreadSheetFormattedSharedString*>(a->GetAsSharedString());
  auto* kept = static_cast<SpreadSheetFormattedSharedString*>(b->GetAsSharedString());
  EXPECT_NE(moved, kept);
  EXPECT_EQ(moved->Runs().GetItem(0)->FontHandle()->Size, 14);
  EXPECT_EQ(kept->Runs().GetItem(0)->FontHandle()->Size, 11);
  String rtf = u"x";
  EXPECT_FALSE(a->GetAsRTF(rtf));
  EXPECT_TRUE(rtf.empty());
}

}  // namespace
}  // namespace qv::sheet

// Hyperlinks of a worksheet: values of three kinds, the list with its cell index, the look
// on the cells, the native records, the undo command and following a link.
#include "spreadsheet/model/hyperlinks.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/text/case_mapping.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using Assigned = SpreadSheetHyperlinkAssignedValue;
using Kind = SpreadSheetHyperlinkValueType;

// The colour hyperlink texts take (a deep blue, as office suites show links).
constexpr Color kHyperlinkTextColour = 0x00C16305;

// Gives a flag as its integer type, so it can be set with |= and cleared with & and ~ in
// AssignedValues.
constexpr SpreadSheetHyperlinkAssignedValues HyperlinkBit(Assigned v) {
  return static_cast<SpreadSheetHyperlinkAssignedValues>(v);
}

// Unit by unit, so positions found in it hold in the original.
String HyperlinkLower(StringView text) {
  // Searches run on the lowered copy and cuts on the original, as the mail SetValue does, so a
  // mapping that changed the length would shift the cuts.
  return platform::text::ToLowerBuffer(text);
}

// Left and Top stop at 0, but Right and Bottom may go down to -1. That keeps an unset area unset:
// {-1,-1,-1,-1} becomes {0,0,-1,-1}, which HyperlinkAreaWellFormed rejects because Right is less
// than Left. Clamping all four to 0 would turn it into the first cell.
Area HyperlinkClamped(const Area& a) {
  return Area{std::clamp(a.Left, 0, kMaxColumnIndex), std::clamp(a.Top, 0, kMaxRowIndex),
              std::clamp(a.Right, -1, kMaxColumnIndex), std::clamp(a.Bottom, -1, kMaxRowIndex)};
}

bool HyperlinkAreaWellFormed(const Area& a) {
  return a.Left >= 0 && a.Top >= 0 && a.Right >= a.Left && a.Bottom >= a.Top;
}

// Without apostrophes and double quotes, in lower case.
String HyperlinkStripped(StringView text) {
  // Lets a typed reference match a built one whether or not the sheet caption is quoted: 'My
  // Sheet'!A1 and my sheet!a1 both end as my sheet!a1.
  String result;
  for (char16_t c : text)
    if (c != u'\'' && c != u'"') result += c;
  return HyperlinkLower(result);
}

// Takes off one leading equals sign at most; "==A1" becomes "=A1", and an empty text stays empty.
String HyperlinkWithoutEquals(StringView text) {
  return String(!text.empty() && text[0] == u'=' ? text.substr(1) : text);
}

CustomSpreadSheet* HyperlinkBook(SpreadSheetTableView* view) {
  return view ? view->SpreadSheet() : nullptr;
}

}  // namespace

// ---- Data objects -------------------------------------------------------------------------

std::unique_ptr<SpreadSheetHyperlinkData> SpreadSheetHyperlinkData::Clone() const {
  // Each kind overrides this to make an object of its own class, so a copy held through the base
  // pointer keeps its kind and its extra fields.
  auto copy = std::make_unique<SpreadSheetHyperlinkData>();
  copy->Assign(this);
  return copy;
}

// A null source leaves the object as it is.
void SpreadSheetHyperlinkData::Assign(const SpreadSheetHyperlinkData* source) {
  if (!source) return;
  AssignedValues = source->AssignedValues;
  DisplayText = source->DisplayText;
  ScreenTip = source->ScreenTip;
  Value = source->Value;
}

// The stored DisplayText counts only while its flag is set; otherwise the link shows its value,
// which for the derived kinds is built by their own GetValue.
String SpreadSheetHyperlinkData::GetDisplayText(SpreadSheetTableView* view) {
  return HasValue(AssignedValues, Assigned::havDisplayText) ? DisplayText : GetValue(view);
}

String SpreadSheetHyperlinkData::GetValue(SpreadSheetTableView*) {
  return Value;
}

void SpreadSheetHyperlinkData::SetValue(SpreadSheetTableView*, StringView text) {
  Value = String(text);
}

// The order of the reads must match SaveToStream, and the mask keeps the three lowest flag bits.
// The derived kinds call this first and then read their own fields, so a field added here moves
// theirs in the stream too.
void SpreadSheetHyperlinkData::LoadFromStream(CustomSpreadSheet&, Reader& reader) {
  DisplayText = reader.ReadWideString();
  ScreenTip = reader.ReadWideString();
  Value = reader.ReadWideString();
  AssignedValues = reader.ReadByte() & 7;
}

void SpreadSheetHyperlinkData::SaveToStream(CustomSpreadSheet& book, Writer& writer) {
  // Has to come before any writing: for a document reference it clears pointers to a sheet or name
  // that has left the workbook, and the derived SaveToStream reads captions through those pointers
  // right after this call.
  Validate(book);
  writer.WriteWideString(DisplayText);
  writer.WriteWideString(ScreenTip);
  writer.WriteWideString(Value);
  writer.WriteByte(AssignedValues & 7);
}

std::unique_ptr<SpreadSheetHyperlinkData> SpreadSheetHyperlinkDocumentReference::Clone() const {
  auto copy = std::make_unique<SpreadSheetHyperlinkDocumentReference>();
  copy->Assign(this);
  return copy;
}

void SpreadSheetHyperlinkDocumentReference::Assign(const SpreadSheetHyperlinkData* source) {
  SpreadSheetHyperlinkData::Assign(source);
  // A source of another kind supplies the common fields alone; the target fields here then keep
  // their values.
  if (auto* s = dynamic_cast<const SpreadSheetHyperlinkDocumentReference*>(source)) {
    TargetArea = s->TargetArea;
    Name = s->Name;
    Sheet = s->Sheet;
  }
}

// Looks the two pointers up by address in the workbook's lists without following them, and sets to
// null the ones not found. Methods that use Sheet or Name after time has passed, such as GetValue,
// Execute and SaveToStream, rely on this having run first.
void SpreadSheetHyperlinkDocumentReference::Validate(CustomSpreadSheet& book) {
  if (Sheet) {
    bool found = false;
    for (int32_t i = 0; i < book.SheetCount() && !found; ++i)
      found = book.Sheets(i) == static_cast<SpreadSheetCustomView*>(Sheet);
    if (!found) Sheet = nullptr;
  }
  if (Name) {
    SpreadSheetDefinedNames& names = book.DefinedNames();
    bool found = false;
    for (int32_t i = 0; i < names.Count() && !found; ++i) found = names.GetName(i) == Name;
    if (!found) Name = nullptr;
  }
}

// A name is enough by itself, since its area is looked up when the link is followed. Without one,
// a sheet is needed and an area that clamping leaves unchanged, so an area reaching past the last
// row or column is not valid.
bool SpreadSheetHyperlinkDocumentReference::IsValid() const {
  return Name || (Sheet && HyperlinkAreaWellFormed(TargetArea) &&
                  HyperlinkClamped(TargetArea) == TargetArea);
}

String SpreadSheetHyperlinkDocumentReference::ReferenceText(SpreadSheetTableView* view,
                                                            bool r1c1) const {
  String text;
  // With no sheet of its own the reference belongs to the view. The caption is put in front just
  // when the target is not the view asked for, so a link within one sheet reads as a bare area,
  // and a null view with a Sheet set gives the caption too.
  SpreadSheetTableView* sheet = Sheet ? Sheet : view;
  const bool otherSheet = sheet && sheet != view;
  // The caption is quoted only where it has to be.
  SpreadSheetReferenceAsString::Build(
      text, otherSheet ? SpreadSheetReferenceAsString::BuildViewReference(sheet) : String(),
      TargetArea, r1c1, 0, 0);
  return text;
}

// The text comes from the first source that holds: the name's caption, the area as text, or the
// text last set. Building it afresh lets it follow a renamed name or sheet and the workbook's R1C1
// setting.
String SpreadSheetHyperlinkDocumentReference::GetValue(SpreadSheetTableView* view) {
  if (CustomSpreadSheet* book = HyperlinkBook(view ? view : Sheet)) Validate(*book);
  String text;
  if (Name) {
    text = Name->Caption();
  } else if (IsValid()) {
    CustomSpreadSheet* book = HyperlinkBook(view ? view : Sheet);
    text = ReferenceText(view, book && book->OptionsView().R1C1Reference());
  } else {
    text = Value;
  }
  // The leading equals sign is what SpreadSheetHyperlink::SetValue recognises a reference by, so
  // the returned text can be set again and keeps its kind.
  if (text.empty() || text[0] != u'=') text.insert(text.begin(), u'=');
  return text;
}

String SpreadSheetHyperlinkDocumentReference::GetDisplayText(SpreadSheetTableView* view) {
  String text = SpreadSheetHyperlinkData::GetDisplayText(view);
  // An assigned display text is shown as written, even if it begins with an equals sign; only the
  // text derived from the value loses it.
  return HasValue(AssignedValues, Assigned::havDisplayText) ? text : HyperlinkWithoutEquals(text);
}

// Keeps the raw text in Value whatever happens next, then tries to resolve it to an area or a
// defined name. Text that can't be resolved leaves no target, but GetValue still returns it, and
// SpreadSheetHyperlink::Assign can try again once there is a workbook.
void SpreadSheetHyperlinkDocumentReference::SetValue(SpreadSheetTableView* view, StringView text) {
  Value = HyperlinkWithoutEquals(text);
  Sheet = nullptr;
  Name = nullptr;
  TargetArea = Area{-1, -1, -1, -1};
  CustomSpreadSheet* book = HyperlinkBook(view);
  // Without a view there is no workbook to parse against, so the reference stays as text with its
  // target unset.
  if (!book) return;
  SpreadSheetFakeFormula formula(&book->FormulaController());
  std::unique_ptr<SpreadSheetAbstractFormulaParser> parser =
      book->FormulaController().CreateParser();
  if (parser && parser->ParseFormula(u"=" + Value, &formula) && formula.ErrorIndex() == 0) {
    SpreadSheetFormulaToken* token = formula.Tokens();
    // Parentheses around the reference are looked through.
    while (token && token->HasChildren() && !token->Next() && token->FirstChild() &&
           !token->FirstChild()->Next() && !dynamic_cast<SpreadSheetFormulaReferenceToken*>(token))
      token = token->FirstChild();
    // Two kinds of token give a target: a cell reference and a defined name. Any other formula,
    // such as a sum of two cells, leaves Sheet and Name null and so ends in the reset below.
    if (auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(token)) {
      LinkedObject* sheet = nullptr;
      Area area;
      if (reference->GetArea(sheet, area)) {
        Sheet = dynamic_cast<SpreadSheetTableView*>(sheet);
        // A reference that yields no worksheet is taken to mean the link's own sheet. Sheet must
        // be filled in here, because IsValid does not accept an area without one.
        if (!Sheet) Sheet = view;
        TargetArea = area;
      }
    } else if (auto* name = dynamic_cast<SpreadSheetFormulaDefinedNameToken*>(token)) {
      Name = name->ResolveDefinedName();
      // The area is a mere filler when a name is the target: IsValid passes on the name, and
      // Execute replaces the area with the one the name refers to.
      if (Name) TargetArea = Area{0, 0, 0, 0};
    }
  }
  if (IsValid()) {
    CheckDisplayTextAssigned(view);
  } else {
    Sheet = nullptr;
    Name = nullptr;
    TargetArea = Area{-1, -1, -1, -1};
  }
}

// Drops the display text flag when the text is no more than the reference itself, in A1 or R1C1
// form, ignoring quotes and letter case. The shown text is then derived from the value and follows
// later changes of it. References through a name are left out.
void SpreadSheetHyperlinkDocumentReference::CheckDisplayTextAssigned(SpreadSheetTableView* view) {
  if (Name || !HyperlinkAreaWellFormed(TargetArea) || HyperlinkClamped(TargetArea) != TargetArea ||
      (!Sheet && !view))
    return;
  const String shown = HyperlinkStripped(DisplayText);
  if (shown == HyperlinkStripped(ReferenceText(view, false)) ||
      shown == HyperlinkStripped(ReferenceText(view, true)))
    AssignedValues &= static_cast<uint8_t>(~HyperlinkBit(Assigned::havDisplayText));
}

void SpreadSheetHyperlinkDocumentReference::Execute(SpreadSheetTableView* view) {
  CustomSpreadSheet* book = HyperlinkBook(view ? view : Sheet);
  if (!book) return;
  Validate(*book);
  if (!IsValid()) return;
  Area area = TargetArea;
  SpreadSheetTableView* target = Sheet ? Sheet : view;
  // The name is resolved at the moment of the jump, so the link goes where the name points now. A
  // name that is not a plain cell reference ends the jump without an error.
  if (Name) {
    LinkedObject* sheet = nullptr;
    if (!Name->IsCellReference(area, sheet)) return;
    if (auto* s = dynamic_cast<SpreadSheetTableView*>(sheet)) target = s;
  }
  if (!target) return;
  // The target sheet is made active before its selection changes, so the selection is made on the
  // sheet the user is then looking at.
  book->SetActiveSheet(target);
  SpreadSheetTableViewSelection& selection = target->Selection();
  if (area.Left == area.Right && area.Top == area.Bottom)
    selection.SelectCell(area.Top, area.Left);
  else
    selection.Add(area);
}

std::unique_ptr<SpreadSheetHyperlinkData> SpreadSheetHyperlinkEMailReference::Clone() const {
  auto copy = std::make_unique<SpreadSheetHyperlinkEMailReference>();
  copy->Assign(this);
  return copy;
}

void SpreadSheetHyperlinkEMailReference::Assign(const SpreadSheetHyperlinkData* source) {
  SpreadSheetHyperlinkData::Assign(source);
  if (auto* s = dynamic_cast<const SpreadSheetHyperlinkEMailReference*>(source))
    Subject = s->Subject;
}

// Puts the address and subject back into one text, the reverse of SetValue. A subject of blanks
// counts as none.
String SpreadSheetHyperlinkEMailReference::GetValue(SpreadSheetTableView*) {
  String text = u"mailto:" + Value;
  const String subject = core::Trim(Subject);
  if (!subject.empty()) text += u"?subject=" + subject;
  return text;
}

// Splits the text by searching a lowered copy and cutting the original, so letter case is kept. In
// "MailTo:Office?Subject=Plan" the subject mark is found at 13 and is 9 long, so Subject starts at
// 22 and is "Plan"; the 7 units of the prefix then come off the front, leaving "Office".
void SpreadSheetHyperlinkEMailReference::SetValue(SpreadSheetTableView*, StringView source) {
  const String text = core::Trim(source);
  const String lower = HyperlinkLower(text);
  static constexpr StringView kSubject = u"?subject=";
  static constexpr StringView kMailTo = u"mailto:";
  const size_t subjectAt = lower.find(kSubject);
  String address = subjectAt == String::npos ? text : text.substr(0, subjectAt);
  Subject = subjectAt == String::npos ? String() : text.substr(subjectAt + kSubject.size());
  const size_t mailAt = HyperlinkLower(address).find(kMailTo);
  if (mailAt != String::npos) address = address.substr(mailAt + kMailTo.size());
  Value = address;
}

void SpreadSheetHyperlinkEMailReference::LoadFromStream(CustomSpreadSheet& book, Reader& reader) {
  SpreadSheetHyperlinkData::LoadFromStream(book, reader);
  Subject = reader.ReadWideString();
}

void SpreadSheetHyperlinkEMailReference::SaveToStream(CustomSpreadSheet& book, Writer& writer) {
  SpreadSheetHyperlinkData::SaveToStream(book, writer);
  writer.WriteWideString(Subject);
}

// Names and sheets are stored by caption and looked up again here, so the workbook must already
// hold them when its hyperlinks load. One that can't be found leaves its pointer null, and
// GetValue may then fall back to the stored text.
void SpreadSheetHyperlinkDocumentReference::LoadFromStream(CustomSpreadSheet& book,
                                                           Reader& reader) {
  SpreadSheetHyperlinkData::LoadFromStream(book, reader);
  TargetArea = reader.ReadRect();
  Name = nullptr;
  Sheet = nullptr;
  if (reader.ReadBoolean()) {
    const String name = reader.ReadWideString();
    SpreadSheetDefinedNames& names = book.DefinedNames();
    for (int32_t i = 0; i < names.Count() && !Name; ++i)
      if (names.GetName(i)->Caption() == name) Name = names.GetName(i);
  }
  // The caption follows in the stream only after a true flag, so it must be read exactly then, or
  // the fields behind it would be read from the wrong place.
  if (reader.ReadBoolean())
    Sheet = dynamic_cast<SpreadSheetTableView*>(book.GetSheetByName(reader.ReadWideString()));
}

void SpreadSheetHyperlinkDocumentReference::SaveToStream(CustomSpreadSheet& book, Writer& writer) {
  SpreadSheetHyperlinkData::SaveToStream(book, writer);
  writer.WriteRect(TargetArea);
  writer.WriteBoolean(Name != nullptr);
  if (Name) writer.WriteWideString(Name->Caption());
  writer.WriteBoolean(Sheet != nullptr);
  if (Sheet) writer.WriteWideString(Sheet->GetCaption());
}

// ---- Hyperlink ----------------------------------------------------------------------------

SpreadSheetHyperlink::SpreadSheetHyperlink(SpreadSheetHyperlinks* owner)
    : data_(std::make_unique<SpreadSheetHyperlinkData>()), owner_(owner) {}

// Deleting a link is itself the user's delete operation: it records the undo command, takes the
// look off the cells and leaves the list. A link whose owner_ was cleared beforehand, as Discard
// and the list's destructor do, skips all of that.
SpreadSheetHyperlink::~SpreadSheetHyperlink() {
  if (containerOwner_) containerOwner_->HyperlinkFreed(this);
  if (!owner_) return;
  SpreadSheetHyperlinks* owner = owner_;
  SpreadSheetTableView* view = owner->View();
  const bool record = view && !view->IsDestroying();
  SpreadSheetHistory* history = record ? &view->SpreadSheet()->History() : nullptr;
  try {
    // The outer action gathers the link's command and the style changes into one undo step.
    if (history) history->BeginAction(&SpreadSheetHistoryChangeHyperlinkAction::Create);
    // Recorded while the link is still in the list, because the command reads its index, area and
    // data at construction.
    owner->RecordChange(this, SpreadSheetHistoryChangeHyperlinkCommand::Change::Deleted);
    if (!HistoryInProcess()) ResetStyle();
  } catch (...) {
    // A failed record or style reset must not keep the hyperlink alive.
  }
  // Runs even when the block above threw. The index and the list hold plain pointers, and one left
  // behind would point at freed memory.
  owner->IndexRemove(this);
  owner->Unlink(this);
  owner_ = nullptr;
  if (history) {
    // A destructor is noexcept by default, so an exception that got out of here would end the
    // program.
    try {
      history->EndAction();
    } catch (...) {
    }
  }
  // Goes through the local pointer, since owner_ has been cleared by now.
  owner->Changed();
}

bool SpreadSheetHyperlink::HistoryInProcess() const {
  SpreadSheetTableView* view = View();
  return view && view->SpreadSheet()->History().InProcess();
}

SpreadSheetTableView* SpreadSheetHyperlink::View() const {
  return owner_ ? owner_->View() : nullptr;
}

// area_ keeps what the caller gave, while users of the link work with this clamped form. An area
// that runs past the last row is cut at the sheet's edge here.
Area SpreadSheetHyperlink::GetArea() const {
  return HyperlinkClamped(area_);
}

bool SpreadSheetHyperlink::IsAreaCorrect() const {
  return HyperlinkAreaWellFormed(GetArea());
}

bool SpreadSheetHyperlink::Contains(int32_t row, int32_t column) const {
  const Area a = GetArea();
  return column >= a.Left && column <= a.Right && row >= a.Top && row <= a.Bottom;
}

void SpreadSheetHyperlink::Changed() {
  if (owner_) owner_->Changed();
}

void SpreadSheetHyperlink::SetAreaCore(const Area& area) {
  // The link must leave the index first: IndexAdd does nothing for a link still marked as indexed,
  // so lookups would go on searching the old area's blocks. No history is written here, which is
  // why loading and undo can use it.
  if (owner_) owner_->IndexRemove(this);
  area_ = area;
  if (owner_) owner_->IndexAdd(this);
}

void SpreadSheetHyperlink::SetArea(const Area& area) {
  if (area == area_) return;
  // The command copies the link's state when it is made, so it has to be added before the area
  // changes; afterwards undo would restore the new area.
  if (owner_) owner_->RecordChange(this, SpreadSheetHistoryChangeHyperlinkCommand::Change::Changed);
  BeginChange();
  SetAreaCore(area);
  Changed();
}

void SpreadSheetHyperlink::SetAssignedValues(SpreadSheetHyperlinkAssignedValues value) {
  if (value == data_->AssignedValues) return;
  BeginChange();
  data_->AssignedValues = value;
  Changed();
}

String SpreadSheetHyperlink::DisplayText() const {
  // With no display text assigned, the content of the area's top left cell wins over the link's
  // own text, because that is what the user sees there.
  if (!HasValue(data_->AssignedValues, Assigned::havDisplayText) && View()) {
    const Area a = GetArea();
    if (SpreadSheetCell* cell = View()->GetCell(a.Top, a.Left); cell && !cell->IsEmpty())
      return cell->DisplayText();
  }
  return data_->GetDisplayText(View());
}

void SpreadSheetHyperlink::SetDisplayText(StringView value) {
  // Equal text alone is not enough to stop: if the flag is unset the text was not in force, and
  // setting it now must turn the flag on and write the cell.
  if (value == data_->DisplayText && HasValue(data_->AssignedValues, Assigned::havDisplayText))
    return;
  BeginChange();
  data_->DisplayText = String(value);
  data_->AssignedValues |= HyperlinkBit(Assigned::havDisplayText);
  ApplyStyle();
  Changed();
}

String SpreadSheetHyperlink::ScreenTip() const {
  // A tip can still be stored while its flag is off; it is then reported as empty.
  return HasValue(data_->AssignedValues, Assigned::havScreenTip) ? data_->ScreenTip : String();
}

void SpreadSheetHyperlink::SetScreenTip(StringView value) {
  if (value == data_->ScreenTip && HasValue(data_->AssignedValues, Assigned::havScreenTip)) return;
  BeginChange();
  data_->ScreenTip = String(value);
  data_->AssignedValues |= HyperlinkBit(Assigned::havScreenTip);
  Changed();
}

String SpreadSheetHyperlink::Value() const {
  return data_->GetValue(View());
}

// Replaces the data object when the kind changes. The common fields move over, but those of one
// kind, such as a mail subject or a target area, are dropped. A call with the current kind keeps
// the object, and with it those fields.
void SpreadSheetHyperlink::SetKind(Kind kind) {
  if (kind == data_->Kind()) return;
  std::unique_ptr<SpreadSheetHyperlinkData> data;
  switch (kind) {
    case Kind::hvtReference:
      data = std::make_unique<SpreadSheetHyperlinkDocumentReference>();
      break;
    case Kind::hvtEMail:
      data = std::make_unique<SpreadSheetHyperlinkEMailReference>();
      break;
    default:
      data = std::make_unique<SpreadSheetHyperlinkData>();
      break;
  }
  data->AssignedValues = data_->AssignedValues;
  data->DisplayText = data_->DisplayText;
  data->ScreenTip = data_->ScreenTip;
  data->Value = data_->Value;
  data->CheckDisplayTextAssigned(View());
  data_ = std::move(data);
}

// Compared exactly: paths and addresses may differ only in letter case.
void SpreadSheetHyperlink::SetValue(StringView value) {
  if (value == Value() && HasValue(data_->AssignedValues, Assigned::havValue)) return;
  BeginChange();
  // The text decides the kind: "mailto:" anywhere in it, in any letter case, makes a mail link,
  // else a leading equals sign makes a reference, else it is a file or web page. So "=B2" is a
  // reference and "report.ods" a file.
  const String lower = HyperlinkLower(value);
  SetKind(lower.find(u"mailto:") != String::npos
              ? Kind::hvtEMail
              : (!value.empty() && value[0] == u'=' ? Kind::hvtReference : Kind::hvtFileOrWebPage));
  // Comes after SetKind because this call is virtual, and the text must be split or parsed by the
  // new kind's rules.
  data_->SetValue(View(), value);
  data_->AssignedValues |= HyperlinkBit(Assigned::havValue);
  ApplyStyle();
  Changed();
}

// Counts from the head of the list, so the cost grows with the position. A link without an owner
// gives 0.
int32_t SpreadSheetHyperlink::Index() const {
  int32_t index = 0;
  for (SpreadSheetHyperlink* p = owner_ ? owner_->first_ : nullptr; p && p != this; p = p->next_)
    ++index;
  return index;
}

void SpreadSheetHyperlink::SetIndex(int32_t index) {
  if (!owner_) return;
  index = std::clamp(index, 0, owner_->count_ - 1);
  if (owner_->count_ <= 1 || index == Index()) return;
  // The link is taken out before the new neighbour is looked up, so the index counts the remaining
  // links. Moving A in A, B, C to 2 leaves B, C, where item 2 is null, and Link then appends: B,
  // C, A. Moving C to 0 finds A and gives C, A, B.
  owner_->Unlink(this);
  owner_->Link(this, owner_->GetItem(index));
  // FindItem settles overlaps by order number, so the numbers must follow the new positions.
  owner_->Renumber();
  Changed();
}

void SpreadSheetHyperlink::Assign(const SpreadSheetHyperlink& source) {
  if (&source == this) return;
  BeginChange();
  // Has to run while the area is still the old one; after SetAreaCore the old cells would keep the
  // link's underline and colour.
  ResetStyle();
  SetAreaCore(source.area_);
  SetKind(source.data_->Kind());
  data_->Assign(source.data_.get());
  // A reference made away from the workbook (the dialog's copy) is resolved here.
  if (auto* reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(data_.get());
      reference && !reference->IsValid() && View()) {
    // SetValue may clear the display text flag when that text merely repeats the reference. The
    // mask restores all other flags from the saved value and keeps the display text flag only if
    // it was set before and is still set after the parsing.
    const SpreadSheetHyperlinkAssignedValues assigned = reference->AssignedValues;
    reference->SetValue(View(), reference->Value);
    reference->AssignedValues =
        assigned & (reference->AssignedValues | ~HyperlinkBit(Assigned::havDisplayText));
  }
  ApplyStyle();
  Changed();
}

// Trades the link's area and data for the caller's, so a second call with the same variables puts
// the first state back; the undo command is built on this. It writes no history and leaves the
// cell styles alone.
void SpreadSheetHyperlink::Exchange(Area& area, std::unique_ptr<SpreadSheetHyperlinkData>& data) {
  const Area old = area_;
  SetAreaCore(area);
  area = old;
  std::swap(data_, data);
  // Other methods use data_ without a null check, so a null handed in is replaced by an empty
  // object.
  if (!data_) data_ = std::make_unique<SpreadSheetHyperlinkData>();
  Changed();
}

// Gives the cells the look of a link and, where needed, their text. It does nothing while the
// workbook loads or reads, or while undo or redo runs, so those operations don't get extra cell
// changes from here.
void SpreadSheetHyperlink::ApplyStyle() {
  SpreadSheetTableView* view = View();
  if (!view || !IsAreaCorrect() || view->SpreadSheet()->IsLoading() ||
      view->SpreadSheet()->HasState(SpreadSheetState::sssReading) || HistoryInProcess())
    return;
  const Area a = GetArea();
  view->BeginUpdate();
  try {
    const String shown = DisplayText();
    SpreadSheetCell* first = view->GetCell(a.Top, a.Left);
    // An assigned display text overwrites the first cell. Without one, the text is written only
    // into a cell that is missing or empty, so existing content such as a formula survives.
    if (HasValue(data_->AssignedValues, Assigned::havDisplayText) ||
        ((!first || first->IsEmpty()) && !shown.empty()))
      view->CreateCell(a.Top, a.Left)->SetAsString(shown);  // kept as written
    SpreadSheetTableViewEnumCellStylesHelper helper(view);
    helper.PrepareToSave(a);
    helper.ProcessArea(a, [](SpreadSheetCellStyle& style, int32_t, int32_t, const Area&) {
      SpreadSheetCellFont& font = style.Font();
      // The underline and the colour are set inside one style update, so they count as one change
      // of the style.
      style.BeginUpdate();
      font.SetStyle(WithStyle(font.Style(), FontStyle::fsUnderline, true));
      font.SetColor(kHyperlinkTextColour);
      style.EndUpdate();
    });
  } catch (...) {
    // The sheet's update must be closed on the error path as well, or the sheet would stay in its
    // updating state.
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

// Sets the complete font back to the workbook's default, not just the underline and colour, across
// the whole area.
void SpreadSheetHyperlink::ResetStyle() {
  SpreadSheetTableView* view = View();
  if (!view || !IsAreaCorrect() || view->IsDestroying()) return;
  const Area a = GetArea();
  SpreadSheetFontHandle* font = view->SpreadSheet()->DefaultCellStyle().Font().GetHandle();
  view->BeginUpdate();
  try {
    SpreadSheetTableViewEnumCellStylesHelper helper(view);
    helper.ProcessArea(a, [font](SpreadSheetCellStyle& style, int32_t, int32_t, const Area&) {
      style.Font().SetHandle(font);
    });
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

namespace {

// A scheme before ":" (two letters or more, so "C:" is a drive), lower-cased; empty when
// the text names no scheme.
String HyperlinkScheme(const String& text) {
  const size_t colon = text.find(u':');
  // A colon at position 0 or 1 can't end a scheme, so "C:\docs" counts as a path, while "file:"
  // has its colon at 4.
  if (colon == String::npos || colon < 2) return String();
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // The first character must be a letter; later ones may also be digits, plus, minus or a dot. A
    // slash before the colon therefore means a path, as in "docs/a:b".
    if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
      return String();
  }
  return HyperlinkLower(text.substr(0, colon));
}

// %XX escapes of a file URL's path.
String HyperlinkDecodePercent(const String& text) {
  // The decoded bytes are gathered as UTF-8 and converted once at the end, because one character
  // may take several escapes: "%C3%A9" yields two bytes that together are a single letter.
  std::string bytes;
  const std::string utf8 = core::U8(text);
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto hex = [](char c) {
      return c >= '0' && c <= '9'
                 ? c - '0'
                 : (c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
    };
    // An escape needs two hex digits after the sign; otherwise the sign is copied as it stands, as
    // in "100%". For "%20" the sum is 2 * 16 + 0 = 32, a space.
    if (utf8[i] == '%' && i + 2 < utf8.size() && hex(utf8[i + 1]) >= 0 && hex(utf8[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(utf8[i + 1]) * 16 + hex(utf8[i + 2]));
      i += 2;
    } else {
      bytes += utf8[i];
    }
  }
  return core::U16(bytes);
}

// A regular file that is neither a program nor a script nor a desktop entry.
bool HyperlinkOpenableDocument(const std::filesystem::path& path) {
  // The error code form doesn't throw: a missing or unreadable path simply counts as not openable.
  // Directories and devices fail the regular file test.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  // One execute bit, be it the owner's, the group's or the others', is enough to refuse the file,
  // whatever its extension.
  if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
      perms::none)
    return false;
  static const char* const kRefused[] = {
      ".desktop",  ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".fish", ".py",  ".pl",     ".rb",
      ".php",      ".js",  ".jar",  ".exe", ".com", ".bat", ".cmd",  ".msi", ".vbs",    ".ps1",
      ".appimage", ".run", ".bin",  ".deb", ".rpm", ".so",  ".lnk",  ".scr", ".command"};
  std::string extension = path.extension().string();
  // Lower case makes "Setup.EXE" match ".exe". The parameter is an unsigned char because
  // std::tolower is undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::none_of(std::begin(kRefused), std::end(kRefused),
                      [&](const char* e) { return extension == e; });
}

// Declined is kept apart from Refused because Execute ends quietly when the user says no, but
// throws when the target can't be opened.
enum class HyperlinkOpening : uint8_t { Opened, Declined, Refused };

// Web and mail addresses go to the desktop; a local document after a question; nothing
// else (another scheme, a program, a script) is opened.
HyperlinkOpening HyperlinkOpenOutside(const String& value) {
  const auto done = [](bool opened) {
    return opened ? HyperlinkOpening::Opened : HyperlinkOpening::Refused;
  };
  const String target = core::Trim(value);
  const String scheme = HyperlinkScheme(target);
  if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
    return done(platform::ui::ShellOpen(target));
  String path;
  if (scheme == u"file") {
    path = target.substr(5);
    if (path.rfind(u"//", 0) == 0) {
      path = path.substr(2);
      const size_t slash = path.find(u'/');
      if (slash == String::npos) return HyperlinkOpening::Refused;
      const String host = HyperlinkLower(path.substr(0, slash));
      if (!host.empty() && host != u"localhost") return HyperlinkOpening::Refused;
      path = path.substr(slash);
    }
    // Decoded after the host is split off, so an escaped slash can't move the point where the host
    // ends. Text without a scheme is used as it is, with no decoding.
    path = HyperlinkDecodePercent(path);
  } else if (scheme.empty()) {
    path = target;
  } else {
    return HyperlinkOpening::Refused;
  }
  const std::filesystem::path file(core::U8(path));
  // The file is checked before the question, so the user is not asked about something that would
  // be refused anyway.
  if (path.empty() || !HyperlinkOpenableDocument(file)) return HyperlinkOpening::Refused;
  const String question =
      core::Format(SpreadSheetText(u"sqeSpreadSheetHyperlinkOpenQuestion"), {path});
  if (platform::ui::MessageDlg(question, platform::ui::MsgDlgType::Confirmation,
                               {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No}) !=
      platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes))
    return HyperlinkOpening::Declined;
  std::error_code ec;
  // A relative path is resolved against the process's current directory, and a failure to do so
  // counts as refused.
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return done(!ec && platform::ui::ShellOpen(core::U16(absolute.string())));
}

}  // namespace

void SpreadSheetHyperlink::Execute() {
  const String value = Value();
  if (value.empty() || !View()) return;
  CustomSpreadSheet* book = View()->SpreadSheet();
  bool handled = false;
  // The application's handler comes first. If it sets handled, nothing is opened here and the link
  // is not marked as executed.
  if (book->OnHyperlinkExecute) book->OnHyperlinkExecute(this, handled);
  if (handled) return;
  if (auto* reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(data_.get())) {
    reference->Execute(View());
  } else {
    const HyperlinkOpening opening = HyperlinkOpenOutside(value);
    if (opening == HyperlinkOpening::Declined) return;
    if (opening == HyperlinkOpening::Refused)
      throw SpreadSheetHyperlinkExecuteError(
          core::Format(SpreadSheetText(u"sqeSpreadSheetHyperlinkCannotBeOpened"), {value}));
  }
  // Reached when the reference was executed or the target opened; a declined question returns
  // earlier and an error throws, so neither leaves the mark.
  data_->AssignedValues |= HyperlinkBit(Assigned::havExecuted);
}

void SpreadSheetHyperlink::LoadFromStream(Reader& reader) {
  const Area area = reader.ReadRect();
  const Kind kind = reader.ReadEnum<Kind>(3);
  SetAreaCore(area);
  // The kind must be set before the data is read, because it decides which class's LoadFromStream
  // runs and so how many fields are taken from the stream.
  SetKind(kind);
  data_->LoadFromStream(*View()->SpreadSheet(), reader);
}

void SpreadSheetHyperlink::SaveToStream(Writer& writer) {
  // Writes the clamped area, so an area that ran past the sheet's edge comes back cut after
  // loading.
  writer.WriteRect(GetArea());
  writer.WriteByte(static_cast<uint8_t>(data_->Kind()));
  data_->SaveToStream(*View()->SpreadSheet(), writer);
}

// ---- List ---------------------------------------------------------------------------------

SpreadSheetHyperlinks::SpreadSheetHyperlinks(SpreadSheetTableView* view) : view_(view) {}

SpreadSheetHyperlinks::~SpreadSheetHyperlinks() {
  while (last_) {
    SpreadSheetHyperlink* link = last_;
    Unlink(link);
    // Clearing the owner makes the link's destructor return early, so tearing the list down
    // records no undo commands and resets no styles. The index goes with the list and needs no
    // cleaning.
    link->owner_ = nullptr;
    delete link;
  }
}

// Removes a link without history or style changes, for undo and redo; a plain delete would record
// a new command.
void SpreadSheetHyperlinks::Discard(SpreadSheetHyperlink* link) {
  IndexRemove(link);
  Unlink(link);
  link->owner_ = nullptr;
  delete link;
  Changed();
}

// Puts the link in front of the given one, or at the end for null. The order number and the cell
// index are left to the callers.
void SpreadSheetHyperlinks::Link(SpreadSheetHyperlink* link, SpreadSheetHyperlink* before) {
  link->prev_ = before ? before->prev_ : last_;
  link->next_ = before;
  (link->prev_ ? link->prev_->next_ : first_) = link;
  (before ? before->prev_ : last_) = link;
  ++count_;
}

void SpreadSheetHyperlinks::Unlink(SpreadSheetHyperlink* link) {
  (link->prev_ ? link->prev_->next_ : first_) = link->next_;
  (link->next_ ? link->next_->prev_ : last_) = link->prev_;
  link->next_ = link->prev_ = nullptr;
  --count_;
}

// Numbers run from 1 in list order and nextOrder_ ends one above the last, so a link appended
// later still ranks highest.
void SpreadSheetHyperlinks::Renumber() {
  nextOrder_ = 1;
  for (SpreadSheetHyperlink* p = first_; p; p = p->next_) p->order_ = nextOrder_++;
}

SpreadSheetHyperlink* SpreadSheetHyperlinks::Append() {
  // The list owns the link from here on and frees it with delete. It is found by cell only once
  // SetAreaCore has given it an area and so put it in the index.
  auto* link = new SpreadSheetHyperlink(this);
  Link(link, nullptr);
  link->order_ = nextOrder_++;
  return link;
}

// Each area is covered by aligned power-of-two blocks of rows; a block's list holds the
// hyperlinks that cover all of its rows... or some of them: the lists are candidates and
// every answer is checked against the area.
template <typename Proc>
void SpreadSheetHyperlinks::ForEachBlock(const Area& a, Proc&& proc) {
  // Rows 3 to 8 give lo 3 and hi 9: first the single row 3 at level 0, then rows 4 to 7 as block 1
  // of level 2, then row 8 alone at level 0. The unsigned arithmetic needs Top to be 0 or more,
  // which IsAreaCorrect ensures in IndexAdd.
  uint32_t lo = static_cast<uint32_t>(a.Top);
  const uint32_t hi = static_cast<uint32_t>(a.Bottom) + 1;
  while (lo < hi) {
    // The level starts at the largest block that can begin at lo; row 0 is aligned to all levels.
    // It then shrinks until the block fits before hi, which level 0 does because lo is below hi.
    int level = lo == 0 ? kLevels - 1 : std::min(kLevels - 1, std::countr_zero(lo));
    while (lo + (1u << level) > hi) --level;
    proc(levels_[static_cast<size_t>(level)][static_cast<int32_t>(lo >> level)]);
    lo += 1u << level;
  }
}

void SpreadSheetHyperlinks::IndexAdd(SpreadSheetHyperlink* link) {
  if (link->indexed_ || !link->IsAreaCorrect()) return;
  // Keeps a copy of the area used, so IndexRemove visits the same blocks later even if area_ has
  // changed in between. Links with an incorrect area stay out of the index.
  link->indexedArea_ = link->GetArea();
  ForEachBlock(link->indexedArea_,
               [&](std::vector<SpreadSheetHyperlink*>& list) { list.push_back(link); });
  link->indexed_ = true;
}

void SpreadSheetHyperlinks::IndexRemove(SpreadSheetHyperlink* link) {
  if (!link->indexed_) return;
  ForEachBlock(link->indexedArea_, [&](std::vector<SpreadSheetHyperlink*>& list) {
    list.erase(std::remove(list.begin(), list.end(), link), list.end());
  });
  link->indexed_ = false;
}

// The index answers in a few lookups, so no earlier answer is reused: a cached one could
// hide a later hyperlink over the same cell.
SpreadSheetHyperlink* SpreadSheetHyperlinks::FindItem(int32_t row, int32_t column) {
  // A row outside the sheet has no block. The column needs no such check, because Contains tests
  // it against the area.
  if (row < 0 || row > kMaxRowIndex) return nullptr;
  SpreadSheetHyperlink* best = nullptr;
  for (int level = 0; level < kLevels; ++level) {
    const auto& map = levels_[static_cast<size_t>(level)];
    if (map.empty()) continue;
    // A row lies in exactly one block at each level, so one lookup per level is enough: row 5 has
    // the keys 5, 2, 1 and 0 at levels 0 to 3.
    auto it = map.find(row >> level);
    if (it == map.end()) continue;
    for (SpreadSheetHyperlink* link : it->second)
      if ((!best || link->order_ > best->order_) && link->Contains(row, column)) best = link;
  }
  return best;
}

// Text that is not a cell reference throws, so a null result means a valid cell without a link.
SpreadSheetHyperlink* SpreadSheetHyperlinks::FindItem(StringView cell) {
  int32_t row = 0, column = 0;
  if (!TryStrToCellReference(cell, false, row, column))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellReferenceIsInvalid"), {cell}));
  return FindItem(row, column);
}

// Gives null for a negative index or one past the end; SetIndex relies on the latter to append.
SpreadSheetHyperlink* SpreadSheetHyperlinks::GetItem(int32_t index) const {
  SpreadSheetHyperlink* p = first_;
  for (int32_t i = 0; p && i < index; ++i) p = p->next_;
  return index < 0 ? nullptr : p;
}

void SpreadSheetHyperlinks::RecordChange(SpreadSheetHyperlink* link,
                                         SpreadSheetHistoryChangeHyperlinkCommand::Change change) {
  // Without a view, or while it is being destroyed, there is no history to write to.
  if (!view_ || view_->IsDestroying()) return;
  SpreadSheetHistory& history = view_->SpreadSheet()->History();
  if (!history.CanAddCommand()) return;
  // Joins the action the caller has open, or makes one of its own for a single change such as
  // SetArea.
  history.BeginAction(&SpreadSheetHistoryChangeHyperlinkAction::Create);
  try {
    history.AddCommand(std::make_unique<SpreadSheetHistoryChangeHyperlinkCommand>(link, change));
  } catch (...) {
    history.EndAction(true);
    throw;
  }
  history.EndAction();
}

namespace {

// One user change: a "Change Hyperlink" action (the cells' commands join it) inside a
// sheet update.
template <typename Proc>
void HyperlinkChange(SpreadSheetTableView* view, Proc&& proc) {
  SpreadSheetHistory& history = view->SpreadSheet()->History();
  view->BeginUpdate();
  history.BeginAction(&SpreadSheetHistoryChangeHyperlinkAction::Create);
  try {
    proc();
  } catch (...) {
    // Both the action and the update are closed on the error path too, in the reverse order of
    // their opening, before the exception goes on to the caller.
    history.EndAction(true);
    view->EndUpdate();
    throw;
  }
  history.EndAction();
  view->EndUpdate();
}

}  // namespace

SpreadSheetHyperlink* SpreadSheetHyperlinks::Add(const Area& area) {
  SpreadSheetHyperlink* link = nullptr;
  HyperlinkChange(view_, [&] {
    // The link must be in the list and have its area before RecordChange, since the command copies
    // its index and area. The style comes last, so the cells' own commands follow the link's
    // within the action.
    link = Append();
    link->SetAreaCore(area);
    RecordChange(link, SpreadSheetHistoryChangeHyperlinkCommand::Change::Created);
    link->ApplyStyle();
  });
  Changed();
  return link;
}

SpreadSheetHyperlink* SpreadSheetHyperlinks::Add(StringView text) {
  Area a;
  if (!TryStrToArea(text, false, a) || !HyperlinkAreaWellFormed(a))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellsReferenceIsInvalid"), {text}));
  return Add(a);
}

SpreadSheetHyperlink* SpreadSheetHyperlinks::Add(int32_t row, int32_t column) {
  // An Area is given as left, top, right, bottom, so the column comes before the row here.
  return Add(Area{column, row, column, row});
}

void SpreadSheetHyperlinks::Clear() {
  if (!last_) return;
  // Each delete runs the link's destructor, which unlinks it and moves last_ back, so the loop
  // ends. Working from the end also lets each command record the link's original index.
  HyperlinkChange(view_, [&] {
    while (last_) delete last_;
  });
}

// A link belongs to the area if its top left cell lies in it, even when the rest reaches outside;
// one that merely extends into the area stays.
void SpreadSheetHyperlinks::DeleteInArea(const Area& area) {
  std::vector<SpreadSheetHyperlink*> doomed;
  for (SpreadSheetHyperlink* p = first_; p; p = p->next_) {
    const Area a = p->GetArea();
    if (a.Left >= area.Left && a.Left <= area.Right && a.Top >= area.Top && a.Top <= area.Bottom)
      doomed.push_back(p);
  }
  if (doomed.empty()) return;
  HyperlinkChange(view_, [&] {
    // From the last to the first, so a removal doesn't shift the indexes still to be recorded:
    // links 1 and 3 are recorded as 3 and 1, whereas going forwards would record 1 and 2.
    for (size_t i = doomed.size(); i-- > 0;) delete doomed[i];
  });
}

void SpreadSheetHyperlinks::Changed() {
  if (!view_ || view_->IsDestroying()) return;
  view_->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
  view_->CheckChanges();
}

// Applies a link's settings, such as the dialog's copy, to the target, or to a new link when
// target is null. The link that received them is returned.
SpreadSheetHyperlink* SpreadSheetHyperlinks::ApplyHyperlink(const SpreadSheetHyperlink& source,
                                                            SpreadSheetHyperlink* target) {
  HyperlinkChange(view_, [&] {
    using Change = SpreadSheetHistoryChangeHyperlinkCommand::Change;
    const bool created = target == nullptr;
    if (created) target = Append();
    if (!created) target->ResetStyle();
    // A new link is recorded while still empty. That loses nothing, because undo exchanges the
    // link's state at that time into the command, and redo brings it back from there.
    RecordChange(target, created ? Change::Created : Change::Changed);
    target->Assign(source);
    if (!HasValue(source.AssignedValues(), Assigned::havScreenTip))
      target->data_->AssignedValues &= static_cast<uint8_t>(~HyperlinkBit(Assigned::havScreenTip));
  });
  return target;
}

void SpreadSheetHyperlinks::LoadFromStream(Reader& reader) {
  Clear();
  const int32_t count = reader.ReadCount(30);
  // Appending in stream order restores both the positions and the ranking of overlapping links.
  for (int32_t i = 0; i < count; ++i) Append()->LoadFromStream(reader);
  Changed();
}

void SpreadSheetHyperlinks::SaveToStream(Writer& writer) {
  writer.WriteInteger(count_);
  for (SpreadSheetHyperlink* p = first_; p; p = p->next_) p->SaveToStream(writer);
}

// ---- Undo command -------------------------------------------------------------------------

SpreadSheetHistoryChangeHyperlinkCommand::SpreadSheetHistoryChangeHyperlinkCommand(
    SpreadSheetHyperlink* link, Change change)
    : area_(link->area_),
      data_(link->data_->Clone()),
      itemIndex_(link->Index()),
      change_(change),
      inList_(change != Change::Deleted),
      sheet_(link->owner_->View()) {}

SpreadSheetHistoryActionClass SpreadSheetHistoryChangeHyperlinkCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeHyperlinkAction::Create;
}

// Serves as both undo and redo. A changed link just trades states with the command; a created or
// deleted one goes in or out of the list according to inList_, which starts false for a deletion
// and true for a creation.
void SpreadSheetHistoryChangeHyperlinkCommand::Toggle() {
  SpreadSheetHyperlinks& list = sheet_->Hyperlinks();
  if (change_ == Change::Changed) {
    if (SpreadSheetHyperlink* link = list.GetItem(itemIndex_)) link->Exchange(area_, data_);
    return;
  }
  if (inList_) {
    SpreadSheetHyperlink* link = list.GetItem(itemIndex_);
    if (!link) return;
    // The link's current area and data move into the command before the link is freed, so edits
    // made since the recording come back when it is restored.
    link->Exchange(area_, data_);
    list.Discard(link);
  } else {
    // Restoring makes a new object, so pointers to the earlier one don't become valid again. It
    // starts at the end of the list and takes the stored state before moving to its old place.
    SpreadSheetHyperlink* link = list.Append();
    link->Exchange(area_, data_);
    link->SetIndex(itemIndex_);
  }
  // Flipped only after a completed step, so the next call does the opposite; when no link is found
  // at the index, the return above leaves it unchanged.
  inList_ = !inList_;
}

}  // namespace qv::sheet

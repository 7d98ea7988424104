// Page setup groups and the header and footer code expander.
#include "spreadsheet/model/print_options.h"

#include <algorithm>

#include "core/exception.h"

namespace qv::sheet {

// ---- Header and footer texts ----------------------------------------------------------

SpreadSheetTableViewOptionsPrintHeaderFooterText::SpreadSheetTableViewOptionsPrintHeaderFooterText(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintHeaderFooterText::Reset() {
  for (String& s : sections_) s.clear();
  // This separates a reset from setting three empty sections: SetSection would leave the group
  // assigned, while Reset leaves it both empty and unassigned.
  assigned_ = false;
  Changed();
}

void SpreadSheetTableViewOptionsPrintHeaderFooterText::Assign(
    const SpreadSheetTableViewOptionsPrintHeaderFooterText& source) {
  sections_ = source.sections_;
  assigned_ = source.assigned_;
  Changed();
}

// Only the flag moves here. The three texts stay as they are, so switching it off and on again
// loses nothing.
void SpreadSheetTableViewOptionsPrintHeaderFooterText::SetAssigned(bool v) {
  if (v == assigned_) return;
  assigned_ = v;
  Changed();
}

// The index must be 0, 1 or 2 and is not checked. There is no comparison with the old text, so
// setting an equal or empty text still marks the group as assigned and reports a change.
void SpreadSheetTableViewOptionsPrintHeaderFooterText::SetSection(int index, StringView v) {
  sections_[static_cast<size_t>(index)] = String(v);
  assigned_ = true;
  Changed();
}

SpreadSheetTableViewOptionsPrintHeaderFooter::SpreadSheetTableViewOptionsPrintHeaderFooter(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  // The texts must exist before InitialReset, because Reset goes through all six pointers. Each
  // text reports through this group's Changed, so an edit to any of them reaches this group's own
  // handler.
  for (auto& text : texts_) text = std::make_unique<Text>(ChildHandler());
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintHeaderFooter::Reset() {
  // Each text's Reset reports to this group, so without the lock one reset would call the handler
  // six times before the final Changed, with some texts still holding old values.
  ++changeLockCount_;
  alignWithMargins_ = DefaultBoolean::bDefault;
  scaleWithDocument_ = DefaultBoolean::bDefault;
  for (auto& text : texts_) text->Reset();
  --changeLockCount_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintHeaderFooter::Assign(
    const SpreadSheetTableViewOptionsPrintHeaderFooter& source) {
  ++changeLockCount_;
  alignWithMargins_ = source.alignWithMargins_;
  scaleWithDocument_ = source.scaleWithDocument_;
  // The values are copied into the texts this group already owns. The pointers stay, so references
  // handed out earlier remain valid and each text keeps its own handler.
  for (size_t i = 0; i < texts_.size(); ++i) texts_[i]->Assign(*source.texts_[i]);
  --changeLockCount_;
  Changed();
}

bool SpreadSheetTableViewOptionsPrintHeaderFooter::Assigned() const {
  // Only bDefault counts as not set: a flag explicitly set to bFalse makes the whole group
  // assigned, even when all six texts are unassigned.
  if (alignWithMargins_ != DefaultBoolean::bDefault ||
      scaleWithDocument_ != DefaultBoolean::bDefault)
    return true;
  return std::any_of(texts_.begin(), texts_.end(), [](const auto& t) { return t->Assigned(); });
}

void SpreadSheetTableViewOptionsPrintHeaderFooter::SetAlignWithMargins(DefaultBoolean v) {
  if (v == alignWithMargins_) return;
  alignWithMargins_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintHeaderFooter::SetScaleWithDocument(DefaultBoolean v) {
  if (v == scaleWithDocument_) return;
  scaleWithDocument_ = v;
  Changed();
}

// ---- Rectangles, paper, margins, page -------------------------------------------------

SpreadSheetTableViewOptionsPrintRect::SpreadSheetTableViewOptionsPrintRect(ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintRect::Reset() {
  rect_ = core::Rect{};
  assigned_ = false;
  Changed();
}

void SpreadSheetTableViewOptionsPrintRect::Assign(
    const SpreadSheetTableViewOptionsPrintRect& source) {
  rect_ = source.rect_;
  assigned_ = source.assigned_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintRect::SetRect(const core::Rect& v) {
  // An equal rectangle is skipped only if the group is already assigned. Setting the default
  // rectangle on a fresh group must still get through, or Assigned would stay false.
  if (v == rect_ && assigned_) return;
  rect_ = v;
  assigned_ = true;
  Changed();
}

void SpreadSheetTableViewOptionsPrintRect::SetAssigned(bool v) {
  if (v == assigned_) return;
  assigned_ = v;
  Changed();
}

SpreadSheetTableViewOptionsPrintPagePaper::SpreadSheetTableViewOptionsPrintPagePaper(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintPagePaper::Reset() {
  sizeID_ = 0;
  customSize_ = {0, 0};
  assigned_ = false;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagePaper::Assign(
    const SpreadSheetTableViewOptionsPrintPagePaper& source) {
  customSize_ = source.customSize_;
  sizeID_ = source.sizeID_;
  assigned_ = source.assigned_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagePaper::SetAssigned(bool v) {
  if (v == assigned_) return;
  assigned_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagePaper::SetCustomSize(double width, double height) {
  // The size is stored without a comparison, so a repeated call reports a change again. The id
  // drops to 0, so a caller that wants kCustomSizeID beside these dimensions has to call SetSizeID
  // afterwards.
  customSize_ = {width, height};
  sizeID_ = 0;
  assigned_ = true;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagePaper::SetSizeID(int32_t v) {
  // Clamping comes before the comparison, so the stored id is what gets compared. For example, 300
  // becomes 118 and -5 becomes 0, while 256 passes through; a second call with 300 finds 118
  // already stored and reports nothing. The custom dimensions are not touched.
  if (v != kCustomSizeID) v = std::clamp(v, 0, kMaxSizeID);
  if (v == sizeID_ && assigned_) return;
  sizeID_ = v;
  assigned_ = true;
  Changed();
}

SpreadSheetTableViewOptionsPrintPageMargins::SpreadSheetTableViewOptionsPrintPageMargins(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintPageMargins::Reset() {
  values_.fill(0);
  assigned_ = false;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPageMargins::Assign(
    const SpreadSheetTableViewOptionsPrintPageMargins& source) {
  values_ = source.values_;
  assigned_ = source.assigned_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPageMargins::SetAssigned(bool v) {
  if (v == assigned_) return;
  assigned_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPageMargins::SetValue(Margin m, double v) {
  // The assigned test lets a margin of 0 be set explicitly on a fresh group, where the stored
  // value is already 0. One flag covers all six margins, so setting one marks the others as
  // assigned with whatever values they hold.
  if (v == values_[m] && assigned_) return;
  values_[m] = v;
  assigned_ = true;
  Changed();
}

SpreadSheetTableViewOptionsPrintPage::SpreadSheetTableViewOptionsPrintPage(ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)),
      margins_(std::make_unique<SpreadSheetTableViewOptionsPrintPageMargins>(ChildHandler())),
      paper_(std::make_unique<SpreadSheetTableViewOptionsPrintPagePaper>(ChildHandler())) {
  // Both children are built in the initializer list, so they exist when Reset reaches through
  // their pointers.
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintPage::Reset() {
  ++changeLockCount_;
  // The order matters: SetScale and the two fit setters each change the scale mode as a side
  // effect. It goes to adjust-to-scale, then to fit-to-page, and only the SetScaleMode call after
  // them brings it back to the default.
  SetScale(100);
  SetFitToHeight(0);
  SetFitToWidth(0);
  SetScaleMode(ScaleModeType::oppsmDefault);
  SetOrientation(Orientation::oppoDefault);
  SetFirstPageNumber(0);
  paper_->Reset();
  margins_->Reset();
  --changeLockCount_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPage::Assign(
    const SpreadSheetTableViewOptionsPrintPage& source) {
  ++changeLockCount_;
  SetFitToHeight(source.fitToHeight_);
  SetFitToWidth(source.fitToWidth_);
  SetOrientation(source.orientation_);
  SetFirstPageNumber(source.firstPageNumber_);
  margins_->Assign(*source.margins_);
  paper_->Assign(*source.paper_);
  // SetScale has just overwritten the mode that the fit setters left. For a source with scale 80
  // in fit-to-page mode, this line leaves adjust-to-scale, and the next one restores fit-to-page
  // while the scale stays 80.
  SetScale(source.scale_);
  SetScaleMode(source.scaleMode_);
  --changeLockCount_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPage::SetFirstPageNumber(uint32_t v) {
  if (v == firstPageNumber_) return;
  firstPageNumber_ = v;
  Changed();
}

// There is no early return for an equal value, because the call also switches the mode. Setting 0
// when 0 is already stored still selects fit-to-page.
void SpreadSheetTableViewOptionsPrintPage::SetFitToHeight(uint32_t v) {
  fitToHeight_ = v;
  scaleMode_ = ScaleModeType::oppsmFitToPage;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPage::SetFitToWidth(uint32_t v) {
  fitToWidth_ = v;
  scaleMode_ = ScaleModeType::oppsmFitToPage;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPage::SetOrientation(Orientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintPage::SetScale(int32_t v) {
  // Out-of-range values are pulled in rather than refused: 5 is stored as 10 and 500 as 400. As
  // with the fit setters, an unchanged number still switches the mode and reports a change.
  scale_ = std::clamp(v, 10, 400);
  scaleMode_ = ScaleModeType::oppsmAdjustToScale;
  Changed();
}

// The scale and the fit counts are left alone, so all three numbers stay stored whichever mode is
// chosen and switching back finds them again.
void SpreadSheetTableViewOptionsPrintPage::SetScaleMode(ScaleModeType v) {
  if (v == scaleMode_) return;
  scaleMode_ = v;
  Changed();
}

SpreadSheetTableViewOptionsPrintPagination::SpreadSheetTableViewOptionsPrintPagination(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintPagination::Reset() {
  columnPageBreaks_.clear();
  rowPageBreaks_.clear();
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagination::Assign(
    const SpreadSheetTableViewOptionsPrintPagination& source) {
  columnPageBreaks_ = source.columnPageBreaks_;
  rowPageBreaks_ = source.rowPageBreaks_;
  Changed();
}

// The list replaces the old one exactly as given: it is not sorted, checked or stripped of
// duplicates, and an empty list removes all column breaks. Passing by value lets a caller move its
// vector in.
void SpreadSheetTableViewOptionsPrintPagination::SetColumnPageBreaks(std::vector<uint32_t> v) {
  columnPageBreaks_ = std::move(v);
  Changed();
}

void SpreadSheetTableViewOptionsPrintPagination::SetRowPageBreaks(std::vector<uint32_t> v) {
  rowPageBreaks_ = std::move(v);
  Changed();
}

SpreadSheetTableViewOptionsPrintPrinting::SpreadSheetTableViewOptionsPrintPrinting(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)) {
  InitialReset();
}

// Unlike the other groups, neither Reset nor Assign calls Changed here, in line with the plain
// fields. A caller that needs the owner to know has to call Changed itself.
void SpreadSheetTableViewOptionsPrintPrinting::Reset() {
  BlackAndWhite = Draft = HorizontalCentered = VerticalCentered = DefaultBoolean::bDefault;
  Copies = 0;
  PageOrder = PageOrderType::opppDefault;
}

void SpreadSheetTableViewOptionsPrintPrinting::Assign(
    const SpreadSheetTableViewOptionsPrintPrinting& source) {
  BlackAndWhite = source.BlackAndWhite;
  Copies = source.Copies;
  Draft = source.Draft;
  HorizontalCentered = source.HorizontalCentered;
  PageOrder = source.PageOrder;
  VerticalCentered = source.VerticalCentered;
}

SpreadSheetTableViewOptionsPrintSource::SpreadSheetTableViewOptionsPrintSource(
    ChangeHandler onChange)
    : SpreadSheetTableViewOptionsPrintCustomPersistent(std::move(onChange)),
      area_(std::make_unique<SpreadSheetTableViewOptionsPrintRect>(ChildHandler())),
      columnsToRepeat_(std::make_unique<SpreadSheetTableViewOptionsPrintRect>(ChildHandler())),
      rowsToRepeat_(std::make_unique<SpreadSheetTableViewOptionsPrintRect>(ChildHandler())) {
  InitialReset();
}

void SpreadSheetTableViewOptionsPrintSource::Reset() {
  // The three areas report to this group while they are reset. The lock holds those calls back, so
  // the handler runs once, after the plain fields below have their defaults too.
  ++changeLockCount_;
  area_->Reset();
  columnsToRepeat_->Reset();
  rowsToRepeat_->Reset();
  cellComments_ = CellCommentsType::psccNone;
  errorIndication_ = ErrorIndicationType::pseiDefault;
  gridLines_ = headers_ = DefaultBoolean::bDefault;
  --changeLockCount_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintSource::Assign(
    const SpreadSheetTableViewOptionsPrintSource& source) {
  ++changeLockCount_;
  area_->Assign(*source.area_);
  columnsToRepeat_->Assign(*source.columnsToRepeat_);
  rowsToRepeat_->Assign(*source.rowsToRepeat_);
  cellComments_ = source.cellComments_;
  errorIndication_ = source.errorIndication_;
  gridLines_ = source.gridLines_;
  headers_ = source.headers_;
  --changeLockCount_;
  Changed();
}

void SpreadSheetTableViewOptionsPrintSource::SetCellComments(CellCommentsType v) {
  if (v == cellComments_) return;
  cellComments_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintSource::SetErrorIndication(ErrorIndicationType v) {
  if (v == errorIndication_) return;
  errorIndication_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintSource::SetGridLines(DefaultBoolean v) {
  if (v == gridLines_) return;
  gridLines_ = v;
  Changed();
}

void SpreadSheetTableViewOptionsPrintSource::SetHeaders(DefaultBoolean v) {
  if (v == headers_) return;
  headers_ = v;
  Changed();
}

// ---- Macro expander -------------------------------------------------------------------

namespace {

// The result is 0 to 15, or -1 for a character that is not a hexadecimal digit. Callers must test
// for -1 before using it in arithmetic.
int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The noreturn mark is what lets the String functions below end without a return statement. The
// exception leaves Expand as well, so the text expanded so far is lost, but font changes already
// made through CurrentFont remain.
[[noreturn]] void MacroNotImplemented() {
  throw core::NotImplementedException(u"not implemented");
}

}  // namespace

void SpreadSheetAbstractHeaderFooterMacroExpander::RegisterFunctions(
    std::map<char16_t, EvalFunc>& table) {
  using E = SpreadSheetAbstractHeaderFooterMacroExpander;
  // These are pointers to virtual functions, so a call through the table reaches the override of a
  // derived expander. Overriding EvalDate is enough to supply the date; the table needs changing
  // only for new or remapped letters. Letters are matched by case, so a lower-case k is not the
  // color code.
  table[u'&'] = &E::EvalAmpersand;
  table[u'"'] = &E::EvalFontName;
  table[u'K'] = &E::EvalFontColor;
  // All digits from 1 to 9 share one function, which reads the digit back from the text. 0 is not
  // registered, so "&0" is dropped as an unknown code.
  for (char16_t d = u'1'; d <= u'9'; ++d) table[d] = &E::EvalFontSize;
  table[u'S'] = &E::EvalStrikeOut;
  table[u'U'] = &E::EvalUnderline;
  table[u'E'] = &E::EvalUnderline;
  table[u'D'] = &E::EvalDate;
  table[u'T'] = &E::EvalTime;
  table[u'P'] = &E::EvalPageNumber;
  table[u'N'] = &E::EvalPageTotal;
  table[u'A'] = &E::EvalSheetName;
}

String SpreadSheetAbstractHeaderFooterMacroExpander::Expand(StringView text) {
  if (text.empty()) return String();
  // Filling the table on first use lets a derived RegisterFunctions take part, since a virtual
  // call from the base constructor would not reach it. Later calls reuse the table.
  if (table_.empty()) RegisterFunctions(table_);
  String result;
  size_t position = 0;
  while (position < text.size()) {
    const char16_t c = text[position];
    // An ampersand that is the last character has no code letter, so it is copied as plain text.
    // This test also guarantees that the lookup below has a character to read.
    if (c != u'&' || position + 1 == text.size()) {
      result.push_back(c);
      ++position;
      continue;
    }
    const auto it = table_.find(text[position + 1]);
    // The position moves past the ampersand and the letter before the function runs, so a function
    // sees the first character after its code and advances further only for text it consumes. An
    // unknown code vanishes with its letter.
    position += 2;
    // Results are appended and not scanned again. In "&&P" the first two characters give one
    // ampersand and the P is then plain text, so the result is "&P" and not a page number.
    if (it != table_.end()) result += (this->*(it->second))(text, position);
  }
  return result;
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalAmpersand(StringView, size_t&) {
  return u"&";
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalFontName(StringView text,
                                                                  size_t& position) {
  // The opening quote was the code letter itself, so the search starts at the name. Without a
  // closing quote the rest of the text is taken as the name and nothing after it is shown. The
  // name is only skipped here, not applied.
  const size_t close = text.find(u'"', position);
  position = close == StringView::npos ? text.size() : close + 1;
  return String();
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalFontColor(StringView text,
                                                                   size_t& position) {
  // Six hexadecimal digits, red, green and blue pairs; a text that ends sooner gives what
  // it has, and the code never reads past its end.
  const size_t count = std::min<size_t>(6, text.size() - position);
  uint32_t rgb[3] = {0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    const int digit = HexDigitValue(text[position + i]);
    // Digits 0 and 1 go to red, 2 and 3 to green, 4 and 5 to blue. "FF8000" gives 255, 128 and 0.
    // A character that is not a digit counts as 0 but is still consumed.
    rgb[i / 2] = rgb[i / 2] * 16 + static_cast<uint32_t>(digit < 0 ? 0 : digit);
  }
  position += count;
  // Red goes into the lowest byte, the reverse of the order in the text: "FF8000" is stored as
  // 0x0080FF.
  if (CurrentFont) CurrentFont->FontColor = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
  return String();
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalFontSize(StringView text,
                                                                  size_t& position) {
  // The first digit of the size was the code letter, so it lies just before the position. For
  // "&12" the size starts at 1 and the loop makes it 1 * 10 + 2 = 12.
  int32_t size = text[position - 1] - u'0';
  while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
    // Capping at each step keeps a long run of digits from overflowing. "&999" goes 9, 99, 409,
    // and further digits leave it at 409 while still being consumed.
    size = std::min(kMaxFontSize, size * 10 + (text[position] - u'0'));
    ++position;
  }
  if (CurrentFont) CurrentFont->Size = size;
  return String();
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalStrikeOut(StringView, size_t&) {
  // Strike-out and underline exclude each other, so the later code wins. Neither is a toggle: a
  // second "&S" leaves strike-out on.
  if (CurrentFont) {
    CurrentFont->StrikeOut = true;
    CurrentFont->Underline = false;
  }
  return String();
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalUnderline(StringView, size_t&) {
  if (CurrentFont) {
    CurrentFont->Underline = true;
    CurrentFont->StrikeOut = false;
  }
  return String();
}

String SpreadSheetAbstractHeaderFooterMacroExpander::EvalDate(StringView, size_t&) {
  MacroNotImplemented();
}
String SpreadSheetAbstractHeaderFooterMacroExpander::EvalTime(StringView, size_t&) {
  MacroNotImplemented();
}
String SpreadSheetAbstractHeaderFooterMacroExpander::EvalPageNumber(StringView, size_t&) {
  MacroNotImplemented();
}
String SpreadSheetAbstractHeaderFooterMacroExpander::EvalPageTotal(StringView, size_t&) {
  MacroNotImplemented();
}
String SpreadSheetAbstractHeaderFooterMacroExpander::EvalSheetName(StringView, size_t&) {
  MacroNotImplemented();
}

}  // namespace qv::sheet

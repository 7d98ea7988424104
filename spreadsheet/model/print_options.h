// A worksheet's page setup as a tree of small option groups (header and footer texts,
// page, pagination, printing, source) whose changes reach the top through one handler,
// and the expander of the "&" codes of header and footer texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// The base of the groups: a change handler that a lock holds back; a new group is reset
// with changes locked, so it tells nobody.
class SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  using ChangeHandler = std::function<void()>;
  // An empty handler is allowed; Changed then does nothing.
  explicit SpreadSheetTableViewOptionsPrintCustomPersistent(ChangeHandler onChange)
      : onChange_(std::move(onChange)) {}
  virtual ~SpreadSheetTableViewOptionsPrintCustomPersistent() = default;
  // Copying is disabled, and with it moving, because the handlers given to children hold this
  // object's address and a copied handler would still report to the old owner. Assign is the way
  // to copy values: it leaves the target's handler in place.
  SpreadSheetTableViewOptionsPrintCustomPersistent(
      const SpreadSheetTableViewOptionsPrintCustomPersistent&) = delete;
  SpreadSheetTableViewOptionsPrintCustomPersistent& operator=(
      const SpreadSheetTableViewOptionsPrintCustomPersistent&) = delete;

  virtual void Reset() = 0;
  // Setters call this after storing the new value, so the handler runs inside the setter and can
  // already read it. A change made under the lock is not remembered; whoever holds the lock has to
  // call Changed after releasing it, as the Reset and Assign of the nested groups do.
  void Changed() {
    if (changeLockCount_ == 0 && onChange_) onChange_();
  }
  // The returned handler keeps a bare pointer to this group, so it must not be called after the
  // group is gone. The groups here give it only to children they own. Going through Changed means
  // that a lock on the parent silences its children too.
  ChangeHandler ChildHandler() {
    return [this] { Changed(); };
  }

 protected:
  // Runs Reset with changes locked (derived constructors call it last).
  void InitialReset() {
    // This cannot move into the base constructor: Reset is pure virtual there and the derived
    // members do not exist yet. Called from the body of a derived constructor, it reaches that
    // class's own Reset.
    ++changeLockCount_;
    Reset();
    --changeLockCount_;
  }
  // A count rather than a flag, because locks nest: during construction InitialReset raises it to
  // 1 and the Reset of a group with children raises it to 2, so leaving the inner lock does not
  // let a report out.
  int32_t changeLockCount_ = 0;

 private:
  ChangeHandler onChange_;
};

// One header or footer, split into left, center and right texts. The texts are stored raw, with
// their "&" codes; nothing here expands or checks them.
class SpreadSheetTableViewOptionsPrintHeaderFooterText final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  explicit SpreadSheetTableViewOptionsPrintHeaderFooterText(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintHeaderFooterText& source);
  bool Assigned() const { return assigned_; }
  void SetAssigned(bool v);
  const String& LeftSection() const { return sections_[0]; }
  const String& CenterSection() const { return sections_[1]; }
  const String& RightSection() const { return sections_[2]; }
  // Setting any one section marks the whole text as assigned, even with an empty string. Use Reset
  // to return to the unassigned state.
  void SetLeftSection(StringView v) { SetSection(0, v); }
  void SetCenterSection(StringView v) { SetSection(1, v); }
  void SetRightSection(StringView v) { SetSection(2, v); }

 private:
  void SetSection(int index, StringView v);
  bool assigned_ = false;
  // The order is left, center, right, and the getters and setters above rely on these indexes.
  std::array<String, 3> sections_;
};

// The headers and footers of a sheet with two flags that apply to all of them. Edits to a text
// travel through this group's Changed, so a caller can change a text in place and the owner still
// hears of it.
class SpreadSheetTableViewOptionsPrintHeaderFooter final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  using Text = SpreadSheetTableViewOptionsPrintHeaderFooterText;
  explicit SpreadSheetTableViewOptionsPrintHeaderFooter(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintHeaderFooter& source);
  // Either flag set, or any text assigned.
  bool Assigned() const;

  DefaultBoolean AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(DefaultBoolean v);
  // An unset flag counts as true here, so only an explicit bFalse turns it off. The flags of the
  // printing and source groups work the other way round: there, unset means off.
  bool ActualAlignWithMargins() const { return alignWithMargins_ != DefaultBoolean::bFalse; }
  DefaultBoolean ScaleWithDocument() const { return scaleWithDocument_; }
  void SetScaleWithDocument(DefaultBoolean v);
  bool ActualScaleWithDocument() const { return scaleWithDocument_ != DefaultBoolean::bFalse; }

  // The index in texts_ is part of the contract, since TextAt exposes it: common, even pages,
  // first page, with the footer before the header in each pair. Reordering the array would
  // silently change what TextAt returns.
  Text& CommonFooter() { return *texts_[0]; }
  Text& CommonHeader() { return *texts_[1]; }
  Text& EvenPagesFooter() { return *texts_[2]; }
  Text& EvenPagesHeader() { return *texts_[3]; }
  Text& FirstPageFooter() { return *texts_[4]; }
  Text& FirstPageHeader() { return *texts_[5]; }
  // The six texts in that order.
  Text& TextAt(int index) { return *texts_[static_cast<size_t>(index)]; }

 private:
  DefaultBoolean alignWithMargins_ = DefaultBoolean::bDefault;
  DefaultBoolean scaleWithDocument_ = DefaultBoolean::bDefault;
  // Filled once in the constructor and never replaced, so the accessors can dereference without a
  // test and the references they return last as long as the group.
  std::array<std::unique_ptr<Text>, 6> texts_;
};

// A cell area (columns Left..Right, rows Top..Bottom) that knows whether it was set.
class SpreadSheetTableViewOptionsPrintRect final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  explicit SpreadSheetTableViewOptionsPrintRect(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintRect& source);
  const core::Rect& Rect() const { return rect_; }
  // Any change sets Assigned.
  void SetRect(const core::Rect& v);
  bool Assigned() const { return assigned_; }
  // Clearing the flag keeps the rectangle, so Rect can return an old area while Assigned is false.
  // Check Assigned before using the rectangle.
  void SetAssigned(bool v);

 private:
  core::Rect rect_;
  bool assigned_ = false;
};

// The paper is given either by a numeric size id or by custom dimensions. Both are stored side by
// side, and the assigned flag tells an explicit choice of id 0 from a group never touched.
class SpreadSheetTableViewOptionsPrintPagePaper final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  // This lies outside the ordinary range of 0 to 118, which is why SetSizeID has to let it through
  // before clamping.
  static constexpr int32_t kCustomSizeID = 256;
  static constexpr int32_t kMaxSizeID = 118;
  explicit SpreadSheetTableViewOptionsPrintPagePaper(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintPagePaper& source);
  bool Assigned() const { return assigned_; }
  void SetAssigned(bool v);
  // Width and height.
  const std::array<double, 2>& CustomSize() const { return customSize_; }
  // Sets Assigned and the size id 0.
  void SetCustomSize(double width, double height);
  int32_t SizeID() const { return sizeID_; }
  // 256 (custom) is kept; others are clamped to 0..118.
  void SetSizeID(int32_t v);

 private:
  bool assigned_ = false;
  std::array<double, 2> customSize_{0, 0};
  int32_t sizeID_ = 0;
};

// Six page margins under one assigned flag. No unit is recorded and no range is enforced, so a
// value comes back exactly as it was set.
class SpreadSheetTableViewOptionsPrintPageMargins final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  // The values index the array below directly, so a new margin needs a larger array, and the
  // numbering has to stay without gaps from 0.
  enum Margin { Footer, Header, Bottom, Left, Right, Top };
  explicit SpreadSheetTableViewOptionsPrintPageMargins(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintPageMargins& source);
  bool Assigned() const { return assigned_; }
  void SetAssigned(bool v);
  double Value(Margin m) const { return values_[m]; }
  void SetValue(Margin m, double v);

 private:
  bool assigned_ = false;
  std::array<double, 6> values_{};
};

enum class SpreadSheetTableViewOptionsPrintPageOrientation : uint8_t {
  oppoDefault,
  oppoLandscape,
  oppoPortrait
};
// Tells which of the stored numbers applies: the scale for oppsmAdjustToScale, the two fit counts
// for oppsmFitToPage.
enum class SpreadSheetTableViewOptionsPrintPageScaleMode : uint8_t {
  oppsmDefault,
  oppsmAdjustToScale,
  oppsmFitToPage
};

// The page group: scaling, orientation, first page number, and the margins and paper as child
// groups. Its setters are not independent, because setting a scale or a fit count also selects the
// matching mode. Code that sets several of them and wants a particular mode must call SetScaleMode
// last.
class SpreadSheetTableViewOptionsPrintPage final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  using Orientation = SpreadSheetTableViewOptionsPrintPageOrientation;
  using ScaleModeType = SpreadSheetTableViewOptionsPrintPageScaleMode;
  explicit SpreadSheetTableViewOptionsPrintPage(ChangeHandler onChange);
  void Reset() override;
  // The source's scale mode last, so it wins over the modes the other setters imply.
  void Assign(const SpreadSheetTableViewOptionsPrintPage& source);

  uint32_t FirstPageNumber() const { return firstPageNumber_; }
  void SetFirstPageNumber(uint32_t v);
  uint32_t FitToHeight() const { return fitToHeight_; }
  // Sets the fit-to-page mode.
  void SetFitToHeight(uint32_t v);
  uint32_t FitToWidth() const { return fitToWidth_; }
  void SetFitToWidth(uint32_t v);
  // Returns the live child, so changes made through it are reported to this group. Reset and
  // Assign write into the same child, and a reference kept by a caller stays valid across them.
  SpreadSheetTableViewOptionsPrintPageMargins& Margins() { return *margins_; }
  Orientation GetOrientation() const { return orientation_; }
  void SetOrientation(Orientation v);
  SpreadSheetTableViewOptionsPrintPagePaper& Paper() { return *paper_; }
  int32_t Scale() const { return scale_; }
  // Clamped to 10..400; sets the adjust-to-scale mode.
  void SetScale(int32_t v);
  ScaleModeType ScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleModeType v);

 private:
  uint32_t firstPageNumber_ = 0;
  uint32_t fitToHeight_ = 0;
  uint32_t fitToWidth_ = 0;
  // Margins are declared before paper, and the constructor builds them in that order whatever
  // order its initializer list uses.
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPageMargins> margins_;
  Orientation orientation_ = Orientation::oppoDefault;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintPagePaper> paper_;
  int32_t scale_ = 100;
  ScaleModeType scaleMode_ = ScaleModeType::oppsmDefault;
};

class SpreadSheetTableViewOptionsPrintPagination final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  explicit SpreadSheetTableViewOptionsPrintPagination(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintPagination& source);
  // A reference to the stored list. Setting, assigning or resetting the breaks changes it in
  // place, so do not keep iterators across such a call.
  const std::vector<uint32_t>& ColumnPageBreaks() const { return columnPageBreaks_; }
  void SetColumnPageBreaks(std::vector<uint32_t> v);
  const std::vector<uint32_t>& RowPageBreaks() const { return rowPageBreaks_; }
  void SetRowPageBreaks(std::vector<uint32_t> v);

 private:
  std::vector<uint32_t> columnPageBreaks_;
  std::vector<uint32_t> rowPageBreaks_;
};

enum class SpreadSheetTableViewOptionsPrintPrintingPageOrder : uint8_t {
  opppDefault,
  opppDownThenOver,
  opppOverThenDown
};

// Plain fields: setting them tells nobody.
class SpreadSheetTableViewOptionsPrintPrinting final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  using PageOrderType = SpreadSheetTableViewOptionsPrintPrintingPageOrder;
  explicit SpreadSheetTableViewOptionsPrintPrinting(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintPrinting& source);
  // An unset value reads as false in these four, so callers that only need a yes or no do not have
  // to handle the third state.
  bool ActualBlackAndWhite() const { return BlackAndWhite == DefaultBoolean::bTrue; }
  bool ActualDraft() const { return Draft == DefaultBoolean::bTrue; }
  bool ActualHorizontalCentered() const { return HorizontalCentered == DefaultBoolean::bTrue; }
  bool ActualVerticalCentered() const { return VerticalCentered == DefaultBoolean::bTrue; }
  PageOrderType ActualPageOrder() const {
    // The unset order resolves to down, then over. The field itself keeps opppDefault, so it can
    // still be told apart from an explicit choice.
    return PageOrder == PageOrderType::opppDefault ? PageOrderType::opppDownThenOver : PageOrder;
  }

  DefaultBoolean BlackAndWhite = DefaultBoolean::bDefault;
  // 0 is the reset state, not a request for no copies that is handled here; the value is kept
  // without a check.
  uint32_t Copies = 0;
  DefaultBoolean Draft = DefaultBoolean::bDefault;
  DefaultBoolean HorizontalCentered = DefaultBoolean::bDefault;
  PageOrderType PageOrder = PageOrderType::opppDefault;
  DefaultBoolean VerticalCentered = DefaultBoolean::bDefault;
};

// The groups start from psccNone, which is the last value and not 0. A zero-filled variable of
// this type would mean psccAsDisplayed instead, so it needs explicit initialization.
enum class SpreadSheetTableViewOptionsPrintSourceCellComments : uint8_t {
  psccAsDisplayed,
  psccAtEnd,
  psccNone
};
enum class SpreadSheetTableViewOptionsPrintSourceErrorIndication : uint8_t {
  pseiDefault,
  pseiBlank,
  pseiDash,
  pseiDisplayText,
  pseiNA
};

// What part of the sheet is printed and what is shown with it. The area and the two repeat ranges
// are child groups with their own assigned flags; the remaining settings are plain values that
// report a change only when they differ from the old one.
class SpreadSheetTableViewOptionsPrintSource final
    : public SpreadSheetTableViewOptionsPrintCustomPersistent {
 public:
  using CellCommentsType = SpreadSheetTableViewOptionsPrintSourceCellComments;
  using ErrorIndicationType = SpreadSheetTableViewOptionsPrintSourceErrorIndication;
  explicit SpreadSheetTableViewOptionsPrintSource(ChangeHandler onChange);
  void Reset() override;
  void Assign(const SpreadSheetTableViewOptionsPrintSource& source);

  SpreadSheetTableViewOptionsPrintRect& Area() { return *area_; }
  SpreadSheetTableViewOptionsPrintRect& ColumnsToRepeat() { return *columnsToRepeat_; }
  SpreadSheetTableViewOptionsPrintRect& RowsToRepeat() { return *rowsToRepeat_; }
  CellCommentsType CellComments() const { return cellComments_; }
  void SetCellComments(CellCommentsType v);
  ErrorIndicationType ErrorIndication() const { return errorIndication_; }
  void SetErrorIndication(ErrorIndicationType v);
  ErrorIndicationType ActualErrorIndication() const {
    // An unset indication resolves to showing the error text. ErrorIndication still returns
    // pseiDefault, so code that must preserve the unset state should read that one.
    return errorIndication_ == ErrorIndicationType::pseiDefault
               ? ErrorIndicationType::pseiDisplayText
               : errorIndication_;
  }
  DefaultBoolean GridLines() const { return gridLines_; }
  void SetGridLines(DefaultBoolean v);
  bool ActualGridLines() const { return gridLines_ == DefaultBoolean::bTrue; }
  DefaultBoolean Headers() const { return headers_; }
  void SetHeaders(DefaultBoolean v);
  bool ActualHeaders() const { return headers_ == DefaultBoolean::bTrue; }

 private:
  std::unique_ptr<SpreadSheetTableViewOptionsPrintRect> area_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintRect> columnsToRepeat_;
  std::unique_ptr<SpreadSheetTableViewOptionsPrintRect> rowsToRepeat_;
  CellCommentsType cellComments_ = CellCommentsType::psccNone;
  ErrorIndicationType errorIndication_ = ErrorIndicationType::pseiDefault;
  DefaultBoolean gridLines_ = DefaultBoolean::bDefault;
  DefaultBoolean headers_ = DefaultBoolean::bDefault;
};

// ---- Header and footer codes ----------------------------------------------------------

// The font the font codes of an expansion act on; the caller sets it for the expansion.
struct SpreadSheetHeaderFooterFont {
  // When a color code sets it, red is in the lowest byte, then green, then blue. Until then it
  // keeps clDefault.
  Color FontColor = clDefault;
  // Stays at 11 unless a size code changes it. Codes change this struct in place, so a caller that
  // expands several texts with one object carries the font over from one to the next.
  int32_t Size = 11;
  bool StrikeOut = false;
  bool Underline = false;
  // Set by a printing expander's font-name code; an empty name keeps the sheet's font.
  String Name;
  bool Bold = false;
  bool Italic = false;
};

// Expands "&" codes through a table of functions by code letter. The page, date, time and
// sheet codes raise "not implemented" here; the printing and preview expanders supply them.
class SpreadSheetAbstractHeaderFooterMacroExpander {
 public:
  // Largest font size a size code sets (digits beyond are read and ignored).
  static constexpr int32_t kMaxFontSize = 409;
  using EvalFunc = String (SpreadSheetAbstractHeaderFooterMacroExpander::*)(StringView text,
                                                                            size_t& position);
  // Expanders are meant to be derived from: what each code yields is virtual, while the scanning
  // in Expand is shared.
  virtual ~SpreadSheetAbstractHeaderFooterMacroExpander() = default;

  // Returns the text with its codes removed or replaced. Font codes yield no text and act on
  // CurrentFont, so only the font's final state is visible afterwards, not where in the text it
  // changed. For "&14&UTotal" the result is "Total", with size 14 and underline set.
  String Expand(StringView text);
  // The font the font codes change; none by default (they then only consume their text).
  SpreadSheetHeaderFooterFont* CurrentFont = nullptr;

 protected:
  // The contract for these functions: position arrives just past the code letter, and an override
  // that uses more characters must advance it past them, never beyond the end of the text.
  // Otherwise those characters appear in the result as plain text.
  virtual String EvalAmpersand(StringView text, size_t& position);
  virtual String EvalDate(StringView text, size_t& position);
  virtual String EvalFontName(StringView text, size_t& position);
  virtual String EvalFontColor(StringView text, size_t& position);
  virtual String EvalFontSize(StringView text, size_t& position);
  virtual String EvalStrikeOut(StringView text, size_t& position);
  virtual String EvalUnderline(StringView text, size_t& position);
  virtual String EvalPageNumber(StringView text, size_t& position);
  virtual String EvalPageTotal(StringView text, size_t& position);
  virtual String EvalSheetName(StringView text, size_t& position);
  virtual String EvalTime(StringView text, size_t& position);
  // Runs once, at the first expansion of a text that is not empty. An override that adds letters
  // should call this version first, or the standard codes will be unknown and dropped.
  virtual void RegisterFunctions(std::map<char16_t, EvalFunc>& table);

 private:
  // Empty means not registered yet. If an override leaves it empty, registration is tried again on
  // each expansion.
  std::map<char16_t, EvalFunc> table_;
};

}  // namespace qv::sheet

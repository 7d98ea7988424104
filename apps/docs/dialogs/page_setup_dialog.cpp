/*
 * Holds a page setup as six measurement boxes and some tracked choices, and on OK writes back the
 * values that differ from those shown. Each box lives in three parallel arrays: its baseline, the
 * exact number the dialog last put there, and the text on view. Size, kind and orientation drive
 * one another: a typed size picks a paper kind, a picked kind writes a size, and turning the page
 * moves values between boxes. A blank box with no baseline means that no single value is known,
 * and it is valid as it stands. Accept runs Validate before it touches the result.
 */
#include "apps/docs/dialogs/page_setup_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "apps/docs/dialogs/dialog_units.h"
#include "wordprocessor/commands/section_commands.h"

namespace qv::apps::docs {

namespace {

using wp::RichTextPaperKind;
using Box = PageSetupDialog::Box;

// Box values serve as array indexes. The lists in the constructor, SetLandscape and Accept are
// laid out by hand as top, bottom, left, right, width, height, so a change to the enum's order
// must be carried into all three.
constexpr int kTop = static_cast<int>(Box::TopMargin);
constexpr int kBottom = static_cast<int>(Box::BottomMargin);
constexpr int kLeft = static_cast<int>(Box::LeftMargin);
constexpr int kRight = static_cast<int>(Box::RightMargin);
constexpr int kWidth = static_cast<int>(Box::Width);
constexpr int kHeight = static_cast<int>(Box::Height);
// Sizes within this many twips of a kind's sides are of that kind.
constexpr int32_t kPaperKindTolerance = 240;

// The paper kinds' names in the order of their values, from Letter (1) on.
constexpr const char16_t* kPaperKindNames[] = {u"Letter",
                                               u"LetterSmall",
                                               u"Tabloid",
                                               u"Ledger",
                                               u"Legal",
                                               u"Statement",
                                               u"Executive",
                                               u"A3",
                                               u"A4",
                                               u"A4Small",
                                               u"A5",
                                               u"B4",
                                               u"B5",
                                               u"Folio",
                                               u"Quarto",
                                               u"Standard10x14",
                                               u"Standard11x17",
                                               u"Note",
                                               u"Number9Envelope",
                                               u"Number10Envelope",
                                               u"Number11Envelope",
                                               u"Number12Envelope",
                                               u"Number14Envelope",
                                               u"CSheet",
                                               u"DSheet",
                                               u"ESheet",
                                               u"DLEnvelope",
                                               u"C5Envelope",
                                               u"C3Envelope",
                                               u"C4Envelope",
                                               u"C6Envelope",
                                               u"C65Envelope",
                                               u"B4Envelope",
                                               u"B5Envelope",
                                               u"B6Envelope",
                                               u"ItalyEnvelope",
                                               u"MonarchEnvelope",
                                               u"PersonalEnvelope",
                                               u"USStandardFanfold",
                                               u"GermanStandardFanfold",
                                               u"GermanLegalFanfold",
                                               u"IsoB4",
                                               u"JapanesePostcard",
                                               u"Standard9x11",
                                               u"Standard10x11",
                                               u"Standard15x11",
                                               u"InviteEnvelope",
                                               u"Reserved48",
                                               u"Reserved49",
                                               u"LetterExtra",
                                               u"LegalExtra",
                                               u"TabloidExtra",
                                               u"A4Extra",
                                               u"LetterTransverse",
                                               u"A4Transverse",
                                               u"LetterExtraTransverse",
                                               u"APlus",
                                               u"BPlus",
                                               u"LetterPlus",
                                               u"A4Plus",
                                               u"A5Transverse",
                                               u"B5Transverse",
                                               u"A3Extra",
                                               u"A5Extra",
                                               u"B5Extra",
                                               u"A2",
                                               u"A3Transverse",
                                               u"A3ExtraTransverse",
                                               u"JapaneseDoublePostcard",
                                               u"A6",
                                               u"JapaneseEnvelopeKakuNumber2",
                                               u"JapaneseEnvelopeKakuNumber3",
                                               u"JapaneseEnvelopeChouNumber3",
                                               u"JapaneseEnvelopeChouNumber4",
                                               u"LetterRotated",
                                               u"A3Rotated",
                                               u"A4Rotated",
                                               u"A5Rotated",
                                               u"B4JisRotated",
                                               u"B5JisRotated",
                                               u"JapanesePostcardRotated",
                                               u"JapaneseDoublePostcardRotated",
                                               u"A6Rotated",
                                               u"JapaneseEnvelopeKakuNumber2Rotated",
                                               u"JapaneseEnvelopeKakuNumber3Rotated",
                                               u"JapaneseEnvelopeChouNumber3Rotated",
                                               u"JapaneseEnvelopeChouNumber4Rotated",
                                               u"B6Jis",
                                               u"B6JisRotated",
                                               u"Standard12x11",
                                               u"JapaneseEnvelopeYouNumber4",
                                               u"JapaneseEnvelopeYouNumber4Rotated",
                                               u"Prc16K",
                                               u"Prc32K",
                                               u"Prc32KBig",
                                               u"PrcEnvelopeNumber1",
                                               u"PrcEnvelopeNumber2",
                                               u"PrcEnvelopeNumber3",
                                               u"PrcEnvelopeNumber4",
                                               u"PrcEnvelopeNumber5",
                                               u"PrcEnvelopeNumber6",
                                               u"PrcEnvelopeNumber7",
                                               u"PrcEnvelopeNumber8",
                                               u"PrcEnvelopeNumber9",
                                               u"PrcEnvelopeNumber10",
                                               u"Prc16KRotated",
                                               u"Prc32KRotated",
                                               u"Prc32KBigRotated",
                                               u"PrcEnvelopeNumber1Rotated",
                                               u"PrcEnvelopeNumber2Rotated",
                                               u"PrcEnvelopeNumber3Rotated",
                                               u"PrcEnvelopeNumber4Rotated",
                                               u"PrcEnvelopeNumber5Rotated",
                                               u"PrcEnvelopeNumber6Rotated",
                                               u"PrcEnvelopeNumber7Rotated",
                                               u"PrcEnvelopeNumber8Rotated",
                                               u"PrcEnvelopeNumber9Rotated",
                                               u"PrcEnvelopeNumber10Rotated"};
// PaperKindCaption finds a name by position, so one name too few or too many would shift those
// after it. The count catches that, but not two names swapped.
static_assert(std::size(kPaperKindNames) == 118);

bool IsUpper(char16_t c) {
  return c >= u'A' && c <= u'Z';
}
bool IsLower(char16_t c) {
  return c >= u'a' && c <= u'z';
}
bool IsDigitChar(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// "Number10Envelope" as "Number 10 Envelope", "Standard10x14" as "Standard 10x14".
core::String SplitWords(core::StringView name) {
  core::String words;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (i > 0) {
      const char16_t before = name[i - 1];
      // Tells a new word from a run of capitals. In "DLEnvelope" the L is followed by E and stays
      // joined, while the E is followed by n and opens a word, giving "DL Envelope".
      const bool nextLower = i + 1 < name.size() && IsLower(name[i + 1]);
      // True for a digit after an x that itself follows a digit, so the 14 of "10x14" stays
      // attached. The i >= 2 test keeps the look back by two inside the name.
      const bool dimension = before == u'x' && i >= 2 && IsDigitChar(name[i - 2]);
      // A capital opens a word after a lowercase letter, or after a capital or digit when a
      // lowercase letter follows it. Thus "Prc16KRotated" becomes "Prc 16K Rotated": the K has no
      // lowercase letter after it and stays with 16, while the R has one.
      if ((IsUpper(c) &&
           (IsLower(before) || ((IsUpper(before) || IsDigitChar(before)) && nextLower))) ||
          (IsDigitChar(c) && IsLower(before) && !dimension))
        words += u' ';
    }
    words += c;
  }
  return words;
}

}  // namespace

// Choices are initialized just where the shown info has a value; the others keep their default
// state.
PageSetupDialog::PageSetupDialog(const wp::PageSetupInfo& shown, float unitsPerInch)
    : unitsPerInch_(unitsPerInch), applyType_(shown.ApplyType) {
  // Listed in the order of the Box values, since the loop below turns each position into a Box.
  const std::optional<int32_t> values[kBoxCount] = {shown.TopMargin,  shown.BottomMargin,
                                                    shown.LeftMargin, shown.RightMargin,
                                                    shown.PaperWidth, shown.PaperHeight};
  for (int i = 0; i < kBoxCount; ++i) SetBox(static_cast<Box>(i), values[i]);
  if (shown.Landscape) landscape_.Init(*shown.Landscape);
  if (shown.PaperKind) paperKind_.Init(*shown.PaperKind);
  if (shown.SectionStartType) sectionStart_.Init(*shown.SectionStartType);
  if (shown.DifferentFirstPage) firstPage_.Init(*shown.DifferentFirstPage);
  if (shown.DifferentOddAndEvenPages) oddEven_.Init(*shown.DifferentOddAndEvenPages);
  using Type = wp::SectionPropertiesApplyType;
  // Fixes the order in which the targets are offered. The shown type is kept even when it is not
  // among the available ones, so the current choice can still be found in the list.
  for (const Type type :
       {Type::CurrentSection, Type::SelectedSections, Type::ThisPointForward, Type::WholeDocument})
    if (shown.AvailableApplyTypes.Contains(type) || type == shown.ApplyType)
      applyTypes_.push_back(type);
}

// Sets a new starting point: baseline, exact value and text agree afterwards, so the box counts as
// unchanged. No value gives a blank text.
void PageSetupDialog::SetBox(Box box, std::optional<int32_t> value) {
  const int i = static_cast<int>(box);
  baseline_[i] = exact_[i] = value;
  texts_[i] = value ? FormatLength(*value, unitsPerInch_) : core::String();
}

// Leaves the baseline alone, unlike SetBox, so a value that differs from it counts as a change by
// the user.
void PageSetupDialog::SetExact(Box box, int32_t value) {
  const int i = static_cast<int>(box);
  exact_[i] = value;
  texts_[i] = FormatLength(value, unitsPerInch_);
}

// Empty for a blank box and for text that ParseLength cannot read; callers that must tell the two
// apart look at the text as well.
std::optional<int32_t> PageSetupDialog::BoxValue(Box box) const {
  const int i = static_cast<int>(box);
  if (texts_[i].empty()) return std::nullopt;
  // A value the dialog put in the box is kept exactly, not as rounded for showing.
  if (exact_[i] && texts_[i] == FormatLength(*exact_[i], unitsPerInch_)) return exact_[i];
  return ParseLength(texts_[i], unitsPerInch_);
}

// A blank box is never a change; CheckBox decides whether it is allowed. Otherwise the optionals
// are compared whole, so a number typed where there was no baseline is a change.
bool PageSetupDialog::BoxChanged(Box box) const {
  const int i = static_cast<int>(box);
  if (texts_[i].empty()) return false;
  return BoxValue(box) != baseline_[i];
}

// Gives nothing for a box that fails CheckBox or is blank without a baseline. Callers that combine
// several boxes therefore skip their work instead of reckoning with a bad number.
std::optional<int32_t> PageSetupDialog::ValueOrShown(Box box) const {
  if (!CheckBox(box).empty()) return std::nullopt;
  if (std::optional<int32_t> value = BoxValue(box)) return value;
  return baseline_[static_cast<int>(box)];
}

// An inch is 1440 twips. At 300 units per inch, Letter's width of 12240 twips becomes 12240 * 300
// / 1440 = 2550 units.
int32_t PageSetupDialog::TwipsToUnits(int32_t twips) const {
  return static_cast<int32_t>(std::lround(twips * static_cast<double>(unitsPerInch_) / 1440.0));
}

void PageSetupDialog::SetText(Box box, const core::String& value) {
  texts_[static_cast<int>(box)] = core::Trim(value);
  // Margins have no bearing on the paper kind, so the rest is for the two sides of the sheet.
  if (box != Box::Width && box != Box::Height) return;
  const std::optional<int32_t> width = ValueOrShown(Box::Width);
  const std::optional<int32_t> height = ValueOrShown(Box::Height);
  // While either side is unreadable, out of range or unknown, the paper kind stays as it was.
  if (!width || !height) return;
  // The kinds are upright sheets in twips.
  auto twips = [&](int32_t units) {
    // The inverse of TwipsToUnits. The product is taken in double, so it cannot overflow an
    // int32_t.
    return static_cast<int32_t>(std::lround(units * 1440.0 / unitsPerInch_));
  };
  core::Size upright{twips(*width), twips(*height)};
  // A landscape page of 15840 by 12240 is compared as 12240 by 15840, which is Letter. When the
  // orientation is not known, the sides are taken as upright.
  if (landscape_.Value().value_or(false)) std::swap(upright.Width, upright.Height);
  // The kind shown stays while the size is still its own (kinds of one size differ).
  if (const std::optional<RichTextPaperKind> kind = paperKind_.Value();
      kind && *kind != RichTextPaperKind::Custom) {
    const core::Size sides = wp::PaperSizeCalculator::CalculatePaperSize(*kind);
    // Both sides must be near enough. With Letter shown, a width of 12400 twips is 160 off and
    // keeps the kind, while 12500 is 260 off and goes on to the search below.
    if (std::abs(sides.Width - upright.Width) <= kPaperKindTolerance &&
        std::abs(sides.Height - upright.Height) <= kPaperKindTolerance)
      return;
  }
  // The search gets the same tolerance as the check above, so both use one measure of what is near
  // enough.
  paperKind_.Set(wp::PaperSizeCalculator::CalculatePaperKind(
      upright, RichTextPaperKind::Custom, kPaperKindTolerance, RichTextPaperKind::Custom));
}

void PageSetupDialog::SetLandscape(bool landscape) {
  const std::optional<bool> before = landscape_.Value();
  // An unknown orientation equals neither true nor false, so choosing either one goes on to the
  // turn below.
  if (before == landscape) return;
  landscape_.Set(landscape);
  bool typed[kBoxCount];
  // Must be recorded while the three arrays still hold the state before the turn. It matters just
  // when the orientation was unknown.
  for (int i = 0; i < kBoxCount; ++i) typed[i] = BoxChanged(static_cast<Box>(i));
  // The box each box takes its value from when the page turns.
  const int from[kBoxCount] = {landscape ? kRight : kLeft,
                               landscape ? kLeft : kRight,
                               landscape ? kTop : kBottom,
                               landscape ? kBottom : kTop,
                               kHeight,
                               kWidth};
  // The turned state is built in copies because boxes feed one another: writing the width in place
  // would destroy the value the height is about to take.
  std::optional<int32_t> baseline[kBoxCount];
  std::optional<int32_t> exact[kBoxCount];
  core::String texts[kBoxCount];
  for (int i = 0; i < kBoxCount; ++i) {
    // Going to landscape, margins of top 1, bottom 2, left 3 and right 4 become top 4, bottom 3,
    // left 1 and right 2. Going back uses the opposite mapping and restores them.
    const std::optional<int32_t> turned = baseline_[from[i]];
    if (before) {
      // Every box turns with the page, typed ones too.
      baseline[i] = turned;
      // Baseline, exact value and text move together, so whether a value counts as changed travels
      // with it. A turn alone thus marks the orientation as changed, but no box.
      exact[i] = exact_[from[i]];
      texts[i] = texts_[from[i]];
    } else if (typed[i]) {
      // The sections turn differently: a value the turn changes is no longer shared.
      baseline[i] = turned == baseline_[i] ? baseline_[i] : std::nullopt;
      // What the user typed stays in its own box. Should the baseline be dropped, the typed number
      // still differs from it and goes on counting as changed.
      exact[i] = exact_[i];
      texts[i] = texts_[i];
    } else {
      // A value survives only if the turn would put the same one in its place. With all margins at
      // 1 inch they stay; with top at 2 and left at 1, both go blank, and having no baseline they
      // pass CheckBox.
      baseline[i] = exact[i] = turned == baseline_[i] ? baseline_[i] : std::nullopt;
      texts[i] = baseline[i] ? FormatLength(*baseline[i], unitsPerInch_) : u"";
    }
  }
  // Stored only after every box has been worked out, since the loop above reads the old arrays.
  for (int i = 0; i < kBoxCount; ++i) {
    baseline_[i] = baseline[i];
    exact_[i] = exact[i];
    texts_[i] = texts[i];
  }
}

// Custom names no size, so it changes just the kind and leaves both boxes as they are.
void PageSetupDialog::SetPaperKind(RichTextPaperKind kind) {
  if (kind != RichTextPaperKind::Custom) {
    // The sides cannot be assigned without an orientation, so an unknown one becomes portrait.
    // This must precede the dereference of landscape_ below.
    if (!landscape_.Value()) SetLandscape(false);
    const core::Size paper = wp::PaperSizeCalculator::CalculatePaperSize(kind);
    const bool landscape = *landscape_.Value();
    // Paper sizes are given upright, so landscape swaps the sides: Letter gets a width of 15840
    // twips and a height of 12240. SetExact is used because SetText would look the kind up again
    // from the size, and could land on another kind of the same size.
    SetExact(Box::Width, TwipsToUnits(landscape ? paper.Height : paper.Width));
    SetExact(Box::Height, TwipsToUnits(landscape ? paper.Width : paper.Height));
  }
  paperKind_.Set(kind);
}

// Built on the first call and shared by all later ones, so the returned reference stays valid.
// Custom is added last.
const std::vector<RichTextPaperKind>& PageSetupDialog::PaperKinds() {
  static const std::vector<RichTextPaperKind> kinds = [] {
    std::vector<RichTextPaperKind> list = wp::ChangeSectionPaperKindCommand::FullPaperKindList();
    list.push_back(RichTextPaperKind::Custom);
    return list;
  }();
  return kinds;
}

core::String PageSetupDialog::PaperKindCaption(RichTextPaperKind kind) {
  const int index = static_cast<int>(kind);
  // Names start at value 1 in slot 0, hence the index - 1 below. A value outside 1 to 118 has no
  // name and no size to show.
  if (index < 1 || index > static_cast<int>(std::size(kPaperKindNames))) return u"Custom size";
  const core::Size paper = wp::PaperSizeCalculator::CalculatePaperSize(kind);
  // Paper sizes are in twips, so they are formatted at 1440 units per inch whatever unit the
  // dialog's boxes use.
  return SplitWords(kPaperKindNames[index - 1]) + u" (" + FormatLength(paper.Width, 1440) + u" x " +
         FormatLength(paper.Height, 1440) + u")";
}

// A type that is not on offer is ignored and the earlier choice stays.
void PageSetupDialog::SetApplyType(wp::SectionPropertiesApplyType value) {
  if (std::find(applyTypes_.begin(), applyTypes_.end(), value) != applyTypes_.end())
    applyType_ = value;
}

core::String PageSetupDialog::ApplyTypeCaption(wp::SectionPropertiesApplyType type) {
  switch (type) {
    case wp::SectionPropertiesApplyType::WholeDocument:
      return u"Whole document";
    case wp::SectionPropertiesApplyType::CurrentSection:
      return u"This section";
    case wp::SectionPropertiesApplyType::SelectedSections:
      return u"Selected sections";
    case wp::SectionPropertiesApplyType::ThisPointForward:
      return u"This point forward";
  }
  // Reached only by a value outside the four cases, which gets an empty caption.
  return {};
}

// The apply type is left out on purpose of this test's result: choosing another target without
// altering a value does not count as a change.
bool PageSetupDialog::Changed() const {
  for (int i = 0; i < kBoxCount; ++i)
    if (BoxChanged(static_cast<Box>(i))) return true;
  return landscape_.Changed() || paperKind_.Changed() || sectionStart_.Changed() ||
         firstPage_.Changed() || oddEven_.Changed();
}

// Returns the message for one box, or an empty string when it is acceptable.
core::String PageSetupDialog::CheckBox(Box box) const {
  const int i = static_cast<int>(box);
  if (texts_[i].empty()) {
    // Blank is accepted only where there was no baseline; a known measurement cannot be erased.
    if (baseline_[i]) return u"This is not a valid measurement.";
    return {};
  }
  const std::optional<int32_t> value = BoxValue(box);
  if (!value) return u"This is not a valid measurement.";
  const float inch = unitsPerInch_;
  if (box == Box::Width || box == Box::Height) {
    // Both limits are allowed values. At 1440 units per inch a side may run from 144 to 31680;
    // margins share the upper limit but may go down to 0.
    if (*value < std::lround(0.1 * inch) || *value > std::lround(22 * inch))
      return LengthRangeMessage(u"measurement", 0.1, 22);
  } else if (*value < 0 || *value > std::lround(22 * inch)) {
    return LengthRangeMessage(u"measurement", 0, 22);
  }
  return {};
}

// Reports the first problem found. Each box is checked by itself before the sums, so the
// comparisons below only ever skip a group because one of its boxes is blank.
core::String PageSetupDialog::Validate() const {
  for (int i = 0; i < kBoxCount; ++i) {
    core::String message = CheckBox(static_cast<Box>(i));
    if (!message.empty()) return message;
  }
  const std::optional<int32_t> left = ValueOrShown(Box::LeftMargin);
  const std::optional<int32_t> right = ValueOrShown(Box::RightMargin);
  const std::optional<int32_t> width = ValueOrShown(Box::Width);
  // The sum is widened to 64 bits so that it cannot overflow. Equality is refused too: margins of
  // 4 and 4.5 inches on an 8.5 inch page leave no room for text.
  if (left && right && width && int64_t{*left} + *right >= *width)
    return u"The left and right margins are too wide for the page width.";
  const std::optional<int32_t> top = ValueOrShown(Box::TopMargin);
  const std::optional<int32_t> bottom = ValueOrShown(Box::BottomMargin);
  const std::optional<int32_t> height = ValueOrShown(Box::Height);
  if (top && bottom && height && int64_t{*top} + *bottom >= *height)
    return u"The top and bottom margins are too high for the page height.";
  return {};
}

PageSetupPreview PageSetupDialog::Preview(int32_t width, int32_t height) const {
  const float inch = unitsPerInch_;
  auto value = [&](Box box, double inches) {
    return static_cast<double>(
        ValueOrShown(box).value_or(static_cast<int32_t>(std::lround(inches * inch))));
  };
  const bool landscape = landscape_.Value().value_or(false);
  const double pageWidth = value(Box::Width, landscape ? 11 : 8.5);
  const double pageHeight = value(Box::Height, landscape ? 8.5 : 11);
  const int32_t room = 8;
  // The smaller ratio makes the whole page fit with 8 pixels free around it. In a 100 by 100 area
  // an upright Letter page is bound by its height: the width is 12240 * 84 / 15840, cut to 64, and
  // x is 18.
  const double scale = std::min((width - 2 * room) / pageWidth, (height - 2 * room) / pageHeight);
  PageSetupPreview preview;
  // An area of 16 or less leaves no room inside the border, so the sides are held to at least 1.
  const int32_t w = std::max(1, static_cast<int32_t>(pageWidth * scale));
  const int32_t h = std::max(1, static_cast<int32_t>(pageHeight * scale));
  const int32_t x = (width - w) / 2;
  const int32_t y = (height - h) / 2;
  preview.Page = {x, y, x + w, y + h};
  const auto scaled = [&](Box box) { return static_cast<int32_t>(value(box, 1) * scale); };
  // Left and top margins are capped at the page's size, and the right and bottom edges below are
  // never put before the left and top ones. Margins that overlap therefore give an empty text
  // area, not an inverted one.
  const int32_t left = std::min(w, scaled(Box::LeftMargin));
  const int32_t top = std::min(h, scaled(Box::TopMargin));
  preview.Text = {x + left, y + top, std::max(x + left, x + w - scaled(Box::RightMargin)),
                  std::max(y + top, y + h - scaled(Box::BottomMargin))};
  return preview;
}

bool PageSetupDialog::Accept(wp::PageSetupInfo& result, core::String& message) const {
  message = Validate();
  // On invalid input the result is left exactly as the caller passed it.
  if (!message.empty()) return false;
  // Saved before the reset, which would otherwise lose the caller's list of available types.
  const wp::SectionPropertiesApplyTypes available = result.AvailableApplyTypes;
  result = wp::PageSetupInfo();
  result.AvailableApplyTypes = available;
  result.ApplyType = applyType_;
  // Pointers in the order of the Box values, matching the constructor, so that one loop can fill
  // the fields.
  std::optional<int32_t>* fields[kBoxCount] = {&result.TopMargin,  &result.BottomMargin,
                                               &result.LeftMargin, &result.RightMargin,
                                               &result.PaperWidth, &result.PaperHeight};
  // Unchanged boxes are not written, which keeps values that differ between sections from being
  // replaced by one. BoxValue hands over the exact number where the text still matches it.
  for (int i = 0; i < kBoxCount; ++i)
    if (BoxChanged(static_cast<Box>(i))) *fields[i] = BoxValue(static_cast<Box>(i));
  // The tracked choices follow the same rule as the boxes: one the user did not change is not
  // written.
  if (landscape_.Changed()) result.Landscape = landscape_.Value();
  if (paperKind_.Changed()) result.PaperKind = paperKind_.Value();
  if (sectionStart_.Changed()) result.SectionStartType = sectionStart_.Value();
  if (firstPage_.Changed()) result.DifferentFirstPage = firstPage_.Value();
  if (oddEven_.Changed()) result.DifferentOddAndEvenPages = oddEven_.Value();
  return true;
}

}  // namespace qv::apps::docs

/*
 * Reads the selected object into a snapshot, lets the form edit working copies, and writes back
 * just what differs. The constructor fills shown_ and the box texts, then reads the texts back
 * into shownValues_. SetText keeps sizes and scales in step while the user types. Accept
 * validates, compares against the snapshot and applies the differences inside nested updates,
 * either to the inline picture directly or through ApplyToFloatingObject. Box values are indexed
 * by the Box enum, so its order and kBoxCount must agree.
 */
#include "apps/docs/dialogs/layout_options_dialog.h"

#include <algorithm>
#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/floating_object_form_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"

namespace qv::apps::docs {

namespace {

using WrapType = wp::DrawingObjectTextWrapType;
using LayoutBox = LayoutOptionsDialog::Box;
using LayoutWrap = LayoutOptionsDialog::WrapStyle;

LayoutWrap WrapStyleOf(const wp::FloatingObjectProperties& properties) {
  switch (properties.TextWrapType()) {
    case WrapType::Square:
      return LayoutWrap::Square;
    case WrapType::Tight:
      return LayoutWrap::Tight;
    case WrapType::Through:
      return LayoutWrap::Through;
    case WrapType::TopAndBottom:
      return LayoutWrap::TopAndBottom;
    // The model's Inline type on a floating object is shown as Square; In Line with Text is set by
    // the constructor for an inline picture.
    case WrapType::Inline:
      return LayoutWrap::Square;
    case WrapType::None:
      break;
  }
  // Two styles share the type None and are told apart by the behind-document flag alone.
  return properties.IsBehindDoc() ? LayoutWrap::BehindText : LayoutWrap::InFrontOfText;
}

// The reverse of WrapStyleOf, except that behind and in front both become None; the caller has to
// set the behind-document flag as well.
WrapType WrapTypeOf(LayoutWrap style) {
  switch (style) {
    case LayoutWrap::Square:
      return WrapType::Square;
    case LayoutWrap::Tight:
      return WrapType::Tight;
    case LayoutWrap::Through:
      return WrapType::Through;
    case LayoutWrap::TopAndBottom:
      return WrapType::TopAndBottom;
    case LayoutWrap::InLineWithText:
      return WrapType::Inline;
    case LayoutWrap::BehindText:
    case LayoutWrap::InFrontOfText:
      break;
  }
  return WrapType::None;
}

// Gives length * numerator / denominator, rounded to nearest: 720 * 100 / 1440 shows a scale of
// 50. Working in double keeps the product from overflowing int32_t.
int32_t ScaledLength(int32_t length, int32_t numerator, int32_t denominator) {
  if (denominator <= 0) return length;
  return static_cast<int32_t>(
      std::lround(static_cast<double>(length) * numerator / static_cast<double>(denominator)));
}

}  // namespace

LayoutOptionsDialog::LayoutOptionsDialog(wp::IRichTextControl& control, float unitsPerInch)
    : control_(control), unitsPerInch_(unitsPerInch) {
  run_ = wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedObject(control);
  // The inline picture is looked for only when no floating object is selected, so at most one of
  // the two pointers is set here.
  if (!run_)
    inlinePicture_ = wp::ShowFloatingObjectLayoutOptionsFormCommand::SelectedInlinePicture(control);
  // With nothing selected the size boxes start at one inch by one inch.
  core::Size size{static_cast<int32_t>(unitsPerInch), static_cast<int32_t>(unitsPerInch)};
  core::Point offset;
  int32_t distances[4] = {};
  if (run_) {
    const wp::FloatingObjectProperties& p = run_->GetFloatingObjectProperties();
    shown_.Wrap = WrapStyleOf(p);
    shown_.Side = p.TextWrapSide();
    shown_.HorizontalAlignment = p.HorizontalPositionAlignment();
    shown_.HorizontalType = p.HorizontalPositionType();
    shown_.VerticalAlignment = p.VerticalPositionAlignment();
    shown_.VerticalType = p.VerticalPositionType();
    shown_.AllowOverlap = p.AllowOverlap();
    shown_.LockAspectRatio = p.LockAspectRatio();
    size = p.ActualSize();
    offset = p.Offset();
    distances[0] = p.TopDistance();
    distances[1] = p.BottomDistance();
    distances[2] = p.LeftDistance();
    distances[3] = p.RightDistance();
    isPicture_ = run_->PictureContent() != nullptr;
    if (isPicture_) originalSize_ = run_->GetOriginalSize();
  } else if (inlinePicture_) {
    shown_.Wrap = WrapStyle::InLineWithText;
    shown_.LockAspectRatio = inlinePicture_->LockAspectRatio();
    size = inlinePicture_->GetActualSize();
    isPicture_ = true;
    originalSize_ = inlinePicture_->GetOriginalSize();
  }
  // The original size divides when a scale is shown, so neither side may be zero.
  originalSize_.Width = std::max(originalSize_.Width, 1);
  originalSize_.Height = std::max(originalSize_.Height, 1);
  wrapStyle_ = shown_.Wrap;
  wrapSide_ = shown_.Side;
  horizontalAlignment_ = shown_.HorizontalAlignment;
  horizontalType_ = shown_.HorizontalType;
  verticalAlignment_ = shown_.VerticalAlignment;
  verticalType_ = shown_.VerticalType;
  allowOverlap_ = shown_.AllowOverlap;
  lockAspectRatio_ = shown_.LockAspectRatio;
  // These go through SetTextCore rather than SetText, so filling one box does not recalculate
  // another.
  ShowLength(Box::DistanceTop, distances[0]);
  ShowLength(Box::DistanceBottom, distances[1]);
  ShowLength(Box::DistanceLeft, distances[2]);
  ShowLength(Box::DistanceRight, distances[3]);
  ShowLength(Box::HorizontalOffset, offset.X);
  ShowLength(Box::VerticalOffset, offset.Y);
  ShowLength(Box::Width, size.Width);
  ShowLength(Box::Height, size.Height);
  if (isPicture_) {
    ShowScale(Box::ScaleWidth, ScaledLength(size.Width, 100, originalSize_.Width));
    ShowScale(Box::ScaleHeight, ScaledLength(size.Height, 100, originalSize_.Height));
  }
  // What OK compares against: the boxes as shown, read back.
  for (int i = 0; i < kBoxCount; ++i) shownValues_[i] = BoxValue(static_cast<Box>(i)).value_or(0);
}

void LayoutOptionsDialog::ShowLength(Box box, int32_t value) {
  SetTextCore(box, FormatLength(value, unitsPerInch_));
}

void LayoutOptionsDialog::ShowScale(Box box, int32_t percent) {
  SetTextCore(box, core::IntToStr(percent) + u"%");
}

bool LayoutOptionsDialog::WrapSideApplies() const {
  return wrapStyle_ == WrapStyle::Square || wrapStyle_ == WrapStyle::Tight ||
         wrapStyle_ == WrapStyle::Through;
}

bool LayoutOptionsDialog::DistancesApply() const {
  return wrapStyle_ != WrapStyle::BehindText && wrapStyle_ != WrapStyle::InFrontOfText &&
         wrapStyle_ != WrapStyle::InLineWithText;
}

// Lengths go to ParseLength with the document's units. A scale loses one trailing percent sign, is
// trimmed and rounded, so "50 %" reads as 50.
std::optional<int32_t> LayoutOptionsDialog::BoxValue(Box box) const {
  const core::String& text = Text(box);
  if (!IsScale(box)) return ParseLength(text, unitsPerInch_);
  core::String number = text;
  if (!number.empty() && number.back() == u'%') number.pop_back();
  const std::optional<double> value = ParseNumber(core::Trim(number));
  if (!value) return std::nullopt;
  return static_cast<int32_t>(std::lround(*value));
}

// Stores the text, then updates the linked boxes. With a shown size of 1440 by 720, an original of
// 2880 by 1440 and the ratio locked, typing a width of 2160 units sets the height to 1080 and both
// scales to 75%.
void LayoutOptionsDialog::SetText(Box box, const core::String& value) {
  SetTextCore(box, core::Trim(value));
  const std::optional<int32_t> typed = BoxValue(box);
  // Unreadable, zero or negative input stays in its box as typed and leaves the linked boxes
  // alone; Validate judges it later.
  if (!typed || *typed <= 0) return;
  const bool width = box == Box::Width || box == Box::ScaleWidth;
  const Box size = width ? Box::Width : Box::Height;
  const Box otherSize = width ? Box::Height : Box::Width;
  const Box scale = width ? Box::ScaleWidth : Box::ScaleHeight;
  const Box otherScale = width ? Box::ScaleHeight : Box::ScaleWidth;
  const int32_t original = width ? originalSize_.Width : originalSize_.Height;
  const int32_t otherOriginal = width ? originalSize_.Height : originalSize_.Width;
  // The ratio comes from the sizes at opening, not from the current boxes, so rounding does not
  // build up over repeated edits.
  const int32_t shownSize = shownValues_[static_cast<int>(size)];
  const int32_t shownOther = shownValues_[static_cast<int>(otherSize)];
  if (box == Box::Width || box == Box::Height) {
    if (isPicture_) ShowScale(scale, ScaledLength(*typed, 100, original));
    // A shown size of zero gives no ratio to keep.
    if (!lockAspectRatio_ || shownSize <= 0) return;
    const int32_t other = ScaledLength(*typed, shownOther, shownSize);
    ShowLength(otherSize, other);
    if (isPicture_) ShowScale(otherScale, ScaledLength(other, 100, otherOriginal));
  } else if (box == Box::ScaleWidth || box == Box::ScaleHeight) {
    if (!isPicture_) return;
    ShowLength(size, ScaledLength(original, *typed, 100));
    if (!lockAspectRatio_) return;
    // A locked scale puts the same percentage on both sides, so the picture returns to its
    // original proportions: 50% of 2880 by 1440 gives 1440 by 720.
    ShowScale(otherScale, *typed);
    ShowLength(otherSize, ScaledLength(otherOriginal, *typed, 100));
  }
}

// Compares with the value read back from the text at opening, so rounding in the formatting is not
// taken for an edit. Unreadable text counts as unchanged, which is why a true result makes it fine
// to dereference BoxValue.
bool LayoutOptionsDialog::BoxChanged(Box box) const {
  const std::optional<int32_t> value = BoxValue(box);
  return value && *value != shownValues_[static_cast<int>(box)];
}

bool LayoutOptionsDialog::Changed() const {
  if (wrapStyle_ != shown_.Wrap || wrapSide_ != shown_.Side ||
      horizontalAlignment_ != shown_.HorizontalAlignment ||
      horizontalType_ != shown_.HorizontalType || verticalAlignment_ != shown_.VerticalAlignment ||
      verticalType_ != shown_.VerticalType || allowOverlap_ != shown_.AllowOverlap ||
      lockAspectRatio_ != shown_.LockAspectRatio)
    return true;
  for (int i = 0; i < kBoxCount; ++i)
    if (BoxChanged(static_cast<Box>(i))) return true;
  return false;
}

core::String LayoutOptionsDialog::CheckBox(Box box) const {
  // An object without a scale has empty scale boxes, which must not block OK.
  if (IsScale(box) && !isPicture_) return {};
  const std::optional<int32_t> value = BoxValue(box);
  if (IsScale(box)) {
    if (!value) return u"The entry must be a number.";
    if (*value < 1 || *value > 1000) return u"The scale must be between 1% and 1000%.";
    return {};
  }
  if (!value) return u"This is not a valid measurement.";
  // Limits are in inches and scaled to model units: at 1440 units an inch, the 22 inch limit is
  // 31680, and the 0.01 inch minimum size is 14.4, so 14 is refused and 15 passes.
  const float inch = unitsPerInch_;
  switch (box) {
    case Box::DistanceTop:
    case Box::DistanceBottom:
    case Box::DistanceLeft:
    case Box::DistanceRight:
      if (*value < 0 || *value > 22 * inch) return LengthRangeMessage(u"distance", 0, 22);
      return {};
    case Box::HorizontalOffset:
    case Box::VerticalOffset:
      if (*value < -22 * inch || *value > 22 * inch)
        return LengthRangeMessage(u"position", -22, 22);
      return {};
    default:
      if (*value < 0.01f * inch || *value > 22 * inch) return LengthRangeMessage(u"size", 0.01, 22);
      return {};
  }
}

// Goes through the boxes in enum order and reports the first failure, whether or not the chosen
// wrap style uses that box.
core::String LayoutOptionsDialog::Validate() const {
  for (int i = 0; i < kBoxCount; ++i) {
    core::String message = CheckBox(static_cast<Box>(i));
    if (!message.empty()) return message;
  }
  return {};
}

// A side that was not edited keeps its exact current value instead of the one rounded for display.
// Scale boxes need no reading here because SetText has already turned a typed scale into a size.
core::Size LayoutOptionsDialog::ChosenSize(core::Size size) const {
  if (BoxChanged(Box::Width)) size.Width = *BoxValue(Box::Width);
  if (BoxChanged(Box::Height)) size.Height = *BoxValue(Box::Height);
  return size;
}

bool LayoutOptionsDialog::Accept(core::String& message) {
  message = Validate();
  if (!message.empty()) return false;
  // Leaves before any update or transaction begins, so an OK without changes adds no undo step.
  if (!HasObject() || !Changed()) return true;
  wp::DocumentModel& model = *control_.InnerControl()->DocumentModel();
  // The control's update encloses the model's, and each catch closes the update its own level
  // opened before rethrowing, so a failure cannot leave either one open.
  control_.BeginUpdate();
  try {
    model.BeginUpdate();
    try {
      // Scoped to the inner try block, so the transaction ends before the model's EndUpdate, also
      // when an exception is thrown.
      wp::HistoryTransaction transaction(model.History());
      if (inlinePicture_ && wrapStyle_ == WrapStyle::InLineWithText) {
        if (lockAspectRatio_ != shown_.LockAspectRatio)
          inlinePicture_->SetLockAspectRatio(lockAspectRatio_);
        if (BoxChanged(Box::Width) || BoxChanged(Box::Height))
          inlinePicture_->SetActualSize(ChosenSize(inlinePicture_->GetActualSize()));
      } else {
        // An inline picture given another style floats where it stands first.
        if (inlinePicture_) run_ = wp::FloatSelectedInlinePicture(control_);
        // For a picture that was just floated, shown_.Wrap is still InLineWithText, so the chosen
        // style counts as changed and is set.
        if (run_) ApplyToFloatingObject(run_->GetFloatingObjectProperties());
      }
    } catch (...) {
      model.EndUpdate();
      throw;
    }
    model.EndUpdate();
  } catch (...) {
    control_.EndUpdate();
    throw;
  }
  control_.EndUpdate();
  return true;
}

void LayoutOptionsDialog::ApplyToFloatingObject(wp::FloatingObjectProperties& p) {
  if (wrapStyle_ != shown_.Wrap) {
    // The flag is written only for the two styles that use it; a change to Square, for example,
    // leaves it as it was.
    if (wrapStyle_ == WrapStyle::BehindText || wrapStyle_ == WrapStyle::InFrontOfText)
      p.SetIsBehindDoc(wrapStyle_ == WrapStyle::BehindText);
    p.SetTextWrapType(WrapTypeOf(wrapStyle_));
  }
  if (wrapSide_ != shown_.Side) p.SetTextWrapSide(wrapSide_);
  if (BoxChanged(Box::DistanceTop)) p.SetTopDistance(*BoxValue(Box::DistanceTop));
  if (BoxChanged(Box::DistanceBottom)) p.SetBottomDistance(*BoxValue(Box::DistanceBottom));
  if (BoxChanged(Box::DistanceLeft)) p.SetLeftDistance(*BoxValue(Box::DistanceLeft));
  if (BoxChanged(Box::DistanceRight)) p.SetRightDistance(*BoxValue(Box::DistanceRight));
  if (horizontalAlignment_ != shown_.HorizontalAlignment)
    p.SetHorizontalPositionAlignment(horizontalAlignment_);
  if (horizontalType_ != shown_.HorizontalType) p.SetHorizontalPositionType(horizontalType_);
  if (verticalAlignment_ != shown_.VerticalAlignment)
    p.SetVerticalPositionAlignment(verticalAlignment_);
  if (verticalType_ != shown_.VerticalType) p.SetVerticalPositionType(verticalType_);
  if (BoxChanged(Box::HorizontalOffset) || BoxChanged(Box::VerticalOffset)) {
    // Both axes are stored together, so the current offset is read first and the axis that was not
    // edited keeps its value.
    core::Point offset = p.Offset();
    if (BoxChanged(Box::HorizontalOffset)) offset.X = *BoxValue(Box::HorizontalOffset);
    if (BoxChanged(Box::VerticalOffset)) offset.Y = *BoxValue(Box::VerticalOffset);
    p.SetOffset(offset);
  }
  if (allowOverlap_ != shown_.AllowOverlap) p.SetAllowOverlap(allowOverlap_);
  if (lockAspectRatio_ != shown_.LockAspectRatio) p.SetLockAspectRatio(lockAspectRatio_);
  // Either side changing writes the whole size, with ChosenSize filling in the other from the
  // object.
  if (BoxChanged(Box::Width) || BoxChanged(Box::Height))
    p.SetActualSize(ChosenSize(p.ActualSize()));
}

}  // namespace qv::apps::docs

// Line bounds, repositories and automatic text colours.
#include "wordprocessor/model/formatting/pattern_lines.h"

#include <algorithm>

#include "core/exception.h"

namespace qv::wp {

// Computes where underlines and strikeouts are drawn, keeps the available line classes in
// repositories and chooses automatic text colours. A repository owns one line object per concrete
// class and finds it by runtime type; the typed lookups first turn an underline or strikeout kind
// into such a type. The default repositories and colours are built on first use and then shared.
// The colour functions weigh a background's brightness against a boundary to decide between a dark
// and a light text colour.
void Underline::Draw(IPatternLinePainter& painter, const RectF& bounds, AlphaColor color) const {
  if (auto* p = dynamic_cast<IUnderlinePainter*>(&painter)) Draw(*p, bounds, color);
}

// A painter that does not implement the strikeout interface draws nothing and raises no error.
void Strikeout::Draw(IPatternLinePainter& painter, const RectF& bounds, AlphaColor color) const {
  if (auto* p = dynamic_cast<IStrikeoutPainter*>(&painter)) Draw(*p, bounds, color);
}

// Keeps the bottom t units of the rectangle. With top 10, bottom 30 and t = 4 the line spans 26 to
// 30.
core::Rect UnderlineThinSize::CalcLineBounds(const core::Rect& r, int32_t t) const {
  return {r.Left, r.Bottom - t, r.Right, r.Bottom};
}

// Keeps the full top and trims half the thickness from the bottom: 10 to 30 with t = 4 becomes 10
// to 28.
core::Rect UnderlineThickSize::CalcLineBounds(const core::Rect& r, int32_t t) const {
  return {r.Left, r.Top, r.Right, r.Bottom - t / 2};
}

core::Rect StrikeoutSingle::CalcLineBounds(const core::Rect& r, int32_t t) const {
  return {r.Left, r.Top, r.Right, r.Top + t};
}

core::Rect StrikeoutDouble::CalcLineBounds(const core::Rect& r, int32_t t) const {
  // The band is 3t high and centred on r.Top. The product is taken before the integer division, so
  // r.Top = 10 and t = 3 give top 10 - 4 = 6 and bottom 15.
  const int32_t top = r.Top - 3 * t / 2;
  return {r.Left, top, r.Right, top + 3 * t};
}

NoneUnderlineLine* NoneUnderline() {
  // One shared object, created at the first call. Callers must not delete the pointer.
  static NoneUnderlineLine line;
  return &line;
}

// Repositories.

bool PatternLineRepository::RegisterPatternLine(std::unique_ptr<PatternLineBase>& line) {
  if (!line) return false;
  const PatternLineBase& added = *line;
  // Only one line per concrete class is accepted. On refusal the caller's pointer is left
  // untouched and still owns the line; on success it is left null.
  if (GetPatternLineByType(std::type_index(typeid(added)))) return false;
  collection_.push_back(std::move(line));
  return true;
}

bool PatternLineRepository::UnregisterPatternLine(std::type_index lineClass) {
  for (auto it = collection_.begin(); it != collection_.end(); ++it) {
    const PatternLineBase& line = **it;
    if (std::type_index(typeid(line)) == lineClass) {
      // Destroys the line, so pointers obtained earlier from the lookups become dangling. The loop
      // returns at once because the iterator is no longer valid.
      collection_.erase(it);
      return true;
    }
  }
  return false;
}

const PatternLineBase* PatternLineRepository::GetPatternLineByType(
    std::type_index lineClass) const {
  for (const auto& line : collection_) {
    const PatternLineBase& candidate = *line;
    // Compares the exact dynamic type; a class derived from lineClass does not match.
    if (std::type_index(typeid(candidate)) == lineClass) return line.get();
  }
  return nullptr;
}

const PatternLineBase* PatternLineRepository::GetPatternLineByTypeInternal(
    std::type_index lineClass) const {
  if (const PatternLineBase* line = GetPatternLineByType(lineClass)) return line;
  // Falls back to the first registered line, so null comes back only from an empty repository.
  return collection_.empty() ? nullptr : collection_.front().get();
}

// Gives up ownership without destroying the line: the pointer is released before its slot is
// erased. The caller has to manage the object from then on.
void PatternLineRepository::Forget(const PatternLineBase* line) {
  for (auto it = collection_.begin(); it != collection_.end(); ++it)
    if (it->get() == line) {
      (void)it->release();
      collection_.erase(it);
      return;
    }
}

namespace {
// The comma fold runs from left to right, so the lines are stored in the order of the template
// arguments and the first one becomes the fallback.
template <typename... Lines>
void RegisterAll(PatternLineRepository& repository) {
  (
      [&] {
        std::unique_ptr<PatternLineBase> line = std::make_unique<Lines>();
        repository.RegisterPatternLine(line);
      }(),
      ...);
}

// The class of each underline kind, in the kind's order.
const std::type_index kUnderlineClasses[kUnderlineTypeCount] = {
    typeid(UnderlineNone),
    typeid(UnderlineSingle),
    typeid(UnderlineDotted),
    typeid(UnderlineDashed),
    typeid(UnderlineDashDotted),
    typeid(UnderlineDashDotDotted),
    typeid(UnderlineDouble),
    typeid(UnderlineHeavyWave),
    typeid(UnderlineLongDashed),
    typeid(UnderlineThickSingle),
    typeid(UnderlineThickDotted),
    typeid(UnderlineThickDashed),
    typeid(UnderlineThickDashDotted),
    typeid(UnderlineThickDashDotDotted),
    typeid(UnderlineThickLongDashed),
    typeid(UnderlineDoubleWave),
    typeid(UnderlineWave),
    typeid(UnderlineDashSmallGap),
};

// Marked noreturn so that the switch below may end in it without returning a value.
[[noreturn]] void RaiseStrikeoutTypeError() {
  throw core::Exception(u"Error StrikeoutType");
}
}  // namespace

UnderlineRepository::UnderlineRepository() {
  RegisterAll<UnderlineNone, UnderlineSingle, UnderlineDotted, UnderlineDashed, UnderlineDashDotted,
              UnderlineDashDotDotted, UnderlineDouble, UnderlineHeavyWave, UnderlineLongDashed,
              UnderlineThickSingle, UnderlineThickDotted, UnderlineThickDashed,
              UnderlineThickDashDotted, UnderlineThickDashDotDotted, UnderlineThickLongDashed,
              UnderlineDoubleWave, UnderlineWave, UnderlineDashSmallGap>(*this);
}

const Underline* UnderlineRepository::GetPatternLineByType(RichTextUnderlineType type) const {
  const auto i = static_cast<int32_t>(type);
  if (i < 0 || i >= kUnderlineTypeCount) RaiseStrikeoutTypeError();
  // The range check above protects this index. The result is null if the class has been
  // unregistered.
  return static_cast<const Underline*>(GetPatternLineByType(kUnderlineClasses[i]));
}

StrikeoutRepository::StrikeoutRepository() {
  RegisterAll<StrikeoutSingle, StrikeoutDouble>(*this);
}

const Strikeout* StrikeoutRepository::GetPatternLineByType(RichTextStrikeoutType type) const {
  switch (type) {
    case RichTextStrikeoutType::Single:
      return static_cast<const Strikeout*>(GetPatternLineByType(typeid(StrikeoutSingle)));
    case RichTextStrikeoutType::Double:
      return static_cast<const Strikeout*>(GetPatternLineByType(typeid(StrikeoutDouble)));
    default:
      RaiseStrikeoutTypeError();
  }
}

const UnderlineRepository& DefaultUnderlineRepository() {
  static const UnderlineRepository repository;
  return repository;
}

const StrikeoutRepository& DefaultStrikeoutRepository() {
  static const StrikeoutRepository repository;
  return repository;
}

// Automatic text colours.

namespace {
constexpr int32_t kDarkBoundary = 3982098;
constexpr AlphaColor kOpaqueBlack = 0xFF000000;
constexpr AlphaColor kOpaqueWhite = 0xFFFFFFFF;
}  // namespace

int32_t GetColorBrightness(AlphaColor color) {
  // Alpha is ignored. The weights add up to 65536, so white gives 255 * 65536 = 16711680, well
  // within int32_t.
  const int32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  return r * 19595 + g * 38470 + b * 7471;
}

TextColors TextColors::FromSkinColors(AlphaColor backgroundColor, AlphaColor textColor) {
  const int32_t b = GetColorBrightness(backgroundColor);
  if (b < GetColorBrightness(textColor))
    return TextColors(backgroundColor, std::max(b + 1, kDarkBoundary), kOpaqueBlack, textColor);
  // The mirror case, also taken for equal brightness: the boundary stays below the background.
  // White over black text gives min(16711679, 3982098) = 3982098.
  return TextColors(backgroundColor, std::min(b - 1, kDarkBoundary), textColor, kOpaqueWhite);
}

AlphaColor GetActualTextForeColor(AlphaColor backColor, AlphaColor foreColor,
                                  const TextColors& colors) {
  // A foreground of 0 means automatic; any other colour is returned unchanged.
  if (foreColor != 0) return foreColor;
  // No background (0) is tested separately, because its brightness is 0, the same as that of
  // opaque black.
  if (backColor == 0 || !IsDarkColor(backColor, colors.DarkBoundary()))
    return colors.DarkTextColor();
  return colors.LightTextColor();
}

const TextColors& DefaultTextColors() {
  // No system window colour here: white serves.
  static const TextColors colors = TextColors::FromSkinColors(kOpaqueWhite, kOpaqueBlack);
  return colors;
}

}  // namespace qv::wp

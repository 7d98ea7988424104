// Bidirectional text through ICU's implementation of the Unicode BiDi algorithm.
#include "platform/text/bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

namespace qv::platform::text {

namespace {

struct BiDiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

TextDirection DominantDirection(core::StringView text) {
  int64_t leftToRight = 0, rightToLeft = 0;
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(units, i, length, c);
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT:
        ++leftToRight;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        ++rightToLeft;
        break;
      default:
        break;
    }
  }
  if (leftToRight == 0 && rightToLeft == 0) return TextDirection::None;
  return rightToLeft > leftToRight ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

core::String VisualToLogical(core::StringView visual, TextDirection paragraph) {
  if (visual.empty()) return {};
  const auto length = static_cast<int32_t>(visual.size());
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UBiDi, BiDiCloser> bidi(ubidi_openSized(length, 0, &status));
  if (U_FAILURE(status)) return core::String(visual);
  // The inverse of the algorithm: the logical text whose display is the seen text. Taking
  // the seen text as logical and reordering it is no inverse where a number follows a
  // left-to-right run: the rule that joins European digits to the letters before them
  // would move the digits of "(בדיקה) 123 and English" behind "English". Characters are
  // not mirrored: a writer's ToUnicode map gives the characters it meant, so that the
  // bracket seen on the left of a right-to-left word is already its closing one.
  const UBiDiLevel level = paragraph == TextDirection::RightToLeft ? 1 : 0;
  ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(visual.data()), length, level, nullptr,
                &status);
  if (U_FAILURE(status)) return core::String(visual);
  core::String logical(visual.size(), u'\0');
  const int32_t written = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(logical.data()),
                                               length, UBIDI_KEEP_BASE_COMBINING, &status);
  if (U_FAILURE(status)) return core::String(visual);
  logical.resize(static_cast<size_t>(written));
  return logical;
}

}  // namespace qv::platform::text

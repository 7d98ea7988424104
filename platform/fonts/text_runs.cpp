// Script and BiDi runs through ICU.
#include "platform/fonts/text_runs.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <memory>

namespace qv::platform::fonts {
namespace {

// Packs the four letters with the first in the highest byte: "Latn" becomes 0x4C61746E. A missing
// name or one of another length gives 0, the value for no script.
uint32_t Iso15924Tag(UScriptCode code) {
  const char* name = uscript_getShortName(code);
  if (!name || std::char_traits<char>::length(name) != 4) return 0;
  // Each char goes through uint8_t first, as a negative char would otherwise spread its sign bits
  // over the letters above it.
  return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
         static_cast<uint8_t>(name[3]);
}

// The script of each UTF-16 unit, common and inherited characters resolved to a
// neighbour's script.
std::vector<UScriptCode> UnitScripts(core::StringView text) {
  const int32_t n = static_cast<int32_t>(text.size());
  std::vector<UScriptCode> scripts(static_cast<size_t>(n), USCRIPT_COMMON);
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  for (int32_t i = 0; i < n;) {
    const int32_t start = i;
    UChar32 c = 0;
    U16_NEXT(units, i, n, c);
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status)) script = USCRIPT_COMMON;
    // Both units of a surrogate pair get the script of their character, so a change of script
    // can't split the pair.
    for (int32_t k = start; k < i; ++k) scripts[static_cast<size_t>(k)] = script;
  }
  UScriptCode current = USCRIPT_COMMON;
  // Forward pass: in "a1" followed by a Hebrew letter, the digit becomes Latin. Units before the
  // first real script stay common here, as nothing precedes them.
  for (UScriptCode& s : scripts) {
    if (s == USCRIPT_COMMON || s == USCRIPT_INHERITED)
      s = current;
    else
      current = s;
  }
  // Leading common text takes the first real script.
  UScriptCode first = USCRIPT_COMMON;
  for (UScriptCode s : scripts)
    if (s != USCRIPT_COMMON && s != USCRIPT_INHERITED) {
      first = s;
      break;
    }
  // Only the leading units are still unresolved. In text with no real script `first` is common
  // too, and the run ends up with tag 0.
  for (UScriptCode& s : scripts) {
    if (s != USCRIPT_COMMON && s != USCRIPT_INHERITED) break;
    s = first;
  }
  return scripts;
}

struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

std::vector<TextRun> ItemizeText(core::StringView text, bool rightToLeft) {
  std::vector<TextRun> runs;
  const int32_t n = static_cast<int32_t>(text.size());
  if (n == 0) return runs;
  // Filled with the paragraph level beforehand, so if ICU fails the text is still split by script,
  // all at that one level.
  std::vector<UBiDiLevel> levels(static_cast<size_t>(n), rightToLeft ? 1 : 0);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(n, 0, &status));
  if (bidi && U_SUCCESS(status)) {
    // ICU keeps a pointer to the text instead of a copy, so the text has to stay alive until the
    // levels have been read.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()), n, rightToLeft ? 1 : 0,
                  nullptr, &status);
    if (U_SUCCESS(status))
      for (int32_t i = 0; i < n; ++i)
        levels[static_cast<size_t>(i)] = ubidi_getLevelAt(bidi.get(), i);
  }
  const std::vector<UScriptCode> scripts = UnitScripts(text);
  for (int32_t i = 0; i < n;) {
    int32_t end = i + 1;
    // Extends the run while both level and script hold. "ab " and two Hebrew letters in a
    // left-to-right paragraph have levels 0 0 0 1 1, which gives the runs (0, 3) and (3, 2).
    while (end < n && levels[static_cast<size_t>(end)] == levels[static_cast<size_t>(i)] &&
           scripts[static_cast<size_t>(end)] == scripts[static_cast<size_t>(i)])
      ++end;
    TextRun run;
    run.Start = i;
    run.Length = end - i;
    run.Level = levels[static_cast<size_t>(i)];
    const UScriptCode script = scripts[static_cast<size_t>(i)];
    run.Script = script == USCRIPT_COMMON || script == USCRIPT_INHERITED ? 0 : Iso15924Tag(script);
    runs.push_back(run);
    i = end;
  }
  return runs;
}

std::vector<TextRun> ReorderRuns(const std::vector<TextRun>& runs) {
  std::vector<UBiDiLevel> levels;
  levels.reserve(runs.size());
  for (const TextRun& run : runs) levels.push_back(static_cast<UBiDiLevel>(run.Level & 0x3F));
  std::vector<int32_t> visual(runs.size());
  if (!runs.empty())
    ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), visual.data());
  std::vector<TextRun> ordered;
  ordered.reserve(runs.size());
  // `visual` holds, for each place from the left, the logical index of the run shown there: levels
  // 0 1 1 0 give 0 2 1 3.
  for (int32_t index : visual) ordered.push_back(runs[static_cast<size_t>(index)]);
  return ordered;
}

// Looks at single units without decoding pairs: a high surrogate alone settles the block. U+1F600
// starts with 0xD83D, which is not among those tested, and so counts as left to right.
bool MayHoldRightToLeft(core::StringView text) {
  for (char16_t c : text) {
    if (c < 0x0590) continue;
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067)
      return true;
    // High surrogates of the right-to-left blocks of the supplementary planes (U+10800 to
    // U+10FFF and U+1E800 to U+1EFFF).
    if (c == 0xD802 || c == 0xD803 || c == 0xD83A || c == 0xD83B) return true;
  }
  return false;
}

// `shown` is cleared before `run` is read, so `run` must not be a view of the same string.
void ShowRightToLeftRun(core::StringView run, core::String& shown, std::vector<int32_t>& order) {
  const int32_t n = static_cast<int32_t>(run.size());
  const auto* units = reinterpret_cast<const UChar*>(run.data());
  shown.clear();
  order.clear();
  shown.reserve(run.size());
  order.reserve(run.size());
  // Characters with their marks, from the last to the first.
  int32_t end = n;
  // Each turn takes the units from `start` to `end`, one base with its marks. For letter, point,
  // letter the turns take unit 2, then units 0 and 1, so `order` is 2 0 1.
  while (end > 0) {
    int32_t start = end;
    UChar32 c = 0;
    // Back over the marks to the character they follow.
    for (;;) {
      U16_PREV(units, 0, start, c);
      const int8_t type = u_charType(c);
      const bool mark = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
                        type == U_COMBINING_SPACING_MARK;
      // Marks at the very start of the run have no base; stopping at 0 makes them a group of their
      // own.
      if (!mark || start == 0) break;
    }
    for (int32_t i = start; i < end;) {
      const int32_t at = i;
      UChar32 u = 0;
      U16_NEXT(units, i, end, u);
      const UChar32 mirrored = u_charMirror(u);
      // A mirror of another length in units is not used, since `shown` and `order` must keep one
      // entry for each unit of the run.
      if (mirrored != u && U16_LENGTH(mirrored) == i - at) {
        if (U16_LENGTH(mirrored) == 1) {
          shown.push_back(static_cast<char16_t>(mirrored));
        } else {
          shown.push_back(static_cast<char16_t>(U16_LEAD(mirrored)));
          shown.push_back(static_cast<char16_t>(U16_TRAIL(mirrored)));
        }
      } else {
        shown.append(run.substr(static_cast<size_t>(at), static_cast<size_t>(i - at)));
      }
      // The units of one character go in ascending order, so two surrogate pairs give 2 3 0 1 and
      // not 3 2 1 0.
      for (int32_t k = at; k < i; ++k) order.push_back(k);
    }
    end = start;
  }
}

}  // namespace qv::platform::fonts

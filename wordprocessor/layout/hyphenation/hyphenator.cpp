// The pattern hyphenator: pattern and exception lines read from UTF-16 LE text, words
// broken by the largest value of the longest pattern at each place.
#include "wordprocessor/layout/hyphenation/hyphenator.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// The lines of UTF-16 LE text (a byte-order mark skipped), split at CR, LF or CR LF; empty
// lines left out.
template <typename Fn>
void ForEachLine(core::Stream& stream, Fn fn) {
  // The whole stream is gathered before decoding, so a character whose two bytes arrive in
  // different reads is still put together correctly.
  std::vector<uint8_t> bytes;
  uint8_t buffer[8192];
  while (const int64_t n = stream.Read(buffer, sizeof buffer))
    bytes.insert(bytes.end(), buffer, buffer + n);
  size_t i = 0;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) i = 2;
  core::String line;
  const auto flush = [&] {
    // CR LF flushes twice; the second time the line is empty, so the callback is not called again.
    if (!line.empty()) fn(line);
    line.clear();
  };
  // Stops before an odd last byte, which cannot form a UTF-16 unit.
  for (; i + 1 < bytes.size(); i += 2) {
    const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == u'\r' || c == u'\n')
      flush();
    else
      line.push_back(c);
  }
  // The last line may end without a line break.
  flush();
}

bool IsWordLetter(char16_t c) {
  return platform::text::IsAlphaChar(c);
}

}  // namespace

Hyphenator::Hyphenator(const core::String& patternFileName, const core::String& exceptionFileName) {
  LoadPatterns(patternFileName);
  if (!exceptionFileName.empty()) LoadExceptions(exceptionFileName);
}

// The streams are read here but not deleted; they stay the caller's.
Hyphenator::Hyphenator(core::Stream* patterns, core::Stream* exceptions) {
  if (patterns) LoadPatterns(*patterns);
  if (exceptions) LoadExceptions(*exceptions);
}

void Hyphenator::LoadPatterns(const core::String& fileName) {
  if (!core::FileExists(fileName)) return;
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadPatterns(stream);
}

void Hyphenator::LoadPatterns(core::Stream& stream) {
  ForEachLine(stream, [this](const core::String& line) { AddPatternLine(line); });
}

void Hyphenator::LoadExceptions(const core::String& fileName) {
  if (!core::FileExists(fileName)) return;
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadExceptions(stream);
}

void Hyphenator::LoadExceptions(core::Stream& stream) {
  ForEachLine(stream, [this](const core::String& line) { AddExceptionLine(line); });
}

// Splits a line into its letters and the values between them. There is one value more than there
// are letters, and values[j] belongs to the gap before letter j: "a1bc3d" gives the key "abcd" and
// the values 0, 1, 0, 3, 0.
void Hyphenator::AddPatternLine(const core::String& line) {
  core::String key;
  std::vector<int32_t> values(1, 0);
  for (const char16_t c : line) {
    const int digit = c >= u'0' && c <= u'9' ? c - u'0' : -1;
    if (digit >= 0) {
      // A digit overwrites the value of the current gap, so of two digits in a row the last one
      // counts.
      values.back() = digit;
      continue;
    }
    key.push_back(c);
    values.push_back(0);
    // Each letter costs a lookup per proper prefix below: a line must stay short.
    if (static_cast<int32_t>(key.size()) > kMaxPatternLetters)
      throw RichTextException(u"The hyphenation pattern \"" + line.substr(0, 80) +
                              u"\" is longer than " + core::IntToStr(kMaxPatternLetters) +
                              u" letters");
  }
  // A line of digits alone has no letters to match and is dropped.
  if (key.empty()) return;
  maxPatternLength_ = std::max(maxPatternLength_, static_cast<int32_t>(key.size()));
  // HyphenateRun applies only the longest pattern found at a place, so a pattern must also carry
  // the values of the shorter ones it begins with. After "a1b", the line "abc2" is stored with 0,
  // 1, 0, 2 instead of 0, 0, 0, 2. Only prefixes already in the table are merged, so the order of
  // the lines matters.
  for (size_t length = key.size() - 1; length > 0; --length) {
    const auto prefix = patterns_.find(key.substr(0, length));
    if (prefix == patterns_.end()) continue;
    for (size_t j = 0; j < prefix->second.size() && j < values.size(); ++j)
      values[j] = std::max(values[j], prefix->second[j]);
  }
  if (!patterns_.emplace(key, std::move(values)).second)
    throw RichTextException(u"The hyphenation pattern \"" + key + u"\" is given twice");
}

void Hyphenator::AddExceptionLine(const core::String& line) {
  core::String key;
  std::vector<int32_t> positions;
  int32_t hyphens = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'-') {
      // The hyphens seen so far are subtracted, since they are not part of the word. In
      // "hy-phen-ation" they stand at indexes 2 and 7 and give 3 and 7, the places of "p" and "a"
      // in the bare word, counted from 1.
      positions.push_back(static_cast<int32_t>(i) - hyphens + 1);
      ++hyphens;
    } else {
      key.push_back(line[i]);
    }
  }
  // A break lies inside the word, once: hyphens at either end or next to each other give
  // none of their own.
  const auto length = static_cast<int32_t>(key.size());
  std::vector<int32_t> breaks;
  // A hyphen at the start gives 1, one at the end gives length + 1, and a doubled one gives the
  // same number twice; the three tests drop these.
  for (const int32_t p : positions)
    if (p > 1 && p <= length && (breaks.empty() || breaks.back() < p)) breaks.push_back(p);
  // An exception given again replaces the earlier one, where a repeated pattern throws.
  exceptions_[key] = std::move(breaks);
}

// Runs are handled from left to right and each adds its breaks in rising order, so the result is
// sorted. SyllableBoxIterator depends on that when it matches the breaks in one pass.
std::vector<int32_t> Hyphenator::Hyphenate(const core::String& word) {
  // Character by character, so that the breaks count the word's own characters (a whole-word
  // lower-casing may change its length, as U+0130 does).
  core::String lower(word);
  for (char16_t& c : lower) c = platform::text::ToLowerChar(c);
  std::vector<int32_t> positions;
  size_t start = 0;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (IsWordLetter(lower[i])) continue;
    // Neighbouring non-letters leave an empty run between them, which is skipped.
    if (i > start)
      HyphenateRun(lower.substr(start, i - start), static_cast<int32_t>(start), positions);
    start = i + 1;
  }
  // The start is still 0 only if the word had no non-letter, and then the whole word is one run.
  // Otherwise the rest after the last non-letter is tried if it has at least two characters.
  if (start == 0)
    HyphenateRun(lower, 0, positions);
  else if (lower.size() - start >= 2)
    HyphenateRun(lower.substr(start), static_cast<int32_t>(start), positions);
  return positions;
}

void Hyphenator::HyphenateRun(const core::String& run, int32_t offset,
                              std::vector<int32_t>& positions) {
  // An exception settles the run alone: neither the patterns nor the minimum lengths at the two
  // ends are applied to its breaks.
  if (const auto exception = exceptions_.find(run); exception != exceptions_.end()) {
    for (const int32_t p : exception->second) positions.push_back(p + offset);
    return;
  }
  if (maxPatternLength_ == 0) return;
  // The dots stand for the ends of the run, so a pattern that begins or ends with a dot matches
  // only there.
  const core::String extended = u"." + run + u".";
  const auto length = static_cast<int32_t>(extended.size());
  std::vector<int32_t> values(static_cast<size_t>(length) + 1, 0);
  const int32_t longest = std::min(length, maxPatternLength_);
  for (int32_t i = 0; i < length; ++i) {
    // Tries the longest piece first and stops at the first match. A pattern of k letters writes k
    // + 1 values, up to index i + k, which is why the value array has one element more than the
    // extended run.
    for (int32_t k = std::min(longest, length - i); k >= 1; --k) {
      const auto pattern =
          patterns_.find(extended.substr(static_cast<size_t>(i), static_cast<size_t>(k)));
      if (pattern == patterns_.end()) continue;
      for (size_t j = 0; j < pattern->second.size(); ++j)
        values[static_cast<size_t>(i) + j] =
            std::max(values[static_cast<size_t>(i) + j], pattern->second[j]);
      break;
    }
  }
  const auto letters = static_cast<int32_t>(run.size());
  // The leading dot shifts the indexes by one, so values[i + 1] is the gap before run[i]. An odd
  // value allows a break there and an even one forbids it; the break is reported as i + 1, counted
  // from 1, plus the run's offset in the word.
  for (int32_t i = 0; i < letters; ++i)
    if (values[static_cast<size_t>(i) + 1] % 2 == 1 && i >= LeftHyphenMin &&
        i <= letters - RightHyphenMin - 1)
      positions.push_back(offset + i + 1);
}

}  // namespace qv::wp

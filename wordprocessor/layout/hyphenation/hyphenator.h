// Liang's pattern hyphenation (the TeX patterns) with exception words: patterns and
// exceptions are read from UTF-16 little-endian text, one a line; a word gets the positions
// where it may be broken. The empty hyphenator breaks nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/hyphenation_service.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class Hyphenator {
 public:
  // The longest pattern line accepted, in letters: longer lines fail the load.
  static constexpr int32_t kMaxPatternLetters = 64;

  Hyphenator() = default;
  // Files that do not exist are skipped (no breaks come from them).
  explicit Hyphenator(const core::String& patternFileName,
                      const core::String& exceptionFileName = core::String());
  // Null streams are skipped.
  Hyphenator(core::Stream* patterns, core::Stream* exceptions);
  virtual ~Hyphenator() = default;

  int32_t LeftHyphenMin = 2;
  int32_t RightHyphenMin = 2;
  int32_t MaxPatternLength() const { return maxPatternLength_; }
  int32_t PatternCount() const { return static_cast<int32_t>(patterns_.size()); }

  // RichTextException for a pattern given twice and for a line of more than
  // kMaxPatternLetters letters (the message names the line).
  void LoadPatterns(const core::String& fileName);
  void LoadPatterns(core::Stream& stream);
  void LoadExceptions(const core::String& fileName);
  void LoadExceptions(core::Stream& stream);
  // Breaks before the p-th character of the word (from 1). The word is lower-cased, split
  // at non-letters, and each letter run is hyphenated on its own.
  virtual std::vector<int32_t> Hyphenate(const core::String& word);

 private:
  void AddPatternLine(const core::String& line);
  void AddExceptionLine(const core::String& line);
  void HyphenateRun(const core::String& run, int32_t offset, std::vector<int32_t>& positions);

  std::unordered_map<core::String, std::vector<int32_t>> patterns_;
  std::unordered_map<core::String, std::vector<int32_t>> exceptions_;
  int32_t maxPatternLength_ = 0;
};

class EmptyHyphenator : public Hyphenator {
 public:
  std::vector<int32_t> Hyphenate(const core::String&) override { return {}; }
};

// The service over a hyphenator it owns.
class HyphenationService : public IHyphenationService {
 public:
  explicit HyphenationService(std::unique_ptr<Hyphenator> hyphenator)
      : hyphenator_(std::move(hyphenator)) {}
  std::vector<int32_t> Hyphenate(const core::String& word) override {
    return hyphenator_->Hyphenate(word);
  }
  Hyphenator& GetHyphenator() { return *hyphenator_; }

 private:
  std::unique_ptr<Hyphenator> hyphenator_;
};

}  // namespace qv::wp

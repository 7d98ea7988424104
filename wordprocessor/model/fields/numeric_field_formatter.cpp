// The numeric picture: the parse states that cut a picture into ranges, the iterators that
// walk a pattern's ranges, and the digit states that lay the digits into them.
#include "wordprocessor/model/fields/numeric_field_formatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// ---------------------------------------------------------------------------------------
// Ranges, patterns and the parsed picture

void NumberFormatRange::SetEndIndex(int32_t value) {
  if (endIndex_ < startIndex_) RaiseInternalError();
  endIndex_ = value;
}

String NumberFormatRange::GetText(StringView picture) const {
  // The end index is inclusive, so it must lie strictly inside the picture; a range that does not
  // fit yields an empty text instead of an error.
  if (startIndex_ < 0 || endIndex_ < startIndex_ ||
      static_cast<size_t>(endIndex_) >= picture.size())
    return {};
  return String(picture.substr(static_cast<size_t>(startIndex_), static_cast<size_t>(Length())));
}

bool NumberPattern::HasSign() const {
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [](const auto& r) { return r.Type() == NumberFormatRangeType::Sign; });
}

bool NumberPattern::HasGroupSeparator() const {
  return std::any_of(ranges_.begin(), ranges_.end(), [](const auto& r) {
    return r.Type() == NumberFormatRangeType::GroupSeparator;
  });
}

int32_t NumberPattern::GetFractionLength() const {
  int32_t length = 0;
  // Walks from the right and adds up masks until the decimal separator. Text and group separators
  // between them do not count, but an 'x' does: "0.0#x" gives 3. If no separator turns up, the sum
  // is dropped and the result is 0.
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    if (it->Type() == NumberFormatRangeType::DecimalSeparator) return length;
    if (it->Type() == NumberFormatRangeType::NumberMask) length += it->Length();
  }
  return 0;
}

int32_t NumberPattern::GetSeparatorIndex() const {
  // The result is an index into the ranges, not into the picture's characters; -1 means that the
  // section has no decimal separator.
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (ranges_[i].Type() == NumberFormatRangeType::DecimalSeparator) return static_cast<int32_t>(i);
  return -1;
}

NumberFieldFormatInfo::NumberFieldFormatInfo(StringView formatString, CultureInfo culture)
    : formatString_(formatString),
      culture_(std::move(culture)),
      customSeparators_(std::make_unique<MailMergeCustomSeparators>()),
      currentPattern_(&positivePattern_) {
  if (formatString.empty()) RaiseArgumentExceptionText(u"formatString", formatString);
}

NumberFieldFormatInfo::~NumberFieldFormatInfo() = default;

char16_t NumberFieldFormatInfo::DecimalSeparator() const {
  // Used both to write a number as text and to find its fraction again, so the two agree. The
  // separator that the reader sees comes from ResultDecimalSeparator() instead.
  const String& mask = customSeparators_->MaskDecimalSeparator();
  return mask.empty() ? GetNumberFormatInfo().DecimalSeparator() : mask.front();
}

char16_t NumberFieldFormatInfo::GroupSeparator() const {
  const String& mask = customSeparators_->MaskGroupSeparator();
  return mask.empty() ? GetNumberFormatInfo().ThousandSeparator() : mask.front();
}

void NumberFieldFormatInfo::AddToRange(int32_t position, NumberFormatRangeType type) {
  std::vector<NumberFormatRange>& ranges = currentPattern_->Ranges();
  // Characters of one type that follow each other share a range: "##0" becomes a StartNumberMask
  // at 0 and a NumberMask from 1 to 2. Extending only moves the end, so a caller that leaves out a
  // character must call ResetRangeMerging() first, or the range would span it.
  if (currentRange_ >= 0 && ranges[static_cast<size_t>(currentRange_)].Type() == type) {
    ranges[static_cast<size_t>(currentRange_)].SetEndIndex(position - 1);
    return;
  }
  ranges.emplace_back(position - 1, position - 1, type);
  currentRange_ = static_cast<int32_t>(ranges.size()) - 1;
}

bool NumberFieldFormatInfo::ChangeCurrentPatternToNext() {
  // The current range is an index into the old section's ranges and would mean nothing in the next
  // one.
  ResetRangeMerging();
  // The sections come in the fixed order positive, negative, zero; false tells the caller that a
  // further ";" has no section to open.
  if (currentPattern_ == &positivePattern_) {
    currentPattern_ = &negativePattern_;
    return true;
  }
  if (currentPattern_ == &negativePattern_) {
    currentPattern_ = &zeroPattern_;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Parsing

enum class NumberFormatParserState : uint8_t { Start, IntegerPart, FractionPart, EmbedText, Finish };

class NumberFormatParser;

// One state of the picture's parser. It holds its parser by reference and asks it for the change
// to another state, which replaces the very object whose ProcessChar is running.
class NumberFormatParserStateBase {
 public:
  explicit NumberFormatParserStateBase(NumberFormatParser& calculator) : calculator_(calculator) {}
  virtual ~NumberFormatParserStateBase() = default;

  NumberFormatParser& Calculator() const { return calculator_; }
  virtual NumberFormatParserState GetType() const = 0;
  // `position` is 1-based.
  virtual void ProcessChar(int32_t position, NumberFieldFormatInfo& info) = 0;

 private:
  NumberFormatParser& calculator_;
};

// Walks the picture through the states. A state that changes the state is kept alive
// until its ProcessChar has returned.
class NumberFormatParser {
 public:
  void Parse(NumberFieldFormatInfo& info);
  NumberFormatParserStateBase& State() const { return *state_; }
  // The running state, handed to the state that will return to it.
  std::unique_ptr<NumberFormatParserStateBase> TakeState() { return std::move(state_); }
  void ChangeState(std::unique_ptr<NumberFormatParserStateBase> state) {
    // The state being replaced is usually the caller, so it is parked here and not destroyed.
    // After TakeState() there is nothing to park, as the state that took it keeps it alive.
    if (state_) retired_ = std::move(state_);
    state_ = std::move(state);
  }
  void ChangeState(NumberFormatParserState type);

 private:
  std::unique_ptr<NumberFormatParserStateBase> state_;
  std::unique_ptr<NumberFormatParserStateBase> retired_;
};

class NumberPatternStateBase : public NumberFormatParserStateBase {
 public:
  using NumberFormatParserStateBase::NumberFormatParserStateBase;
  // The state's own characters go first; what it does not claim is handled alike for all pattern
  // states. So a second "." in the fraction, which FractionPartState does not claim, ends up as
  // plain text.
  void ProcessChar(int32_t position, NumberFieldFormatInfo& info) override {
    if (!ProcessCharCore(position, info)) ProcessCommonChar(position, info);
  }

 protected:
  // True when the character was this state's own.
  virtual bool ProcessCharCore(int32_t position, NumberFieldFormatInfo& info) = 0;
  void ProcessCommonChar(int32_t position, NumberFieldFormatInfo& info);
  // ";": the next section in Start, or Finish after the zero section.
  void NextPattern(NumberFieldFormatInfo& info, NumberFormatParserState whenNext) {
    Calculator().ChangeState(info.ChangeCurrentPatternToNext() ? whenNext
                                                               : NumberFormatParserState::Finish);
  }
};

class StartPatternState : public NumberPatternStateBase {
 public:
  using NumberPatternStateBase::NumberPatternStateBase;
  NumberFormatParserState GetType() const override { return NumberFormatParserState::Start; }

 protected:
  bool ProcessCharCore(int32_t position, NumberFieldFormatInfo& info) override {
    const char16_t c = info.FormatString()[static_cast<size_t>(position - 1)];
    switch (c) {
      case u'.':
        // With "." first, as in ".00", the section gets no StartNumberMask at all;
        // FormatIntegerPart handles the minus of such pictures itself.
        info.AddToRange(position, NumberFormatRangeType::DecimalSeparator);
        Calculator().ChangeState(NumberFormatParserState::FractionPart);
        return true;
      case u'#':
      case u'0':
        // Only the first mask character gets this type, since the state changes at once. It marks
        // the leftmost digit place, where all digits that are still left are written.
        info.AddToRange(position, NumberFormatRangeType::StartNumberMask);
        Calculator().ChangeState(NumberFormatParserState::IntegerPart);
        return true;
      case u'x':
        // A leading 'x' cuts the number off: "x##" with 1234 gives "234". An 'x' further right is
        // an ordinary mask character.
        info.AddToRange(position, NumberFormatRangeType::Terminator);
        Calculator().ChangeState(NumberFormatParserState::IntegerPart);
        return true;
      case u';':
        // The parser stays in Start, so a section may be empty: "0;;0" leaves the negative one
        // without ranges, and negative values then use the positive one.
        if (!info.ChangeCurrentPatternToNext())
          Calculator().ChangeState(NumberFormatParserState::Finish);
        return true;
      default:
        return false;
    }
  }
};

class NumberMaskStateBase : public NumberPatternStateBase {
 public:
  using NumberPatternStateBase::NumberPatternStateBase;

 protected:
  bool ProcessCharCore(int32_t position, NumberFieldFormatInfo& info) override {
    const char16_t c = info.FormatString()[static_cast<size_t>(position - 1)];
    if (c == u'#' || c == u'0' || c == u'x') {
      info.AddToRange(position, NumberFormatRangeType::NumberMask);
      return true;
    }
    if (c == u';') {
      // Going back to Start lets the next section have a first mask of its own.
      NextPattern(info, NumberFormatParserState::Start);
      return true;
    }
    return false;
  }
};

class IntegerPartState : public NumberMaskStateBase {
 public:
  using NumberMaskStateBase::NumberMaskStateBase;
  NumberFormatParserState GetType() const override { return NumberFormatParserState::IntegerPart; }

 protected:
  bool ProcessCharCore(int32_t position, NumberFieldFormatInfo& info) override {
    // Tested before the shared mask handling, because only the integer part may turn "." into a
    // decimal separator.
    if (info.FormatString()[static_cast<size_t>(position - 1)] == u'.') {
      info.AddToRange(position, NumberFormatRangeType::DecimalSeparator);
      Calculator().ChangeState(NumberFormatParserState::FractionPart);
      return true;
    }
    return NumberMaskStateBase::ProcessCharCore(position, info);
  }
};

class FractionPartState : public NumberMaskStateBase {
 public:
  using NumberMaskStateBase::NumberMaskStateBase;
  NumberFormatParserState GetType() const override {
    return NumberFormatParserState::FractionPart;
  }
};

// Quoted text; an apostrophe returns to the state before the opening one.
class EmbedTextState : public NumberFormatParserStateBase {
 public:
  // Takes ownership of the interrupted state, so that the closing apostrophe can resume it: quoted
  // text inside a fraction returns to the fraction.
  EmbedTextState(NumberFormatParser& calculator,
                 std::unique_ptr<NumberFormatParserStateBase> prevState)
      : NumberFormatParserStateBase(calculator), prevState_(std::move(prevState)) {}
  NumberFormatParserState GetType() const override { return NumberFormatParserState::EmbedText; }

  void ProcessChar(int32_t position, NumberFieldFormatInfo& info) override {
    const String& picture = info.FormatString();
    if (picture[static_cast<size_t>(position - 1)] == u'\'') {
      // The closing apostrophe is left out of the ranges, so text after it must not extend the
      // quoted range across it.
      info.ResetRangeMerging();
      // Moves the earlier state back into the parser. This object is then only parked there, so
      // nothing may use its members after the call.
      Calculator().ChangeState(std::move(prevState_));
      return;
    }
    // The last character of the picture is not an apostrophe, so the quotation can no longer be
    // closed.
    if (static_cast<size_t>(position) == picture.size()) FieldFormatter::ThrowUnmatchedQuotesError();
    info.AddToRange(position, NumberFormatRangeType::Text);
  }

 private:
  std::unique_ptr<NumberFormatParserStateBase> prevState_;
};

// Entered at the ";" after the zero section. Parse() tests for it before each character, so
// whatever follows is ignored.
class FinishState : public NumberFormatParserStateBase {
 public:
  using NumberFormatParserStateBase::NumberFormatParserStateBase;
  NumberFormatParserState GetType() const override { return NumberFormatParserState::Finish; }
  void ProcessChar(int32_t, NumberFieldFormatInfo&) override {}
};

void NumberPatternStateBase::ProcessCommonChar(int32_t position, NumberFieldFormatInfo& info) {
  const String& picture = info.FormatString();
  const size_t index = static_cast<size_t>(position - 1);
  switch (picture[index]) {
    case u',':
      info.AddToRange(position, NumberFormatRangeType::GroupSeparator);
      return;
    case u'"':
      // A quotation mark is accepted only right after a backslash. The backslash itself stays
      // hidden, and the mark starts a text range of its own.
      if (index == 0 || picture[index - 1] != u'\\') FieldFormatter::ThrowSyntaxError(u'"');
      info.ResetRangeMerging();
      info.AddToRange(position, NumberFormatRangeType::Text);
      return;
    case u'\'':
      // Quoted text makes a range of its own, so the apostrophe never shows.
      info.ResetRangeMerging();
      // TakeState() hands the running state to the new one, so this object lives on inside
      // EmbedTextState while the method returns.
      Calculator().ChangeState(
          std::make_unique<EmbedTextState>(Calculator(), Calculator().TakeState()));
      return;
    case u'+':
    case u'-':
      // Each sign gets its own range, even in "+-", and HasSign() finds it by its type. A sign
      // inside apostrophes is plain text and does not count.
      info.ResetRangeMerging();
      info.AddToRange(position, NumberFormatRangeType::Sign);
      return;
    case u'\\': {
      // Counts the backslashes in a row that end at this one, itself included. An odd count means
      // it opens an escape and is not shown; an even count means it is itself escaped and is text.
      // Of two in a row the first is hidden and the second shown.
      size_t count = 0;
      for (size_t i = index + 1; i > 0 && picture[i - 1] == u'\\'; --i) ++count;
      if (count % 2 == 1)
        info.ResetRangeMerging();
      else
        info.AddToRange(position, NumberFormatRangeType::Text);
      return;
    }
    default:
      info.AddToRange(position, NumberFormatRangeType::Text);
      return;
  }
}

void NumberFormatParser::ChangeState(NumberFormatParserState type) {
  switch (type) {
    case NumberFormatParserState::Start:
      ChangeState(std::make_unique<StartPatternState>(*this));
      return;
    case NumberFormatParserState::IntegerPart:
      ChangeState(std::make_unique<IntegerPartState>(*this));
      return;
    case NumberFormatParserState::FractionPart:
      ChangeState(std::make_unique<FractionPartState>(*this));
      return;
    case NumberFormatParserState::Finish:
      ChangeState(std::make_unique<FinishState>(*this));
      return;
    // EmbedText cannot be made from its type alone, as it needs the state to return to.
    default:
      RaiseInternalError();
  }
}

void NumberFormatParser::Parse(NumberFieldFormatInfo& info) {
  ChangeState(NumberFormatParserState::Start);
  const int32_t length = static_cast<int32_t>(info.FormatString().size());
  for (int32_t position = 1; position <= length; ++position) {
    // Checked before the character is handled, so a finished picture is not read any further.
    if (state_->GetType() == NumberFormatParserState::Finish) break;
    state_->ProcessChar(position, info);
    // ProcessChar has returned, so the replaced state can now be destroyed.
    retired_.reset();
  }
}

// ---------------------------------------------------------------------------------------
// Walking a pattern's ranges: a text range is one step, every other range one step per
// character.

class FormatRangeIterator {
 public:
  // Keeps a reference to the pattern and a view of the picture, so both must outlive the iterator.
  // The start index may be -1, when the separator is the first range; MoveNext() then returns
  // false at once.
  FormatRangeIterator(const NumberPattern& pattern, StringView format, int32_t startRangeIndex)
      : pattern_(pattern), format_(format), currentRangeIndex_(startRangeIndex) {}
  virtual ~FormatRangeIterator() = default;

  const NumberFormatRange* CurrentRange() const {
    const auto& ranges = pattern_.Ranges();
    if (currentRangeIndex_ < 0 || currentRangeIndex_ >= static_cast<int32_t>(ranges.size()))
      return nullptr;
    return &ranges[static_cast<size_t>(currentRangeIndex_)];
  }
  char16_t CurrentCharacter() const {
    const NumberFormatRange* range = CurrentRange();
    if (!range) return 0;
    // The walk counts characters over all ranges passed. Taking off the lengths of the finished
    // ones leaves the steps made inside this range, which the subclass turns into a position for
    // its direction.
    const int32_t inRange = GetCharacterPositionInRange(*range, currentCharacterIndex_ - previousRangesLength_);
    return format_[static_cast<size_t>(range->StartIndex() + inRange)];
  }
  StringView Format() const { return format_; }

  bool MoveNext() {
    const NumberFormatRange* range = CurrentRange();
    if (!range) return false;
    // The first step onto a text range stops at it, so it can be written whole; the next step
    // jumps past its full length. The index test tells the two apart for a walk that begins with
    // text, when the index is still -1.
    if (range->Type() == NumberFormatRangeType::Text &&
        currentCharacterIndex_ >= previousRangesLength_) {
      currentCharacterIndex_ += range->Length();
      return MoveToNextRange();
    }
    ++currentCharacterIndex_;
    if (currentCharacterIndex_ >= previousRangesLength_ + range->Length()) return MoveToNextRange();
    return true;
  }

 protected:
  virtual int32_t ChangeRangeIndex(int32_t index) const = 0;
  virtual int32_t GetCharacterPositionInRange(const NumberFormatRange& range,
                                              int32_t walked) const = 0;

 private:
  bool MoveToNextRange() {
    // Must run before the index changes, as it needs the length of the range being left.
    previousRangesLength_ += CurrentRange()->Length();
    currentRangeIndex_ = ChangeRangeIndex(currentRangeIndex_);
    return CurrentRange() != nullptr;
  }

  const NumberPattern& pattern_;
  StringView format_;
  int32_t currentRangeIndex_;
  int32_t currentCharacterIndex_ = -1;
  int32_t previousRangesLength_ = 0;
};

class FormatRangeIteratorBackward : public FormatRangeIterator {
 public:
  using FormatRangeIterator::FormatRangeIterator;

 protected:
  int32_t ChangeRangeIndex(int32_t index) const override { return index - 1; }
  int32_t GetCharacterPositionInRange(const NumberFormatRange& range,
                                      int32_t walked) const override {
    // In a mask of three characters the first step reads position 2, then 1, then 0.
    return range.Length() - 1 - walked;
  }
};

class FormatRangeIteratorForward : public FormatRangeIterator {
 public:
  using FormatRangeIterator::FormatRangeIterator;

 protected:
  int32_t ChangeRangeIndex(int32_t index) const override { return index + 1; }
  int32_t GetCharacterPositionInRange(const NumberFormatRange&, int32_t walked) const override {
    return walked;
  }
};

// ---------------------------------------------------------------------------------------
// Digit states

enum class DigitProcessResult : uint8_t { Success, Skip, End };

// Lays digits into the ranges the iterator stops at. Success means that a digit place was used and
// the count goes up, Skip that it was not, and End that the integer digits are finished;
// FormatDigits() drives the states by these results.
class NumberFormatterStateBase {
 public:
  explicit NumberFormatterStateBase(NumericFieldFormatter& formatter) : formatter_(formatter) {}
  virtual ~NumberFormatterStateBase() = default;

  NumericFieldFormatter& Formatter() const { return formatter_; }
  virtual bool GetCanChangeState() const = 0;
  bool CanChangeState() const { return GetCanChangeState(); }
  virtual void AppendText(String& result, StringView text) const = 0;
  virtual void AppendChar(String& result, char16_t c) const = 0;
  // The ranges every digit state handles alike; false for the others.
  bool FormatTextRange(FormatRangeIterator& iterator, String& result) const {
    const NumberFormatRange& range = *iterator.CurrentRange();
    switch (range.Type()) {
      case NumberFormatRangeType::Text:
        // The range is written in one piece, so its characters keep their order even where the
        // state prepends.
        AppendText(result, range.GetText(iterator.Format()));
        return true;
      // The separator's place in the picture is not used. Its presence only turns grouping on, and
      // the places are computed from the digit positions.
      case NumberFormatRangeType::GroupSeparator:
        return true;
      case NumberFormatRangeType::Sign:
        AppendChar(result, GetSignChar(iterator.CurrentCharacter()));
        return true;
      default:
        return false;
    }
  }
  char16_t GetSignChar(char16_t c) const {
    const double number = formatter_.Number();
    // Zero shows a blank for either sign, and so does a positive value for "-". A negative value
    // shows "-" even where the picture has "+". The value tested is the one before rounding.
    if (number == 0 || (number > 0 && c == u'-')) return u' ';
    return number > 0 ? u'+' : u'-';
  }
  // '0' fills an unused place with a zero, while '#' and 'x' keep its width with a blank.
  static char16_t GetPlaceholderChar(char16_t c) { return c == u'#' || c == u'x' ? u' ' : u'0'; }
  // `digit` counts the digits laid so far plus one.
  virtual DigitProcessResult FormatNextDigit(FormatRangeIterator& iterator, int32_t digit,
                                             String& result, const String& digits) = 0;
  virtual std::unique_ptr<NumberFormatterStateBase> GetNextState() const = 0;

 private:
  NumericFieldFormatter& formatter_;
};

// Prepends: the integer digits go from right to left.
class IntegerFormatterStateBase : public NumberFormatterStateBase {
 public:
  using NumberFormatterStateBase::NumberFormatterStateBase;
  void AppendText(String& result, StringView text) const override { result.insert(0, text); }
  void AppendChar(String& result, char16_t c) const override { result.insert(result.begin(), c); }
  // The minus of a negative value in the positive pattern, when it has no sign of its own.
  void AppendNegativeSign(String& result) const {
    const NumericFieldFormatter& f = Formatter();
    // A negative section is expected to show the sign by its own means: "0;(0)" gives "(5)" for
    // -5. A sign in the positive section already writes the minus, so a second one is held back.
    if (f.CurrentPattern().Type() == NumberPatternType::Positive && !f.CurrentPattern().HasSign() &&
        f.Number() < 0)
      AppendChar(result, u'-');
  }
  // A separator left of every digit whose position from the right is a multiple of the
  // group size; `position` is that position plus one.
  void AppendGroupSeparator(String& result, int32_t position) const {
    const int32_t size = Formatter().FormatInfo().GroupSize();
    // With a group size of 3, position 4 is the first hit: three digits stand to the right and the
    // separator goes before them. Position 1 is left out, as nothing has been written yet.
    if (size > 0 && position != 1 && (position - 1) % size == 0)
      AppendText(result, Formatter().GroupSeparatorText());
  }
};

// Takes over when the integer digits are used up and fills what is left of the picture with
// placeholders, texts and signs.
class FinalIntegerFormatterState : public IntegerFormatterStateBase {
 public:
  using IntegerFormatterStateBase::IntegerFormatterStateBase;
  bool GetCanChangeState() const override { return false; }
  std::unique_ptr<NumberFormatterStateBase> GetNextState() const override { return nullptr; }

  DigitProcessResult FormatNextDigit(FormatRangeIterator& iterator, int32_t digit, String& result,
                                     const String&) override {
    if (FormatTextRange(iterator, result)) return DigitProcessResult::Skip;
    const char16_t c = iterator.CurrentCharacter();
    switch (iterator.CurrentRange()->Type()) {
      case NumberFormatRangeType::StartNumberMask:
        // The minus comes after the placeholder and so stands left of it: "##" with -5 gives "-
        // 5".
        AppendChar(result, GetPlaceholderChar(c));
        AppendNegativeSign(result);
        return DigitProcessResult::Skip;
      case NumberFormatRangeType::NumberMask:
        // Only zeros are grouped, as separators among blanks would stand alone. With commas and
        // groups of three, "#0,000" with 5 gives " 0,005".
        if (c == u'0' && Formatter().CurrentPattern().HasGroupSeparator())
          AppendGroupSeparator(result, digit);
        AppendChar(result, GetPlaceholderChar(c));
        return DigitProcessResult::Success;
      case NumberFormatRangeType::Terminator:
        AppendChar(result, u' ');
        AppendNegativeSign(result);
        return DigitProcessResult::Skip;
      default:
        RaiseInternalError();
    }
  }
};

class IntegerFormatterState : public IntegerFormatterStateBase {
 public:
  using IntegerFormatterStateBase::IntegerFormatterStateBase;
  bool GetCanChangeState() const override { return true; }
  std::unique_ptr<NumberFormatterStateBase> GetNextState() const override {
    return std::make_unique<FinalIntegerFormatterState>(Formatter());
  }

  DigitProcessResult FormatNextDigit(FormatRangeIterator& iterator, int32_t digit, String& result,
                                     const String& digits) override {
    if (FormatTextRange(iterator, result)) return DigitProcessResult::Skip;
    const int32_t count = static_cast<int32_t>(digits.size());
    switch (iterator.CurrentRange()->Type()) {
      case NumberFormatRangeType::StartNumberMask:
        // The picture has no further places, so every digit still left is written here: "#0" with
        // 12345 lays the 5 into the '0' and 4, 3, 2, 1 at the '#'.
        FormatRemainingDigits(result, digits, count - digit + 1);
        AppendNegativeSign(result);
        return DigitProcessResult::End;
      case NumberFormatRangeType::NumberMask:
        // The count runs from the right but the digits are stored from the left, so step 1 takes
        // the last one. FormatDigits() leaves this state before the count passes the digits, which
        // keeps the index in range.
        FormatDigit(result, digits, count - digit + 1);
        return DigitProcessResult::Success;
      case NumberFormatRangeType::Terminator:
        // The digits left of it are dropped; the minus stays, as after a first mask.
        AppendChar(result, digits[static_cast<size_t>(count - digit)]);
        AppendNegativeSign(result);
        return DigitProcessResult::End;
      default:
        RaiseInternalError();
    }
  }

 private:
  void FormatRemainingDigits(String& result, const String& digits, int32_t from) const {
    for (int32_t k = from; k >= 1; --k) FormatDigit(result, digits, k);
  }
  // Digit k counts from the left, 1 to the number of digits.
  void FormatDigit(String& result, const String& digits, int32_t k) const {
    // The digit goes in before its separator, because both are prepended. For "1234567" a
    // separator follows k = 5 and k = 2, which gives "1,234,567"; k = 1 gets none, so the text
    // never starts with one.
    AppendChar(result, digits[static_cast<size_t>(k - 1)]);
    if (Formatter().CurrentPattern().HasGroupSeparator() && k != 1)
      AppendGroupSeparator(result, static_cast<int32_t>(digits.size()) - k + 2);
  }
};

// Appends: the fraction digits go from left to right.
class FractionFormatterStateBase : public NumberFormatterStateBase {
 public:
  using NumberFormatterStateBase::NumberFormatterStateBase;
  void AppendText(String& result, StringView text) const override { result.append(text); }
  void AppendChar(String& result, char16_t c) const override { result.push_back(c); }

 protected:
  bool FormatCommonRange(FormatRangeIterator& iterator, String& result) const {
    if (FormatTextRange(iterator, result)) return true;
    const NumberFormatRangeType type = iterator.CurrentRange()->Type();
    if (type == NumberFormatRangeType::DecimalSeparator) {
      // The "." of the picture only marks the place; what is written is the custom or the
      // culture's separator.
      AppendChar(result, Formatter().ResultDecimalSeparator());
      return true;
    }
    if (type == NumberFormatRangeType::StartNumberMask || type == NumberFormatRangeType::None)
      RaiseInternalError();
    return false;
  }
};

class FinalFractionalFormatterState : public FractionFormatterStateBase {
 public:
  using FractionFormatterStateBase::FractionFormatterStateBase;
  bool GetCanChangeState() const override { return false; }
  std::unique_ptr<NumberFormatterStateBase> GetNextState() const override { return nullptr; }

  DigitProcessResult FormatNextDigit(FormatRangeIterator& iterator, int32_t, String& result,
                                     const String&) override {
    if (FormatCommonRange(iterator, result)) return DigitProcessResult::Skip;
    const char16_t c = iterator.CurrentCharacter();
    // Here an unused 'x' writes nothing at all, unlike in the integer part, where it leaves a
    // blank.
    if (c != u'x') AppendChar(result, GetPlaceholderChar(c));
    return DigitProcessResult::Skip;
  }
};

class FractionalFormatterState : public FractionFormatterStateBase {
 public:
  using FractionFormatterStateBase::FractionFormatterStateBase;
  bool GetCanChangeState() const override { return true; }
  std::unique_ptr<NumberFormatterStateBase> GetNextState() const override {
    return std::make_unique<FinalFractionalFormatterState>(Formatter());
  }

  DigitProcessResult FormatNextDigit(FormatRangeIterator& iterator, int32_t digit, String& result,
                                     const String& digits) override {
    if (FormatCommonRange(iterator, result)) return DigitProcessResult::Skip;
    // Digits beyond the last mask are simply not reached; the value was rounded to the mask's
    // length beforehand.
    AppendChar(result, digits[static_cast<size_t>(digit - 1)]);
    return DigitProcessResult::Success;
  }
};

// ---------------------------------------------------------------------------------------
// The formatter

namespace {

// The text of a value in fixed notation: the general number text where it has no
// exponent, else the same 15 significant digits followed or preceded by zeros.
String FixedNumberText(double value, char16_t decimalSeparator) {
  String text = core::FloatToStr(value, decimalSeparator);
  // Infinities and NaN have no digits to lay out, so their text is returned as it is.
  if (text.find(u'E') == String::npos || !std::isfinite(value)) return text;
  char buffer[64];
  // One digit before the point and 14 after it make 15 significant digits. The sign is left out
  // here and put back at the end.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string s = buffer;
  const size_t e = s.find('e');
  std::string digits;
  // Only digits are collected, so the decimal point that snprintf writes does not matter.
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string integer, fraction;
  if (exponent >= 0) {
    const size_t intLength = static_cast<size_t>(exponent) + 1;
    // For 1.5e20 the digits are "15" and the integer part needs 21 places, so 19 zeros follow.
    if (digits.size() <= intLength) {
      integer = digits + std::string(intLength - digits.size(), '0');
    } else {
      integer = digits.substr(0, intLength);
      fraction = digits.substr(intLength);
    }
  } else {
    integer = "0";
    // For 1.25e-7 six zeros go before "125", which gives 0.000000125.
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  String out;
  if (value < 0) out.push_back(u'-');
  out += core::U16(integer);
  if (!fraction.empty()) {
    out.push_back(decimalSeparator);
    out += core::U16(fraction);
  }
  return out;
}

constexpr size_t kMaxPictureLength = 64;

}  // namespace

NumericFieldFormatter::NumericFieldFormatter()
    : customSeparators_(std::make_unique<MailMergeCustomSeparators>()) {}

NumericFieldFormatter::NumericFieldFormatter(CultureInfo culture)
    : SpecificFieldFormatter(std::move(culture)),
      customSeparators_(std::make_unique<MailMergeCustomSeparators>()) {}

NumericFieldFormatter::~NumericFieldFormatter() = default;

String NumericFieldFormatter::FormatDefault(double value) {
  return GetCulture().FloatToText(value);
}

String NumericFieldFormatter::FormatWithPicture(StringView picture, double value) {
  String text;
  try {
    // Parsing and formatting share member state, so it is cleared on both ways out; an error
    // leaves nothing behind for the next call.
    PrepareFormat(picture, value);
    text = FormatNumberCore();
  } catch (...) {
    ResetFormat();
    throw;
  }
  // The blanks trimmed next come from unused '#' places at the end: "0.0##" with 1.5 gives "1.5".
  // Leading blanks stay and keep the width.
  ResetFormat();
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

String NumericFieldFormatter::GroupSeparatorText() const {
  const String& custom = formatInfo_->CustomSeparators().FieldResultGroupSeparator();
  return custom.empty() ? String(1, formatInfo_->GetNumberFormatInfo().ThousandSeparator())
                        : custom;
}

char16_t NumericFieldFormatter::ResultDecimalSeparator() const {
  const String& custom = formatInfo_->CustomSeparators().FieldResultDecimalSeparator();
  return custom.empty() ? formatInfo_->GetNumberFormatInfo().DecimalSeparator() : custom.front();
}

void NumericFieldFormatter::PrepareFormat(StringView picture, double value) {
  number_ = value;
  // Only the first kMaxPictureLength characters are used; a longer picture is cut without an
  // error.
  formatInfo_ =
      std::make_unique<NumberFieldFormatInfo>(picture.substr(0, kMaxPictureLength), GetCulture());
  formatInfo_->CustomSeparators().Assign(*customSeparators_);
  ParseFormat();
}

void NumericFieldFormatter::ResetFormat() {
  number_ = 0;
  // The pattern lies inside formatInfo_, so the pointer is cleared before its owner is released.
  pattern_ = nullptr;
  state_.reset();
  formatInfo_.reset();
}

void NumericFieldFormatter::ParseFormat() {
  NumberFormatParser parser;
  parser.Parse(*formatInfo_);
}

String NumericFieldFormatter::FormatNumberCore() {
  NumberFieldFormatInfo& info = *formatInfo_;
  const NumberPattern* pattern = &info.PositivePattern();
  // The section is chosen by the value before rounding, so -0.001 with "0;(0)" uses the negative
  // one and gives "(0)". A missing section falls back to the positive one, and an empty positive
  // one gives an empty text.
  if (number_ < 0 && !info.NegativePattern().IsEmpty())
    pattern = &info.NegativePattern();
  else if (number_ == 0 && !info.ZeroPattern().IsEmpty())
    pattern = &info.ZeroPattern();
  if (pattern->IsEmpty()) return {};
  // Set before any digits are laid, as the digit states read it through CurrentPattern().
  pattern_ = pattern;
  // Rounding comes before the split into parts, so that a carry reaches the integer: 1.996 with
  // "0.00" becomes 2.
  const double x = RoundNumber(std::min(10, pattern->GetFractionLength()));
  String result;
  FormatIntegerPart(*pattern, x, result);
  FormatFractionPart(*pattern, x, result);
  return result;
}

double NumericFieldFormatter::RoundNumber(int32_t digits) {
  long double power = 1;
  for (int32_t i = 0; i < digits; ++i) power *= 10;
  const double f = static_cast<double>(1.0L / power);
  double q = number_ / f;
  // Just under a half: an exact half rounds toward zero.
  q += number_ >= 0 ? 0.499999999999 : -0.499999999999;
  return std::trunc(q) * f;
}

String NumericFieldFormatter::NumberToString(double value) {
  // Large integer parts keep fixed notation, so their digits fill the placeholders.
  return FixedNumberText(value, formatInfo_->DecimalSeparator());
}

void NumericFieldFormatter::FormatIntegerPart(const NumberPattern& pattern, double value,
                                              String& result) {
  const int32_t separator = pattern.GetSeparatorIndex();
  // The walk starts just left of the separator, or at the last range when there is none.
  const int32_t start =
      separator >= 0 ? separator - 1 : static_cast<int32_t>(pattern.Ranges().size()) - 1;
  FormatRangeIteratorBackward iterator(pattern, formatInfo_->FormatString(), start);
  const double integer = std::trunc(value);
  // A zero integer part has no digits, so the placeholders decide: 0.5 gives "0.5" with "0.0" but
  // " .5" with "#.0". The absolute value is used because the states add the minus.
  const String digits = integer == 0 ? String() : NumberToString(std::fabs(integer));
  state_ = std::make_unique<IntegerFormatterState>(*this);
  FormatDigits(iterator, digits, result);
  // Without a first mask left of the decimal separator («.00», «$.00») nothing wrote the
  // minus of a negative value: it goes just left of the separator.
  const auto& ranges = pattern.Ranges();
  const bool hasFirstMask = std::any_of(ranges.begin(), ranges.begin() + (start + 1), [](const auto& r) {
    return r.Type() == NumberFormatRangeType::StartNumberMask ||
           r.Type() == NumberFormatRangeType::Terminator;
  });
  // All of the integer part is already written, so appending puts the minus after any text: "$.00"
  // with -0.5 gives "$-.50".
  if (!hasFirstMask && pattern.Type() == NumberPatternType::Positive && !pattern.HasSign() &&
      number_ < 0)
    result.push_back(u'-');
}

void NumericFieldFormatter::FormatFractionPart(const NumberPattern& pattern, double value,
                                               String& result) {
  const int32_t separator = pattern.GetSeparatorIndex();
  if (separator < 0) return;
  // Starts on the separator itself, so the walk writes it even when no fraction digits follow.
  FormatRangeIteratorForward iterator(pattern, formatInfo_->FormatString(), separator);
  const String text = NumberToString(value);
  String digits;
  const size_t at = text.find(formatInfo_->DecimalSeparator());
  // A whole number has no separator and leaves the digits empty; "0.00" with 3 is then filled up
  // to "3.00".
  if (at != String::npos) {
    const size_t next = text.find(formatInfo_->DecimalSeparator(), at + 1);
    digits = text.substr(at + 1, next == String::npos ? String::npos : next - at - 1);
  }
  state_ = std::make_unique<FractionalFormatterState>(*this);
  FormatDigits(iterator, digits, result);
}

void NumericFieldFormatter::FormatDigits(FormatRangeIterator& iterator, const String& digits,
                                         String& result) {
  const int32_t count = static_cast<int32_t>(digits.size());
  int32_t digit = 1;
  while (state_ && iterator.MoveNext()) {
    // The change comes before the step, so a digit state is not asked for a digit that does not
    // exist. In the fraction of 3.5 with "0.00" the 5 fills the first place, the count becomes 2,
    // and the final state writes the 0.
    if (digit > count && state_->CanChangeState()) state_ = state_->GetNextState();
    const DigitProcessResult r = state_->FormatNextDigit(iterator, digit, result, digits);
    if (r == DigitProcessResult::End)
      state_ = state_->GetNextState();
    else if (r == DigitProcessResult::Success)
      ++digit;
  }
}

}  // namespace qv::wp

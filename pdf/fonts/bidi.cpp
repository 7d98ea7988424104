// The bidirectional text builder and its two shared tables.
#include "pdf/fonts/bidi.h"

#include <algorithm>

#include "pdf/fonts/bidi_data.h"

namespace qv::pdf {

BiDiCharacterClasses::BiDiCharacterClasses() : characterClasses_(65536) {
  const size_t runs = std::size(bidi_data::kClassRuns);
  for (size_t i = 0; i < runs; ++i) {
    const size_t start = bidi_data::kClassRuns[i].Start;
    const size_t end = i + 1 < runs ? bidi_data::kClassRuns[i + 1].Start : 65536;
    std::fill(characterClasses_.begin() + static_cast<ptrdiff_t>(start),
              characterClasses_.begin() + static_cast<ptrdiff_t>(end),
              bidi_data::kClassRuns[i].Class);
  }
}

// Function-local statics are built once, thread-safely, on first use.
const BiDiCharacterClasses& BiDiCharacterClasses::Instance() {
  static const BiDiCharacterClasses instance;
  return instance;
}

BiDiBrackets::BiDiBrackets() {
  for (const auto& pair : bidi_data::kBracketPairs) {
    pairs_.emplace_back(pair[0], pair[1]);
    pairs_.emplace_back(pair[1], pair[0]);
  }
  std::sort(pairs_.begin(), pairs_.end());
}

const BiDiBrackets& BiDiBrackets::Instance() {
  static const BiDiBrackets instance;
  return instance;
}

char16_t BiDiBrackets::TryGetMirroredBracket(char16_t c) const {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(c, char16_t(0)));
  return it != pairs_.end() && it->first == c ? it->second : c;
}

void BiDiSequence::AppendChar(core::StringView text) {
  if (characterClass_ == BiDiCharacterClass::bccRTL)
    characters_.append(text.rbegin(), text.rend());
  else
    characters_.append(text);
}

void BiDiSequence::AppendMirroredTo(core::String& builder) const {
  const BiDiBrackets& brackets = BiDiBrackets::Instance();
  for (auto it = characters_.rbegin(); it != characters_.rend(); ++it)
    builder.push_back(brackets.TryGetMirroredBracket(*it));
}

std::unique_ptr<BiDiDirectedSequenceCollection> BiDiDirectedSequenceCollection::Clone() const {
  auto copy = std::make_unique<BiDiDirectedSequenceCollection>(direction_);
  for (const auto& sequence : sequences_) copy->Add(sequence->Clone());
  return copy;
}

void BiDiDirectedSequenceCollection::GetDirectedString(core::String& builder) const {
  if (direction_ != BiDiTextDirection::btdRightToLeft) {
    for (const auto& sequence : sequences_) sequence->AppendTo(builder);
    return;
  }
  for (auto it = sequences_.rbegin(); it != sequences_.rend(); ++it) {
    if ((*it)->CharacterClass() == BiDiCharacterClass::bccNumeric)
      (*it)->AppendTo(builder);
    else
      (*it)->AppendMirroredTo(builder);
  }
}

BiDiStringBuilder::BiDiStringBuilder()
    : currentDirectedSequence_(
          std::make_unique<BiDiDirectedSequenceCollection>(BiDiTextDirection::btdUnknown)),
      currentBiDiSequence_(std::make_unique<BiDiSequence>(BiDiCharacterClass::bccLTR)) {}

BiDiStringBuilder::~BiDiStringBuilder() = default;

void BiDiStringBuilder::Append(core::StringView text) {
  if (text.empty()) return;
  if (text.size() == 1 && text[0] == 0) text = u" ";
  empty_ = false;
  endsWithNewLine_ = false;
  const BiDiCharacterClass characterClass =
      BiDiCharacterClasses::Instance().GetCharacterClass(text[0]);
  if (characterClass != currentBiDiSequence_->CharacterClass()) {
    FinishSequence();
    currentBiDiSequence_ = std::make_unique<BiDiSequence>(characterClass);
  }
  currentBiDiSequence_->AppendChar(text);
}

void BiDiStringBuilder::FinishSequence() {
  if (!currentBiDiSequence_->IsNotEmpty()) return;
  const BiDiCharacterClass characterClass = currentBiDiSequence_->CharacterClass();
  if (characterClass == BiDiCharacterClass::bccLTR ||
      characterClass == BiDiCharacterClass::bccRTL) {
    const BiDiTextDirection direction = characterClass == BiDiCharacterClass::bccLTR
                                            ? BiDiTextDirection::btdLeftToRight
                                            : BiDiTextDirection::btdRightToLeft;
    const BiDiTextDirection opposite = characterClass == BiDiCharacterClass::bccLTR
                                           ? BiDiTextDirection::btdRightToLeft
                                           : BiDiTextDirection::btdLeftToRight;
    if (currentDirectedSequence_->Direction() == BiDiTextDirection::btdUnknown) {
      currentDirectedSequence_->SetDirection(direction);
    } else if (currentDirectedSequence_->Direction() == opposite) {
      currentLine_.push_back(std::move(currentDirectedSequence_));
      currentDirectedSequence_ = std::make_unique<BiDiDirectedSequenceCollection>(direction);
    }
  }
  currentDirectedSequence_->Add(std::move(currentBiDiSequence_));
  currentBiDiSequence_ = std::make_unique<BiDiSequence>(characterClass);
}

void BiDiStringBuilder::FinishLine() {
  FinishSequence();
  currentBiDiSequence_ = std::make_unique<BiDiSequence>(BiDiCharacterClass::bccLTR);
  core::String line;
  for (const auto& collection : currentLine_) collection->GetDirectedString(line);
  if (!currentDirectedSequence_->Empty()) currentDirectedSequence_->GetDirectedString(line);
  currentLine_.clear();
  // The current collection keeps its direction for the next line.
  currentDirectedSequence_->Clear();
  size_t first = 0, last = line.size();
  while (first < last && line[first] <= 0x20) ++first;
  while (last > first && line[last - 1] <= 0x20) --last;
  resultBuilder_.append(line, first, last - first);
}

void BiDiStringBuilder::AppendLine() {
  FinishLine();
  resultBuilder_ += u"\r\n";
  endsWithNewLine_ = true;
}

const core::String& BiDiStringBuilder::EndCurrentLineAndGetString() {
  FinishLine();
  return resultBuilder_;
}

}  // namespace qv::pdf

// The autocorrect service: the word search, the address and spell-checker providers, and the
// replacement queued to the user-interface thread.
#include "wordprocessor/commands/autocorrect_service.h"

#include <algorithm>
#include <utility>

#include "platform/text/character_classes.h"
#include "platform/text/regex.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

namespace {

using platform::text::Regex;
using platform::text::RegexLimits;
using platform::text::RegexOption;
using platform::text::UnicodeCategory;

// Bounds that keep one keystroke's match short whatever the user typed: a word the
// patterns cannot settle within them is no address.
constexpr RegexLimits kAutoCorrectRegexLimits{100000, 1000};

// Compiled on first use and kept for the program's run; shared by every document.
const Regex& AutoCorrectUrlPattern() {
  static const Regex* const regex = new Regex(
      u"(?:[a-z][\\w-]+:(?:/{1,3}([^./]*:[^./]*@){0,1})|www\\d{0,3}[.]|ftp[.]|[a-z0-9.\\-]+[.]"
      u"[a-z]{2,4}/)(?:[^\\s()<>]+|\\([^\\s<>]*\\))+(?:\\([^\\s<>]*\\)|[^\\s`!()\\[\\]{};:'\".,"
      u"<>?\u00AB\u00BB\u201C\u201D\u2018\u2019])",
      {RegexOption::Caseless}, kAutoCorrectRegexLimits);
  return *regex;
}

const Regex& AutoCorrectEmailPattern() {
  // The name after the @ needs no dot, because the group of dotted parts may repeat zero times and
  // one run of word characters is enough. The mailto: prefix is optional.
  static const Regex* const regex = new Regex(
      u"(mailto:)?[-\\w!#$%&'*+/=?^_`{|}~]+(?:\\.[-\\w!#$%&'*+/=?^_`{|}~]+)*@(?:\\w+([-\\w]*\\w)?"
      u"\\.)*[\\w]+",
      {RegexOption::Caseless}, kAutoCorrectRegexLimits);
  return *regex;
}

// The first match starts at the text's first character exactly when a match tried there
// succeeds, and it is that match; so one attempt at the start answers.
bool AutoCorrectWholeMatch(const Regex& regex, core::StringView text) {
  const platform::text::RegexMatch match = regex.MatchAt(text);
  return match.Success() && match.GroupInterval(0) ==
                                std::pair<int32_t, int32_t>{0, static_cast<int32_t>(text.size())};
}

bool IsAutoCorrectWhiteSpace(char16_t c) {
  // Tab to carriage return and U+0085 are control characters by category, so the separator
  // categories below would miss them.
  if ((c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0) return true;
  const UnicodeCategory category = platform::text::GetUnicodeCategory(c);
  return category == UnicodeCategory::SpaceSeparator ||
         category == UnicodeCategory::LineSeparator ||
         category == UnicodeCategory::ParagraphSeparator;
}

bool IsAutoCorrectPunctuation(char16_t c) {
  // The soft hyphen is a format character by category, so the switch below would not count it.
  if (c == 0x00AD) return true;
  // Symbols such as '+' and '$' have categories of their own and therefore stay part of a word.
  switch (platform::text::GetUnicodeCategory(c)) {
    case UnicodeCategory::ConnectorPunctuation:
    case UnicodeCategory::DashPunctuation:
    case UnicodeCategory::OpenPunctuation:
    case UnicodeCategory::ClosePunctuation:
    case UnicodeCategory::InitialPunctuation:
    case UnicodeCategory::FinalPunctuation:
    case UnicodeCategory::OtherPunctuation:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The word search.

ConditionalWordReplaceAutoCorrectProvider::ConditionalWordReplaceAutoCorrectProvider(
    InnerRichTextControl* control)
    : control_(control) {}

bool ConditionalWordReplaceAutoCorrectProvider::IsWordCharacter(core::StringView text) const {
  return !text.empty() && !IsTriggerCharacter(text.front());
}

// Moves both ends back by one, so the range leaves the trigger and covers the character before it.
// False means the start could not move, that is, no word precedes the trigger.
bool ConditionalWordReplaceAutoCorrectProvider::SkipTriggerCharacter(AutoCorrectInfo& info) {
  info.DecrementEndPosition();
  return info.DecrementStartPosition();
}

bool ConditionalWordReplaceAutoCorrectProvider::CanCalculate(const AutoCorrectInfo&) {
  return true;
}

bool ConditionalWordReplaceAutoCorrectProvider::IsSeparator(char16_t c) const {
  return IsAutoCorrectPunctuation(c) || IsAutoCorrectWhiteSpace(c) || IsTriggerCharacter(c);
}

bool ConditionalWordReplaceAutoCorrectProvider::IsTriggerCharacter(char16_t c) const {
  // U+000E lies just past the control range of the white-space test, so it is named separately.
  return IsAutoCorrectWhiteSpace(c) || c == 0x000E;
}

// Finds the word in front of a just typed trigger and lets CalculateReplacement judge it; a
// non-null result has a replacement. With "say teh" and a space at position 7, the skip leaves the
// range on "h" at 6, the start walks back to the space at 3 and then forward to 4, giving "teh".
std::unique_ptr<AutoCorrectInfo>
ConditionalWordReplaceAutoCorrectProvider::CalculateAutoCorrectInfo() {
  DocumentModel* model = control_ ? control_->DocumentModel() : nullptr;
  if (!model) return nullptr;
  auto info = std::make_unique<AutoCorrectInfo>(*model);
  if (!CanCalculate(*info)) return nullptr;
  if (info->Text().empty() || !IsTriggerCharacter(info->FirstCharacter())) return nullptr;
  if (!SkipTriggerCharacter(*info)) return nullptr;
  // Two triggers in a row end here. Only triggers are refused, not punctuation, so a mark typed
  // right before the trigger stays in the word.
  if (!IsWordCharacter(info->Text())) return nullptr;
  bool separator = false;
  while (true) {
    if (!info->DecrementStartPosition()) return nullptr;
    if (IsSeparator(info->FirstCharacter())) {
      separator = true;
      break;
    }
    // A word at the very start has no separator before it. The flag then keeps the start at 0;
    // stepping forward regardless would cut off the first letter.
    if (info->Start().LogPosition == 0) break;
  }
  if (separator) info->IncrementStartPosition();
  CalculateReplacement(*info);
  if (!info->HasReplacement()) return nullptr;
  return info;
}

// Addresses.

std::unique_ptr<AutoCorrectInfo> UrlAutoCorrectProvider::CalculateAutoCorrectInfo() {
  // The control and the option are checked before the search, so CanCalculate can use Control()
  // without testing it again.
  DocumentModel* model = Control() ? Control()->DocumentModel() : nullptr;
  if (!model || !model->GetAutoCorrectOptions().DetectUrls()) return nullptr;
  return ConditionalWordReplaceAutoCorrectProvider::CalculateAutoCorrectInfo();
}

bool UrlAutoCorrectProvider::CanCalculate(const AutoCorrectInfo& info) {
  const DocumentCapability hyperlinks =
      Control()->DocumentModel()->DocumentCapabilities()->Hyperlinks();
  if (hyperlinks == DocumentCapability::Disabled || hyperlinks == DocumentCapability::Hidden)
    return false;
  SimplePieceTable* story = info.PieceTable();
  // Runs before the trigger is skipped, so the end tested is the one behind the trigger. An
  // address typed inside an existing field gets no link of its own.
  return story && !story->FindFieldByRunIndex(info.End().RunIndex);
}

bool UrlAutoCorrectProvider::IsValidUrl(core::StringView text) {
  if (text.empty()) return false;
  return AutoCorrectWholeMatch(AutoCorrectEmailPattern(), text) ||
         AutoCorrectWholeMatch(AutoCorrectUrlPattern(), text);
}

void UrlAutoCorrectProvider::CalculateReplacement(AutoCorrectInfo& info) {
  const core::StringView text = info.Text();
  if (!IsValidUrl(text)) return;
  auto link = std::make_shared<HyperlinkInfo>();
  // An e-mail address typed without a prefix gets mailto: in its target. One with a colon already
  // names its scheme and is taken as typed.
  if (text.find(u'@') != core::StringView::npos && text.find(u':') == core::StringView::npos)
    link->SetNavigateUri(u"mailto:" + core::String(text));
  else
    link->SetNavigateUri(core::String(text));
  info.SetReplaceWithHyperlink(std::move(link));
}

// The spell checker.

std::unique_ptr<AutoCorrectInfo> SpellCheckerAutoCorrectProvider::CalculateAutoCorrectInfo() {
  ISpellChecker* checker = GetGlobalSpellChecker();
  if (!checker || !checker->AutoCorrectEnabled()) return nullptr;
  // CalculateReplacement hands the rule over through this member, as the info is filled in the
  // base search. Clearing it first keeps the rule of an earlier word from surviving a search that
  // finds nothing.
  rule_.reset();
  std::unique_ptr<AutoCorrectInfo> info =
      ConditionalWordReplaceAutoCorrectProvider::CalculateAutoCorrectInfo();
  if (info) info->SetRule(rule_);
  return info;
}

void SpellCheckerAutoCorrectProvider::CalculateReplacement(AutoCorrectInfo& info) {
  ISpellChecker* checker = GetGlobalSpellChecker();
  SimplePieceTable* story = info.PieceTable();
  if (!checker || !Control() || !story) return;
  AutoCorrectRichTextTextController controller(Control());
  SpellCheckerAutoCorrectWordInfo word;
  word.SpellingAreaStart = DocumentModelPosition::FromLogPosition(story, 0);
  word.SpellingAreaFinish = DocumentModelPosition::FromDocumentEnd(story);
  // The word goes in as typed and comes back as the correction in the same field, while the info's
  // range still marks the typed text.
  word.Word = core::String(info.Text());
  word.WordPositionStart = info.Start();
  word.WordPositionFinish = info.End();
  if (!checker->AutoCorrect(controller, word)) return;
  rule_ = word.Rule;
  info.SetReplaceWith(word.Word);
}

AutoCorrectRichTextTextController::AutoCorrectRichTextTextController(InnerRichTextControl* control)
    : control_(control) {}

AutoCorrectRichTextTextController::~AutoCorrectRichTextTextController() = default;

// The iterator is bound to one story and rebuilt when the selection has moved to another. That
// rebuild, like Reset, ends the reference handed out before.
SpellCheckerWordIterator& AutoCorrectRichTextTextController::WordIterator() {
  SimplePieceTable* story = control_->DocumentModel()->GetSelection()->PieceTable();
  if (!wordIterator_ || wordIterator_->PieceTable() != story)
    wordIterator_ = std::make_unique<SpellCheckerWordIterator>(story);
  return *wordIterator_;
}

void AutoCorrectRichTextTextController::Reset() {
  wordIterator_.reset();
}

// The service.

AutoCorrectService::AutoCorrectService(InnerRichTextControl* control) : control_(control) {
  // The order is the order of asking: an address is tried before the spell checker sees the word.
  InnerRegisterProvider(std::make_shared<UrlAutoCorrectProvider>(control));
  InnerRegisterProvider(std::make_shared<SpellCheckerAutoCorrectProvider>(control));
}

AutoCorrectService::~AutoCorrectService() {
  // Queued corrections hold a bare pointer to this service, so they must be withdrawn before it
  // goes away.
  platform::threading::RemoveUiThreadWork(this);
}

// The first proposal wins and later providers are not asked. The result is never a null pointer:
// without a proposal it is an info marked as null, which ApplyAutoCorrectInfo ignores.
std::unique_ptr<AutoCorrectInfo> AutoCorrectService::CalculateAutoCorrectInfo() {
  // A provider may register or unregister others while it runs: ask a copy of the list.
  const std::vector<std::shared_ptr<IAutoCorrectProvider>> providers = providers_;
  for (const std::shared_ptr<IAutoCorrectProvider>& provider : providers) {
    try {
      std::unique_ptr<AutoCorrectInfo> info = provider->CalculateAutoCorrectInfo();
      if (info && !info->IsNull()) return info;
    } catch (...) {
      // A provider's failure only means it proposes nothing.
    }
  }
  auto none = std::make_unique<AutoCorrectInfo>();
  none->SetIsNull(true);
  return none;
}

// The info is copied into the queued work, because the caller's object may be gone when that runs.
// Empty ranges are dropped here.
void AutoCorrectService::ApplyAutoCorrectInfo(const AutoCorrectInfo& info) {
  if (info.IsNull() || !info.HasReplacement() || !info.PieceTable()) return;
  if (info.End().LogPosition - info.Start().LogPosition <= 0) return;
  // After the message being handled: the correction is a transaction of its own.
  platform::threading::PostToUiThread(this, [this, copy = info] { ApplyQueued(copy); });
}

void AutoCorrectService::ApplyQueued(const AutoCorrectInfo& info) {
  wp::DocumentModel* model = control_->DocumentModel();
  // The document may have changed since the correction was queued. If the range no longer holds
  // the text it was calculated for, the correction is dropped.
  if (!model || !info.StillHoldsText(*model)) return;
  auto* story = static_cast<PieceTable*>(info.PieceTable());
  const int32_t start = info.Start().LogPosition;
  const int32_t length = info.End().LogPosition - start;
  model->BeginUpdate();
  try {
    if (const HyperlinkInfo* link = info.ReplaceWithHyperlink()) {
      // A typed address that cuts a field stays plain text.
      if (!story->CutsAField(start, start + length))
        story->CreateHyperlink(start, length, false, *link);
    } else
      story->ApplyAutoCorrect(start, length, info.Rule(), info.ReplaceWith());
  } catch (...) {
    // The update must be closed on failure too, or the model would stay locked.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
  UpdateCaret();
}

// Runs after the update has closed. Without a view, a caret or a character box at the new place,
// the caret's x stays as it was.
void AutoCorrectService::UpdateCaret() {
  RichTextView* view = control_->ActiveView();
  wp::CaretPosition* caret = view ? view->CaretPosition() : nullptr;
  if (!caret) return;
  caret->Update(DocumentLayoutDetailsLevel::Character);
  if (caret->LayoutPosition().Character) caret->SetX(caret->CalculateCaretBounds().Left);
}

// New providers go to the front, so the latest registered is asked first and all of them before
// the two built-in ones.
void AutoCorrectService::RegisterProvider(std::shared_ptr<IAutoCorrectProvider> provider) {
  if (provider) providers_.insert(providers_.begin(), std::move(provider));
}

void AutoCorrectService::InnerRegisterProvider(std::shared_ptr<IAutoCorrectProvider> provider) {
  if (provider) providers_.push_back(std::move(provider));
}

// Compares by identity and removes one entry, so a provider registered twice remains once. Null or
// unknown providers are ignored.
void AutoCorrectService::UnregisterProvider(const std::shared_ptr<IAutoCorrectProvider>& provider) {
  const auto it = std::find(providers_.begin(), providers_.end(), provider);
  if (provider && it != providers_.end()) providers_.erase(it);
}

}  // namespace qv::wp

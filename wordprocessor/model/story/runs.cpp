// Runs: merged formatting, joining, matching typed text, copying and measuring.
#include "wordprocessor/model/story/runs.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>
#include <utility>

#include "core/exception.h"
#include "platform/text/case_mapping.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The base.

TextRunBase::TextRunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t length)
    : RunBase(paragraph, startIndex, length) {}

TextRunBase::~TextRunBase() = default;

// The static casts here and in PieceTable() are unchecked: they rely on the run belonging to a
// simple paragraph and a simple piece table.
SimpleParagraph* TextRunBase::Paragraph() const {
  return static_cast<SimpleParagraph*>(RunBase::Paragraph());
}

SimplePieceTable* TextRunBase::PieceTable() const {
  return static_cast<SimplePieceTable*>(RunBase::PieceTable());
}

SimpleDocumentModel* TextRunBase::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

CharacterStyle* TextRunBase::GetCharacterStyle() const {
  return DocumentModel()->CharacterStyles().GetItem(characterStyleIndex_);
}

CustomPieceTable* TextRunBase::GetPropertiesPieceTable() {
  return RunBase::PieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore>
TextRunBase::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<RunCharacterPropertiesChangedHistoryItem>(PieceTable(), GetRunIndex());
}

// A change to the run's own character properties affects this run alone, so both ends of the range
// are the same index.
void TextRunBase::NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  const int32_t runIndex = GetRunIndex();
  args.SetStart(runIndex);
  args.SetEnd(runIndex);
}

void TextRunBase::ResetCachedData() {
  RunBase::ResetCachedData();
  ResetMergedCharacterFormattingIndex();
}

// The index and the flags are derived from the same merged formatting and are dropped together. An
// index of -1 means not worked out yet; the empty flags beside it mean unknown, not that the row
// needs no work.
void TextRunBase::ResetMergedCharacterFormattingIndex() {
  mergedCharacterFormattingCacheIndex_ = -1;
  rowProcessingFlags_ = {};
}

// A paragraph-only reset leaves the run's cached formatting in place; the other reset types drop
// it.
void TextRunBase::ResetCachedIndices(ResetFormattingCacheType type) {
  if (type != ResetFormattingCacheType::Paragraph) ResetCachedFormatting();
}

// The style change goes through a history item inside an update. The catch block closes the update
// before rethrowing, so a failing item cannot leave the model locked in an update.
void TextRunBase::SetCharacterStyleIndex(int32_t index) {
  if (index == characterStyleIndex_) return;
  CustomDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  try {
    model
        ->AddHistoryItem(std::make_unique<ChangeCharacterStyleIndexHistoryItem>(
            PieceTable(), index, characterStyleIndex_, GetRunIndex()))
        ->Execute();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Writes the index without adding a history item. Cached formatting is dropped before the
// paragraph is looked at, so a run that is not attached to a story yet still loses its stale
// values.
void TextRunBase::SetCharacterStyleIndexCore(int32_t index) {
  if (index == characterStyleIndex_) return;
  characterStyleIndex_ = index;
  ResetCachedFormatting();
  SimpleParagraph* paragraph = Paragraph();
  if (!paragraph || !paragraph->Parent()) return;
  const RunCollection& runs = PieceTable()->Runs();
  // The paragraph's last run index is capped by the collection: runs 4 to 9 in a collection of 8
  // are searched from 4 to 7.
  const int32_t last = std::min(paragraph->LastRunIndex(), runs.Count() - 1);
  for (int32_t i = paragraph->FirstRunIndex(); i <= last; ++i) {
    // The run finds its own index by identity, and the change is then applied to that one run. If
    // it is not in the collection yet, the loop ends without applying anything.
    if (runs.Items(i) != this) continue;
    PieceTable()->ApplyChangesCore(
        GetCharacterFormattingChangeActions(CharacterFormattingChangeType::CharacterStyle), i, i);
    return;
  }
}

void TextRunBase::StoreMergedIndex(int32_t index) const {
  // The flags first: a reader that sees the index reads them.
  rowProcessingFlags_ = RowProcessingFlagsOf(index);
  mergedCharacterFormattingCacheIndex_ = index;
}

void TextRunBase::StoreMergedIndex(const MergedCharacterProperties& merged) const {
  StoreMergedIndex(GetDocumentCache(DocumentModel())
                       .GetMergedCharacterFormattingInfoCache()
                       .GetItemIndex(merged.Info()));
}

// Works the merged formatting out on first use and afterwards reads it from the document's cache
// by index. The result is a reference to the cache's item, not a copy owned by the run. Anything
// that alters an input of the merge must reset the stored index, or the old formatting keeps being
// returned.
const CharacterFormattingInfo& TextRunBase::MergedCharacterFormatting() const {
  CharacterFormattingInfoCache& cache =
      GetDocumentCache(DocumentModel()).GetMergedCharacterFormattingInfoCache();
  int32_t index = mergedCharacterFormattingCacheIndex_;
  if (index < 0) {
    const std::unique_ptr<MergedCharacterProperties> merged = GetMergedCharacterProperties();
    index = cache.GetItemIndex(merged->Info());
    StoreMergedIndex(index);
  }
  return cache.GetItem(index);
}

// The flags mean something only beside a known index, so a negative index first triggers the
// merge, which stores both. Reading rowProcessingFlags_ directly would report an empty set for a
// run not merged yet.
RowProcessingFlags TextRunBase::GetRowProcessingFlags() const {
  if (mergedCharacterFormattingCacheIndex_ < 0) MergedCharacterFormatting();
  return rowProcessingFlags_;
}

RowProcessingFlags TextRunBase::CalculateRowProcessingFlags() const {
  return RowProcessingFlagsOf(mergedCharacterFormattingCacheIndex_);
}

// Derives the flags from a merged formatting record, so the index must be a valid one in the
// merged cache. A run that is underlined and hidden gets bits 0 and 1, which makes 3.
RowProcessingFlags TextRunBase::RowProcessingFlagsOf(int32_t index) const {
  const CharacterFormattingInfo& info =
      GetDocumentCache(DocumentModel()).GetMergedCharacterFormattingInfoCache().GetItem(index);
  RowProcessingFlags flags;
  if (info.FontUnderlineType() != RichTextUnderlineType::None ||
      info.FontStrikeoutType() != RichTextStrikeoutType::None)
    flags.Include(RowProcessingFlag::ProcessCharacterLines);
  if (info.Hidden()) flags.Include(RowProcessingFlag::ProcessHiddenText);
  // Both 0 and 0xFFFFFF count as no highlight. The comparison takes in the alpha byte, so
  // 0xFFFFFFFF does ask for highlight work.
  if (info.BackColor() != 0 && info.BackColor() != 0xFFFFFF)
    flags.Include(RowProcessingFlag::ProcessTextHighlight);
  return flags;
}

void TextRunBase::InheritRowProcessingFlags(const TextRunBase& run) {
  RowProcessingFlags flags = run.GetRowProcessingFlags();
  // The layout-dependent flag is not taken over from the source run; the other flags that its
  // GetRowProcessingFlags() reports are.
  flags.Exclude(RowProcessingFlag::ProcessLayoutDependentText);
  rowProcessingFlags_ = flags;
}

// Builds the formatting the run gets from around it: the character style first, then the
// paragraph's merged properties. Derived runs can override this to put another source behind the
// style, as LineNumberCommonRun does, and the full merge picks that up.
std::unique_ptr<MergedCharacterProperties> TextRunBase::GetParentMergedCharacterProperties() const {
  std::unique_ptr<MergedCharacterProperties> merged =
      GetCharacterStyle()->GetMergedCharacterProperties();
  merged->Merge(*Paragraph()->GetMergedCharacterProperties());
  return merged;
}

// The run's own properties start the merge and the parent's are merged into them. The order run,
// style, paragraph is part of the result and must be kept.
std::unique_ptr<MergedCharacterProperties> TextRunBase::GetMergedCharacterProperties() const {
  auto merged = std::make_unique<MergedCharacterProperties>(characterProperties_);
  merged->Merge(*GetParentMergedCharacterProperties());
  return merged;
}

// Lets neighbouring runs share one merge. The held result is reused only if the paragraph matches,
// a result is present, and both the style index and the properties index are equal. Otherwise the
// keys are rewritten and a new merge replaces the held one. The returned reference belongs to
// cachedResult, so a later call that replaces the result ends its use.
const MergedCharacterProperties& TextRunBase::GetMergedCharacterProperties(
    RunMergedCharacterPropertiesCachedResult& cachedResult) const {
  const bool paragraphMatched = Paragraph()->TryUseMergedCharacterCachedResult(cachedResult);
  const int32_t propertiesIndex = characterProperties_.Index();
  if (paragraphMatched && cachedResult.GetMergedCharacterProperties() &&
      cachedResult.CharacterStyleIndex == characterStyleIndex_ &&
      cachedResult.CharacterPropertiesIndex == propertiesIndex)
    return *cachedResult.GetMergedCharacterProperties();
  cachedResult.CharacterStyleIndex = characterStyleIndex_;
  cachedResult.CharacterPropertiesIndex = propertiesIndex;
  cachedResult.SetMergedCharacterProperties(GetMergedCharacterProperties());
  return *cachedResult.GetMergedCharacterProperties();
}

// Does the same job as MergedCharacterFormatting() but through a shared result, which saves
// repeated merges when many runs are visited in a row. A run whose index is already known leaves
// cachedResult untouched.
void TextRunBase::EnsureMergedCharacterFormattingCacheIndexCalculated(
    RunMergedCharacterPropertiesCachedResult& cachedResult) {
  if (mergedCharacterFormattingCacheIndex_ >= 0) return;
  StoreMergedIndex(GetMergedCharacterProperties(cachedResult));
}

// Makes the source work its index out first if needed, then recomputes the flags from that index
// instead of copying the source's flags, which may include some that belong to its kind of run.
void TextRunBase::TakeMergedCharacterFormattingOf(const TextRunBase& run) {
  if (run.mergedCharacterFormattingCacheIndex_ < 0) run.MergedCharacterFormatting();
  StoreMergedIndex(run.mergedCharacterFormattingCacheIndex_);
}

// Tells whether cachedResult already holds the parent formatting for this paragraph and style. On
// false the keys have already been set to this run's, so the caller has to store the matching
// properties before the result is used again.
bool TextRunBase::TryUseParentMergedCachedResult(
    RunMergedCharacterPropertiesCachedResult& cachedResult) {
  const bool paragraphMatched = Paragraph()->TryUseMergedCharacterCachedResult(cachedResult);
  // A properties index of -1 marks a result made without any run's own properties, which keeps it
  // apart from the full merges stored under a run's real properties index.
  if (paragraphMatched && cachedResult.CharacterStyleIndex == characterStyleIndex_ &&
      cachedResult.CharacterPropertiesIndex == -1)
    return true;
  cachedResult.CharacterStyleIndex = characterStyleIndex_;
  cachedResult.CharacterPropertiesIndex = -1;
  return false;
}

String TextRunBase::GetFieldCodeText(const ChunkedStringBuilder& buffer) const {
  return GetTextFast(buffer);
}

String TextRunBase::Text() const {
  return GetTextFast(PieceTable()->TextBuffer());
}

String TextRunBase::GetTextFast(const ChunkedStringBuilder& buffer) const {
  return buffer.ToString(StartIndex(), GetLength());
}

String TextRunBase::GetNonEmptyText(const ChunkedStringBuilder& buffer) const {
  return buffer.ToString(StartIndex(), GetLength());
}

// Both offsets are relative to the run and `to` is inclusive. With the run starting at 100, from 2
// and to 4 read three characters at 102. The offsets are not checked against the run's length.
String TextRunBase::GetText(const ChunkedStringBuilder& buffer, int32_t from, int32_t to) const {
  return buffer.ToString(StartIndex() + from, to - from + 1);
}

// Copies style, own properties and cached values from another run without adding history items.
// With forceVisible, a run that is hidden by its own properties is made visible afterwards; hiding
// that comes from a style or paragraph is not touched.
void TextRunBase::InheritStyleAndFormattingFromCore(const TextRunBase& run, bool forceVisible) {
  // The style goes first because its setter drops the cached formatting; done later, it would undo
  // the cached values copied below.
  SetCharacterStyleIndexCore(run.characterStyleIndex_);
  characterProperties_.CopyFromCore(run.characterProperties_);
  SetFontCacheIndex(run.FontCacheIndexCore());
  mergedCharacterFormattingCacheIndex_ = run.mergedCharacterFormattingCacheIndex_;
  // A source whose merged formatting is not known yet leaves it unknown here too, to be
  // worked out when first asked: a load would otherwise merge every run as the next one
  // goes in after it.
  if (mergedCharacterFormattingCacheIndex_ >= 0)
    InheritRowProcessingFlags(run);
  else
    rowProcessingFlags_ = {};
  if (forceVisible && characterProperties_.UseHidden() && characterProperties_.Hidden()) {
    // Without history: the record without its Hidden option, found in the cache.
    std::unique_ptr<CharacterFormattingBase> record = CloneAs(characterProperties_.Info());
    // Only the use option is cleared, so the run stops having a say on Hidden and takes it from
    // its parents.
    record->ResetUse(
        CharacterFormattingOptions::Mask(RichTextUsedCharacterFormattingOption::UseHidden));
    characterProperties_.SetIndex(
        GetDocumentCache(DocumentModel()).GetCharacterFormattingCache().GetItemIndex(*record),
        characterProperties_.BatchUpdateChangeActions());
    // The index copied above still describes the hidden source, so it has to be worked out anew.
    ResetMergedCharacterFormattingIndex();
  }
}

void TextRunBase::ApplyFormatting(const InputPosition& position, bool forceVisible) {
  const CharacterFormattingBase& formatting = position.CharacterFormatting();
  // The position's object is the value this run would build from its info and options when
  // it is of the same class, story and document: it serves directly, without a copy.
  if (typeid(formatting) == typeid(CharacterFormattingBase) &&
      formatting.PieceTable() == PieceTable() && formatting.DocumentModel() == DocumentModel()) {
    ApplyFormattingValue(formatting, position.CharacterStyleIndex(), forceVisible);
    return;
  }
  ApplyFormatting(*formatting.Info(), formatting.Options(), position.CharacterStyleIndex(),
                  forceVisible);
}

void TextRunBase::ApplyFormatting(const CharacterFormattingInfo& info,
                                  CharacterFormattingOptions options, int32_t styleIndex,
                                  bool forceVisible) {
  const CharacterFormattingBase formatting(PieceTable(), options, &info, DocumentModel());
  ApplyFormattingValue(formatting, styleIndex, forceVisible);
}

// A shortcut for runs being created: when nothing needs recording, the formatting and style
// indexes are written straight into the run. The caller must use it only for a new run, since no
// change is announced here for a run that was already laid out.
void TextRunBase::ApplyFormattingToNewRun(const InputPosition& position, bool forceVisible) {
  using O = RichTextUsedCharacterFormattingOption;
  const CharacterFormattingBase& formatting = position.CharacterFormatting();
  const DocumentHistory* history = DocumentModel()->History();
  const bool forcing =
      forceVisible && formatting.Options().GetValue(O::UseHidden) && formatting.Info()->Hidden();
  // The full path is taken when there is no history object, when history is recording, when Hidden
  // must be forced off, or when the properties are inside an open update, whose pending values a
  // direct index write would bypass.
  if (!history || history->RecordsItemsAddedNow() || forcing ||
      characterProperties_.IsUpdateLocked()) {
    ApplyFormatting(position, forceVisible);
    return;
  }
  CharacterFormattingCache& cache = GetDocumentCache(DocumentModel()).GetCharacterFormattingCache();
  int32_t index;
  if (typeid(formatting) == typeid(CharacterFormattingBase) &&
      formatting.PieceTable() == PieceTable() && formatting.DocumentModel() == DocumentModel()) {
    index = cache.GetItemIndex(formatting);
  } else {
    // A record of another class, story or document is rebuilt for this story before the lookup, so
    // that the cached item belongs to this run's document.
    const CharacterFormattingBase value(PieceTable(), formatting.Options(), formatting.Info(),
                                        DocumentModel());
    index = cache.GetItemIndex(value);
  }
  const int32_t styleIndex = position.CharacterStyleIndex();
  // With both indexes equal nothing has changed, and the cached formatting is kept.
  if (index == characterProperties_.Index() && styleIndex == characterStyleIndex_) return;
  characterProperties_.SetIndexInitial(index);
  characterStyleIndex_ = styleIndex;
  ResetCachedFormatting();
}

void TextRunBase::ApplyFormattingValue(const CharacterFormattingBase& formatting,
                                       int32_t styleIndex, bool forceVisible) {
  using O = RichTextUsedCharacterFormattingOption;
  const CharacterFormattingOptions options = formatting.Options();
  const CharacterFormattingInfo& info = *formatting.Info();
  // Forcing applies only when the formatting itself sets Hidden to true. If the option is used
  // with the value false, or not used at all, the plain path is enough.
  const bool forcing = forceVisible && options.GetValue(O::UseHidden) && info.Hidden();
  // Inside an open update, or when Hidden must be cleared after the copy, the steps are grouped in
  // a nested update. The copy has to come before ResetUse, since it would bring the Hidden option
  // back. The catch block keeps the update count balanced.
  if (forcing || characterProperties_.IsUpdateLocked()) {
    characterProperties_.BeginUpdate();
    try {
      characterProperties_.CopyFrom(formatting);
      SetCharacterStyleIndex(styleIndex);
      if (forcing) characterProperties_.ResetUse(O::UseHidden);
    } catch (...) {
      characterProperties_.EndUpdate();
      throw;
    }
    characterProperties_.EndUpdate();
    return;
  }
  characterProperties_.ReplaceInfo(formatting, characterProperties_.BatchUpdateChangeActions());
  SetCharacterStyleIndex(styleIndex);
}

// The source's properties are wrapped as merged properties before copying, and its style is first
// copied into the target model, because a style index of one document means nothing in another.
void TextRunBase::CopyCharacterPropertiesFrom(DocumentModelCopyManager& copyManager,
                                              const TextRunBase& source) {
  characterProperties_.CopyFrom(MergedCharacterProperties(source.characterProperties_));
  SetCharacterStyleIndex(source.GetCharacterStyle()->Copy(copyManager.TargetModel()));
}

int32_t TextRunBase::CalculateFontCacheIndex() {
  return CalculateFontIndexCore(FontName());
}

int32_t TextRunBase::CalculateFontIndexCore(const String& fontName) {
  const CharacterFormattingInfo& merged = MergedCharacterFormatting();
  // Bold adds 1 and italic adds 2, so a bold italic run gives 3. The sum is cast directly to
  // FontCacheStyle, whose values must keep to this scheme.
  const int style = (merged.FontBold() ? 1 : 0) + (merged.FontItalic() ? 2 : 0);
  return DocumentModel()->GetFontCache()->CalcFontIndex(
      fontName, merged.DoubleFontSize(), static_cast<FontCacheStyle>(style), merged.Script());
}

namespace {
// Prints the four bytes from the highest down: 0xFF102030 becomes A:255;R:16;G:32;B:48. The
// longest result has 23 characters and fits the buffer.
String ColorText(AlphaColor color) {
  char text[48];
  std::snprintf(text, sizeof text, "A:%u;R:%u;G:%u;B:%u", (color >> 24) & 0xFF,
                (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  return core::U16(text);
}
}  // namespace

// Appends eight strings in a fixed order. Readers can tell them apart only by position, so a new
// value should not go between them.
void TextRunBase::WriteDebugVisualizerData(std::vector<String>& writer) const {
  writer.push_back(ClassName());
  writer.push_back(core::IntToStr(StartIndex()));
  writer.push_back(core::IntToStr(GetLength()));
  writer.push_back(FontName());
  writer.push_back(ColorText(ForeColor()));
  writer.push_back(ColorText(BackColor()));
  writer.push_back(Hidden() ? u"True" : u"False");
  writer.push_back(Text());
}

// Text runs.

bool TextRun::CanJoinWith(const TextRunBase* nextRun) const {
  // A null next run is an error of the caller, not a plain refusal.
  if (!nextRun) RaiseArgumentExceptionText(u"nextRun", u"nil");
  const auto* next = dynamic_cast<const TextRun*>(nextRun);
  // Joining needs one paragraph, equal style and properties indexes, and text that is contiguous
  // in the buffer: a run at 10 with length 5 joins only a run starting at 15. Equal indexes stand
  // for equal formatting, so no values are compared.
  return next && !next->IsFieldDelimiterRun() &&
         next->RunBase::Paragraph() == RunBase::Paragraph() &&
         StartIndex() + GetLength() == next->StartIndex() &&
         CharacterStyleIndex() == next->CharacterStyleIndex() &&
         GetCharacterProperties().Index() == next->GetCharacterProperties().Index();
}

// Tells whether given formatting equals the run's own, without building a record or searching the
// cache. The style and the option sets must be equal first; after that a value counts only if its
// option is used. Two fore colours may differ and still match while UseForeColor is off.
bool TextRun::MatchFormatting(const CharacterFormattingInfo& info,
                              CharacterFormattingOptions options, int32_t styleIndex) const {
  using O = RichTextUsedCharacterFormattingOption;
  if (styleIndex != CharacterStyleIndex()) return false;
  const CharacterFormattingBase& record = GetCharacterProperties().Info();
  if (!(record.Options() == options)) return false;
  const CharacterFormattingInfo& own = *record.Info();
  auto use = [&](O option) { return options.GetValue(option); };
  if (use(O::UseDoubleFontSize) && own.DoubleFontSize() != info.DoubleFontSize()) return false;
  if (use(O::UseFontBold) && own.FontBold() != info.FontBold()) return false;
  if (use(O::UseFontItalic) && own.FontItalic() != info.FontItalic()) return false;
  if (use(O::UseFontStrikeoutType) && own.FontStrikeoutType() != info.FontStrikeoutType())
    return false;
  if (use(O::UseFontUnderlineType) && own.FontUnderlineType() != info.FontUnderlineType())
    return false;
  if (use(O::UseAllCaps) && own.AllCaps() != info.AllCaps()) return false;
  if (use(O::UseHidden) && own.Hidden() != info.Hidden()) return false;
  if (use(O::UseStrikeoutWordsOnly) && own.StrikeoutWordsOnly() != info.StrikeoutWordsOnly())
    return false;
  if (use(O::UseUnderlineWordsOnly) && own.UnderlineWordsOnly() != info.UnderlineWordsOnly())
    return false;
  if (use(O::UseForeColor) && own.ForeColor() != info.ForeColor()) return false;
  if (use(O::UseBackColor) && own.BackColor() != info.BackColor()) return false;
  if (use(O::UseUnderlineColor) && own.UnderlineColor() != info.UnderlineColor()) return false;
  if (use(O::UseStrikeoutColor) && own.StrikeoutColor() != info.StrikeoutColor()) return false;
  if (use(O::UseScript) && own.Script() != info.Script()) return false;
  if (use(O::UseNoProof) && own.NoProof() != info.NoProof()) return false;
  return !use(O::UseFontName) || own.FontName() == info.FontName();
}

// Upper-casing happens only on reading; the buffer keeps the text as typed. Text() and
// GetTextFast() skip this step, so copying a run does not turn all-caps text into real capitals.
String TextRun::GetText(const ChunkedStringBuilder& buffer, int32_t from, int32_t to) const {
  String text = TextRunBase::GetText(buffer, from, to);
  return AllCaps() ? platform::text::ToUpper(text) : text;
}

// The text is fetched by the box's start and end positions, which must lie in one run, while the
// font is this run's. A box reaching into the next run would be measured with the wrong font.
void TextRun::Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) {
  const String text = PieceTable()->GetTextFromSingleRun(boxInfo.StartPos, boxInfo.EndPos);
  measurer.MeasureText(boxInfo, text, DocumentModel()->GetFontCache()->GetItem(FontCacheIndex()));
}

bool TextRun::TryAdjustEndPositionToFit(BoxInfo& boxInfo, int32_t maxWidth,
                                        IObjectMeasurer& measurer) {
  const String text = PieceTable()->GetTextFromSingleRun(boxInfo.StartPos, boxInfo.EndPos);
  return measurer.TryAdjustEndPositionToFit(
      boxInfo, text, DocumentModel()->GetFontCache()->GetItem(FontCacheIndex()), maxWidth);
}

TextRunBase* TextRun::CopyContent(DocumentModelCopyManager& copyManager) {
  String text = GetTextFast(PieceTable()->TextBuffer());
  SimplePieceTable* target = copyManager.TargetPieceTable();
  // Form feeds are kept only in the target's main story; in any other story each becomes a
  // vertical tab. The replacement is one for one, so the length stays the same.
  if (target != copyManager.TargetModel()->MainPieceTable())
    std::replace(text.begin(), text.end(), u'\x0C', u'\x0B');
  const DocumentModelPosition& position = copyManager.TargetPosition();
  target->InsertTextInRange(position.ParagraphIndex, position.LogPosition, std::move(text));
  // The run index is read after the insertion and through a reference, so a position that moved
  // with the inserted text is seen at its new value.
  return target->Runs().GetItem(position.RunIndex);
}

// Copies own formatting and style, each only if the target document's capabilities allow it. A
// style that is not allowed is not copied into the target model either.
void TextRun::CopyFormatting(SimpleDocumentModel* targetModel, TextRunBase* targetRun) const {
  const CustomDocumentCapabilitiesOptions* capabilities = targetModel->DocumentCapabilities();
  if (capabilities->CharacterFormattingAllowed())
    targetRun->GetCharacterProperties().CopyFrom(
        MergedCharacterProperties(GetCharacterProperties()));
  if (capabilities->CharacterStyleAllowed())
    targetRun->SetCharacterStyleIndex(GetCharacterStyle()->Copy(targetModel));
}

// Inserts the text first, then formats the run found there. Unlike CopyFormatting(), it hands both
// the properties and the style to the copy manager, under the same two capability checks.
TextRunBase* TextRun::Copy(DocumentModelCopyManager& copyManager) {
  TextRunBase* result = CopyContent(copyManager);
  SimpleDocumentModel* targetModel = copyManager.TargetModel();
  const CustomDocumentCapabilitiesOptions* capabilities = targetModel->DocumentCapabilities();
  if (capabilities->CharacterFormattingAllowed())
    copyManager.CopyCharacterFormatting(GetCharacterProperties(), result->GetCharacterProperties());
  if (capabilities->CharacterStyleAllowed())
    result->SetCharacterStyleIndex(copyManager.CopyCharacterStyle(*GetCharacterStyle()));
  return result;
}

std::unique_ptr<TextRun> TextRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                            int32_t length) const {
  return std::make_unique<TextRun>(paragraph, startIndex, length);
}

// The flag is added on each read rather than stored, so resetting or recomputing the cached flags
// cannot lose it.
RowProcessingFlags SpecialTextRun::GetRowProcessingFlags() const {
  RowProcessingFlags flags = TextRun::GetRowProcessingFlags();
  flags.Include(RowProcessingFlag::ProcessSpecialTextBoxes);
  return flags;
}

void SeparatorTextRun::Measure(BoxInfo& boxInfo, IObjectMeasurer&) {
  boxInfo.Size.Width = 0;
}

TextRunBase* SeparatorTextRun::Copy(DocumentModelCopyManager& copyManager) {
  const DocumentModelPosition& position = copyManager.TargetPosition();
  copyManager.TargetPieceTable()->InsertSeparatorTextRunCore(position.ParagraphIndex,
                                                             position.LogPosition);
  RaiseNotImplemented(u"");
}

std::unique_ptr<TextRun> SeparatorTextRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                                     int32_t length) const {
  return std::make_unique<SeparatorTextRun>(paragraph, startIndex, length);
}

TextRunBase* FieldSymbolRun::Copy(DocumentModelCopyManager& copyManager) {
  const String text = Text();
  SimplePieceTable* target = copyManager.TargetPieceTable();
  // Only the first character of the run is carried over, and an empty run is inserted as a space.
  target->InsertFieldSymbolResult(copyManager.TargetPosition().LogPosition,
                                  text.empty() ? u' ' : text[0]);
  TextRunBase* result = target->Runs().GetItem(copyManager.TargetPosition().RunIndex);
  result->CopyCharacterPropertiesFrom(copyManager, *this);
  return result;
}

std::unique_ptr<TextRun> FieldSymbolRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                                   int32_t length) const {
  return std::make_unique<FieldSymbolRun>(paragraph, startIndex, length);
}

void FieldResultEndRun::Measure(BoxInfo&, IObjectMeasurer&) {
  RaiseInternalError();
}

TextRunBase* FieldResultEndRun::Copy(DocumentModelCopyManager& copyManager) {
  const DocumentModelPosition& position = copyManager.TargetPosition();
  SimplePieceTable* target = copyManager.TargetPieceTable();
  // The insertion returns the index of the new run, so the run is fetched by that and not by the
  // target position.
  const int32_t runIndex =
      target->InsertFieldResultEndRunCore(position.ParagraphIndex, position.LogPosition, false);
  TextRunBase* result = target->Runs().GetItem(runIndex);
  CopyFormatting(copyManager.TargetModel(), result);
  return result;
}

// The length argument is ignored: these marks are built from a paragraph and a start index alone.
// The field code start and end runs do the same.
std::unique_ptr<TextRun> FieldResultEndRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                                      int32_t) const {
  return std::make_unique<FieldResultEndRun>(paragraph, startIndex);
}

// Shared copy path for the field code marks: the derived class inserts its own kind of run through
// InsertCopy(), which must return the new run's index. The formatting is then copied without
// asking the target's capabilities, unlike in TextRun::Copy().
TextRunBase* FieldCodeRunBase::Copy(DocumentModelCopyManager& copyManager) {
  SimplePieceTable* target = copyManager.TargetPieceTable();
  const int32_t runIndex = InsertCopy(target, copyManager.TargetPosition());
  TextRunBase* result = target->Runs().GetItem(runIndex);
  result->CopyCharacterPropertiesFrom(copyManager, *this);
  return result;
}

int32_t FieldCodeStartRun::InsertCopy(SimplePieceTable* pieceTable,
                                      const DocumentModelPosition& position) const {
  return pieceTable->InsertFieldCodeStartRunCore(position.ParagraphIndex, position.LogPosition,
                                                 false);
}

std::unique_ptr<TextRun> FieldCodeStartRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                                      int32_t) const {
  return std::make_unique<FieldCodeStartRun>(paragraph, startIndex);
}

int32_t FieldCodeEndRun::InsertCopy(SimplePieceTable* pieceTable,
                                    const DocumentModelPosition& position) const {
  return pieceTable->InsertFieldCodeEndRunCore(position.ParagraphIndex, position.LogPosition,
                                               false);
}

std::unique_ptr<TextRun> FieldCodeEndRun::CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                                    int32_t) const {
  return std::make_unique<FieldCodeEndRun>(paragraph, startIndex);
}

// Marks.

TextRunBase* ParagraphRun::Copy(DocumentModelCopyManager&) {
  RaiseInternalError();
}

void ParagraphRun::Measure(BoxInfo&, IObjectMeasurer&) {
  RaiseInternalError();
}

void SectionRun::Measure(BoxInfo&, IObjectMeasurer&) {
  throw core::Exception(String(u"TqeSectionRun.Measure"));
}

// Makes a paragraph mark at the same paragraph and start index, with this run's formatting.
// Passing false keeps a hidden section mark hidden. The caller owns the new run, which is not put
// into the run collection here.
std::unique_ptr<ParagraphRun> SectionRun::CreateParagraphRun() const {
  auto run = std::make_unique<ParagraphRun>(RunBase::Paragraph(), StartIndex());
  run->InheritStyleAndFormattingFromCore(*this, false);
  return run;
}

TextRunBase* LineNumberCommonRun::Copy(DocumentModelCopyManager&) {
  throw NotImplementedException();
}

// Puts the document's default character properties behind the style in place of a paragraph's
// merged ones, so paragraph formatting does not reach line numbers.
std::unique_ptr<MergedCharacterProperties> LineNumberCommonRun::GetParentMergedCharacterProperties()
    const {
  std::unique_ptr<MergedCharacterProperties> merged =
      GetCharacterStyle()->GetMergedCharacterProperties();
  merged->Merge(DocumentModel()->DefaultCharacterProperties());
  return merged;
}

}  // namespace qv::wp

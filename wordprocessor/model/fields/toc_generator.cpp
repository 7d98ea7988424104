// The table of contents walk.
#include "wordprocessor/model/fields/toc_generator.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "platform/text/character_classes.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/fields/sequence_field.h"
#include "wordprocessor/model/fields/toc_fields.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {

bool ContainsLevel(const std::vector<int32_t>& levels, int32_t level) {
  return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// What a heading's bookmark does not start with.
bool IsLeadingBlank(char16_t c) {
  return platform::text::IsSpaceChar(c) || c == 14;
}

// The style's outline level, inherited from its parents; 0 when none sets one.
int32_t StyleOutlineLevel(ParagraphStyle* style) {
  if (!style) return 0;
  const ParagraphProperties* properties =
      style->GetParagraphProperties(RichTextUsedParagraphFormattingOption::UseOutlineLevel);
  return properties ? properties->OutlineLevel() : 0;
}

}  // namespace

// Two models are in play: the base class walks documentModel, the source, while the entries go
// into targetDocumentModel. The options and both models are held as plain pointers, so they have
// to outlive the walk.
TocGenerator::TocGenerator(wp::DocumentModel* documentModel, int32_t rightTabPosition,
                           const TocGeneratorOptions* options,
                           wp::DocumentModel* targetDocumentModel)
    : DocumentModelExporter(documentModel, nullptr),
      targetDocumentModel_(targetDocumentModel),
      options_(options),
      rightTabPosition_(rightTabPosition) {}

TocGenerator::~TocGenerator() = default;

// PieceTable() is the source story being read and Target() the story being written; mixing them up
// would put entries into the user's document.
wp::PieceTable* TocGenerator::Target() const {
  return static_cast<wp::PieceTable*>(targetDocumentModel_->MainPieceTable());
}

std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>
TocGenerator::CreateVisitableDocumentIntervalsIterator() {
  // Bookmark and permission boundaries are not walked.
  return nullptr;
}

void TocGenerator::Export() {
  // The entries model's selection follows every run put in; it reports its change once, at
  // the end.
  SimpleSelection* selection = targetDocumentModel_->Selection();
  if (selection) selection->BeginUpdate();
  // EndUpdate has to follow BeginUpdate on the failing path too, otherwise the selection would
  // stay locked after an exception.
  try {
    // The source model is batched as well as the target, because the walk adds bookmarks to it.
    InModelBatch(DocumentModel(),
                 [this] { InModelBatch(targetDocumentModel_, [this] { ExportCore(); }); });
  } catch (...) {
    if (selection) selection->EndUpdate();
    throw;
  }
  if (selection) selection->EndUpdate();
}

// Fixes the range to collect from, builds the lookup tables the run handlers rely on, then starts
// the base walk, which calls back into the overrides below. The tables are rebuilt on each call,
// since run indexes and bookmarks may have changed since the last one.
void TocGenerator::ExportCore() {
  auto* story = static_cast<wp::PieceTable*>(DocumentModel()->MainPieceTable());
  SimpleParagraphCollection& paragraphs = story->Paragraphs();
  startLogPosition_ = 0;
  endLogPosition_ = paragraphs.GetItem(paragraphs.Count() - 1)->EndLogPosition();
  // A bookmark name that is not found leaves the range at the whole main story.
  if (options_->BookmarkName())
    if (const Bookmark* range = story->Bookmarks().FindByName(*options_->BookmarkName())) {
      startLogPosition_ = range->NormalizedStart();
      endLogPosition_ = range->NormalizedEnd();
    }
  const DocumentModelPosition start =
      DocumentModelPosition::FromLogPosition(story, startLogPosition_);
  const DocumentModelPosition end = DocumentModelPosition::FromLogPosition(story, endLogPosition_);
  // The paragraph indexes clip the walk itself; the run indexes clip the fields within the first
  // and last paragraph, which may lie only partly in the range.
  startParagraphIndex_ = start.ParagraphIndex;
  endParagraphIndex_ = end.ParagraphIndex;
  startRunIndex_ = start.RunIndex;
  endRunIndex_ = end.RunIndex;

  tocFields_ = story->GetTocFields();
  // Keyed by the run that opens the field's code, so that ExportFieldCodeStartRun gets from a run
  // index to its field in one lookup.
  fieldsByCodeStart_.clear();
  for (int32_t i = 0; i < story->Fields().Count(); ++i) {
    Field* field = story->Fields().GetItem(i);
    fieldsByCodeStart_[field->Code().Start()] = field;
  }
  bookmarksByStart_.clear();
  bookmarkNames_.clear();
  for (int32_t i = 0; i < story->Bookmarks().Count(); ++i) {
    Bookmark* bookmark = story->Bookmarks().GetItem(i);
    // Several bookmarks may start at the same position, so a lookup goes through the whole equal
    // range and compares ends.
    bookmarksByStart_.emplace(bookmark->NormalizedStart(), bookmark);
    // Names are kept in lower case because new names must differ from existing ones by more than
    // case.
    bookmarkNames_.insert(core::AsciiLower(bookmark->Name()));
  }
  // -2 means "not worked out yet". 0 cannot serve for that, as it is the valid answer for a style
  // without an outline level.
  styleLevels_.assign(static_cast<size_t>(DocumentModel()->ParagraphStyles().Count()), -2);
  nextBookmarkNumber_ = 1;

  DocumentModelExporter::Export();
  tocFields_.clear();
  // Tested only after the walk: a table without entries shows a message instead of nothing.
  if (Target()->IsEmpty())
    Target()->InsertText(0, GetResString(sqeRichTextExceptionNoTocEntriesFound));
}

// Narrows the walk to the chosen paragraphs. With a range of 5 to 8, a call for 0 to 20 exports 5
// to 8, and a call for 10 to 12 becomes 10 to 8 and exports nothing.
void TocGenerator::ExportParagraphs(int32_t first, int32_t last) {
  first = std::max(first, startParagraphIndex_);
  last = std::min(last, endParagraphIndex_);
  if (first <= last) DocumentModelExporter::ExportParagraphs(first, last);
}

// Finds the level in order of precedence: a style named by the switches, then the outline level of
// the style, then, if the options allow it, the paragraph's own. The style part is cached per
// style index; the paragraph's own level is read afresh because it differs between paragraphs of
// one style.
int32_t TocGenerator::GetParagraphLevel(const Paragraph& paragraph) {
  const int32_t styleIndex = paragraph.ParagraphStyleIndex();
  int32_t additional = -1;
  int32_t styleLevel = 0;
  const bool cached = styleIndex >= 0 && static_cast<size_t>(styleIndex) < styleLevels_.size();
  if (cached && styleLevels_[static_cast<size_t>(styleIndex)] != -2) {
    // Stored as the style's level, or as 100 + the level of a style the switches name.
    const int32_t stored = styleLevels_[static_cast<size_t>(styleIndex)];
    // The offset keeps the two sources apart: 102 is a style the switches list at level 2, a plain
    // 2 is a style whose own outline level is 2.
    if (stored >= 100)
      additional = stored - 100;
    else
      styleLevel = stored;
  } else {
    ParagraphStyle* style = paragraph.GetParagraphStyle();
    if (style)
      for (const StyleOutlineLevelInfo& info : options_->AdditionalStyles())
        if (info.StyleName == style->StyleName()) {
          additional = info.OutlineLevel;
          // The first pair naming the style wins; later ones for the same name have no effect.
          break;
        }
    if (additional < 0) styleLevel = StyleOutlineLevel(style);
    if (cached)
      styleLevels_[static_cast<size_t>(styleIndex)] =
          additional >= 0 ? 100 + additional : styleLevel;
  }
  // Level 0 given by the switches counts as an answer too: it hides the style's own level, which
  // is why "not named" is -1 and not 0.
  if (additional >= 0) return additional;
  if (!options_->UseParagraphOutlineLevel() || styleLevel >= 1) return styleLevel;
  return paragraph.OutlineLevel();
}

// Keeps the entries of an existing table from being listed as headings. Only a paragraph lying
// wholly within the field counts: for a field over runs 10 to 40, runs 12 to 18 are inside, runs
// 38 to 41 are not.
bool TocGenerator::IsInsideTocField(const SimpleParagraph& paragraph) const {
  for (const Field* field : tocFields_)
    if (paragraph.FirstRunIndex() >= field->Code().Start() &&
        paragraph.LastRunIndex() <= field->Result().End())
      return true;
  return false;
}

int32_t TocGenerator::ExportParagraph(SimpleParagraph& simpleParagraph) {
  auto& paragraph = static_cast<Paragraph&>(simpleParagraph);
  // From here to the end of the method these members are the state the run handlers share; they
  // must be reset before the first run is exported, or text and numbering of the previous
  // paragraph would leak into this entry.
  currentParagraph_ = &paragraph;
  pageNumberPrefix_.clear();
  paragraphText_.clear();
  // -1 means no tab stop for a number; AddEntry adds one from 0 upwards.
  numberingListIndent_ = -1;
  const int32_t level = GetParagraphLevel(paragraph);
  if (ContainsLevel(options_->HeaderLevels(), level) && !IsInsideTocField(paragraph)) {
    currentParagraphOutlineLevel_ = level;
    if (paragraph.IsInList()) {
      const String separator = paragraph.GetListLevelSeparator();
      if (separator == u"\t")
        if (const ParagraphProperties* listLevel = paragraph.GetListLevelParagraphProperties())
          numberingListIndent_ = listLevel->FirstLineIndent();
      // The number is not part of the runs, so it is put in front here: "2." with a tab separator
      // and the heading "Scope" give "2.\tScope".
      paragraphText_ += paragraph.GetNumberingListText() + separator;
    }
  } else {
    // -1 marks a paragraph that is no entry so far; ExamineField can still raise it to 1 when it
    // meets a matching caption sequence.
    currentParagraphOutlineLevel_ = -1;
  }
  int32_t result = paragraph.Index();
  const std::optional<String>& sequence = options_->SequenceId();
  // With a caption sequence set, a paragraph has to be walked in full: whether it is a caption
  // shows only at its sequence field, and the text before that field must already have been
  // gathered. EndParagraph drops the text if the level is still -1.
  if (currentParagraphOutlineLevel_ >= 0 || (sequence && !sequence->empty())) {
    result = DocumentModelExporter::ExportParagraph(simpleParagraph);
  } else {
    // Nothing of a paragraph that is no entry is written: only its fields are looked at (a
    // TC field), and their marks keep the walk's count of nested fields.
    const TextRunCollection& runs = PieceTable()->Runs();
    for (int32_t r = paragraph.FirstRunIndex(); r <= paragraph.LastRunIndex(); ++r) {
      const TextRunBase* run = runs.GetItem(r);
      // Plain text and marks, the runs of most paragraphs, are passed over at once.
      const std::type_info& type = typeid(*run);
      if (type == typeid(TextRun) || type == typeid(ParagraphRun)) continue;
      if (dynamic_cast<const FieldCodeStartRun*>(run) || dynamic_cast<const FieldCodeEndRun*>(run))
        ExportRun(r);
    }
  }
  currentParagraph_ = nullptr;
  return result;
}

void TocGenerator::ExportRun(int32_t runIndex) {
  // The handlers receive the run but not its index, which they need for reading text and finding
  // fields.
  currentRunIndex_ = runIndex;
  DocumentModelExporter::ExportRun(runIndex);
}

void TocGenerator::ExportTextRun(TextRun& /*run*/) {
  for (const char16_t c : PieceTable()->GetRunText(currentRunIndex_)) {
    if (c == 12) continue;
    // Character 12 is dropped, while 11 becomes a space so that the words on either side do not
    // run together.
    paragraphText_ += c == 11 ? u' ' : c;
  }
}

void TocGenerator::ExportInlinePictureRun(InlinePictureRun& run) {
  if (currentParagraphOutlineLevel_ < 0 || !run.Image() || !run.Image()->GetImage()) return;
  wp::PieceTable* target = Target();
  const size_t first = paragraphText_.find_first_not_of(u' ');
  // Text gathered so far goes out before the picture to keep their order. Only leading spaces are
  // cut, since a trailing one separates the text from the picture.
  if (first != String::npos)
    target->InsertText(target->DocumentEndLogPosition(), paragraphText_.substr(first));
  // What was written must not come again: EndParagraph adds just the text after the picture.
  paragraphText_.clear();
  target->InsertInlinePicture(target->DocumentEndLogPosition(), run.Image()->GetImage()->Clone(),
                              100, 100);
}

void TocGenerator::ExportParagraphRun(ParagraphRun& /*run*/) {
  EndParagraph();
}

void TocGenerator::ExportSectionRun(SectionRun& /*run*/) {
  EndParagraph();
}

// Writes the gathered text as an entry once the closing mark is reached. The level is read only
// now, so a caption found midway through the paragraph counts.
void TocGenerator::EndParagraph() {
  if (currentParagraphOutlineLevel_ < 0 || !currentParagraph_) return;
  const String text = core::Trim(paragraphText_);
  SimpleParagraphCollection& targetParagraphs = Target()->Paragraphs();
  // Empty text alone is no reason to skip: if a picture already stands in the target's last
  // paragraph, the entry still needs its page number and style. The test comes before the bookmark
  // is made, so a blank heading leaves no bookmark in the source.
  if (text.empty() && targetParagraphs.GetItem(targetParagraphs.Count() - 1)->IsEmpty()) return;
  AddEntry(text, *FindOrCreateHeadingBookmark(*currentParagraph_), currentParagraphOutlineLevel_);
}

void TocGenerator::ExportFieldCodeStartRun(FieldCodeStartRun& run) {
  // The base call comes first and for fields outside the range as well, so that the count of
  // nested fields stays right.
  DocumentModelExporter::ExportFieldCodeStartRun(run);
  if (currentRunIndex_ < startRunIndex_ || currentRunIndex_ > endRunIndex_) return;
  const auto found = fieldsByCodeStart_.find(currentRunIndex_);
  if (found != fieldsByCodeStart_.end()) ExamineField(*found->second);
}

// Handles the two field kinds that matter here. A TC field writes its own entry at once; a
// matching sequence field only turns the current paragraph into an entry, which EndParagraph
// writes later.
void TocGenerator::ExamineField(Field& field) {
  std::unique_ptr<CalculatedFieldBase> kind;
  try {
    kind = FieldCalculatorService::ParseFieldOfKind(
        PieceTable(), field, [](const CalculatedFieldBase& candidate) {
          return dynamic_cast<const TocEntryField*>(&candidate) != nullptr ||
                 dynamic_cast<const SequenceField*>(&candidate) != nullptr;
        });
  } catch (const std::exception&) {
    // A code that cannot be read contributes nothing.
    return;
  }
  if (!kind) return;
  if (const auto* entry = dynamic_cast<const TocEntryField*>(kind.get())) {
    const std::optional<String>& group = options_->EntriesGroupId();
    // Either test is enough. With entry levels 1 and 2 and group "F", a TC field at level 3 is
    // listed only if its \f is exactly "F".
    const bool listed = ContainsLevel(options_->EntriesLevels(), entry->Level()) ||
                        (group && !group->empty() && entry->Id() && *entry->Id() == *group);
    const String text = core::Trim(entry->Text());
    const DocumentLogInterval interval = entry->TextInterval();
    if (!listed || text.empty() || !interval.IsValid()) return;
    // The bookmark covers the entry text inside the field, so the page number is that of the
    // field's place and not of the paragraph's start.
    AddEntry(text, *FindOrCreateBookmark(interval.Start, interval.Length), entry->Level());
    return;
  }
  const auto& sequence = static_cast<const SequenceField&>(*kind);
  const std::optional<String>& id = options_->SequenceId();
  // The caption becomes a level-1 entry. The \s prefix would come from the caption's chapter
  // sequence, which is left empty, so neither a prefix nor the \d delimiter is written.
  if (id && !id->empty() && *id == sequence.Id() && !sequence.HideResult())
    currentParagraphOutlineLevel_ = 1;
}

// Gives the heading a bookmark from its first visible, non-blank character up to, but not
// including, the paragraph mark. An existing bookmark with the same ends is reused, so building
// the table again does not pile up bookmarks.
Bookmark* TocGenerator::FindOrCreateHeadingBookmark(const Paragraph& paragraph) {
  wp::PieceTable* story = PieceTable();
  const VisibleTextFilterBase* filter = story->VisibleTextFilter();
  const int32_t mark = paragraph.EndLogPosition();
  int32_t start = paragraph.LogPosition();
  // Past hidden text and leading blanks; a mark, a picture or another object stops the move.
  bool stopped = false;
  for (int32_t r = paragraph.FirstRunIndex(); r < paragraph.LastRunIndex() && !stopped; ++r) {
    const TextRunBase* run = story->Runs().GetItem(r);
    const int32_t length = run->Length();
    if (!dynamic_cast<const TextRun*>(run)) {
      stopped = true;
      break;
    }
    if (filter && !filter->IsRunVisible(r)) {
      // A hidden run is passed over whole. For a paragraph at 100 with 4 hidden characters
      // followed by two spaces and "Intro", start becomes 104 here and 106 in the loop below.
      start += length;
      continue;
    }
    const String text = story->GetRunText(r);
    for (const char16_t c : text) {
      if (!IsLeadingBlank(c)) {
        stopped = true;
        break;
      }
      ++start;
    }
  }
  // In a paragraph of nothing but blanks and hidden text, start goes no further than the mark, and
  // the length is 0 at the least.
  start = std::min(start, mark);
  const auto [first, last] = bookmarksByStart_.equal_range(start);
  for (auto it = first; it != last; ++it)
    if (it->second->NormalizedEnd() == mark) return it->second;
  return FindOrCreateBookmark(start, mark - start);
}

Bookmark* TocGenerator::FindOrCreateBookmark(int32_t start, int32_t length) {
  const auto [first, last] = bookmarksByStart_.equal_range(start);
  for (auto it = first; it != last; ++it)
    if (it->second->NormalizedEnd() - it->second->NormalizedStart() == length) return it->second;
  Bookmark* bookmark = PieceTable()->CreateBookmark(start, length, GetNewBookmarkName());
  // New bookmarks join both tables at once, so a later entry of the same walk can reuse the
  // bookmark and cannot take its name.
  bookmarksByStart_.emplace(bookmark->NormalizedStart(), bookmark);
  bookmarkNames_.insert(core::AsciiLower(bookmark->Name()));
  return bookmark;
}

String TocGenerator::GetNewBookmarkName() {
  for (;;) {
    // The counter moves on even when a name is taken, so no number is tried twice in a walk. If
    // "_Toc1" and "_TOC2" exist, the first new name is "_Toc3".
    String name = u"_Toc" + core::IntToStr(nextBookmarkNumber_++);
    if (!bookmarkNames_.count(core::AsciiLower(name))) return name;
  }
}

// Looks for the level's style in the result model, then copies the source document's, so that its
// look is kept, and creates a default one only when neither has it.
int32_t TocGenerator::GetTocStyleIndex(int32_t level) {
  ParagraphStyleCollection& styles = targetDocumentModel_->ParagraphStyles();
  const int32_t index = styles.GetTocStyle(level);
  if (index >= 0) return index;
  ParagraphStyleCollection& sourceStyles = DocumentModel()->ParagraphStyles();
  const int32_t sourceIndex = sourceStyles.GetTocStyle(level);
  if (sourceIndex >= 0) return sourceStyles.GetItem(sourceIndex)->Copy(targetDocumentModel_);
  return styles.CreateTocStyle(level);
}

// Fills the target's last paragraph and then appends an empty one, so the last paragraph is the
// place for the next entry. A picture put there earlier becomes part of this entry.
void TocGenerator::AddEntry(const String& entryText, const Bookmark& bookmark, int32_t level) {
  wp::PieceTable* target = Target();
  SimpleParagraphCollection& paragraphs = target->Paragraphs();
  auto* paragraph = static_cast<Paragraph*>(paragraphs.GetItem(paragraphs.Count() - 1));
  // A level without page numbers gets neither separator nor PAGEREF field, but keeps its style and
  // link.
  const bool showPageNumber = !ContainsLevel(options_->NoPageNumberLevels(), level);
  // The paragraph's own stops, set once when the entry is written.
  std::unique_ptr<TabFormattingInfo> tabs = paragraph->GetOwnTabs();
  String text = entryText;
  if (showPageNumber) {
    const std::optional<String>& chosen = options_->PageNumberSeparator();
    const String separator = chosen && !chosen->empty() ? *chosen : String(u"\t");
    // The dotted right-aligned stop belongs to the tab; any other separator is plain text and
    // needs none.
    if (separator == u"\t")
      tabs->Add(TabInfo::Create(rightTabPosition_, RichTextTabAlignmentType::Right,
                                RichTextTabLeaderType::Dots, false, false));
    text += separator + pageNumberPrefix_;
  }
  // The text and the PAGEREF code go in as one insertion; the code then becomes a field.
  const int32_t textStart = target->DocumentEndLogPosition();
  const String code = showPageNumber ? u"PAGEREF " + bookmark.Name() : String();
  if (!text.empty() || !code.empty()) target->InsertText(textStart, text + code);
  if (showPageNumber)
    // Shows its (empty) result until the layout gives it the page.
    target
        ->CreateField(textStart + static_cast<int32_t>(text.size()),
                      static_cast<int32_t>(code.size()))
        ->SetIsCodeView(false);
  // The link covers the text with its separator but not the page number. It comes after the field,
  // whose position was worked out from the text as inserted.
  if (options_->CreateHyperlinks() && !text.empty()) {
    HyperlinkInfo info;
    info.SetAnchor(bookmark.Name());
    target->CreateHyperlink(textStart, static_cast<int32_t>(text.size()), false, info);
  }
  // The style must be set before the stops are worked out: the indent and the style's tabs read
  // below depend on it.
  paragraph->SetParagraphStyleIndex(GetTocStyleIndex(level));

  // The number's stop; then only as many own stops as the style lacks.
  if (numberingListIndent_ >= 0)
    tabs->Add(TabInfo::Create(paragraph->LeftIndent() + numberingListIndent_));
  const std::unique_ptr<TabFormattingInfo> styleTabs = paragraph->GetParagraphStyle()->GetTabs();
  // With two own stops and one in the style, the first own stop is kept; a style with as many
  // stops or more leaves none, and max keeps the count from going negative.
  const int32_t keep = std::max(0, tabs->Count() - styleTabs->Count());
  std::vector<TabInfo> kept(tabs->List().begin(), tabs->List().begin() + keep);
  paragraph->SetOwnTabs(TabFormattingInfo(kept));

  target->InsertParagraph(target->DocumentEndLogPosition());
  // The next entry starts without this entry's own stops.
  SimpleParagraph* next = paragraphs.GetItem(paragraphs.Count() - 1);
  if (next->GetOwnTabs()->Count() > 0) next->SetOwnTabs(TabFormattingInfo());
}

}  // namespace qv::wp

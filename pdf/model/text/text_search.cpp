/*
 * Searches the recognized words of a document by stepping from one page word to the next and
 * testing the query at each stop. Find settles the query, options and start position, then hands
 * over to the virtual DoFind, where FindNext alternates MoveNext and TestAt until a match turns up
 * or the walk is back where the pass began. The position, the page held and the pass start persist
 * between calls, so repeated calls with the same query carry on. Matches leave through the virtual
 * SetResult: the sequential search keeps the latest one, while the continuous search collects a
 * whole pass in a list and later calls step through that list.
 */
#include "pdf/model/text/text_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/exception.h"
#include "pdf/fonts/bidi.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognition_ahead.h"
#include "platform/text/case_mapping.h"

namespace qv::pdf {

namespace {

// Each occurrence of a delimiter is followed by a line break, in this order; a delimiter
// listed twice gets two breaks, and so does each bar of a pair.
constexpr std::array<std::u16string_view, 33> kWordDelimiters = {
    u"?", u"<", u"=", u",", u".", u"!",  u"@", u"#",  u"$", u"%",  u"^",
    u"&", u"*", u"(", u")", u"+", u"_",  u"-", u"=",  u"~", u"`",  u"{",
    u"}", u"[", u"]", u";", u":", u"\"", u">", u"||", u"|", u"\\", u"/"};

// Called once per delimiter on the same text, so breaks from earlier passes remain and add up.
// With "||" handled before "|", "a||b" first becomes "a||", break, "b", and the second pass then
// puts a break after each bar as well.
void AppendBreakAfter(core::String& text, std::u16string_view delimiter) {
  // Leaves the text untouched, without building a copy, when the delimiter does not occur.
  if (text.find(delimiter) == core::String::npos) return;
  core::String result;
  result.reserve(text.size() + 8);
  size_t from = 0;
  for (size_t at = text.find(delimiter); at != core::String::npos;
       at = text.find(delimiter, from)) {
    result.append(text, from, at + delimiter.size() - from);
    result.push_back(u'\n');
    from = at + delimiter.size();
  }
  result.append(text, from, core::String::npos);
  text = std::move(result);
}

// U+0663 lies 3 above U+0660 and becomes '3'. One unit replaces one unit, so lengths and offsets
// are unaffected.
char16_t ArabicDigitReplacement(char16_t c) {
  return c >= 0x0660 && c <= 0x0669 ? char16_t(u'0' + (c - 0x0660)) : c;
}

// How many pages ahead of the position are recognized on workers.
constexpr int32_t kPagesAhead = 16;

// The text of `count` page words from `wordIndex` as one line: word parts in reading
// order, a space after each word, Arabic-Indic digits read as ASCII ones, trailing white
// space dropped.
core::String WordsText(const PDFTextWordList& pageWords, int32_t wordIndex, int32_t count) {
  BiDiStringBuilder builder;
  for (int32_t i = wordIndex; i < wordIndex + count; ++i) {
    const PDFTextWordPartList& parts = pageWords[static_cast<size_t>(i)]->WordPartList();
    for (const auto& part : parts) {
      for (const PDFTextCharacter& character : part->Characters()) {
        core::String text(character.Text);
        for (char16_t& c : text) c = ArabicDigitReplacement(c);
        builder.Append(text);
      }
      // Parts run together until one reports the end of the word, so a word divided over several
      // parts is read without a gap.
      if (part->WordEnded()) builder.Append(u" ");
    }
  }
  // The trim that follows drops trailing units up to U+0020, control characters included, and with
  // them the space added after the last word.
  core::String line = builder.EndCurrentLineAndGetString();
  while (!line.empty() && line.back() <= u' ') line.pop_back();
  return line;
}

// Page text and query must both pass through here with the same option before they are compared;
// ignoring case means comparing upper-case forms.
core::String Normalized(core::StringView text, bool caseSensitive) {
  return caseSensitive ? core::String(text) : platform::text::ToUpper(text);
}

// The page word's characters, normalised, one code unit each; empty when a character
// takes more or less (a ligature, a letter whose capital is two), as offsets in the word's
// characters then cannot be told from the text.
core::String NormalizedWordCharacters(const PDFTextWord& word, bool caseSensitive) {
  core::String text;
  for (const auto& part : word.WordPartList())
    for (const PDFTextCharacter& character : part->Characters()) {
      // One such character spoils the offsets of everything after it, so the whole word is given
      // up and callers fall back to marking it entirely.
      if (character.Text.size() != 1) return {};
      text += ArabicDigitReplacement(character.Text[0]);
    }
  core::String normalized = Normalized(text, caseSensitive);
  if (normalized.size() != text.size()) return {};
  return normalized;
}

// Stands for a page word that splits into no words.
constexpr core::StringView kNoWord(u"\0", 1);

// The split and normalised first word of the page word at `index`.
core::String FirstWordKey(const PDFTextWordList& pageWords, int32_t index, bool caseSensitive) {
  // A page word can split further: "re-do" gives "re-" and "do", of which the key holds "re-".
  const std::vector<core::String> words =
      PDFDocumentSequentialTextSearch::SplitWords(WordsText(pageWords, index, 1));
  return words.empty() ? core::String(kNoWord) : Normalized(words[0], caseSensitive);
}

}  // namespace

// Works by turning every separator into a line break and then cutting at the breaks. Neighbouring
// breaks leave empty words: "well, done" gets one break after the comma and another in place of
// the space, and yields "well,", "" and "done". Query and page text are split by this same
// routine, so such empty words arise on both sides alike.
std::vector<core::String> PDFDocumentSequentialTextSearch::SplitWords(core::StringView text) {
  core::String s(text);
  for (char16_t& c : s)
    if (c == u'\t') c = u'\n';
  for (std::u16string_view delimiter : kWordDelimiters) AppendBreakAfter(s, delimiter);
  core::String withCJK;
  withCJK.reserve(s.size());
  for (char16_t c : s) {
    // A space is replaced by the break and vanishes, whereas a delimiter or CJK character stays
    // and has the break put after it.
    withCJK.push_back(c == u' ' ? u'\n' : c);
    if (PDFBaseTextUtils::IsCJK(c)) withCJK.push_back(u'\n');
  }
  std::vector<core::String> words;
  // A single space or tab ends up as one lone break. It counts as no words, where the loop below
  // would report one empty word.
  if (withCJK == u"\n") return words;
  // Lines as a string list takes them: a final break ends the last line, adding none.
  size_t from = 0;
  while (from < withCJK.size()) {
    const size_t at = withCJK.find(u'\n', from);
    if (at == core::String::npos) {
      words.emplace_back(withCJK.substr(from));
      break;
    }
    words.emplace_back(withCJK.substr(from, at - from));
    from = at + 1;
  }
  return words;
}

PDFDocumentSequentialTextSearch::PDFDocumentSequentialTextSearch()
    : ahead_(std::make_unique<PDFRecognitionAhead>()) {}

// Defined here, as the constructor is, because the header merely declares PDFRecognitionAhead and
// the unique_ptr needs the complete type to delete it.
PDFDocumentSequentialTextSearch::~PDFDocumentSequentialTextSearch() {
  ahead_->Clear();
  ReleasePage();
}

// Emptying searchString_ makes the next Find with a text see a new query and start over. Reset is
// virtual, so a continuous search drops its list of matches here too.
void PDFDocumentSequentialTextSearch::Clear() {
  ResetProcessedPages();
  processedCount_ = 0;
  searchString_.clear();
  searchWords_.clear();
  ahead_->Clear();
  ReleasePage();
  Reset();
}

// Opens another pass after a finished one. Page position, query and hasResults_ stay; the progress
// count goes back to zero.
void PDFDocumentSequentialTextSearch::Restart() {
  SetCompleted(false);
  ResetProcessedPages();
  processedCount_ = 0;
  ReportProgress();
}

// The current word stays the position, but searchStart_ is set again, so the next match in the new
// direction becomes the one that marks the start and end of the pass.
void PDFDocumentSequentialTextSearch::DirectionChanged() {
  Reset();
  ResetProcessedPages();
  processedCount_ = 0;
  ReportProgress();
}

// Writes completed_ directly, so OnComplete is not called from here.
void PDFDocumentSequentialTextSearch::Reset() {
  searchStart_ = true;
  completed_ = false;
}

// OnComplete fires on a change in either direction, also when a finished search is reopened; a
// handler has to read Completed() to tell which.
void PDFDocumentSequentialTextSearch::SetCompleted(bool completed) {
  if (completed_ == completed) return;
  completed_ = completed;
  if (OnComplete) OnComplete();
}

// tssFinished means the current query has matched at least once, tssNotFound that it has not. The
// range names the page but carries invalid positions.
PDFDocumentTextSearchResult PDFDocumentSequentialTextSearch::EndResult() const {
  PDFDocumentTextSearchResult result;
  result.Range = PDFPageTextRange::Create(pageIndex_, PDFPageTextPosition::Invalid(),
                                          PDFPageTextPosition::Invalid());
  result.Status = hasResults_ ? PDFDocumentTextSearchStatus::tssFinished
                              : PDFDocumentTextSearchStatus::tssNotFound;
  return result;
}

// The percentage counts pages finished in this pass, not words: 3 of 8 pages give 37.5, reported
// as 38.
void PDFDocumentSequentialTextSearch::ReportProgress() {
  if (!OnProgress || !document_) return;
  const int32_t count = document_->PageCount();
  const int32_t percent =
      count > 0 ? static_cast<int32_t>(std::lround(100.0 * processedCount_ / count)) : 0;
  // The handler cancels a search by throwing AbortException. Setting aborted_ makes the next Find
  // start over, and rethrowing gets out of the word loop.
  try {
    OnProgress(document_, pageIndex_, percent);
  } catch (const core::AbortException&) {
    aborted_ = true;
    throw;
  }
}

// An index outside the document leaves no page loaded and pageWords_ null, a state MoveNext and
// TestAt both check for.
void PDFDocumentSequentialTextSearch::LoadPage(int32_t pageIndex, int32_t step) {
  ReleasePage();
  if (!document_ || pageIndex < 0 || pageIndex >= document_->PageCount()) return;
  content_ = ahead_->Take(pageIndex, &singleWordKeys_);
  // Waits for a page the renderer holds: a busy page must not read as one without words.
  if (!content_) content_ = RecognizePageText(*document_->Pages().GetPage(pageIndex));
  // A search that went past a page goes on through the pages: the next ones are
  // recognized meanwhile. One that stays on its page asks for nothing ahead.
  if (++pagesLoaded_ > 1) ScheduleAhead(pageIndex, step);
  recognizedContentPageIndex_ = pageIndex;
  pageWords_ = &content_->TextLines().WordList();
  // Keys made ahead are used when there is exactly one per page word. With none, or a list cut
  // short, every key is marked unknown and computed on demand by SingleWordKey.
  const bool keysMade = singleWordKeys_.size() == pageWords_->size();
  if (!keysMade) singleWordKeys_.assign(pageWords_->size(), {});
  singleWordKnown_.assign(pageWords_->size(), keysMade);
}

void PDFDocumentSequentialTextSearch::ScheduleAhead(int32_t from, int32_t step) {
  // The pages after `from` in the search's direction, wrapping around the document, up to
  // the end of the pass.
  const int32_t count = document_->PageCount();
  std::array<int32_t, kPagesAhead> window{};
  size_t ahead = 0;
  // Stopping at count - 1 keeps `from` itself out of the window in a document shorter than the
  // look-ahead.
  for (int32_t k = 1; k <= std::min(kPagesAhead, count - 1); ++k) {
    // The extra + count handles the negative remainder when going backward: from page 0 of 10 with
    // step -1, -1 % 10 is -1, and adding 10 gives page 9.
    window[ahead++] = ((from + step * k) % count + count) % count;
    if (window[ahead - 1] == startPageIndex_) break;
  }
  // The one-word keys depend on the case option alone, which a search keeps.
  PDFRecognitionAhead::Extra keys;
  // Keys serve one-word queries, as TestAt reads page text directly for longer ones. The case
  // option is captured by value, so the worker does not touch this object.
  if (searchWords_.size() == 1)
    keys = [caseSensitive = options_.CaseSensitive](PDFRecognizedContent& content,
                                                    const std::function<bool()>& cancelled) {
      const PDFTextWordList& words = content.TextLines().WordList();
      std::vector<core::String> made;
      made.reserve(words.size());
      // Cancelling part-way returns fewer keys than words, which the size comparison in LoadPage
      // then rejects.
      for (size_t i = 0; i < words.size() && !cancelled(); ++i)
        made.push_back(FirstWordKey(words, static_cast<int32_t>(i), caseSensitive));
      return made;
    };
  ahead_->Schedule(document_->Pages(), std::span(window.data(), ahead), keys);
}

// pageWords_ points into content_, and the keys are indexed by its words, so they are dropped
// together.
void PDFDocumentSequentialTextSearch::ReleasePage() {
  pageWords_ = nullptr;
  content_ = nullptr;
  recognizedContentPageIndex_ = -1;
  singleWordKeys_.clear();
  singleWordKnown_.clear();
}

// The flag lets a page count once per pass, even if the walk leaves it again.
void PDFDocumentSequentialTextSearch::PageProcessed() {
  if (pageIndex_ < 0 || static_cast<size_t>(pageIndex_) >= processedPages_.size() ||
      processedPages_[static_cast<size_t>(pageIndex_)])
    return;
  processedPages_[static_cast<size_t>(pageIndex_)] = true;
  ++processedCount_;
  ReportProgress();
}

// Moves one word in the search direction, going on to the neighbouring page at either end and
// wrapping around the document. A page without words takes one step of its own: TestAt rejects the
// position and the next call moves on. With wordIndex_ at -1, as after a new query, a forward step
// reaches word 0 and a backward step goes to the last word of the previous page.
void PDFDocumentSequentialTextSearch::MoveNext() {
  if (!pageWords_) return;
  const int32_t count = document_->PageCount();
  if (Forward()) {
    // The size is cast before 1 is subtracted, giving -1 for an empty page; unsigned arithmetic
    // would wrap to a huge count.
    if (wordIndex_ < static_cast<int32_t>(pageWords_->size()) - 1) {
      ++wordIndex_;
      return;
    }
    PageProcessed();
    ReleasePage();
    pageIndex_ = pageIndex_ + 1 >= count ? 0 : pageIndex_ + 1;
    wordIndex_ = 0;
    LoadPage(pageIndex_, 1);
  } else {
    if (wordIndex_ > 0) {
      --wordIndex_;
      return;
    }
    PageProcessed();
    ReleasePage();
    pageIndex_ = pageIndex_ - 1 < 0 ? count - 1 : pageIndex_ - 1;
    LoadPage(pageIndex_, -1);
    // Has to follow LoadPage, since the last index depends on the page just loaded.
    wordIndex_ = pageWords_ ? static_cast<int32_t>(pageWords_->size()) - 1 : -1;
  }
}

core::String PDFDocumentSequentialTextSearch::PageText(int32_t wordIndex, int32_t count) const {
  return WordsText(*pageWords_, wordIndex, count);
}

core::String PDFDocumentSequentialTextSearch::Normalize(core::StringView text) const {
  return Normalized(text, options_.CaseSensitive);
}

// The pointer goes into singleWordKeys_ and holds until the page is released. Null means the page
// word splits into no words. `index` must lie within the page.
const core::String* PDFDocumentSequentialTextSearch::SingleWordKey(int32_t index) {
  const auto i = static_cast<size_t>(index);
  if (!singleWordKnown_[i]) {
    singleWordKeys_[i] = FirstWordKey(*pageWords_, index, options_.CaseSensitive);
    singleWordKnown_[i] = true;
  }
  return singleWordKeys_[i] == kNoWord ? nullptr : &singleWordKeys_[i];
}

// Tests the query with its first word at `wordIndex`, and on success sets the found indexes and
// offsets that FindNext turns into a range. The words must fit on the held page, so a match does
// not cross pages: with 50 page words and 3 query words, 47 is the last index tried.
bool PDFDocumentSequentialTextSearch::TestAt(int32_t wordIndex) {
  const auto n = static_cast<int32_t>(searchWords_.size());
  if (!pageWords_ || n < 1 || wordIndex < 0 ||
      wordIndex + n > static_cast<int32_t>(pageWords_->size()))
    return false;
  const core::String b = Normalize(searchWords_[0]);
  if (n == 1) {
    const core::String* a = SingleWordKey(wordIndex);
    if (!a) return false;
    // Without whole words, a one-word query may lie anywhere in the page word.
    const bool match = options_.WholeWords ? *a == b : a->find(b) != core::String::npos;
    if (!match) return false;
    foundFirst_ = foundLast_ = wordIndex;
    foundStartOffset_ = foundEndOffset_ = -1;
    // A match within a longer word covers its own characters only.
    if (!options_.WholeWords) {
      const core::String characters = NormalizedWordCharacters(
          *(*pageWords_)[static_cast<size_t>(wordIndex)], options_.CaseSensitive);
      // "art" in "party" gives offsets 1 and 4, the end being exclusive. If the characters could
      // not be mapped to the text, both stay -1 and the whole word is marked.
      if (const size_t at = characters.find(b); at != core::String::npos) {
        foundStartOffset_ = static_cast<int32_t>(at);
        foundEndOffset_ = static_cast<int32_t>(at + b.size());
      }
    }
    return true;
  }
  const std::vector<core::String> words = SplitWords(PageText(wordIndex, n));
  if (words.empty()) return false;
  const core::String a = Normalize(words[0]);
  // Without whole words, the first query word must end its page word, the last must begin its own,
  // and those between must be equal, as the matched text is contiguous.
  if (options_.WholeWords ? a != b : !core::EndsWith(a, b)) return false;
  if (static_cast<int32_t>(words.size()) < n) return false;
  for (int32_t k = 1; k < n; ++k) {
    const core::String page = Normalize(words[static_cast<size_t>(k)]);
    const core::String query = Normalize(searchWords_[static_cast<size_t>(k)]);
    const bool last = k == n - 1;
    if (!last || options_.WholeWords) {
      if (page != query) return false;
    } else if (!core::StartsWith(page, query)) {
      return false;
    }
  }
  foundFirst_ = wordIndex;
  foundLast_ = wordIndex + n - 1;
  foundStartOffset_ = foundEndOffset_ = -1;
  if (!options_.WholeWords) {
    // The match starts within its first word and ends within its last.
    const core::String first = NormalizedWordCharacters(
        *(*pageWords_)[static_cast<size_t>(foundFirst_)], options_.CaseSensitive);
    // For the query "red fox" on "tired foxes", the start offset is 5 - 3 = 2 and the end offset
    // is 3, the length of "fox".
    if (!first.empty() && core::EndsWith(first, b))
      foundStartOffset_ = static_cast<int32_t>(first.size() - b.size());
    const core::String query = Normalize(searchWords_.back());
    const core::String last = NormalizedWordCharacters(
        *(*pageWords_)[static_cast<size_t>(foundLast_)], options_.CaseSensitive);
    if (!last.empty() && core::StartsWith(last, query))
      foundEndOffset_ = static_cast<int32_t>(query.size());
  }
  return true;
}

// The first match of a pass becomes its start position, and the pass is over when the walk gets
// back there. Until a match exists, the start is where the query began.
bool PDFDocumentSequentialTextSearch::FindNext() {
  for (;;) {
    foundFirst_ = foundLast_ = -1;
    MoveNext();
    if (TestAt(wordIndex_)) break;
    // This test must come before startWordIndex_ turns from -1 to 0. In the other order, a first
    // step onto word 0 would look like a completed round and end the search at once.
    if (pageIndex_ == startPageIndex_ && wordIndex_ == startWordIndex_) return false;
    if (startWordIndex_ == -1) startWordIndex_ = 0;
    if (!searchStart_ && pageIndex_ == startPageIndex_ && wordIndex_ == startWordIndex_)
      return false;
  }
  if (startWordIndex_ == -1) startWordIndex_ = 0;
  if (searchStart_) {
    startPageIndex_ = pageIndex_;
    startWordIndex_ = wordIndex_;
    searchStart_ = false;
    hasResults_ = true;
  } else if (pageIndex_ == startPageIndex_ && wordIndex_ == startWordIndex_) {
    // The first match of this pass is reached again: the next search finds it anew.
    searchStart_ = true;
    // Goes one word against the direction so that MoveNext lands on the match again. The index may
    // leave the page for a moment: a match at word 0, going forward, leaves -1.
    wordIndex_ += Forward() ? -1 : 1;
    return false;
  }
  const PDFTextWord& first = *(*pageWords_)[static_cast<size_t>(foundFirst_)];
  const PDFTextWord& last = *(*pageWords_)[static_cast<size_t>(foundLast_)];
  // The end of the last word is its last part's offset plus length, for instance 4 + 6 = 10. A
  // known end offset within the word replaces it.
  int32_t lastLength = 0;
  if (!last.WordPartList().empty()) {
    const PDFTextWordPart& part = *last.WordPartList().back();
    lastLength = part.WrapOffset() + part.Length();
  }
  if (foundEndOffset_ >= 0) lastLength = foundEndOffset_;
  PDFDocumentTextSearchResult result;
  result.Range = PDFPageTextRange::Create(
      pageIndex_, PDFPageTextPosition::Create(first.Index(), std::max(0, foundStartOffset_)),
      PDFPageTextPosition::Create(last.Index(), lastLength));
  result.Status = PDFDocumentTextSearchStatus::tssFound;
  SetResult(result);
  return true;
}

// An abort leaves the earlier result in place, while a pass that has run out stores an end result
// instead.
void PDFDocumentSequentialTextSearch::DoFind() {
  try {
    const bool found = FindNext();
    SetCompleted(!found);
    if (completed_) SetResult(EndResult());
  } catch (const core::AbortException&) {
    aborted_ = true;
  }
}

PDFDocumentTextSearchResult PDFDocumentSequentialTextSearch::Find(
    PDFDocument* document, core::StringView text, const PDFDocumentTextSearchOptions& options,
    int32_t pageIndex) {
  // Counted per call, so a call that finds its match on the first page it loads starts no
  // recognition ahead.
  pagesLoaded_ = 0;
  // Nothing recognized ahead outlives the call: the document may change before the next.
  struct AheadCleared {
    // The destructor runs on every way out of Find, early returns and exceptions included.
    PDFRecognitionAhead& ahead;
    ~AheadCleared() { ahead.Clear(); }
  } aheadCleared{*ahead_};
  if (document != document_) {
    ReleasePage();
    document_ = document;
    aborted_ = true;
    Reset();
  }
  const int32_t count = document_ ? document_->PageCount() : 0;
  if (text.empty() || count == 0) {
    PDFDocumentTextSearchResult result;
    result.Range = PDFPageTextRange::Create(pageIndex_, PDFPageTextPosition::Invalid(),
                                            PDFPageTextPosition::Invalid());
    SetCompleted(true);
    return result;
  }
  if (static_cast<int32_t>(processedPages_.size()) != count) {
    processedPages_.assign(static_cast<size_t>(count), false);
    processedCount_ = 0;
  }
  // Direction is not among these conditions: changing it keeps the query and position and is
  // handled further down by DirectionChanged.
  if (aborted_ || text != searchString_ || options.CaseSensitive != options_.CaseSensitive ||
      options.WholeWords != options_.WholeWords) {
    aborted_ = false;
    // The options must be in place before LoadPage, because keys made ahead depend on the case
    // option.
    options_.Direction = options.Direction;
    options_.CaseSensitive = options.CaseSensitive;
    options_.WholeWords = options.WholeWords;
    lastSearchResult_ = {};
    pageIndex_ = pageIndex < 0 || pageIndex >= count ? 0 : pageIndex;
    wordIndex_ = -1;
    startPageIndex_ = pageIndex_;
    LoadPage(pageIndex_, 1);
    ResetProcessedPages();
    processedCount_ = 0;
    // Passes over pages without words, going forward whatever the search direction, so the pass
    // begins on a page that has some.
    while (pageWords_ && pageWords_->empty()) {
      PageProcessed();
      const int32_t next = pageIndex_ + 1 >= count ? 0 : pageIndex_ + 1;
      if (next == pageIndex) {
        ReleasePage();
        searchString_.clear();
        PDFDocumentTextSearchResult result;
        result.Range = PDFPageTextRange::Create(pageIndex_, PDFPageTextPosition::Invalid(),
                                                PDFPageTextPosition::Invalid());
        SetCompleted(true);
        return result;
      }
      pageIndex_ = next;
      LoadPage(pageIndex_, 1);
    }
    Reset();
    hasResults_ = false;
    searchString_ = core::String(text);
    // Set a second time because skipping empty pages may have moved pageIndex_.
    startPageIndex_ = pageIndex_;
    startWordIndex_ = -1;
    // A text of one space or tab gives no words; TestAt then refuses every position and the pass
    // ends without a match.
    searchWords_ = SplitWords(text);
  }
  if (completed_) Restart();
  if (options.Direction != options_.Direction) {
    options_.Direction = options.Direction;
    DirectionChanged();
  }
  options_ = options;
  DoFind();
  return GetResult();
}

// --- Continuous search -------------------------------------------------------------------

PDFDocumentTextSearchResult PDFDocumentContinuousTextSearch::GetResult() const {
  if (searchResultList_.empty()) {
    PDFDocumentTextSearchResult result;
    result.Range = PDFPageTextRange::Create(pageIndex_, PDFPageTextPosition::Invalid(),
                                            PDFPageTextPosition::Invalid());
    return result;
  }
  // The index is clamped into the list, so a position of -1 reads the first entry.
  const auto index = static_cast<size_t>(std::max(currentResultIndex_, 0));
  return searchResultList_[std::min(index, searchResultList_.size() - 1)];
}

// Moves the end record to the current position, so a full round of matches comes before it in the
// new direction. With A, B, C, end and B current, turning backward gives A, end, B, C; the
// following steps then return A, C, B and the end record.
void PDFDocumentContinuousTextSearch::DirectionChanged() {
  const auto size = static_cast<int32_t>(searchResultList_.size());
  if (notFoundRecordIndex_ < 0 || notFoundRecordIndex_ >= size || currentResultIndex_ < 0 ||
      currentResultIndex_ >= size)
    return;
  // Taken as a copy, since erasing would invalidate a reference into the list.
  const PDFDocumentTextSearchResult record = searchResultList_[size_t(notFoundRecordIndex_)];
  searchResultList_.erase(searchResultList_.begin() + notFoundRecordIndex_);
  searchResultList_.insert(searchResultList_.begin() + currentResultIndex_, record);
  notFoundRecordIndex_ = currentResultIndex_;
}

void PDFDocumentContinuousTextSearch::Reset() {
  PDFDocumentSequentialTextSearch::Reset();
  currentResultIndex_ = -1;
  notFoundRecordIndex_ = -1;
  SetCompleted(false);
  searchResultList_.clear();
}

// Runs the whole pass on the first call for a query. Afterwards completed_ stays true, because
// Restart does nothing in this class, and further calls move through the stored list.
void PDFDocumentContinuousTextSearch::DoFind() {
  if (!completed_ && searchStart_) {
    ResetProcessedPages();
    Reset();
    currentResultIndex_ = 0;
    try {
      if (FindNext())
        while (FindNext()) {
        }
    } catch (const core::AbortException&) {
      // The matches found so far stay; the next search starts over.
    }
    // The end record is a list entry like the matches, so stepping through them also reports that
    // the round is over.
    searchResultList_.push_back(EndResult());
    notFoundRecordIndex_ = static_cast<int32_t>(searchResultList_.size()) - 1;
    SetCompleted(true);
    currentResultIndex_ = -1;
  }
  const auto size = static_cast<int32_t>(searchResultList_.size());
  // Wraps at both ends, counting the end record: with three matches the list has four entries, and
  // a forward step from index 3 goes to 0.
  currentResultIndex_ += Forward() ? 1 : -1;
  if (currentResultIndex_ < 0) currentResultIndex_ = size - 1;
  if (currentResultIndex_ >= size) currentResultIndex_ = 0;
}

PDFPageTextRanges PDFDocumentContinuousTextSearch::FoundRanges() const {
  PDFPageTextRanges ranges;
  // The end record carries a different status and so is left out.
  for (const PDFDocumentTextSearchResult& result : searchResultList_)
    if (result.Status == PDFDocumentTextSearchStatus::tssFound) ranges.push_back(result.Range);
  return ranges;
}

}  // namespace qv::pdf

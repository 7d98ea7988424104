// Sections through the document interface: lengths converted in the document's unit, the
// upright page over the model's laid-out one, page and column batches, columns stored equal
// or explicit, and header and footer batches, links and unlinks.
#include "wordprocessor/api/sections.h"

#include <type_traits>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

DocumentModel& SectionModelOf(const NativeSectionState& state) {
  return *state.Document()->GetDocumentModel();
}

// Runs `write` between the model's BeginUpdate and EndUpdate, closing it also when the
// write raises.
template <typename Write>
auto InSectionModelBatch(const NativeSectionState& state, Write write) {
  DocumentModel& model = SectionModelOf(state);
  model.BeginUpdate();
  try {
    // A void write has no value to store, so it needs a branch of its own; the other branch holds
    // the result while the batch closes and returns it afterwards.
    if constexpr (std::is_void_v<decltype(write())>) {
      write();
      model.EndUpdate();
    } else {
      auto result = write();
      model.EndUpdate();
      return result;
    }
  } catch (...) {
    model.EndUpdate();
    throw;
  }
}

// Getters and setters all go through Read and Write, which take the model's accessor as a member
// pointer; the validity check and the unit conversion therefore stand in one place each.
class NativeSectionMargins : public IRichTextSectionMargins {
 public:
  explicit NativeSectionMargins(std::shared_ptr<NativeSectionState> state)
      : state_(std::move(state)) {}
  float Bottom() const override { return Read(&SectionMargins::Bottom); }
  float FooterOffset() const override { return Read(&SectionMargins::FooterOffset); }
  float HeaderOffset() const override { return Read(&SectionMargins::HeaderOffset); }
  float Left() const override { return Read(&SectionMargins::Left); }
  float Right() const override { return Read(&SectionMargins::Right); }
  float Top() const override { return Read(&SectionMargins::Top); }
  void SetBottom(float value) override { Write(&SectionMargins::SetBottom, value); }
  void SetFooterOffset(float value) override { Write(&SectionMargins::SetFooterOffset, value); }
  void SetHeaderOffset(float value) override { Write(&SectionMargins::SetHeaderOffset, value); }
  void SetLeft(float value) override { Write(&SectionMargins::SetLeft, value); }
  void SetRight(float value) override { Write(&SectionMargins::SetRight, value); }
  void SetTop(float value) override { Write(&SectionMargins::SetTop, value); }

 private:
  float Read(int32_t (SectionMargins::*get)() const) const {
    state_->Check();
    return state_->Document()->ModelUnitsToUnits((state_->InnerSection()->Margins().*get)());
  }
  // The model's setter takes whole model units, so a value read back can differ slightly from the
  // float that was written.
  void Write(void (SectionMargins::*set)(int32_t), float value) {
    state_->Check();
    (state_->InnerSection()->Margins().*set)(state_->Document()->UnitsToModelUnits(value));
  }

  std::shared_ptr<NativeSectionState> state_;
};

class NativeSectionLineNumbering : public IRichTextSectionLineNumbering {
 public:
  explicit NativeSectionLineNumbering(std::shared_ptr<NativeSectionState> state)
      : state_(std::move(state)) {}
  int32_t CountBy() const override { return Inner().Step(); }
  float Distance() const override {
    // Inner() comes first because it holds the validity check; a deleted section raises before any
    // conversion starts.
    const SectionLineNumbering& inner = Inner();
    return state_->Document()->ModelUnitsToUnits(inner.Distance());
  }
  RichTextLineNumberingRestart RestartType() const override {
    return Inner().NumberingRestartType();
  }
  int32_t Start() const override { return Inner().StartingLineNumber(); }
  void SetCountBy(int32_t value) override { Inner().SetStep(value); }
  void SetDistance(float value) override {
    SectionLineNumbering& inner = Inner();
    inner.SetDistance(state_->Document()->UnitsToModelUnits(value));
  }
  void SetRestartType(RichTextLineNumberingRestart value) override {
    Inner().SetNumberingRestartType(value);
  }
  void SetStart(int32_t value) override { Inner().SetStartingLineNumber(value); }

 private:
  SectionLineNumbering& Inner() const {
    state_->Check();
    return state_->InnerSection()->LineNumbering();
  }

  std::shared_ptr<NativeSectionState> state_;
};

// The section's paragraphs over the document's collection, read at each call so that a
// rebuilt document's collection serves.
class NativeSectionParagraphCollection : public IRichTextReadOnlyParagraphCollection {
 public:
  explicit NativeSectionParagraphCollection(std::shared_ptr<NativeSectionState> state)
      : state_(std::move(state)) {}

  // An index outside the section raises, as a list index does.
  std::shared_ptr<IRichTextParagraph> GetItem(int32_t index) const override {
    // Count() also checks the section, so a deleted one raises its own error and not the index
    // error.
    const int32_t count = Count();
    if (index < 0 || index >= count)
      throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                              u" is outside the list");
    // The index is relative to the section: where the section's first paragraph is number 5 of the
    // document, index 2 reads paragraph 7.
    return Document().GetItem(state_->InnerSection()->FirstParagraphIndex() + index);
  }
  int32_t Count() const override {
    state_->Check();
    const Section& section = *state_->InnerSection();
    // Both ends are inclusive, hence the one added: paragraphs 5 to 8 make 4.
    return section.LastParagraphIndex() - section.FirstParagraphIndex() + 1;
  }
  // Nothing for a position in another section.
  std::shared_ptr<IRichTextParagraph> Get(const NativeDocumentPosition& position) const override {
    state_->Check();
    const Section& section = *state_->InnerSection();
    const int32_t index = position.ParagraphIndex();
    if (index < section.FirstParagraphIndex() || index > section.LastParagraphIndex())
      return nullptr;
    return Document().Get(position);
  }
  // Every paragraph of the document, in any section, that lies wholly inside the range.
  std::shared_ptr<IRichTextReadOnlyParagraphCollection> Get(
      const NativeDocumentRange& range) const override {
    state_->Check();
    NativeDocument& document = *state_->Document();
    document.CheckDocumentRange(range);
    const int32_t start = range.NormalizedStart().LogPosition();
    const int32_t end = range.NormalizedEnd().LogPosition();
    // The result is a plain list, not tied to the section: it keeps the paragraphs found now and
    // does not follow later inserts or removals.
    auto result = std::make_shared<NativeReadOnlyParagraphCollection>();
    PieceTable& story = *document.GetPieceTable();
    const NativeParagraphCollection& paragraphs = Document();
    const int32_t count = story.Paragraphs().Count();
    // Starts at the paragraph holding the range's start, which is itself left out when it begins
    // earlier. With three paragraphs of length 10 at 0, 10 and 20, a range from 5 to 20 gives only
    // the second: the first begins before 5 and the third ends at 30.
    for (int32_t i = story.FindParagraphIndex(document.NormalizeLogPosition(start)); i < count;
         ++i) {
      const auto* paragraph = story.Paragraphs().GetItem(i);
      // Paragraphs come in story order, so once one begins past the end, the later ones cannot fit
      // either.
      if (paragraph->LogPosition() > end) break;
      if (paragraph->LogPosition() >= start &&
          paragraph->LogPosition() + paragraph->Length() <= end)
        result->Add(paragraphs.Item(i));
    }
    return result;
  }

 private:
  const NativeParagraphCollection& Document() const {
    state_->Check();
    return *state_->Document()->Paragraphs();
  }

  std::shared_ptr<NativeSectionState> state_;
};

std::shared_ptr<NativeSectionColumnCollection> NewSectionColumns() {
  return std::make_shared<NativeSectionColumnCollection>();
}

}  // namespace

// The section and its margins, page, columns, line numbering, page numbering and paragraphs share
// one state object, so clearing its flag once makes this check raise for all of them, including
// objects a client already holds.
void NativeSectionState::Check() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedSectionError));
}

// Page.

SectionPage& NativeSectionPage::Inner() const {
  state_->Check();
  return state_->InnerSection()->Page();
}

template <typename Write>
void NativeSectionPage::InPageBatch(Write write) {
  // Read before the model batch opens, so a deleted section raises with nothing left to close. The
  // page's batch lies inside the model's and is closed first, whether the write succeeds or
  // raises.
  SectionPage& page = Inner();
  InSectionModelBatch(*state_, [&] {
    page.BeginUpdate();
    try {
      write();
    } catch (...) {
      page.EndUpdate();
      throw;
    }
    page.EndUpdate();
  });
}

// The side as the model stores it for the current orientation; Height and Width choose between
// this one and GetActualWidth.
float NativeSectionPage::GetActualHeight() const {
  const SectionPage& page = Inner();
  return state_->Document()->ModelUnitsToUnits(page.Height());
}

float NativeSectionPage::GetActualWidth() const {
  const SectionPage& page = Inner();
  return state_->Document()->ModelUnitsToUnits(page.Width());
}

void NativeSectionPage::SetActualHeight(float value) {
  SectionPage& page = Inner();
  const int32_t height = state_->Document()->UnitsToModelUnits(value);
  // The comparison is in model units: a value that converts to the stored height opens no batch
  // and leaves a named paper kind in place, where SetHeightCore would turn it into Custom.
  if (height != page.Height()) InPageBatch([&] { SetHeightCore(height); });
}

void NativeSectionPage::SetActualWidth(float value) {
  SectionPage& page = Inner();
  const int32_t width = state_->Document()->UnitsToModelUnits(value);
  if (width != page.Width()) InPageBatch([&] { SetWidthCore(width); });
}

// Swaps the stored sides without looking at the old orientation, so the caller must make sure that
// it really changes. It uses the model page's own setters because SetWidthCore and SetHeightCore
// would turn the paper kind into Custom.
void NativeSectionPage::SetLandscapeCore(bool value) {
  SectionPage& page = Inner();
  // Both sides are read before anything is written; a page 12240 wide and 15840 high becomes 15840
  // wide and 12240 high.
  const int32_t width = page.Width();
  const int32_t height = page.Height();
  page.SetLandscape(value);
  page.SetWidth(height);
  page.SetHeight(width);
}

void NativeSectionPage::SetHeightCore(int32_t value) {
  SectionPage& page = Inner();
  // A side set by itself need not match a named sheet any more, so the kind becomes Custom along
  // with it.
  page.SetHeight(value);
  page.SetPaperKind(RichTextPaperKind::Custom);
}

void NativeSectionPage::SetWidthCore(int32_t value) {
  SectionPage& page = Inner();
  page.SetWidth(value);
  page.SetPaperKind(RichTextPaperKind::Custom);
}

void NativeSectionPage::SetPaperKindCore(RichTextPaperKind value) {
  // Custom names no size, so the page keeps its present sides and only the kind changes.
  if (value != RichTextPaperKind::Custom) {
    // The calculator's sides are the upright sheet's, in twips; the interface's setters put
    // them on the model's sides for the current orientation.
    const core::Size paper = PaperSizeCalculator::CalculatePaperSize(value);
    const DocumentModelUnitConverter& units = *SectionModelOf(*state_).GetUnitConverter();
    NativeDocument& document = *state_->Document();
    // In landscape these two setters cross over: for a sheet of 12240 by 15840 twips, SetWidth
    // stores 12240 as the model's height and SetHeight stores 15840 as its width. Each may open a
    // batch of its own inside the one already open.
    SetWidth(document.ModelUnitsToUnits(units.TwipsToModelUnits(paper.Width)));
    SetHeight(document.ModelUnitsToUnits(units.TwipsToModelUnits(paper.Height)));
  }
  // Must come last: the two setters above leave the kind at Custom whenever they change a side,
  // and this puts the requested kind over it.
  Inner().SetPaperKind(value);
}

// In landscape the upright height is the model's width. Since SetLandscapeCore swaps the sides
// together with the flag, Height and Width read the same before and after a turn: a page 15840
// wide and 12240 high in landscape still reports the height that 15840 converts to.
float NativeSectionPage::Height() const {
  return Inner().Landscape() ? GetActualWidth() : GetActualHeight();
}

bool NativeSectionPage::Landscape() const {
  return Inner().Landscape();
}

RichTextPaperKind NativeSectionPage::PaperKind() const {
  return Inner().PaperKind();
}

float NativeSectionPage::Width() const {
  return Inner().Landscape() ? GetActualHeight() : GetActualWidth();
}

// Mirrors Height(), so that a height written is read back from the same model side.
void NativeSectionPage::SetHeight(float value) {
  if (Inner().Landscape())
    SetActualWidth(value);
  else
    SetActualHeight(value);
}

void NativeSectionPage::SetLandscape(bool value) {
  // The test is more than a shortcut: SetLandscapeCore swaps the sides each time it runs, so
  // setting the present orientation again would otherwise turn the sheet's measurements around.
  if (value != Inner().Landscape()) InPageBatch([&] { SetLandscapeCore(value); });
}

void NativeSectionPage::SetPaperKind(RichTextPaperKind value) {
  // Choosing the present kind again does nothing, so the sides are not recalculated either.
  if (value != Inner().PaperKind()) InPageBatch([&] { SetPaperKindCore(value); });
}

void NativeSectionPage::SetWidth(float value) {
  if (Inner().Landscape())
    SetActualHeight(value);
  else
    SetActualWidth(value);
}

// Columns.

SectionColumns& NativeSectionColumns::Inner() const {
  state_->Check();
  return state_->InnerSection()->Columns();
}

template <typename Write>
void NativeSectionColumns::InColumnsBatch(Write write) {
  // Nested as in InPageBatch: the check runs before any batch opens, and the columns' batch closes
  // before the model's. The write receives the model's columns, so it need not fetch them again.
  SectionColumns& columns = Inner();
  InSectionModelBatch(*state_, [&] {
    columns.BeginUpdate();
    try {
      write(columns);
    } catch (...) {
      columns.EndUpdate();
      throw;
    }
    columns.EndUpdate();
  });
}

int32_t NativeSectionColumns::Count() const {
  const SectionColumns& columns = Inner();
  // Equal columns exist in the model as a number, explicit ones as a list, so the count comes from
  // whichever form is in force.
  if (columns.EqualWidthColumns()) return columns.ColumnCount();
  return static_cast<int32_t>(columns.GetColumns().size());
}

std::shared_ptr<IRichTextSectionColumnCollection> NativeSectionColumns::GetColumns() const {
  const SectionColumns& columns = Inner();
  if (!columns.EqualWidthColumns()) return GetNonUniformColumns();
  // Equal columns have a shared spacing but no stored width; the width is worked out from the page
  // at each call, so a later change of the page's width shows in the next collection.
  return CreateUniformColumns(*page_, state_->Document()->ModelUnitsToUnits(columns.Space()),
                              Count());
}

std::shared_ptr<IRichTextSectionColumnCollection> NativeSectionColumns::GetNonUniformColumns()
    const {
  auto result = NewSectionColumns();
  const NativeDocument& document = *state_->Document();
  // The new column objects hold plain numbers and no link to the section, so editing them changes
  // nothing until the collection goes through SetColumns. Mind the argument order: spacing comes
  // first here, while ColumnInfo takes the width first.
  for (const ColumnInfo& column : Inner().GetColumns())
    result->Add(std::make_shared<NativeSectionColumn>(
        document.ModelUnitsToUnitsF(static_cast<float>(column.Space)),
        document.ModelUnitsToUnitsF(static_cast<float>(column.Width))));
  return result;
}

// Parameter order differs from that of the column constructor: the width comes first here. A count
// of zero or less gives an empty collection.
std::shared_ptr<IRichTextSectionColumnCollection> NativeSectionColumns::CreateUniformColumns(
    float columnWidth, float columnSpacing, int32_t columnCount) const {
  auto result = NewSectionColumns();
  for (int32_t i = 0; i < columnCount; ++i)
    result->Add(std::make_shared<NativeSectionColumn>(columnSpacing, columnWidth));
  return result;
}

std::shared_ptr<IRichTextSectionColumnCollection> NativeSectionColumns::CreateUniformColumns(
    const IRichTextSectionPage& page, float columnSpacing, int32_t columnCount) const {
  // Also keeps the division below from meeting a zero count.
  if (columnCount <= 0) return NewSectionColumns();
  // There is one gap fewer than there are columns: on a page 600 wide, three columns with spacing
  // 30 get (600 - 60) / 3 = 180 each. The sum is worked out in long double and rounded to float
  // once, at the end.
  const long double width = (static_cast<long double>(page.Width()) -
                             static_cast<long double>(columnSpacing) * (columnCount - 1)) /
                            columnCount;
  return CreateUniformColumns(static_cast<float>(width), columnSpacing, columnCount);
}

void NativeSectionColumns::SetColumns(
    const std::shared_ptr<IRichTextSectionColumnCollection>& columns) {
  // Called only for its check, so that a deleted section raises even when the collection is null
  // or empty.
  Inner();
  // Null or an empty collection leaves the section's columns as they are.
  if (!columns || columns->Count() == 0) return;
  // The uniform form stores just a count and the first column's spacing. That loses nothing,
  // because the test has established that the widths are equal and follow from the page.
  if (IsUniformColumns(*columns))
    SetUniformColumns(columns->Count(), columns->GetItem(0)->Spacing());
  else
    SetNonUniformColumns(*columns);
}

// Uniform means that the columns share one width and one spacing and that together they fill the
// page's upright width. Columns that match one another but leave room, such as three of 100 on a
// page of 600, are stored explicitly, since the equal form would widen them.
bool NativeSectionColumns::IsUniformColumns(const IRichTextSectionColumnCollection& columns) const {
  const int32_t count = columns.Count();
  if (count == 0) return false;
  const auto first = columns.GetItem(0);
  const float width = first->Width();
  const float spacing = first->Spacing();
  float sum = 0;
  float lastSpacing = 0;
  for (int32_t i = 0; i < count; ++i) {
    const auto column = columns.GetItem(i);
    // The last column's spacing has to match as well, although it is taken off the sum afterwards.
    if (column->Width() != width || column->Spacing() != spacing) return false;
    // Each step is stored as a single, so a rounding difference makes the test fail.
    sum = static_cast<float>(sum + column->Width());
    sum = static_cast<float>(sum + column->Spacing());
    lastSpacing = column->Spacing();
  }
  // No gap follows the last column: three columns of 180 with spacing 30 add up to 630, and less
  // the last 30 that is 600, which matches a page 600 wide.
  sum = static_cast<float>(sum - lastSpacing);
  return sum == page_->Width();
}

void NativeSectionColumns::SetUniformColumns(int32_t columnCount, float columnSpacing) {
  // Converted before the batch opens; inside it the flag, the count and the spacing change
  // together.
  const int32_t space = state_->Document()->UnitsToModelUnits(columnSpacing);
  InColumnsBatch([&](SectionColumns& columns) {
    columns.SetEqualWidthColumns(true);
    columns.SetColumnCount(columnCount);
    columns.SetSpace(space);
  });
}

void NativeSectionColumns::SetNonUniformColumns(const IRichTextSectionColumnCollection& columns) {
  const NativeDocument& document = *state_->Document();
  // The list is complete before the batch opens, so an error while reading the client's columns
  // leaves the section unchanged.
  ColumnInfoCollection list;
  list.reserve(static_cast<size_t>(columns.Count()));
  for (int32_t i = 0; i < columns.Count(); ++i) {
    const auto column = columns.GetItem(i);
    list.push_back(ColumnInfo{document.UnitsToModelUnits(column->Width()),
                              document.UnitsToModelUnits(column->Spacing())});
  }
  InColumnsBatch([&](SectionColumns& inner) {
    inner.SetEqualWidthColumns(false);
    // Moving the list is possible because the batch runs its write once.
    inner.SetColumns(std::move(list));
  });
}

// Page numbering.

SectionPageNumbering& NativeSectionPageNumbering::Inner() const {
  state_->Check();
  return state_->InnerSection()->PageNumbering();
}

bool NativeSectionPageNumbering::ContinueNumbering() const {
  return Inner().ContinueNumbering();
}

int32_t NativeSectionPageNumbering::FirstPageNumber() const {
  return Inner().FirstPageNumber();
}

RichTextNumberingFormat NativeSectionPageNumbering::NumberingFormat() const {
  return Inner().NumberingFormat();
}

void NativeSectionPageNumbering::SetContinueNumbering(bool value) {
  Inner().SetContinueNumbering(value);
}

void NativeSectionPageNumbering::SetFirstPageNumber(int32_t value) {
  Inner().SetFirstPageNumber(value);
}

void NativeSectionPageNumbering::SetNumberingFormat(RichTextNumberingFormat value) {
  Inner().SetNumberingFormat(value);
}

int32_t NativeSectionPageNumbering::Start() const {
  const SectionPageNumbering& inner = Inner();
  // While numbering continues, a stored first number of zero or more is hidden behind 0;
  // FirstPageNumber still gives it. A negative number shows even then.
  if (inner.ContinueNumbering() && inner.FirstPageNumber() >= 0) return 0;
  return inner.FirstPageNumber();
}

// Sets both model values from one number, so that Start() reads it back: 5 stores 5 and stops
// continuing; 0 stores 0 and continues; -3 also continues, and Start() returns it because it is
// negative.
void NativeSectionPageNumbering::SetStart(int32_t value) {
  SectionPageNumbering& inner = Inner();
  InSectionModelBatch(*state_, [&] {
    inner.SetFirstPageNumber(value);
    inner.SetContinueNumbering(value <= 0);
  });
}

// Section.

NativeSection::NativeSection(NativeDocument* document, Section* innerSection)
    : state_(std::make_shared<NativeSectionState>(document, innerSection)) {
  // The parts receive the same state object, not copies. The page has to be made before the
  // columns, which keep a pointer to it for their width calculations.
  margins_ = std::make_shared<NativeSectionMargins>(state_);
  page_ = std::make_shared<NativeSectionPage>(state_);
  columns_ = std::make_shared<NativeSectionColumns>(state_, page_);
  lineNumbering_ = std::make_shared<NativeSectionLineNumbering>(state_);
  pageNumbering_ = std::make_shared<NativeSectionPageNumbering>(state_);
  paragraphs_ = std::make_shared<NativeSectionParagraphCollection>(state_);
}

void NativeSection::SetIsValid(bool value) {
  state_->SetIsValid(value);
}

// Each count stands for one model BeginUpdate that BeginUpdateStory left open, so two open headers
// and one open footer take three EndUpdate calls. There is no validity check, so it also works on
// a section already marked deleted.
void NativeSection::CloseOpenUpdates() {
  DocumentModel& model = SectionModelOf(*state_);
  for (; state_->OpenHeaderUpdates > 0; --state_->OpenHeaderUpdates) model.EndUpdate();
  for (; state_->OpenFooterUpdates > 0; --state_->OpenFooterUpdates) model.EndUpdate();
}

const std::shared_ptr<NativeSectionPageNumbering>& NativeSection::GetPageNumbering() const {
  state_->Check();
  return pageNumbering_;
}

// Returns the same object at each call. The check here covers only the request; the object checks
// again whenever it is used, so a client may keep it.
std::shared_ptr<IRichTextSectionColumns> NativeSection::Columns() const {
  state_->Check();
  return columns_;
}

bool NativeSection::DifferentFirstPage() const {
  state_->Check();
  return InnerSection()->GeneralSettings().DifferentFirstPage();
}

// Paper sources pass through as plain integers, without the unit conversion that lengths get.
int32_t NativeSection::FirstPagePaperSource() const {
  state_->Check();
  return InnerSection()->GeneralSettings().FirstPagePaperSource();
}

std::shared_ptr<IRichTextSectionLineNumbering> NativeSection::LineNumbering() const {
  state_->Check();
  return lineNumbering_;
}

std::shared_ptr<IRichTextSectionMargins> NativeSection::Margins() const {
  state_->Check();
  return margins_;
}

int32_t NativeSection::OtherPagePaperSource() const {
  state_->Check();
  return InnerSection()->GeneralSettings().OtherPagePaperSource();
}

std::shared_ptr<IRichTextSectionPage> NativeSection::Page() const {
  state_->Check();
  return page_;
}

std::shared_ptr<IRichTextSectionPageNumbering> NativeSection::PageNumbering() const {
  state_->Check();
  return pageNumbering_;
}

std::shared_ptr<IRichTextReadOnlyParagraphCollection> NativeSection::Paragraphs() const {
  state_->Check();
  return paragraphs_;
}

RichTextSectionStartType NativeSection::StartType() const {
  state_->Check();
  return InnerSection()->GeneralSettings().StartType();
}

void NativeSection::SetDifferentFirstPage(bool value) {
  state_->Check();
  InnerSection()->GeneralSettings().SetDifferentFirstPage(value);
}

void NativeSection::SetFirstPagePaperSource(int32_t value) {
  state_->Check();
  InnerSection()->GeneralSettings().SetFirstPagePaperSource(value);
}

void NativeSection::SetOtherPagePaperSource(int32_t value) {
  state_->Check();
  InnerSection()->GeneralSettings().SetOtherPagePaperSource(value);
}

void NativeSection::SetStartType(RichTextSectionStartType value) {
  state_->Check();
  InnerSection()->GeneralSettings().SetStartType(value);
}

namespace {

// The header and footer members share their steps over the section's two containers.
template <typename T>
std::shared_ptr<NativeSubDocument> BeginUpdateStory(NativeSectionState& state,
                                                    SectionHeadersFooters<T>& container,
                                                    RichTextHeaderFooterType type,
                                                    int32_t& openUpdates) {
  DocumentModel& model = SectionModelOf(state);
  // On success this batch stays open after the return, for the client to edit the story;
  // EndUpdateStory or CloseOpenUpdates closes it.
  model.BeginUpdate();
  try {
    T* story = container.GetObject(type);
    // A section without a story of this type gets one here, so merely beginning an update can add
    // a header or footer.
    if (!story) {
      container.Add(type);
      story = container.GetObject(type);
    }
    auto document =
        state.Document()->CreateSubDocument(static_cast<PieceTable*>(story->PieceTable()));
    // Counted only once the sub-document exists. A failure before this point is closed by the
    // handler below, so no BeginUpdate is closed twice or forgotten.
    ++openUpdates;
    return document;
  } catch (...) {
    model.EndUpdate();
    throw;
  }
}

void EndUpdateStory(NativeSectionState& state, int32_t& openUpdates) {
  // An end without a matching begin closes nothing, which keeps batches opened elsewhere in the
  // model untouched.
  if (openUpdates > 0) {
    --openUpdates;
    SectionModelOf(state).EndUpdate();
  }
  // The check comes last on purpose: a section deleted during the update still has its batch
  // closed before the error is raised.
  state.Check();
}

template <typename T>
bool IsStoryLinked(const NativeSectionState& state, SectionHeadersFooters<T>& container,
                   RichTextHeaderFooterType type, bool previous) {
  state.Check();
  return InSectionModelBatch(state, [&] {
    // A section without this story counts as not linked, and asking does not create one, unlike
    // ChangeStoryLink.
    if (!container.GetObject(type)) return false;
    return previous ? container.IsLinkedToPrevious(type) : container.IsLinkedToNext(type);
  });
}

template <typename T>
void ChangeStoryLink(const NativeSectionState& state, SectionHeadersFooters<T>& container,
                     RichTextHeaderFooterType type, bool previous, bool link) {
  state.Check();
  InSectionModelBatch(state, [&] {
    // The story is added before the link is tested, and it stays even when the link turns out to
    // need no change.
    if (!container.GetObject(type)) container.Add(type);
    const bool linked =
        previous ? container.IsLinkedToPrevious(type) : container.IsLinkedToNext(type);
    // Leaves only the lambda, so the surrounding batch is still closed. A link already in the
    // wanted state is not made or broken a second time.
    if (linked == link) return;
    if (previous)
      link ? container.LinkToPrevious(type) : container.UnlinkFromPrevious(type);
    else
      link ? container.LinkToNext(type) : container.UnlinkFromNext(type);
  });
}

}  // namespace

std::shared_ptr<NativeSubDocument> NativeSection::BeginUpdateHeader() {
  return BeginUpdateHeader(RichTextHeaderFooterType::Odd);
}

std::shared_ptr<NativeSubDocument> NativeSection::BeginUpdateHeader(RichTextHeaderFooterType type) {
  // Needed before InnerSection() is followed for the container; BeginUpdateStory itself does not
  // check.
  state_->Check();
  return BeginUpdateStory(*state_, InnerSection()->Headers(), type, state_->OpenHeaderUpdates);
}

// Takes no type because one count serves all header types: each call closes one open batch,
// whichever type opened it. Footers have a count of their own.
void NativeSection::EndUpdateHeader() {
  EndUpdateStory(*state_, state_->OpenHeaderUpdates);
}

// Only looks the type up, so it neither opens a batch nor creates a header, as BeginUpdateHeader
// might.
bool NativeSection::HasHeader(RichTextHeaderFooterType type) const {
  state_->Check();
  return InnerSection()->Headers().GetIndex(type) !=
         SectionHeadersFooters<SectionHeader>::kInvalidIndex;
}

std::shared_ptr<NativeSubDocument> NativeSection::BeginUpdateFooter() {
  return BeginUpdateFooter(RichTextHeaderFooterType::Odd);
}

std::shared_ptr<NativeSubDocument> NativeSection::BeginUpdateFooter(RichTextHeaderFooterType type) {
  state_->Check();
  return BeginUpdateStory(*state_, InnerSection()->Footers(), type, state_->OpenFooterUpdates);
}

void NativeSection::EndUpdateFooter() {
  EndUpdateStory(*state_, state_->OpenFooterUpdates);
}

bool NativeSection::HasFooter(RichTextHeaderFooterType type) const {
  state_->Check();
  return InnerSection()->Footers().GetIndex(type) !=
         SectionHeadersFooters<SectionFooter>::kInvalidIndex;
}

bool NativeSection::IsHeaderLinkedToPrevious(RichTextHeaderFooterType type) {
  // The helper checks too, but its container argument already goes through InnerSection(), so the
  // check has to come first here.
  state_->Check();
  return IsStoryLinked(*state_, InnerSection()->Headers(), type, true);
}

void NativeSection::LinkHeaderToPrevious(RichTextHeaderFooterType type) {
  state_->Check();
  // The two flags are the side and the wanted state: the first true means the previous section,
  // the second asks for a link. The other link and unlink members vary only these flags and the
  // container.
  ChangeStoryLink(*state_, InnerSection()->Headers(), type, true, true);
}

void NativeSection::UnlinkHeaderFromPrevious(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Headers(), type, true, false);
}

bool NativeSection::IsFooterLinkedToPrevious(RichTextHeaderFooterType type) {
  state_->Check();
  return IsStoryLinked(*state_, InnerSection()->Footers(), type, true);
}

void NativeSection::LinkFooterToPrevious(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Footers(), type, true, true);
}

void NativeSection::UnlinkFooterFromPrevious(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Footers(), type, true, false);
}

bool NativeSection::IsHeaderLinkedToNext(RichTextHeaderFooterType type) {
  state_->Check();
  // False selects the link to the next section.
  return IsStoryLinked(*state_, InnerSection()->Headers(), type, false);
}

void NativeSection::LinkHeaderToNext(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Headers(), type, false, true);
}

void NativeSection::UnlinkHeaderFromNext(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Headers(), type, false, false);
}

bool NativeSection::IsFooterLinkedToNext(RichTextHeaderFooterType type) {
  state_->Check();
  return IsStoryLinked(*state_, InnerSection()->Footers(), type, false);
}

void NativeSection::LinkFooterToNext(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Footers(), type, false, true);
}

void NativeSection::UnlinkFooterFromNext(RichTextHeaderFooterType type) {
  state_->Check();
  ChangeStoryLink(*state_, InnerSection()->Footers(), type, false, false);
}

// Matches by the identity of the model section, in a search from the first item on; null when no
// item wraps it.
std::shared_ptr<NativeSection> NativeSectionCollection::Find(const Section* innerSection) const {
  for (int32_t i = 0; i < Count(); ++i) {
    // The unchecked cast relies on the collection holding NativeSection objects only.
    auto section = std::static_pointer_cast<NativeSection>(GetItem(i));
    if (section->InnerSection() == innerSection) return section;
  }
  return nullptr;
}

}  // namespace qv::wp

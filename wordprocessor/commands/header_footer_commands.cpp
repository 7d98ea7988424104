// Entering, creating, linking and walking the headers and footers of the sections.
#include "wordprocessor/commands/header_footer_commands.h"

#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

using Level = DocumentLayoutDetailsLevel;

// One kind's slots of a section.
SectionHeaderFooterBase* SlotObject(HeaderFooterKind kind, Section& section,
                                    RichTextHeaderFooterType type) {
  // Callers read null as an empty slot and then either insert a story or fall back to the main
  // body.
  if (kind == HeaderFooterKind::Header) return section.Headers().GetObject(type);
  return section.Footers().GetObject(type);
}

// Resolves the story for a page from its place in the section rather than from a fixed type. Null
// means there is nothing to show there yet, which makes the edit command create one.
SectionHeaderFooterBase* ActualObject(HeaderFooterKind kind, Section& section, bool first,
                                      bool even) {
  if (kind == HeaderFooterKind::Header) return section.Headers().CalculateActualObject(first, even);
  return section.Footers().CalculateActualObject(first, even);
}

// The companion of ActualObject that names the slot even when it is empty, so an insert knows
// which type to create.
RichTextHeaderFooterType ActualType(HeaderFooterKind kind, Section& section, bool first,
                                    bool even) {
  if (kind == HeaderFooterKind::Header)
    return section.Headers().CalculateActualObjectType(first, even);
  return section.Footers().CalculateActualObjectType(first, even);
}

// The callback is instantiated for both the header and the footer slots, so its body must compile
// against either one. Callers pass a lambda taking auto& for this reason.
template <typename F>
void WithSlots(HeaderFooterKind kind, Section& section, F&& f) {
  if (kind == HeaderFooterKind::Header)
    f(section.Headers());
  else
    f(section.Footers());
}

// Indexes outside the collection give null, so a caller may ask for index - 1 or index + 1 at
// either end of the document without a check of its own.
Section* SectionAt(DocumentModel& model, int32_t index) {
  if (index < 0 || index >= model.Sections()->Count()) return nullptr;
  return static_cast<Section*>(model.Sections()->Items(index));
}

// Matches by address, not by content, and gives -1 for a section that is not in the model.
int32_t IndexOfSection(DocumentModel& model, const Section* section) {
  for (int32_t i = 0; i < model.Sections()->Count(); ++i)
    if (model.Sections()->Items(i) == section) return i;
  return -1;
}

// Lets null through, so a missing header or footer becomes a missing story instead of a crash.
PieceTable* StoryOf(SectionHeaderFooterBase* headerFooter) {
  return headerFooter ? static_cast<PieceTable*>(headerFooter->PieceTable()) : nullptr;
}

// The cast gives null for the main body and for any other story whose content type is not a header
// or footer. Callers use that as their test.
SectionHeaderFooterBase* HeaderFooterOf(const PieceTable& pieceTable) {
  return dynamic_cast<SectionHeaderFooterBase*>(pieceTable.ContentType());
}

// An info object with nothing filled in rather than a null pointer, so the result can be asked
// CanGo directly.
std::unique_ptr<NextHeaderFooterInfo> NoJump() {
  return std::make_unique<NextHeaderFooterInfo>();
}

// The story must not be null, since the type is read from it. That keeps the type in step with the
// story that is opened.
std::unique_ptr<NextHeaderFooterInfo> JumpToExisting(SectionHeaderFooterBase* story, Page* page,
                                                     Section* section) {
  auto info = std::make_unique<NextHeaderFooterInfo>();
  info->HeaderFooter = story;
  info->Page = page;
  info->Section = section;
  info->Type = story->Type();
  return info;
}

// Leaves HeaderFooter unset. Page and type are what CreateNewHeaderFooter later needs to fill the
// slot.
std::unique_ptr<NextHeaderFooterInfo> JumpToNonExisting(Page* page, Section* section,
                                                        RichTextHeaderFooterType type) {
  auto info = std::make_unique<NextHeaderFooterInfo>();
  info->Page = page;
  info->Section = section;
  info->Type = type;
  return info;
}

}  // namespace

// The insert core command.

InsertPageHeaderFooterCoreCommand::InsertPageHeaderFooterCoreCommand(IRichTextControl* control,
                                                                     HeaderFooterKind kind,
                                                                     RichTextHeaderFooterType type)
    : InsertObjectCommandBase(control), kind_(kind), type_(type) {}

core::String InsertPageHeaderFooterCoreCommand::ClassMenuCaption() const {
  return CommandText(kind_ == HeaderFooterKind::Header
                         ? u"sqeRichTextCommandEditPageHeaderMenuCaption"
                         : u"sqeRichTextCommandEditPageFooterMenuCaption");
}

core::String InsertPageHeaderFooterCoreCommand::ClassDescription() const {
  return CommandText(kind_ == HeaderFooterKind::Header
                         ? u"sqeRichTextCommandEditPageHeaderDescription"
                         : u"sqeRichTextCommandEditPageFooterDescription");
}

SectionHeaderFooterBase* InsertPageHeaderFooterCoreCommand::InsertToSection(Section* section) {
  // Stored even when null, because the provider from GetPieceTableProvider reads this field later.
  section_ = section;
  if (!section) return nullptr;
  wp::DocumentModel& model = *DocumentModel();
  const int32_t index = IndexOfSection(model, section);
  bool relinkPrevious = false;
  bool relinkNext = false;
  WithSlots(kind_, *section, [&](auto& slots) {
    // Both link flags are read before Add fills the slot, as they describe the sharing that
    // existed while it was empty. For section 1 of sections 0 to 2 with both flags true, section 0
    // is then linked forward and section 2 backward, so all three show the new story.
    relinkPrevious = slots.IsLinkedToPrevious(type_);
    relinkNext = slots.IsLinkedToNext(type_);
    slots.Add(type_);
  });
  // The neighbours that shared the empty slot take the new story too.
  if (relinkPrevious)
    if (Section* previous = SectionAt(model, index - 1))
      WithSlots(kind_, *previous, [&](auto& slots) { slots.LinkToNext(type_); });
  if (relinkNext)
    if (Section* next = SectionAt(model, index + 1))
      WithSlots(kind_, *next, [&](auto& slots) { slots.LinkToPrevious(type_); });
  // Read back from the slot once the links are restored, so inserted_ is what the section really
  // holds.
  inserted_ = SlotObject(kind_, *section, type_);
  return inserted_;
}

void InsertPageHeaderFooterCoreCommand::ModifyModelCore() {
  InsertToSection(DocumentModel()->GetActiveSectionBySelectionEnd());
}

void InsertPageHeaderFooterCoreCommand::AfterUpdate() {
  // The caret stays where it is: the new story is activated afterwards.
}

std::unique_ptr<IPieceTableProvider> InsertPageHeaderFooterCoreCommand::GetPieceTableProvider() {
  // The lambdas read the fields when they are called, not now. The provider can therefore be made
  // before the insert has run, but the command must outlive it.
  return std::make_unique<FakePieceTableProvider>([this] { return StoryOf(inserted_); },
                                                  [this] { return section_; }, [] { return -1; });
}

void MakeHeaderFooterActiveCommand::ExecuteCore() {
  // The story is still null if the insert produced nothing. The active story then stays as it is.
  if (!provider_ || !provider_->GetPieceTable()) return;
  ChangeActivePieceTableCommand(RichTextControl(), provider_->GetPieceTable(),
                                provider_->GetSection(), provider_->GetPreferredPageIndex())
      .Execute();
}

// The shared base.

void HeaderFooterRelatedMultiCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
  // This last step can only switch the command off, never back on. A command that requires the
  // main body is disabled inside a header, and one that requires a header or footer is disabled in
  // the body.
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable()->IsMain() == RequiresMainBody() &&
                     ActiveViewType() == RichTextViewType::PrintLayout);
}

bool HeaderFooterRelatedMultiCommandBase::UpdateCaretPosition() {
  // Callers must see true before they use the page or page area of the caret position. False also
  // covers the case of no active view.
  wp::CaretPosition* caret = ActiveView() ? ActiveView()->CaretPosition() : nullptr;
  return caret && caret->Update(Level::PageArea) &&
         caret->LayoutPosition().IsValid(Level::PageArea);
}

// Call only after UpdateCaretPosition has succeeded. With section A on pages 0 and 1 and section B
// from page 2, a caret on page 2 finds A in the first area of page 1 and gets true, while on page
// 3 it finds B on page 2 and gets false. Page 0 is true without a comparison.
bool HeaderFooterRelatedMultiCommandBase::IsFirstPageOfSection() const {
  const DocumentLayoutPosition& position = ActiveView()->CaretPosition()->LayoutPosition();
  Page* page = position.Page;
  if (!page || page->PageIndex <= 0) return true;
  const PageCollection& pages = ActiveView()->FormattingControllerPages();
  Page* previous = pages.Items(page->PageIndex - 1);
  Section* section = position.PageArea ? position.PageArea->GetSection() : nullptr;
  return !previous || previous->Areas().Count() == 0 ||
         previous->Areas().First()->GetSection() != section;
}

void HeaderFooterRelatedMultiCommandBase::ActivateProvider(
    std::unique_ptr<IPieceTableProvider> provider) {
  MakeHeaderFooterActiveCommand(RichTextControl(), std::move(provider)).Execute();
}

void HeaderFooterRelatedMultiCommandBase::Activate(SectionHeaderFooterBase* headerFooter,
                                                   int32_t preferredPageIndex, Section* section) {
  // Wraps a known story in a provider, so that existing and newly inserted stories reach
  // activation by the same route.
  ActivateProvider(std::make_unique<ExplicitPieceTableProvider>(StoryOf(headerFooter), section,
                                                                preferredPageIndex));
}

HeaderFooterKind HeaderFooterRelatedMultiCommandBase::KindOf(const PieceTable& pieceTable) {
  // Whatever is not a footer counts as a header, so callers should first make sure that the story
  // is one of the two.
  return pieceTable.ContentType()->IsFooter() ? HeaderFooterKind::Footer : HeaderFooterKind::Header;
}

// Edit Header and Edit Footer.

void EditPageHeaderFooterCommand::ExecuteWork() {
  if (!UpdateCaretPosition()) return;
  const DocumentLayoutPosition& position = ActiveView()->CaretPosition()->LayoutPosition();
  Section* section = position.PageArea->GetSection();
  // Checked before anything else happens, because the steps below may add a story to this section.
  if (!section || !DocumentModel()->CanEditSection(*section)) return;
  const bool first = IsFirstPageOfSection();
  const bool even = position.Page->IsEven();
  SectionHeaderFooterBase* existing = ActualObject(kind_, *section, first, even);
  // ForceCreateNewHeader takes the insert path even when the page already has a story to open.
  if (!existing || ForceCreateNewHeader) {
    InsertPageHeaderFooterCoreCommand insert(RichTextControl(), kind_,
                                             ActualType(kind_, *section, first, even));
    insert.Execute();
    // The provider points back into the local insert command, so activation has to finish before
    // this block ends.
    ActivateProvider(insert.GetPieceTableProvider());
    return;
  }
  Activate(existing, position.Page->PageIndex, section);
}

// Close.

void ClosePageHeaderFooterCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Neither IsEditable nor the selection's protection is asked here, so a header or footer that
  // cannot be edited can still be left.
  state.SetEnabled(ActivePieceTable()->ContentType()->IsHeaderFooter() &&
                   ActiveViewType() == RichTextViewType::PrintLayout);
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
}

void ClosePageHeaderFooterCommand::ExecuteCore() {
  ChangeActivePieceTableCommand(RichTextControl(),
                                static_cast<PieceTable*>(DocumentModel()->MainPart()), nullptr, -1)
      .Execute();
}

// Go to Header and Go to Footer.

GoToPageHeaderFooterCommand::GoToPageHeaderFooterCommand(IRichTextControl* control,
                                                         HeaderFooterKind target)
    : TransactedInsertObjectCommand(control), target_(target) {
  // The steps are chosen once, from the story that is active at construction. UpdateUIState checks
  // the active story again, which disables the command if the user has moved on since.
  CreateCommands();
}

// Going to the header needs an active footer and the reverse. The main body is neither, so both
// directions are refused there.
bool GoToPageHeaderFooterCommand::IsActiveStoryOfOtherKind() const {
  const ContentTypeBase& content = *ActivePieceTable()->ContentType();
  return target_ == HeaderFooterKind::Header ? content.IsFooter() : content.IsHeader();
}

void GoToPageHeaderFooterCommand::CreateCommands() {
  // Returning early leaves the command list empty, which UpdateUIState shows as visible but
  // disabled.
  if (!IsActiveStoryOfOtherKind()) return;
  SectionHeaderFooterBase* active = HeaderFooterOf(*ActivePieceTable());
  Section* section = DocumentModel()->GetActiveSectionBySelectionEnd();
  if (!active || !section) return;
  SectionHeaderFooterBase* corresponding = nullptr;
  // The static casts rely on the check at the top: a header target means that the active story is
  // a footer, and a footer target that it is a header.
  if (target_ == HeaderFooterKind::Header)
    corresponding = section->GetCorrespondingHeader(*static_cast<SectionFooter*>(active));
  else
    corresponding = section->GetCorrespondingFooter(*static_cast<SectionHeader*>(active));
  // When the counterpart exists, activating it is the only step. Otherwise an insert runs first
  // and activation second.
  if (corresponding) {
    Commands().push_back(std::make_unique<MakeHeaderFooterActiveCommand>(
        RichTextControl(), std::make_unique<ExplicitPieceTableProvider>(
                               StoryOf(corresponding), DocumentModel()->ActiveSection(), -1)));
    return;
  }
  // The new story takes the type of the active one, so leaving an Even footer creates an Even
  // header.
  auto insert = std::make_unique<InsertPageHeaderFooterCoreCommand>(RichTextControl(), target_,
                                                                    active->Type());
  // Taken before the insert command is moved into the list. Moving the unique_ptr does not move
  // the command itself, so the provider's pointer stays valid, and by the time the second step
  // reads it the first has filled in the story.
  std::unique_ptr<IPieceTableProvider> provider = insert->GetPieceTableProvider();
  Commands().push_back(std::move(insert));
  Commands().push_back(
      std::make_unique<MakeHeaderFooterActiveCommand>(RichTextControl(), std::move(provider)));
}

Command* GoToPageHeaderFooterCommand::GetInsertCommand() const {
  // The first step stands for the whole sequence. It is the activation, not an insert, when the
  // counterpart already exists.
  return Commands().empty() ? nullptr : Commands().front().get();
}

void GoToPageHeaderFooterCommand::UpdateUIState(ICommandUIState& state) {
  if (Command* first = GetInsertCommand()) {
    // The first step reports into a state object of its own, and only the enabled and visible
    // flags are carried over.
    const std::shared_ptr<ICommandUIState> own = first->CreateDefaultCommandUIState();
    first->UpdateUIState(*own);
    state.SetEnabled(own->Enabled());
    state.SetVisible(own->Visible());
  } else {
    state.SetEnabled(false);
    state.SetVisible(true);
  }
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable()->ContentType()->IsHeaderFooter() &&
                     ActiveViewType() == RichTextViewType::PrintLayout &&
                     IsActiveStoryOfOtherKind());
}

// Link to Previous.

void ToggleHeaderFooterLinkToPreviousCommand::UpdateUIStateCore(ICommandUIState& state) {
  HeaderFooterRelatedMultiCommandBase::UpdateUIStateCore(state);
  if (!state.Enabled()) return;
  SectionHeaderFooterBase* story = HeaderFooterOf(*ActivePieceTable());
  if (!story) {
    state.SetEnabled(false);
    return;
  }
  // Without a valid caret position the enabled state from the base is kept and no check mark is
  // set.
  if (!UpdateCaretPosition()) return;
  Section* section = ActiveView()->CaretPosition()->LayoutPosition().PageArea->GetSection();
  if (!section) return;
  bool canLink = false;
  bool linked = false;
  // Both answers come from the same slots and type, and the check mark is set only where linking
  // is possible at all.
  WithSlots(KindOf(*ActivePieceTable()), *section, [&](auto& slots) {
    canLink = slots.CanLinkToPrevious(story->Type());
    linked = slots.IsLinkedToPrevious(story->Type());
  });
  state.SetEnabled(canLink);
  if (canLink) state.SetChecked(linked);
}

void ToggleHeaderFooterLinkToPreviousCommand::ExecuteWork() {
  SectionHeaderFooterBase* story = HeaderFooterOf(*ActivePieceTable());
  if (!story || !UpdateCaretPosition()) return;
  Section* section = ActiveView()->CaretPosition()->LayoutPosition().PageArea->GetSection();
  if (!section) return;
  // Kind and type are copied before the toggle, since linking or unlinking can leave the slot with
  // a different story from the active one.
  const HeaderFooterKind kind = KindOf(*ActivePieceTable());
  const RichTextHeaderFooterType type = story->Type();
  WithSlots(kind, *section, [&](auto& slots) {
    if (slots.IsLinkedToPrevious(type))
      slots.UnlinkFromPrevious(type);
    else
      slots.LinkToPrevious(type);
  });
  // The slot is read again after the toggle. If it is now empty there is no header or footer to
  // stay in, so the main body becomes active, with a null section.
  SectionHeaderFooterBase* active = SlotObject(kind, *section, type);
  PieceTable* target =
      active ? StoryOf(active) : static_cast<PieceTable*>(DocumentModel()->MainPart());
  ChangeActivePieceTableCommand(RichTextControl(), target, active ? section : nullptr, -1)
      .Execute();
}

// The two toggles.

bool ToggleDifferentFirstPageCommand::GetValue(const Section& section) const {
  // This setting belongs to the section, so toggling it leaves the other sections' own values
  // alone.
  return section.GeneralSettings().DifferentFirstPage();
}

void ToggleDifferentFirstPageCommand::SetValue(Section& section, bool value) {
  section.GeneralSettings().SetDifferentFirstPage(value);
}

bool ToggleDifferentOddAndEvenPagesCommand::GetValue(const Section&) const {
  // One value serves the whole document, which is why the section argument is ignored and a toggle
  // from any section affects all of them.
  return DocumentModel()->GetDocumentSettings().DifferentOddAndEvenPages();
}

void ToggleDifferentOddAndEvenPagesCommand::SetValue(Section&, bool value) {
  DocumentModel()->GetDocumentSettings().SetDifferentOddAndEvenPages(value);
}

void ToggleHeaderFooterCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  HeaderFooterRelatedMultiCommandBase::UpdateUIStateCore(state);
  // Narrows the result of the base, so it has to come after that call.
  if (!ActivePieceTable()->CanContainCompositeContent()) state.SetEnabled(false);
  if (!UpdateCaretPosition()) return;
  if (Section* section = ActiveView()->CaretPosition()->LayoutPosition().PageArea->GetSection())
    state.SetChecked(GetValue(*section));
}

void ToggleHeaderFooterCommandBase::ExecuteWork() {
  if (!UpdateCaretPosition()) return;
  const DocumentLayoutPosition& position = ActiveView()->CaretPosition()->LayoutPosition();
  Section* section = position.PageArea->GetSection();
  PageArea* area = position.PageArea;
  if (!section || !area) return;
  const HeaderFooterKind kind = area->PieceTable() && area->PieceTable()->ContentType()->IsFooter()
                                    ? HeaderFooterKind::Footer
                                    : HeaderFooterKind::Header;
  // The page facts are copied now because the position refers to the current layout, which may be
  // rebuilt once the setting changes.
  const bool first = IsFirstPageOfSection();
  const bool even = position.Page->IsEven();
  const int32_t pageIndex = position.Page->PageIndex;
  wp::DocumentModel& model = *DocumentModel();
  // The setting and the move to the main body share one update. The catch block ends that update
  // before rethrowing, so the begin and end calls stay balanced.
  model.BeginUpdate();
  try {
    SetValue(*section, !GetValue(*section));
    ChangeActivePieceTableCommand(RichTextControl(), static_cast<PieceTable*>(model.MainPart()),
                                  nullptr, -1)
        .ForceExecute(*CreateDefaultCommandUIState());
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  // Worked out again with the new setting but the old page facts. Turning on a different first
  // page while on that page can move the target from the Odd slot to the First slot.
  const RichTextHeaderFooterType type = ActualType(kind, *section, first, even);
  SectionHeaderFooterBase* target = SlotObject(kind, *section, type);
  // The slot that now applies may never have been filled. Creating its story here returns the user
  // to the same kind of area on the same page.
  if (!target) {
    InsertPageHeaderFooterCoreCommand insert(RichTextControl(), kind, type);
    insert.Execute();
    target = insert.InsertedHeaderFooter();
  }
  if (target) Activate(target, pageIndex, section);
}

// The calculators.

void PrevNextHeaderFooterInfoCalculator::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable()->ContentType()->IsHeaderFooter() &&
                     ActiveViewType() == RichTextViewType::PrintLayout);
}

Page* PrevNextHeaderFooterInfoCalculator::AdjacentPage(Page* page) const {
  if (!page) return nullptr;
  // Going back needs no formatting, since the pages before an existing page are already in the
  // collection.
  if (!next_) {
    if (page->PageIndex <= 0) return nullptr;
    return ActiveView()->FormattingControllerPages().Items(page->PageIndex - 1);
  }
  // One further page at a time.
  ActiveView()->EnsureFormattingCompleteForPreferredPage(page->PageIndex + 1);
  // Fetched after the formatting call, which can add pages. On page index 2 of 3 pages, 3 >= 3
  // holds and the walk ends with null.
  const PageCollection& pages = ActiveView()->FormattingControllerPages();
  if (page->PageIndex + 1 >= pages.Count()) return nullptr;
  return pages.Items(page->PageIndex + 1);
}

// Where section A ends and section B begins on one page, the header belongs to A, through the
// first area, and the footer to B, through the last. A page without areas has no section.
Section* PrevNextHeaderFooterInfoCalculator::SectionOfPage(const Page& page) const {
  if (page.Areas().Count() == 0) return nullptr;
  return kind_ == HeaderFooterKind::Header ? page.Areas().First()->GetSection()
                                           : page.Areas().Last()->GetSection();
}

namespace {

// The types a section shows, in page order.
std::vector<RichTextHeaderFooterType> HeaderFooterTypeOrder(const Section& section,
                                                            bool differentOddAndEven) {
  std::vector<RichTextHeaderFooterType> types;
  const bool first = section.GeneralSettings().DifferentFirstPage();
  if (first) types.push_back(RichTextHeaderFooterType::First);
  if (differentOddAndEven) {
    // The order follows page numbers from 1. With a separate first page the next page is 2, so
    // Even comes before Odd; without one, page 1 itself is Odd.
    if (first) {
      types.push_back(RichTextHeaderFooterType::Even);
      types.push_back(RichTextHeaderFooterType::Odd);
    } else {
      types.push_back(RichTextHeaderFooterType::Odd);
      types.push_back(RichTextHeaderFooterType::Even);
    }
  } else {
    types.push_back(RichTextHeaderFooterType::Odd);
  }
  return types;
}

HeaderFooterPageAreaBase* AreaOfKind(HeaderFooterKind kind, const Page& page) {
  if (kind == HeaderFooterKind::Header) return page.Header();
  return page.Footer();
}

SectionHeaderFooterBase* StoryOfArea(HeaderFooterPageAreaBase* area) {
  // No area, an area without a story and a story of another content type all count as nothing
  // shown.
  if (!area || !area->PieceTable()) return nullptr;
  return dynamic_cast<SectionHeaderFooterBase*>(area->PieceTable()->ContentType());
}

}  // namespace

std::unique_ptr<NextHeaderFooterInfo> PrevNextHeaderFooterInfoCalculator::JumpToNeighbourSection(
    Page* page, Section* section) {
  wp::DocumentModel& model = *DocumentModel();
  const int32_t index = IndexOfSection(model, section);
  // Asked of the model first, so that no page is walked or formatted when there is no section on
  // that side.
  const bool exists = next_ ? index + 1 < model.Sections()->Count() : index > 0;
  if (!exists) return NoJump();
  // Walks on until the section changes. Going forward this stops at the first page found outside
  // the section, going back at the nearest one before it.
  Page* other = AdjacentPage(page);
  while (other && SectionOfPage(*other) == section) other = AdjacentPage(other);
  if (!other) return NoJump();
  Section* otherSection = SectionOfPage(*other);
  // A story already shown on that page wins. The type is worked out only when one has to be
  // created.
  if (SectionHeaderFooterBase* story = StoryOfArea(AreaOfKind(kind_, *other)))
    return JumpToExisting(story, other, otherSection);
  const std::vector<RichTextHeaderFooterType> types =
      HeaderFooterTypeOrder(*otherSection, model.GetDocumentSettings().DifferentOddAndEvenPages());
  // Forward, the first type in the order is used. Backward, k counts the section's pages before
  // the landing page, up to the last type: with First, Even, Odd, a one-page section gives First,
  // two pages give Even, and three or more give Odd.
  size_t k = 0;
  if (!next_) {
    // Counts the pages directly before that belong to the same section.
    for (Page* before = other; k + 1 < types.size();) {
      if (before->PageIndex <= 0) break;
      Page* previous = ActiveView()->FormattingControllerPages().Items(before->PageIndex - 1);
      if (!previous || SectionOfPage(*previous) != otherSection) break;
      ++k;
      before = previous;
    }
  }
  return JumpToNonExisting(other, otherSection, types[k]);
}

std::unique_ptr<NextHeaderFooterInfo> PrevNextHeaderFooterInfoCalculator::SearchSection(
    RichTextHeaderFooterType type, Page* page, Section* section) {
  Page* q = AdjacentPage(page);
  if (!q) return NoJump();
  // The next page already lies outside the section, so the search restarts from the original page
  // and looks for a neighbour section instead.
  if (SectionOfPage(*q) != section) return JumpToNeighbourSection(page, section);
  SectionHeaderFooterBase* story = StoryOfArea(AreaOfKind(kind_, *q));
  // The adjacent page shows nothing of this kind, so it becomes the place to create the wanted
  // type.
  if (!story) return JumpToNonExisting(q, SectionOfPage(*q), type);
  // Going back from Even on page 3 to First, with types First, Even, Odd, page 2 shows Odd and
  // page 1 Even, so the loop ends on page 0 with First.
  while (story && story->Type() != type) {
    Page* q2 = AdjacentPage(q);
    // The section ran out before the type turned up. Since q has not advanced, it is still the
    // last page inside the section, and the new story is created for that page.
    if (!q2 || SectionOfPage(*q2) != section) {
      story = nullptr;
      break;
    }
    story = StoryOfArea(AreaOfKind(kind_, *q2));
    if (!story) return NoJump();
    q = q2;
  }
  if (story) return JumpToExisting(story, q, SectionOfPage(*q));
  return JumpToNonExisting(q, SectionOfPage(*q), type);
}

std::unique_ptr<NextHeaderFooterInfo> PrevNextHeaderFooterInfoCalculator::Calculate(
    SectionHeaderFooterBase& headerFooter, Page* page) {
  Section* section = SectionOfPage(*page);
  if (!section) return NoJump();
  const std::vector<RichTextHeaderFooterType> types = HeaderFooterTypeOrder(
      *section, DocumentModel()->GetDocumentSettings().DifferentOddAndEvenPages());
  // Stays -1 when the story's type is not shown under the current settings. Next then starts at
  // the first type, and previous goes to the neighbour section.
  int32_t i = -1;
  for (size_t t = 0; t < types.size(); ++t)
    if (types[t] == headerFooter.Type()) i = static_cast<int32_t>(t);
  const int32_t n = static_cast<int32_t>(types.size());
  // For an Even story among First, Even, Odd, i is 1 and n is 3, so next looks for Odd and
  // previous for First. Passing this test also keeps the index used below within the vector.
  const bool atEdge = next_ ? i + 1 >= n : i < 1;
  if (atEdge) return JumpToNeighbourSection(page, section);
  return SearchSection(types[static_cast<size_t>(next_ ? i + 1 : i - 1)], page, section);
}

void PrevNextHeaderFooterInfoCalculator::ExecuteCore() {
  wp::CaretPosition* caret = CaretPosition();
  if (!caret || !caret->Update(Level::PageArea) ||
      !caret->LayoutPosition().IsValid(Level::PageArea))
    return;
  // Reset only after the caret check, so an early return leaves info_ untouched. The caller
  // therefore has to allow for a null result.
  info_.reset();
  SectionHeaderFooterBase* story = HeaderFooterOf(*ActivePieceTable());
  Page* page = caret->LayoutPosition().Page;
  if (!story || !page) {
    info_ = NoJump();
    return;
  }
  info_ = Calculate(*story, page);
}

std::unique_ptr<NextHeaderFooterInfo>
PrevNextHeaderFooterInfoCalculator::CalculateNextPageHeaderFooterInfoForHeaderFooter(
    SectionHeaderFooterBase* headerFooter, Page* page) {
  // Compares stories by address and starts beyond the given page, which the caller has to check
  // itself. The forward walk may format further pages as it goes.
  for (Page* q = AdjacentPage(page); q; q = AdjacentPage(q))
    if (StoryOfArea(AreaOfKind(kind_, *q)) == headerFooter)
      return JumpToExisting(headerFooter, q, SectionOfPage(*q));
  return NoJump();
}

SectionHeaderFooterBase* PrevNextHeaderFooterInfoCalculator::CreateNewHeaderFooter(
    const NextHeaderFooterInfo& info) {
  if (!info.Page) return nullptr;
  // The section is taken from the page by the same rule as the search uses. If there is none,
  // InsertToSection returns null and nothing is created.
  Section* section = SectionOfPage(*info.Page);
  InsertPageHeaderFooterCoreCommand insert(RichTextControl(), kind_, info.Type);
  wp::DocumentModel& model = *DocumentModel();
  SectionHeaderFooterBase* created = nullptr;
  // InsertToSection is called directly instead of executing the command, so the update has to be
  // opened and closed here, also when it throws.
  model.BeginUpdate();
  try {
    created = insert.InsertToSection(section);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  // Brings the layout up to date with the new story before the caller activates it on its page.
  ActiveView()->EnsureFormattingCompleteForSelection();
  return created;
}

// Show Next and Show Previous.

void GoToPrevNextPageHeaderFooterCommand::UpdateUIStateCore(ICommandUIState& state) {
  HeaderFooterRelatedMultiCommandBase::UpdateUIStateCore(state);
  if (!ActivePieceTable()->CanContainCompositeContent()) state.SetEnabled(false);
}

void GoToPrevNextPageHeaderFooterCommand::ExecuteWork() {
  const HeaderFooterKind kind = ActivePieceTable()->ContentType()->IsHeader()
                                    ? HeaderFooterKind::Header
                                    : HeaderFooterKind::Footer;
  PrevNextHeaderFooterInfoCalculator calculator(RichTextControl(), kind, next_);
  calculator.Execute();
  const NextHeaderFooterInfo* info = calculator.Info().get();
  // Null means that the calculator reached no result, and an info that can neither go nor create
  // means that there is nowhere to move.
  if (!info || !info->CanGoOrCreate()) return;
  if (info->CanGo()) {
    // An existing story is opened without asking whether its section may be edited, since going
    // there changes nothing in the document.
    Activate(info->HeaderFooter, info->Page->PageIndex, info->Section);
    return;
  }
  // A story made in another section only where that section may be edited.
  if (!DocumentModel()->CanEditSection(*info->Section)) return;
  if (SectionHeaderFooterBase* created = calculator.CreateNewHeaderFooter(*info))
    Activate(created, info->Page->PageIndex, info->Section);
}

// The nearest activation.

void MakeNearestHeaderFooterActiveCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
  if (state.Enabled()) state.SetEnabled(ActiveViewType() == RichTextViewType::PrintLayout);
}

void MakeNearestHeaderFooterActiveCommand::ExecuteCore() {
  wp::CaretPosition* caret = CaretPosition();
  // Checked first because the code below uses the page and page area without testing them again.
  if (!targetTable_ || !caret || !caret->Update(Level::PageArea) ||
      !caret->LayoutPosition().IsValid(Level::PageArea))
    return;
  SectionHeaderFooterBase* target = HeaderFooterOf(*targetTable_);
  // A target that is not a header or footer is ignored, and the active story stays as it is.
  if (!target) return;
  const HeaderFooterKind kind =
      target->IsFooter() ? HeaderFooterKind::Footer : HeaderFooterKind::Header;
  const DocumentLayoutPosition& position = caret->LayoutPosition();
  Page* page = position.Page;
  auto activate = [&](Page* on, Section* section) {
    ChangeActivePieceTableCommand(RichTextControl(), targetTable_, section, on->PageIndex)
        .Execute();
  };
  // The caret's own page comes first, because the calculator's walk starts on the page beside it.
  if (StoryOfArea(AreaOfKind(kind, *page)) == target) {
    activate(page, position.PageArea->GetSection());
    return;
  }
  // Earlier pages are searched before later ones, and the first hit ends the command. The forward
  // pass, which may have to format pages, runs only if the backward one finds nothing.
  for (const bool next : {false, true}) {
    PrevNextHeaderFooterInfoCalculator calculator(RichTextControl(), kind, next);
    std::unique_ptr<NextHeaderFooterInfo> info =
        calculator.CalculateNextPageHeaderFooterInfoForHeaderFooter(target, page);
    // The info is never null here, because a search without a hit still returns an object. If both
    // directions fail, nothing is activated.
    if (info->CanGo()) {
      activate(info->Page, info->Section);
      return;
    }
  }
}

// The insert, activation and calculator commands are not registered. They need a kind, type,
// provider or direction when constructed, and the commands above create them directly.
void RegisterHeaderFooterCommands(CommandTable& table) {
  table.RegisterCommand<EditPageHeaderCommand>();
  table.RegisterCommand<EditPageFooterCommand>();
  table.RegisterCommand<ClosePageHeaderFooterCommand>();
  table.RegisterCommand<GoToPageHeaderCommand>();
  table.RegisterCommand<GoToPageFooterCommand>();
  table.RegisterCommand<ToggleHeaderFooterLinkToPreviousCommand>();
  table.RegisterCommand<GoToPreviousPageHeaderFooterCommand>();
  table.RegisterCommand<GoToNextPageHeaderFooterCommand>();
  table.RegisterCommand<ToggleDifferentFirstPageCommand>();
  table.RegisterCommand<ToggleDifferentOddAndEvenPagesCommand>();
}

}  // namespace qv::wp

// The document model's settings, its active story and the selection over it.
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Rebuilds the settings from scratch. The handlers below are attached each time because those of
// the previous settings object go away with it.
void DocumentModel::CreateDocumentSettings() {
  documentSettings_ = std::make_unique<DocumentSettings>(this);
  encryptionProperties_ = std::make_unique<DocumentEncryptionProperties>(this);
  webSettings_ = wp::WebSettings();
  droppedContent_.Clear();
  // Any settings change is reported as affecting the whole document, from 0 to an open end.
  documentSettings_->OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(0);
    args.SetEnd(INT32_MAX);
  });
  // Forwards the settings' notification as the model's own event. The lambda keeps a bare pointer
  // to the model, which owns the settings.
  documentSettings_->OnPageBackgroundChanged = [this](DocumentSettings*) {
    if (!OnPageBackgroundChanged.Empty()) OnPageBackgroundChanged.Invoke(this, EventArgs::Empty());
  };
}

Section* DocumentModel::ActiveSection() const {
  // The index is -1 when no section was given with the active story. The upper check covers an
  // index left behind after sections were removed.
  if (activeSectionIndex_ < 0 || activeSectionIndex_ >= Sections()->Count()) return nullptr;
  return static_cast<Section*>(Sections()->Items(activeSectionIndex_));
}

void DocumentModel::SetActivePieceTable(CustomPieceTable* pieceTable) {
  // With no section this suits the main story; a header or footer story is refused by
  // SetActivePieceTableCore.
  SetActivePieceTable(pieceTable, nullptr);
}

void DocumentModel::SetActivePieceTable(CustomPieceTable* pieceTable, Section* section) {
  using A = DocumentModelChangeAction;
  InModelBatch(this, [&] {
    // The switch comes first: if it throws on a bad argument, no change is applied. The changes
    // are then posted on the main story over its full range, even when a header becomes active.
    SetActivePieceTableCore(pieceTable, section);
    ApplyChangesCore(
        MainPart(),
        {A::Redraw, A::ResetSecondaryLayout, A::ResetCaretInputPositionFormatting,
         A::RaiseSelectionChanged, A::ValidateSelectionInterval, A::ActivePieceTableChanged,
         A::ForceResetHorizontalRuler, A::ForceResetVerticalRuler},
        0, INT32_MAX);
  });
}

namespace document_model_stories_impl {

// The story is the story of one of the section's own headers or footers.
bool IsOwnHeaderFooterStory(const Section& section, const CustomPieceTable* pieceTable) {
  using K = RichTextHeaderFooterType;
  for (K kind : {K::First, K::Odd, K::Even}) {
    // A section may lack a header or footer of some kind, hence the null checks. Stories are
    // compared by identity.
    if (const SectionHeader* header = section.Headers().GetObject(kind))
      if (header->PieceTable() == pieceTable) return true;
    if (const SectionFooter* footer = section.Footers().GetObject(kind))
      if (footer->PieceTable() == pieceTable) return true;
  }
  return false;
}

}  // namespace document_model_stories_impl

// The main story must come without a section, and a header or footer story with the section that
// owns it. Both checks precede the assignments, so a refused call leaves the active story
// unchanged.
void DocumentModel::SetActivePieceTableCore(CustomPieceTable* pieceTable, Section* section) {
  if (pieceTable == MainPart()) {
    if (section) RaiseArgumentExceptionObject(u"section", section);
  } else if (pieceTable && pieceTable->ContentType()->IsHeaderFooter()) {
    if (!section || !document_model_stories_impl::IsOwnHeaderFooterStory(*section, pieceTable))
      RaiseArgumentExceptionObject(u"pieceTable", pieceTable);
  }
  // A null story falls back to the main one.
  activePieceTable_ = pieceTable ? pieceTable : MainPart();
  activeSectionIndex_ = section ? section->Index() : -1;
  // Must come last, because the new selection is built over activePieceTable_.
  SwitchToNormalSelection();
}

wp::Selection* DocumentModel::GetSelection() const {
  return dynamic_cast<wp::Selection*>(Selection());
}

void DocumentModel::SwitchToNormalSelection() {
  SwitchToSelectionCore(
      std::make_unique<wp::Selection>(static_cast<SimplePieceTable*>(activePieceTable_)));
}

// The empty selection lies over the main story whichever story is active, and the active story
// itself stays as it is.
void DocumentModel::SwitchToEmptySelection() {
  SwitchToSelectionCore(
      std::make_unique<EmptySelection>(static_cast<SimplePieceTable*>(MainPart())));
}

void DocumentModel::SwitchToSelectionCore(std::unique_ptr<SimpleSelection> selection) {
  SimpleDocumentModel::SwitchToSelectionCore(std::move(selection));
  // Outside an update there are no deferred changes, hence the null check. Within one, the
  // selection state they recorded belongs to the replaced selection and is reset.
  if (DocumentModelDeferredChanges* changes = DeferredChanges()) changes->ResetSelectionState();
}

}  // namespace qv::wp

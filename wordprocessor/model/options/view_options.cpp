// View layout, ruler and hyperlink options.
#include "wordprocessor/model/options/view_options.h"

namespace qv::wp {

// Copies and resets the option values of the views, the rulers and hyperlinks. Each Assign casts
// the source to the type it needs, so null or an unrelated kind copies no values here, and the
// base's Assign is called either way. Copies and resets go through the setters, while a view's
// first defaults are written straight into its fields. The layout options own three views and
// forward their changes through one handler.
void ViewLayoutOptionsBase::Assign(const RichTextNotificationOptions* source) {
  RichTextNotificationOptions::Assign(source);
  if (const auto* s = dynamic_cast<const ViewLayoutOptionsBase*>(source)) {
    SetAllowTablesToExtendIntoMargins(s->AllowTablesToExtendIntoMargins());
    SetMatchHorizontalTableIndentsToTextEdge(s->MatchHorizontalTableIndentsToTextEdge());
  }
}

// Calls pure virtual getters, so it must run from a concrete view's constructor, not from this
// base's. A draft view ends up with true and false.
void ViewLayoutOptionsBase::InitializeDefaults() {
  allowTablesToExtendIntoMargins_ = GetDefaultAllowTablesToExtendIntoMargins();
  matchHorizontalTableIndentsToTextEdge_ = GetDefaultMatchHorizontalTableIndentsToTextEdge();
}

void ViewLayoutOptionsBase::DoReset() {
  SetAllowTablesToExtendIntoMargins(GetDefaultAllowTablesToExtendIntoMargins());
  SetMatchHorizontalTableIndentsToTextEdge(GetDefaultMatchHorizontalTableIndentsToTextEdge());
}

RichTextLayoutOptions::RichTextLayoutOptions() {
  // Virtual calls made from here reach this class's overrides, which they could not do from the
  // base's constructor.
  Initialize();
}

RichTextLayoutOptions::~RichTextLayoutOptions() = default;

void RichTextLayoutOptions::CreateInnerOptions() {
  draftView_ = std::make_unique<DraftViewLayoutOptions>();
  printLayoutView_ = std::make_unique<PrintLayoutViewLayoutOptions>();
  simpleView_ = std::make_unique<SimpleViewLayoutOptions>();
}

// Must run after CreateInnerOptions, since it dereferences all three views.
void RichTextLayoutOptions::SubscribeInnerOptions() {
  // The views die with this object, so the handlers are never removed.
  auto forward = [this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
    OnInnerOptionsChanged(sender, args);
  };
  draftView_->Changed.Add(forward);
  printLayoutView_->Changed.Add(forward);
  simpleView_->Changed.Add(forward);
}

void RichTextLayoutOptions::DoReset() {
  draftView_->Reset();
  printLayoutView_->Reset();
  simpleView_->Reset();
}

void RulerOptions::Assign(const RichTextNotificationOptions* source) {
  if (const auto* s = dynamic_cast<const RulerOptions*>(source)) SetVisibility(s->Visibility());
  RichTextNotificationOptions::Assign(source);
}

void RulerOptions::DoReset() {
  SetVisibility(RichTextRulerVisibility::Auto);
}

void HorizontalRulerOptions::Assign(const RichTextNotificationOptions* source) {
  // Repeats the copy in RulerOptions::Assign instead of calling it, so the base's Assign runs
  // once. A vertical ruler as source gives its visibility and leaves the three show flags alone.
  if (const auto* s = dynamic_cast<const RulerOptions*>(source)) SetVisibility(s->Visibility());
  if (const auto* s = dynamic_cast<const HorizontalRulerOptions*>(source)) {
    SetShowTabs(s->ShowTabs());
    SetShowLeftIndent(s->ShowLeftIndent());
    SetShowRightIndent(s->ShowRightIndent());
  }
  RichTextNotificationOptions::Assign(source);
}

void HorizontalRulerOptions::DoReset() {
  RulerOptions::DoReset();
  SetShowTabs(true);
  SetShowLeftIndent(true);
  SetShowRightIndent(true);
}

void HyperlinkOptions::Assign(const RichTextNotificationOptions* source) {
  if (const auto* s = dynamic_cast<const HyperlinkOptions*>(source)) {
    SetModifierKeys(s->ModifierKeys());
    SetShowToolTip(s->ShowToolTip());
  }
  RichTextNotificationOptions::Assign(source);
}

void HyperlinkOptions::DoReset() {
  SetModifierKeys(17);
  SetShowToolTip(true);
}

}  // namespace qv::wp

// Options: batched change reports, capabilities and mark visibility.
#include "wordprocessor/model/base/options_base.h"

namespace qv::wp {

// Setters report through DoChanged, which adds to one pending set and raises it as a single event
// once no update bracket is open. Assign and Reset open brackets of their own, which nest by
// count, and close them on exceptions too, so the count stays balanced.
void RichTextNotificationOptions::Assign(const RichTextNotificationOptions* source) {
  if (!source) Reset();
}

void RichTextNotificationOptions::EndUpdate() {
  --lockCount_;
  // The empty set adds nothing; the call only flushes what was collected, and returns early while
  // an outer bracket is open.
  DoChanged(RichTextOptionsActions{});
}

void RichTextNotificationOptions::Reset() {
  BeginUpdate();
  try {
    DoReset();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void RichTextNotificationOptions::OnInnerOptionsChanged(
    void* /*sender*/, RichTextNotificationOptionsChangedArgs& args) {
  DoChanged(args.Actions());
}

void RichTextNotificationOptions::DoChanged(const RichTextOptionsActions& actions) {
  changes_ += actions;
  if (IsLocked()) return;
  if (!changes_.Empty() && !Changed.Empty()) {
    RichTextNotificationOptionsChangedArgs args(changes_);
    // The arguments hold a copy, so the set is emptied before the handlers run; an option changed
    // inside a handler then starts a fresh report.
    changes_.Clear();
    Changed.Invoke(this, args);
    return;
  }
  // Without subscribers the changes are dropped, so a later subscriber does not receive old ones.
  changes_.Clear();
}

void RichTextNotificationOptions::Initialize() {
  CreateInnerOptions();
  // Must come second, since it needs the nested objects to exist.
  SubscribeInnerOptions();
}

void CustomDocumentCapabilitiesOptions::Assign(const RichTextNotificationOptions* source) {
  BeginUpdate();
  try {
    if (const auto* s = dynamic_cast<const CustomDocumentCapabilitiesOptions*>(source)) {
      SetParagraphs(s->Paragraphs());
      SetUndo(s->Undo());
    }
    RichTextNotificationOptions::Assign(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void CustomDocumentCapabilitiesOptions::DoReset() {
  RichTextNotificationOptions::DoReset();
  SetParagraphs(DocumentCapability::Default);
  SetUndo(DocumentCapability::Default);
}

void SimpleDocumentCapabilitiesOptions::Assign(const RichTextNotificationOptions* source) {
  BeginUpdate();
  try {
    if (const auto* s = dynamic_cast<const SimpleDocumentCapabilitiesOptions*>(source)) {
      SetCharacterFormatting(s->CharacterFormatting());
      SetHyperlinks(s->Hyperlinks());
      SetInlinePictures(s->InlinePictures());
      SetParagraphFormatting(s->ParagraphFormatting());
    }
    // A null source fails the cast but still reaches the base, whose Reset calls the overridden
    // DoReset. The lock count rises to 3 on the way, and the event waits until it is back at 0.
    CustomDocumentCapabilitiesOptions::Assign(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SimpleDocumentCapabilitiesOptions::DoReset() {
  CustomDocumentCapabilitiesOptions::DoReset();
  SetCharacterFormatting(DocumentCapability::Default);
  SetHyperlinks(DocumentCapability::Default);
  SetInlinePictures(DocumentCapability::Default);
  SetParagraphFormatting(DocumentCapability::Default);
}

void SimpleFormattingMarkVisibilityOptions::DoReset() {
  RichTextNotificationOptions::DoReset();
  SetParagraphMark(RichTextFormattingMarkVisibility::Auto);
  SetSpace(RichTextFormattingMarkVisibility::Auto);
  SetHiddenText(RichTextFormattingMarkVisibility::Auto);
  // Like the other setters, it reports nothing when the value is already the default.
  SetShowHiddenText(false);
}

}  // namespace qv::wp

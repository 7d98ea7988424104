// The option containers: groups read through the server's model, the watched groups'
// changes gathered into one Changed, and Assign in its fixed order.
#include "wordprocessor/server/document_server_options.h"

#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

// Assigns a group of the source container to the same group of the target; nothing when
// either container lacks it.
void AssignGroup(RichTextNotificationOptions* target, const RichTextNotificationOptions* source) {
  // Both ends are checked because a group read through a model is null while there is no model. A
  // null source must not reach Assign, whose base version takes it as a reset: the target would
  // lose its values instead of keeping them.
  if (target && source) target->Assign(source);
}

}  // namespace

RichTextControlOptionsBase::RichTextControlOptionsBase(IRichTextDocumentServer* documentServer)
    : documentServer_(documentServer),
      verticalRuler_(std::make_unique<VerticalRulerOptions>()),
      horizontalRuler_(std::make_unique<HorizontalRulerOptions>()),
      hyperlinks_(std::make_unique<HyperlinkOptions>()) {
  // Comes after the initializer list because the rulers and the hyperlinks must exist before they
  // are watched. The server should already have its model here: this is the one place that
  // subscribes, and a model group that is null now is skipped.
  SubscribeWatchedGroups();
}

RichTextControlOptionsBase::~RichTextControlOptionsBase() {
  // The handlers on the model's groups capture this container, and those groups can outlive it.
  // Without the removal a later change in the model would call into a destroyed object. The groups
  // must still exist at this point, since each removal goes through a stored group pointer.
  UnsubscribeWatchedGroups();
}

DocumentModel* RichTextControlOptionsBase::Model() const {
  // Nothing is cached, so the group getters follow the server to whichever model it has at the
  // moment of the call. Null comes back both without a server and for a server without a model.
  return documentServer_ ? documentServer_->GetDocumentModel() : nullptr;
}

void RichTextControlOptionsBase::Watch(RichTextNotificationOptions* group) {
  // Owned groups go with the container, so their subscriptions are not kept.
  group->Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
    // The original sender and arguments are passed on, so the container's handling can still tell
    // which group changed.
    OnInnerOptionsChanged(sender, args);
  });
}

void RichTextControlOptionsBase::SubscribeWatchedGroups() {
  // Used for groups the model owns. Unlike Watch, it accepts null and records how to undo the
  // subscription.
  auto watchModelGroup = [this](RichTextNotificationOptions* group) {
    if (!group) return;
    const auto token =
        group->Changed.Add([this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
          OnInnerOptionsChanged(sender, args);
        });
    // The group and its token are captured by value, because both locals are gone when the removal
    // runs in the destructor.
    subscriptions_.push_back([group, token] { group->Changed.Remove(token); });
  };
  // Changes to the auto-correct, copy and paste, save, export, import and table groups do not
  // reach the container's Changed through this list. A new group has to be added here if its
  // changes should.
  watchModelGroup(Fields());
  watchModelGroup(MailMerge());
  watchModelGroup(DocumentCapabilities());
  watchModelGroup(Behavior());
  watchModelGroup(Bookmarks());
  watchModelGroup(Search());
  watchModelGroup(FormattingMarkVisibility());
  Watch(hyperlinks_.get());
  Watch(verticalRuler_.get());
  Watch(horizontalRuler_.get());
  watchModelGroup(Authentication());
  watchModelGroup(Layout());
  watchModelGroup(Printing());
  watchModelGroup(RangePermissions());
  watchModelGroup(SpellChecker());
}

void RichTextControlOptionsBase::UnsubscribeWatchedGroups() {
  // Clearing the list after the calls keeps a second run from removing the same tokens again.
  for (auto& remove : subscriptions_) remove();
  subscriptions_.clear();
}

// The model's groups, read every time.

AuthenticationOptions* RichTextControlOptionsBase::Authentication() const {
  DocumentModel* m = Model();
  return m ? &m->GetAuthenticationOptions() : nullptr;
}

AutoCorrectOptions* RichTextControlOptionsBase::AutoCorrect() const {
  DocumentModel* m = Model();
  return m ? &m->GetAutoCorrectOptions() : nullptr;
}

RichTextBehaviorOptions* RichTextControlOptionsBase::Behavior() const {
  DocumentModel* m = Model();
  return m ? &m->BehaviorOptions() : nullptr;
}

BookmarkOptions* RichTextControlOptionsBase::Bookmarks() const {
  DocumentModel* m = Model();
  return m ? &m->GetBookmarkOptions() : nullptr;
}

CopyPasteOptions* RichTextControlOptionsBase::CopyPaste() const {
  DocumentModel* m = Model();
  return m ? &m->GetCopyPasteOptions() : nullptr;
}

DocumentCapabilitiesOptions* RichTextControlOptionsBase::DocumentCapabilities() const {
  DocumentModel* m = Model();
  // The model hands out a pointer here, not a reference as for the other groups, so the result is
  // whatever pointer the model holds.
  return m ? m->DocumentCapabilities() : nullptr;
}

DocumentSaveOptions* RichTextControlOptionsBase::GetDocumentSaveOptions() const {
  DocumentModel* m = Model();
  return m ? &m->GetDocumentSaveOptions() : nullptr;
}

RichTextDocumentExportOptions* RichTextControlOptionsBase::Export() const {
  DocumentModel* m = Model();
  return m ? &m->DocumentExportOptions() : nullptr;
}

FieldOptions* RichTextControlOptionsBase::Fields() const {
  DocumentModel* m = Model();
  return m ? &m->GetFieldOptions() : nullptr;
}

FormattingMarkVisibilityOptions* RichTextControlOptionsBase::FormattingMarkVisibility() const {
  DocumentModel* m = Model();
  return m ? &m->GetFormattingMarkVisibilityOptions() : nullptr;
}

RichTextDocumentImportOptions* RichTextControlOptionsBase::Import() const {
  DocumentModel* m = Model();
  return m ? &m->DocumentImportOptions() : nullptr;
}

RichTextLayoutOptions* RichTextControlOptionsBase::Layout() const {
  DocumentModel* m = Model();
  return m ? &m->LayoutOptions() : nullptr;
}

RichTextMailMergeOptions* RichTextControlOptionsBase::MailMerge() const {
  DocumentModel* m = Model();
  return m ? &m->MailMergeOptions() : nullptr;
}

PrintingOptions* RichTextControlOptionsBase::Printing() const {
  DocumentModel* m = Model();
  return m ? &m->GetPrintingOptions() : nullptr;
}

RangePermissionOptions* RichTextControlOptionsBase::RangePermissions() const {
  DocumentModel* m = Model();
  return m ? &m->GetRangePermissionOptions() : nullptr;
}

DocumentSearchOptions* RichTextControlOptionsBase::Search() const {
  DocumentModel* m = Model();
  return m ? &m->SearchOptions() : nullptr;
}

SpellCheckerOptions* RichTextControlOptionsBase::SpellChecker() const {
  DocumentModel* m = Model();
  return m ? &m->GetSpellCheckerOptions() : nullptr;
}

TableOptions* RichTextControlOptionsBase::GetTableOptions() const {
  DocumentModel* m = Model();
  return m ? &m->GetTableOptions() : nullptr;
}

// Setters assign into the current group.

void RichTextControlOptionsBase::SetBehavior(const RichTextBehaviorOptions& value) {
  // The group is looked up at the call. Without a model the value is dropped silently, not kept
  // for a model that arrives later.
  AssignGroup(Behavior(), &value);
}

void RichTextControlOptionsBase::SetBookmarks(const BookmarkOptions& value) {
  AssignGroup(Bookmarks(), &value);
}

void RichTextControlOptionsBase::SetDocumentCapabilities(const DocumentCapabilitiesOptions& value) {
  AssignGroup(DocumentCapabilities(), &value);
}

void RichTextControlOptionsBase::SetDocumentSaveOptions(const DocumentSaveOptions& value) {
  AssignGroup(GetDocumentSaveOptions(), &value);
}

void RichTextControlOptionsBase::SetFields(const FieldOptions& value) {
  AssignGroup(Fields(), &value);
}

void RichTextControlOptionsBase::SetHorizontalRuler(const HorizontalRulerOptions& value) {
  // The container creates this group in its constructor and keeps it for life, so no null check is
  // needed and the value is taken even without a model.
  horizontalRuler_->Assign(&value);
}

void RichTextControlOptionsBase::SetHyperlinks(const HyperlinkOptions& value) {
  hyperlinks_->Assign(&value);
}

void RichTextControlOptionsBase::SetLayout(const RichTextLayoutOptions& value) {
  AssignGroup(Layout(), &value);
}

void RichTextControlOptionsBase::SetMailMerge(const RichTextMailMergeOptions& value) {
  AssignGroup(MailMerge(), &value);
}

void RichTextControlOptionsBase::SetTableOptions(const TableOptions& value) {
  AssignGroup(GetTableOptions(), &value);
}

void RichTextControlOptionsBase::SetVerticalRuler(const VerticalRulerOptions& value) {
  verticalRuler_->Assign(&value);
}

void RichTextControlOptionsBase::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    // The cast gives null for a null source and for options of another kind. The group copies are
    // then skipped and only the base's Assign at the end runs.
    if (const auto* s = dynamic_cast<const RichTextControlOptionsBase*>(source)) {
      FormattingMarkVisibilityOptions* marks = FormattingMarkVisibility();
      const FormattingMarkVisibilityOptions* sourceMarks = s->FormattingMarkVisibility();
      // The setter runs only on a difference: with true in the source and false here it is called
      // once, with equal values not at all. The whole group is still assigned further down.
      if (marks && sourceMarks && marks->ShowHiddenText() != sourceMarks->ShowHiddenText())
        marks->SetShowHiddenText(sourceMarks->ShowHiddenText());
      AssignGroup(Authentication(), s->Authentication());
      AssignGroup(AutoCorrect(), s->AutoCorrect());
      AssignGroup(Behavior(), s->Behavior());
      AssignGroup(Bookmarks(), s->Bookmarks());
      AssignGroup(CopyPaste(), s->CopyPaste());
      AssignGroup(DocumentCapabilities(), s->DocumentCapabilities());
      AssignGroup(GetDocumentSaveOptions(), s->GetDocumentSaveOptions());
      AssignGroup(Export(), s->Export());
      AssignGroup(Fields(), s->Fields());
      AssignGroup(FormattingMarkVisibility(), s->FormattingMarkVisibility());
      AssignGroup(HorizontalRuler(), s->HorizontalRuler());
      AssignGroup(Hyperlinks(), s->Hyperlinks());
      AssignGroup(Import(), s->Import());
      AssignGroup(Layout(), s->Layout());
      AssignGroup(MailMerge(), s->MailMerge());
      AssignGroup(Printing(), s->Printing());
      AssignGroup(RangePermissions(), s->RangePermissions());
      AssignGroup(Search(), s->Search());
      AssignGroup(SpellChecker(), s->SpellChecker());
      AssignGroup(GetTableOptions(), s->GetTableOptions());
      AssignGroup(VerticalRuler(), s->VerticalRuler());
    }
    // Qualified with the base's name, since a plain Assign would call this override again without
    // end.
    RichTextNotificationOptions::Assign(source);
  });
}

RichTextDocumentServerOptions::RichTextDocumentServerOptions(
    IRichTextDocumentServer* documentServer)
    : RichTextControlOptionsBase(documentServer) {
  // Null when the server has no model yet, and then nothing is set. The flag and its default are
  // both turned off so that they agree. They are written into the model's own import group, which
  // this container does not watch.
  if (RichTextDocumentImportOptions* import = Import()) {
    import->Html().SetAsyncImageLoading(false);
    import->Html().SetDefaultAsyncImageLoading(false);
  }
}

void RichTextScrollbarOptions::Assign(const RichTextNotificationOptions* source) {
  // The cast is to the shared scroll bar type, so a horizontal bar can take its visibility from a
  // vertical one. Writing the field directly bypasses SetOption and its signal.
  if (const auto* s = dynamic_cast<const RichTextScrollbarOptions*>(source))
    visibility_ = s->visibility_;
  RichTextNotificationOptions::Assign(source);
}

RichTextControlCustomOptions::RichTextControlCustomOptions(IRichTextDocumentServer* documentServer)
    : RichTextControlOptionsBase(documentServer),
      verticalScrollbar_(std::make_unique<VerticalScrollbarOptions>()),
      horizontalScrollbar_(std::make_unique<HorizontalScrollbarOptions>()) {
  // The scroll bars do not exist yet while the base constructor subscribes its groups, so they are
  // watched here, once created.
  Watch(verticalScrollbar_.get());
  Watch(horizontalScrollbar_.get());
}

RichTextControlCustomOptions::~RichTextControlCustomOptions() {
  // The bars go while the base part is still whole, in the same order in which the members would
  // be destroyed anyway.
  horizontalScrollbar_.reset();
  verticalScrollbar_.reset();
}

void RichTextControlCustomOptions::SetHorizontalScrollbar(const HorizontalScrollbarOptions& value) {
  horizontalScrollbar_->Assign(&value);
}

void RichTextControlCustomOptions::SetVerticalScrollbar(const VerticalScrollbarOptions& value) {
  verticalScrollbar_->Assign(&value);
}

}  // namespace qv::wp

// The option containers of the document server and of the editor control: most groups
// belong to the server's document model and are read through it every time; the rulers,
// the hyperlinks and the control's scroll bars belong to the container. The container
// collects the changes of the groups it watches into its own Changed event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

class AuthenticationOptions;
class AutoCorrectOptions;
class BookmarkOptions;
class CopyPasteOptions;
class DocumentCapabilitiesOptions;
class DocumentModel;
class DocumentSaveOptions;
class DocumentSearchOptions;
class FieldOptions;
class FormattingMarkVisibilityOptions;
class HorizontalRulerOptions;
class HyperlinkOptions;
class IRichTextDocumentServer;
class PrintingOptions;
class RangePermissionOptions;
class RichTextBehaviorOptions;
class RichTextDocumentExportOptions;
class RichTextDocumentImportOptions;
class RichTextLayoutOptions;
class RichTextMailMergeOptions;
class SpellCheckerOptions;
class TableOptions;
class VerticalRulerOptions;

// The base of the containers. Refers to the server (which owns the container) without owning
// it; a model-held group is none while the server has no model. Setting a group assigns the
// value to the group object, which is never replaced.
class RichTextControlOptionsBase : public RichTextNotificationOptions {
 public:
  explicit RichTextControlOptionsBase(IRichTextDocumentServer* documentServer);
  ~RichTextControlOptionsBase() override;

  IRichTextDocumentServer* DocumentServer() const { return documentServer_; }

  AuthenticationOptions* Authentication() const;
  AutoCorrectOptions* AutoCorrect() const;
  RichTextBehaviorOptions* Behavior() const;
  BookmarkOptions* Bookmarks() const;
  CopyPasteOptions* CopyPaste() const;
  DocumentCapabilitiesOptions* DocumentCapabilities() const;
  DocumentSaveOptions* GetDocumentSaveOptions() const;
  RichTextDocumentExportOptions* Export() const;
  FieldOptions* Fields() const;
  FormattingMarkVisibilityOptions* FormattingMarkVisibility() const;
  HorizontalRulerOptions* HorizontalRuler() const { return horizontalRuler_.get(); }
  HyperlinkOptions* Hyperlinks() const { return hyperlinks_.get(); }
  RichTextDocumentImportOptions* Import() const;
  RichTextLayoutOptions* Layout() const;
  RichTextMailMergeOptions* MailMerge() const;
  PrintingOptions* Printing() const;
  RangePermissionOptions* RangePermissions() const;
  DocumentSearchOptions* Search() const;
  SpellCheckerOptions* SpellChecker() const;
  TableOptions* GetTableOptions() const;
  VerticalRulerOptions* VerticalRuler() const { return verticalRuler_.get(); }

  void SetBehavior(const RichTextBehaviorOptions& value);
  void SetBookmarks(const BookmarkOptions& value);
  void SetDocumentCapabilities(const DocumentCapabilitiesOptions& value);
  void SetDocumentSaveOptions(const DocumentSaveOptions& value);
  void SetFields(const FieldOptions& value);
  void SetHorizontalRuler(const HorizontalRulerOptions& value);
  void SetHyperlinks(const HyperlinkOptions& value);
  void SetLayout(const RichTextLayoutOptions& value);
  void SetMailMerge(const RichTextMailMergeOptions& value);
  void SetTableOptions(const TableOptions& value);
  void SetVerticalRuler(const VerticalRulerOptions& value);

  // Inside one update (one Changed at the end): from another container, the shown hidden
  // text, then every group in a fixed order; then the base (a reset for none).
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Watches a group the container owns; its changes become the container's.
  void Watch(RichTextNotificationOptions* group);

 private:
  DocumentModel* Model() const;
  void SubscribeWatchedGroups();
  void UnsubscribeWatchedGroups();

  IRichTextDocumentServer* documentServer_;
  std::unique_ptr<VerticalRulerOptions> verticalRuler_;
  std::unique_ptr<HorizontalRulerOptions> horizontalRuler_;
  std::unique_ptr<HyperlinkOptions> hyperlinks_;
  // Removes one subscription each.
  std::vector<std::function<void()>> subscriptions_;
};

// The options of a server without a control; HTML images load synchronously there.
class RichTextDocumentServerOptions : public RichTextControlOptionsBase {
 public:
  explicit RichTextDocumentServerOptions(IRichTextDocumentServer* documentServer);
};

// A scroll bar's visibility (Auto after a reset).
class RichTextScrollbarOptions : public RichTextNotificationOptions {
 public:
  RichTextScrollbarVisibility Visibility() const { return visibility_; }
  void SetVisibility(RichTextScrollbarVisibility value) {
    SetOption(visibility_, value, RichTextOptionsAction::Visibility);
  }
  // Copies the visibility without signalling it, then the base's Assign.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override { visibility_ = RichTextScrollbarVisibility::Auto; }

 private:
  RichTextScrollbarVisibility visibility_ = RichTextScrollbarVisibility::Auto;
};

class VerticalScrollbarOptions : public RichTextScrollbarOptions {};
class HorizontalScrollbarOptions : public RichTextScrollbarOptions {};

// The editor control's options: the server's groups and the two scroll bars.
class RichTextControlCustomOptions : public RichTextControlOptionsBase {
 public:
  explicit RichTextControlCustomOptions(IRichTextDocumentServer* documentServer);
  ~RichTextControlCustomOptions() override;

  HorizontalScrollbarOptions* HorizontalScrollbar() const { return horizontalScrollbar_.get(); }
  VerticalScrollbarOptions* VerticalScrollbar() const { return verticalScrollbar_.get(); }
  void SetHorizontalScrollbar(const HorizontalScrollbarOptions& value);
  void SetVerticalScrollbar(const VerticalScrollbarOptions& value);

 private:
  std::unique_ptr<VerticalScrollbarOptions> verticalScrollbar_;
  std::unique_ptr<HorizontalScrollbarOptions> horizontalScrollbar_;
};

}  // namespace qv::wp

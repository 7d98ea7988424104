// The layout service a document server registers on its model: a print layout of the
// document on request, kept until a change batch resets the layout, and the layout services
// of other models through helper servers over them.
//
// Threads: the one rule between a document's background layouts and the user-interface
// thread (CONVENTIONS.md points here).
// - A background layout (an editor view's, a document server's in automatic mode) runs on a
//   worker thread of its own, one unit of work at a time (a row, or one page's final pass),
//   and gives its run token back after each. Everything else runs on the UI thread.
// - The worker reads the whole model, its own layout tree and formatting controllers, its
//   measurer and the process-wide font caches. It writes its own layout tree and
//   controllers, the paragraphs' box caches and the caches the model fills on read (below).
//   It never changes the model: the fonts a page's final pass substitutes are handed to the
//   UI thread, which writes them in a batch of its own.
// - The UI thread changes the model only inside a batch. The batch's first BeginUpdate holds
//   every worker over the model. Each view brings its layout in step with the batch as soon
//   as the model is whole again, before any listener of the batch's end runs, so nothing
//   reads or paints a layout of the replaced text; it lets its worker go only after the last
//   listener has run, as listeners may still change the model. While a batch is open the
//   view reports LayoutFollowsModel() false and no frame is drawn from its layout.
// - A view's layout tree, controllers, page view generator and view state (zoom, size,
//   scroll position, view type) are read and changed on the UI thread only under that
//   view's hold (RichTextViewLayoutHold): paints, hit tests, the caret, the status bar, and
//   every command the control or the ribbon runs take it; the view's own setters take it.
// - Work that reads or lays out the whole document outside a batch runs under
//   DocumentLayoutHold, which holds every worker registered on the model: a save, an export,
//   printing and the print link's copy, a mail merge (and the workers of its target, another
//   window's document), the server's text, and this service's print layout, which formats
//   the same paragraphs.
// - So that the UI thread may read the model without a hold (the ribbon's states, the
//   galleries, dialogs), what the model fills on read is filled under a lock or published
//   atomically: the formatting value caches (found and appended under their lock; an item
//   never moves once appended, so reading by index takes none), a run's and a paragraph's
//   merged formatting and font indexes (CachedValue), the scan for hidden text (its lock), the
//   paragraph tree's last leaf (one atomic pointer), the run collection's block hint
//   (atomic), the font caches and font infos (their own locks), a metafile's size (one
//   atomic word). The stories' bookmarks and range permissions (the moves they owe, the
//   bookmark name index, the permissions' sorted boundaries) are filled at the end of every
//   batch while it still holds the workers, so reading them afterwards writes nothing; the
//   sorted run list of a batch's text splits lives in the batch and is read only inside it,
//   on the UI thread. What belongs to one layout
//   (its measurer and text caches) or to all layouts of the model (the paragraphs' box
//   caches) is filled only by the holder of that layout's token, or under DocumentLayoutHold.
// - Work a worker hands to the UI thread (a page laid out, the fonts to substitute) goes
//   through the UI thread's queue under that queue's lock, and reads the layout there under
//   the view's hold.
#pragma once

#include <map>
#include <memory>

#include "wordprocessor/model/base/layout_interfaces.h"

namespace qv::wp {

class DocumentModel;
class InnerRichTextDocumentServer;

// Refers to its server and the server's model (not owned); owns the cached layout, the
// measurer taken from it and the helper servers it made, each freed with the service or when
// its model's service is removed. Used on the server's thread.
class DocumentServerLayoutService : public IDocumentLayoutService {
 public:
  // Listens to the model's batches ending: a layout reset drops the cached layout.
  explicit DocumentServerLayoutService(InnerRichTextDocumentServer* server);
  DocumentServerLayoutService(const DocumentServerLayoutService&) = delete;
  DocumentServerLayoutService& operator=(const DocumentServerLayoutService&) = delete;
  ~DocumentServerLayoutService() override;

  InnerRichTextDocumentServer* Server() const { return server_; }
  // The cached layout, else the whole document laid out for print, which is kept: the
  // model's paragraphs are reset before and after (also on failure), and every background
  // layout over the model is held meanwhile. A failure passes on and leaves no layout kept.
  DocumentLayout* GetLayoutCalculatedDocument() override;
  // The number of the page of that layout showing the position.
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) override;
  DocumentLayout* CachedLayout() const { return cachedLayout_.get(); }
  // The document changed inside a batch (a table of contents' first pass put its entries in):
  // the cached layout no longer shows it.
  void ResetTemporaryLayout() override { DiscardCachedLayout(); }
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  // A helper server with this server's owner is made over the model (its initialisation
  // registers that server's own layout service there); the answer is the model's service.
  std::shared_ptr<IDocumentLayoutService> CreateLayoutServiceForModel(
      CustomDocumentModel* documentModel) override;
  // The helper's service leaves the model and the helper is freed; nothing for a model this
  // service made no helper for.
  void RemoveLayoutServiceForModel(CustomDocumentModel* documentModel) override;
  void DiscardCachedLayout() override;
  // Stops listening to the model (before the service leaves it).
  void Unsubscribe();
  // How many helper servers are alive.
  size_t HelperServerCount() const { return helperServers_.size(); }

 protected:
  // The whole document laid out by the print layout's printer (inside the brackets above).
  virtual std::unique_ptr<DocumentLayout> CalculateDocumentLayout();

 private:
  InnerRichTextDocumentServer* server_;
  DocumentModel* documentModel_;
  // The measurer of the cached layout, through the provider the layout was made with.
  std::shared_ptr<IBoxMeasurerProvider> measurer_;
  std::unique_ptr<DocumentLayout> cachedLayout_;
  std::map<CustomDocumentModel*, std::unique_ptr<InnerRichTextDocumentServer>> helperServers_;
  uint64_t token_ = 0;
  bool subscribed_ = false;
};

}  // namespace qv::wp

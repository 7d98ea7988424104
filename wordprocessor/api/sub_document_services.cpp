// The sub-document's exports of a range (plain text, RTF, WordprocessingML bytes) through a
// temporary copy of the selected content, and the list operations it hands to its paragraph
// collection.
#include <algorithm>
#include <memory>

#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {
// The copy manager's host for the exports: no view, no control to pass notifications to.
class ExportCopyHost : public IRichTextControl {
 public:
  RichTextView* ActiveView() const override { return nullptr; }
};

ExportCopyHost& SharedExportCopyHost() {
  // One host serves all exports. It is built on the first call and lives until the program ends,
  // so the raw pointer given to each copy manager stays valid for as long as the manager does.
  static ExportCopyHost host;
  return host;
}
}  // namespace

std::unique_ptr<SelectionRangeCollection> NativeSubDocument::CreateSelectionRanges(
    const NativeDocumentRange& range) const {
  // A null result stands for nothing to export. The three exporters test for it and return an
  // empty string or vector without building a copy manager.
  if (range.Length() <= 0) return nullptr;
  // The start goes through NormalizeLogPosition, while the end is clipped separately below because
  // it may lie one further. With a document end of 9, an end of 30 is cut to 10, and a start of 4
  // then gives length 6.
  const int32_t start = NormalizeLogPosition(range.NormalizedStart().LogPosition());
  // The final paragraph mark may be selected: the end reaches one past it at most.
  const int32_t end =
      std::min(range.NormalizedEnd().LogPosition(), pieceTable_->DocumentEndLogPosition() + 1);
  // A second test is needed because moving the ends can leave nothing of a range that was not
  // empty at the first one.
  if (end - start <= 0) return nullptr;
  return std::make_unique<SelectionRangeCollection>(start, end - start);
}

std::unique_ptr<CopySelectionManager> NativeSubDocument::CreateCopySelectionManager() const {
  // Each export gets a manager of its own, owned by the caller. The three settings below are made
  // here so that text, RTF and WordprocessingML copy the selected content by the same rules.
  auto manager = std::make_unique<CopySelectionManager>(&SharedExportCopyHost());
  manager->FixLastParagraph = true;
  manager->AllowCopyWholeFieldResult = true;
  manager->DefaultPropertiesCopyOptions = wp::DefaultPropertiesCopyOptions::Always;
  return manager;
}

core::String NativeSubDocument::GetText(const NativeDocumentRange& range) {
  // The default options live until the end of this full expression, which is long enough because
  // the other overload has finished with them by the time it returns its string.
  return GetText(range, RichTextTextFragmentOptions());
}

core::String NativeSubDocument::GetText(const NativeDocumentRange& range,
                                        const RichTextTextFragmentOptions& options) {
  // Validity of the sub-document and of the range is checked before the range is read; the other
  // two exporters keep the same order.
  CheckValid(this);
  CheckDocumentRange(range);
  const std::unique_ptr<SelectionRangeCollection> ranges = CreateSelectionRanges(range);
  if (!ranges) return {};
  // The manager is a temporary that lasts until the export has returned. The ranges are held by
  // the local pointer and the options by the caller, so both outlive the call that borrows them.
  return CreateCopySelectionManager()->GetPlainText(pieceTable_, *ranges, &options, nullptr);
}

core::String NativeSubDocument::GetRtfText(const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  const std::unique_ptr<SelectionRangeCollection> ranges = CreateSelectionRanges(range);
  if (!ranges) return {};
  RtfDocumentExporterOptions options;
  // CreateSelectionRanges lets the stretch reach over the final paragraph mark, so the exporter is
  // told here not to write that mark out. The options are a local object lent to the exporter for
  // this one call.
  options.SetExportFinalParagraphMark(ExportFinalParagraphMark::Never);
  return CreateCopySelectionManager()->GetRtfText(pieceTable_, *ranges, true, true, &options);
}

std::vector<uint8_t> NativeSubDocument::GetOpenXmlBytes(const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  const std::unique_ptr<SelectionRangeCollection> ranges = CreateSelectionRanges(range);
  // An empty range gives no bytes at all, not a package without content, so a caller has to test
  // for an empty vector before loading the result.
  if (!ranges) return {};
  return CreateCopySelectionManager()->GetOpenXmlBytes(pieceTable_, *ranges, nullptr);
}

// Bookmarks and hyperlinks. A range's stretch is taken from its normalized start, so a range
// made end first covers the same text as one made start first.

std::shared_ptr<IRichTextBookmark> NativeSubDocument::CreateBookmark(int32_t start, int32_t length,
                                                                     const core::String& name) {
  CheckValid(this);
  // CreatePosition refuses a negative start before the collection sees it, while the length is
  // passed on as given. The position object is a temporary that stays alive until Create returns.
  return bookmarks_->Create(*CreatePosition(start), length, name);
}

std::shared_ptr<IRichTextBookmark> NativeSubDocument::CreateBookmark(
    const NativeDocumentRange& range, const core::String& name) {
  CheckValid(this);
  CheckDocumentRange(range);
  // The start and length must come from the same normalized view: for a range made from 10 to 6,
  // the stretch begins at 6, not at 10.
  return bookmarks_->Create(range.NormalizedStart(), range.Length(), name);
}

void NativeSubDocument::SelectBookmark(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  CheckValid(this);
  bookmarks_->Select(bookmark);
}

void NativeSubDocument::RemoveBookmark(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  CheckValid(this);
  bookmarks_->Remove(bookmark);
}

std::shared_ptr<IRichTextHyperlink> NativeSubDocument::CreateHyperlink(int32_t start,
                                                                       int32_t length) {
  CheckValid(this);
  // As with bookmarks, the start is checked and resolved by CreatePosition, and the length goes to
  // the collection unchanged.
  return hyperlinks_->Create(*CreatePosition(start), length);
}

std::shared_ptr<IRichTextHyperlink> NativeSubDocument::CreateHyperlink(
    const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  return hyperlinks_->Create(range.NormalizedStart(), range.Length());
}

void NativeSubDocument::RemoveHyperlink(const std::shared_ptr<IRichTextHyperlink>& hyperlink) {
  CheckValid(this);
  hyperlinks_->Remove(hyperlink);
}

// Lists.

void NativeSubDocument::AddParagraphsToList(const NativeDocumentRange& range,
                                            const std::shared_ptr<IRichTextNumberingList>& list,
                                            int32_t levelIndex) {
  CheckValid(this);
  CheckDocumentRange(range);
  // The range is checked against this sub-document here; the list and the level index are handed
  // to the paragraph collection as they came.
  paragraphs_->AddParagraphsToList(range, list, levelIndex);
}

void NativeSubDocument::AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                                           const std::shared_ptr<IRichTextNumberingList>& list,
                                           int32_t levelIndex) {
  paragraphs_->AddParagraphToList(paragraph, list, levelIndex);
}

}  // namespace qv::wp

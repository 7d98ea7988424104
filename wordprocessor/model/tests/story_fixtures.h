// A test-only model and story over the simple ones: the story supplies the members the
// full story adds, the model answers the structure notifications (forwarding them to the
// deferred run lists), splits the listed runs by character set at its last EndUpdate,
// records the changes applied to run ranges, and switches font substitution on.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/custom_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp::test {

// A table cell as far as the stories ask: where it ends and whether it continues a
// vertical merge.
class TestCell : public CustomTableCell {
 public:
  TestCell(int32_t endParagraphIndex, bool continueVerticalMerging)
      : endParagraphIndex_(endParagraphIndex), continueVerticalMerging_(continueVerticalMerging) {}
  bool IsContinueVerticalMerging() const override { return continueVerticalMerging_; }
  int32_t GetEndParagraphIndexCore() const override { return endParagraphIndex_; }

 private:
  int32_t endParagraphIndex_;
  bool continueVerticalMerging_;
};

// A paragraph that a test can place in a cell.
class CellParagraph : public SimpleParagraph {
 public:
  using SimpleParagraph::SimpleParagraph;
  CustomTableCell* GetCellCore() const override { return cell_; }
  bool IsInCell() const override { return cell_ != nullptr; }
  void SetCell(CustomTableCell* cell) { cell_ = cell; }

 private:
  CustomTableCell* cell_ = nullptr;
};

class StoryPieceTable : public SimplePieceTable {
 public:
  using SimplePieceTable::SimplePieceTable;
  int32_t DocumentStartLogPosition() const override { return 0; }
  int32_t DocumentEndLogPosition() const override {
    const SimpleParagraph* last = Paragraphs().Last();
    return last ? last->EndLogPosition() : 0;
  }
  bool IsEmpty() const override {
    return Paragraphs().Count() <= 1 &&
           (Paragraphs().Count() == 0 || Paragraphs().First()->IsEmpty());
  }
  void AddPieceTables(std::vector<CustomPieceTable*>& result, bool) override {
    result.push_back(this);
  }
  bool CanEditRange(int32_t, int32_t) override { return true; }
  void ResetParagraphs(int32_t, int32_t) override {}
  std::unique_ptr<SimpleParagraph> CreateParagraph() override {
    return std::make_unique<CellParagraph>(this);
  }
  std::unique_ptr<DeleteContentOperation> CreateDeleteContentOperation() override {
    if (failContentDeletion) throw RichTextException(u"deletion refused");
    return std::make_unique<DeleteContentOperation>(this);
  }
  // Makes every content deletion fail, to test steps that fail part-way.
  bool failContentDeletion = false;
  // Places the paragraph in the cell (null: outside tables).
  void SetCell(int32_t paragraphIndex, CustomTableCell* cell) {
    static_cast<CellParagraph*>(Paragraphs().GetItem(paragraphIndex))->SetCell(cell);
  }
};

// A second story kind (a header, as far as merging cares).
class StoryContentType : public ContentTypeBase {
 public:
  using ContentTypeBase::ContentTypeBase;
  bool IsMain() const override { return false; }
  bool IsHeader() const override { return true; }
  void FixLastParagraphOfLastSection(int32_t) override {}
};

class StoryModel : public SimpleDocumentModel {
 public:
  struct AppliedChange {
    DocumentModelChangeActions Actions;
    int32_t First, Last;
  };

  explicit StoryModel(bool useFontSubstitution = false)
      : useFontSubstitution_(useFontSubstitution) {
    CreateModel();
    InsertFirstParagraphAndSection();
  }
  ~StoryModel() override { DestroyModel(); }

  void InsertFirstParagraphAndSection() {
    UnsafeEditor().InsertFirstParagraph(MainPieceTable());
    UnsafeEditor().InsertFirstSection();
  }
  // Clears the document and gives it its first paragraph and section again.
  void Reset() {
    ClearDocument();
    InsertFirstParagraphAndSection();
  }

  StoryPieceTable* Main() const { return static_cast<StoryPieceTable*>(MainPieceTable()); }
  // A further story with its first paragraph.
  StoryPieceTable* AddStory() {
    auto* contentType = new StoryContentType(this);  // the content-type list owns it
    auto* story = static_cast<StoryPieceTable*>(contentType->PieceTable());
    UnsafeEditor().InsertFirstParagraph(story);
    return story;
  }

  bool GetUseFontSubstitution() const override { return useFontSubstitution_; }
  void SetUseFontSubstitution(bool value) { useFontSubstitution_ = value; }
  void SetSetContentMode(bool value) { setContentMode_ = value; }

  RichTextDocumentFormat AutodetectDocumentFormat(const core::String&, bool) override {
    return RichTextDocumentFormat::Undefined;
  }
  void ApplyChanges(CustomPieceTable*, DocumentModelChangeType, int32_t, int32_t) override {}
  void ApplyChangesCore(CustomPieceTable*, DocumentModelChangeActions actions, int32_t first,
                        int32_t last) override {
    if (recordChanges) applied.push_back({actions, first, last});
  }
  void ApplySectionFormatting(int32_t, int32_t, SectionPropertyModifierBase*) override {}
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override {
    return std::make_unique<StoryPieceTable>(this, contentType);
  }
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return 0; }
  std::vector<CustomPieceTable*> GetPieceTables(bool includeUnreferenced) override {
    std::vector<CustomPieceTable*> result =
        SimpleDocumentModel::GetPieceTables(includeUnreferenced);
    for (ContentTypeBase* contentType : ContentTypes())
      if (contentType != ContentType()) result.push_back(contentType->PieceTable());
    return result;
  }

  DocumentSettings* Settings() const { return settings_.get(); }
  DocumentEncryptionProperties* EncryptionProperties() const { return encryption_.get(); }

  // The run lists that follow structure changes, as the full model keeps them.
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {}
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunInserted(CustomPieceTable* p, int32_t a, int32_t b, int32_t c, int32_t d) override {
    ForEachList([&](SortedRunIndexCollection& l) { l.OnRunInserted(p, a, b, c, d); });
  }
  void OnRunRemoved(CustomPieceTable* p, int32_t a, int32_t b, int32_t c, int32_t d) override {
    ForEachList([&](SortedRunIndexCollection& l) { l.OnRunRemoved(p, a, b, c, d); });
  }
  void OnRunSplit(CustomPieceTable* p, int32_t a, int32_t b, int32_t c) override {
    ForEachList([&](SortedRunIndexCollection& l) { l.OnRunSplit(p, a, b, c); });
  }
  void OnRunJoined(CustomPieceTable* p, int32_t a, int32_t b, int32_t c, int32_t d) override {
    ForEachList([&](SortedRunIndexCollection& l) { l.OnRunJoined(p, a, b, c, d); });
  }
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

  std::vector<AppliedChange> applied;
  bool recordChanges = false;
  int operationsCompleted = 0;

 protected:
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override {
    auto deferred = std::make_unique<SimpleDocumentModelDeferredChanges>(this);
    deferred->SetIsSetContentMode(setContentMode_);
    return deferred;
  }
  void CreateDocumentSettings() override {
    settings_ = std::make_unique<DocumentSettings>(this);
    encryption_ = std::make_unique<DocumentEncryptionProperties>(this);
  }
  void DisposeDocumentObjects() override {
    settings_.reset();
    SimpleDocumentModel::DisposeDocumentObjects();
  }
  // The listed runs split by character set, highest first, before the update closes.
  void OnLastEndUpdateCore() override {
    if (SimpleDocumentModelDeferredChanges* deferred = DeferredChanges()) {
      for (const auto& [pieceTable, list] : deferred->RunIndicesForSplit()) {
        const std::vector<int32_t> indices = list->Indices();
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
          static_cast<SimplePieceTable*>(pieceTable)->SplitTextRunByCharset(*it);
      }
    }
    SimpleDocumentModel::OnLastEndUpdateCore();
  }
  void OnHistoryOperationCompleted(void*, EventArgs&) override { ++operationsCompleted; }
  void OnHistoryModifiedChanged(void*, EventArgs&) override {}

 private:
  template <typename F>
  void ForEachList(F f) {
    if (SimpleDocumentModelDeferredChanges* deferred = DeferredChanges())
      for (const auto& entry : deferred->RunIndicesForSplit()) f(*entry.second);
  }

  bool useFontSubstitution_;
  bool setContentMode_ = false;
  std::unique_ptr<DocumentSettings> settings_;
  std::unique_ptr<DocumentEncryptionProperties> encryption_;
};

// The texts of the story's runs (structural runs by their buffer character), for
// comparisons.
inline std::vector<core::String> RunTexts(const SimplePieceTable& story) {
  std::vector<core::String> texts;
  for (int32_t i = 0; i < story.Runs().Count(); ++i) texts.push_back(story.GetRunNonEmptyText(i));
  return texts;
}

// The story's text, structural runs by their buffer characters.
inline core::String StoryText(const SimplePieceTable& story) {
  core::String text;
  for (int32_t i = 0; i < story.Runs().Count(); ++i) text += story.GetRunNonEmptyText(i);
  return text;
}

inline std::vector<int32_t> ParagraphLengths(const SimplePieceTable& story) {
  std::vector<int32_t> lengths;
  for (int32_t i = 0; i < story.Paragraphs().Count(); ++i)
    lengths.push_back(story.Paragraphs().GetItem(i)->Length());
  return lengths;
}

}  // namespace qv::wp::test

// A test-only full model over full stories (bookmarks, permissions, sections with their
// settings): the structure notifications the later model adds do nothing here, change
// ranges are recorded, and text is added through the stories' own commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp::test {

// Paragraphs "p0" ... of the main story, two to a section: `count` sections, the later
// ones copies of the first (sharing its header and footer slots).
inline std::vector<Section*> SplitIntoSections(DocumentModel& model, int32_t count) {
  auto* story = static_cast<PieceTable*>(model.MainPart());
  for (int32_t i = 0; i < 2 * count; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"p" + core::U16(std::to_string(i)));
  }
  auto* first = static_cast<Section*>(model.Sections()->Items(0));
  first->SetLastParagraphIndex(1);
  std::vector<Section*> result{first};
  for (int32_t i = 1; i < count; ++i) {
    std::unique_ptr<CustomSection> section = model.CreateSection();
    section->CopyFrom(*first);
    section->SetFirstParagraphIndex(2 * i);
    section->SetLastParagraphIndex(2 * i + 1);
    result.push_back(static_cast<Section*>(section.get()));
    model.Sections()->Add(std::move(section));
  }
  return result;
}

class FullModel : public DocumentModel {
 public:
  FullModel() { CreateModel(); }
  ~FullModel() override { DestroyModel(); }

  PieceTable* Main() const { return static_cast<PieceTable*>(MainPieceTable()); }
  Section* GetSection(int32_t index) const {
    return static_cast<Section*>(Sections()->Items(index));
  }
  // The text of a story (structural marks are not text).
  static String Text(const SimplePieceTable& story) {
    String text;
    for (int32_t i = 0; i < story.Runs().Count(); ++i) text += story.GetRunText(i);
    return text;
  }
  // Paragraphs of the given texts at the end of the story (the first fills the last
  // paragraph).
  // The main story's last section grows with it (the structure notifications that keep
  // sections in step come with the later model).
  void AppendParagraphs(PieceTable* story, const std::vector<String>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), texts[i]);
    }
    if (story == Main() && Sections()->Count() > 0)
      Sections()
          ->Items(Sections()->Count() - 1)
          ->SetLastParagraphIndex(story->Paragraphs().Count() - 1);
  }
  Bookmark* AddBookmark(PieceTable* story, int32_t start, int32_t end, const String& name) {
    auto bookmark = std::make_unique<Bookmark>(story, start, end);
    bookmark->SetName(name);
    Bookmark* result = bookmark.get();
    story->AddBookmarkCore(std::move(bookmark));
    return result;
  }
  RangePermission* AddPermission(PieceTable* story, int32_t start, int32_t end,
                                 const String& userName = {}) {
    auto permission = std::make_unique<RangePermission>(story, start, end);
    permission->SetUserName(userName);
    RangePermission* result = permission.get();
    story->AddRangePermissionCore(std::move(permission));
    return result;
  }

  RichTextDocumentFormat AutodetectDocumentFormat(const core::String&, bool) override {
    return RichTextDocumentFormat::Undefined;
  }
  void ApplyChanges(CustomPieceTable*, DocumentModelChangeType, int32_t, int32_t) override {}
  void ApplyChangesCore(CustomPieceTable*, DocumentModelChangeActions actions, int32_t first,
                        int32_t last) override {
    lastActions = actions;
    lastRange = {first, last};
  }
  void ApplySectionFormatting(int32_t, int32_t, SectionPropertyModifierBase*) override {}
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override {
    return std::make_unique<PieceTable>(this, contentType);
  }
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return 0; }

  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {}
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

  DocumentModelChangeActions lastActions;
  std::pair<int32_t, int32_t> lastRange{-1, -1};

 protected:
  void OnHistoryOperationCompleted(void*, EventArgs&) override {}
  void OnHistoryModifiedChanged(void*, EventArgs&) override {}
};

}  // namespace qv::wp::test

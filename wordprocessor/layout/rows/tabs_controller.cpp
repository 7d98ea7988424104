// The tabs controller.
#include "wordprocessor/layout/rows/tabs_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/text/case_mapping.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/layout_rows.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Starts with an empty set so that GetNextTab, which does not check for null, works before any
// paragraph has begun.
TabsController::TabsController() : tabs_(std::make_unique<TabFormattingInfo>()) {}
TabsController::~TabsController() = default;

// Must run before tabs are asked for in a paragraph: it sets the model that supplies default
// widths and unit conversion, and drops tabs left from the paragraph before.
void TabsController::BeginParagraph(SimpleParagraph& paragraph) {
  paragraph_ = &paragraph;
  pieceTable_ = paragraph.PieceTable();
  documentModel_ = dynamic_cast<DocumentModel*>(paragraph.PieceTable()->DocumentModel());
  ClearLastTabPosition();
  ObtainTabs(paragraph);
}

void TabsController::ObtainTabs(SimpleParagraph& paragraph) {
  tabs_ = paragraph.GetTabs();
  if (!tabs_) tabs_ = std::make_unique<TabFormattingInfo>();
  // In a hanging paragraph outside a list the left indent acts as a tab stop too, so a tab on the
  // first line can reach the text's edge. The merge result is unsorted and is therefore refilled
  // into a TabFormattingInfo.
  if (paragraph.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging &&
      !paragraph.IsInList()) {
    TabFormattingInfo indent;
    indent.Add(TabInfo::Create(paragraph.LeftIndent()));
    std::unique_ptr<TabFormattingInfoWithoutSort> merged = tabs_->Merge(indent);
    auto result = std::make_unique<TabFormattingInfo>();
    result->AddRange(*merged);
    tabs_ = std::move(result);
  }
  singleDecimalTabInTable_ = tabs_->Count() == 1 &&
                             tabs_->GetItem(0).Alignment == RichTextTabAlignmentType::Decimal &&
                             paragraph.IsInCell();
}

TabInfo TabsController::GetNextTab(int32_t position) const {
  if (const std::optional<TabInfo> next = tabs_->FindNextTab(position)) return *next;
  const int32_t width =
      documentModel_ ? documentModel_->GetDocumentSettings().DefaultTabWidth() : 0;
  // The next multiple strictly beyond the position: with a width of 720, both 720 and 750 give
  // 1440. Without a positive width the position itself is returned.
  const int32_t stop = width > 0 ? width * (position / width + 1) : position;
  return TabInfo::CreateDefault(stop);
}

// The stack holds box indices, so an index at or past the count names a box that is gone. At most
// one entry is dropped per call.
void TabsController::UpdateLastTabPosition(int32_t boxCount) {
  if (!tabStack_.empty() && tabStack_.back() >= boxCount) tabStack_.pop_back();
}

int32_t TabsController::TabLayoutPosition(const TabInfo& tab) const {
  return documentModel_ ? tab.GetLayoutPosition(*documentModel_->ToDocumentLayoutUnitConverter())
                        : tab.Position;
}

bool TabsController::IsTabPositionBehindParagraphRight(const TabInfo& tab) const {
  // True when the stop lies at or left of the paragraph's right edge. Stops count from the
  // column's left, while ParagraphRight is already a position in the layout.
  return ParagraphRight >= TabLayoutPosition(tab) + ColumnLeft;
}

// Keeps text after the tab from passing the right edge: with an edge of 5000, text ending at 4900
// and a width of 300, just 100 is given. A stop beyond the edge is not limited. The result can be
// negative, which callers raise to 0.
int32_t TabsController::AdjustAlignedTabWidth(const TabInfo& tab, int32_t width,
                                              int32_t lastRight) const {
  if (IsTabPositionBehindParagraphRight(tab) && lastRight + width > ParagraphRight)
    return ParagraphRight - lastRight;
  return width;
}

int32_t TabsController::LastNonSpaceBoxIndex(const BoxCollection& boxes, int32_t from) {
  for (int32_t i = boxes.Count() - 1; i >= std::max(from, 0); --i)
    if (!boxes.Items(i)->IsSpaceBox()) return i;
  return from - 1;
}

// Settles the width of the latest tab once the text after it is known, since centred, right and
// decimal tabs depend on that text. The tab is taken off the stack even when the result is 0. A
// negative index stands for a tab without a box, which uses the first stop and shifts the row's
// text instead.
int32_t TabsController::CalcLastTabWidth(SimpleRow& row, GdiBoxMeasurer& measurer) {
  if (tabStack_.empty()) return 0;
  BoxCollection& boxes = row.Boxes();
  const int32_t index = tabStack_.back();
  tabStack_.pop_back();
  TabSpaceBox* box = index >= 0 && index < boxes.Count()
                         ? dynamic_cast<TabSpaceBox*>(boxes.Items(index))
                         : nullptr;
  if (index >= 0 && !box) return 0;
  const TabInfo tab = box ? box->TabInfo : (tabs_->Count() > 0 ? tabs_->GetItem(0) : TabInfo());
  const int32_t stop = TabLayoutPosition(tab) + ColumnLeft;
  const int32_t last = LastNonSpaceBoxIndex(boxes, index);
  const int32_t lastRight = last >= 0 ? boxes.Items(last)->Bounds.Right : row.Bounds.Left;
  int32_t width = 0;
  switch (tab.Alignment) {
    case RichTextTabAlignmentType::Left:
      return 0;
    case RichTextTabAlignmentType::Center: {
      const int32_t left = box ? box->Bounds.Left : row.Bounds.Left;
      // For a tab still without width at 1000, text ending at 1400 and a stop at 2000 this gives
      // 800, so the text runs from 1800 to 2200 around the stop.
      const auto centred =
          static_cast<int32_t>(std::trunc((lastRight - left) / 2.0 + stop - lastRight));
      width = std::max(0, AdjustAlignedTabWidth(tab, centred, lastRight));
      break;
    }
    case RichTextTabAlignmentType::Right:
      // Text ending at 1400 with a stop at 2000 gives 600; text already past the stop gives 0.
      width = std::max(0, stop - lastRight);
      break;
    case RichTextTabAlignmentType::Decimal: {
      const int32_t point =
          FindDecimalPointPosition(boxes, index + 1, last, row.Bounds.Left, pieceTable_, measurer);
      width = std::max(0, AdjustAlignedTabWidth(tab, stop - point, lastRight));
      break;
    }
  }
  if (box) {
    box->Bounds.Right = box->Bounds.Left + width;
    // The order counts: the leader count needs the new width, and caching needs the count.
    box->LeaderCount = CalculateLeaderCount(*box, pieceTable_);
    CacheLeader(*box, pieceTable_, measurer);
  } else {
    row.TextOffset += width;
  }
  return width;
}

// Finds where the number's whole part ends, either at a decimal separator or at the first
// character after a digit that is neither a digit nor a group separator. With "." and "," as
// separators, "1,234.50" is measured up to "1,234" and "12 kg" up to "12".
int32_t TabsController::FindDecimalPointPosition(const BoxCollection& boxes, int32_t from,
                                                 int32_t to, int32_t rowLeft,
                                                 CustomPieceTable* pieceTable,
                                                 GdiBoxMeasurer& measurer) const {
  const auto startsWith = [](const core::String& text, size_t at, const core::String& what) {
    // An empty separator matches nothing, and the length test comes before the substring is taken.
    return !what.empty() && text.size() - at >= what.size() &&
           platform::text::EqualsIgnoreCase(core::StringView(text).substr(at, what.size()), what);
  };
  // Kept across boxes, so a number split over several boxes still counts as one.
  bool digitSeen = false;
  for (int32_t k = std::max(from, 0); k <= to; ++k) {
    const Box& box = *boxes.Items(k);
    const core::String text = box.GetText(pieceTable);
    for (size_t c = 0; c < text.size(); ++c) {
      bool found = startsWith(text, c, NumberDecimalSeparator);
      if (!found && digitSeen && !(text[c] >= u'0' && text[c] <= u'9') &&
          !startsWith(text, c, NumberGroupSeparator))
        found = true;
      if (found) {
        if (c == 0) return box.Bounds.Left;
        return box.Bounds.Left +
               measurer.MeasureText(text.substr(0, c), box.GetFontInfo(pieceTable)).Width;
      }
      if (text[c] >= u'0' && text[c] <= u'9') digitSeen = true;
    }
  }
  // Without a decimal point the text's right end is aligned, as at a right tab; with no text it is
  // the row's left.
  return to >= 0 ? boxes.Items(to)->Bounds.Right : rowLeft;
}

char16_t TabsController::GetTabLeaderCharacter(RichTextTabLeaderType leader) {
  switch (leader) {
    case RichTextTabLeaderType::MiddleDots:
      return u'\u00B7';
    case RichTextTabLeaderType::Hyphens:
      return u'-';
    case RichTextTabLeaderType::Underline:
    case RichTextTabLeaderType::ThickLine:
      return u'_';
    case RichTextTabLeaderType::EqualSign:
      return u'=';
    default:
      return u'.';
  }
}

int32_t TabsController::GetTabLeaderCharacterWidth(const TabSpaceBox& box,
                                                   CustomPieceTable* pieceTable) {
  const FontInfo& font = box.GetFontInfo(pieceTable);
  // The cases must match those of GetTabLeaderCharacter, or the count would be worked out for a
  // different character from the one drawn.
  switch (box.TabInfo.Leader) {
    case RichTextTabLeaderType::MiddleDots:
      return font.MiddleDotWidth();
    case RichTextTabLeaderType::Hyphens:
      return font.DashWidth();
    case RichTextTabLeaderType::Underline:
    case RichTextTabLeaderType::ThickLine:
      return font.UnderscoreWidth();
    case RichTextTabLeaderType::EqualSign:
      return font.EqualSignWidth();
    default:
      return font.DotWidth();
  }
}

int32_t TabsController::CalculateLeaderCount(const TabSpaceBox& box, CustomPieceTable* pieceTable) {
  // -1 marks a tab without a leader, while 0 means one too narrow for a single character. A width
  // of 100 with characters of 30 gives 3.
  if (box.TabInfo.Leader == RichTextTabLeaderType::None) return -1;
  return box.Bounds.Width() / std::max(1, GetTabLeaderCharacterWidth(box, pieceTable));
}

void TabsController::CacheLeader(const TabSpaceBox& box, CustomPieceTable* pieceTable,
                                 GdiBoxMeasurer& measurer) {
  if (box.LeaderCount <= 0) return;
  try {
    const core::String text(static_cast<size_t>(box.LeaderCount),
                            GetTabLeaderCharacter(box.TabInfo.Leader));
    measurer.GetTextViewInfo(text, box.GetFontInfo(pieceTable));
  } catch (...) {
    // A leader that cannot be measured is drawn without its cached glyphs.
  }
}

}  // namespace qv::wp

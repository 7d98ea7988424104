// The ruler's drags of section column edges, column gaps and the top and bottom margins.
// The ruler hands a command its snapshot of the section and the signed drag distance; the
// command changes the snapshot for the preview (GetNewSection) or writes it back into the
// section holding the selection's end as one undo step.
#pragma once

#include <cstdint>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

class Section;
class SectionProperties;

class ChangeColumnSizeCommand : public RichTextCommand {
 public:
  // The default tab width is the document's, read now: no column is made that narrow.
  ChangeColumnSizeCommand(IRichTextControl* control, int32_t offset, int32_t columnIndex,
                          SectionProperties* sectionProperties);
  QV_WP_COMMAND_CLASS(ChangeColumnSizeCommand, None,
                      u"sqeRichTextCommandChangeColumnSizeMenuCaption",
                      u"sqeRichTextCommandChangeColumnSizeDescription", {})
  // Editable, a section at the selection's end that may be edited, the Sections capability.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  // Applies the drag to the snapshot and returns it; unchanged when a test fails.
  virtual SectionProperties& GetNewSection(SectionProperties& properties) = 0;

 protected:
  int32_t Offset() const { return offset_; }
  int32_t ColumnIndex() const { return columnIndex_; }
  int32_t DefaultTabWidth() const { return defaultTabWidth_; }

 private:
  int32_t offset_;
  int32_t columnIndex_;
  SectionProperties* sectionProperties_;
  int32_t defaultTabWidth_;
};

#define QV_WP_RULER_COMMAND(ClassName)                                        \
  class ClassName : public ChangeColumnSizeCommand {                          \
   public:                                                                    \
    using ChangeColumnSizeCommand::ChangeColumnSizeCommand;                   \
    SectionProperties& GetNewSection(SectionProperties& properties) override; \
  };
// The right edge of a column of individual width; a positive offset moves it left.
QV_WP_RULER_COMMAND(ChangeColumnWidthCommand)
QV_WP_RULER_COMMAND(ChangeWidthEqualWidthColumnsByRightCommand)
// The left edge; a positive offset moves it left.
QV_WP_RULER_COMMAND(ChangeColumnSizeByLeftCommand)
QV_WP_RULER_COMMAND(ChangeWidthEqualWidthColumnsByLeftCommand)
// The gap after a column as a whole; a positive offset moves it right.
QV_WP_RULER_COMMAND(MoveColumnCommand)
// The top and bottom margins' boundaries; a positive offset moves them up.
QV_WP_RULER_COMMAND(ChangeSectionHeightByTopCommand)
QV_WP_RULER_COMMAND(ChangeSectionHeightByBottomCommand)
#undef QV_WP_RULER_COMMAND

}  // namespace qv::wp

// A document of two paragraphs, "abc" and "def", all selected, under the command tests'
// control; the value forms are answered by a dialog's logic the test drives, accepted when
// its OK succeeds with a change, as the dialog window does.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {

class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture() : story(static_cast<wp::PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"abc\rdef");
  }
  // After the test's own formatting: laid out, no history, everything selected.
  void Ready() {
    control.View().Print();
    control.Model().History()->Clear();
    control.Model().GetSelection()->SetInterval(0, story->DocumentEndLogPosition());
  }
  wp::Paragraph& P(int32_t index) {
    return *static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(index));
  }
  wp::TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        wp::DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  int32_t UndoSteps() { return control.Model().History()->Count(); }
  float UnitsPerInch() { return control.Model().GetUnitConverter()->InchesToModelUnitsF(1); }
  // Runs the form's command with `answer` as the dialog: it returns whether OK closed it.
  void Answer(const std::function<bool(wp::ICommandUIState&)>& answer) {
    control.FillValueForm = [&, answer](wp::ICommandUIState& state) {
      control.AcceptForms = answer(state);
    };
  }

  wp::CommandsTestControl control;
  wp::PieceTable* story;
};

}  // namespace qv::apps::docs

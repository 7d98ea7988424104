// Widening a copied range over the fields it cuts.
#include <gtest/gtest.h>

#include "wordprocessor/model/fields/copy_fields_operation.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace copy_fields_operation_test {

using test::StoryModel;
using test::StoryPieceTable;
using test::StoryText;

struct WideningCase {
  const char* name;
  int32_t start, end;  // first and last character of the copied range
  bool allowWholeResult;
  bool innerInCodeView;
  int32_t expectedStart, expectedEnd;
};

TEST(CopyFieldsOperationTest, ARangeCuttingAFieldGrowsToWholeFieldsOutToTheOutermost) {
  //                      0         1         2         3
  //                      0123456789012345678901234567890123
  const core::String kText = u"xx {code} outer {in}ner\u203A tail\u203A yy\r";
  const WideningCase cases[] = {
      {"inner result to outer result widens to the inner field only", 21, 26, false, false, 16,
       26},
      {"inner result to after outer widens to the outer field", 21, 31, false, false, 3, 31},
      {"strictly inside a code copies plain text", 5, 6, false, false, 5, 6},
      {"exactly the whole result takes the whole field", 20, 22, false, false, 16, 23},
      {"exactly the whole result stays when whole results are allowed", 20, 22, true, false, 20,
       22},
      {"a field shown as code never has its whole result taken", 20, 22, false, true, 20, 22},
      {"ending inside a code reaches the field's last run", 0, 5, false, false, 0, 29},
      {"the whole field stays as it is", 3, 29, false, false, 3, 29},
  };
  for (const WideningCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertText(0, u"xx code outer inner tail yy");
    Field* outer = story->CreateFieldWithResult(3, 7, false, 17);
    Field* inner = story->CreateFieldWithResult(16, 18, false, 3);
    ASSERT_EQ(StoryText(*story), kText);
    ASSERT_EQ(inner->Parent(), outer);
    outer->SetIsCodeView(false);
    inner->SetIsCodeView(c.innerInCodeView);

    CopyFieldsOperation operation(story, story);
    EXPECT_EQ(operation.GetUpdateFieldOperationType(), UpdateFieldOperationType::Copy);
    operation.SetAllowCopyWholeFieldResult(c.allowWholeResult);
    // Forward and backward ranges widen alike; a backward one keeps its direction.
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "forward" : "backward");
      RunInfo range(story);
      range.Start = DocumentModelPosition::FromLogPosition(story, forward ? c.start : c.end);
      range.End = DocumentModelPosition::FromLogPosition(story, forward ? c.end : c.start);
      operation.RecalculateRunInfo(range);
      // Whole positions, not only log positions.
      EXPECT_EQ(range.NormalizedStart(),
                DocumentModelPosition::FromLogPosition(story, c.expectedStart));
      EXPECT_EQ(range.NormalizedEnd(), DocumentModelPosition::FromLogPosition(story, c.expectedEnd));
      EXPECT_EQ((forward ? range.Start : range.End).LogPosition, c.expectedStart);
    }
  }
}

}  // namespace copy_fields_operation_test
}  // namespace qv::wp

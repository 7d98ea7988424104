#include <gtest/gtest.h>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/editing/selection_based_operations.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using test::NumberingModel;

// Asks the deletion which editing options it follows.
class MergeChoiceProbe : public DeleteParagraphOperation {
 public:
  using DeleteParagraphOperation::DeleteParagraphOperation;
  bool Content() const { return MergeParagraphsContent(); }
  bool FirstStyle() const { return MergeUseFirstParagraphStyle(); }
};

TEST(ModelOptions, TheFullModelOwnsEveryGroupWithItsDefaults) {
  NumberingModel model;
  DocumentCapabilitiesOptions* capabilities = model.DocumentCapabilities();
  ASSERT_NE(capabilities, nullptr);
  EXPECT_TRUE(capabilities->TablesAllowed());
  EXPECT_EQ(model.GetFormattingMarkVisibilityOptions().TabCharacter(),
            RichTextFormattingMarkVisibility::Auto);
  EXPECT_TRUE(model.EditingOptions().MergeParagraphsContent());
  EXPECT_EQ(model.GetCopyPasteOptions().InsertOptions(),
            RichTextInsertOptions::MatchDestinationFormatting);
  EXPECT_TRUE(model.ClipboardFormatOptions().AllowRtf());
  EXPECT_EQ(model.GetFieldOptions().HighlightColor(), 0xFFC0C0C0u);
  EXPECT_EQ(model.MailMergeOptions().DataSource(), nullptr);
  EXPECT_EQ(model.GetDocumentSaveOptions().GetDefaultFormat(), RichTextDocumentFormat::Rtf);
  EXPECT_FALSE(model.LayoutOptions().PrintLayoutView().AllowTablesToExtendIntoMargins());
  EXPECT_EQ(model.DocumentImportOptions().GetOptions(RichTextDocumentFormat::Doc),
            &model.DocumentImportOptions().Doc());
  EXPECT_NE(model.DocumentExportOptions().GetOptions(RichTextDocumentFormat::Rtf), nullptr);
  EXPECT_EQ(model.GetBookmarkOptions().Color(), kBookmarkDefaultColor);
  EXPECT_EQ(model.GetRangePermissionOptions().HighlightBracketsColor(), 0xFFA4A000u);
  EXPECT_EQ(model.SearchOptions().RegExResultMaxGuaranteedLength(), 128);
  EXPECT_EQ(model.GetAuthenticationOptions().UserName(), u"");
  EXPECT_EQ(model.GetTableOptions().GridLines(), RichTextTableGridLinesVisibility::Auto);
  EXPECT_TRUE(model.GetAutoCorrectOptions().DetectUrls());
  EXPECT_FLOAT_EQ(model.BehaviorOptions().MaxZoomFactor(), 5.0f);
  EXPECT_TRUE(model.GetPrintingOptions().UpdateDocVariablesBeforePrint());
  EXPECT_TRUE(model.GetSpellCheckerOptions().AutoDetectDocumentCulture());
}

TEST(ModelOptions, TheUndoCapabilityChoosesTheHistory) {
  NumberingModel model;
  EXPECT_NE(dynamic_cast<RichTextDocumentHistory*>(model.History()), nullptr);
  model.DocumentCapabilities()->Numbering().SetBulleted(DocumentCapability::Hidden);
  DocumentHistory* before = model.History();
  EXPECT_EQ(model.History(), before);  // other capabilities keep the history
  model.DocumentCapabilities()->SetUndo(DocumentCapability::Hidden);
  EXPECT_NE(dynamic_cast<DisabledHistory*>(model.History()), nullptr);
  model.AddParagraphs(2);  // edits leave no undo steps
  EXPECT_FALSE(model.History()->CanUndo());
  DocumentCapabilitiesOptions allowed;
  model.SetDocumentCapabilities(&allowed);
  EXPECT_NE(dynamic_cast<RichTextDocumentHistory*>(model.History()), nullptr);
  EXPECT_EQ(model.DocumentCapabilities()->Numbering().Bulleted(), DocumentCapability::Default);
}

TEST(ModelOptions, LayoutAndTableChangesLayTheDocumentOutAgain) {
  NumberingModel model;
  const DocumentModelChangeActions relayout{A::Redraw,
                                            A::ResetAllPrimaryLayout,
                                            A::ResetSelectionLayout,
                                            A::ResetCaretInputPositionFormatting,
                                            A::ForceResetHorizontalRuler,
                                            A::ForceResetVerticalRuler};
  model.lastActions = {};
  model.LayoutOptions().DraftView().SetMatchHorizontalTableIndentsToTextEdge(true);
  EXPECT_EQ(model.lastActions, relayout);
  EXPECT_EQ(model.lastRange, (std::pair<int32_t, int32_t>(0, INT32_MAX)));

  model.lastActions = {};
  model.GetTableOptions().SetGridLines(RichTextTableGridLinesVisibility::Hidden);
  EXPECT_EQ(model.lastActions, relayout);

  model.lastActions = {};
  model.LayoutOptions().Reset();  // back to the defaults: again a change
  EXPECT_EQ(model.lastActions, relayout);
  model.lastActions = {};
  model.GetFieldOptions().SetHighlightMode(FieldsHighlightMode::Never);  // not layout
  EXPECT_EQ(model.lastActions, DocumentModelChangeActions{});
}

TEST(ModelOptions, BehaviourAndEditingOptionsReachTheModelAndTheDeletion) {
  NumberingModel model;
  EXPECT_TRUE(model.GetUseFontSubstitution());
  model.BehaviorOptions().SetUseFontSubstitution(false);
  EXPECT_FALSE(model.GetUseFontSubstitution());

  MergeChoiceProbe probe(model.MainPieceTable());
  EXPECT_TRUE(probe.Content());
  EXPECT_TRUE(probe.FirstStyle());
  model.EditingOptions().SetMergeParagraphsContent(false);
  model.EditingOptions().SetMergeUseFirstParagraphStyle(false);
  EXPECT_FALSE(probe.Content());
  EXPECT_FALSE(probe.FirstStyle());
}

}  // namespace
}  // namespace qv::wp

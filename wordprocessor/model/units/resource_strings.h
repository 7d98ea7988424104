// The word-processing engine's localisable texts: every name is registered with its
// default text in the engine's repository when the engine first needs one, and the
// engine reads a text through the repository whenever it shows or raises it, so a
// localizer's replacement takes effect at once.
#pragma once

#include "core/resource_strings.h"
#include "core/strings.h"

namespace qv::wp {

// The names, one constant each (the name's own text), in the two registration groups.
#define QV_WP_RESOURCE_NAMES_CAPTIONS(X)             \
  X(sqeRichTextFileFilterDescription_AllFiles)       \
  X(sqeRichTextFileFilterDescription_RtfFiles)       \
  X(sqeRichTextFileFilterDescription_OpenXmlFiles)   \
  X(sqeRichTextFileFilterDescription_TextFiles)      \
  X(sqeRichTextFileFilterDescription_HtmlFiles)      \
  X(sqeRichTextFileFilterDescription_DocFiles)       \
  X(sqeRichTextFileFilterDescription_BitmapFiles)    \
  X(sqeRichTextFileFilterDescription_JPEGFiles)      \
  X(sqeRichTextFileFilterDescription_PNGFiles)       \
  X(sqeRichTextFileFilterDescription_GifFiles)       \
  X(sqeRichTextFileFilterDescription_TiffFiles)      \
  X(sqeRichTextFileFilterDescription_EmfFiles)       \
  X(sqeRichTextFileFilterDescription_WmfFiles)       \
  X(sqeCurrentDocumentHyperlinkTooltip)              \
  X(sqeRichTextCaption_PageHeader)                   \
  X(sqeRichTextCaption_FirstPageHeader)              \
  X(sqeRichTextCaption_OddPageHeader)                \
  X(sqeRichTextCaption_EvenPageHeader)               \
  X(sqeRichTextCaption_PageFooter)                   \
  X(sqeRichTextCaption_FirstPageFooter)              \
  X(sqeRichTextCaption_OddPageFooter)                \
  X(sqeRichTextCaption_EvenPageFooter)               \
  X(sqeRichTextCaption_SameAsPrevious)               \
  X(sqeRichTextMsg_Loading)                          \
  X(sqeRichTextMsg_Saving)                           \
  X(sqeRichTextMsg_EncryptedFile)                    \
  X(sqeRichTextMsg_PicturesNotShown)                 \
  X(sqeRichTextMsg_PictureEmpty)                     \
  X(sqeRichTextMsg_PictureTooLarge)                  \
  X(sqeRichTextCaptionUnitPercent)                   \
  X(sqeRichTextCaptionUnitInches)                    \
  X(sqeRichTextCaptionUnitCentimeters)               \
  X(sqeRichTextCaptionUnitMillimeters)               \
  X(sqeRichTextCaptionUnitPoints)                    \
  X(sqeRichTextUnitsInches)                          \
  X(sqeRichTextUnitsCentimeters)                     \
  X(sqeRichTextUnitsMillimeters)                     \
  X(sqeRichTextUnitsPoints)                          \
  X(sqeRichTextUnitsPicas)                           \
  X(sqeRichTextUnitsPercent)                         \
  X(sqeRichTextToolTipFooter_ClickToFollowHyperlink) \
  X(sqeRichTextConfirmSaveDocumentWithPasswordProtection)

// Applies X to each name, so one list can serve different expansions. A new message needs a line
// here, which creates its constant, and a row in kMessages, which gives its default text; the
// compiler does not compare the two, so a name missing from one of them still builds. Every line
// but the last must end in a backslash with nothing after it. A // comment cannot be put inside
// the list, because lines are joined before comments are removed and it would swallow the names
// that follow. The group also holds search results and questions, despite the word Exception in
// their names.
#define QV_WP_RESOURCE_NAMES_MESSAGES(X)                                \
  X(sqeRichTextExceptionThrowInternalException)                         \
  X(sqeRichTextExceptionIsNotValid)                                     \
  X(sqeRichTextExceptionUnsupportedDocVersion)                          \
  X(sqeRichTextExceptionEncryptedFile)                                  \
  X(sqeRichTextExceptionStrictOpenXmlFile)                              \
  X(sqeRichTextExceptionUseDeletedStyleError)                           \
  X(sqeRichTextExceptionUseDeletedParagraphError)                       \
  X(sqeRichTextExceptionUseDeletedFieldError)                           \
  X(sqeRichTextExceptionUseDeletedSectionError)                         \
  X(sqeRichTextExceptionUseDeletedBookmarkError)                        \
  X(sqeRichTextExceptionUseDeletedHyperlinkError)                       \
  X(sqeRichTextExceptionUseDeletedTableError)                           \
  X(sqeRichTextExceptionUseDeletedTableRowError)                        \
  X(sqeRichTextExceptionUseDeletedTableCellError)                       \
  X(sqeRichTextExceptionDocumentPositionDoesntMatchDocument)            \
  X(sqeRichTextExceptionUseInvalidDocument)                             \
  X(sqeRichTextExceptionUnsupportedFormatException)                     \
  X(sqeRichTextExceptionInvalidParentStyle)                             \
  X(sqeRichTextExceptionInvalidValueRange)                              \
  X(sqeRichTextExceptionInvalidDivisor)                                 \
  X(sqeRichTextExceptionInvalidTabStop)                                 \
  X(sqeRichTextExceptionVariableDeletedOrMissed)                        \
  X(sqeRichTextExceptionTopBottomSectionMarginsTooLarge)                \
  X(sqeRichTextExceptionLeftRightSectionMarginsTooLarge)                \
  X(sqeRichTextExceptionInvalidNumberingListIndex)                      \
  X(sqeRichTextExceptionInvalidImageFile)                               \
  X(sqeRichTextExceptionSearchComplete)                                 \
  X(sqeRichTextExceptionSearchInForwardDirectionComplete)               \
  X(sqeRichTextExceptionSearchInBackwardDirectionComplete)              \
  X(sqeRichTextExceptionSearchInSelectionComplete)                      \
  X(sqeRichTextExceptionContinueSearchFromBeginningQuestion)            \
  X(sqeRichTextExceptionContinueSearchFromEndQuestion)                  \
  X(sqeRichTextExceptionContinueSearchInRemainderQuestion)              \
  X(sqeRichTextExceptionSearchItemNotFound)                             \
  X(sqeRichTextExceptionReplacementsCount)                              \
  X(sqeRichTextExceptionErrorLinkDeletedStyle)                          \
  X(sqeRichTextExceptionIncorrectNumericFieldFormat)                    \
  X(sqeRichTextExceptionSyntaxErrorInFieldPattern)                      \
  X(sqeRichTextExceptionUnmatchedQuotesInFieldPattern)                  \
  X(sqeRichTextExceptionUnknownSwitchArgument)                          \
  X(sqeRichTextExceptionUnexpectedEndOfFormula)                         \
  X(sqeRichTextExceptionMissingOperator)                                \
  X(sqeRichTextExceptionZeroDivide)                                     \
  X(sqeRichTextExceptionBookmarkCreationFailing)                        \
  X(sqeRichTextExceptionDuplicateBookmark)                              \
  X(sqeRichTextExceptionIncorrectPattern)                               \
  X(sqeRichTextExceptionDocumentProtectionInvalidPassword)              \
  X(sqeRichTextExceptionSelectBookmarkError)                            \
  X(sqeRichTextExceptionCantResetDefaultProperties)                     \
  X(sqeRichTextExceptionNoTocEntriesFound)                              \
  X(sqeRichTextExceptionNumberingListNotInListCollection)               \
  X(sqeRichTextExceptionParagraphStyleNameAlreadyExists)                \
  X(sqeRichTextExceptionCannotInsertShapeIntoTextBox)                   \
  X(sqeRichTextExceptionSelectionShouldContainAtLeastOneCharacter)      \
  X(sqeRichTextExceptionCurrentSelectionAndSpecifiedSelectionIntersect) \
  X(sqeRichTextExceptionSelectionShouldIncludeNotMoreThanOneRow)        \
  X(sqeRichTextExceptionFirstCellContinuesVerticalMerge)                \
  X(sqeRichTextExceptionPartiallySelectedCells)                         \
  X(sqeRichTextExceptionLastCellContinuesVerticalMerge)                 \
  X(sqeRichTextExceptionSelectionExtendsOutsideTable)                   \
  X(sqeRichTextExceptionEmptyCollection)                                \
  X(sqeRichTextExceptionSpecifiedSelectionsIntersect)                   \
  X(sqeRichTextExceptionRangeCannotBeEmpty)                             \
  X(sqeRichTextExceptionOutOfRange)                                     \
  X(sqeRichTextExceptionCannotRemoveCaret)

// Turns a name into a constant whose value is its own spelling. The # operator makes a narrow
// literal of the name, and joining it to u"" makes the whole literal UTF-16: sqeRichTextUnitsPicas
// becomes a StringView constant of that name holding u"sqeRichTextUnitsPicas". Code that uses the
// constants gets a compile error for a misspelt name, where a misspelt literal would build and
// miss its entry at run time. With inline, all source files that include this header share one
// object per name. The view refers to a literal, which lasts as long as the program.
#define QV_WP_DECLARE_RESOURCE_NAME(name) inline constexpr core::StringView name = u"" #name;
// Each X(name) in the list expands to one complete declaration, semicolon included, so the lists
// need no separators and these two lines need no semicolon. Both groups declare into the same
// namespace, so a name that appears twice, within a list or across the two, is a redefinition
// error here. Renaming an entry changes the constant and its text together, but not the row in the
// table of default texts, which spells the name out as a literal; that row has to be renamed in
// the same change or the lookup no longer matches it.
QV_WP_RESOURCE_NAMES_CAPTIONS(QV_WP_DECLARE_RESOURCE_NAME)
QV_WP_RESOURCE_NAMES_MESSAGES(QV_WP_DECLARE_RESOURCE_NAME)
#undef QV_WP_DECLARE_RESOURCE_NAME

// The engine's repository, with both groups and the editing commands' texts registered.
core::ResourceStringRepository& ResourceStrings();

// The current text of a resource string.
inline core::String GetResString(core::StringView name) {
  // The first call in the program also builds and fills the repository, so no set-up call is
  // needed before it. Since the result is returned by value, a caller that stores it keeps the
  // text of that moment; to follow a later replacement, call again instead of caching. Only the
  // name is passed, so markers come back unfilled: sqeRichTextExceptionInvalidValueRange gives
  // "The value must be between %s and %s." by default, and the caller puts in the two bounds. A
  // replacement text should therefore keep the same markers in the same order as the default.
  return ResourceStrings().Get(name);
}

}  // namespace qv::wp

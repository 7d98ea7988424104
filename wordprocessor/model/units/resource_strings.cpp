// Default texts of the word-processing engine's resource strings.
#include "wordprocessor/model/units/resource_strings.h"

#include <iterator>

#include "wordprocessor/model/editing/command_captions.h"

namespace qv::wp {

namespace {

// Captions, unit names and suffixes, file-dialog filter descriptions.
const core::ResourceStringEntry kCaptions[] = {
    {u"sqeRichTextFileFilterDescription_AllFiles", u"All Files"},
    {u"sqeRichTextFileFilterDescription_RtfFiles", u"Rich Text Format"},
    {u"sqeRichTextFileFilterDescription_OpenXmlFiles", u"Word Document"},
    {u"sqeRichTextFileFilterDescription_TextFiles", u"Text Files"},
    {u"sqeRichTextFileFilterDescription_HtmlFiles", u"HyperText Markup Language Format"},
    {u"sqeRichTextFileFilterDescription_DocFiles", u"Word 97-2003 Document"},
    {u"sqeRichTextFileFilterDescription_BitmapFiles", u"Windows Bitmap"},
    {u"sqeRichTextFileFilterDescription_JPEGFiles", u"JPEG File Interchange Format"},
    {u"sqeRichTextFileFilterDescription_PNGFiles", u"Portable Network Graphics"},
    {u"sqeRichTextFileFilterDescription_GifFiles", u"Graphics Interchange Format"},
    {u"sqeRichTextFileFilterDescription_TiffFiles", u"Tag Image File Format"},
    {u"sqeRichTextFileFilterDescription_EmfFiles", u"Microsoft Enhanced Metafile"},
    {u"sqeRichTextFileFilterDescription_WmfFiles", u"Windows Metafile"},
    {u"sqeCurrentDocumentHyperlinkTooltip", u"Current Document"},
    {u"sqeRichTextCaption_PageHeader", u"Header"},
    {u"sqeRichTextCaption_FirstPageHeader", u"First Page Header"},
    {u"sqeRichTextCaption_OddPageHeader", u"Odd Page Header"},
    {u"sqeRichTextCaption_EvenPageHeader", u"Even Page Header"},
    {u"sqeRichTextCaption_PageFooter", u"Footer"},
    {u"sqeRichTextCaption_FirstPageFooter", u"First Page Footer"},
    {u"sqeRichTextCaption_OddPageFooter", u"Odd Page Footer"},
    {u"sqeRichTextCaption_EvenPageFooter", u"Even Page Footer"},
    {u"sqeRichTextCaption_SameAsPrevious", u"Same as Previous"},
    {u"sqeRichTextMsg_Loading", u"Loading..."},
    {u"sqeRichTextMsg_Saving", u"Saving..."},
    {u"sqeRichTextMsg_EncryptedFile", u"Encrypted files are not currently supported"},
    // Why pictures of the document shown are drawn as grey boxes (the reasons, joined).
    {u"sqeRichTextMsg_PicturesNotShown",
     u"Some pictures of this document cannot be shown and are drawn as grey boxes: %s."},
    // Two of those reasons.
    {u"sqeRichTextMsg_PictureEmpty", u"the picture is empty"},
    {u"sqeRichTextMsg_PictureTooLarge", u"the picture is too large to show at this size"},
    {u"sqeRichTextCaptionUnitPercent", u"Percent"},
    {u"sqeRichTextCaptionUnitInches", u"Inches"},
    {u"sqeRichTextCaptionUnitCentimeters", u"Centimeters"},
    {u"sqeRichTextCaptionUnitMillimeters", u"Millimeters"},
    {u"sqeRichTextCaptionUnitPoints", u"Points"},
    {u"sqeRichTextUnitsInches", u"\""},
    {u"sqeRichTextUnitsCentimeters", u" cm"},
    {u"sqeRichTextUnitsMillimeters", u" mm"},
    {u"sqeRichTextUnitsPoints", u" pt"},
    {u"sqeRichTextUnitsPicas", u" pi"},
    {u"sqeRichTextUnitsPercent", u"%"},
    {u"sqeRichTextToolTipFooter_ClickToFollowHyperlink", u"Click to follow link"},
    {u"sqeRichTextConfirmSaveDocumentWithPasswordProtection",
     u"This document is password protected. Saving it in a format other than a Word "
     u"document will result in the loss of this protection. Do you want to continue?"},
};

// Messages of errors and of the search.
const core::ResourceStringEntry kMessages[] = {
    {u"sqeRichTextExceptionThrowInternalException", u"An internal error occurred"},
    {u"sqeRichTextExceptionIsNotValid", u"'%s' is not a valid value for '%s'"},
    {u"sqeRichTextExceptionUnsupportedDocVersion",
     u"Only MS Word 97 and later versions are supported"},
    {u"sqeRichTextExceptionEncryptedFile", u"Encrypted files are not currently supported"},
    {u"sqeRichTextExceptionStrictOpenXmlFile",
     u"This document is saved as Strict Open XML, which QV Office cannot open. Open it in the "
     u"program that made it and save it as a Word Document (.docx), then open that copy."},
    {u"sqeRichTextExceptionUseDeletedStyleError", u"Error: using deleted style"},
    {u"sqeRichTextExceptionUseDeletedParagraphError", u"Error: using deleted paragraph"},
    {u"sqeRichTextExceptionUseDeletedFieldError", u"Error: using field paragraph"},
    {u"sqeRichTextExceptionUseDeletedSectionError", u"Error: using deleted section"},
    {u"sqeRichTextExceptionUseDeletedBookmarkError", u"Error: using deleted bookmark"},
    {u"sqeRichTextExceptionUseDeletedHyperlinkError", u"Error: using deleted hyperlink"},
    {u"sqeRichTextExceptionUseDeletedTableError", u"Error: using deleted table"},
    {u"sqeRichTextExceptionUseDeletedTableRowError", u"Error: using deleted table row"},
    {u"sqeRichTextExceptionUseDeletedTableCellError", u"Error: using deleted table cell"},
    {u"sqeRichTextExceptionDocumentPositionDoesntMatchDocument",
     u"Error: specified document position or range belongs to other document or subdocument"},
    {u"sqeRichTextExceptionUseInvalidDocument", u"Error: this document is no longer valid"},
    {u"sqeRichTextExceptionUnsupportedFormatException", u"File format is not supported"},
    {u"sqeRichTextExceptionInvalidParentStyle",
     u"Error: invalid parent style assignment caused circular reference"},
    {u"sqeRichTextExceptionInvalidValueRange", u"The value must be between %s and %s."},
    {u"sqeRichTextExceptionInvalidDivisor", u"The divisor must be greater than zero."},
    {u"sqeRichTextExceptionInvalidTabStop", u"This is not a valid tab stop."},
    {u"sqeRichTextExceptionVariableDeletedOrMissed",
     u"The document variable has been deleted or is missing."},
    {u"sqeRichTextExceptionTopBottomSectionMarginsTooLarge",
     u"The top and bottom margins are too large for the page height in this section."},
    {u"sqeRichTextExceptionLeftRightSectionMarginsTooLarge",
     u"The left and right margins are too large for the page width in this section."},
    {u"sqeRichTextExceptionInvalidNumberingListIndex",
     u"NumberingListIndex refers to a list that does not exist."},
    {u"sqeRichTextExceptionInvalidImageFile", u"The file is not a valid image."},
    {u"sqeRichTextExceptionSearchComplete", u"The search is complete."},
    {u"sqeRichTextExceptionSearchInForwardDirectionComplete",
     u"The end of the document has been reached."},
    {u"sqeRichTextExceptionSearchInBackwardDirectionComplete",
     u"The beginning of the document has been reached."},
    {u"sqeRichTextExceptionSearchInSelectionComplete", u"The search of the selection is complete."},
    {u"sqeRichTextExceptionContinueSearchFromBeginningQuestion",
     u"Do you want to continue searching from the beginning of the document?"},
    {u"sqeRichTextExceptionContinueSearchFromEndQuestion",
     u"Do you want to continue searching from the end of the document?"},
    {u"sqeRichTextExceptionContinueSearchInRemainderQuestion",
     u"Do you want to search the remainder of the document?"},
    {u"sqeRichTextExceptionSearchItemNotFound", u"The search item was not found."},
    {u"sqeRichTextExceptionReplacementsCount", u"%s replacements were made."},
    {u"sqeRichTextExceptionErrorLinkDeletedStyle", u"Error: cannot link deleted style"},
    {u"sqeRichTextExceptionIncorrectNumericFieldFormat",
     u"Error: number cannot be represented in the specified format."},
    {u"sqeRichTextExceptionSyntaxErrorInFieldPattern", u"Syntax Error, %s."},
    {u"sqeRichTextExceptionUnmatchedQuotesInFieldPattern",
     u"Error: pattern string contains unmatched quotes."},
    {u"sqeRichTextExceptionUnknownSwitchArgument", u"Error! Unknown switch argument."},
    {u"sqeRichTextExceptionUnexpectedEndOfFormula", u"!Unexpected end of formula."},
    {u"sqeRichTextExceptionMissingOperator", u"!Missing operator."},
    {u"sqeRichTextExceptionZeroDivide", u"!Zero divide."},
    {u"sqeRichTextExceptionBookmarkCreationFailing", u"The bookmark cannot be created here."},
    {u"sqeRichTextExceptionDuplicateBookmark", u"A bookmark with this name already exists."},
    {u"sqeRichTextExceptionIncorrectPattern", u"The pattern is not valid."},
    {u"sqeRichTextExceptionDocumentProtectionInvalidPassword", u"The password is incorrect."},
    {u"sqeRichTextExceptionSelectBookmarkError",
     u"The bookmark cannot be selected: it belongs to another part of the document."},
    {u"sqeRichTextExceptionCantResetDefaultProperties", u"Can not reset default style settings."},
    {u"sqeRichTextExceptionNoTocEntriesFound", u"No table of contents entries found."},
    {u"sqeRichTextExceptionNumberingListNotInListCollection",
     u"The numbering list does not belong to the document's list collection."},
    {u"sqeRichTextExceptionParagraphStyleNameAlreadyExists",
     u"A paragraph style with this name already exists."},
    {u"sqeRichTextExceptionCannotInsertShapeIntoTextBox",
     u"A shape cannot be inserted into a text box."},
    {u"sqeRichTextExceptionSelectionShouldContainAtLeastOneCharacter",
     u"The selection must contain at least one character."},
    {u"sqeRichTextExceptionCurrentSelectionAndSpecifiedSelectionIntersect",
     u"The current selection and the specified selection intersect."},
    {u"sqeRichTextExceptionSelectionShouldIncludeNotMoreThanOneRow",
     u"The selection must not include more than one row."},
    {u"sqeRichTextExceptionFirstCellContinuesVerticalMerge",
     u"The first cell continues a vertical merge."},
    {u"sqeRichTextExceptionPartiallySelectedCells", u"Some cells are only partially selected."},
    {u"sqeRichTextExceptionLastCellContinuesVerticalMerge",
     u"The last cell continues a vertical merge."},
    {u"sqeRichTextExceptionSelectionExtendsOutsideTable",
     u"The selection extends outside the table."},
    {u"sqeRichTextExceptionEmptyCollection", u"The collection is empty."},
    {u"sqeRichTextExceptionSpecifiedSelectionsIntersect", u"The specified selections intersect."},
    {u"sqeRichTextExceptionRangeCannotBeEmpty", u"The range cannot be empty."},
    {u"sqeRichTextExceptionOutOfRange",
     u"Index was out of range. Must be non-negative and less than the size of the selection "
     u"collection."},
    {u"sqeRichTextExceptionCannotRemoveCaret", u"The caret cannot be removed."},
};

}  // namespace

// Builds the repository inside a function-local static, so a constructor of another static object
// can call this during start-up and still find the texts registered, whatever order the source
// files are initialised in. At exit the order reverses: a static object whose construction
// finished after this one is destroyed before it and may still read texts in its destructor, while
// one finished earlier must not. The reference is not const because replacements of the default
// texts go into this same repository, which GetResString then reads.
core::ResourceStringRepository& ResourceStrings() {
  // Registered once, on first use; gone when the program ends.
  struct Registered {
    // Declared as a member so that it is fully constructed before the constructor body below
    // starts registering into it. It lives inside the static object, so references handed out by
    // this function stay valid until static objects are destroyed at program exit. Callers may
    // therefore keep the reference, but they do not own the repository.
    core::ResourceStringRepository Repository;
    // Doing the registration in a constructor ties it to the creation of the static object, so no
    // separate "already registered" flag is needed and no caller can see a repository with half of
    // its groups. If a registration throws, the object does not count as created: its repository
    // is destroyed, the exception reaches the caller, and the next call starts again with an empty
    // repository.
    Registered() {
      // The count comes from the array's type, so adding a row to the table needs no change here;
      // a table of three rows would pass 3. This works while the table is a real array in view of
      // this line: std::size does not compile for a plain pointer. The table has static storage,
      // so its rows exist for the whole run of the program.
      Repository.Register(kCaptions, std::size(kCaptions));
      // Goes into the same repository as the captions, so the two tables share one set of names,
      // and a new row needs a name that neither table uses yet. Equal texts under different names
      // are separate entries: sqeRichTextMsg_EncryptedFile and sqeRichTextExceptionEncryptedFile
      // start with the same sentence, and a localizer has to replace both. Texts with %s are
      // registered with the marker still in them, to be filled in after the lookup.
      Repository.Register(kMessages, std::size(kMessages));
      // The repository is passed as an argument because the static object is still under
      // construction at this point. Code reached from here must use that argument and must not
      // call ResourceStrings() or GetResString(): entering the initialisation of the same static
      // again from within it is undefined behaviour, and in practice tends to deadlock or abort.
      RegisterCommandResourceStrings(Repository);
    }
  };
  // The language runs this initialisation once, when control first reaches it. If several threads
  // make the first call together, one registers the texts and the others wait here until it has
  // finished. That guard covers the construction alone, not later calls made on the returned
  // repository. Later calls pass this line without registering again, so replaced texts are not
  // reset to their defaults.
  static Registered registered;
  // Hands out the member, not a copy, so a replacement made through one caller's reference is seen
  // by the next lookup of every other caller.
  return registered.Repository;
}

}  // namespace qv::wp

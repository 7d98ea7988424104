// The undoable property objects of a section: each holds the index of one section value
// in its cache and records every change of it as one history item, with the change
// actions that tell the layout what to redo.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

// Bound to the model's main story, starting at the cache's default item. A setter of a
// value out of its range raises the argument error naming the property; setting the
// current value records nothing.
template <typename T>
class SectionPropertiesBase : public RichTextIndexBasedObject<T> {
 public:
  // A null model is let through: the base class then receives a null story, where calling
  // MainPart() on the null pointer would be undefined behaviour.
  explicit SectionPropertiesBase(CustomDocumentModel* documentModel)
      : RichTextIndexBasedObject<T>(documentModel ? documentModel->MainPart() : nullptr) {}

 protected:
  // The caller reads the current value first and passes it in, so the comparison runs before the
  // base class is involved. V is deduced from both current and value, which must therefore have
  // the same type: an int32_t next to an int16_t does not compile. The core argument is not called
  // here but handed on as it is.
  template <typename V, typename Core>
  void SetValue(const V& current, const V& value, Core core) {
    // With a left margin of 1440, setting 1440 again ends here, while 720 goes on to
    // SetPropertyValue. Without this test an equal value would reach the base class like a real
    // change.
    if (current == value) return;
    // The this-> is required. The base class depends on T, so an unqualified SetPropertyValue
    // would not be looked up in it and the template would not compile once used.
    this->SetPropertyValue(core, value);
  }
};

// Each property has three parts: a getter that reads through Info(), a public setter, and a
// protected virtual Core method that receives the info to write and returns the change actions.
// The class has no data members of its own, so a new margin value needs a field in MarginsInfo as
// well as these three parts. The other classes below follow the same pattern.
class SectionMargins : public SectionPropertiesBase<MarginsInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  // Info() is asked on every call and nothing is kept here, so the result follows the info the
  // object stands on at that moment. No this-> is needed, because the base is a concrete
  // specialization and not a dependent one.
  int32_t Left() const { return Info().Left; }
  void SetLeft(int32_t value);
  int32_t Right() const { return Info().Right; }
  void SetRight(int32_t value);
  int32_t Top() const { return Info().Top; }
  void SetTop(int32_t value);
  int32_t Bottom() const { return Info().Bottom; }
  void SetBottom(int32_t value);
  int32_t Gutter() const { return Info().Gutter; }
  void SetGutter(int32_t value);
  SectionGutterAlignment GutterAlignment() const { return Info().GutterAlignment; }
  void SetGutterAlignment(SectionGutterAlignment value);
  int32_t HeaderOffset() const { return Info().HeaderOffset; }
  void SetHeaderOffset(int32_t value);
  int32_t FooterOffset() const { return Info().FooterOffset; }
  void SetFooterOffset(int32_t value);

 protected:
  // The info type of the returned cache must be the template argument given to
  // SectionPropertiesBase, since the index held by the object has a meaning only in that cache.
  // The model comes in as an argument, so the choice does not rely on state of this class.
  UniqueItemsCache<MarginsInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  // This method is not told which property changed, so its answer has to do for a change of
  // whichever margin. A Core method below answers for its own property alone.
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  // Writes to the info passed in and not to the object, so calling it directly bypasses the
  // equality test of SetValue and the recording of the change. It is virtual so that a derived
  // class can replace the write or the returned actions of one property without touching the
  // public setter.
  virtual DocumentModelChangeActions SetLeftCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetRightCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetTopCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetBottomCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetGutterCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetGutterAlignmentCore(MarginsInfo& info,
                                                            SectionGutterAlignment value);
  virtual DocumentModelChangeActions SetHeaderOffsetCore(MarginsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetFooterOffsetCore(MarginsInfo& info, int32_t value);
};

// Setting Landscape leaves Width and Height as they are; callers that turn a page swap
// them through their setters.
class SectionPage : public SectionPropertiesBase<PageInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  // To turn a page, read both sizes before setting either. On a page of 100 by 200,
  // SetWidth(Height()) makes the width 200, and a following SetHeight(Width()) would then read 200
  // and not the old 100.
  int32_t Width() const { return Info().Width; }
  void SetWidth(int32_t value);
  int32_t Height() const { return Info().Height; }
  void SetHeight(int32_t value);
  // This is a stored flag and is not worked out from the sizes, so it can be true while Width() is
  // smaller than Height().
  bool Landscape() const { return Info().Landscape; }
  void SetLandscape(bool value);
  // Read from its own field: the getter does not compare the paper kind with the stored width and
  // height.
  RichTextPaperKind PaperKind() const { return Info().PaperKind; }
  void SetPaperKind(RichTextPaperKind value);

 protected:
  UniqueItemsCache<PageInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetWidthCore(PageInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetHeightCore(PageInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetLandscapeCore(PageInfo& info, bool value);
  virtual DocumentModelChangeActions SetPaperKindCore(PageInfo& info, RichTextPaperKind value);
};

// Two descriptions of the columns live side by side: the equal width flag with a count and a
// space, and the list for columns of unequal width. The getters return each as stored and none of
// them consults another, so a reader has to look at EqualWidthColumns() to know which description
// applies.
class SectionColumns : public SectionPropertiesBase<ColumnsInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  bool EqualWidthColumns() const { return Info().EqualWidthColumns; }
  void SetEqualWidthColumns(bool value);
  bool DrawVerticalSeparator() const { return Info().DrawVerticalSeparator; }
  void SetDrawVerticalSeparator(bool value);
  int32_t Space() const { return Info().Space; }
  void SetSpace(int32_t value);
  // As stored (a file may give 0 or less; ColumnsInfo::EffectiveColumnCount for arithmetic).
  int32_t ColumnCount() const { return Info().ColumnCount; }
  // The count is set apart from the list. Code that replaces the whole column layout sets the
  // list, the count, the flag and the space one after the other, as
  // SectionProperties::CopyToSection does between BeginUpdate and EndUpdate.
  void SetColumnCount(int32_t value);
  // The columns of unequal width, by value.
  ColumnInfoCollection GetColumns() const { return Info().Columns; }
  // Replaces the columns with the batch-update actions: no comparison beforehand, an
  // unchanged list records nothing.
  void SetColumns(ColumnInfoCollection value);

 protected:
  UniqueItemsCache<ColumnsInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  // SetColumns reports these actions too, because the list has no Core method of its own to return
  // narrower ones.
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetEqualWidthColumnsCore(ColumnsInfo& info, bool value);
  virtual DocumentModelChangeActions SetDrawVerticalSeparatorCore(ColumnsInfo& info, bool value);
  virtual DocumentModelChangeActions SetSpaceCore(ColumnsInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetColumnCountCore(ColumnsInfo& info, int32_t value);
};

// The values here are of several types, which is why SetValue is a template on the value type as
// well: flags, integers and enums go through the same comparison.
class SectionGeneralSettings : public SectionPropertiesBase<GeneralSectionInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  bool OnlyAllowEditingOfFormFields() const { return Info().OnlyAllowEditingOfFormFields; }
  void SetOnlyAllowEditingOfFormFields(bool value);
  bool DifferentFirstPage() const { return Info().DifferentFirstPage; }
  void SetDifferentFirstPage(bool value);
  // The getter does not look at DifferentFirstPage(); the paper source of the first page is a
  // setting of its own.
  int32_t FirstPagePaperSource() const { return Info().FirstPagePaperSource; }
  void SetFirstPagePaperSource(int32_t value);
  int32_t OtherPagePaperSource() const { return Info().OtherPagePaperSource; }
  void SetOtherPagePaperSource(int32_t value);
  // The type is written wp::TextDirection because the method has the same name: inside the class a
  // plain TextDirection would find the method and not the type. The setter and its Core method
  // need the prefix for the same reason.
  wp::TextDirection TextDirection() const { return Info().TextDirection; }
  void SetTextDirection(wp::TextDirection value);
  VerticalAlignment VerticalTextAlignment() const { return Info().VerticalTextAlignment; }
  void SetVerticalTextAlignment(VerticalAlignment value);
  RichTextSectionStartType StartType() const { return Info().StartType; }
  void SetStartType(RichTextSectionStartType value);

 protected:
  UniqueItemsCache<GeneralSectionInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetOnlyAllowEditingOfFormFieldsCore(GeneralSectionInfo& info,
                                                                         bool value);
  virtual DocumentModelChangeActions SetDifferentFirstPageCore(GeneralSectionInfo& info,
                                                               bool value);
  virtual DocumentModelChangeActions SetFirstPagePaperSourceCore(GeneralSectionInfo& info,
                                                                 int32_t value);
  virtual DocumentModelChangeActions SetOtherPagePaperSourceCore(GeneralSectionInfo& info,
                                                                 int32_t value);
  virtual DocumentModelChangeActions SetTextDirectionCore(GeneralSectionInfo& info,
                                                          wp::TextDirection value);
  virtual DocumentModelChangeActions SetVerticalTextAlignmentCore(GeneralSectionInfo& info,
                                                                  VerticalAlignment value);
  virtual DocumentModelChangeActions SetStartTypeCore(GeneralSectionInfo& info,
                                                      RichTextSectionStartType value);
};

class SectionPageNumbering : public SectionPropertiesBase<PageNumberingInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  int32_t ChapterHeaderStyle() const { return Info().ChapterHeaderStyle; }
  void SetChapterHeaderStyle(int32_t value);
  RichTextNumberingFormat NumberingFormat() const { return Info().NumberingFormat; }
  void SetNumberingFormat(RichTextNumberingFormat value);
  // One UTF-16 code unit, so a character that needs a surrogate pair, such as U+1F600, does not
  // fit.
  char16_t ChapterSeparator() const { return Info().ChapterSeparator; }
  void SetChapterSeparator(char16_t value);
  // Returned as stored, without regard to continuation; ask ContinueNumbering() to learn whether
  // the number is in use.
  int32_t FirstPageNumber() const { return Info().FirstPageNumber; }
  void SetFirstPageNumber(int32_t value);
  // Turning continuation off without a first page number also sets it to 1, in the same
  // index change.
  bool ContinueNumbering() const { return Info().GetContinueNumbering(); }
  // May change two values. With no first page number stored, passing false leaves
  // FirstPageNumber() at 1; with 5 stored, the 5 stays.
  void SetContinueNumbering(bool value);

 protected:
  UniqueItemsCache<PageNumberingInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetChapterHeaderStyleCore(PageNumberingInfo& info,
                                                               int32_t value);
  virtual DocumentModelChangeActions SetNumberingFormatCore(PageNumberingInfo& info,
                                                            RichTextNumberingFormat value);
  virtual DocumentModelChangeActions SetChapterSeparatorCore(PageNumberingInfo& info,
                                                             char16_t value);
  virtual DocumentModelChangeActions SetFirstPageNumberCore(PageNumberingInfo& info, int32_t value);
  // Receives the whole info, so it can write the first page number together with the continuation.
  // Two separate setter calls would make two changes, and undoing one of them would leave the
  // other in place.
  virtual DocumentModelChangeActions SetContinueNumberingCore(PageNumberingInfo& info, bool value);
};

class SectionLineNumbering : public SectionPropertiesBase<LineNumberingInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  int32_t Distance() const { return Info().Distance; }
  // Called on its own, each setter makes a change of its own. Put several calls between
  // BeginUpdate and EndUpdate when they belong together as one undo step.
  void SetDistance(int32_t value);
  int32_t StartingLineNumber() const { return Info().StartingLineNumber; }
  void SetStartingLineNumber(int32_t value);
  int32_t Step() const { return Info().Step; }
  void SetStep(int32_t value);
  // The restart enum is shared with SectionFootNote, so a value added for line numbers also
  // becomes possible for notes, and code that switches on it has to be checked in both places.
  RichTextLineNumberingRestart NumberingRestartType() const { return Info().NumberingRestartType; }
  void SetNumberingRestartType(RichTextLineNumberingRestart value);

 protected:
  UniqueItemsCache<LineNumberingInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetDistanceCore(LineNumberingInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetStartingLineNumberCore(LineNumberingInfo& info,
                                                               int32_t value);
  virtual DocumentModelChangeActions SetStepCore(LineNumberingInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetNumberingRestartTypeCore(
      LineNumberingInfo& info, RichTextLineNumberingRestart value);
};

// The footnote or endnote settings of a section.
class SectionFootNote : public SectionPropertiesBase<FootNoteInfo> {
 public:
  using SectionPropertiesBase::SectionPropertiesBase;
  FootNotePosition Position() const { return Info().Position; }
  void SetPosition(FootNotePosition value);
  // FormatCounterValue depends on this format, so the same note number can give a different text
  // after a change here.
  RichTextNumberingFormat NumberingFormat() const { return Info().NumberingFormat; }
  void SetNumberingFormat(RichTextNumberingFormat value);
  RichTextLineNumberingRestart NumberingRestartType() const { return Info().NumberingRestartType; }
  void SetNumberingRestartType(RichTextLineNumberingRestart value);
  int32_t StartingNumber() const { return Info().StartingNumber; }
  void SetStartingNumber(int32_t value);
  // The reference leads into the current info. Copy the text if it is needed after a later change
  // of this object, which may then stand on another info.
  const String& CustomMark() const { return Info().CustomMark; }
  void SetCustomMark(const String& value);

  // The note number in the numbering format, in English whatever the user's language;
  // empty outside the converter's range.
  String FormatCounterValue(int32_t value) const;

 protected:
  // Nothing declared in this class tells a footnote object from an endnote object, so this method
  // cannot pick a cache by kind; both come here.
  UniqueItemsCache<FootNoteInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  virtual DocumentModelChangeActions SetPositionCore(FootNoteInfo& info, FootNotePosition value);
  virtual DocumentModelChangeActions SetNumberingFormatCore(FootNoteInfo& info,
                                                            RichTextNumberingFormat value);
  virtual DocumentModelChangeActions SetNumberingRestartTypeCore(
      FootNoteInfo& info, RichTextLineNumberingRestart value);
  virtual DocumentModelChangeActions SetStartingNumberCore(FootNoteInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetCustomMarkCore(FootNoteInfo& info, const String& value);
};

}  // namespace qv::wp

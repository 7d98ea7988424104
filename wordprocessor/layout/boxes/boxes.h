// Every kind of box the formatter places in rows: text (plain, special, hyphen and
// layout-dependent), characters of detail rows, spaces, tabs, marks and breaks, list
// numbers and floating-object anchors; what each answers (visible, space, line break,
// white space), how it exports and which hit-test manager it asks for; and the box info of
// a list number. Mark boxes draw their mark in the run's font when it has the character,
// else in the document's default font.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::wp {

class FloatingObjectAnchorRun;

// The answers of a kind: visible, line break, space box, not white space.
#define QV_BOX_KIND(Class, visible, lineBreak, space, notWhite) \
  static Box* Create() {                                        \
    return new Class();                                         \
  }                                                             \
  BoxClass GetBoxClass() const override {                       \
    return &Create;                                             \
  }                                                             \
  bool IsVisible() const override {                             \
    return visible;                                             \
  }                                                             \
  bool IsLineBreak() const override {                           \
    return lineBreak;                                           \
  }                                                             \
  bool IsSpaceBox() const override {                            \
    return space;                                               \
  }                                                             \
  bool IsNotWhiteSpaceBox() const override {                    \
    return notWhite;                                            \
  }

// A stretch of non-space text of one run, measured as one piece.
class TextBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(TextBox, true, false, false, true)
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override { exporter.ExportTextBox(*this); }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateTextBoxHitTestManager(*this);
  }
};

// The text of a special text run.
class SpecialTextBox : public TextBox {
 public:
  QV_BOX_KIND(SpecialTextBox, true, false, false, true)
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportSpecialTextBox(*this);
  }
};

// The hyphen drawn at the end of a row where a word is broken.
class HyphenBox : public TextBox {
 public:
  QV_BOX_KIND(HyphenBox, true, false, false, true)
  core::String GetText(CustomPieceTable*) const override { return u"-"; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportHyphenBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateHyphenBoxHitTestManager(*this);
  }
};

// Text computed at layout time (a page number).
class LayoutDependentTextBox : public TextBox {
 public:
  QV_BOX_KIND(LayoutDependentTextBox, true, false, false, true)
  bool IsLayoutDependentTextBox() const override { return true; }
  core::String GetText(CustomPieceTable*) const override { return CalculatedText; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportLayoutDependentTextBox(*this);
  }
  core::String CalculatedText;
};

// One character of a detail row.
class CharacterBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(CharacterBox, true, false, false, true)
  DocumentLayoutDetailsLevel GetDetailsLevel() const override {
    return DocumentLayoutDetailsLevel::Character;
  }
  uint32_t HitTestAccuracy() const override { return 32; }
  void MoveVertically(int32_t deltaY) override {
    MultiPositionBox::MoveVertically(deltaY);
    OffsetVertically(TightBounds, deltaY);
  }
  void ExportTo(ISimpleDocumentLayoutExporter&) override {}
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateCharacterBoxHitTestManager(*this);
  }
  // A new box with the same bounds, tight bounds and positions; null for null.
  static CharacterBox* Clone(const CharacterBox* box);
  core::Rect TightBounds;
};

using CharacterBoxCollectionBase = BoxCollectionBase<CharacterBox>;
class CharacterBoxCollection : public CharacterBoxCollectionBase {
 public:
  void RegisterSuccessfulItemHitTest(IBoxHitTestCustomCalculator& calculator, CharacterBox* item) {
    calculator.SetHitCharacter(item);
  }
  void RegisterFailedItemHitTest(IBoxHitTestCustomCalculator& calculator) {
    calculator.SetHitCharacter(nullptr);
  }
};

// The font of a mark box: the run's font when it can draw the mark, else the run's
// formatting in the document's default font.
const FontInfo& GetMarkBoxFontInfo(const Box& box, CustomPieceTable* pieceTable, char16_t mark);

// Marks of several characters (spaces).
class CharacterMarkBox : public MultiPositionBox {
 public:
  virtual char16_t MarkCharacter() const = 0;
  const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const override {
    return GetMarkBoxFontInfo(*this, pieceTable, MarkCharacter());
  }
};

// Marks of one character.
class SingleCharacterMarkBox : public SinglePositionBox {
 public:
  virtual char16_t MarkCharacter() const = 0;
  const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const override {
    return GetMarkBoxFontInfo(*this, pieceTable, MarkCharacter());
  }
};

// Several spaces; MinWidth is their width before justification.
class SpaceBox : public CharacterMarkBox {
 public:
  QV_BOX_KIND(SpaceBox, false, false, true, false)
  char16_t MarkCharacter() const override { return u'\u00B7'; }
  bool HasSpaceBox() const override { return true; }
  int32_t MinWidth() const override { return minWidth_; }
  void SetMinWidth(int32_t value) override { minWidth_ = value; }
  void MoveVertically(int32_t deltaY) override {
    CharacterMarkBox::MoveVertically(deltaY);
    OffsetVertically(TightBounds, deltaY);
  }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportSpaceBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateSpaceBoxHitTestManager(*this);
  }
  core::Rect TightBounds;

 private:
  int32_t minWidth_ = 0;
};

// One space.
class SingleSpaceBox : public SingleCharacterMarkBox {
 public:
  QV_BOX_KIND(SingleSpaceBox, false, false, true, false)
  char16_t MarkCharacter() const override { return u'\u00B7'; }
  bool HasSpaceBox() const override { return true; }
  int32_t MinWidth() const override { return minWidth_; }
  void SetMinWidth(int32_t value) override { minWidth_ = value; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportSpaceBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateSpaceBoxHitTestManager(*this);
  }

 private:
  int32_t minWidth_ = 0;
};

// A tab; the tabs controller gives it its width, tab stop and leader count.
class TabSpaceBox : public SingleCharacterMarkBox {
 public:
  QV_BOX_KIND(TabSpaceBox, true, false, false, false)
  char16_t MarkCharacter() const override { return u'\u2192'; }
  bool IsTabSpaceBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportTabSpaceBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreateTabSpaceBoxHitTestManager(*this);
  }
  int32_t LeaderCount = -1;
  wp::TabInfo TabInfo;
};

class LineBreakBox : public SingleCharacterMarkBox {
 public:
  QV_BOX_KIND(LineBreakBox, false, true, true, true)
  char16_t MarkCharacter() const override { return u'\u2190'; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportLineBreakBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateLineBreakBoxHitTestManager(*this);
  }
};

class SeparatorBox : public SingleCharacterMarkBox {
 public:
  QV_BOX_KIND(SeparatorBox, false, false, false, false)
  char16_t MarkCharacter() const override { return u'|'; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportSeparatorBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateSeparatorMarkBoxHitTestManager(*this);
  }
};

class ParagraphMarkBox : public SingleCharacterMarkBox {
 public:
  QV_BOX_KIND(ParagraphMarkBox, false, true, true, true)
  char16_t MarkCharacter() const override { return u'\u00B6'; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportParagraphMarkBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateParagraphMarkBoxHitTestManager(*this);
  }
};

class SectionMarkBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(SectionMarkBox, false, true, false, true)
  bool IsSectionMarkBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportSectionMarkBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreateSectionMarkBoxHitTestManager(*this);
  }
};

class PageBreakBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(PageBreakBox, false, true, true, true)
  bool IsPageBreakBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportPageBreakBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreatePageBreakBoxHitTestManager(*this);
  }
};

class ColumnBreakBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(ColumnBreakBox, false, true, false, true)
  bool IsColumnBreakBox() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportColumnBreakBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreateColumnBreakBoxHitTestManager(*this);
  }
};

// A paragraph's list number. It has no model position: asking for one is the engine's
// internal error. Its font and colours are those of the paragraph's numeration.
class NumberingListBox : public MultiPositionBox {
 public:
  QV_BOX_KIND(NumberingListBox, true, false, false, true)
  bool IsHyperlinkSupported() const override { return false; }
  core::String GetText(CustomPieceTable*) const override { return NumberingListText; }
  DocumentModelPosition GetDocumentPosition(CustomPieceTable*, FormatterPosition) const override;
  FormatterPosition GetFirstFormatterPosition() const override;
  FormatterPosition GetLastFormatterPosition() const override;
  DocumentModelPosition GetFirstPosition(CustomPieceTable*) const override;
  DocumentModelPosition GetLastPosition(CustomPieceTable*) const override;
  const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const override;
  uint32_t GetUnderlineColorCore(CustomPieceTable* pieceTable) const override;
  uint32_t GetStrikeoutColorCore(CustomPieceTable* pieceTable) const override;
  RichTextUnderlineType GetFontUnderlineType(CustomPieceTable* pieceTable) const override;
  RichTextStrikeoutType GetFontStrikeoutType(CustomPieceTable* pieceTable) const override;
  uint32_t GetActualForeColor(CustomPieceTable* pieceTable, const TextColors& colors,
                              uint32_t backColor) const override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    AsDocumentLayoutExporter(exporter).ExportNumberingListBox(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return AsBoxHitTestCalculator(calculator).CreateNumberingListBoxHitTestManager(*this);
  }
  core::Rect InitialBounds;
  core::String NumberingListText;
  // The model's font-cache index of the font that draws the text when the level's font
  // lacks its character (a symbol font's bullet shown as the character it stands for); -1:
  // the level's font.
  int32_t SubstituteFontIndex = -1;
};

// A list number followed by its separator box (a tab or one space); holds a reference on it.
class NumberingListBoxWithSeparator : public NumberingListBox {
 public:
  QV_BOX_KIND(NumberingListBoxWithSeparator, true, false, false, true)
  Box* SeparatorBox() const { return separatorBox_.Get(); }
  void SetSeparatorBox(Box* box) { separatorBox_ = box; }
  void OffsetRunIndices(int32_t delta) override {
    NumberingListBox::OffsetRunIndices(delta);
    if (separatorBox_) separatorBox_->OffsetRunIndices(delta);
  }

 private:
  Counted<Box> separatorBox_;
};

// The place of a floating object's anchor character in its row: no size of its own.
class FloatingObjectAnchorBox : public SinglePositionBox {
 public:
  QV_BOX_KIND(FloatingObjectAnchorBox, true, false, false, true)
  bool IsFloatingObjectAnchorBox() const override { return true; }
  core::Rect ActualSizeBounds() const override { return actualSizeBounds_; }
  void SetActualSizeBounds(const core::Rect& value) { actualSizeBounds_ = value; }
  int32_t CalcAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }
  int32_t CalcBaseAscentAndFree(CustomPieceTable*) const override { return Bounds.Height(); }
  int32_t CalcDescent(CustomPieceTable*) const override { return 0; }
  int32_t CalcBaseDescent(CustomPieceTable*) const override { return 0; }
  void ExportTo(ISimpleDocumentLayoutExporter&) override {}
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator&) override {
    return nullptr;
  }
  // The anchor run, read from the story at the box's position the first time.
  FloatingObjectAnchorRun* GetFloatingObjectRun(CustomPieceTable* pieceTable);
  void SetFloatingObjectRun(FloatingObjectAnchorRun* run) { anchorRun_ = run; }
  FloatingObjectBox* GetFloatingObjectBox() const { return floatingObjectBox_.Get(); }
  void SetFloatingObjectBox(FloatingObjectBox* box) { floatingObjectBox_ = box; }
  // The object's box stands at the anchor's run: when runs before the paragraph come or go,
  // it moves with the anchor, or the page would look for the object where it no longer is.
  void OffsetRunIndices(int32_t delta) override {
    SinglePositionBox::OffsetRunIndices(delta);
    if (floatingObjectBox_) floatingObjectBox_->OffsetRunIndices(delta);
  }
  // Grows every rectangle of the box by `delta`, keeping their tops.
  void IncreaseHeight(int32_t delta);

  core::Rect ActualBounds;
  core::Rect ShapeBounds;
  core::Rect ContentBounds;

 private:
  core::Rect actualSizeBounds_;
  FloatingObjectAnchorRun* anchorRun_ = nullptr;
  Counted<FloatingObjectBox> floatingObjectBox_;
};

#undef QV_BOX_KIND

// The box info of a list number: it always raises its row to its height, in the box's font.
class NumberingListBoxInfo : public BoxInfo {
 public:
  bool ForceUpdateCurrentRowHeight() const override { return true; }
  const FontInfo& GetFontInfo(CustomPieceTable* pieceTable) const override;
};

}  // namespace qv::wp

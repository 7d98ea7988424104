// Pages: the common base with the designer's guide lines, the report page with the
// subreports that print it, the dialog page, the data page and the subreport list.
#pragma once

#include <memory>
#include <vector>

#include "reports/model/dialogs/dialog_peers.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/component.h"
#include "reports/model/views/dmp_styles.h"
#include "reports/model/views/fills_frames.h"

namespace qv::platform::components {
class StringList;
}
namespace qv::platform::graphics {
class Picture;
}

namespace qv::report {

class Band;
class DataSet;
class PictureView;
class Subreport;

enum class PrinterOrientation : uint8_t { poPortrait, poLandscape };
enum class DuplexMode : uint8_t { dmNone, dmVertical, dmHorizontal, dmSimplex };

// The base of all pages; it accepts child objects.
class Page : public Component {
 public:
  explicit Page(platform::components::Component* owner);
  ~Page() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::components::StringList& HGuides() const { return *hGuides_; }
  platform::components::StringList& VGuides() const { return *vGuides_; }
  // Draws nothing of its own; attached editors (the designer's) paint over the page.
  virtual void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                    long double offsetX, long double offsetY);
  // The page rectangle in device pixels that the editors paint over.
  core::Rect EditorArea(long double scaleX, long double scaleY, long double offsetX,
                        long double offsetY) const;
  virtual bool IsSupportsGuidlines() const { return false; }

 private:
  std::unique_ptr<platform::components::StringList> hGuides_;
  std::unique_ptr<platform::components::StringList> vGuides_;
};

// The subreports registered with a report page, in registration order (not owned), and
// which of them is active.
class SubreportsList {
 public:
  SubreportsList() = default;
  ~SubreportsList();
  SubreportsList(const SubreportsList&) = delete;
  SubreportsList& operator=(const SubreportsList&) = delete;

  void Add(Subreport* subreport);
  // Removes the first occurrence; an earlier removal keeps the active subreport active,
  // removing the active one makes the one before it active.
  void Remove(Subreport* subreport);
  // The subreport at the active index, or null when the index is out of range.
  Subreport* ActiveSubreport() const;
  // Its index (-1 when not registered); null makes the last one active.
  void SetActiveSubreport(Subreport* subreport);
  Subreport* GetLastSubreport() const;
  // Every subreport forgets its page; then the list is emptied.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  int32_t ActiveIndex() const { return activeSubreport_; }

 private:
  std::vector<Subreport*> list_;
  int32_t activeSubreport_ = 0;
};

// A printable page: paper in millimetres, margins, columns, a background picture and
// frame, the bands it holds and the subreports that print it. Width and Height follow
// the paper (one millimetre is 3.77953 units).
class ReportPage : public Page, public ICustomSerializablePersistent {
 public:
  explicit ReportPage(platform::components::Component* owner);
  ~ReportPage() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool IsSupportsGuidlines() const override { return true; }
  // An ordinary page that belongs to `report` without being its child.
  static ReportPage* CreateInPreview(platform::components::Component* owner, Report* report);
  Report* GetReport() const override;

  // The subreports that print this page; null until the first one registers.
  SubreportsList* Subreports() const { return subreports_.get(); }
  void RegisterSubreport(Subreport* subreport);
  void UnregisterSubreport(Subreport* subreport);
  bool IsSubReport() const { return subreports_ && subreports_->Count() > 0; }
  Subreport* GetSubReport() const {
    return subreports_ ? subreports_->GetLastSubreport() : nullptr;
  }
  Subreport* GetActiveSubreport() const {
    return subreports_ ? subreports_->ActiveSubreport() : nullptr;
  }

  PrinterOrientation Orientation() const { return orientation_; }
  // Exchanges width and height and rotates the margins.
  void SetOrientation(PrinterOrientation value);
  int32_t PaperSize() const { return paperSize_; }
  // Up to 255 the paper table gives the size (swapped in landscape); above, the size stays.
  virtual void SetPaperSize(int32_t value);
  long double PaperWidth() const { return paperWidth_; }
  long double PaperHeight() const { return paperHeight_; }
  // Rounded to 8 decimals; the paper becomes custom (256).
  virtual void SetPaperWidth(long double value);
  virtual void SetPaperHeight(long double value);
  void SetSizeAndDimensions(int32_t size, long double width, long double height);
  long double LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(long double v) { leftMargin_ = v; }
  long double RightMargin() const { return rightMargin_; }
  void SetRightMargin(long double v) { rightMargin_ = v; }
  long double TopMargin() const { return topMargin_; }
  void SetTopMargin(long double v) { topMargin_ = v; }
  long double BottomMargin() const { return bottomMargin_; }
  void SetBottomMargin(long double v) { bottomMargin_ = v; }
  int32_t Columns() const { return columns_; }
  // One position per column from the printable width; a count above MaxColumns raises
  // core::Exception "Invalid property value" and keeps the old columns.
  void SetColumns(int32_t value);
  long double ColumnWidth() const { return columnWidth_; }
  void SetColumnWidth(long double v) { columnWidth_ = v; }
  platform::components::StringList& ColumnPositions() const { return *columnPositions_; }
  void SetColumnPositions(const platform::components::StringList& list);
  // The largest column count a page accepts (a process-wide setting, 1000 at first).
  static int32_t MaxColumns();
  static void SetMaxColumns(int32_t value);
  int32_t PageCount() const { return pageCount_; }
  // Values below 1 are ignored.
  void SetPageCount(int32_t value) {
    if (value >= 1) pageCount_ = value;
  }
  // Margins 10 mm, the paper of the default printer (A4 without one).
  virtual void SetDefaults();
  // The page's offset for a printed page: a mirrored page index uses the right margin.
  void SetMarginOffset(int32_t pageIndex);
  void ClearMarginOffset();
  // The first object whose class is or derives from `bandClass`.
  Band* FindBand(const ClassInfo& bandClass) const;

  // The hidden picture view of the background, named "_pagebackground".
  PictureView& BackPictureView() const { return *backPicture_; }
  platform::graphics::Picture& BackPicture() const;
  void SetBackPicture(const platform::graphics::Picture& picture);
  uint32_t Color() const;
  void SetColor(uint32_t color);
  report::Frame& GetFrame() const;
  void SetFrame(const report::Frame& frame);
  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  String DataSetName() const;
  void SetDataSetName(const String& name);
  int32_t CompositeIndex() const { return compositeIndex_; }
  void SetCompositeIndex(int32_t v) { compositeIndex_ = v; }
  std::vector<Band*>& HorizontalSubBands() { return hBands_; }
  std::vector<Band*>& VerticalSubBands() { return vBands_; }

  // The printable area, then the children, then every band sized to it.
  void AlignChildren(bool ignoreInvisible, MirrorControlModes mirrorModes) override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // "CompositeIndex" in prepared pages when above 0.
  void WriteCustomAttribute(String& name, String& value, SerializeState state) override;
  void ReadCustomAttribute(StringView name, StringView value) override;

  bool MirrorMargins = false;
  int32_t Bin = 7;
  int32_t BinOtherPages = 7;
  bool BackPictureVisible = true;
  bool BackPicturePrintable = true;
  bool BackPictureStretched = true;
  DuplexMode Duplex = DuplexMode::dmNone;
  bool EndlessHeight = false;
  bool EndlessWidth = false;
  bool LargeDesignHeight = false;
  MirrorControlModes MirrorMode;
  String OutlineText;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool ShowTitleOnPreviousPage = true;
  bool ResetPageNumbers = false;
  bool TitleBeforeHeader = true;
  String OnAfterPrint, OnBeforePrint, OnManualBuild;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // Width and Height from the paper.
  void UpdateSize();
  // The paper dimensions without changing the paper number.
  void SetPaperDimensionsDirect(long double width, long double height) {
    paperWidth_ = width;
    paperHeight_ = height;
  }

 private:
  std::unique_ptr<SubreportsList> subreports_;
  PrinterOrientation orientation_ = PrinterOrientation::poPortrait;
  int32_t paperSize_ = 9;
  long double paperWidth_ = 210;
  long double paperHeight_ = 297;
  long double leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
  int32_t columns_ = 0;
  long double columnWidth_ = 0;
  std::unique_ptr<platform::components::StringList> columnPositions_;
  std::unique_ptr<PictureView> backPicture_;
  int32_t pageCount_ = 1;
  DataSet* dataSet_ = nullptr;
  String dataSetName_;
  int32_t compositeIndex_ = 0;
  Report* previewReport_ = nullptr;
  std::vector<Band*> hBands_, vBands_;
};

// The page of dot-matrix reports: paper and margins in whole character cells, band
// positions snapped to them, one monospaced font whose variants the page's FontStyle
// gives to every object that takes its parent's font.
class DMPPage : public ReportPage {
 public:
  explicit DMPPage(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  DMPFontStyles FontStyle() const { return fontStyle_; }
  // Resets the font, then every descendant with ParentFont takes the page's style again.
  void SetFontStyle(DMPFontStyles value);
  // The base defaults, margins of one cell, the paper cut down to whole cells.
  void SetDefaults() override;
  // The base behaviour, then the dimension concerned rounded to whole cells.
  void SetPaperWidth(long double value) override;
  void SetPaperHeight(long double value) override;
  void SetPaperSize(int32_t value) override;

 private:
  DMPFontStyles fontStyle_;
};

enum class DialogBorderStyle : uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
enum class DialogPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum class DialogWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };

// A dialog form the report shows before it runs; its children are dialog controls
// placed relative to the form. The page's geometry is in report units (96 per inch),
// the form's in device pixels at the page's pixels per inch.
class DialogPage : public Page {
 public:
  explicit DialogPage(platform::components::Component* owner);
  // Destroyed under the report library's global lock, the controls before the form.
  ~DialogPage() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool IsSupportsGuidlines() const override { return true; }

  // The platform form's peer (key preview and hints on), made on first use with the
  // page's caption, colour, font and bounds; null while no maker is registered.
  DialogFormPeer* Form() const;
  bool HasForm() const { return form_ != nullptr; }
  int32_t CurrentPPI() const { return currentPPI_; }
  // Keeps the pixels per inch and passes them to every child dialog control.
  void UpdateDialogPPI(int32_t ppi);

  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  // The form's size too, except while loading a page whose client size is stored.
  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  // The form's client size in report units.
  long double ClientWidth() const;
  long double ClientHeight() const;
  void SetClientWidth(long double value);
  void SetClientHeight(long double value);
  String Caption() const;
  void SetCaption(const String& caption);
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t color);
  DialogBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(DialogBorderStyle style) { borderStyle_ = style; }
  int ModalResult() const;
  void SetModalResult(int result);

  // Hides a visible form, applies Position and WindowState and connects the form's
  // events to the page's script handlers.
  void Initialize();
  // Shows the form modally; the modal result. On the main thread when the report is
  // thread-safe or unknown.
  int ShowModal();
  // The page's bounds from the form's.
  void CopyBoundsFromForm();
  // Children are relative to the dialog.
  using Page::IsContain;
  bool IsContain(long double x, long double y) override;

  DialogPosition Position = DialogPosition::poScreenCenter;
  DialogWindowState WindowState = DialogWindowState::wsNormal;
  // Kept for the templates: the toolkit scales and double-buffers by itself.
  bool Scaled = true;
  bool DoubleBuffered = false;
  String OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress, OnKeyUp,
      OnShow, OnResize;

 protected:
  void AfterFontChange() override;

 private:
  long double Scale() const { return static_cast<float>(currentPPI_) / 96.0f; }
  void DoActivate();
  void DoShow();
  bool DoCloseQuery();
  void DoKey(const String& handler, uint16_t& key, uint8_t shift);
  void DoKeyPress(char16_t& key);

  void ApplyFormBounds() const;
  void ApplyFormFont() const;

  mutable std::unique_ptr<DialogFormPeer> form_;
  int modalResult_ = 0;  // while there is no form
  String caption_;
  int32_t currentPPI_ = 96;
  uint32_t color_;
  DialogBorderStyle borderStyle_ = DialogBorderStyle::bsSizeable;
  long double clientWidth_ = 0, clientHeight_ = 0;
};

// The page that holds a report's non-visual components (datasets, connections); its
// size is fixed at 1000 x 1000.
class DataPage : public Page {
 public:
  explicit DataPage(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace qv::report

// The export matrix: the objects of prepared pages on one continuous vertical strip,
// reduced to text cells with shared styles and laid on a grid of rows and columns that
// table-like exports walk cell by cell or object by object.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/graphics/graphic.h"
#include "reports/export/matrix/matrix_styles.h"
#include "reports/model/views/formatted_text.h"

namespace qv::report {

class Band;
class PictureCache;
class Report;
class View;

// An export whose page would need more grid cells (or text characters) than a picture
// may hold ends with this error.
class ExportMatrixTooLarge : public core::Exception {
 public:
  using core::Exception::Exception;
};
// The most cells a matrix or buffer of an export may hold (the bitmap cap of imaging).
inline constexpr int64_t kMaxExportCells = int64_t{1} << 28;

class IEMObject {
 public:
  std::vector<core::String> Memo;
  core::String URL;
  int32_t StyleIndex = -1;
  IEMStyle* Style = nullptr;
  bool IsText = true;
  bool IsRichText = false;
  bool IsDialogObject = false;
  long double Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t ImageIndex = -1;  // 1-based in the matrix's picture cache, -1 for none
  IEMObject* Parent = nullptr;
  int32_t Counter = 0;
  void* Link = nullptr;
  bool RTL = false;
  core::String Anchor;
  bool Cached = false;
  bool Header = false, Footer = false;
  core::String Name;
  bool HTMLTags = false;
  long double LineSpacing = 0;
  // A text of several formattings, the Memo lines its text: its runs (none otherwise).
  std::vector<FormattedTextRun> Runs;
  // The picture, loaded from the cache on first use; null without one.
  const platform::graphics::Graphic* Image();
  // Its content hash when the cache keeps hashes, else the cache's history count plus
  // ImageIndex.
  core::String ImageID() const;
  void UnloadImage() { image_.reset(); }
  // Every field as a new object has it; the texts keep their buffers. With `keepLines`
  // the lines stay for a caller that sets them all.
  void Reset(bool keepLines = false);

 private:
  friend class IEMatrix;
  PictureCache* cache_ = nullptr;
  std::unique_ptr<platform::graphics::Graphic> image_;
};

struct IEMObjectList {
  std::unique_ptr<IEMObject> Obj;
  int32_t x = 0, y = 0, dx = 1, dy = 1;
  bool Exist = false;
};

enum class PageOrientation : uint8_t { poPortrait, poLandscape };

struct IEMPage {
  long double Value = 0;
  PageOrientation Orientation = PageOrientation::poPortrait;
  long double Width = 0, Height = 0;
  long double LeftMargin = 0, TopMargin = 0, BottomMargin = 0, RightMargin = 0;
  bool MirrorMargin = false;
  bool PrintOnPreviousPage = false;
  core::String PageName;
};

class IEMatrix {
 public:
  IEMatrix();
  ~IEMatrix();
  IEMatrix(const IEMatrix&) = delete;
  IEMatrix& operator=(const IEMatrix&) = delete;

  // ---- filling ----
  void SetPageHeader(Band* band) { header_ = band; }
  void SetPageFooter(Band* band) { footer_ = band; }
  // Converts one report object (a memo, a line, a rectangle or gradient, anything else as
  // an empty cell with its style) and adds it.
  void AddObject(View* view);
  // The component as the report object an export adds: null for what is no View and for
  // a page background picture. Classes are told apart once per dynamic type.
  View* ExportedView(platform::components::Component* component);
  // Adds an object as it is (its bounds already on the strip) with its extents, grid
  // lines and entry.
  void AddIEMObject(std::unique_ptr<IEMObject> object);
  // A dialog control as an object without style that links the control (any other
  // object is ignored): at its absolute position with `useAbsolutePos`, else its own.
  void AddDialogObject(platform::components::Component* object, bool useAbsolutePos);
  void AddPage(PageOrientation orientation, long double width, long double height,
               long double leftMargin, long double topMargin, long double rightMargin,
               long double bottomMargin, bool mirrorMargins, int32_t index);
  // Builds the grid; ExportMatrixTooLarge when it would exceed kMaxExportCells.
  void Prepare();
  void Clear(bool clearPictureCacheHistory = true);
  // The raster format of picture cells becomes the registered format of that name; an
  // unknown name leaves it as it is ("PNG" at first, "BMP" without PNG).
  void SetGraphicType(const core::String& typeName);
  // The cache of the picture cells (its options decide hashing and the file cache).
  PictureCache& Pictures() const { return *pictures_; }
  // Progress of Prepare when ShowProgress is set: (0, 11) as it starts, (k, 11) after each
  // step, (-1, 11) as it ends, with the caption "ProgressWait". The reports app shows its
  // progress window through it; none by default.
  using ProgressHook =
      std::function<void(const core::String& caption, int32_t step, int32_t steps)>;
  static ProgressHook SetProgressHook(ProgressHook hook);

  // ---- styles ----
  // The index of the shared style equal to the candidate (the first in list order),
  // appending the candidate when none is.
  int32_t FindOrAddStyle(std::unique_ptr<IEMStyle> candidate);
  // The style of a report object; -1 for a rectangle shape.
  int32_t StyleOfView(View& view);
  // FindOrAddStyle for a candidate the caller keeps: a copy joins the list when no style
  // is equal.
  int32_t FindOrAddStyleCopy(const IEMStyle& candidate);
  // The character set of a font's outline metrics (by its OS/2 code pages), cached by
  // name; "Arial"'s when the font has none, else 0.
  int32_t GetFontCharset(const platform::fonts::Font& font);

  // ---- reading (after Prepare) ----
  int32_t Width() const { return width_; }
  int32_t Height() const { return StreamPages ? streamHeight_ : height_; }
  int32_t GetCell(int32_t x, int32_t y) const;
  IEMObject* GetObject(int32_t x, int32_t y);
  // Starts loading the object of a cell, for a reader about to reach it (a hint only).
  void PrefetchCellObject(int32_t x, int32_t y) const;
  IEMObject* GetObjectById(int32_t index);
  void GetObjectPos(int32_t index, int32_t& x, int32_t& y, int32_t& dx, int32_t& dy) const;
  bool IsExist(int32_t index) const { return objects_.at(static_cast<size_t>(index)).Exist; }
  IEMStyle* GetStyle(int32_t x, int32_t y);
  IEMStyle* GetStyleById(int32_t index) const {
    return styles_.at(static_cast<size_t>(index)).get();
  }
  long double GetCellXPos(int32_t x) const { return xPos_.at(static_cast<size_t>(x)); }
  long double GetCellYPos(int32_t y) const {
    return yPos_.at(static_cast<size_t>(static_cast<int64_t>(y) - blockRow0_));
  }
  long double GetXPosById(int32_t i) const { return GetCellXPos(i); }
  long double GetYPosById(int32_t i) const { return GetCellYPos(i); }
  long double GetPageBreak(int32_t page) const;
  long double GetPageWidth(int32_t page) const;
  long double GetPageHeight(int32_t page) const;
  long double GetPageLMargin(int32_t page) const;
  long double GetPageTMargin(int32_t page) const;
  long double GetPageRMargin(int32_t page) const;
  long double GetPageBMargin(int32_t page) const;
  bool GetPageMirrorMargin(int32_t page) const;
  PageOrientation GetPageOrientation(int32_t page) const;
  IEMPage* GetIEPages(int32_t index);
  int32_t GetPicturesCount() const;
  void DeleteMatrixLine(int32_t y);

  // ---- reading in blocks of rows ----
  // A matrix reads as one block: its whole grid, from Prepare on. With StreamPages it
  // reads one run of pages at a time: NextBlock loads the objects of the next run that
  // shares no row with other pages (a page whose picture reaches above its start joins
  // the one before) and builds their cells on the grid lines of all pages; false after
  // the last, and always without StreamPages. Rows keep their indices in the whole grid
  // (GetCell, GetCellYPos and GetObjectPos take and give them); object indices count
  // within the block.
  bool NextBlock();
  int32_t BlockFirstRow() const { return blockRow0_; }
  // The row after the block's last (Height() for the last block).
  int32_t BlockEndRow() const { return blockEnd_; }
  // The index of the first fragment cut in the block (the objects added come before).
  int32_t BlockFirstCut() const { return firstCut_; }

  int32_t PagesCount() const { return static_cast<int32_t>(pages_.size()); }
  int32_t StylesCount() const { return static_cast<int32_t>(styles_.size()); }
  // The objects of the grid (of the block in reading).
  int32_t ObjectsCount() const { return static_cast<int32_t>(objects_.size()); }
  // Every object added, of all blocks.
  int64_t TotalObjectsCount() const {
    return StreamPages ? spilledCount_ : static_cast<int64_t>(objects_.size());
  }
  long double MaxWidth() const { return maxWidth_; }
  long double MaxHeight() const { return maxHeight_; }
  long double MinLeft() const { return minLeft_; }
  long double MinTop() const { return minTop_; }
  long double Left() const { return left_; }
  long double Top() const { return top_; }

  // ---- options ----
  bool ShowProgress = true;
  long double MaxCellHeight = 0, MaxCellWidth = 0;
  long double Inaccuracy = 0;
  int32_t PictureScale = 100;
  bool RotatedAsImage = false;
  bool RichText = false;
  bool PlainRich = true;
  // A rich text object as a text cell of its formatted runs (before RichText's forms).
  bool FormattedRich = false;
  bool AreaFill = false;
  bool CropAreaFill = false;
  bool FramesOptimization = false;
  bool DeleteHTMLTags = false;
  bool BackgroundImage = false;
  bool Background = false;
  Report* SourceReport = nullptr;  // the Report property: resolves anchor links
  bool Printable = true;
  bool Images = true;
  bool WrapText = false;
  bool EmptyLines = true;
  bool BrushAsBitmap = true;
  bool EMFPictures = false;
  bool DotMatrix = false;
  // Set before the first object: each object goes to a temporary file (in the picture
  // cache's folder) as it is added, only its grid lines and style staying, so that no
  // page's objects are held; the grid is then read block by block.
  // AreaFill and FramesOptimization are not applied to such a matrix.
  bool StreamPages = false;
  std::function<core::String(View& view, const core::String& parentDetailUrl)> OnGetURL;
  core::String ParentDetailURL;

 private:
  void AddPosition(std::vector<long double>& list, long double value);
  void OrderPositions(std::vector<long double>& list, long double maxCell);
  void PlaceObjects();
  void BuildCells();
  void DeleteEmptyLines();
  void SplitIrregularObjects();
  void CutObject(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
  void AdjustFragmentFrame(IEMObject& fragment, const IEMObject& object);
  void OptimizeFrames();
  // Gives the object a copy of its style with one change.
  void RestyleObject(IEMObject& object, const std::function<void(IEMStyle&)>& change);
  void ReleasePrevious(IEMObject* next);
  // What a class of report objects is to the conversion, found once per dynamic type.
  struct ViewKind {
    bool Memo = false, Line = false, Shape = false, Picture = false, Rich = false, Gradient = false;
  };
  const ViewKind& KindOf(View& view);
  int32_t StyleOfView(View& view, const ViewKind& kind);
  // The object's AbsLeft and AbsTop, from one walk up its parents; whether a parent's
  // class ends the walk (a dialog page) is found once per class.
  void AbsolutePosition(const View& view, long double& left, long double& top);
  // Draws a picture cell of the object; ImageIndex stays -1 when no picture is made.
  void MakePicture(View& view, IEMObject& object);
  int32_t& Cell(int32_t x, int32_t y) {
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }

  void Progress(int32_t step);
  // The objects of the page just ended go to the spill file as a block of their own, or
  // join the block before when one reaches above the page's start.
  void SpillPage();
  void PrepareStreamed();
  // Rows of the whole grid that no object covers (EmptyLines off), read from the spill.
  int32_t CountStreamedRows();
  struct SpilledBlock {
    int64_t Offset = 0, Size = 0, Count = 0;  // bytes and objects in the spill file
    long double StartY = 0, MinTop = 0;
    int32_t FirstLine = 0;  // of the grid's Y lines, after Prepare
  };
  // The block's objects, placed on xPos_ and yPos_ with `place`.
  void ReadBlock(const SpilledBlock& block, bool place);
  // An object as new, one kept from before when there is one (NewObject(true): with its
  // lines left for the caller to set).
  std::unique_ptr<IEMObject> NewObject(bool keepLines = false);
  // Empties the object list, keeping the objects for the next block.
  void RecycleObjects();
  std::unique_ptr<PictureCache> pictures_;
  core::String rasterFormat_ = u"PNG";
  std::vector<IEMObjectList> objects_;
  std::vector<std::unique_ptr<IEMStyle>> styles_;
  std::unordered_map<size_t, std::vector<int32_t>> styleBuckets_;
  std::vector<long double> xPos_, yPos_;
  size_t xHint_ = 0, yHint_ = 0;  // where AddPosition met its value last in each
  std::vector<IEMPage> pages_;
  std::vector<int32_t> cells_;
  std::unordered_map<core::String, int32_t> fontCharsets_;
  // Fonts that resolved to no character set, by the styles tried (a bit for each).
  std::unordered_map<core::String, uint8_t> unresolvedFonts_;
  std::vector<std::pair<const std::type_info*, ViewKind>> kinds_;
  // Parent classes by whether they end absolute positions.
  std::vector<std::pair<const platform::components::ClassInfo*, bool>> positionStops_;
  // By dynamic type: 0 no View, 1 a View, 2 a View of the page background picture class.
  std::vector<std::pair<const std::type_info*, uint8_t>> exportedKinds_;
  // The font GetFontCharset was asked last, the styles its answer holds for, the answer.
  core::String lastCharsetFont_;
  uint8_t lastCharsetStyles_ = 0;
  int32_t lastCharset_ = -1;
  // The candidate StyleOfView fills for every object, and a style in the defaults.
  std::unique_ptr<IEMStyle> candidate_, defaultStyle_;
  int32_t lastStyle_ = -1;  // the index FindOrAddStyleCopy gave last
  int32_t width_ = 0, height_ = 0;
  long double maxWidth_ = 0, maxHeight_ = 0, minLeft_ = 99999, minTop_ = 99999, left_ = 0, top_ = 0;
  long double deltaY_ = 0;
  IEMObject* prevObject_ = nullptr;
  // Reading in blocks: the rows before the block and after it, the first fragment.
  int32_t blockRow0_ = 0, blockEnd_ = 0, firstCut_ = 0;
  // StreamPages: the spill file, its blocks, the Y lines of all pages, the next block,
  // the height of empty rows removed before it.
  std::unique_ptr<core::FileStream> spill_;
  core::String spillPath_;
  std::vector<SpilledBlock> blocks_;
  std::vector<uint8_t> pageSpill_;                 // the objects of the page being added
  std::vector<uint8_t> blockBytes_;                // the block read last
  std::vector<std::unique_ptr<IEMObject>> spare_;  // objects of a block read before
  int64_t pageSpilled_ = 0;
  long double pageMinTop_ = std::numeric_limits<long double>::max();
  std::vector<long double> allYPos_;
  int64_t spilledCount_ = 0;
  int32_t streamHeight_ = 0;
  size_t nextBlock_ = 0;
  long double removedBefore_ = 0;
  Band* header_ = nullptr;
  Band* footer_ = nullptr;
};

}  // namespace qv::report

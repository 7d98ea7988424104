// Destinations (a page and how to show it, the eight kinds), the targets the viewer shows,
// destination infos that hold a destination or its name, interactive operations, and the
// base of actions with their chain of "Next" actions.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFArray;
class PDFCatalog;
class PDFPage;
class PDFPageList;
class PDFWriterArray;

enum class PDFTargetMode : uint8_t {
  tmXYZ,
  tmFit,
  tmFitHorizontally,
  tmFitVertically,
  tmFitRectangle,
  tmFitBBox,
  tmFitBBoxHorizontally,
  tmFitBBoxVertically
};

// A page to show and how. A value within 1.0 of -2147483647 is not set.
struct PDFTarget {
  double Height = -2147483647.0;
  PDFTargetMode Mode = PDFTargetMode::tmXYZ;
  int32_t PageIndex = -2147483647;
  double Width = -2147483647.0;
  float X = -2147483648.0f;
  float Y = -2147483648.0f;
  float Zoom = -2147483648.0f;

  static PDFTarget Invalid() { return {}; }
  static PDFTarget CreateEx(PDFTargetMode mode, int32_t pageIndex, float zoom, double height,
                            double width, float y, float x);
  static bool IsSet(double value) { return value < -2147483647.0 - 1 || value > -2147483646.0; }
  bool IsValid() const { return IsSet(PageIndex); }
};

// The value a destination keeps for a parameter it was not given.
inline constexpr float kPDFDestinationNotSet = -2147483648.0f;

// A destination: its page (a reference resolved on first use, or a page number) and, in
// each kind, how the page is shown. Written as an array.
class PDFCustomDestination : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFCustomDestination() override;
  core::String GetTypeName() const override { return u"CustomDestination"; }

  // Takes the catalog and the array's number and reads the array; an empty array raises
  // the format error.
  void ReadDestination(PDFCatalog* catalog, PDFArray* array);
  virtual PDFTarget GetTarget() = 0;
  // The page the first element names; null when it names none.
  PDFPage* GetPage();
  // The page's index in the list (-1 when it is not there), else the page number read.
  int32_t GetPageIndex(const PDFPageList& pages);
  // A page number of this document becomes its page.
  void ResolveInternalPage();
  // The page was deleted: no page, page number -1.
  void ResetPage();
  // Whether the page is one of those, given as objects or (before the first element is
  // resolved) by object number.
  bool PointsAt(const std::unordered_set<const PDFPage*>& pages,
                const std::unordered_set<int32_t>& numbers);
  // At most the height of the page's crop box, when the value is set and the page known.
  float ClampTop(float value);
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 protected:
  // Keeps element 0; each kind reads its parameters.
  virtual void ReadArray(PDFArray& array);
  // The page, the kind's name, the parameters.
  virtual void WriteArray(PDFWriterHelper& helper, PDFWriterArray& array);
  // A parameter as written: null when not set.
  static void AddParameter(PDFWriterArray& array, float value);
  int32_t CatalogPageIndex();
  static PDFTarget CreateTarget(PDFTargetMode mode, int32_t pageIndex, float x, float y,
                                float zoom);

 private:
  void ResolvePage();

  PDFCatalog* catalog_ = nullptr;
  PDFPage* page_ = nullptr;
  int32_t pageIndex_ = -1;
  Ref<PDFBase> pageObject_;
  // The object number the first element referred to, kept after it is resolved.
  int32_t pageNumber_ = 0;
};

class PDFXYZDestination : public PDFCustomDestination {
 public:
  using PDFCustomDestination::PDFCustomDestination;
  core::String GetTypeName() const override { return u"XYZ"; }
  PDFTarget GetTarget() override;
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Zoom() const { return zoom_; }

 protected:
  void ReadArray(PDFArray& array) override;
  void WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) override;

 private:
  float left_ = kPDFDestinationNotSet;
  float top_ = kPDFDestinationNotSet;
  float zoom_ = kPDFDestinationNotSet;
};

// "Fit" and "FitB": the whole page or its bounding box.
class PDFFitDestination : public PDFCustomDestination {
 public:
  using PDFCustomDestination::PDFCustomDestination;
  core::String GetTypeName() const override { return u"Fit"; }
  PDFTarget GetTarget() override;

 protected:
  virtual PDFTargetMode Mode() const { return PDFTargetMode::tmFit; }
};

class PDFFitBBoxDestination : public PDFFitDestination {
 public:
  using PDFFitDestination::PDFFitDestination;
  core::String GetTypeName() const override { return u"FitB"; }

 protected:
  PDFTargetMode Mode() const override { return PDFTargetMode::tmFitBBox; }
};

// The kinds of one coordinate: "FitH" and "FitBH" a top, "FitV" and "FitBV" a left.
class PDFOneCoordinateDestination : public PDFCustomDestination {
 public:
  using PDFCustomDestination::PDFCustomDestination;
  PDFTarget GetTarget() override;
  float Coordinate() const { return coordinate_; }

 protected:
  virtual PDFTargetMode Mode() const = 0;
  // 2 elements: not set; 3 or 5: element 2; other counts raise the format error.
  void ReadArray(PDFArray& array) override;
  void WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) override;

 private:
  float coordinate_ = kPDFDestinationNotSet;
};

class PDFFitHorizontallyDestination : public PDFOneCoordinateDestination {
 public:
  using PDFOneCoordinateDestination::PDFOneCoordinateDestination;
  core::String GetTypeName() const override { return u"FitH"; }

 protected:
  PDFTargetMode Mode() const override { return PDFTargetMode::tmFitHorizontally; }
};

class PDFFitVerticallyDestination : public PDFOneCoordinateDestination {
 public:
  using PDFOneCoordinateDestination::PDFOneCoordinateDestination;
  core::String GetTypeName() const override { return u"FitV"; }

 protected:
  PDFTargetMode Mode() const override { return PDFTargetMode::tmFitVertically; }
};

class PDFFitBBoxHorizontallyDestination : public PDFOneCoordinateDestination {
 public:
  using PDFOneCoordinateDestination::PDFOneCoordinateDestination;
  core::String GetTypeName() const override { return u"FitBH"; }

 protected:
  PDFTargetMode Mode() const override { return PDFTargetMode::tmFitBBoxHorizontally; }
};

class PDFFitBBoxVerticallyDestination : public PDFOneCoordinateDestination {
 public:
  using PDFOneCoordinateDestination::PDFOneCoordinateDestination;
  core::String GetTypeName() const override { return u"FitBV"; }

 protected:
  PDFTargetMode Mode() const override { return PDFTargetMode::tmFitBBoxVertically; }
};

class PDFFitRectangleDestination : public PDFCustomDestination {
 public:
  using PDFCustomDestination::PDFCustomDestination;
  core::String GetTypeName() const override { return u"FitR"; }
  PDFTarget GetTarget() override;
  // Left, top, right, bottom, normalised when read.
  const core::RectF& Rectangle() const { return rectangle_; }

 protected:
  void ReadArray(PDFArray& array) override;
  void WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) override;

 private:
  core::RectF rectangle_{-2147483647.0f, -2147483647.0f, -2147483647.0f, -2147483647.0f};
};

// A destination, or the name of one that the document's names resolve when asked.
class PDFDestinationInfo : public PDFReferencedObject {
 public:
  PDFDestinationInfo() = default;
  explicit PDFDestinationInfo(PDFCustomDestination* destination) : destination_(destination) {}
  explicit PDFDestinationInfo(core::String name) : name_(std::move(name)) {}
  const core::String& Name() const { return name_; }
  // The held destination; a name is looked up in the catalog's named destinations until
  // it is found. `internal` turns a page number into this document's page.
  PDFCustomDestination* GetDestination(PDFCatalog* catalog, bool internal);
  // The destination's array, else the name as a string; null with neither.
  Ref<PDFBase> Write(PDFWriterHelper& helper);

 private:
  Ref<PDFCustomDestination> destination_;
  core::String name_;
};

class PDFCustomAction;
class IPDFInteractivityController;

// An action and a destination (neither owned), as links and bookmarks carry them.
struct PDFInteractiveOperation {
  PDFCustomAction* Action = nullptr;
  PDFCustomDestination* Destination = nullptr;

  bool IsValid() const { return Action || Destination; }
  // The destination's target, else that of a go-to action's destination, else invalid.
  PDFTarget GetTarget() const;
  // Shows the destination's target when it lies on one of the pages, then runs the action
  // and its "Next" actions depth first, each once, so a cycle ends.
  void Execute(IPDFInteractivityController& controller, int32_t pageCount) const;
};

// What actions ask of the viewer.
class IPDFInteractivityController {
 public:
  virtual ~IPDFInteractivityController() = default;
  virtual void GoToFirstPage() = 0;
  virtual void GoToLastPage() = 0;
  virtual void GoToNextPage() = 0;
  virtual void GoToPrevPage() = 0;
  virtual void OpenUri(const core::String& uri) = 0;
  virtual void ShowDocumentPosition(const PDFTarget& target) = 0;
};

// The base of actions: "S" and the "Next" actions, read on first use.
class PDFCustomAction : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFCustomAction() override;
  // The action's kind ("S"); the base keeps the name it was read with.
  core::String GetTypeName() const override { return kind_; }
  // The actions "Next" names (one for a dictionary, one per element for an array; an
  // element that is no action gives null); null without "Next". Actions with a number
  // are the repository's; the others the list owns, so a chain back holds no cycle.
  const std::vector<PDFCustomAction*>* GetNext();
  // Nothing here: kinds without an entry of their own never run anything.
  virtual void Execute(IPDFInteractivityController& controller) { (void)controller; }
  // The kind's entries, then the entries of the dictionary read that no class wrote, as
  // read.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) final;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  // "Type" /Action, "S", "Next" as a reference to an array of references; each kind adds
  // its own.
  virtual void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);

 private:
  Ref<PDFDictionary> dictionary_;
  core::String kind_;
  Ref<PDFBase> nextValue_;
  std::unique_ptr<std::vector<PDFCustomAction*>> next_;
  std::vector<Ref<PDFCustomAction>> ownedNext_;
};

// The destination of a go-to action; null for other actions.
PDFCustomDestination* PDFGoToDestinationOf(PDFCustomAction* action);

// The destination kind's class for the name; null for an unknown kind.
Ref<PDFCustomDestination> PDFCreateDestinationOfKind(core::StringView kind, PDFObject* parent);

}  // namespace qv::pdf

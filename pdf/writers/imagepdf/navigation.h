// Navigation of an image-to-PDF document: destinations, named bookmarks, link annotations
// (also those waiting for a bookmark made later) and the outline tree.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/imagepdf/info.h"

namespace qv::pdf {

class PdfDocument;
class PdfPage;

enum class PdfDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
enum class PdfAnnotationSubType { asTextNotes, asLink };
enum class PdfAnnotationBorder { abSolid, abDashed, abBeveled, abInset, abUnderline };

// A view of a page: its type and values. Negative values are kept as -1.
class PdfDestination {
 public:
  // On the document's current page: PdfInvalidOperation "TPdfDestination" without a
  // document, "GetPage" without a page.
  explicit PdfDestination(PdfDocument* doc);

  PdfDestinationType DestinationType() const { return type_; }
  void SetDestinationType(PdfDestinationType t) { type_ = t; }
  int32_t Left() const { return values_[0]; }
  int32_t Top() const { return values_[1]; }
  int32_t Right() const { return values_[2]; }
  int32_t Bottom() const { return values_[3]; }
  void SetLeft(int32_t v) { values_[0] = v < 0 ? -1 : v; }
  void SetTop(int32_t v) { values_[1] = v < 0 ? -1 : v; }
  void SetRight(int32_t v) { values_[2] = v < 0 ? -1 : v; }
  void SetBottom(int32_t v) { values_[3] = v < 0 ? -1 : v; }
  double Zoom() const { return zoom_; }
  // PdfInvalidValue "Zoom<0" and "Zoom>10".
  void SetZoom(double zoom);
  PdfPage* Page() const { return page_; }
  PdfDocument* Doc() const { return doc_; }
  int32_t PageWidth() const;
  int32_t PageHeight() const;

  // [page /Type values…]
  Ref<PdfArray> GetValue() const;

 private:
  PdfDocument* doc_;
  PdfPage* page_;
  PdfDestinationType type_ = PdfDestinationType::dtXYZ;
  int32_t values_[4] = {0, 0, 0, 0};
  double zoom_ = 1;
};

// An entry of the outline tree; its dictionary is written at the end.
class PdfOutlineEntry : public PdfDictionaryWrapper {
 public:
  // A child of `parent` (null for the root) with a destination at the position of the
  // current page when the position is not negative.
  PdfOutlineEntry(PdfDocument* doc, PdfOutlineEntry* parent, int32_t topPosition);
  ~PdfOutlineEntry() override;

  // Appends a child and counts it in every ancestor. PdfInvalidValue "CreateEntry" when
  // called on null.
  PdfOutlineEntry& AddChild(int32_t topPosition);
  // Writes the links, count, title and destination, then the first child and the next
  // sibling.
  virtual void Save();

  PdfOutlineEntry* Parent() const { return parent_; }
  PdfOutlineEntry* First() const { return first_; }
  PdfOutlineEntry* Last() const { return last_; }
  PdfOutlineEntry* Next() const { return next_; }
  PdfOutlineEntry* Prev() const { return prev_; }
  PdfDestination* Dest() const { return dest_.get(); }
  int32_t Count() const { return count_; }
  int32_t Level() const { return level_; }
  void SetLevel(int32_t level) { level_ = level; }
  const core::String& Title() const { return title_; }
  void SetTitle(core::StringView title) { title_ = core::String(title); }
  bool Opened() const { return opened_; }
  void SetOpened(bool v) { opened_ = v; }

 protected:
  PdfDocument* doc_;
  PdfOutlineEntry* parent_;
  PdfOutlineEntry *first_ = nullptr, *last_ = nullptr, *next_ = nullptr, *prev_ = nullptr;
  std::unique_ptr<PdfDestination> dest_;
  std::vector<std::unique_ptr<PdfOutlineEntry>> children_;
  core::String title_;
  bool opened_ = false;
  int32_t count_ = 0;
  int32_t level_ = 0;
};

// The root of the tree: "Type" /Outlines, referred to by the catalog's "Outlines".
class PdfOutlineRoot : public PdfOutlineEntry {
 public:
  explicit PdfOutlineRoot(PdfDocument* doc);
  void Save() override;
};

// What a document keeps for navigation: its destinations, the bookmarks by name, the
// links waiting for a bookmark, the outline root and the last outline entry made.
class PdfNavigation {
 public:
  std::vector<std::unique_ptr<PdfDestination>> Destinations;
  std::map<core::String, PdfDestination*> Bookmarks;
  // Links by the bookmark name they wait for, oldest first.
  std::vector<std::pair<core::String, Ref<PdfDictionary>>> MissingBookmarks;
  std::unique_ptr<PdfOutlineRoot> OutlineRoot;
  PdfOutlineEntry* LastOutline = nullptr;
};

}  // namespace qv::pdf

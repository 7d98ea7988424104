// Destinations, bookmarks, links and outlines of the image-to-PDF document.
#include "pdf/writers/imagepdf/navigation.h"

#include <cmath>

#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

namespace {

// GetValue indexes this table with the numeric value of PdfDestinationType, so both must keep the
// same order: dtFitR is 4 and picks "FitR".
constexpr const char* kImagePdfDestinationNames[] = {"XYZ",  "Fit",  "FitH",  "FitV",
                                                     "FitR", "FitB", "FitBH", "FitBV"};

}  // namespace

// ---- PdfDestination ----

PdfDestination::PdfDestination(PdfDocument* doc) : doc_(doc), page_(nullptr) {
  if (!doc) throw PdfInvalidOperation("TPdfDestination");
  // The destination stays bound to the page that is current now; adding pages later does not move
  // it.
  page_ = &doc->Canvas().Page();
}

// Accepts 0 to 10 inclusive. A rejected value throws before the assignment, so the earlier zoom
// stays.
void PdfDestination::SetZoom(double zoom) {
  if (zoom < 0) throw PdfInvalidValue("Zoom<0");
  if (zoom > 10) throw PdfInvalidValue("Zoom>10");
  zoom_ = zoom;
}

int32_t PdfDestination::PageWidth() const {
  return page_ && page_->PageWidth() > 0 ? page_->PageWidth() : int32_t(doc_->DefaultPageWidth());
}

int32_t PdfDestination::PageHeight() const {
  return page_ && page_->PageHeight() > 0 ? page_->PageHeight()
                                          : int32_t(doc_->DefaultPageHeight());
}

// Builds a new array on each call, so several links to one bookmark don't share one. With page
// object 5, top 700 and zoom 0 the result is [5 0 R /XYZ 0 700 0].
Ref<PdfArray> PdfDestination::GetValue() const {
  PdfXref* xref = &doc_->Xref();
  auto a = MakeRef<PdfArray>(xref);
  // The page goes in by object number, so it must already have one when this runs.
  a->AddItem(MakeRef<PDFReference>(page_->Number(), 0));
  a->AddItem(MakeName(kImagePdfDestinationNames[int(type_)]));
  // The operands are positional, so an absent one still needs a null in its slot. Each call makes
  // a new object, because PdfArray::AddItem drops an object it already holds; equal numbers such
  // as 0 and 0 thus both stay.
  auto number = [&](int32_t v, bool null) -> PdfObjectPtr {
    if (null) return MakeRef<PdfNull>();
    return MakeRef<PdfNumber>(v);
  };
  switch (type_) {
    case PdfDestinationType::dtXYZ:
      a->AddItem(number(Left(), Left() < -100));
      a->AddItem(number(Top(), Top() < -100));
      a->AddItem(MakeRef<PdfReal>(zoom_ < 0 ? 0 : zoom_));
      break;
    case PdfDestinationType::dtFitH:
    case PdfDestinationType::dtFitBH:
      a->AddItem(number(Top(), false));
      break;
    case PdfDestinationType::dtFitV:
    case PdfDestinationType::dtFitBV:
      a->AddItem(number(Left(), false));
      break;
    case PdfDestinationType::dtFitR:
      // FitR wants left, bottom, right, top, which is not the order in which values_ stores them.
      a->AddItem(number(Left(), Left() < -100));
      a->AddItem(number(Bottom(), Bottom() < -100));
      a->AddItem(number(Right(), Right() < 0));
      a->AddItem(number(Top(), Top() < 0));
      break;
    case PdfDestinationType::dtFit:
    case PdfDestinationType::dtFitB:
      break;
  }
  return a;
}

// ---- PdfOutlineEntry ----

PdfOutlineEntry::PdfOutlineEntry(PdfDocument* doc, PdfOutlineEntry* parent, int32_t topPosition)
    : doc_(doc), parent_(parent) {
  auto dict = MakeRef<PdfDictionary>(&doc->Xref());
  // Registering first gives the dictionary its object number, which parents and siblings need in
  // order to refer to it before it is written.
  doc->Xref().AddObject(dict);
  SetData(dict);
  // The root passes no parent and -1, so it never gets a destination. A child with a negative
  // position becomes a title without a target.
  if (parent && topPosition >= 0) {
    dest_ = std::make_unique<PdfDestination>(doc);
    dest_->SetZoom(0);
    dest_->SetLeft(0);
    dest_->SetTop(topPosition);
  }
}

PdfOutlineEntry::~PdfOutlineEntry() = default;

PdfOutlineEntry& PdfOutlineEntry::AddChild(int32_t topPosition) {
  // Starts at this entry and climbs to the root, so count_ covers all descendants and not just
  // direct children. Adding B under A, itself under the root, raises both A and the root by one.
  for (PdfOutlineEntry* e = this; e; e = e->parent_) ++e->count_;
  auto child = std::make_unique<PdfOutlineEntry>(doc_, this, topPosition);
  PdfOutlineEntry* c = child.get();
  if (last_) {
    last_->next_ = c;
    c->prev_ = last_;
  } else {
    first_ = c;
  }
  last_ = c;
  // children_ owns the entries, while first_, last_, next_ and prev_ only point at them. The
  // entries live on the heap, so growth of the vector leaves those pointers and the returned
  // reference valid.
  children_.push_back(std::move(child));
  return *c;
}

void PdfOutlineEntry::Save() {
  PdfDictionary& d = Data();
  if (parent_) d.AddItem("Parent", parent_->DataPtr());
  // The sign carries the open state: three descendants give 3 when opened and -3 when closed.
  d.AddItem("Count", opened_ ? count_ : -count_);
  d.AddItemTextString("Title", title_);
  if (dest_) d.AddItem("Dest", dest_->GetValue());
  if (first_) {
    d.AddItem("First", first_->DataPtr());
    // An entry saves only its first child; the remaining children follow through each one's next_
    // link. Breaking the sibling chain would therefore leave entries without their items.
    first_->Save();
  }
  if (last_) d.AddItem("Last", last_->DataPtr());
  if (prev_) d.AddItem("Prev", prev_->DataPtr());
  if (next_) {
    d.AddItem("Next", next_->DataPtr());
    next_->Save();
  }
}

PdfOutlineRoot::PdfOutlineRoot(PdfDocument* doc) : PdfOutlineEntry(doc, nullptr, -1) {
  Data().AddItem("Type", std::string_view("Outlines"));
  opened_ = true;
}

// Replaces the base version because the root has no parent, title, destination or siblings, and
// its count is written positive.
void PdfOutlineRoot::Save() {
  PdfDictionary& d = Data();
  d.AddItem("Count", count_);
  if (first_) {
    d.AddItem("First", first_->DataPtr());
    d.AddItem("Last", last_->DataPtr());
    first_->Save();
  }
}

// ---- the document's navigation ----

PdfDestination& PdfDocument::CreateDestination() {
  // The list owns the destination through a pointer, so the raw pointers kept in Bookmarks survive
  // growth of the list.
  navigation_->Destinations.push_back(std::make_unique<PdfDestination>(this));
  return *navigation_->Destinations.back();
}

void PdfDocument::CreateBookMark(double topPosition, core::StringView name) {
  if (!canvas_->HasPage()) throw PdfInvalidOperation("TPdfDocument.Document is null");
  const core::String key(name);
  // Checked before the destination is made, so a refused name leaves nothing behind.
  if (key.empty() || navigation_->Bookmarks.count(key))
    throw PdfInvalidValue("Duplicated or void bookmark name \"" + core::U8(key) + "\"");
  PdfDestination& dest = CreateDestination();
  dest.SetZoom(0);
  dest.SetLeft(0);
  // Rounds to the nearest unit, so 700.6 becomes 701.
  dest.SetTop(int32_t(std::nearbyint(topPosition)));
  navigation_->Bookmarks[key] = &dest;
  auto& waiting = navigation_->MissingBookmarks;
  // Several links may wait for the same name, so the whole list is scanned. Going from the back
  // means an erase shifts only items already visited.
  for (size_t i = waiting.size(); i-- > 0;) {
    if (waiting[i].first != key) continue;
    waiting[i].second->AddItem("Dest", dest.GetValue());
    waiting.erase(waiting.begin() + ptrdiff_t(i));
  }
}

PdfDictionary& PdfDocument::CreateAnnotation(PdfAnnotationSubType type, const PdfRect& rect,
                                             PdfAnnotationBorder borderStyle, double borderWidth) {
  // The returned reference outlives the temporary Ref, since the cross-reference table holds the
  // annotation too.
  return *NewAnnotation(type, rect, borderStyle, borderWidth);
}

Ref<PdfDictionary> PdfDocument::NewAnnotation(PdfAnnotationSubType type, const PdfRect& rect,
                                              PdfAnnotationBorder borderStyle, double borderWidth) {
  PdfPage& page = canvas_->Page();
  auto annot = MakeRef<PdfDictionary>(xref_.get());
  xref_->AddObject(annot);
  // A link can still receive its "Dest" from a later CreateBookMark, so its dictionary must not be
  // written before that.
  annot->SetSaveAtTheEnd(true);
  annot->AddItem("Type", std::string_view("Annot"));
  annot->AddItem("Subtype",
                 std::string_view(type == PdfAnnotationSubType::asLink ? "Link" : "Text"));
  annot->AddItem("F", 4);
  // A solid border of width 1 is the PDF default and needs no "BS". A dashed one of width 1 gets
  // only "S", and a solid one of width 2 only "W".
  if (borderStyle != PdfAnnotationBorder::abSolid || borderWidth != 1) {
    auto bs = MakeRef<PdfDictionary>(xref_.get());
    static const char* kStyles[] = {"", "D", "B", "I", "U"};
    if (borderStyle != PdfAnnotationBorder::abSolid)
      bs->AddItem("S", std::string_view(kStyles[int(borderStyle)]));
    if (borderWidth != 1) bs->AddItem("W", MakeRef<PdfReal>(borderWidth));
    annot->AddItem("BS", bs);
  }
  annot->AddItem(
      "Rect", PdfArray::CreateReals(xref_.get(), {rect.Left, rect.Top, rect.Right, rect.Bottom}));
  PdfArray* annots = page.PdfArrayByName("Annots");
  // The first annotation of a page creates the array; later ones are appended to it.
  if (!annots) {
    auto created = MakeRef<PdfArray>(xref_.get());
    page.AddItem("Annots", created);
    annots = created.get();
  }
  annots->AddItem(annot);
  return annot;
}

PdfDictionary& PdfDocument::CreateLink(const PdfRect& rect, core::StringView bookmarkName,
                                       PdfAnnotationBorder borderStyle, double borderWidth) {
  auto link = NewAnnotation(PdfAnnotationSubType::asLink, rect, borderStyle, borderWidth);
  const core::String key(bookmarkName);
  // A known bookmark is resolved at once. An unknown one puts the link on the waiting list, where
  // CreateBookMark finds it by the same key.
  const auto found = navigation_->Bookmarks.find(key);
  if (found != navigation_->Bookmarks.end())
    link->AddItem("Dest", found->second->GetValue());
  else
    navigation_->MissingBookmarks.emplace_back(key, link);
  return *link;
}

PdfDictionary& PdfDocument::CreateHyperLink(const PdfRect& rect, core::StringView url,
                                            PdfAnnotationBorder borderStyle, double borderWidth) {
  auto link = NewAnnotation(PdfAnnotationSubType::asLink, rect, borderStyle, borderWidth);
  auto action = MakeRef<PdfDictionary>(xref_.get());
  xref_->AddObject(action);
  action->SetSaveAtTheEnd(true);
  action->AddItem("S", std::string_view("URI"));
  action->AddItem("URI", MakeRef<PdfTextUTF8>(core::U8(url)));
  link->AddItem("A", action);
  return *link;
}

namespace {

// Inserts `group` into the order array after `parent`'s place (in the array that follows
// it, made when missing), searching nested arrays; false when the parent is not there.
bool ImagePdfInsertAfterParent(PdfArray& order, PdfDictionary* parent,
                               const Ref<PdfDictionary>& group, PdfXref* xref) {
  for (int32_t i = 0; i < order.ItemCount(); ++i) {
    PdfObject* item = order.GetItems(i);
    // GetItems follows references, so comparing addresses finds the parent although the array
    // stores only a reference to it.
    if (item == parent) {
      // Past the end GetItems gives null, so a parent in last place also gets a new array. In [A
      // B], adding G under A gives [A [G] B], and adding H then gives [A [G H] B].
      auto* next = dynamic_cast<PdfArray*>(order.GetItems(i + 1));
      if (!next) {
        auto created = MakeRef<PdfArray>(xref);
        order.InsertItem(i + 1, created);
        next = created.get();
      }
      next->AddItem(group);
      return true;
    }
    if (auto* nested = dynamic_cast<PdfArray*>(item))
      if (ImagePdfInsertAfterParent(*nested, parent, group, xref)) return true;
  }
  return false;
}

}  // namespace

PdfDictionary* PdfDocument::CreateOptionalContentGroup(PdfDictionary* parent,
                                                       core::StringView title, bool visible) {
  // Null means that layers are off or the catalog lacks their dictionaries. Callers can pass such
  // a null on to CreateOptionalContentRadioGroup, which skips it.
  if (!useOptionalContent_) return nullptr;
  PdfDictionary* properties = root_->Data().PdfDictionaryByName("OCProperties");
  PdfDictionary* config = properties ? properties->PdfDictionaryByName("D") : nullptr;
  if (!config) return nullptr;
  auto group = MakeRef<PdfDictionary>(xref_.get());
  xref_->AddObject(group);
  group->AddItem("Type", std::string_view("OCG"));
  group->AddItemTextString("Name", title);
  properties->PdfArrayByName("OCGs")->AddItem(group);
  PdfArray* order = config->PdfArrayByName("Order");
  // A parent that is not in the order tree is treated like none: the group lands at the top level
  // instead of being lost.
  if (!parent || !ImagePdfInsertAfterParent(*order, parent, group, xref_.get()))
    order->AddItem(group);
  if (!visible) config->PdfArrayByName("OFF")->AddItem(group);
  return group.get();
}

void PdfDocument::CreateOptionalContentRadioGroup(const std::vector<PdfDictionary*>& groups) {
  if (!useOptionalContent_) return;
  PdfDictionary* properties = root_->Data().PdfDictionaryByName("OCProperties");
  PdfDictionary* config = properties ? properties->PdfDictionaryByName("D") : nullptr;
  if (!config) return;
  auto radio = MakeRef<PdfArray>(xref_.get());
  for (PdfDictionary* g : groups)
    if (g) radio->AddItem(MakeRef<PDFReference>(g->Number(), 0));
  if (radio->ItemCount() > 0) config->PdfArrayByName("RBGroups")->AddItem(radio);
}

PdfOutlineRoot& PdfDocument::OutlineRoot() {
  if (!navigation_->OutlineRoot) throw PdfInvalidOperation("TPdfDocument.Document is null");
  return *navigation_->OutlineRoot;
}

PdfOutlineEntry* PdfDocument::CreateOutline(core::StringView title, int32_t level,
                                            double topPosition) {
  if (!navigation_->OutlineRoot) return nullptr;
  // Climbs from the last entry made until one has a smaller level. After levels 1, 2, a new 2
  // climbs to the 1 and becomes a sibling of the first 2. A jump from 1 to 3 just makes a child.
  PdfOutlineEntry* parent = navigation_->LastOutline;
  while (parent && parent->Level() >= level) parent = parent->Parent();
  // Level 0 climbs past the root as well, whose own level is 0, and is brought back here.
  if (!parent) parent = navigation_->OutlineRoot.get();
  // The position is truncated here, not rounded as for bookmarks: 700.6 becomes 700.
  PdfOutlineEntry& entry = parent->AddChild(int32_t(topPosition));
  entry.SetTitle(title);
  entry.SetLevel(level);
  navigation_->LastOutline = &entry;
  return &entry;
}

}  // namespace qv::pdf

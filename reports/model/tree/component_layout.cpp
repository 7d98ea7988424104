// The component base's layout and pointer work: alignment of child views, mirroring,
// hit tests and containment searches, interactive event routing, selection handles.
#include <algorithm>
#include <cstdio>
#include <typeinfo>
#include <unordered_set>

#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/tree/component.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// The sort key of a child's left: "1" and the left as "%9.2f", or "0" and the negated
// left for a negative one, compared as text.
std::string AlignSortKey(long double left) {
  // The width of 9 pads with spaces, which sort below digits, so lefts from 0 to 999999.99 compare
  // as numbers: 5 gives "1     5.00" and 12.5 gives "1    12.50". Lefts that agree after rounding
  // to two decimals get equal keys.
  char buffer[64];
  if (left >= 0)
    std::snprintf(buffer, sizeof buffer, "1%9.2f", static_cast<double>(left));
  else
    std::snprintf(buffer, sizeof buffer, "0%9.2f", static_cast<double>(-left));
  return buffer;
}

// The 0.0001 keeps neighbours that merely touch, or meet within rounding error, from counting as
// overlapping: a box from 0 to 20 and one starting at 20 do not overlap, as 20 is not below
// 19.9999.
bool OverlapVertically(const Component& a, const Component& b) {
  return b.AbsTop() < a.AbsTop() + a.Height() - 0.0001L &&
         a.AbsTop() < b.AbsTop() + b.Height() - 0.0001L;
}

// Area of the final pass, as left, top, width and height.
struct AlignArea {
  long double Left, Top, Width, Height;
};

// The children aligned to the left, right or both sides, placed against each other in
// the order of their lefts.
void AlignChildrenToSides(const std::vector<View*>& children, long double areaLeft,
                          long double areaRight) {
  // Sorted by key; equal keys come in the reverse of the child order, as a sorted list
  // that accepts duplicates inserts each before its equals.
  struct Keyed {
    std::string Key;
    size_t Order;
    View* Child;
  };
  std::vector<Keyed> sorted;
  sorted.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i)
    sorted.push_back({AlignSortKey(children[i]->Left()), i, children[i]});
  // std::sort is not stable, so Order settles ties. Of children 0 and 1, both at left 10, child 1
  // comes first and is placed further left.
  std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Order > b.Order;
  });

  // First pass, left to right: each child moves against the nearest earlier one it overlaps
  // vertically, whatever that one's alignment, or to the area's left. Two Left children 30 wide at
  // 5 and 10, area left 0, end at 0 and 30, because the second reads the left just given to the
  // first.
  for (size_t i = 0; i < sorted.size(); ++i) {
    View* c = sorted[i].Child;
    const Align a = c->GetAlign();
    if (a != Align::Left && a != Align::Width) continue;
    View* found = nullptr;
    for (size_t k = i; k-- > 0;) {
      View* o = sorted[k].Child;
      if (!OverlapVertically(*c, *o)) continue;
      // A neighbour may have been moved during this pass. One that now starts further right than a
      // Width child is no left bound for it.
      if (a == Align::Width && o->Left() > c->Left()) continue;
      found = o;
      break;
    }
    c->SetLeft(found ? found->Left() + found->Width() : areaLeft);
  }
  // Second pass, right to left, in the same sorted order. A Width child keeps the left from the
  // first pass and only stretches: with the area's right at 200, a Right child 40 wide goes to
  // 160, and a Width child at 30 before it becomes 130 wide.
  for (size_t i = sorted.size(); i-- > 0;) {
    View* c = sorted[i].Child;
    const Align a = c->GetAlign();
    if (a != Align::Right && a != Align::Width) continue;
    View* found = nullptr;
    for (size_t k = i + 1; k < sorted.size(); ++k) {
      View* o = sorted[k].Child;
      if (!OverlapVertically(*c, *o)) continue;
      if (a == Align::Width && o->Left() + o->Width() < c->Left() + c->Width()) continue;
      found = o;
      break;
    }
    const long double edge = found ? found->Left() : areaRight;
    if (a == Align::Right)
      c->SetLeft(edge - c->Width());
    else
      c->SetWidth(edge - c->Left());
  }
}

}  // namespace

// Works from the outside in: mirror the children, place those aligned to sides, then the centred,
// bottom and client ones, and last let each child lay out its own children.
void Component::AlignChildren(bool ignoreInvisible, MirrorControlModes mirrorModes) {
  if (ObjectCount() == 0) return;
  // Children answered with null here are not moved, do not serve as neighbours in the side passes,
  // and their own children are not laid out either.
  const auto aligned = [ignoreInvisible](Component* child) -> View* {
    View* v = CastOnceAType<View>(child);
    if (!v || v->GetAlign() == Align::Hidden) return nullptr;
    if (ignoreInvisible && !v->Visible()) return nullptr;
    return v;
  };
  // Children that are not mirrored, align to nothing and hold nothing are left as they
  // are: a band of a prepared page holds dozens of such texts.
  if (mirrorModes.Empty()) {
    // One view that aligns or holds objects is enough to need the full work.
    bool moves = false;
    for (int32_t i = 0; i < ObjectCount() && !moves; ++i) {
      View* v = aligned(ObjectAt(i));
      moves = v && (v->GetAlign() != Align::None || v->ObjectCount() > 0);
    }
    if (!moves) return;
  }
  std::vector<View*> children;
  children.reserve(static_cast<size_t>(ObjectCount()));
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (View* v = aligned(ObjectAt(i))) children.push_back(v);
  // Mirroring has to precede the side passes, which sort and place by the lefts it changes.
  for (View* v : children) v->MirrorPosition(mirrorModes);

  // Most children align to no side: neither the sort nor the side passes move them.
  const foundation::RectF client = GetClientArea();
  if (std::any_of(children.begin(), children.end(), [](const View* v) {
        const Align a = v->GetAlign();
        return a == Align::Left || a == Align::Right || a == Align::Width;
      }))
    AlignChildrenToSides(children, client.Left, client.Right);
  AlignArea area{client.Left, client.Top, client.Right, client.Bottom};
  for (View* c : children) {
    switch (c->GetAlign()) {
      case Align::Center:
        // An area width of 200 and a child 50 wide give a left of 75.
        c->SetLeft((area.Width - c->Width()) / 2);
        break;
      case Align::Bottom:
        c->SetTop(area.Height - c->Height());
        break;
      case Align::Client:
        if (dynamic_cast<LineView*>(c)) {
          // A line keeps its direction.
          if (c->Width() < 0) {
            // Starts from the opposite edge with the size negated, covering the same span: left 0
            // and width 200 become left 200 and width -200.
            area.Left += area.Width;
            area.Width = -area.Width;
          }
          if (c->Height() < 0) {
            area.Top += area.Height;
            area.Height = -area.Height;
          }
        }
        c->SetTop(area.Top);
        c->SetLeft(area.Left);
        c->SetWidth(area.Width);
        c->SetHeight(area.Height);
        break;
      default:
        break;
    }
  }
  // Comes last because a child's client area depends on the size it has just been given.
  for (View* c : children) c->AlignChildren(ignoreInvisible, mirrorModes);
}

// With OnlyAllowed, an object that is neither selected nor marked by allowMirrorMode_ stays
// untouched. The content is mirrored even without a parent; the position needs the parent's size.
void Component::MirrorPosition(MirrorControlModes modes) {
  if (modes.Has(MirrorControlMode::OnlyAllowed) && !IsSelected() && !allowMirrorMode_) return;
  MirrorContent(modes);
  if (!parent_) return;
  const bool hasChildren = ObjectCount() > 0;
  // The cast only where a mode asks about bands: pages align thousands of children.
  const auto isBand = [this] { return dynamic_cast<const Band*>(this) != nullptr; };
  // In a parent 200 wide, left 10 and width 50 become left 140, and mirroring again returns to 10.
  // A band without children can match both halves of the condition, yet is moved once. An object
  // with children that is not a band keeps its place.
  if ((modes.Has(MirrorControlMode::RTLObjects) && !hasChildren) ||
      (modes.Has(MirrorControlMode::RTLBands) && isBand()))
    SetLeft(parent_->Width() - (Left() + Width()));
  if ((modes.Has(MirrorControlMode::BTTObjects) && !hasChildren) ||
      (modes.Has(MirrorControlMode::BTTBands) && isBand()))
    SetTop(parent_->Height() - (Top() + Height()));
}

// ---- hit tests -------------------------------------------------------------

bool Component::IsContain(long double x, long double y) {
  // An object without width would be nearly impossible to hit, so it gets 4 units on both sides:
  // at left 100 it answers from 96 to 104. The vertical margin applies only when the width is not
  // zero, so a zero-sized object is widened horizontally alone.
  const long double tx = width_ == 0 ? 4 : 0;
  const long double ty = width_ != 0 && height_ == 0 ? 4 : 0;
  const long double l = AbsLeft(), t = AbsTop();
  if (l - tx <= x && x <= l + width_ + tx && t - ty <= y && y <= t + height_ + ty) return true;
  return ComponentEditorIsContain(x, y);
}

// Takes device pixels: x 150 at scale 1.5 tests 100. A zero scale contains nothing, which avoids
// the division.
bool Component::IsContain(long double x, long double y, long double scale) {
  if (scale == 0) return false;
  return IsContain(x / scale, y / scale);
}

bool Component::ComponentEditorIsContain(long double x, long double y) {
  if (!componentEditors_) return false;
  const long double l = AbsLeft(), t = AbsTop();
  // The far edges are rounded from the sums, not from a rounded size, so they land on the nearest
  // whole unit. The point itself stays unrounded.
  const core::Rect r{static_cast<int32_t>(RoundHalfEven(l)), static_cast<int32_t>(RoundHalfEven(t)),
                     static_cast<int32_t>(RoundHalfEven(l + width_)),
                     static_cast<int32_t>(RoundHalfEven(t + height_))};
  return componentEditors_->IsContain(r, x, y);
}

bool Component::ComponentEditorIsContain(long double x, long double y, long double scale) {
  if (scale == 0) return false;
  return ComponentEditorIsContain(x / scale, y / scale);
}

// True for an overlap, not only for full containment, and touching edges count. A negative size is
// put in order first: left 100 and width -30 span 70 to 100.
bool Component::IsInRect(const foundation::RectF& rect) {
  const long double l = AbsLeft(), t = AbsTop();
  const long double left = std::min(l, l + width_), right = std::max(l, l + width_);
  const long double top = std::min(t, t + height_), bottom = std::max(t, t + height_);
  return left <= rect.Right && rect.Left <= right && top <= rect.Bottom && rect.Top <= bottom;
}

// Finds the deepest object at the point that would take isCanContain as a child. A refusal gives
// null, so the caller's loop goes on to earlier siblings and may then offer itself.
Component* Component::GetContainedComponent(long double x, long double y, Component* isCanContain) {
  const bool contains = IsContain(x, y);
  const bool hasChildren = ObjectCount() > 0;
  // Children are searched even when the point is outside this object, since they may reach beyond
  // its bounds.
  if (!contains && !hasChildren) return nullptr;
  Component* answer = nullptr;
  // Runs from the last child to the first, so the later of two overlapping children wins. A
  // NullBand is passed over like a miss.
  for (int32_t i = ObjectCount() - 1; i >= 0; --i) {
    Component* r = ObjectAt(i)->GetContainedComponent(x, y, isCanContain);
    if (r && !dynamic_cast<NullBand*>(r)) {
      answer = r;
      break;
    }
  }
  if (!answer) answer = !hasChildren || contains ? this : nullptr;
  // An object is never offered as its own container.
  if (answer == this) return isCanContain != this && IsAcceptControl(isCanContain) ? this : nullptr;
  return answer;
}

void Component::GetContainedComponents(const foundation::RectF& rect, const ClassInfo& inheritFrom,
                                       std::vector<Component*>& list, bool isContainer) {
  // Holds what the list had on entry, so repeated calls with one list add no object twice. Objects
  // found during the walk need no check, as the walk reaches each once.
  const std::unordered_set<Component*> present(list.begin(), list.end());
  struct Collector {
    const foundation::RectF& Rect;
    const ClassInfo& InheritFrom;
    const std::unordered_set<Component*>& Present;
    std::vector<Component*>& List;
    // Adds an object before its children. One outside the rectangle is still descended into, but
    // not added.
    void Visit(Component& c, bool container) const {
      const bool inRect = c.IsInRect(Rect);
      const bool hasChildren = c.ObjectCount() > 0;
      if (!inRect && !hasChildren) return;
      // Objects styled as containers are left out, except the starting one when isContainer is
      // set; the children are visited with false.
      const bool qualifies =
          container || !c.RfComponentStyle().Has(ComponentStyleFlag::ObjectsContainer);
      if (qualifies && (!hasChildren || inRect) && !Present.count(&c) &&
          c.GetClassInfo().InheritsFrom(InheritFrom))
        List.push_back(&c);
      for (int32_t i = 0; i < c.ObjectCount(); ++i) Visit(*c.ObjectAt(i), false);
    }
  };
  Collector{rect, inheritFrom, present, list}.Visit(*this, isContainer);
}

// ---- interactive events ----------------------------------------------------

bool Component::IsEventRestricted(const InteractiveEventsParams& p) const {
  // Events from the designer always pass. In the preview the object must have AllowInPreview and
  // the event must not be marked EditRestricted.
  return p.EventSender == EventSenderKind::Preview &&
         (!editable_.Has(EditableRight::AllowInPreview) || p.EditRestricted);
}

// Repeated for each event because offset and scale may have changed since the last one. Without a
// list the earlier manager stays in use. The pointer kept here also lets the hit tests count the
// editors' area.
void Component::AttachEditors(InteractiveEventsParams& p) {
  if (!p.EditorsList) return;
  componentEditors_ = p.EditorsList->EditorsFor(*this);
  if (!componentEditors_) return;
  componentEditors_->SetComponent(this);
  componentEditors_->SetOffset(p.OffsetX, p.OffsetY);
  componentEditors_->SetScale(p.Scale);
}

// The editors come first, and DoMouseDown runs only if they did not take the event.
// FireParentEvent is read afterwards, so a handler can set it to ask for bubbling.
bool Component::MouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                          InteractiveEventsParams& p) {
  if (IsEventRestricted(p)) return false;
  AttachEditors(p);
  bool result = componentEditors_ && componentEditors_->MouseDown(x, y, button, shift, p);
  if (!result) result = DoMouseDown(x, y, button, shift, p);
  if (p.FireParentEvent && parent_ && parent_->IsContain(x, y, p.Scale)) {
    // The flag is still set during this call, so the parent can pass the event further up; it is
    // cleared on the way back. The parent's answer replaces this object's own.
    result = parent_->MouseDown(x, y, button, shift, p);
    p.FireParentEvent = false;
  }
  return result;
}

// Same route as MouseDown, but no answer is returned.
void Component::MouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                        InteractiveEventsParams& p) {
  if (IsEventRestricted(p)) return;
  AttachEditors(p);
  if (!(componentEditors_ && componentEditors_->MouseUp(x, y, button, shift, p)))
    DoMouseUp(x, y, button, shift, p);
  if (p.FireParentEvent && parent_ && parent_->IsContain(x, y, p.Scale)) {
    parent_->MouseUp(x, y, button, shift, p);
    p.FireParentEvent = false;
  }
}

void Component::MouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) {
  if (IsEventRestricted(p)) return;
  AttachEditors(p);
  if (!(componentEditors_ && componentEditors_->MouseMove(x, y, shift, p)))
    DoMouseMove(x, y, shift, p);
  if (p.FireParentEvent && parent_ && parent_->IsContain(x, y, p.Scale)) {
    parent_->MouseMove(x, y, shift, p);
    p.FireParentEvent = false;
  }
}

bool Component::MouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                           InteractiveEventsParams& p) {
  if (IsEventRestricted(p)) return false;
  AttachEditors(p);
  bool result = componentEditors_ && componentEditors_->MouseWheel(shift, wheelDelta, mousePos, p);
  if (!result) result = DoMouseWheel(shift, wheelDelta, mousePos, p);
  // The wheel's position is in device pixels too and is scaled by the hit test.
  if (p.FireParentEvent && parent_ && parent_->IsContain(mousePos.X, mousePos.Y, p.Scale)) {
    result = parent_->MouseWheel(shift, wheelDelta, mousePos, p);
    p.FireParentEvent = false;
  }
  return result;
}

void Component::MouseEnter(Component* previousObject, InteractiveEventsParams& p) {
  // Set before the restriction test, so that hovering is tracked for restricted objects as well.
  // The parent is entered first, and its own flag keeps it from being entered again when the mouse
  // moves between its children.
  mouseInView_ = true;
  if (parent_ && !parent_->mouseInView_) parent_->MouseEnter(previousObject, p);
  if (IsEventRestricted(p)) return;
  AttachEditors(p);
  DoMouseEnter(previousObject, p);
  if (componentEditors_) componentEditors_->InitializeUI(p);
}

void Component::MouseLeave(int32_t x, int32_t y, Component* nextObject,
                           InteractiveEventsParams& p) {
  mouseInView_ = false;
  // The parent is left only when the point is outside it, so moving to a sibling inside the same
  // parent keeps the parent entered. As on entering, the parent's handlers run before this
  // object's.
  if (parent_ && parent_->mouseInView_ && !parent_->IsContain(x, y, p.Scale))
    parent_->MouseLeave(x, y, nextObject, p);
  if (IsEventRestricted(p)) return;
  AttachEditors(p);
  DoMouseLeave(nextObject, p);
  if (componentEditors_) componentEditors_->FinalizeUI(p);
}

// Goes straight to the object's handler: the editors have no click event, and a click does not
// bubble.
void Component::MouseClick(bool isDouble, InteractiveEventsParams& p) {
  if (IsEventRestricted(p)) return;
  AttachEditors(p);
  DoMouseClick(isDouble, p);
}

bool Component::DragOver(Component* source, int32_t x, int32_t y, DragState state, bool& accept,
                         InteractiveEventsParams& p) {
  AttachEditors(p);
  if (componentEditors_ && componentEditors_->DragOver(source, x, y, state, accept, p)) return true;
  return DoDragOver(source, x, y, state, accept, p);
}

bool Component::DragDrop(Component* source, int32_t x, int32_t y, InteractiveEventsParams& p) {
  AttachEditors(p);
  if (componentEditors_ && componentEditors_->DragDrop(source, x, y, p)) return true;
  return DoDragDrop(source, x, y, p);
}

void Component::DoMouseMove(int32_t, int32_t, ShiftState, InteractiveEventsParams&) {}
void Component::DoMouseUp(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) {}
// False means not taken, which is the answer of an object without a handler of its own.
bool Component::DoMouseDown(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) {
  return false;
}
void Component::DoMouseEnter(Component*, InteractiveEventsParams&) {}
void Component::DoMouseLeave(Component*, InteractiveEventsParams&) {}
void Component::DoMouseClick(bool, InteractiveEventsParams&) {}
bool Component::DoMouseWheel(ShiftState, int32_t, core::Point, InteractiveEventsParams&) {
  return false;
}
// Leaves accept as the caller set it.
bool Component::DoDragOver(Component*, int32_t, int32_t, DragState, bool&,
                           InteractiveEventsParams&) {
  return false;
}
bool Component::DoDragDrop(Component*, int32_t, int32_t, InteractiveEventsParams&) {
  return false;
}

// ---- selection handles -----------------------------------------------------

std::vector<Component::HandleMark> Component::SelectionHandles(bool force,
                                                               long double scale) const {
  std::vector<HandleMark> marks;
  if (!force && !(IsSelected() && IsDesigning())) return marks;
  // Odd sizes give a square an exact middle pixel. Scales of 0.7 and 1.7 themselves use 5.
  const int32_t size = scale < 0.7L ? 3 : scale > 1.7L ? 7 : 5;
  const long double l = AbsLeft(), t = AbsTop(), r = l + width_, b = t + height_;
  auto mark = [&](long double x, long double y) {
    marks.push_back(HandleMark{core::Point{static_cast<int32_t>(RoundHalfEven(x * scale)),
                                           static_cast<int32_t>(RoundHalfEven(y * scale))},
                               size});
  };
  const bool isLine = dynamic_cast<const CustomLineView*>(this) != nullptr;
  mark(l, t);
  mark(r, b);
  // A line is held by its two ends only, and the marks above are those ends even when its width or
  // height is negative.
  if (isLine) return marks;
  mark(r, t);
  mark(l, b);
  // Middle handles appear for a forced drawing or a single selected object; in a larger selection
  // each object shows its corners only.
  if (force || (selectList_ && selectList_->Count() == 1)) {
    mark((l + r) / 2, t);
    mark((l + r) / 2, b);
    mark(l, (t + b) / 2);
    mark(r, (t + b) / 2);
  }
  return marks;
}

// Erasing works only if position, scale and selection are the same as when the marks were drawn;
// otherwise other squares are inverted.
void Component::DrawSelectionHandles(platform::graphics::Canvas& canvas, bool force,
                                     long double scale) {
  // Inverted squares, so that drawing them again removes them.
  for (const HandleMark& mark : SelectionHandles(force, scale)) {
    // A mark of size 5 centred at 10 starts at 8 and ends at 13.
    const int32_t l = mark.Center.X - mark.Size / 2, t = mark.Center.Y - mark.Size / 2;
    canvas.XorRect({l, t, l + mark.Size, t + mark.Size}, 0xFFFFFF);
  }
}

}  // namespace qv::report

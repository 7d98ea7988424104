// The preview's mouse events on prepared objects: the component's own handling, the
// view's script handler with a parameter array it may change, and the host's callbacks.
#include <vector>

#include "core/variant.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/model/views/view.h"
#include "reports/script/bindings.h"

namespace qv::report {

namespace {

// Scripts see the shift keys as one integer made of the bits in ShiftState.
core::Variant PreviewShiftValue(ShiftState shift) {
  return core::Variant(static_cast<int32_t>(shift.Bits()));
}

core::Variant PreviewButtonValue(MouseButton button) {
  return core::Variant(static_cast<int32_t>(button));
}

// The element of a handler's array, as a flag (false when absent or not Boolean).
bool PreviewFlagAt(const core::Variant& params, size_t index) {
  // A handler may have replaced the array, shortened it or stored another type, so all of that is
  // checked before reading. There is no conversion: an Integer 1 in the slot reads as false.
  if (!params.IsArray()) return false;
  const std::vector<core::Variant>& items = params.AsArray();
  return index < items.size() && items[index].Type() == core::VariantType::Boolean &&
         items[index].AsBoolean();
}

// Script handlers run through the root report.
Report& PreviewRootReport(Report& report, View& view) {
  Report* root = view.GetGlobalReport();
  return root ? *root : report;
}

}  // namespace

// Runs in a fixed order: the view's own click, the script handler, then the host callback. The
// host therefore receives modified as the script left it, and its own change, if any, is what the
// caller sees.
void Report::DoPreviewClick(View* view, MouseButton button, ShiftState shift, bool& modified,
                            InteractiveEventsParams& params, bool isDouble) {
  if (!view) return;
  view->MouseClick(isDouble, params);
  const String& handler = isDouble ? view->OnPreviewDblClick() : view->OnPreviewClick();
  if (!handler.empty()) {
    // Slots are 0 view, 1 button, 2 shift and 3 modified. Only slot 3 is read back.
    core::Variant args =
        core::Variant::FromArray({script::ValueOfObject(view), PreviewButtonValue(button),
                                  PreviewShiftValue(shift), core::Variant(modified)});
    DoParamEvent(handler, args, true);
    // The handler's answer replaces the flag instead of being merged with it, so a script can also
    // clear a true value.
    modified = PreviewFlagAt(args, 3);
  }
  if (isDouble) {
    if (OnDblClickObject) OnDblClickObject(*view, button, shift, modified);
  } else if (OnClickObject) {
    OnClickObject(*view, button, shift, modified);
  }
}

// Without a script handler the view reacts directly. With one, the view's own reaction is off by
// default, and the handler must set slot 5 to true to get it.
void Report::DoBaseMouseMove(View* view, int32_t x, int32_t y, ShiftState shift,
                             InteractiveEventsParams& params) {
  if (!view) return;
  if (view->OnMouseMove().empty()) {
    view->MouseMove(x, y, shift, params);
    return;
  }
  core::Variant args = core::Variant::FromArray(
      {script::ValueOfObject(view), PreviewShiftValue(shift), core::Variant(x), core::Variant(y),
       core::Variant(params.Modified), core::Variant(false)});
  PreviewRootReport(*this, *view).DoParamEvent(view->OnMouseMove(), args, true);
  // Stored before the view runs, so that MouseMove starts from the handler's answer.
  params.Modified = PreviewFlagAt(args, 4);
  if (PreviewFlagAt(args, 5)) view->MouseMove(x, y, shift, params);
}

// Handles button presses and releases; other kinds return false. True means the script handler
// took the event over or MouseDown returned true, while a release that reaches the view returns
// false.
bool Report::DoBaseMouseEvents(MouseIntEvent kind, View* view, int32_t x, int32_t y,
                               MouseButton button, ShiftState shift,
                               InteractiveEventsParams& params) {
  if (!view || (kind != MouseIntEvent::meMouseUp && kind != MouseIntEvent::meMouseDown))
    return false;
  const bool down = kind == MouseIntEvent::meMouseDown;
  const String& handler = down ? view->OnMouseDown() : view->OnMouseUp();
  if (!handler.empty()) {
    core::Variant args =
        core::Variant::FromArray({script::ValueOfObject(view), core::Variant(x), core::Variant(y),
                                  PreviewButtonValue(button), PreviewShiftValue(shift),
                                  core::Variant(params.Modified), core::Variant(false)});
    PreviewRootReport(*this, *view).DoParamEvent(handler, args, true);
    params.Modified = PreviewFlagAt(args, 5);
    // Slot 6 starts as false, so a handler that leaves it alone suppresses the view's own
    // MouseDown or MouseUp.
    if (!PreviewFlagAt(args, 6)) return true;
  }
  if (down) return view->MouseDown(x, y, button, shift, params);
  view->MouseUp(x, y, button, shift, params);
  return false;
}

// The view reacts first, then the host, then the script, which has the last word on
// params.Refresh.
void Report::DoMouseEnter(View* view, Component* previousObject, InteractiveEventsParams& params) {
  if (!view) return;
  view->MouseEnter(previousObject, params);
  if (OnMouseEnter) OnMouseEnter(*view);
  RunPreviewRefreshHandler(*view, view->OnMouseEnter(), params);
}

void Report::DoMouseLeave(View* view, int32_t x, int32_t y, Component* nextObject,
                          InteractiveEventsParams& params) {
  if (!view) return;
  view->MouseLeave(x, y, nextObject, params);
  if (OnMouseLeave) OnMouseLeave(*view);
  RunPreviewRefreshHandler(*view, view->OnMouseLeave(), params);
}

// Shared by enter and leave. The array holds the view in slot 0 and the refresh flag in slot 1;
// with an empty handler params.Refresh keeps the value it had.
void Report::RunPreviewRefreshHandler(View& view, const String& handler,
                                      InteractiveEventsParams& params) {
  if (handler.empty()) return;
  core::Variant args =
      core::Variant::FromArray({script::ValueOfObject(&view), core::Variant(params.Refresh)});
  PreviewRootReport(*this, view).DoParamEvent(handler, args, true);
  params.Refresh = PreviewFlagAt(args, 1);
}

}  // namespace qv::report

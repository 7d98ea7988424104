// The menu images' SVG documents and their cache.
#include "apps/project/gantt_menu_images.h"

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/graphics/svg_image.h"
#include "platform/ui/image_list.h"

namespace qv::apps::project {

namespace gantt_menu_images_detail {

// Turns a menu image number into a 16-pixel bitmap through one table, where the enum's integer
// value is the index, so the order of the table and of the enum must agree. A picture is rendered
// from its SVG text when first asked for and then stays in a process-wide array guarded by a
// mutex. Numbers outside the table give an empty name or an empty bitmap instead of an error. The
// image list for menus is filled from the same bitmaps by counting through the numbers.
struct Resource {
  const char* name;
  // Views a string literal, so it stays valid for the whole run, and its size leaves out the
  // terminating null.
  std::string_view svg;
};

// Adjacent literals are joined at compile time, so body has to be a literal or a run of them. The
// viewBox equals the width and height, which makes one drawing unit one pixel.
#define QV_SVG(body)                                                                         \
  "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>" body \
  "</svg>"

// The position is the image number: INFO is the seventh row and so number 6. A row put in the
// middle shifts the numbers of those after it. Too many rows fail to compile, but too few leave a
// null name and an empty document at the end.
constexpr Resource kResources[kGanttMenuImageCount] = {
    {"TASKAUTOSCHEDULE",
     QV_SVG("<rect x='1' y='5' width='10' height='6' rx='1' fill='#7fa7e0' stroke='#1f4e9a'/>"
            "<path d='M11 3 L15 8 L11 13 Z' fill='#1f4e9a'/>")},
    {"TASKMANUALSCHEDULE",
     QV_SVG("<rect x='1' y='5' width='11' height='6' rx='1' fill='#5fc2b8' stroke='#22786f'/>"
            "<path d='M13 2 L15 4 L11 8 L9 8 L9 6 Z' fill='#404040'/>")},
    {"TASKMANUALSCHEDULEMOREINFORMATIONNEEDED",
     QV_SVG("<rect x='1' y='5' width='8' height='6' rx='1' fill='#5fc2b8' stroke='#22786f'/>"
            "<path d='M11 5 Q11 2 13 2 Q15 2 15 4.5 Q15 6 13.5 7 L13.5 9' fill='none' "
            "stroke='#c04020' stroke-width='1.6'/><circle cx='13.5' cy='12' r='1.1' "
            "fill='#c04020'/>")},
    {"TASKCOMPLETED",
     QV_SVG("<path d='M2 8.5 L6 12.5 L14 3.5' fill='none' stroke='#2e8b3a' stroke-width='2.4' "
            "stroke-linecap='round' stroke-linejoin='round'/>")},
    {"TASKCONSTRAINTBYSTART",
     QV_SVG("<rect x='2' y='3' width='12' height='11' fill='#ffffff' stroke='#505050'/>"
            "<rect x='2' y='3' width='12' height='3' fill='#c04020'/>"
            "<rect x='4' y='8' width='3' height='4' fill='#1f4e9a'/>")},
    {"TASKCONSTRAINTBYFINISH",
     QV_SVG("<rect x='2' y='3' width='12' height='11' fill='#ffffff' stroke='#505050'/>"
            "<rect x='2' y='3' width='12' height='3' fill='#c04020'/>"
            "<rect x='9' y='8' width='3' height='4' fill='#1f4e9a'/>")},
    {"INFO",
     QV_SVG("<circle cx='8' cy='8' r='7' fill='#1f6fc8'/><rect x='7' y='7' width='2' height='5' "
            "fill='#ffffff'/><circle cx='8' cy='4.5' r='1.2' fill='#ffffff'/>")},
    {"MENUSCROLLTOTASK",
     QV_SVG("<rect x='8' y='5' width='7' height='6' rx='1' fill='#7fa7e0' stroke='#1f4e9a'/>"
            "<path d='M1 8 L6 8 M4 5 L7 8 L4 11' fill='none' stroke='#404040' "
            "stroke-width='1.6'/>")},
    {"MENUTASKINFORMATION",
     QV_SVG("<path d='M3 1 L10 1 L13 4 L13 15 L3 15 Z' fill='#ffffff' stroke='#505050'/>"
            "<circle cx='8' cy='9' r='4' fill='#1f6fc8'/><rect x='7.3' y='8.5' width='1.4' "
            "height='3' fill='#ffffff'/><circle cx='8' cy='7' r='0.8' fill='#ffffff'/>")},
    {"TASKRECURRING",
     QV_SVG("<path d='M13 6 A5.5 5.5 0 0 0 3 5' fill='none' stroke='#1f4e9a' stroke-width='1.8'/>"
            "<path d='M1 2 L3.5 6.5 L6 3 Z' fill='#1f4e9a'/>"
            "<path d='M3 10 A5.5 5.5 0 0 0 13 11' fill='none' stroke='#1f4e9a' "
            "stroke-width='1.8'/><path d='M15 14 L12.5 9.5 L10 13 Z' fill='#1f4e9a'/>")},
    {"MENUINSERTCOLUMN",
     QV_SVG("<rect x='1' y='2' width='5' height='12' fill='#ffffff' stroke='#505050'/>"
            "<rect x='6' y='2' width='5' height='12' fill='#dfe8f6' stroke='#505050'/>"
            "<path d='M13.5 5 L13.5 11 M10.5 8 L16 8' stroke='#2e8b3a' stroke-width='2'/>")},
    {"MENUHIDECOLUMN",
     QV_SVG("<rect x='3' y='2' width='6' height='12' fill='#dfe8f6' stroke='#505050'/>"
            "<path d='M9 7 L15 13 M15 7 L9 13' stroke='#c04020' stroke-width='2'/>")},
    {"MENURENAMECOLUMN",
     QV_SVG("<rect x='1' y='2' width='14' height='4' fill='#dfe8f6' stroke='#505050'/>"
            "<path d='M4 15 L5 11 L12 4 L14 6 L7 13 Z' fill='#e8b040' stroke='#404040' "
            "stroke-width='0.8'/>")},
    {"MENUWORDWRAP",
     QV_SVG("<path d='M1 3 L15 3 M1 7 L12 7 Q15 7 15 9.5 Q15 12 12 12 L8 12 M1 12 L5 12' "
            "fill='none' stroke='#404040' stroke-width='1.4'/><path d='M9 9.5 L6.5 12 L9 14.5 Z' "
            "fill='#404040'/>")},
};
#undef QV_SVG

// Equals the size written in QV_SVG; a different value here would scale the drawings.
constexpr int kSide = 16;

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

// A null slot means not rendered yet. The bitmaps live on the heap behind the pointers, and a
// filled slot is not replaced, so references handed out stay valid until static destruction.
std::array<std::unique_ptr<platform::imaging::Bitmap>, kGanttMenuImageCount>& Cache() {
  static std::array<std::unique_ptr<platform::imaging::Bitmap>, kGanttMenuImageCount> cache;
  return cache;
}

}  // namespace gantt_menu_images_detail

using namespace gantt_menu_images_detail;

const char* GanttMenuImageName(prj::GanttControlMenuImage image) {
  const int n = int(image);
  return n >= 0 && n < kGanttMenuImageCount ? kResources[n].name : "";
}

const platform::imaging::Bitmap& GanttMenuImage(prj::GanttControlMenuImage image) {
  // Static because the function returns a reference, which must outlive the call.
  static const platform::imaging::Bitmap none;
  const int n = int(image);
  if (n < 0 || n >= kGanttMenuImageCount) return none;
  // Without the SVG library the menus show blank images; none is kept for when it is back.
  if (!platform::graphics::SvgPicturesDrawable())
    return platform::graphics::BlankSvgPicture(kSide, kSide);
  // Held through the test, the rendering and the store, so two threads can't both fill a slot. The
  // mutex is not recursive: rendering must not come back into this function.
  std::lock_guard<std::mutex> lock(CacheMutex());
  std::unique_ptr<platform::imaging::Bitmap>& slot = Cache()[size_t(n)];
  if (!slot) {
    const std::string_view svg = kResources[n].svg;
    slot = std::make_unique<platform::imaging::Bitmap>(platform::graphics::RenderSvg(
        std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), kSide, kSide));
  }
  return *slot;
}

const platform::ui::ImageList& GanttMenuImages() {
  // Initialised once by the lambda; threads that arrive during the first call wait for it to
  // finish.
  static const std::unique_ptr<platform::ui::ImageList> list = [] {
    auto images = std::make_unique<platform::ui::ImageList>();
    for (int n = 0; n < kGanttMenuImageCount; ++n)
      images->AddBitmap(GanttMenuImage(static_cast<prj::GanttControlMenuImage>(n)));
    return images;
  }();
  return *list;
}

}  // namespace qv::apps::project

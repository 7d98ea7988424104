// The view commands' menu images: SVG pictures of our own, drawn once each and kept in a
// process-wide cache by number.
#pragma once

#include "platform/imaging/bitmap.h"
#include "project/commands/view_commands.h"

namespace qv::platform::ui {
class ImageList;
}

namespace qv::apps::project {

inline constexpr int kGanttMenuImageCount = 14;
// The SVG resource of an image by its name ("TASKRECURRING").
const char* GanttMenuImageName(prj::GanttControlMenuImage image);
// The picture, 16 pixels square; empty for None.
const platform::imaging::Bitmap& GanttMenuImage(prj::GanttControlMenuImage image);
// Every picture in number order, for menus (made on first use).
const platform::ui::ImageList& GanttMenuImages();

}  // namespace qv::apps::project

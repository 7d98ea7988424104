// The classes of the graphic objects that picture formats handle, as class descriptors,
// so that formats can be found for a graphic's class or any of its ancestors.
#pragma once

namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

// TGraphic, the abstract base of every graphic.
const platform::components::ClassInfo& GraphicClassInfo();
const platform::components::ClassInfo& MetafileClassInfo();    // TMetafile
const platform::components::ClassInfo& RpMetafileClassInfo();  // TrpMetafile < TMetafile
const platform::components::ClassInfo& PngImageClassInfo();    // TPngImage
const platform::components::ClassInfo& GifGraphicClassInfo();  // TrpGIFGraphic
const platform::components::ClassInfo& WicImageClassInfo();    // TWICImage
const platform::components::ClassInfo& SvgGraphicClassInfo();  // TrpSVGGraphic
const platform::components::ClassInfo& IconClassInfo();        // TIcon
const platform::components::ClassInfo& JpegImageClassInfo();   // TJPEGImage
const platform::components::ClassInfo& BitmapClassInfo();      // TBitmap

}  // namespace qv::report

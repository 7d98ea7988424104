// The report export's view of the one metafile player: the interpreter, its device context
// and record objects under the names the PDF converter uses, and the view's metafile that the
// converter plays.
#pragma once

#include <memory>

#include "platform/graphics/metafile_play_context.h"
#include "platform/graphics/metafile_play_interpreter.h"
#include "platform/graphics/metafile_play_records.h"

namespace qv::core {
class MemoryStream;
}

namespace qv::report {

class View;

using EMFAbstractExport = platform::graphics::EmfInterpreter;
using DeviceContext = platform::graphics::EmfDeviceContext;
using DeviceContextData = platform::graphics::EmfDeviceContextData;
using platform::graphics::CombineXForm;
using platform::graphics::EmfRecordName;
using platform::graphics::EmfXForm;
using platform::graphics::EMRAlphaBlendObj;
using platform::graphics::EMRBitmap;
using platform::graphics::EMRCreateBrushObj;
using platform::graphics::EMRExtTextOutWObj;
using platform::graphics::EMRGetBitmapMethod;
using platform::graphics::EMRPolyPolygon16Obj;
using platform::graphics::EMRPolyPolygonObj;
using platform::graphics::EMRStretchDIBitsObj;
using platform::graphics::EnhMetaObj;
using platform::graphics::IsStockBrush;
using platform::graphics::kEmfNoColor;
using platform::graphics::MakeXForm;
using platform::graphics::MonoColors;
using platform::graphics::PointL;
using platform::graphics::RectL;
using platform::graphics::StockObject;
using platform::graphics::XFormDeterminant;
using BrushPixelFormat = platform::graphics::BrushPixelFormat;

// The view's enhanced metafile (drawn without its fill) in a new stream at position 0;
// with `useHelper` a picture's graphic is drawn fully opaque meanwhile.
std::unique_ptr<core::MemoryStream> GetPictureVectorStream(View& view, bool useHelper);

}  // namespace qv::report

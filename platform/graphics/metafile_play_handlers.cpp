/*
 * Plays metafile records against a device context: Dispatch picks a handler by record type, and
 * the handler takes the record's bytes with ReadRecord and writes what the record changes into
 * dc_. Creation records go into emrLastCreated_, a table sized by the header record, and selection
 * hands that table to the context together with an index. Saves and restores swap dc_ with the
 * contexts on dcList_, so a reference from dc_->Data() must not be kept across them. Drawing
 * records with no effect on this state are just kept in emrList_. Comment runs last, once the
 * state change is done.
 */
#include <cmath>
#include <iterator>

#include "platform/graphics/metafile_play_interpreter.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {

namespace {

// Window and viewport extents in the header geometry: 0 counts as 1.
long double NonZeroExtent(int64_t v) {
  // The 64-bit parameter lets callers pass a difference of two 32-bit edges plus one without
  // overflow.
  return v == 0 ? 1 : v;
}

// A member of an extent scaled by num / denom, rounded half to even; a zero denominator
// keeps the member.
int32_t ScaledExtent(int32_t member, int32_t num, int32_t denom) {
  // The zero test has to come before the division below.
  if (denom == 0) return member;
  // The product is formed in 64 bits, where two 32-bit factors cannot overflow. nearbyint follows
  // the current rounding mode, by default half to even: 5 * 1 / 2 = 2.5 becomes 2, while 7 * 1 / 2
  // = 3.5 becomes 4.
  return RoundToInt32(std::nearbyint(double(int64_t(member) * num) / denom));
}

// Six consecutive floats, 24 bytes in the order eM11, eM12, eM21, eM22, eDx, eDy. Read from offset
// 8 they end at 31, which is why the mode of a modify record is found at 32.
EmfXForm XFormAt(const EnhMetaObj& rec, uint64_t at) {
  return {rec.F32At(at),      rec.F32At(at + 4),  rec.F32At(at + 8),
          rec.F32At(at + 12), rec.F32At(at + 16), rec.F32At(at + 20)};
}

}  // namespace

// Calls through a table of member pointers indexed by type - 1. If a handler is virtual, the call
// through the pointer still reaches the override of a derived class.
void EmfInterpreter::Dispatch() {
  // The handler of each record type from 1 to 122, in the order of the types.
  using Handler = void (EmfInterpreter::*)();
  static constexpr Handler kHandlers[] = {
      &EmfInterpreter::PlayHeader,                   // 1
      &EmfInterpreter::PlayPolyBezier,               // 2
      &EmfInterpreter::PlayPolygon,                  // 3
      &EmfInterpreter::PlayPolyline,                 // 4
      &EmfInterpreter::PlayPolyBezierTo,             // 5
      &EmfInterpreter::PlayPolylineTo,               // 6
      &EmfInterpreter::PlayPolyPolyline,             // 7
      &EmfInterpreter::PlayPolyPolygon,              // 8
      &EmfInterpreter::PlaySetWindowExtEx,           // 9
      &EmfInterpreter::PlaySetWindowOrgEx,           // 10
      &EmfInterpreter::PlaySetViewPortExtEx,         // 11
      &EmfInterpreter::PlaySetViewPortOrgEx,         // 12
      &EmfInterpreter::PlaySetBrushOrgEx,            // 13
      &EmfInterpreter::PlayEoF,                      // 14
      &EmfInterpreter::PlaySetPixelV,                // 15
      &EmfInterpreter::PlaySetMapperFlags,           // 16
      &EmfInterpreter::PlaySetMapMode,               // 17
      &EmfInterpreter::PlaySetBkMode,                // 18
      &EmfInterpreter::PlaySetPolyFillMode,          // 19
      &EmfInterpreter::PlaySetRop2,                  // 20
      &EmfInterpreter::PlaySetStretchBltMode,        // 21
      &EmfInterpreter::PlaySetTextAlign,             // 22
      &EmfInterpreter::PlaySetColorAdjustment,       // 23
      &EmfInterpreter::PlaySetTextColor,             // 24
      &EmfInterpreter::PlaySetBkColor,               // 25
      &EmfInterpreter::PlayOffsetClipRgn,            // 26
      &EmfInterpreter::PlayMoveToEx,                 // 27
      &EmfInterpreter::PlaySetMetaRgn,               // 28
      &EmfInterpreter::PlayExcludeClipRect,          // 29
      &EmfInterpreter::PlayIntersectClipRect,        // 30
      &EmfInterpreter::PlayScaleViewportExtEx,       // 31
      &EmfInterpreter::PlayScaleWindowExtEx,         // 32
      &EmfInterpreter::PlaySaveDC,                   // 33
      &EmfInterpreter::PlayRestoreDC,                // 34
      &EmfInterpreter::PlaySetWorldTransform,        // 35
      &EmfInterpreter::PlayModifyWorldTransform,     // 36
      &EmfInterpreter::PlaySelectObject,             // 37
      &EmfInterpreter::PlayCreatePen,                // 38
      &EmfInterpreter::PlayCreateBrushIndirect,      // 39
      &EmfInterpreter::PlayDeleteObject,             // 40
      &EmfInterpreter::PlayAngleArc,                 // 41
      &EmfInterpreter::PlayEllipse,                  // 42
      &EmfInterpreter::PlayRectangle,                // 43
      &EmfInterpreter::PlayRoundRect,                // 44
      &EmfInterpreter::PlayArc,                      // 45
      &EmfInterpreter::PlayChord,                    // 46
      &EmfInterpreter::PlayPie,                      // 47
      &EmfInterpreter::PlaySelectPalette,            // 48
      &EmfInterpreter::PlayCreatePalette,            // 49
      &EmfInterpreter::PlaySetPaletteEntries,        // 50
      &EmfInterpreter::PlayResizePalette,            // 51
      &EmfInterpreter::PlayRealizePalette,           // 52
      &EmfInterpreter::PlayExtFloodFill,             // 53
      &EmfInterpreter::PlayLineTo,                   // 54
      &EmfInterpreter::PlayArcTo,                    // 55
      &EmfInterpreter::PlayPolyDraw,                 // 56
      &EmfInterpreter::PlaySetArcDirection,          // 57
      &EmfInterpreter::PlaySetMiterLimit,            // 58
      &EmfInterpreter::PlayBeginPath,                // 59
      &EmfInterpreter::PlayEndPath,                  // 60
      &EmfInterpreter::PlayCloseFigure,              // 61
      &EmfInterpreter::PlayFillPath,                 // 62
      &EmfInterpreter::PlayStrokeAndFillPath,        // 63
      &EmfInterpreter::PlayStrokePath,               // 64
      &EmfInterpreter::PlayFlattenPath,              // 65
      &EmfInterpreter::PlayWidenPath,                // 66
      &EmfInterpreter::PlaySelectClipPath,           // 67
      &EmfInterpreter::PlayAbortPath,                // 68
      &EmfInterpreter::PlayReserved_69,              // 69
      &EmfInterpreter::PlayGDIComment,               // 70
      &EmfInterpreter::PlayFillRgn,                  // 71
      &EmfInterpreter::PlayFrameRgn,                 // 72
      &EmfInterpreter::PlayInvertRgn,                // 73
      &EmfInterpreter::PlayPaintRgn,                 // 74
      &EmfInterpreter::PlayExtSelectClipRgn,         // 75
      &EmfInterpreter::PlayBitBlt,                   // 76
      &EmfInterpreter::PlayStretchBlt,               // 77
      &EmfInterpreter::PlayMaskBlt,                  // 78
      &EmfInterpreter::PlayPLGBlt,                   // 79
      &EmfInterpreter::PlaySetDIBitsToDevice,        // 80
      &EmfInterpreter::PlayStretchDIBits,            // 81
      &EmfInterpreter::PlayExtCreateFontIndirectW,   // 82
      &EmfInterpreter::PlayExtTextOutA,              // 83
      &EmfInterpreter::PlayExtTextOutW,              // 84
      &EmfInterpreter::PlayPolyBezier16,             // 85
      &EmfInterpreter::PlayPolygon16,                // 86
      &EmfInterpreter::PlayPolyline16,               // 87
      &EmfInterpreter::PlayPolyBezierTo16,           // 88
      &EmfInterpreter::PlayPolylineTo16,             // 89
      &EmfInterpreter::PlayPolyPolyline16,           // 90
      &EmfInterpreter::PlayPolyPolygon16,            // 91
      &EmfInterpreter::PlayPolyDraw16,               // 92
      &EmfInterpreter::PlayCreateMonoBrush,          // 93
      &EmfInterpreter::PlayCreateDIBPatternBrushPt,  // 94
      &EmfInterpreter::PlayExtCreatePen,             // 95
      &EmfInterpreter::PlayPolyTextOutA,             // 96
      &EmfInterpreter::PlayPolyTextOutW,             // 97
      &EmfInterpreter::PlaySetICMMode,               // 98
      &EmfInterpreter::PlayCreateColorSpace,         // 99
      &EmfInterpreter::PlaySetColorSpace,            // 100
      &EmfInterpreter::PlayDeleteColorSpace,         // 101
      &EmfInterpreter::PlayGLSRecord,                // 102
      &EmfInterpreter::PlayGLSBoundedRecord,         // 103
      &EmfInterpreter::PlayPixelFormat,              // 104
      &EmfInterpreter::PlayDrawEscape,               // 105
      &EmfInterpreter::PlayExtEscape,                // 106
      &EmfInterpreter::PlayStartDoc,                 // 107
      &EmfInterpreter::PlaySmallTextOut,             // 108
      &EmfInterpreter::PlayForceUFIMapping,          // 109
      &EmfInterpreter::PlayNamedEscape,              // 110
      &EmfInterpreter::PlayColorCorrectPalette,      // 111
      &EmfInterpreter::PlaySetIcmProfileA,           // 112
      &EmfInterpreter::PlaySetIcmProfileW,           // 113
      &EmfInterpreter::PlayAlphaBlend,               // 114
      &EmfInterpreter::PlaySetLayout,                // 115
      &EmfInterpreter::PlayTransparentBlt,           // 116
      &EmfInterpreter::PlayTransparentDIB,           // 117
      &EmfInterpreter::PlayGradientFill,             // 118
      &EmfInterpreter::PlaySetLinkedUFIs,            // 119
      &EmfInterpreter::PlaySetTextJustification,     // 120
      &EmfInterpreter::PlayColorMatchToTargetW,      // 121
      &EmfInterpreter::PlayCreateColorSpaceW,        // 122
  };
  // Catches a row added or lost, but not two rows swapped: the position in the table is the sole
  // link between a type and its handler.
  static_assert(std::size(kHandlers) == 122);
  // Type 0 and types above 122 must not index the table; they go to PlayUnknown, which still has
  // to consume the record so that playback moves on.
  if (lastType_ >= 1 && lastType_ <= 122)
    (this->*kHandlers[lastType_ - 1])();
  else
    PlayUnknown();
}

// ReadRecord does the essential work even here: it moves pos_ past the record. A handler that
// skipped it would have PlayMetaFile meet the same record again.
void EmfInterpreter::PlayPassThrough() {
  ReadRecord();
  Comment({});
}

// Records without effects on the state: read, kept and described.
#define QV_EMF_PASS_THROUGH(Handler) \
  void EmfInterpreter::Handler() {   \
    PlayPassThrough();               \
  }
// These records still become the last entry of emrList_, which CurrentRecord returns and
// IsMaskedImagePair inspects for type 81, so reading them matters although the context stays as it
// was.
QV_EMF_PASS_THROUGH(PlayAlphaBlend)
QV_EMF_PASS_THROUGH(PlayAngleArc)
QV_EMF_PASS_THROUGH(PlayArc)
QV_EMF_PASS_THROUGH(PlayBitBlt)
QV_EMF_PASS_THROUGH(PlayChord)
QV_EMF_PASS_THROUGH(PlayCloseFigure)
QV_EMF_PASS_THROUGH(PlayColorCorrectPalette)
QV_EMF_PASS_THROUGH(PlayColorMatchToTargetW)
QV_EMF_PASS_THROUGH(PlayDrawEscape)
QV_EMF_PASS_THROUGH(PlayEllipse)
QV_EMF_PASS_THROUGH(PlayExtEscape)
QV_EMF_PASS_THROUGH(PlayExtFloodFill)
QV_EMF_PASS_THROUGH(PlayExtTextOutA)
QV_EMF_PASS_THROUGH(PlayExtTextOutW)
QV_EMF_PASS_THROUGH(PlayFillPath)
QV_EMF_PASS_THROUGH(PlayFillRgn)
QV_EMF_PASS_THROUGH(PlayFlattenPath)
QV_EMF_PASS_THROUGH(PlayForceUFIMapping)
QV_EMF_PASS_THROUGH(PlayFrameRgn)
QV_EMF_PASS_THROUGH(PlayGDIComment)
QV_EMF_PASS_THROUGH(PlayGLSBoundedRecord)
QV_EMF_PASS_THROUGH(PlayGLSRecord)
QV_EMF_PASS_THROUGH(PlayGradientFill)
QV_EMF_PASS_THROUGH(PlayInvertRgn)
QV_EMF_PASS_THROUGH(PlayMaskBlt)
QV_EMF_PASS_THROUGH(PlayNamedEscape)
QV_EMF_PASS_THROUGH(PlayPaintRgn)
QV_EMF_PASS_THROUGH(PlayPie)
QV_EMF_PASS_THROUGH(PlayPixelFormat)
QV_EMF_PASS_THROUGH(PlayPLGBlt)
QV_EMF_PASS_THROUGH(PlayPolyBezier)
QV_EMF_PASS_THROUGH(PlayPolyBezier16)
QV_EMF_PASS_THROUGH(PlayPolyDraw)
QV_EMF_PASS_THROUGH(PlayPolyDraw16)
QV_EMF_PASS_THROUGH(PlayPolygon)
QV_EMF_PASS_THROUGH(PlayPolygon16)
QV_EMF_PASS_THROUGH(PlayPolyline)
QV_EMF_PASS_THROUGH(PlayPolyline16)
QV_EMF_PASS_THROUGH(PlayPolyPolygon)
QV_EMF_PASS_THROUGH(PlayPolyPolygon16)
QV_EMF_PASS_THROUGH(PlayPolyPolyline)
QV_EMF_PASS_THROUGH(PlayPolyPolyline16)
QV_EMF_PASS_THROUGH(PlayPolyTextOutA)
QV_EMF_PASS_THROUGH(PlayPolyTextOutW)
QV_EMF_PASS_THROUGH(PlayRealizePalette)
QV_EMF_PASS_THROUGH(PlayRectangle)
QV_EMF_PASS_THROUGH(PlayReserved_69)
QV_EMF_PASS_THROUGH(PlayResizePalette)
QV_EMF_PASS_THROUGH(PlayRoundRect)
QV_EMF_PASS_THROUGH(PlaySelectClipPath)
QV_EMF_PASS_THROUGH(PlaySetDIBitsToDevice)
QV_EMF_PASS_THROUGH(PlaySetIcmProfileA)
QV_EMF_PASS_THROUGH(PlaySetIcmProfileW)
QV_EMF_PASS_THROUGH(PlaySetLinkedUFIs)
QV_EMF_PASS_THROUGH(PlaySetPaletteEntries)
QV_EMF_PASS_THROUGH(PlaySetPixelV)
QV_EMF_PASS_THROUGH(PlaySetTextJustification)
QV_EMF_PASS_THROUGH(PlaySmallTextOut)
QV_EMF_PASS_THROUGH(PlayStartDoc)
QV_EMF_PASS_THROUGH(PlayStretchBlt)
QV_EMF_PASS_THROUGH(PlayStretchDIBits)
QV_EMF_PASS_THROUGH(PlayStrokeAndFillPath)
QV_EMF_PASS_THROUGH(PlayStrokePath)
QV_EMF_PASS_THROUGH(PlayTransparentBlt)
QV_EMF_PASS_THROUGH(PlayTransparentDIB)
QV_EMF_PASS_THROUGH(PlayWidenPath)
#undef QV_EMF_PASS_THROUGH

void EmfInterpreter::PlayHeader() {
  // Taken before the record is read, because reading moves pos_ and the palette search further
  // down starts from the header itself.
  const uint64_t headerAt = pos_;
  const auto& header = ReadRecordAs<EnhMetaHeaderObj>();
  // Sizes the object table from the 16-bit count at offset 56 and empties every slot. Creation
  // records with an index beyond this size are ignored later, so this has to run before the first
  // of them.
  emrLastCreated_.assign(header.U16At(56), nullptr);
  auto& data = dc_->Data();
  const auto bounds = header.RectAt(8);
  const auto frame = header.RectAt(24);
  const long double devCx = header.I32At(72), devCy = header.I32At(76);
  const long double mmCx = NonZeroExtent(header.I32At(80)), mmCy = NonZeroExtent(header.I32At(84));
  data.DeviceTopLeft = {bounds.Left, bounds.Top};
  // The frame is in hundredths of a millimetre, hence the / 100. With a device of 1920 pixels
  // across 480 mm and frame.Left = 1000 (10 mm), the left edge is 1920 / 480 * 1000 / 100 = 40
  // pixels. The long double operands keep the fractions.
  data.rTopLeft = {devCx / mmCx * frame.Left / 100, devCy / mmCy * frame.Top / 100};
  // Edges are inclusive, hence the + 1, and widened first so that extreme values do not overflow.
  // A frame with Right = Left - 1 would give 0 and counts as 1 in the division below.
  const long double frameW = NonZeroExtent(int64_t(frame.Right) - frame.Left + 1);
  const long double frameH = NonZeroExtent(int64_t(frame.Bottom) - frame.Top + 1);
  // Pixels per hundredth of a millimetre times 2540, the hundredths in an inch. Bounds 0..959 over
  // a frame 0..25399 give 960 / 25400 * 2540 = 96. The absolute value keeps the result positive
  // for a rectangle with its edges reversed.
  data.DeviceDPI = {std::fabs((int64_t(bounds.Right) - bounds.Left + 1) / frameW) * 2540,
                    std::fabs((int64_t(bounds.Bottom) - bounds.Top + 1) / frameH) * 2540};
  // Both fields must be nonzero for a description to be read; otherwise metafileDescription_ keeps
  // the value it had.
  if (header.U32At(64) != 0 && header.U32At(60) != 0) metafileDescription_ = header.Description();
  const uint32_t palEntries = header.U32At(68);
  // The palette entries are stored in the end record, so they are fetched ahead, before the
  // records in between are played. pos_ goes back to the header for the search and then returns to
  // the record after it.
  if (palEntries != 0) {
    const uint64_t after = pos_;
    pos_ = headerAt;
    ReadEoFPalette(palEntries);
    pos_ = after;
    // PlayMetaFile leaves its loop when lastType_ is 14, so the header's own type has to stand
    // here when the handler returns.
    lastType_ = 1;
  }
  Comment({});
}

// Playback stops after this record because lastType_ stays 14. The palette it may carry is not
// read here: PlayHeader has already fetched it.
void EmfInterpreter::PlayEoF() {
  ReadRecordAs<EoFObj>();
  Comment({});
}

// ---- Objects ----

void EmfInterpreter::PlayCreateObject() {
  // The order matters: StoreCreatedObject takes the last entry of emrList_, which is this record
  // only after ReadRecord has appended it.
  ReadRecord();
  StoreCreatedObject();
  Comment({});
}
// The kinds of created object differ in their data but share the index at offset 8, and that index
// is what storing needs, so one base handler serves them.
void EmfInterpreter::PlayCreateBrushIndirect() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreateColorSpace() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreateColorSpaceW() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreateDIBPatternBrushPt() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreateMonoBrush() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreatePalette() {
  PlayCreateObject();
}
void EmfInterpreter::PlayCreatePen() {
  PlayCreateObject();
}
void EmfInterpreter::PlayExtCreateFontIndirectW() {
  PlayCreateObject();
}
void EmfInterpreter::PlayExtCreatePen() {
  PlayCreateObject();
}

// The context gets the index from offset 8 together with the whole table, so finding the object,
// and dealing with an index that has none, is left to SelectObject.
void EmfInterpreter::PlaySelectObject() {
  dc_->SelectObject(ReadRecord().U32At(8), emrLastCreated_);
  Comment({});
}
void EmfInterpreter::PlaySelectPalette() {
  PlaySelectObject();
}
void EmfInterpreter::PlaySetColorSpace() {
  PlaySelectObject();
}

// Just the context is told of the index. The creating record stays in emrList_, and its table slot
// stands until a later creation record with the same index replaces it.
void EmfInterpreter::PlayDeleteObject() {
  dc_->DeselectObject(ReadRecord().U32At(8));
  Comment({});
}
void EmfInterpreter::PlayDeleteColorSpace() {
  PlayDeleteObject();
}

// ---- Saved contexts ----

void EmfInterpreter::PlaySaveDC() {
  ReadRecord();
  // Bounds the memory that a long run of saves can take. The ignored saves are counted so that
  // their restores can be matched to them and do not pop a context belonging to an outer save.
  if (dcList_.size() >= MaxSavedContexts()) {
    ++ignoredSaves_;
    Comment({});
    return;
  }
  // The copy is made first, since dc_ is null once moved from. The original goes on the stack and
  // the copy becomes the live context, so changes made after the save do not touch the saved
  // state.
  auto fresh = CreateDeviceContext();
  fresh->CopyFrom(*dc_);
  dcList_.push_back(std::move(dc_));
  dc_ = std::move(fresh);
  Comment({});
}

// Works on a negative number of levels. With two ignored saves and a relative value of -3, the
// first loop uses up the two and the second pops one context. Zero or a positive value from
// RestoreLevels changes nothing.
void EmfInterpreter::PlayRestoreDC() {
  const auto& rec = ReadRecord();
  int64_t relative = RestoreLevels(rec.I32At(8));
  // The ignored saves are the innermost ones: restores of them come first.
  while (relative < 0 && ignoredSaves_ > 0) {
    --ignoredSaves_;
    ++relative;
  }
  // Never more contexts than were saved.
  while (relative < 0 && !dcList_.empty()) {
    // The assignment destroys the context that was live, along with what it owned; references into
    // its data end here. When the stack runs empty, the outermost saved context stays in force.
    dc_ = std::move(dcList_.back());
    dcList_.pop_back();
    ++relative;
  }
  Comment({});
}

// ---- Paths and positions ----

void EmfInterpreter::PlayBeginPath() {
  ReadRecord();
  // The flag alone is tracked: the path's records are not gathered here.
  dc_->Data().IsPathBracketOpened = true;
  Comment({});
}
void EmfInterpreter::PlayEndPath() {
  ReadRecord();
  dc_->Data().IsPathBracketOpened = false;
  Comment({});
}
// With just the open flag to maintain, aborting and ending a path have the same effect on the
// state.
void EmfInterpreter::PlayAbortPath() {
  PlayEndPath();
}

// Records sharing a base handler reach it directly, never through the overridable
// handler of the other record, so a converter drawing one does not draw the other.
void EmfInterpreter::PlayPositionRecord() {
  // Sets PositionNext and leaves PositionCurrent alone, so that while a line is handled the two
  // hold its start and its end. PlayRecord moves the one into the other when the next record
  // begins.
  dc_->Data().PositionNext = ReadRecord().PointAt(8);
  Comment({});
}
void EmfInterpreter::PlayMoveToEx() {
  PlayPositionRecord();
}
void EmfInterpreter::PlayLineTo() {
  PlayPositionRecord();
}

void EmfInterpreter::PlayArcTo() {
  dc_->Data().PositionNext = ReadRecord().PointAt(32);
  Comment({});
}

void EmfInterpreter::PlayPolylineTo() {
  PlayPolyToRecord();
}
// Layout: the point count at offset 24, then 8-byte points from 28. The last point becomes the new
// position.
void EmfInterpreter::PlayPolyToRecord() {
  const auto& rec = ReadRecord();
  const uint32_t count = rec.U32At(24);
  // For a count of 3 the last point is at 28 + 8 * 2 = 44. A count of 0 has no last point and
  // would wrap in the subtraction, so the position stays. The 64-bit product keeps a huge count
  // from wrapping round to an offset near the start.
  if (count > 0) dc_->Data().PositionNext = rec.PointAt(28 + 8 * (uint64_t(count) - 1));
  Comment({});
}
void EmfInterpreter::PlayPolyBezierTo() {
  PlayPolyToRecord();
}

void EmfInterpreter::PlayPolylineTo16() {
  PlayPolyTo16Record();
}
// The same record with points of two signed 16-bit values, 4 bytes apiece.
void EmfInterpreter::PlayPolyTo16Record() {
  const auto& rec = ReadRecord();
  const uint32_t count = rec.U32At(24);
  if (count > 0) {
    // For a count of 3 this is 28 + 4 * 2 = 36, with X at 36 and Y at 38.
    const uint64_t at = 28 + 4 * (uint64_t(count) - 1);
    dc_->Data().PositionNext = {rec.I16At(at), rec.I16At(at + 2)};
  }
  Comment({});
}
void EmfInterpreter::PlayPolyBezierTo16() {
  PlayPolyTo16Record();
}

// ---- Transforms, mapping and modes ----

void EmfInterpreter::PlaySetWorldTransform() {
  dc_->SetXForm(XFormAt(ReadRecord(), 8));
  Comment({});
}

// Modes 2 and 3 differ in the order of the product, since CombineXForm applies its first argument
// first. With a current scale of 2 and a recorded shift of 10, mode 2 shifts and then scales, so 0
// goes to 20; mode 3 scales and then shifts, so 0 goes to 10.
void EmfInterpreter::PlayModifyWorldTransform() {
  const auto& rec = ReadRecord();
  const EmfXForm x = XFormAt(rec, 8);
  switch (rec.U32At(32)) {
    case 1:
      dc_->SetXForm({});
      break;
    case 2:
      dc_->SetXForm(CombineXForm(x, dc_->XForm()));
      break;
    case 3:
      dc_->SetXForm(CombineXForm(dc_->XForm(), x));
      break;
    case 4:
      dc_->SetXForm(x);
      break;
    // An unknown mode leaves the transform unchanged; the record is still kept and consumed.
    default:
      break;
  }
  Comment({});
}

// Nothing is recomputed here. The mode is consulted when coordinates are converted and when
// extents are scaled, so origins and extents set before it take part as well.
void EmfInterpreter::PlaySetMapMode() {
  dc_->Data().MapMode = ReadRecord().U32At(8);
  Comment({});
}

void EmfInterpreter::PlaySetWindowExtEx() {
  const auto& rec = ReadRecord();
  // Stored as recorded, whatever the map mode. An extent of 0 is accepted and counts as 1 at the
  // point where it is divided by.
  dc_->Data().WindowExtEx = {rec.I32At(8), rec.I32At(12)};
  Comment({});
}
void EmfInterpreter::PlaySetViewPortExtEx() {
  const auto& rec = ReadRecord();
  dc_->Data().ViewPortExtEx = {rec.I32At(8), rec.I32At(12)};
  Comment({});
}
void EmfInterpreter::PlaySetWindowOrgEx() {
  dc_->Data().WindowOrgEx = ReadRecord().PointAt(8);
  Comment({});
}
void EmfInterpreter::PlaySetViewPortOrgEx() {
  dc_->Data().ViewPortOrgEx = ReadRecord().PointAt(8);
  Comment({});
}
void EmfInterpreter::PlaySetBrushOrgEx() {
  dc_->Data().BrushOrgEx = ReadRecord().PointAt(8);
  Comment({});
}

namespace {

// Scaling applies just to modes 7 and 8, GDI's isotropic and anisotropic modes. Each axis has its
// own numerator and denominator: an extent of 100 with 3 / 2 becomes 150, and an axis with
// denominator 0 keeps its extent.
void ScaleExtent(const EnhMetaObj& rec, uint32_t mapMode, SizeL& ext) {
  if (mapMode != 7 && mapMode != 8) return;
  ext = {ScaledExtent(ext.Cx, rec.I32At(8), rec.I32At(12)),
         ScaledExtent(ext.Cy, rec.I32At(16), rec.I32At(20))};
}

}  // namespace

void EmfInterpreter::PlayScaleViewportExtEx() {
  // The arguments may be evaluated in any order. That does no harm, because ReadRecord appends to
  // emrList_ and does not replace dc_, so the references into its data stay valid.
  ScaleExtent(ReadRecord(), dc_->Data().MapMode, dc_->Data().ViewPortExtEx);
  Comment({});
}
void EmfInterpreter::PlayScaleWindowExtEx() {
  ScaleExtent(ReadRecord(), dc_->Data().MapMode, dc_->Data().WindowExtEx);
  Comment({});
}

// For records whose single parameter is the 32-bit value at offset 8. It is stored unchecked, so
// code that uses such a member must cope with values outside the usual set.
#define QV_EMF_SET_VALUE(Handler, Member)       \
  void EmfInterpreter::Handler() {              \
    dc_->Data().Member = ReadRecord().U32At(8); \
    Comment({});                                \
  }
QV_EMF_SET_VALUE(PlaySetBkMode, BkMode)
QV_EMF_SET_VALUE(PlaySetBkColor, BkColor)
QV_EMF_SET_VALUE(PlaySetTextColor, TextColor)
QV_EMF_SET_VALUE(PlaySetTextAlign, TextAlignmentMode)
QV_EMF_SET_VALUE(PlaySetPolyFillMode, PolyFillMode)
QV_EMF_SET_VALUE(PlaySetRop2, SetRop2)
QV_EMF_SET_VALUE(PlaySetStretchBltMode, StretchMode)
QV_EMF_SET_VALUE(PlaySetArcDirection, iArcDirection)
QV_EMF_SET_VALUE(PlaySetMapperFlags, MapperFlags)
QV_EMF_SET_VALUE(PlaySetICMMode, ICMMode)
QV_EMF_SET_VALUE(PlaySetLayout, Layout)
QV_EMF_SET_VALUE(PlaySetMiterLimit, MiterLimit)  // the bits as stored
#undef QV_EMF_SET_VALUE

void EmfInterpreter::PlaySetColorAdjustment() {
  // Keeps a pointer to the record and not a copy. The object is held through a unique_ptr in
  // emrList_, so its address survives the growth of the list, but not the removal of the entry.
  dc_->Data().ColorAdjustment = &ReadRecord();
  Comment({});
}

// ---- Clipping, in the records' own coordinates ----

void EmfInterpreter::PlayIntersectClipRect() {
  Region r(ReadRecord().RectAt(8));
  auto& clip = dc_->Data().ClipHRgn;
  // No region means no clipping, so the intersection with it is the rectangle itself.
  if (clip)
    clip->Combine(r, RegionCombineMode::And);
  else
    clip = std::move(r);
  Comment({});
}

void EmfInterpreter::PlayExcludeClipRect() {
  const Region r(ReadRecord().RectAt(8));
  auto& clip = dc_->Data().ClipHRgn;
  // Diff removes the rectangle from the present region. While no region is set, clipping stays
  // unset.
  if (clip) clip->Combine(r, RegionCombineMode::Diff);
  Comment({});
}

void EmfInterpreter::PlayExtSelectClipRgn() {
  const auto& rec = ReadRecordAs<EMRExtSelectClipRgnObj>();
  auto& clip = dc_->Data().ClipHRgn;
  // A region size of 0 at offset 8 stands for no region data: clipping is lifted, and the mode is
  // not consulted.
  if (rec.U32At(8) == 0) {
    clip.reset();
  } else {
    std::vector<RectL> rects;
    for (uint32_t i = 0, n = rec.RegionCount(); i < n; ++i) rects.push_back(rec.GetRegion(i));
    Region r = Region::FromRects(rects);
    const uint32_t mode = rec.IMode();
    // The range is checked before the cast, so Combine gets no mode outside 1 to 5. Without a
    // present region there is nothing to combine with and the new one is taken whatever the mode;
    // with one, an unknown mode changes nothing.
    if (clip && mode >= 1 && mode <= 5)
      clip->Combine(r, RegionCombineMode(mode));
    else if (!clip)
      clip = std::move(r);
  }
  Comment({});
}

void EmfInterpreter::PlayOffsetClipRgn() {
  const auto& rec = ReadRecord();
  // With no region set there is nothing to shift, and clipping stays unset.
  if (auto& clip = dc_->Data().ClipHRgn) clip->Offset(rec.I32At(8), rec.I32At(12));
  Comment({});
}

void EmfInterpreter::PlaySetMetaRgn() {
  ReadRecord();
  // Clipping is unset afterwards, so a following intersect record starts from its own rectangle
  // alone.
  dc_->Data().ClipHRgn.reset();
  Comment({});
}

}  // namespace qv::platform::graphics

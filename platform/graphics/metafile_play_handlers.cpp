#include <cmath>

#include "platform/graphics/metafile_play_interpreter.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {

namespace {

// Window and viewport extents in the header geometry: 0 counts as 1.
long double NonZeroExtent(int64_t v) {
  return v == 0 ? 1 : v;
}

// A member of an extent scaled by num / denom, rounded half to even; a zero denominator
// keeps the member.
int32_t ScaledExtent(int32_t member, int32_t num, int32_t denom) {
  if (denom == 0) return member;
  return RoundToInt32(std::nearbyint(double(int64_t(member) * num) / denom));
}

EmfXForm XFormAt(const EnhMetaObj& rec, uint64_t at) {
  return {rec.F32At(at),      rec.F32At(at + 4),  rec.F32At(at + 8),
          rec.F32At(at + 12), rec.F32At(at + 16), rec.F32At(at + 20)};
}

}  // namespace

void EmfInterpreter::Dispatch() {
  switch (lastType_) {
    case 68:
      PlayAbortPath();
      break;
    case 114:
      PlayAlphaBlend();
      break;
    case 41:
      PlayAngleArc();
      break;
    case 45:
      PlayArc();
      break;
    case 55:
      PlayArcTo();
      break;
    case 59:
      PlayBeginPath();
      break;
    case 76:
      PlayBitBlt();
      break;
    case 46:
      PlayChord();
      break;
    case 61:
      PlayCloseFigure();
      break;
    case 111:
      PlayColorCorrectPalette();
      break;
    case 121:
      PlayColorMatchToTargetW();
      break;
    case 39:
      PlayCreateBrushIndirect();
      break;
    case 99:
      PlayCreateColorSpace();
      break;
    case 122:
      PlayCreateColorSpaceW();
      break;
    case 94:
      PlayCreateDIBPatternBrushPt();
      break;
    case 93:
      PlayCreateMonoBrush();
      break;
    case 49:
      PlayCreatePalette();
      break;
    case 38:
      PlayCreatePen();
      break;
    case 101:
      PlayDeleteColorSpace();
      break;
    case 40:
      PlayDeleteObject();
      break;
    case 105:
      PlayDrawEscape();
      break;
    case 42:
      PlayEllipse();
      break;
    case 60:
      PlayEndPath();
      break;
    case 14:
      PlayEoF();
      break;
    case 29:
      PlayExcludeClipRect();
      break;
    case 82:
      PlayExtCreateFontIndirectW();
      break;
    case 95:
      PlayExtCreatePen();
      break;
    case 106:
      PlayExtEscape();
      break;
    case 53:
      PlayExtFloodFill();
      break;
    case 75:
      PlayExtSelectClipRgn();
      break;
    case 83:
      PlayExtTextOutA();
      break;
    case 84:
      PlayExtTextOutW();
      break;
    case 62:
      PlayFillPath();
      break;
    case 71:
      PlayFillRgn();
      break;
    case 65:
      PlayFlattenPath();
      break;
    case 109:
      PlayForceUFIMapping();
      break;
    case 72:
      PlayFrameRgn();
      break;
    case 70:
      PlayGDIComment();
      break;
    case 103:
      PlayGLSBoundedRecord();
      break;
    case 102:
      PlayGLSRecord();
      break;
    case 118:
      PlayGradientFill();
      break;
    case 1:
      PlayHeader();
      break;
    case 30:
      PlayIntersectClipRect();
      break;
    case 73:
      PlayInvertRgn();
      break;
    case 54:
      PlayLineTo();
      break;
    case 78:
      PlayMaskBlt();
      break;
    case 36:
      PlayModifyWorldTransform();
      break;
    case 27:
      PlayMoveToEx();
      break;
    case 110:
      PlayNamedEscape();
      break;
    case 26:
      PlayOffsetClipRgn();
      break;
    case 74:
      PlayPaintRgn();
      break;
    case 47:
      PlayPie();
      break;
    case 104:
      PlayPixelFormat();
      break;
    case 79:
      PlayPLGBlt();
      break;
    case 2:
      PlayPolyBezier();
      break;
    case 85:
      PlayPolyBezier16();
      break;
    case 5:
      PlayPolyBezierTo();
      break;
    case 88:
      PlayPolyBezierTo16();
      break;
    case 56:
      PlayPolyDraw();
      break;
    case 92:
      PlayPolyDraw16();
      break;
    case 3:
      PlayPolygon();
      break;
    case 86:
      PlayPolygon16();
      break;
    case 4:
      PlayPolyline();
      break;
    case 87:
      PlayPolyline16();
      break;
    case 6:
      PlayPolylineTo();
      break;
    case 89:
      PlayPolylineTo16();
      break;
    case 8:
      PlayPolyPolygon();
      break;
    case 91:
      PlayPolyPolygon16();
      break;
    case 7:
      PlayPolyPolyline();
      break;
    case 90:
      PlayPolyPolyline16();
      break;
    case 96:
      PlayPolyTextOutA();
      break;
    case 97:
      PlayPolyTextOutW();
      break;
    case 52:
      PlayRealizePalette();
      break;
    case 43:
      PlayRectangle();
      break;
    case 69:
      PlayReserved_69();
      break;
    case 51:
      PlayResizePalette();
      break;
    case 34:
      PlayRestoreDC();
      break;
    case 44:
      PlayRoundRect();
      break;
    case 33:
      PlaySaveDC();
      break;
    case 31:
      PlayScaleViewportExtEx();
      break;
    case 32:
      PlayScaleWindowExtEx();
      break;
    case 67:
      PlaySelectClipPath();
      break;
    case 37:
      PlaySelectObject();
      break;
    case 48:
      PlaySelectPalette();
      break;
    case 57:
      PlaySetArcDirection();
      break;
    case 25:
      PlaySetBkColor();
      break;
    case 18:
      PlaySetBkMode();
      break;
    case 13:
      PlaySetBrushOrgEx();
      break;
    case 100:
      PlaySetColorSpace();
      break;
    case 23:
      PlaySetColorAdjustment();
      break;
    case 80:
      PlaySetDIBitsToDevice();
      break;
    case 98:
      PlaySetICMMode();
      break;
    case 112:
      PlaySetIcmProfileA();
      break;
    case 113:
      PlaySetIcmProfileW();
      break;
    case 115:
      PlaySetLayout();
      break;
    case 119:
      PlaySetLinkedUFIs();
      break;
    case 17:
      PlaySetMapMode();
      break;
    case 16:
      PlaySetMapperFlags();
      break;
    case 28:
      PlaySetMetaRgn();
      break;
    case 58:
      PlaySetMiterLimit();
      break;
    case 50:
      PlaySetPaletteEntries();
      break;
    case 15:
      PlaySetPixelV();
      break;
    case 19:
      PlaySetPolyFillMode();
      break;
    case 20:
      PlaySetRop2();
      break;
    case 21:
      PlaySetStretchBltMode();
      break;
    case 22:
      PlaySetTextAlign();
      break;
    case 24:
      PlaySetTextColor();
      break;
    case 120:
      PlaySetTextJustification();
      break;
    case 11:
      PlaySetViewPortExtEx();
      break;
    case 12:
      PlaySetViewPortOrgEx();
      break;
    case 9:
      PlaySetWindowExtEx();
      break;
    case 10:
      PlaySetWindowOrgEx();
      break;
    case 35:
      PlaySetWorldTransform();
      break;
    case 108:
      PlaySmallTextOut();
      break;
    case 107:
      PlayStartDoc();
      break;
    case 77:
      PlayStretchBlt();
      break;
    case 81:
      PlayStretchDIBits();
      break;
    case 63:
      PlayStrokeAndFillPath();
      break;
    case 64:
      PlayStrokePath();
      break;
    case 116:
      PlayTransparentBlt();
      break;
    case 117:
      PlayTransparentDIB();
      break;
    case 66:
      PlayWidenPath();
      break;
    default:
      PlayUnknown();
      break;
  }
}

void EmfInterpreter::PlayPassThrough() {
  ReadRecord();
  Comment({});
}

void EmfInterpreter::PlayAlphaBlend() {
  PlayPassThrough();
}
void EmfInterpreter::PlayAngleArc() {
  PlayPassThrough();
}
void EmfInterpreter::PlayArc() {
  PlayPassThrough();
}
void EmfInterpreter::PlayBitBlt() {
  PlayPassThrough();
}
void EmfInterpreter::PlayChord() {
  PlayPassThrough();
}
void EmfInterpreter::PlayCloseFigure() {
  PlayPassThrough();
}
void EmfInterpreter::PlayColorCorrectPalette() {
  PlayPassThrough();
}
void EmfInterpreter::PlayColorMatchToTargetW() {
  PlayPassThrough();
}
void EmfInterpreter::PlayDrawEscape() {
  PlayPassThrough();
}
void EmfInterpreter::PlayEllipse() {
  PlayPassThrough();
}
void EmfInterpreter::PlayExtEscape() {
  PlayPassThrough();
}
void EmfInterpreter::PlayExtFloodFill() {
  PlayPassThrough();
}
void EmfInterpreter::PlayExtTextOutA() {
  PlayPassThrough();
}
void EmfInterpreter::PlayExtTextOutW() {
  PlayPassThrough();
}
void EmfInterpreter::PlayFillPath() {
  PlayPassThrough();
}
void EmfInterpreter::PlayFillRgn() {
  PlayPassThrough();
}
void EmfInterpreter::PlayFlattenPath() {
  PlayPassThrough();
}
void EmfInterpreter::PlayForceUFIMapping() {
  PlayPassThrough();
}
void EmfInterpreter::PlayFrameRgn() {
  PlayPassThrough();
}
void EmfInterpreter::PlayGDIComment() {
  PlayPassThrough();
}
void EmfInterpreter::PlayGLSBoundedRecord() {
  PlayPassThrough();
}
void EmfInterpreter::PlayGLSRecord() {
  PlayPassThrough();
}
void EmfInterpreter::PlayGradientFill() {
  PlayPassThrough();
}
void EmfInterpreter::PlayInvertRgn() {
  PlayPassThrough();
}
void EmfInterpreter::PlayMaskBlt() {
  PlayPassThrough();
}
void EmfInterpreter::PlayNamedEscape() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPaintRgn() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPie() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPixelFormat() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPLGBlt() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyBezier() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyBezier16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyDraw() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyDraw16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolygon() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolygon16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyline() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyline16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyPolygon() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyPolygon16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyPolyline() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyPolyline16() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyTextOutA() {
  PlayPassThrough();
}
void EmfInterpreter::PlayPolyTextOutW() {
  PlayPassThrough();
}
void EmfInterpreter::PlayRealizePalette() {
  PlayPassThrough();
}
void EmfInterpreter::PlayRectangle() {
  PlayPassThrough();
}
void EmfInterpreter::PlayReserved_69() {
  PlayPassThrough();
}
void EmfInterpreter::PlayResizePalette() {
  PlayPassThrough();
}
void EmfInterpreter::PlayRoundRect() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySelectClipPath() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetDIBitsToDevice() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetIcmProfileA() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetIcmProfileW() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetLinkedUFIs() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetPaletteEntries() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetPixelV() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySetTextJustification() {
  PlayPassThrough();
}
void EmfInterpreter::PlaySmallTextOut() {
  PlayPassThrough();
}
void EmfInterpreter::PlayStartDoc() {
  PlayPassThrough();
}
void EmfInterpreter::PlayStretchBlt() {
  PlayPassThrough();
}
void EmfInterpreter::PlayStretchDIBits() {
  PlayPassThrough();
}
void EmfInterpreter::PlayStrokeAndFillPath() {
  PlayPassThrough();
}
void EmfInterpreter::PlayStrokePath() {
  PlayPassThrough();
}
void EmfInterpreter::PlayTransparentBlt() {
  PlayPassThrough();
}
void EmfInterpreter::PlayTransparentDIB() {
  PlayPassThrough();
}
void EmfInterpreter::PlayWidenPath() {
  PlayPassThrough();
}

void EmfInterpreter::PlayHeader() {
  const uint64_t headerAt = pos_;
  const auto& header = ReadRecordAs<EnhMetaHeaderObj>();
  emrLastCreated_.assign(header.U16At(56), nullptr);
  auto& data = dc_->Data();
  const auto bounds = header.RectAt(8);
  const auto frame = header.RectAt(24);
  const long double devCx = header.I32At(72), devCy = header.I32At(76);
  const long double mmCx = NonZeroExtent(header.I32At(80)), mmCy = NonZeroExtent(header.I32At(84));
  data.DeviceTopLeft = {bounds.Left, bounds.Top};
  data.rTopLeft = {devCx / mmCx * frame.Left / 100, devCy / mmCy * frame.Top / 100};
  const long double frameW = NonZeroExtent(int64_t(frame.Right) - frame.Left + 1);
  const long double frameH = NonZeroExtent(int64_t(frame.Bottom) - frame.Top + 1);
  data.DeviceDPI = {std::fabs((int64_t(bounds.Right) - bounds.Left + 1) / frameW) * 2540,
                    std::fabs((int64_t(bounds.Bottom) - bounds.Top + 1) / frameH) * 2540};
  if (header.U32At(64) != 0 && header.U32At(60) != 0) metafileDescription_ = header.Description();
  const uint32_t palEntries = header.U32At(68);
  if (palEntries != 0) {
    const uint64_t after = pos_;
    pos_ = headerAt;
    ReadEoFPalette(palEntries);
    pos_ = after;
    lastType_ = 1;
  }
  Comment({});
}

void EmfInterpreter::PlayEoF() {
  ReadRecordAs<EoFObj>();
  Comment({});
}

// ---- Objects ----

void EmfInterpreter::PlayCreateObject() {
  ReadRecord();
  StoreCreatedObject();
  Comment({});
}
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
  auto fresh = CreateDeviceContext();
  fresh->CopyFrom(*dc_);
  dcList_.push_back(std::move(dc_));
  dc_ = std::move(fresh);
  Comment({});
}

void EmfInterpreter::PlayRestoreDC() {
  const auto& rec = ReadRecord();
  int64_t relative = RestoreLevels(rec.I32At(8));
  // Never more contexts than were saved.
  while (relative < 0 && !dcList_.empty()) {
    dc_ = std::move(dcList_.back());
    dcList_.pop_back();
    ++relative;
  }
  Comment({});
}

// ---- Paths and positions ----

void EmfInterpreter::PlayBeginPath() {
  ReadRecord();
  dc_->Data().IsPathBracketOpened = true;
  Comment({});
}
void EmfInterpreter::PlayEndPath() {
  ReadRecord();
  dc_->Data().IsPathBracketOpened = false;
  Comment({});
}
void EmfInterpreter::PlayAbortPath() {
  PlayEndPath();
}

// Records sharing a base handler reach it directly, never through the overridable
// handler of the other record, so a converter drawing one does not draw the other.
void EmfInterpreter::PlayPositionRecord() {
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
void EmfInterpreter::PlayPolyToRecord() {
  const auto& rec = ReadRecord();
  const uint32_t count = rec.U32At(24);
  if (count > 0) dc_->Data().PositionNext = rec.PointAt(28 + 8 * (uint64_t(count) - 1));
  Comment({});
}
void EmfInterpreter::PlayPolyBezierTo() {
  PlayPolyToRecord();
}

void EmfInterpreter::PlayPolylineTo16() {
  PlayPolyTo16Record();
}
void EmfInterpreter::PlayPolyTo16Record() {
  const auto& rec = ReadRecord();
  const uint32_t count = rec.U32At(24);
  if (count > 0) {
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
    default:
      break;
  }
  Comment({});
}

void EmfInterpreter::PlaySetMapMode() {
  dc_->Data().MapMode = ReadRecord().U32At(8);
  Comment({});
}

void EmfInterpreter::PlaySetWindowExtEx() {
  const auto& rec = ReadRecord();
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

void ScaleExtent(const EnhMetaObj& rec, uint32_t mapMode, SizeL& ext) {
  if (mapMode != 7 && mapMode != 8) return;
  ext = {ScaledExtent(ext.Cx, rec.I32At(8), rec.I32At(12)),
         ScaledExtent(ext.Cy, rec.I32At(16), rec.I32At(20))};
}

}  // namespace

void EmfInterpreter::PlayScaleViewportExtEx() {
  ScaleExtent(ReadRecord(), dc_->Data().MapMode, dc_->Data().ViewPortExtEx);
  Comment({});
}
void EmfInterpreter::PlayScaleWindowExtEx() {
  ScaleExtent(ReadRecord(), dc_->Data().MapMode, dc_->Data().WindowExtEx);
  Comment({});
}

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
  dc_->Data().ColorAdjustment = &ReadRecord();
  Comment({});
}

// ---- Clipping, in the records' own coordinates ----

void EmfInterpreter::PlayIntersectClipRect() {
  Region r(ReadRecord().RectAt(8));
  auto& clip = dc_->Data().ClipHRgn;
  if (clip)
    clip->Combine(r, RegionCombineMode::And);
  else
    clip = std::move(r);
  Comment({});
}

void EmfInterpreter::PlayExcludeClipRect() {
  const Region r(ReadRecord().RectAt(8));
  auto& clip = dc_->Data().ClipHRgn;
  if (clip) clip->Combine(r, RegionCombineMode::Diff);
  Comment({});
}

void EmfInterpreter::PlayExtSelectClipRgn() {
  const auto& rec = ReadRecordAs<EMRExtSelectClipRgnObj>();
  auto& clip = dc_->Data().ClipHRgn;
  if (rec.U32At(8) == 0) {
    clip.reset();
  } else {
    std::vector<RectL> rects;
    for (uint32_t i = 0, n = rec.RegionCount(); i < n; ++i) rects.push_back(rec.GetRegion(i));
    Region r = Region::FromRects(rects);
    const uint32_t mode = rec.IMode();
    if (clip && mode >= 1 && mode <= 5)
      clip->Combine(r, RegionCombineMode(mode));
    else if (!clip)
      clip = std::move(r);
  }
  Comment({});
}

void EmfInterpreter::PlayOffsetClipRgn() {
  const auto& rec = ReadRecord();
  if (auto& clip = dc_->Data().ClipHRgn) clip->Offset(rec.I32At(8), rec.I32At(12));
  Comment({});
}

void EmfInterpreter::PlaySetMetaRgn() {
  ReadRecord();
  dc_->Data().ClipHRgn.reset();
  Comment({});
}

}  // namespace qv::platform::graphics

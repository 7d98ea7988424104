// The metafile player's interpreter: it plays an enhanced metafile record by record and
// keeps what a drawing back end needs at each record: the record objects, the current
// device context and the stack of saved ones, the table of created objects, and the
// conversion from logical to device coordinates. It draws nothing; a back end (the canvas
// player, the report export's PDF converter) overrides the record handlers and the hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/metafile_play_context.h"
#include "platform/graphics/metafile_play_records.h"

namespace qv::platform::graphics {

// "EMR_" and the record's name ("EMR_UNKNOWN" and the number outside 1 to 122).
core::String EmfRecordName(uint32_t type);

// The world transform helpers: `CombineXForm` applies `a` first and `b` second.
EmfXForm MakeXForm(float eM11, float eM12, float eM21, float eM22, float eDx, float eDy);
EmfXForm CombineXForm(const EmfXForm& a, const EmfXForm& b);
double XFormDeterminant(const EmfXForm& x);

// The cubic Bézier pieces of an elliptic arc around (cx, cy) in logical coordinates (y
// down): its start point, then three points for each piece of at most 45 degrees. Angles
// are in degrees, counter-clockwise as seen on the page; a sweep beyond a full turn counts
// as a full turn, and one that is not a number (or 0) gives no points.
std::vector<EmfPointF> ArcBezierPoints(long double cx, long double cy, long double rx,
                                       long double ry, long double start, long double sweep);
// The arc of an ellipse's box from the radial through `start` to the radial through `end`,
// counter-clockwise (arc direction 1) or clockwise (2); radials that coincide give the whole
// ellipse.
std::vector<EmfPointF> ArcRulePoints(const RectL& box, PointL start, PointL end,
                                     uint32_t direction);

class EmfInterpreter {
 public:
  // `metafile` holds the records; it must outlive the interpreter, whose record objects
  // view it.
  explicit EmfInterpreter(std::span<const uint8_t> metafile);
  virtual ~EmfInterpreter();
  EmfInterpreter(const EmfInterpreter&) = delete;
  EmfInterpreter& operator=(const EmfInterpreter&) = delete;

  // Plays every record until EMR_EOF or the end of the bytes. Throws MetafileException on
  // malformed records (a back end that skips bad records sees only the framing errors).
  void PlayMetaFile();

  bool ShowComments() const { return showComments_; }
  void SetShowComments(bool v) { showComments_ = v; }
  bool EnableTransform() const { return enableTransform_; }
  void SetEnableTransform(bool v) { enableTransform_ = v; }
  const core::String& Parsing() const { return parsing_; }
  void SetParsing(const core::String& v) {
    if (showComments_) parsing_ = v;
  }

  EmfDeviceContext& DC() { return *dc_; }
  const EmfDeviceContext& DC() const { return *dc_; }
  size_t SavedContextCount() const { return dcList_.size(); }
  const std::vector<const EnhMetaObj*>& EMRLastCreated() const { return emrLastCreated_; }
  const std::vector<std::unique_ptr<EnhMetaObj>>& EMRList() const { return emrList_; }

  // Coordinates in device units.
  long double XToDevice(long double x) const;
  long double YToDevice(long double y) const;
  EmfPointF ToDevice(long double x, long double y) const;
  EmfPointF PointToDevice(PointL p) const { return ToDevice(p.X, p.Y); }
  // A 16-bit point packed in 32 bits: x in the low half, y in the high half.
  EmfPointF SmallPointToDevice(uint32_t p) const;
  EmfPointF PointFToDevice(EmfPointF p) const { return ToDevice(p.X, p.Y); }
  long double WidthToDevice(long double length) const;
  long double HeightToDevice(long double length) const;
  long double LengthToDevice(long double length) const;

 protected:
  // Hooks.
  virtual void Comment(const core::String& text);
  virtual std::unique_ptr<EmfDeviceContext> CreateDeviceContext();
  virtual void BeforePlay() {}
  virtual void AfterPlay() {}
  // A record without a handler: consumed and kept as a plain record object.
  virtual void PlayUnknown();
  // Called before each record's handler with its type.
  virtual void BeforeRecord(uint32_t type) { (void)type; }
  // Whether a record whose fields do not read or cannot be drawn (a handler throwing
  // core::Exception) is skipped, play going on with the next one.
  virtual bool SkipBadRecords() const { return false; }
  // How many saved contexts EMR_RESTOREDC pops for its relative level (negative: that many).
  virtual int64_t RestoreLevels(int32_t relative) const { return relative; }
  // How many contexts EMR_SAVEDC keeps at the most: a save beyond them is ignored, and so
  // is a restore of one of those, so a metafile cannot grow the stack without bound.
  virtual size_t MaxSavedContexts() const { return 65536; }

  // Record handlers, one per record type from 1 to 122. Each reads its record into the
  // object of its class, updates the state and calls Comment({}); a converter overriding
  // one calls it first.
  virtual void PlayAbortPath();                // 68
  virtual void PlayAlphaBlend();               // 114
  virtual void PlayAngleArc();                 // 41
  virtual void PlayArc();                      // 45
  virtual void PlayArcTo();                    // 55
  virtual void PlayBeginPath();                // 59
  virtual void PlayBitBlt();                   // 76
  virtual void PlayChord();                    // 46
  virtual void PlayCloseFigure();              // 61
  virtual void PlayColorCorrectPalette();      // 111
  virtual void PlayColorMatchToTargetW();      // 121
  virtual void PlayCreateBrushIndirect();      // 39
  virtual void PlayCreateColorSpace();         // 99
  virtual void PlayCreateColorSpaceW();        // 122
  virtual void PlayCreateDIBPatternBrushPt();  // 94
  virtual void PlayCreateMonoBrush();          // 93
  virtual void PlayCreatePalette();            // 49
  virtual void PlayCreatePen();                // 38
  virtual void PlayDeleteColorSpace();         // 101
  virtual void PlayDeleteObject();             // 40
  virtual void PlayDrawEscape();               // 105
  virtual void PlayEllipse();                  // 42
  virtual void PlayEndPath();                  // 60
  virtual void PlayEoF();                      // 14
  virtual void PlayExcludeClipRect();          // 29
  virtual void PlayExtCreateFontIndirectW();   // 82
  virtual void PlayExtCreatePen();             // 95
  virtual void PlayExtEscape();                // 106
  virtual void PlayExtFloodFill();             // 53
  virtual void PlayExtSelectClipRgn();         // 75
  virtual void PlayExtTextOutA();              // 83
  virtual void PlayExtTextOutW();              // 84
  virtual void PlayFillPath();                 // 62
  virtual void PlayFillRgn();                  // 71
  virtual void PlayFlattenPath();              // 65
  virtual void PlayForceUFIMapping();          // 109
  virtual void PlayFrameRgn();                 // 72
  virtual void PlayGDIComment();               // 70
  virtual void PlayGLSBoundedRecord();         // 103
  virtual void PlayGLSRecord();                // 102
  virtual void PlayGradientFill();             // 118
  virtual void PlayHeader();                   // 1
  virtual void PlayIntersectClipRect();        // 30
  virtual void PlayInvertRgn();                // 73
  virtual void PlayLineTo();                   // 54
  virtual void PlayMaskBlt();                  // 78
  virtual void PlayModifyWorldTransform();     // 36
  virtual void PlayMoveToEx();                 // 27
  virtual void PlayNamedEscape();              // 110
  virtual void PlayOffsetClipRgn();            // 26
  virtual void PlayPaintRgn();                 // 74
  virtual void PlayPie();                      // 47
  virtual void PlayPixelFormat();              // 104
  virtual void PlayPLGBlt();                   // 79
  virtual void PlayPolyBezier();               // 2
  virtual void PlayPolyBezier16();             // 85
  virtual void PlayPolyBezierTo();             // 5
  virtual void PlayPolyBezierTo16();           // 88
  virtual void PlayPolyDraw();                 // 56
  virtual void PlayPolyDraw16();               // 92
  virtual void PlayPolygon();                  // 3
  virtual void PlayPolygon16();                // 86
  virtual void PlayPolyline();                 // 4
  virtual void PlayPolyline16();               // 87
  virtual void PlayPolylineTo();               // 6
  virtual void PlayPolylineTo16();             // 89
  virtual void PlayPolyPolygon();              // 8
  virtual void PlayPolyPolygon16();            // 91
  virtual void PlayPolyPolyline();             // 7
  virtual void PlayPolyPolyline16();           // 90
  virtual void PlayPolyTextOutA();             // 96
  virtual void PlayPolyTextOutW();             // 97
  virtual void PlayRealizePalette();           // 52
  virtual void PlayRectangle();                // 43
  virtual void PlayReserved_69();              // 69
  virtual void PlayResizePalette();            // 51
  virtual void PlayRestoreDC();                // 34
  virtual void PlayRoundRect();                // 44
  virtual void PlaySaveDC();                   // 33
  virtual void PlayScaleViewportExtEx();       // 31
  virtual void PlayScaleWindowExtEx();         // 32
  virtual void PlaySelectClipPath();           // 67
  virtual void PlaySelectObject();             // 37
  virtual void PlaySelectPalette();            // 48
  virtual void PlaySetArcDirection();          // 57
  virtual void PlaySetBkColor();               // 25
  virtual void PlaySetBkMode();                // 18
  virtual void PlaySetBrushOrgEx();            // 13
  virtual void PlaySetColorSpace();            // 100
  virtual void PlaySetColorAdjustment();       // 23
  virtual void PlaySetDIBitsToDevice();        // 80
  virtual void PlaySetICMMode();               // 98
  virtual void PlaySetIcmProfileA();           // 112
  virtual void PlaySetIcmProfileW();           // 113
  virtual void PlaySetLayout();                // 115
  virtual void PlaySetLinkedUFIs();            // 119
  virtual void PlaySetMapMode();               // 17
  virtual void PlaySetMapperFlags();           // 16
  virtual void PlaySetMetaRgn();               // 28
  virtual void PlaySetMiterLimit();            // 58
  virtual void PlaySetPaletteEntries();        // 50
  virtual void PlaySetPixelV();                // 15
  virtual void PlaySetPolyFillMode();          // 19
  virtual void PlaySetRop2();                  // 20
  virtual void PlaySetStretchBltMode();        // 21
  virtual void PlaySetTextAlign();             // 22
  virtual void PlaySetTextColor();             // 24
  virtual void PlaySetTextJustification();     // 120
  virtual void PlaySetViewPortExtEx();         // 11
  virtual void PlaySetViewPortOrgEx();         // 12
  virtual void PlaySetWindowExtEx();           // 9
  virtual void PlaySetWindowOrgEx();           // 10
  virtual void PlaySetWorldTransform();        // 35
  virtual void PlaySmallTextOut();             // 108
  virtual void PlayStartDoc();                 // 107
  virtual void PlayStretchBlt();               // 77
  virtual void PlayStretchDIBits();            // 81
  virtual void PlayStrokeAndFillPath();        // 63
  virtual void PlayStrokePath();               // 64
  virtual void PlayTransparentBlt();           // 116
  virtual void PlayTransparentDIB();           // 117
  virtual void PlayWidenPath();                // 66

  // Services for handlers.
  const EnhMetaObj& ReadRecord();
  template <class T>
  const T& ReadRecordAs() {
    auto obj = std::make_unique<T>(RecordBytes());
    const T& ref = *obj;
    AppendRecord(std::move(obj));
    return ref;
  }
  std::span<const uint8_t> CurrentRecord() const;
  void StoreCreatedObject();
  // Replaces entry `ih` of the object table (ignored outside it).
  void SetCreatedObject(uint32_t ih, const EnhMetaObj* obj) {
    if (ih < emrLastCreated_.size()) emrLastCreated_[ih] = obj;
  }
  // While the current record is an EMR_STRETCHDIBITS: whether it and the next record form
  // an image (SRCPAINT) and mask (SRCAND) pair over the same destination. The position
  // stays; the last record header becomes the next record's, for PeekStretchDIBits.
  bool IsMaskedImagePair();
  // The EMR_STRETCHDIBITS record at the position, of the last header's size; the position
  // stays.
  std::unique_ptr<EMRStretchDIBitsObj> PeekStretchDIBits() const;
  uint32_t LastRecordType() const { return lastType_; }
  uint32_t LastRecordSize() const { return lastSize_; }
  const core::String& MetafileDescription() const { return metafileDescription_; }

 private:
  void PlayRecord();
  // The record's name, size and first parameters.
  core::String DescribeRecord() const;
  void ReadRecordHeader();
  void Dispatch();
  // The base handler of records without state effects.
  void PlayPassThrough();
  // The shared base handlers of MoveToEx/LineTo and of the "To" poly records.
  void PlayPositionRecord();
  void PlayPolyToRecord();
  void PlayPolyTo16Record();
  // The base handler of the creation records: keeps the record in the object table.
  void PlayCreateObject();
  void ReadEoFPalette(uint32_t entries);
  // The current record's bytes; the position moves past them.
  std::span<const uint8_t> RecordBytes();
  void AppendRecord(std::unique_ptr<EnhMetaObj> obj);

  bool showComments_ = false;
  bool enableTransform_ = true;
  core::String parsing_;
  std::vector<std::unique_ptr<EmfDeviceContext>> dcList_;
  // Saves past MaxSavedContexts() not yet matched by a restore.
  uint64_t ignoredSaves_ = 0;
  std::span<const uint8_t> in_;
  uint64_t pos_ = 0;
  uint32_t lastType_ = 0;
  uint32_t lastSize_ = 0;
  std::vector<std::unique_ptr<EnhMetaObj>> emrList_;
  std::vector<const EnhMetaObj*> emrLastCreated_;
  std::unique_ptr<EmfDeviceContext> dc_;
  core::String metafileDescription_;
};

}  // namespace qv::platform::graphics

// The canvas back end of the metafile player: text records as runs of text placed by the
// text alignment, the advance arrays and the escapement, pieces of one line joined.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/fonts/font_metrics.h"
#include "platform/graphics/metafile_play_canvas.h"
#include "platform/text/code_pages.h"

namespace qv::platform::graphics {

namespace {

// The bits can be combined in one options field, so each is tested on its own. The no-rectangle
// and small-characters bits are looked at only by PlaySmallTextOut; the advance-pair bit only by
// TextRecord.
constexpr uint32_t kPlayEtoOpaque = 2;
constexpr uint32_t kPlayEtoClipped = 4;
constexpr uint32_t kPlayEtoGlyphIndex = 0x10;
constexpr uint32_t kPlayEtoRtlReading = 0x80;
constexpr uint32_t kPlayEtoNoRect = 0x100;
constexpr uint32_t kPlayEtoSmallChars = 0x200;
constexpr uint32_t kPlayEtoIgnoreLanguage = 0x1000;
constexpr uint32_t kPlayEtoPdy = 0x2000;

// Sizes are compared exactly, which works because both come out of CurrentFont by the same
// arithmetic. A mismatch only means that two pieces are drawn as separate runs.
bool PlaySameFont(const fonts::FontDescription& a, const fonts::FontDescription& b) {
  return a.Name == b.Name && a.SizeInPoints == b.SizeInPoints && a.Bold == b.Bold &&
         a.Italic == b.Italic && a.Underline == b.Underline && a.StrikeOut == b.StrikeOut;
}

}  // namespace

// Turns the selected font record into a font for the canvas. It also hands back the em in
// destination units and the escapement in tenths of a degree. With no font or a stock one the
// result is upright Arial, 16 logical units high.
fonts::FontDescription EmfCanvasPlayer::CurrentFont(double& emDest, int32_t& escapement) const {
  fonts::FontDescription font{u"Arial", 10};
  const EnhMetaObj* rec = DC().Data().Font;
  double height = 16;  // logical units
  escapement = 0;
  // The stock fonts are the system's font, as no record describes it.
  if (rec && rec->U32At(8) < 0x80000000u) {
    // The sign picks the meaning: negative is the em itself, positive the character cell, zero the
    // default of 16. The value becomes a double before its sign is dropped, because the lowest
    // int32 has no positive counterpart.
    const int32_t h = rec->I32At(12);
    height = h == 0 ? 16 : std::fabs(double(h));
    escapement = rec->I32At(20) % 3600;
    font.Bold = rec->I32At(28) >= 600;
    font.Italic = rec->U8At(32) != 0;
    font.Underline = rec->U8At(33) != 0;
    font.StrikeOut = rec->U8At(34) != 0;
    const core::String face = DC().FontFamily();
    font.Name = face.empty() ? core::String(u"Arial") : face;
    if (h > 0) {
      // A positive height is the character cell's: the em is the font's share of it.
      fonts::FontDescription probe = font;
      // The probe is copied after the name and style are set, so the face measured is the one
      // drawn. With a measured height of 1150, a cell of 23 units gives an em of 23 * 1000 / 1150
      // = 20.
      probe.SizeInPoints = 750;  // an em of 1000 pixels
      fonts::FontMetrics metrics;
      if (fonts::GetFontMetrics(probe, metrics, 96) && metrics.Height() > 1000)
        height *= 1000.0 / metrics.Height();
    }
  }
  // A font many times the picture's size shows nothing of itself but its glyphs' memory:
  // the size stays below four times the destination's (and what the font engine takes).
  const double largest =
      std::clamp(4.0 * std::max(std::abs(dest_.Width()), std::abs(dest_.Height())), 64.0, 1e4);
  emDest = std::clamp(height * UnitY(), 1.0, largest);
  // Sizes are in points at 96 pixels an inch: an em of 16 becomes 12 points. The metrics in Text
  // are asked for at 96 as well, so they come out in the same units as the em.
  font.SizeInPoints = static_cast<float>(emDest * 72.0 / 96.0);
  return font;
}

// Builds one run: font and turn, then advances, then the origin from the alignment bits. The run
// is not drawn here but joined to the pending one or kept as the new pending one, so FlushText has
// to run before anything else is drawn over it.
void EmfCanvasPlayer::Text(PointL reference, const core::String& text, std::span<const int32_t> dx,
                           uint32_t options, const RectL& rect, bool hasRect,
                           const core::String& glyphs) {
  if (text.empty() || DC().Data().IsPathBracketOpened || !Drawing()) return;
  const EmfDeviceContextData& d = DC().Data();
  double em = 0;
  int32_t escapement = 0;
  const fonts::FontDescription font = CurrentFont(em, escapement);
  // The turn of the world transform (a mirroring frame turns nothing), and the escapement.
  const AffineMatrix m = MapMatrix();
  // The signs of the placement are multiplied out, so a frame mirrored in X, with M11 = -1 and
  // ScaleX < 0, gives atan2(0, 1) = 0 and not a half turn. M11 = 0 and M12 = -1 give 900, a
  // quarter turn.
  const double worldAngle = std::atan2(-m.M12 * (placement_.ScaleY < 0 ? -1 : 1),
                                       m.M11 * (placement_.ScaleX < 0 ? -1 : 1)) *
                            1800 / std::numbers::pi;
  // The remainder brings the sum back below one turn: 2700 + 1800 = 4500 becomes 900. A negative
  // sum keeps its sign.
  const int32_t rotation = RoundToInt32(escapement + worldAngle) % 3600;
  const double theta = rotation / 10.0 * std::numbers::pi / 180;
  // Advances along the base line, in destination units.
  const double e = escapement / 10.0 * std::numbers::pi / 180;
  // The length that one logical unit along the base line has after mapping. With M11 = 2, M22 = 3
  // and no skew it is 2 for level text and 3 for an escapement of 900.
  const double advanceScale = std::hypot(m.M11 * std::cos(e) - m.M21 * std::sin(e),
                                         m.M12 * std::cos(e) - m.M22 * std::sin(e));
  CanvasTextRun run;
  run.Text = text;
  // Indices are kept only when there is one for each character; otherwise the run goes by its text
  // alone.
  if (glyphs.size() == text.size()) run.GlyphIndices = glyphs;
  run.Font = font;
  run.Color = d.TextColor & 0xFFFFFF;
  run.Rotation = rotation;
  run.Opaque = d.BkMode != 1;
  run.BackgroundColor = d.BkColor & 0xFFFFFF;
  double width = 0, logicalWidth = 0;
  // The record's advances count only if they cover the whole text. If not, the canvas measures the
  // characters.
  if (dx.size() >= text.size()) {
    run.Advances.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      run.Advances.push_back(dx[i] * advanceScale);
      width += run.Advances.back();
      logicalWidth += dx[i];
    }
  } else {
    // Measuring needs the run's font on the canvas, so the font and colour set there before are
    // put back afterwards.
    const fonts::FontDescription saved = canvas_.Font();
    const uint32_t savedColor = canvas_.FontColor();
    canvas_.SetFont(font, run.Color);
    std::vector<int32_t> own(text.size());
    canvas_.GetCharAdvances(text, own);
    canvas_.SetFont(saved, savedColor);
    for (int32_t a : own) {
      run.Advances.push_back(a);
      width += a;
    }
    // Measured advances are already in destination units and are scaled back for the current
    // position: 30 at a scale of 2 is 15 logical units. A scale of zero gives 0 and avoids the
    // division.
    logicalWidth = advanceScale > 0 ? width / advanceScale : 0;
  }
  const uint32_t align = d.TextAlignmentMode;
  if (align & 1) {  // TA_UPDATECP: from the current position, which moves on
    reference = d.PositionCurrent;
    DC().Data().PositionNext = {RoundToInt32(reference.X + logicalWidth), reference.Y};
  }
  const PathPoint r = Map(reference.X, reference.Y);
  double hx = 0, vy = 0;
  // Centre is 6 and contains the right bit 2, so it has to be tested first. The same holds below
  // for the baseline, 24, which contains the bottom bit 8.
  if ((align & 6) == 6)
    hx = -width / 2;
  else if (align & 2)
    hx = -width;
  // The origin is the top of the text, so baseline text moves up by the ascent and bottom text by
  // the full height. If the metrics fail, the offset stays 0 and the text hangs from the reference
  // point.
  if ((align & 24) == 24) {
    fonts::FontMetrics metrics;
    if (fonts::GetFontMetrics(font, metrics, 96)) vy = -metrics.Ascent;
  } else if (align & 8) {
    fonts::FontMetrics metrics;
    if (fonts::GetFontMetrics(font, metrics, 96)) vy = -metrics.Height();
  }
  // Y grows downwards, hence the minus. At 90 degrees the base line direction is (0, -1): a
  // centred run of width 100 starts 50 below the reference point and climbs.
  const double ux = std::cos(theta), uy = -std::sin(theta);  // along the base line
  const double vx = std::sin(theta), vyy = std::cos(theta);  // downwards across it
  run.Origin = {static_cast<float>(r.X + hx * ux + vy * vx),
                static_cast<float>(r.Y + hx * uy + vy * vyy)};
  const core::Rect box = hasRect ? MapBox(rect) : core::Rect{};
  if (options & kPlayEtoClipped && hasRect) {
    run.Options |= Canvas::kTextOutClipped;
    run.ClipRect = box;
  }
  if (options & kPlayEtoRtlReading) run.Options |= Canvas::kTextOutRtlReading;
  if (options & kPlayEtoIgnoreLanguage) run.Options |= Canvas::kTextOutDisplayOrder;
  if ((options & kPlayEtoOpaque) && hasRect && box.Width() > 0 && box.Height() > 0) {
    // Text still pending belongs under this rectangle, so it is drawn before the fill.
    FlushText();
    canvas_.SetPen(Pen{0, 1, PenStyle::Clear});
    canvas_.SetBrush({d.BkColor & 0xFFFFFF, BrushStyle::Solid});
    canvas_.FillRect(box);
  }
  const double endX = run.Origin.X + width;
  // Only level text joins, with equal attributes, tops less than half a unit apart and a gap or
  // overlap below 2 units. Both runs must have glyph indices or both lack them, which keeps one
  // index for each character after joining.
  if (pending_ && !pending_->Rotated && rotation == 0 && !pending_->Run.Advances.empty() &&
      PlaySameFont(pending_->Run.Font, run.Font) && pending_->Run.Color == run.Color &&
      pending_->Run.Opaque == run.Opaque && pending_->Run.BackgroundColor == run.BackgroundColor &&
      pending_->Run.Options == run.Options && pending_->Run.ClipRect == run.ClipRect &&
      pending_->Run.GlyphIndices.empty() == run.GlyphIndices.empty() &&
      std::fabs(pending_->Run.Origin.Y - run.Origin.Y) < 0.5 &&
      std::fabs(run.Origin.X - pending_->EndX) < 2) {
    // The next piece of the line: the gap goes into the last advance, so every character
    // keeps its place.
    pending_->Run.Advances.back() += run.Origin.X - pending_->EndX;
    pending_->Run.Text += run.Text;
    pending_->Run.GlyphIndices += run.GlyphIndices;
    pending_->Run.Advances.insert(pending_->Run.Advances.end(), run.Advances.begin(),
                                  run.Advances.end());
    pending_->EndX = endX;
    return;
  }
  FlushText();
  pending_ = PendingRun{std::move(run), endX, rotation != 0};
}

// The run is taken out of pending_ before it is drawn, so a failing draw does not leave it there
// to be drawn again.
void EmfCanvasPlayer::FlushText() {
  if (!pending_) return;
  const CanvasTextRun run = std::move(pending_->Run);
  pending_.reset();
  canvas_.DrawTextRun(run);
}

// The EMRTEXT block of a text record at `block`: reference point, characters, options,
// rectangle and advances.
void EmfCanvasPlayer::TextRecord(const EnhMetaObj& rec, uint64_t block, bool wide) {
  const PointL reference = rec.PointAt(block);
  // The two offsets are used as they stand, without adding the block's position, so they count
  // from the start of the record even in a record of many blocks.
  const uint32_t chars = rec.U32At(block + 8), offString = rec.U32At(block + 12);
  const uint32_t options = rec.U32At(block + 16);
  const RectL rect = rec.RectAt(block + 20);
  const uint32_t offDx = rec.U32At(block + 36);
  // The characters lie after the record's type and size, or the record does not read.
  if (chars == 0 || offString < 8) return;
  core::String text, glyphs;
  if (wide) {
    text = rec.ReadWide(chars, offString);
    // The characters are glyph indices here, ending at the first zero. The indices are kept aside
    // and the text is converted in place to characters; if that fails, nothing is drawn.
    if (options & kPlayEtoGlyphIndex) {
      const size_t zero = text.find(u'\0');
      if (zero != core::String::npos) text.resize(zero);
      glyphs = text;
      if (!InstalledFontGlyphsToCharacters(DC().FontFamily(), text)) return;
    }
  } else {
    const std::string bytes = rec.ReadAnsi(chars, offString);
    text::CodePageDecoder decoder;
    int32_t codePage = text::CodePageFromCharset(DC().FontCharSet());
    // The font's character set chooses the code page, and the system's takes over if decoding with
    // it throws. An exception from the second attempt goes on to the caller.
    try {
      decoder.Decode(codePage,
                     std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), text);
    } catch (const core::Exception&) {
      codePage = text::SystemAnsiCodePage();
      decoder.Decode(codePage,
                     std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), text);
    }
  }
  std::vector<int32_t> dx;
  if (offDx != 0) {
    // With pairs, each entry is a horizontal and a vertical advance, and only the first is read.
    // The last entry needs just its first four bytes: three pairs span 8 * 2 + 4 = 20.
    const uint64_t step = (options & kPlayEtoPdy) ? 8 : 4;
    rec.BytesAt(offDx, step * (uint64_t(chars) - 1) + 4);
    dx.reserve(chars);
    for (uint64_t i = 0; i < chars; ++i) dx.push_back(rec.I32At(offDx + step * i));
    // The text can have another length than the record's count, for instance when cut at a zero.
    // Five advances for three characters keep the first three, and missing ones become 0.
    dx.resize(text.size());
  }
  Text(reference, text, dx, options, rect, true, glyphs);
}

void EmfCanvasPlayer::PlayExtTextOutW() {
  EmfInterpreter::PlayExtTextOutW();
  // The block at 36 puts the character count at 44, the options at 52 and the advance offset at
  // 72.
  TextRecord(*EMRList().back(), 36, true);
}

void EmfCanvasPlayer::PlayExtTextOutA() {
  EmfInterpreter::PlayExtTextOutA();
  TextRecord(*EMRList().back(), 36, false);
}

// Blocks of 40 bytes follow the count, the third at 120. The loop also ends at the record's size,
// so a huge count does not keep it running, and 64-bit offsets do not wrap.
void EmfCanvasPlayer::PolyTextRecord(bool wide) {
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t strings = rec.U32At(36);
  for (uint32_t i = 0; i < strings && 40 + 40 * uint64_t(i) < rec.Size(); ++i)
    TextRecord(rec, 40 + 40 * uint64_t(i), wide);
}

void EmfCanvasPlayer::PlayPolyTextOutW() {
  EmfInterpreter::PlayPolyTextOutW();
  PolyTextRecord(true);
}

void EmfCanvasPlayer::PlayPolyTextOutA() {
  EmfInterpreter::PlayPolyTextOutA();
  PolyTextRecord(false);
}

void EmfCanvasPlayer::PlaySmallTextOut() {
  EmfInterpreter::PlaySmallTextOut();
  const EnhMetaObj& rec = *EMRList().back();
  const PointL reference = rec.PointAt(8);
  const uint32_t chars = rec.U32At(16), options = rec.U32At(20);
  const bool hasRect = (options & kPlayEtoNoRect) == 0;
  // Without a rectangle its 16 bytes are absent and the characters move up from 52 to 36.
  const uint64_t at = hasRect ? 52 : 36;
  const RectL rect = hasRect ? rec.RectAt(36) : RectL{};
  core::String text;
  if (options & kPlayEtoSmallChars) {
    const std::string bytes = rec.ReadAnsi(chars, at);
    text.assign(bytes.begin(), bytes.end());
    // Where char is signed, the byte 0xE9 widens to 0xFFE9; the cast brings it back to 0x00E9.
    for (char16_t& c : text) c = static_cast<uint8_t>(c);
  } else {
    text = rec.ReadWide(chars, at);
  }
  // The record brings no advances, so the empty list makes Text measure the characters.
  Text(reference, text, {}, options & ~kPlayEtoGlyphIndex, rect, hasRect);
}

}  // namespace qv::platform::graphics

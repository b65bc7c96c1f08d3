/*
 * Turns recorded GDI+ calls into a compact program and plays it back, and reads and writes such
 * recordings as text. Prepare compiles and executes the setup calls one at a time, so that the
 * lasting objects exist, then compiles the frame's calls without running them; Run only executes.
 * Compile checks each call against a table, swaps recorded handles for slot numbers and converts
 * the arguments, which keeps that work out of the played frame. handles_ and objects_ run in
 * parallel: the slot found by a recorded handle holds the object that playback made for it. The
 * program is empty until Prepare has filled it.
 */
#include "FrameReplay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bench {

using namespace gdip;

// The numeric values stay in memory: a recording stores function names, so the order here can
// change without touching old recordings. The underlying type has to match the declaration in the
// header.
enum class FrameReplay::Code : uint8_t {
  Graphics,
  DeleteGraphics,
  ResetWorld,
  ScaleWorld,
  TranslateWorld,
  Clear,
  Smoothing,
  TextHint,
  Compositing,
  SolidFill,
  DeleteBrush,
  Pen,
  DeletePen,
  PenWidth,
  PenDashes,
  FamilyByName,
  GenericFamily,
  DeleteFamily,
  Font,
  DeleteFont,
  FontSize,
  StringFormat,
  DeleteStringFormat,
  Align,
  Line,
  Polygon,
  FillPolygon,
  Ellipse,
  FillEllipse,
  String,
  Matrix,
  DeleteMatrix,
  MatrixElements,
  TranslateMatrix,
  RotateMatrix,
  TransformPoints,
  Bitmap,
  BitmapGraphics,
  DisposeImage,
  DrawImage,
  DrawImagePart,
  DpiY,
};

namespace {

using Code = FrameReplay::Code;

// The largest size_t, which no real argument list reaches, so it cannot be mistaken for a fixed
// count.
constexpr size_t kAnyCount = static_cast<size_t>(-1);
// Equal to the length of Op::real, which receives the dash lengths. Raising it alone would let
// Compile write past that array.
constexpr int kMaxDashes = 6;

// What the recorder gives for each function it knows: how many handles and
// numbers, whether it makes an object, and whether it belongs in the setup.
struct Signature {
  const char* name;
  Code code;
  // At most 4, the length of Op::slot: Compile fills the slots up to this count with no further
  // bound.
  size_t handles;
  // At most 6 when fixed, the length of Op::real and Op::integer. With kAnyCount, Compile has to
  // check the length itself.
  size_t args;
  // Makes Compile reserve a slot for the result, which the function's case in Execute has to fill.
  bool makes;
  bool setup;
};

// Counts follow the recorder, not the full GDI+ parameter lists: points, text and output pointers
// are not counted. GdipCreatePen2 has one handle (the brush) and two numbers (width and unit), and
// its new pen shows only as makes. A new function needs a row here, a case in Execute and, if it
// has numbers, text or points, one in Compile.
const Signature kSignatures[] = {
    {"GdipCreateFromHDC", Code::Graphics, 1, 0, true, true},
    {"GdipDeleteGraphics", Code::DeleteGraphics, 1, 0, false, true},
    {"GdipResetWorldTransform", Code::ResetWorld, 1, 0, false, true},
    {"GdipScaleWorldTransform", Code::ScaleWorld, 1, 3, false, true},
    {"GdipTranslateWorldTransform", Code::TranslateWorld, 1, 3, false, true},
    {"GdipGraphicsClear", Code::Clear, 1, 1, false, false},
    {"GdipSetSmoothingMode", Code::Smoothing, 1, 1, false, false},
    {"GdipSetTextRenderingHint", Code::TextHint, 1, 1, false, false},
    {"GdipSetCompositingMode", Code::Compositing, 1, 1, false, false},
    {"GdipCreateSolidFill", Code::SolidFill, 0, 1, true, true},
    {"GdipDeleteBrush", Code::DeleteBrush, 1, 0, false, true},
    {"GdipCreatePen2", Code::Pen, 1, 2, true, true},
    {"GdipDeletePen", Code::DeletePen, 1, 0, false, true},
    {"GdipSetPenWidth", Code::PenWidth, 1, 1, false, true},
    {"GdipSetPenDashArray", Code::PenDashes, 1, kAnyCount, false, true},
    {"GdipCreateFontFamilyFromName", Code::FamilyByName, 1, 0, true, true},
    {"GdipGetGenericFontFamilySansSerif", Code::GenericFamily, 0, 0, true, true},
    {"GdipDeleteFontFamily", Code::DeleteFamily, 1, 0, false, true},
    {"GdipCreateFont", Code::Font, 1, 3, true, true},
    {"GdipDeleteFont", Code::DeleteFont, 1, 0, false, true},
    {"GdipGetFontSize", Code::FontSize, 1, 0, false, false},
    {"GdipCreateStringFormat", Code::StringFormat, 0, 2, true, true},
    {"GdipDeleteStringFormat", Code::DeleteStringFormat, 1, 0, false, true},
    {"GdipSetStringFormatAlign", Code::Align, 1, 1, false, true},
    {"GdipDrawLine", Code::Line, 2, 4, false, false},
    {"GdipDrawPolygon", Code::Polygon, 2, 1, false, false},
    {"GdipFillPolygon", Code::FillPolygon, 2, 2, false, false},
    {"GdipDrawEllipse", Code::Ellipse, 2, 4, false, false},
    {"GdipFillEllipse", Code::FillEllipse, 2, 4, false, false},
    {"GdipDrawString", Code::String, 4, 5, false, false},  // length, then the layout rectangle
    {"GdipCreateMatrix", Code::Matrix, 0, 0, true, false},
    {"GdipDeleteMatrix", Code::DeleteMatrix, 1, 0, false, false},
    {"GdipSetMatrixElements", Code::MatrixElements, 1, 6, false, false},
    {"GdipTranslateMatrix", Code::TranslateMatrix, 1, 3, false, false},
    {"GdipRotateMatrix", Code::RotateMatrix, 1, 2, false, false},
    {"GdipTransformMatrixPoints", Code::TransformPoints, 1, 1, false, false},
    // Fast text: the bitmaps are made on a slot's first use, copied each frame.
    {"GdipCreateBitmapFromScan0", Code::Bitmap, 0, 4, true, true},  // width, height, stride, format
    {"GdipGetImageGraphicsContext", Code::BitmapGraphics, 1, 0, true, true},
    {"GdipDisposeImage", Code::DisposeImage, 1, 0, false, true},
    {"GdipDrawImageRectI", Code::DrawImage, 2, 4, false, false},
    {"GdipDrawImagePointRectI", Code::DrawImagePart, 2, 6, false, false},
    {"GdipGetDpiY", Code::DpiY, 1, 0, false, true},
};

// Start-up and memory: GDI+'s housekeeping, not drawing.
const char* const kHousekeeping[] = {"GdiplusStartup", "GdiplusShutdown", "GdipAlloc", "GdipFree"};

// A linear search by exact name, done when calls are compiled or sorted and not while a frame
// plays. The pointer leads into the static table, so it stays valid; an unknown name gives
// nullptr.
const Signature* Find(const std::string& name) {
  for (const Signature& signature : kSignatures) {
    if (name == signature.name) return &signature;
  }
  return nullptr;
}

bool IsHousekeeping(const std::string& name) {
  for (const char* housekeeping : kHousekeeping) {
    if (name == housekeeping) return true;
  }
  return false;
}

// The delete that goes with a lasting object's maker.
Status DeleteLasting(Code maker, void* object) {
  // A function marked both makes and setup needs a case here unless GDI+ owns its object;
  // otherwise the default drops the object without deleting it.
  switch (maker) {
    case Code::Graphics:
    case Code::BitmapGraphics: return GdipDeleteGraphics(static_cast<GpGraphics*>(object));
    case Code::Bitmap: return GdipDisposeImage(static_cast<GpImage*>(object));
    case Code::SolidFill: return GdipDeleteBrush(static_cast<GpBrush*>(object));
    case Code::Pen: return GdipDeletePen(static_cast<GpPen*>(object));
    case Code::FamilyByName: return GdipDeleteFontFamily(static_cast<GpFontFamily*>(object));
    case Code::Font: return GdipDeleteFont(static_cast<GpFont*>(object));
    case Code::StringFormat: return GdipDeleteStringFormat(static_cast<GpStringFormat*>(object));
    default: return Ok;  // the generic family belongs to GDI+
  }
}

// Covers the deletes that can end an object in lasting_. DeleteMatrix is absent because matrices
// are not setup objects and so never enter that list.
bool IsDelete(Code code) {
  return code == Code::DeleteGraphics || code == Code::DeleteBrush || code == Code::DeletePen ||
         code == Code::DeleteFamily || code == Code::DeleteFont || code == Code::DeleteStringFormat ||
         code == Code::DisposeImage;
}

// Writes a list: its length, then its items.
template <typename T, typename Put>
void WriteList(std::FILE* file, const std::vector<T>& items, Put put) {
  std::fprintf(file, " %zu", items.size());
  for (const T& item : items) put(item);
}

// One line holds the name, the result, then handles, numbers, text and points, each list led by
// its length. A line drawn with handles 5 and 7 from 0,0 to 10,10 becomes "GdipDrawLine 0 2 5 7 4
// 0 0 10 10 0 0", where the last two zeros are the empty text and points.
void WriteCall(std::FILE* file, const RecordedCall& call) {
  std::fprintf(file, "%s %" PRIuPTR, call.name.c_str(), call.result);
  WriteList(file, call.handles, [&](uintptr_t h) { std::fprintf(file, " %" PRIuPTR, h); });
  // 17 significant digits bring a double back exactly; the points below are floats, for which 9
  // are enough.
  WriteList(file, call.args, [&](double a) { std::fprintf(file, " %.17g", a); });
  std::fprintf(file, " %zu", call.text.size());
  // Text goes out as UTF-16 code unit numbers, so spaces or line breaks in it cannot split a token
  // or end the line.
  for (char16_t c : call.text) std::fprintf(file, " %u", static_cast<unsigned>(c));
  WriteList(file, call.points, [&](PointF p) { std::fprintf(file, " %.9g %.9g", p.X, p.Y); });
  std::fprintf(file, "\n");
}

// Takes the fields in the order WriteCall puts them. The lists are appended to, so the call has to
// arrive empty, and after a false return it may be partly filled.
bool ReadCall(const std::string& line, RecordedCall& call) {
  std::istringstream in(line);
  std::string token;
  // The whole token has to be a number: "12" passes, while "12x" stops strtod before the end and
  // fails.
  auto number = [&](double& value) {
    if (!(in >> token)) return false;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0';
  };
  // The upper limit keeps a damaged length from driving a huge loop: a list may hold up to a
  // million items.
  auto count = [&](size_t& n) {
    double value = 0;
    if (!number(value) || value < 0 || value > 1e6) return false;
    n = static_cast<size_t>(value);
    return true;
  };
  double value = 0;
  size_t n = 0;
  if (!(in >> call.name) || !number(value)) return false;
  call.result = static_cast<uintptr_t>(value);
  if (!count(n)) return false;
  for (size_t i = 0; i < n; ++i) {
    // Handles are whole numbers beyond a double's exact range.
    if (!(in >> token)) return false;
    call.handles.push_back(static_cast<uintptr_t>(std::strtoull(token.c_str(), nullptr, 10)));
  }
  if (!count(n)) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!number(value)) return false;
    call.args.push_back(value);
  }
  if (!count(n)) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!number(value)) return false;
    call.text.push_back(static_cast<char16_t>(value));
  }
  if (!count(n)) return false;
  for (size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    if (!number(x) || !number(y)) return false;
    call.points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  return true;
}

}  // namespace

// An unknown name gives false, the same answer as for a known function that belongs to the frame.
bool IsSetupCall(const std::string& name) {
  const Signature* signature = Find(name);
  return signature != nullptr && signature->setup;
}

bool WriteRecording(const Recording& recording, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write " + path;
    return false;
  }
  std::fprintf(file, "setup %zu\n", recording.setup.size());
  for (const RecordedCall& call : recording.setup) WriteCall(file, call);
  std::fprintf(file, "frame %zu\n", recording.frame.size());
  for (const RecordedCall& call : recording.frame) WriteCall(file, call);
  // fclose writes out what is still buffered, so a full disk may show only here; its result
  // therefore decides success.
  const bool written = std::fclose(file) == 0;
  if (!written) error = "cannot write " + path;
  return written;
}

bool ReadRecording(const std::string& path, Recording& recording, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path + " (the module benchmark writes it)";
    return false;
  }
  std::string line;
  size_t lineNumber = 0;
  for (std::vector<RecordedCall>* part : {&recording.setup, &recording.frame}) {
    std::string header;
    size_t count = 0;
    ++lineNumber;
    if (!std::getline(file, line) || !(std::istringstream(line) >> header >> count)) {
      error = path + ":" + std::to_string(lineNumber) + ": expected a part's header";
      return false;
    }
    part->clear();
    for (size_t i = 0; i < count; ++i) {
      ++lineNumber;
      // A fresh call for each line, because ReadCall appends to its lists.
      RecordedCall call;
      if (!std::getline(file, line) || !ReadCall(line, call)) {
        error = path + ":" + std::to_string(lineNumber) + ": not a recorded call";
        return false;
      }
      part->push_back(std::move(call));
    }
  }
  return true;
}

// Goes backwards so that dependent objects go first, such as a bitmap's graphics before the
// bitmap. The members are destroyed after this body, so the pixels in buffers_ outlive the bitmaps
// using them.
FrameReplay::~FrameReplay() {
  for (auto made = lasting_.rbegin(); made != lasting_.rend(); ++made)
    DeleteLasting(made->first, objects_[made->second]);
}

// Gives a handle its slot, adding one on first sight. With handles_ at {0, 500}, 500 gives slot 1
// and 900 is appended as slot 2. Both vectors have to grow together, and a new slot holds nullptr
// until a making call is executed. If the recorder reuses a number after a delete, the new object
// takes over the old slot.
uint32_t FrameReplay::SlotOf(uintptr_t handle) {
  if (handle == 0) return 0;
  for (size_t slot = 1; slot < handles_.size(); ++slot) {
    if (handles_[slot] == handle) return static_cast<uint32_t>(slot);
  }
  handles_.push_back(handle);
  objects_.push_back(nullptr);
  return static_cast<uint32_t>(handles_.size() - 1);
}

// Does the checking for Execute, which trusts counts, slots and sizes as they stand in the op.
// After a false return the op is incomplete and must not be played.
bool FrameReplay::Compile(const RecordedCall& call, Op& op, std::string& error) {
  const Signature* signature = Find(call.name);
  if (signature == nullptr) {
    error = "no playback for " + call.name;
    return false;
  }
  const std::vector<double>& a = call.args;
  const bool argsFit = signature->args == kAnyCount ? !a.empty() : a.size() == signature->args;
  // The indexing of a and op.slot below has no bounds checks of its own and relies on this test.
  if (call.handles.size() != signature->handles || !argsFit) {
    error = call.name + ": unexpected arguments";
    return false;
  }
  op.code = signature->code;
  // A device context is the recorder's own; playback draws on its own.
  if (op.code != Code::Graphics) {
    for (size_t i = 0; i < call.handles.size(); ++i) op.slot[i] = SlotOf(call.handles[i]);
  }
  if (signature->makes) op.made = SlotOf(call.result);
  // The first count numbers from index from on, as reals.
  auto reals = [&](size_t from, size_t count) {
    for (size_t i = 0; i < count; ++i) op.real[i] = static_cast<float>(a[from + i]);
  };
  // Going through int64 keeps negative numbers defined, since converting a negative double
  // straight to uint32 is not: -1 comes out as -1. The colour 4280295456 (0xFF202020) is stored as
  // -14671840, and Execute casts it back to the same 32 bits.
  auto integer = [&](size_t index, size_t arg) {
    // Colours are 32-bit words above INT32_MAX: through uint32 first.
    op.integer[index] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a[arg])));
  };
  switch (op.code) {
    case Code::ScaleWorld:
    case Code::TranslateWorld:
    case Code::TranslateMatrix:
      reals(0, 2);
      integer(0, 2);
      break;
    case Code::RotateMatrix:
      reals(0, 1);
      integer(0, 1);
      break;
    case Code::Clear:
    case Code::Smoothing:
    case Code::TextHint:
    case Code::Compositing:
    case Code::SolidFill:
    case Code::Align: integer(0, 0); break;
    case Code::Pen:
      reals(0, 1);
      integer(0, 1);
      break;
    case Code::PenWidth: reals(0, 1); break;
    case Code::PenDashes:
      // The dash count follows the lengths: 4, 2, 2 means dashes of 4 and 2, then the count 2. It
      // has to match the number of lengths, because GDI+ reads that many from op.real. The list is
      // known not to be empty here, so size() - 1 cannot wrap.
      if (a.size() - 1 > kMaxDashes || a.back() != static_cast<double>(a.size() - 1)) {
        error = call.name + ": unexpected dashes";
        return false;
      }
      reals(0, a.size() - 1);
      integer(0, a.size() - 1);
      break;
    case Code::FamilyByName: op.text = call.text; break;
    case Code::Font:
      reals(0, 1);
      integer(0, 1);
      integer(1, 2);
      break;
    case Code::StringFormat:
      integer(0, 0);
      integer(1, 1);
      break;
    case Code::Line:
    case Code::Ellipse:
    case Code::FillEllipse: reals(0, 4); break;
    case Code::Polygon:
    case Code::FillPolygon:
    case Code::TransformPoints:
      integer(0, 0);
      if (op.code == Code::FillPolygon) integer(1, 1);
      op.points = call.points;
      // Gives scratch its full size now, so that playing a transform needs no allocation.
      op.scratch = call.points;
      // GDI+ is handed this count with a bare pointer, so a larger one would make it read past the
      // points. A negative count turns into a huge size_t and fails here too.
      if (op.points.size() != static_cast<size_t>(op.integer[0])) {
        error = call.name + ": points and count differ";
        return false;
      }
      break;
    case Code::String:
      integer(0, 0);
      // The rectangle starts at argument 1, after the length, and lands in real[0] to real[3].
      reals(1, 4);
      op.text = call.text;
      break;
    case Code::MatrixElements: reals(0, 6); break;
    case Code::Bitmap:
      integer(0, 0);
      integer(1, 1);
      // Argument 2, the recorded stride, is skipped: Execute derives its own from the width.
      integer(2, 3);
      // Execute multiplies these into a buffer size, so they have to be positive; the upper limit
      // holds a bitmap to 4096 by 4096 pixels, or 64 MB.
      if (op.integer[0] <= 0 || op.integer[1] <= 0 || op.integer[0] > 4096 || op.integer[1] > 4096) {
        error = call.name + ": unexpected size";
        return false;
      }
      break;
    case Code::DrawImage:
      for (size_t i = 0; i < 4; ++i) integer(i, i);
      break;
    case Code::DrawImagePart:
      for (size_t i = 0; i < 6; ++i) integer(i, i);
      break;
    default: break;
  }
  return true;
}

// Plays one compiled call. A making call stores its pointer in the made slot whatever the status,
// and playing it again overwrites the slot. The op is not const because a point transform writes
// to its scratch.
Status FrameReplay::Execute(Op& op) {
  // The pointer holds for the whole call because only SlotOf, reached through Compile, grows
  // objects_.
  void** o = objects_.data();
  auto graphics = [&] { return static_cast<GpGraphics*>(o[op.slot[0]]); };
  // Calls that change or delete a pen have it as their first handle; drawing calls have the
  // graphics first and the pen second.
  auto pen = [&] {
    return static_cast<GpPen*>(
        o[op.slot[op.code == Code::PenWidth || op.code == Code::PenDashes || op.code == Code::DeletePen ? 0 : 1]]);
  };
  auto brush = [&](int i) { return static_cast<GpBrush*>(o[op.slot[i]]); };
  auto matrix = [&] { return static_cast<GpMatrix*>(o[op.slot[0]]); };
  const float* r = op.real;
  const int32_t* n = op.integer;
  Status status = Ok;
  switch (op.code) {
    case Code::Graphics: {
      GpGraphics* g = nullptr;
      status = GdipCreateFromHDC(dc_, &g);
      o[op.made] = g;
      return status;
    }
    case Code::DeleteGraphics: return GdipDeleteGraphics(graphics());
    case Code::ResetWorld: return GdipResetWorldTransform(graphics());
    case Code::ScaleWorld: return GdipScaleWorldTransform(graphics(), r[0], r[1], static_cast<MatrixOrder>(n[0]));
    case Code::TranslateWorld:
      return GdipTranslateWorldTransform(graphics(), r[0], r[1], static_cast<MatrixOrder>(n[0]));
    case Code::Clear: return GdipGraphicsClear(graphics(), static_cast<Argb>(static_cast<uint32_t>(n[0])));
    case Code::Smoothing: return GdipSetSmoothingMode(graphics(), static_cast<SmoothingMode>(n[0]));
    case Code::TextHint: return GdipSetTextRenderingHint(graphics(), static_cast<TextRenderingHint>(n[0]));
    case Code::Compositing: return GdipSetCompositingMode(graphics(), static_cast<CompositingMode>(n[0]));
    case Code::SolidFill: {
      GpBrush* b = nullptr;
      status = GdipCreateSolidFill(static_cast<Argb>(static_cast<uint32_t>(n[0])), &b);
      o[op.made] = b;
      return status;
    }
    case Code::DeleteBrush: return GdipDeleteBrush(brush(0));
    case Code::Pen: {
      GpPen* p = nullptr;
      status = GdipCreatePen2(brush(0), r[0], static_cast<Unit>(n[0]), &p);
      o[op.made] = p;
      return status;
    }
    case Code::DeletePen: return GdipDeletePen(pen());
    case Code::PenWidth: return GdipSetPenWidth(pen(), r[0]);
    case Code::PenDashes: return GdipSetPenDashArray(pen(), r, n[0]);
    case Code::FamilyByName: {
      GpFontFamily* f = nullptr;
      status = GdipCreateFontFamilyFromName(op.text.c_str(), static_cast<GpFontCollection*>(o[op.slot[0]]), &f);
      o[op.made] = f;
      return status;
    }
    case Code::GenericFamily: {
      GpFontFamily* f = nullptr;
      status = GdipGetGenericFontFamilySansSerif(&f);
      o[op.made] = f;
      return status;
    }
    case Code::DeleteFamily: return GdipDeleteFontFamily(static_cast<GpFontFamily*>(o[op.slot[0]]));
    case Code::Font: {
      GpFont* f = nullptr;
      status = GdipCreateFont(static_cast<GpFontFamily*>(o[op.slot[0]]), r[0], n[0], n[1], &f);
      o[op.made] = f;
      return status;
    }
    case Code::DeleteFont: return GdipDeleteFont(static_cast<GpFont*>(o[op.slot[0]]));
    // The answer is dropped: the query is played because it is part of the frame's cost.
    case Code::FontSize: {
      Real size = 0.0f;
      return GdipGetFontSize(static_cast<GpFont*>(o[op.slot[0]]), &size);
    }
    case Code::StringFormat: {
      GpStringFormat* f = nullptr;
      status = GdipCreateStringFormat(n[0], static_cast<uint16_t>(n[1]), &f);
      o[op.made] = f;
      return status;
    }
    case Code::DeleteStringFormat: return GdipDeleteStringFormat(static_cast<GpStringFormat*>(o[op.slot[0]]));
    case Code::Align:
      return GdipSetStringFormatAlign(static_cast<GpStringFormat*>(o[op.slot[0]]), static_cast<StringAlignment>(n[0]));
    case Code::Line: return GdipDrawLine(graphics(), pen(), r[0], r[1], r[2], r[3]);
    case Code::Polygon: return GdipDrawPolygon(graphics(), pen(), op.points.data(), n[0]);
    case Code::FillPolygon:
      return GdipFillPolygon(graphics(), brush(1), op.points.data(), n[0], static_cast<FillMode>(n[1]));
    case Code::Ellipse: return GdipDrawEllipse(graphics(), pen(), r[0], r[1], r[2], r[3]);
    case Code::FillEllipse: return GdipFillEllipse(graphics(), brush(1), r[0], r[1], r[2], r[3]);
    // The slots keep the recorded handle order: graphics, font, format, brush.
    case Code::String: {
      const RectF layout = {r[0], r[1], r[2], r[3]};
      return GdipDrawString(graphics(), op.text.c_str(), n[0], static_cast<GpFont*>(o[op.slot[1]]), &layout,
                            static_cast<GpStringFormat*>(o[op.slot[2]]), brush(3));
    }
    case Code::Matrix: {
      GpMatrix* m = nullptr;
      status = GdipCreateMatrix(&m);
      o[op.made] = m;
      return status;
    }
    case Code::DeleteMatrix: return GdipDeleteMatrix(matrix());
    case Code::MatrixElements: return GdipSetMatrixElements(matrix(), r[0], r[1], r[2], r[3], r[4], r[5]);
    case Code::TranslateMatrix: return GdipTranslateMatrix(matrix(), r[0], r[1], static_cast<MatrixOrder>(n[0]));
    case Code::RotateMatrix: return GdipRotateMatrix(matrix(), r[0], static_cast<MatrixOrder>(n[0]));
    case Code::TransformPoints:
      // The points go in as recorded each time; the result is not used.
      std::memcpy(op.scratch.data(), op.points.data(), op.points.size() * sizeof(PointF));
      return GdipTransformMatrixPoints(matrix(), op.scratch.data(), n[0]);
    case Code::Bitmap: {
      // Pixels of our own, premultiplied or not as recorded, rows packed.
      const size_t count = static_cast<size_t>(n[0]) * static_cast<size_t>(n[1]);
      // GDI+ draws in this memory without copying it, so buffers_ has to keep it as long as the
      // bitmap lives. The array starts zeroed, and growing the vector moves only the owning
      // pointers, not the pixels.
      buffers_.push_back(std::make_unique<uint32_t[]>(count));
      GpBitmap* b = nullptr;
      // Four bytes a pixel with no padding: a width of 100 gives a stride of 400.
      status = GdipCreateBitmapFromScan0(n[0], n[1], n[0] * 4, n[2],
                                         reinterpret_cast<unsigned char*>(buffers_.back().get()), &b);
      o[op.made] = b;
      return status;
    }
    case Code::BitmapGraphics: {
      GpGraphics* g = nullptr;
      status = GdipGetImageGraphicsContext(static_cast<GpImage*>(o[op.slot[0]]), &g);
      o[op.made] = g;
      return status;
    }
    case Code::DisposeImage: return GdipDisposeImage(static_cast<GpImage*>(o[op.slot[0]]));
    case Code::DrawImage:
      return GdipDrawImageRectI(graphics(), static_cast<GpImage*>(o[op.slot[1]]), n[0], n[1], n[2], n[3]);
    case Code::DrawImagePart:
      // The source unit is not among the six recorded numbers, so it is fixed to pixels.
      return GdipDrawImagePointRectI(graphics(), static_cast<GpImage*>(o[op.slot[1]]), n[0], n[1], n[2], n[3], n[4],
                                     n[5], UnitPixel);
    case Code::DpiY: {
      Real dpi = 0.0f;
      return GdipGetDpiY(graphics(), &dpi);
    }
  }
  return status;
}

// If a call fails part way, the objects made so far are already in lasting_, so the destructor
// still deletes them.
bool FrameReplay::Prepare(const Recording& recording, DeviceContext dc, std::string& error) {
  dc_ = dc;
  for (const RecordedCall& call : recording.setup) {
    if (IsHousekeeping(call.name) || !IsSetupCall(call.name)) continue;
    Op op;
    if (!Compile(call, op, error)) return false;
    // Each setup call runs before the next is compiled, in recorded order, since later ones use
    // what it made: a font needs its family's slot filled.
    if (Execute(op) != Ok) {
      error = "setup call " + call.name + " failed";
      return false;
    }
    // Slot 0 is the null handle, so a made of 0 marks a call that makes nothing.
    if (op.made != 0) lasting_.push_back({op.code, op.made});
    if (IsDelete(op.code)) {
      // Takes the deleted object off the list, or the destructor would delete it a second time.
      // Delete calls have a single handle, hence slot[0].
      for (auto made = lasting_.begin(); made != lasting_.end(); ++made) {
        if (made->second == op.slot[0]) {
          lasting_.erase(made);
          break;
        }
      }
    }
  }
  program_.clear();
  for (const RecordedCall& call : recording.frame) {
    if (IsHousekeeping(call.name)) continue;
    Op op;
    // Frame calls find the setup's objects through the same handles, so this has to follow the
    // setup loop. A function missing from the table ends Prepare here.
    if (!Compile(call, op, error)) return false;
    program_.push_back(std::move(op));
  }
  return true;
}

int FrameReplay::Run() {
  int failed = 0;
  // A failed call adds 1 and the frame goes on, so a single failure does not cut the rest of the
  // work short.
  for (Op& op : program_) failed += Execute(op) != Ok;
  return failed;
}

// The result has one entry for each call of the current program, by position, which is the form
// LeaveOut takes.
std::vector<bool> FrameReplay::FindInvisible(const std::function<std::vector<uint32_t>()>& readPixels) {
  auto draws = [](Code code) {
    return code == Code::Line || code == Code::Polygon || code == Code::FillPolygon || code == Code::Ellipse ||
           code == Code::FillEllipse || code == Code::String || code == Code::DrawImage || code == Code::DrawImagePart;
  };
  std::vector<bool> invisible(program_.size(), false);
  std::vector<uint32_t> before = readPixels();
  for (size_t i = 0; i < program_.size(); ++i) {
    // Calls that do not draw are played as well, because later drawing depends on the state and
    // objects they set up; their entries stay false.
    Execute(program_[i]);
    if (!draws(program_[i].code)) continue;
    std::vector<uint32_t> after = readPixels();
    invisible[i] = after == before;
    // The new pixels become the next comparison's starting point, and the swap avoids copying a
    // whole picture.
    before.swap(after);
  }
  return invisible;
}

// Positions refer to the program as it is now and shift once calls are dropped: with true only at
// 1 of four calls, 0, 2 and 3 remain and become 0, 1 and 2. Marks from before that no longer fit.
void FrameReplay::LeaveOut(const std::vector<bool>& calls) {
  std::vector<Op> kept;
  for (size_t i = 0; i < program_.size(); ++i) {
    // Calls beyond the end of a shorter list are kept.
    if (i >= calls.size() || !calls[i]) kept.push_back(program_[i]);
  }
  program_.swap(kept);
}

}  // namespace bench

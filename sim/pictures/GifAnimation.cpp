/*
 * Writes scope pictures as a looping GIF through giflib, storing for each frame after the first
 * just the rectangle that changed. Create opens the file and puts the header, palette and loop
 * block; AddFrame turns pixels into palette indices, compares them with the frame before and
 * writes the difference; Finish, or else the destructor, closes the file. The state between calls
 * sits in File, where a null gif means there is nothing left to close. Without PELMORA_HAVE_GIFLIB
 * the stubs at the end are built instead, and Create fails with a message.
 */
#include "GifAnimation.h"

#if defined(PELMORA_HAVE_GIFLIB)

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <gif_lib.h>

#include "ScopePalette.h"

namespace sim {

namespace {
// Not a palette colour: marks the pixels a frame leaves as they were.
constexpr uint8_t kUnchanged = 255;
}  // namespace

struct GifAnimation::File {
  GifFileType* gif = nullptr;
  std::string path;
  int width = 0;
  int height = 0;
  int delay = 0;
  ScopePalette palette;
  std::vector<uint8_t> previous;  // palette indices of the frame before
  std::vector<uint8_t> indices;
};

bool GifSupported() { return true; }

namespace {

// Reads the error from the GIF itself, so it must run before the GIF is closed. The result is
// false so that callers can return it directly.
bool Failed(GifFileType* gif, const std::string& path, std::string& error) {
  error = path + ": cannot write the GIF (" + std::string(GifErrorString(gif->Error)) + ")";
  return false;
}

bool PutLoopForever(GifFileType* gif) {
  static const unsigned char kApplication[] = "NETSCAPE2.0";
  static const unsigned char kLoops[] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
  // The length of 11 leaves out the string's closing NUL, which is not part of the block.
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoops) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The screen at the GIF's size with the palette as its global colour map,
// looping for ever.
bool PutScreen(GifFileType* gif, int width, int height, const ScopePalette& palette) {
  GifColorType colours[256] = {};
  const auto& rgb = palette.Colours();
  for (size_t i = 0; i < rgb.size(); ++i) {
    // The casts keep the low 8 bits: 0x123456 shifted by 8 is 0x1234, which leaves green 0x34.
    colours[i].Red = static_cast<GifByteType>(rgb[i] >> 16);
    colours[i].Green = static_cast<GifByteType>(rgb[i] >> 8);
    colours[i].Blue = static_cast<GifByteType>(rgb[i]);
  }
  // giflib takes colour maps only in powers of two, so all 256 entries are passed; those past the
  // palette stay black.
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const bool put = map != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK && PutLoopForever(gif);
  // giflib keeps its own copy of the map, so this one is freed whether or not the writing worked.
  GifFreeMapObject(map);
  return put;
}

// The rectangle of pixels whose index changed, inclusive; one pixel at the
// origin when none did (a frame must hold at least one).
struct Box {
  int left, top, right, bottom;
};
Box ChangedBox(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& previous, int width, int height) {
  // Starts inside out, so the first changed pixel sets all four edges. Changes at (1,0) and (3,2)
  // give left 1, top 0, right 3, bottom 2.
  Box box = {width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (indices[i] == previous[i]) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  // right is still -1 only if no pixel differed.
  if (box.right < 0) box = {0, 0, 0, 0};
  return box;
}

}  // namespace

std::unique_ptr<GifAnimation> GifAnimation::Create(const std::string& path, int width, int height,
                                                   int delayCentiseconds, std::string& error) {
  std::unique_ptr<GifAnimation> animation(new GifAnimation());
  animation->file_.reset(new File());
  File& file = *animation->file_;
  file.path = path;
  file.width = width;
  file.height = height;
  file.delay = delayCentiseconds;
  int status = 0;
  // Opened here rather than by giflib, which makes files only its owner
  // may read; this way the umask decides, as for the PNG.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (descriptor < 0) {
    error = path + ": cannot write the GIF";
    return nullptr;
  }
  // On failure there is no GIF to ask for the error, so it comes from status, and the descriptor
  // has to be closed here.
  file.gif = EGifOpenFileHandle(descriptor, &status);  // closed with the GIF
  if (file.gif == nullptr) {
    close(descriptor);
    error = path + ": cannot write the GIF (" + std::string(GifErrorString(status)) + ")";
    return nullptr;
  }
  // Selects GIF89a, which the loop and frame control extensions need. It must come before
  // PutScreen, which writes the version with the header.
  EGifSetGifVersion(file.gif, true);
  if (!PutScreen(file.gif, width, height, file.palette)) {
    Failed(file.gif, path, error);
    EGifCloseFile(file.gif, &status);
    // Keeps the destructor, which runs on the return below, from closing the GIF a second time.
    file.gif = nullptr;
    return nullptr;
  }
  return animation;
}

bool GifAnimation::AddFrame(const std::vector<uint32_t>& pixels, std::string& error) {
  File& file = *file_;
  // ChangedBox and the line loop index both frames by width and height, so another size would read
  // out of bounds. The cast makes the product a size_t before it can overflow an int.
  if (pixels.size() != static_cast<size_t>(file.width) * file.height) {
    error = file.path + ": a frame of another size than the GIF's";
    return false;
  }
  file.indices.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) file.indices[i] = file.palette.IndexOf(pixels[i]);

  // The rectangle that changed; the whole picture for the first frame.
  const bool first = file.previous.empty();
  const Box box = first ? Box{0, 0, file.width - 1, file.height - 1}
                        : ChangedBox(file.indices, file.previous, file.width, file.height);
  const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;

  GraphicsControlBlock control = {};
  // Each frame stays on the screen and the next is drawn over it; the transparent pixels depend on
  // this.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = file.delay;
  control.TransparentColor = first ? NO_TRANSPARENT_COLOR : kUnchanged;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  // The box is inclusive: left 1 and right 3 make a width of 3.
  const int width = right - left + 1;
  if (EGifPutExtension(file.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
      EGifPutImageDesc(file.gif, left, top, width, bottom - top + 1, false, nullptr) != GIF_OK) {
    return Failed(file.gif, file.path, error);
  }
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const size_t i = static_cast<size_t>(y) * file.width + x;
      // An unchanged frame still goes out, as one transparent pixel, so that it takes up its
      // delay.
      line[x - left] = !first && file.indices[i] == file.previous[i] ? kUnchanged : file.indices[i];
    }
    if (EGifPutLine(file.gif, line.data(), width) != GIF_OK) return Failed(file.gif, file.path, error);
  }
  // Keeps the full indices, not the line with its transparent marks, for the next comparison. The
  // old buffer is reused as the next frame's indices.
  file.previous.swap(file.indices);
  ++frames_;
  return true;
}

bool GifAnimation::Finish(std::string& error) {
  if (file_->gif == nullptr) return true;
  int status = 0;
  const bool closed = EGifCloseFile(file_->gif, &status) == GIF_OK;
  // Cleared even when closing failed, so a second Finish or the destructor does nothing.
  file_->gif = nullptr;
  if (!closed) error = file_->path + ": cannot write the GIF (" + std::string(GifErrorString(status)) + ")";
  return closed;
}

// Defined here because File is incomplete in the header and unique_ptr needs the whole type to
// delete it. An error has nowhere to go from here; call Finish to see it.
GifAnimation::~GifAnimation() {
  std::string ignored;
  if (file_) Finish(ignored);
}

}  // namespace sim

#else  // no giflib in this build

namespace sim {

struct GifAnimation::File {};

bool GifSupported() { return false; }

std::unique_ptr<GifAnimation> GifAnimation::Create(const std::string&, int, int, int, std::string& error) {
  error = "this build has no GIF support (it was built without giflib)";
  return nullptr;
}

// Create makes no object in this build, so these are here only to satisfy the linker.
bool GifAnimation::AddFrame(const std::vector<uint32_t>&, std::string&) { return false; }
bool GifAnimation::Finish(std::string&) { return true; }
GifAnimation::~GifAnimation() = default;

}  // namespace sim

#endif

// How a frame draws its data blocks' lines: each as GraphicsRecord::DrawText
// draws it, either directly or through the text cache. The frame picks one
// drawer and every line goes through it.
#pragma once

#include <cstdint>

#include "GdiObjects.h"
#include "GdiplusFlat.h"

namespace pelmora::gdi {

class TextDrawer {
 public:
  // Draws text as graphics.DrawText(text, font, origin, brush, format)
  // does; slot names the place the text is drawn for, which keeps what it
  // draws from frame to frame.
  virtual void Draw(GraphicsRecord& graphics, int32_t slot, const gdip::Char* text, const FontRecord* font,
                    gdip::PointF origin, const BrushRecord* brush, const StringFormatRecord* format) = 0;
  // Asks for what the `count` slots from `first` draw with to be brought
  // into the processor's cache ahead of their Draws.
  virtual void Prefetch(int32_t first, int32_t count) = 0;
  // The Draws until EndBlock are the lines of one block. After EndBlock
  // everything is drawn and graphics is as it was before the block.
  virtual void BeginBlock(int32_t block) = 0;
  virtual void EndBlock(GraphicsRecord& graphics) = 0;

 protected:
  ~TextDrawer() = default;
};

// Every line with GdipDrawString, at once.
class DirectText final : public TextDrawer {
 public:
  void Draw(GraphicsRecord& graphics, int32_t, const gdip::Char* text, const FontRecord* font, gdip::PointF origin,
            const BrushRecord* brush, const StringFormatRecord* format) override {
    graphics.DrawText(text, font, origin, brush, format);
  }
  void Prefetch(int32_t, int32_t) override {}
  void BeginBlock(int32_t) override {}
  void EndBlock(GraphicsRecord&) override {}
};

// An open block of lines: begun when made, ended by End or, at the latest,
// when it goes.
class TextBlock {
 public:
  TextBlock(TextDrawer& drawer, GraphicsRecord& graphics, int32_t block) : drawer_(&drawer), graphics_(graphics) {
    drawer.BeginBlock(block);
  }
  ~TextBlock() { End(); }
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  void End() {
    if (drawer_ != nullptr) drawer_->EndBlock(graphics_);
    drawer_ = nullptr;
  }

 private:
  TextDrawer* drawer_;
  GraphicsRecord& graphics_;
};

}  // namespace pelmora::gdi

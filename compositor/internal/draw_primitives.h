// The ways the painter draws an item, each doing one thing without choosing: Cairo's fills,
// groups and patterns, and our own row writers straight into the frame (stored rasters, the
// grained fills, the grain's blend, turning art). Which one draws an item is decided in
// draw_choice.h; a primitive trusts that choice (an own writer needs the frame as the target
// and an exact clip). Internal to the compositor.
#pragma once

#include <cairo.h>

#include <vector>

#include "compositor/internal/paint_state.h"
#include "compositor/internal/turned_art.h"

namespace orvane::compositing {

class DrawPrimitives {
  public:
    DrawPrimitives(const Canvas& canvas, PaintState& state)
        : cr_(canvas.cr), canvas_(canvas), state_(state) {}

    void setMatrix(const Affine& m);
    // Intersects the clip with a box of whole pixels (a cheap region clip in Cairo).
    void clipTo(const PixelRect& box);
    // Drawing straight into the frame that may change any pixel of `box` within the clip.
    void touched(const PixelRect& box);
    void pushGroup(cairo_content_t content);
    cairo_pattern_t* popGroup();

    // Stored rasters.
    void setStoredSource(const Stored& stored);
    void beginStored(const Stored& stored);
    void paintStoredThroughCairo(const Stored& stored, double opacity);
    void copyStored(const Stored& stored);
    void fillShapeWithStored(const Stored& stored, const Layer& mask, const Affine& maskMatrix);

    // Fills of the current path: a plain colour, or the colour under the folded grain.
    void fillPlain(const Color& color);
    void fillGrained(const Color& color, const Affine& m);
    void copyGrained(const Color& color, const std::vector<PixelRect>& rects, const PixelRect& box);
    void fillTurnedShape(const ShapeLayer& shape, const Affine& m, const Extent& reach);

    // Contents.
    cairo_pattern_t* contentsPattern(const Layer& layer, const Affine& m);
    void drawContents(const Layer& layer, const Affine& m);
    void paintTile(const Tile& tile, double opacity);
    void blendTile(const GreyOverlay& overlay, const Tile& tile, const PixelRect& area);

    // A block's turning art, a row at a time (compositor/internal/turned_art.h).
    void composeTurnedArt(const Color& ground, const std::vector<Color>& fills,
                          std::vector<TurnedShape> shapes, const PixelRect& block,
                          const PixelRect& area);

    // The shape's outlines in device pixels, flattened as finely as Cairo flattens.
    static std::vector<std::vector<Point>> devicePolygons(const ShapeLayer& shape, const Affine& m);
    // The pixels a filled shape may touch.
    static PixelRect shapeReach(const ShapeLayer& shape, const Affine& m);

  private:
    cairo_t* cr_;
    const Canvas& canvas_;
    PaintState& state_;
};

}  // namespace orvane::compositing

// The compositor hands Cairo the layer maps the model computes; they must be the very numbers
// Cairo's own matrix steps give, or pictures would move by a last bit.
#include <cairo/cairo.h>  // the tests see Cairo's headers only through its include folder
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "foundation/affine.h"
#include "foundation/random.h"
#include "foundation/trigonometry.h"

namespace orvane {
namespace {

TEST(AffineAgainstCairo, StepsAndPointsAreBitIdentical) {
    SplitMix64 random(42);
    auto value = [&] { return (random.unit() - 0.5) * 1000; };
    auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    for (int i = 0; i < 1000; ++i) {
        const double sx = value(), sy = value(), px = value(), py = value();
        const double tx = value(), ty = value(), radians = value() / 100;
        Affine ours{value(), value(), value(), value(), value(), value()};
        cairo_matrix_t theirs;
        cairo_matrix_init(&theirs, ours.xx, ours.yx, ours.xy, ours.yy, ours.x0, ours.y0);

        ours = ours.translated(tx, ty).rotated(radians).scaled(sx, sy).translated(-ty, tx);
        cairo_matrix_translate(&theirs, tx, ty);
        // Cairo's own rotate takes its sine and cosine from the C library; ours are the same
        // everywhere, so the step is its multiply by the rotation those give.
        const SineCosine turn = exactSinCos(radians);
        cairo_matrix_t rotation;
        cairo_matrix_init(&rotation, turn.cos, turn.sin, -turn.sin, turn.cos, 0, 0);
        cairo_matrix_multiply(&theirs, &rotation, &theirs);
        cairo_matrix_scale(&theirs, sx, sy);
        cairo_matrix_translate(&theirs, -ty, tx);

        ASSERT_TRUE(same(ours.xx, theirs.xx) && same(ours.yx, theirs.yx) &&
                    same(ours.xy, theirs.xy) && same(ours.yy, theirs.yy) &&
                    same(ours.x0, theirs.x0) && same(ours.y0, theirs.y0))
            << "case " << i;
        const Point p = ours.apply({px, py});
        double x = px, y = py;
        cairo_matrix_transform_point(&theirs, &x, &y);
        ASSERT_TRUE(same(p.x, x) && same(p.y, y)) << "case " << i;
    }
}

}  // namespace
}  // namespace orvane

/*
 * Compares the JSON dump of a small tree with the full expected text, so key order, indentation
 * and number format are all fixed by it. Animated values appear as they stand at the given time,
 * while the remaining ones come straight from the layers.
 */
#include "compositor/layer_dump.h"

#include <gtest/gtest.h>

#include <numbers>

#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

TEST(LayerDump, ShowsTheTreeAsPresentedAtTheTime) {
    // The quotes in the name must come out escaped.
    auto root = solidLayer({{0, 0}, {40, 20}}, {0.937, 0.906, 0.839, 1}, "root \"main\"");
    root->masksToBounds = true;
    auto shape = ShapeLayer::make("disc");
    shape->setFrame({{10, 0}, {20, 20}});
    // Widened to a double, this float is not exactly 0.07; the dump must still print the short
    // form.
    shape->opacity = 0.07f;
    // A shape layer without a fill still prints the key, as null; plain layers have no such key.
    shape->fillColor = std::nullopt;
    shape->rotationZ = std::numbers::pi;
    // At time 0 the turn has not begun, so its from-value of 0.5 hides the model angle.
    shape->addAnimation({KeyPath::rotationZ, 0.5, std::numbers::pi, 10, 1, TimingFunction::linear(),
                         FillMode::backwards},
                        "turn");
    shape->mask = solidLayer({{0, 0}, {20, 20}}, black, "mask");
    shape->mask->cornerRadius = 10;
    // The single scale path sets both axes, hence two equal numbers in the dump.
    shape->mask->setValue(KeyPath::scale, 0.25);
    root->addSublayer(shape);

    const std::string expected = R"({
  "name": "root \"main\"",
  "bounds": [0, 0, 40, 20],
  "position": [20, 10],
  "anchor": [0.5, 0.5],
  "rotation": 0,
  "scale": [1, 1],
  "opacity": 1,
  "background": [0.937, 0.906, 0.839, 1],
  "cornerRadius": 0,
  "masksToBounds": true,
  "mask": null,
  "sublayers": [
    {
      "name": "disc",
      "bounds": [0, 0, 20, 20],
      "position": [20, 10],
      "anchor": [0.5, 0.5],
      "rotation": 0.5,
      "scale": [1, 1],
      "opacity": 0.07,
      "background": null,
      "cornerRadius": 0,
      "masksToBounds": false,
      "fill": null,
      "mask": {
        "name": "mask",
        "bounds": [0, 0, 20, 20],
        "position": [10, 10],
        "anchor": [0.5, 0.5],
        "rotation": 0,
        "scale": [0.25, 0.25],
        "opacity": 1,
        "background": [0, 0, 0, 1],
        "cornerRadius": 10,
        "masksToBounds": false,
        "mask": null,
        "sublayers": []
      },
      "sublayers": []
    }
  ]
}
)";
    EXPECT_EQ(presentationTreeJson(*root, 0), expected);
    // After the turn the model angle shows, in full precision.
    EXPECT_NE(presentationTreeJson(*root, 20).find("\"rotation\": 3.141592653589793"),
              std::string::npos);
}

}  // namespace
}  // namespace orvane

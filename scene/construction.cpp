/*
 * Builds a scene's fixed parts: the root layer, the content and grain layers inside it, the grid
 * and the noise image. Both event times start at infinity, so neither is due until it is set.
 * stage() then lends the block list, content layer and timers to the functions that compose and
 * animate.
 */
#include <limits>

#include "foundation/transaction.h"
#include "scene/grain.h"
#include "scene/orvane_scene.h"

namespace orvane {

OrvaneScene::OrvaneScene(Size size, double scale, std::uint64_t seed)
    : root_(Layer::make("root")),
      size_(size),
      scale_(scale > 1 ? scale : 1),
      content_(Layer::make("content")),
      grain_(Layer::make("grain")),
      grid_(Grid::forScreen(size_, scale_)),
      rng_(seed),
      nextBeat_(std::numeric_limits<double>::infinity()),
      nextWave_(std::numeric_limits<double>::infinity()) {
    TransactionScope transaction;

    root_->setFrame({{0, 0}, size_});
    root_->backgroundColor = colorOf(Ink::paper);
    root_->masksToBounds = true;

    content_->setFrame(root_->bounds);
    grain_->setFrame(root_->bounds);
    // Sublayers added later draw on top, so content must go in before grain.
    root_->addSublayer(content_);
    root_->addSublayer(grain_);

    // The grain takes the generator's first draws; every later choice follows them.
    grainImage_ = drawGrain(rng_);
    tileGrain(*grain_, grainImage_, size_, scale_);
}

BlockStage OrvaneScene::stage() { return {blocks_, *content_, grid_, scale_, timers_}; }

}  // namespace orvane

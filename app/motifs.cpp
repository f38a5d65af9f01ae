// `orvane motifs`: a contact sheet of the motif vocabulary, to hold against the motif table.
// Row one shows the twenty motifs in index order, each on its own block; row two shows
// `quarter` at turns 0 to 3, so the direction of a positive turn can be read off.
#include <array>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/options.h"
#include "app/still_format.h"
#include "app/value_options.h"
#include "compositor/compositor.h"
#include "compositor/label.h"
#include "geometry/block.h"

namespace orvane::app {

namespace {

inline constexpr int minSide = 16;
// Twenty blocks and their gaps in one row stay within the largest frame we render.
inline constexpr int maxSide = 512;

struct MotifsOptions {
    std::string out;
    int side = 96;
};

int parseSide(const std::string& text) {
    int side = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || side < minSide ||
        side > maxSide)
        throw UsageError("--side must be a whole number of pixels from " + std::to_string(minSide) +
                         " to " + std::to_string(maxSide) + ", got '" + text + "'");
    return side;
}

// Inks drawn from the Classic palette, varied from cell to cell. Ground, a and b always
// differ, and paper never meets yellow, whose contrast with it is too weak to judge a shape.
constexpr std::array<Colors, 5> sheetColors = {{
    {Ink::paper, Ink::blue, Ink::red},
    {Ink::black, Ink::yellow, Ink::red},
    {Ink::yellow, Ink::blue, Ink::red},
    {Ink::blue, Ink::paper, Ink::red},
    {Ink::red, Ink::black, Ink::paper},
}};

const Color sheetBackground{0.80, 0.80, 0.80, 1.0};
const Color labelColor{0.10, 0.10, 0.10, 1.0};

struct Cell {
    Spec spec;
    std::string label;
    int column = 0, row = 0;  // row 0 at the top
};

std::vector<Cell> sheetCells() {
    std::vector<Cell> cells;
    for (int i = 0; i < motifCount; ++i) {
        Cell cell;
        cell.spec.motif = allMotifs()[i];
        cell.spec.colors = sheetColors[i % sheetColors.size()];
        cell.label = std::string(motifName(cell.spec.motif));
        cell.column = i;
        cells.push_back(cell);
    }
    for (int turns = 0; turns < 4; ++turns) {
        Cell cell;
        cell.spec.motif = Motif::quarter;
        cell.spec.colors = sheetColors[0];
        cell.spec.turns = turns;
        cell.label = "quarter, turns " + std::to_string(turns);
        cell.column = turns;
        cell.row = 1;
        cells.push_back(cell);
    }
    return cells;
}

int runMotifs(const MotifsOptions& options) {
    const int side = options.side;
    // As a still's name: the extension decides, and the sheet is a PNG.
    if (const std::string extension = lowercaseExtension(options.out);
        !extension.empty() && extension != ".png")
        throw UsageError("--out '" + options.out +
                         "' must end in .png (the sheet is a PNG; a name without an extension "
                         "is one too)");
    checkWritableFile(options.out);

    // Pixels at scale 1: each cell is a block with a label line under it.
    const int gap = std::max(8, side / 4);
    const int labelHeight = std::max(12, side / 5);
    const int pitchX = side + gap;
    const int pitchY = side + labelHeight + gap;
    const int columns = motifCount, rows = 2;
    const int width = gap + columns * pitchX;
    const int height = gap + rows * pitchY;

    auto root = Layer::make("sheet");
    root->setFrame({{0, 0}, {double(width), double(height)}});
    root->backgroundColor = sheetBackground;

    const std::vector<Cell> cells = sheetCells();
    std::vector<std::unique_ptr<Block>> blocks;
    for (const Cell& cell : cells) {
        double left = gap + cell.column * pitchX;
        double top = gap + cell.row * pitchY;
        // Layers are y-up from the bottom of the sheet.
        Rect frame{{left, height - top - side}, {double(side), double(side)}};
        blocks.push_back(std::make_unique<Block>(cell.spec, frame, 1.0));
        root->addSublayer(blocks.back()->layer);
    }

    Compositor compositor(width, height, 1.0);
    compositor.render(*root, 0);
    for (const Cell& cell : cells) {
        double centerX = gap + cell.column * pitchX + side * 0.5;
        double baseline = gap + cell.row * pitchY + side + labelHeight * 0.8;
        drawLabel(compositor.frame(), cell.label, centerX, baseline, labelHeight * 0.7, pitchX - 2,
                  labelColor);
    }

    writePngAtomically(compositor.frame(), options.out);
    return 0;
}

}  // namespace

void addMotifsCommand(CommandLine& commandLine) {
    auto options = std::make_shared<MotifsOptions>();
    Command& command =
        commandLine.add("motifs", "Render a sheet of the twenty motifs to a PNG file",
                        [options] { return runMotifs(*options); });
    command.add(fileOption("--out", options->out, "FILE", "Output PNG file", true));
    command.add({"--side", "INT:[" + std::to_string(minSide) + ", " + std::to_string(maxSide) + "]",
                 "Side of each block in pixels", std::to_string(options->side), false,
                 [options](const std::string& text) { options->side = parseSide(text); }});
}

}  // namespace orvane::app

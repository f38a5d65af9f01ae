/*
 * Builds the trace's JSON objects by joining strings, one function for each kind of event, and
 * writes them as the scene reports them. The line functions return an object without its newline;
 * TraceWriter's callbacks add it, while runTrace prints the scene line itself before attaching the
 * writer. Several lines mix the report with values read from the scene at that moment, so they
 * must be built inside the callback, before the scene moves on. Write failures are not looked at
 * here: runTrace checks the stream after each tick.
 */
#include "app/trace_format.h"

#include "app/json.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {

std::string quoted(std::string_view text) { return jsonString(text); }

// Joins kind and index into one string, so an iris with index 2 becomes "iris:2". Any kind but
// iris is written as a wipe.
std::string revealName(Reveal reveal) {
    return (reveal.kind == Reveal::Kind::iris ? "iris:" : "wipe:") + std::to_string(reveal.index);
}

// The motif is read for styles other than mosaic only, as a mosaic's name carries none.
std::string styleName(const OrvaneScene::Style& style) {
    if (style.kind == OrvaneScene::StyleKind::mosaic) return "mosaic";
    return "pattern:" + std::string(motifName(style.motif));
}

// col,row,span,"motif","ground","a","b",turns
std::string specFields(const Spec& spec) {
    std::string s = jsonInteger(spec.col) + "," + jsonInteger(spec.row) + "," +
                    jsonInteger(spec.span) + "," + quoted(motifName(spec.motif)) + "," +
                    quoted(inkName(spec.colors.ground)) + "," + quoted(inkName(spec.colors.a)) +
                    "," + quoted(inkName(spec.colors.b)) + "," + jsonInteger(spec.turns);
    return s;
}

// The first element tells the two shapes apart. A turn is short: column 3, row 2, by 1 gives
// ["turn",3,2,1,at]. Anything else is a replacement, whose ten values after the tag follow the
// order of a block in composeLine: eight spec fields, reveal, time. Column and row come from the
// action here, not from its spec, so specFields is not used.
std::string actionJson(const BlockAction& action) {
    if (action.kind == BlockAction::Kind::turn) {
        return "[\"turn\"," + jsonInteger(action.col) + "," + jsonInteger(action.row) + "," +
               jsonInteger(action.by) + "," + jsonNumber(action.at) + "]";
    }
    return "[\"replace\"," + jsonInteger(action.col) + "," + jsonInteger(action.row) + "," +
           jsonInteger(action.spec.span) + "," + quoted(motifName(action.spec.motif)) + "," +
           quoted(inkName(action.spec.colors.ground)) + "," +
           quoted(inkName(action.spec.colors.a)) + "," + quoted(inkName(action.spec.colors.b)) +
           "," + jsonInteger(action.spec.turns) + "," + quoted(revealName(action.reveal)) + "," +
           jsonNumber(action.at) + "]";
}

std::string count(std::size_t n) { return jsonInteger(static_cast<std::int64_t>(n)); }

}  // namespace

// The seed is passed in and printed beside the generator's current state. runTrace calls this
// before the first tick, so "rng" shows the state the scene's construction left.
std::string sceneLine(const OrvaneScene& scene, std::uint64_t seed) {
    const auto& grainBytes = scene.grainImage().pixels;
    std::string line = "{\"event\":\"scene\"";
    line += ",\"size\":[" + jsonNumber(scene.size().width) + "," + jsonNumber(scene.size().height) +
            "]";
    line += ",\"scale\":" + jsonNumber(scene.scale());
    line += ",\"seed\":" + jsonHex(seed);
    line += ",\"cell\":" + jsonNumber(scene.grid().cell);
    line += ",\"cols\":" + jsonInteger(scene.grid().cols);
    line += ",\"rows\":" + jsonInteger(scene.grid().rows);
    line += ",\"origin\":[" + jsonNumber(scene.grid().origin.x) + "," +
            jsonNumber(scene.grid().origin.y) + "]";
    line += ",\"wholeCols\":[" + jsonInteger(scene.grid().wholeCols.lower) + "," +
            jsonInteger(scene.grid().wholeCols.upper) + "]";
    line += ",\"wholeRows\":[" + jsonInteger(scene.grid().wholeRows.lower) + "," +
            jsonInteger(scene.grid().wholeRows.upper) + "]";
    // A hash stands in for the pixel bytes, so two traces can be compared for a differing grain
    // image without printing it.
    line += ",\"grainFnv\":" + jsonHex(fnv1a64(grainBytes.data(), grainBytes.size()));
    line += ",\"tiles\":" + jsonInteger(static_cast<std::int64_t>(scene.grainTileCount()));
    line += ",\"rng\":" + jsonHex(scene.rng().state);
    return line + "}";
}

std::string timersLine(double now, std::size_t ran, std::size_t pending) {
    return "{\"event\":\"timers\",\"now\":" + jsonNumber(now) + ",\"ran\":" + count(ran) +
           ",\"pending\":" + count(pending) + "}";
}

// report.reveals runs parallel to the scene's blocks: entry i is the reveal of block i, so it
// needs at least blockCount() entries. Palette, vocabulary, timers and generator state come from
// the scene as it stands after composing.
std::string composeLine(const OrvaneScene& scene, const CompositionReport& report) {
    std::string line = "{\"event\":\"compose\",\"at\":" + jsonNumber(report.at);
    line += ",\"style\":" + quoted(styleName(scene.style()));
    line += ",\"palette\":" + quoted(scene.palette().name);
    line += ",\"vocabulary\":[";
    // The comma goes before each item but the first, so three motifs get two commas and an empty
    // list gives [].
    for (std::size_t i = 0; i < scene.vocabulary().size(); ++i)
        line += (i ? "," : "") + quoted(motifName(scene.vocabulary()[i]));
    line += "]";
    // The array's length depends on its tag: radial carries the focus x and y, sweep a single edge
    // number. A reader must check the tag first.
    if (report.wave.kind == Wave::Kind::radial)
        line += ",\"wave\":[\"radial\"," + jsonNumber(report.wave.focus.x) + "," +
                jsonNumber(report.wave.focus.y) + "]";
    else
        line += ",\"wave\":[\"sweep\"," + jsonInteger(report.wave.edge) + "]";
    line += ",\"blocks\":[";
    for (std::size_t i = 0; i < scene.blockCount(); ++i) {
        const BlockReveal& opened = report.reveals[i];
        line += (i ? ",[" : "[") + specFields(scene.block(i).spec) + "," +
                quoted(revealName(opened.reveal)) + "," + jsonNumber(opened.start) + "]";
    }
    line += "]";
    line += ",\"handoverAt\":" + jsonNumber(report.handoverAt);
    line += ",\"nextBeat\":" + jsonNumber(scene.nextBeat());
    line += ",\"nextWave\":" + jsonNumber(scene.nextWave());
    line += ",\"timers\":" + count(scene.pendingTimers());
    line += ",\"rng\":" + jsonHex(scene.rng().state);
    return line + "}";
}

// The next beat, timer count and generator state are the scene's at the time of the call; the
// time, kind and actions are the report's.
std::string beatLine(const OrvaneScene& scene, const BeatReport& report) {
    std::string line = "{\"event\":\"beat\",\"at\":" + jsonNumber(report.at);
    line += ",\"kind\":" + quoted(beatEventName(report.event));
    // The std::string is needed because two C string pointers cannot be added with +.
    line += std::string(",\"fallback\":") + (report.fallback ? "true" : "false");
    line += ",\"actions\":[";
    for (std::size_t i = 0; i < report.actions.size(); ++i)
        line += (i ? "," : "") + actionJson(report.actions[i]);
    line += "]";
    line += ",\"nextBeat\":" + jsonNumber(scene.nextBeat());
    line += ",\"timers\":" + count(scene.pendingTimers());
    line += ",\"rng\":" + jsonHex(scene.rng().state);
    return line + "}";
}

// Ends the line with '\n' rather than std::endl, which would flush at every event. A failed write
// may therefore surface some events later, at the latest when runTrace flushes at the end.
void TraceWriter::timersRan(const OrvaneScene& scene, double now, std::size_t ran) {
    out_ << timersLine(now, ran, scene.pendingTimers()) << '\n';
}

void TraceWriter::composed(const OrvaneScene& scene, const CompositionReport& report) {
    out_ << composeLine(scene, report) << '\n';
}

void TraceWriter::beatFired(const OrvaneScene& scene, const BeatReport& report) {
    out_ << beatLine(scene, report) << '\n';
}

}  // namespace orvane::app

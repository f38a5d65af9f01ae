/*
 * Turns a layer tree into indented JSON text by recursion. One writer holds the media time and a
 * single output string; a layer appends its fields in a fixed order, descending into its mask and
 * then its sublayers before it closes its brace. The helpers append to the same string, so calls
 * must come in output order, and the text is moved out once at the end.
 */
#include "compositor/layer_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace orvane {

namespace {

class JsonWriter {
  public:
    explicit JsonWriter(double time) : time_(time) {}

    // Writes the opening brace where the output stands, so the caller indents it; fields go at
    // (depth + 1) * 2 spaces and the closing brace at depth * 2.
    void layer(const Layer& l, int depth) {
        const std::string in(static_cast<std::size_t>(depth + 1) * 2, ' ');
        out_ += "{\n";
        out_ += in + "\"name\": ";
        string(l.name);
        out_ += ",\n" + in + "\"bounds\": ";
        numbers({l.bounds.origin.x, l.bounds.origin.y, l.bounds.size.width, l.bounds.size.height});
        out_ += ",\n" + in + "\"position\": ";
        numbers({l.position.x, l.position.y});
        out_ += ",\n" + in + "\"anchor\": ";
        numbers({l.anchorPoint.x, l.anchorPoint.y});
        out_ += ",\n" + in + "\"rotation\": ";
        number(l.presentationRotation(time_));
        out_ += ",\n" + in + "\"scale\": ";
        numbers({l.presentationScaleX(time_), l.presentationScaleY(time_)});
        out_ += ",\n" + in + "\"opacity\": ";
        number(l.opacity);
        out_ += ",\n" + in + "\"background\": ";
        color(l.backgroundColor);
        out_ += ",\n" + in + "\"cornerRadius\": ";
        number(l.cornerRadius);
        out_ += ",\n" + in + "\"masksToBounds\": ";
        out_ += l.masksToBounds ? "true" : "false";
        if (const ShapeLayer* shape = l.asShapeLayer()) {
            out_ += ",\n" + in + "\"fill\": ";
            color(shape->fillColor);
        }
        out_ += ",\n" + in + "\"mask\": ";
        if (l.mask) {
            // One level deeper puts the mask's closing brace under its key: for a layer at depth 0
            // both stand at 2 spaces.
            layer(*l.mask, depth + 1);
        } else {
            out_ += "null";
        }
        out_ += ",\n" + in + "\"sublayers\": [";
        const auto& children = l.sublayers();
        for (std::size_t i = 0; i < children.size(); ++i) {
            out_ += i == 0 ? "\n" : ",\n";
            out_ += in + "  ";
            // Two levels deeper, as the array adds one: under a layer at depth 0, a child's braces
            // stand at 4 spaces and its fields at 6.
            layer(*children[i], depth + 2);
        }
        // Without children the brackets close on the same line, as [].
        if (!children.empty()) out_ += "\n" + in;
        out_ += "]\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ') + "}";
    }

    std::string take() { return std::move(out_); }

  private:
    double time_;
    std::string out_;

    // Shortest form that reads back to the same value; floats as floats, so 0.07f is 0.07.
    template <typename T>
    void number(T value) {
        // JSON has no literal for infinity or NaN.
        if (!std::isfinite(value)) {
            out_ += "null";
            return;
        }
        // A double in shortest form takes at most 24 characters, as -2.2250738585072014e-308 does,
        // so 32 are enough.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    void numbers(std::initializer_list<double> values) {
        out_ += '[';
        bool first = true;
        for (double v : values) {
            if (!first) out_ += ", ";
            first = false;
            number(v);
        }
        out_ += ']';
    }

    void color(const std::optional<Color>& c) {
        if (!c) {
            out_ += "null";
            return;
        }
        numbers({c->red, c->green, c->blue, c->alpha});
    }

    void string(const std::string& text) {
        out_ += '"';
        // Unsigned, so bytes of 0x80 and above, as in UTF-8, fail the control test below and pass
        // through unchanged; as negative chars they would be escaped.
        for (unsigned char ch : text) {
            switch (ch) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (ch < 0x20) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
                        out_ += escaped;
                    } else {
                        out_ += static_cast<char>(ch);
                    }
            }
        }
        out_ += '"';
    }
};

}  // namespace

std::string presentationTreeJson(const Layer& root, double time) {
    JsonWriter writer(time);
    writer.layer(root, 0);
    std::string json = writer.take();
    json += '\n';
    return json;
}

}  // namespace orvane

#include "host/headless/video_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace orvane {

namespace {

class Reader {
  public:
    explicit Reader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (file_ && std::fseek(file_.get(), 0, SEEK_END) == 0) {
            const long end = std::ftell(file_.get());
            size_ = end > 0 ? std::uint64_t(end) : 0;
            std::fseek(file_.get(), 0, SEEK_SET);
        }
    }
    bool open() const { return file_ != nullptr; }
    std::uint64_t size() const { return size_; }
    std::uint64_t at() const { return at_; }
    bool atEnd() const { return at_ == size_; }
    // False, reading nothing, when fewer than `n` bytes are left.
    bool read(unsigned char* out, std::uint64_t n) {
        if (n > size_ - at_ || std::fread(out, 1, n, file_.get()) != n) return false;
        at_ += n;
        return true;
    }
    bool byte(unsigned& out) {
        unsigned char b = 0;
        if (!read(&b, 1)) return false;
        out = b;
        return true;
    }
    bool skip(std::uint64_t n) {
        if (n > size_ - at_ || std::fseek(file_.get(), long(at_ + n), SEEK_SET) != 0) return false;
        at_ += n;
        return true;
    }

  private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::uint64_t size_ = 0, at_ = 0;
};

std::uint64_t bigEndian(const unsigned char* bytes, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes[i];
    return v;
}

// ISO boxes, one after another to the end of the file: the file type, the index ("moov") and
// the samples ("mdat").
std::string mp4Problem(Reader& in) {
    bool type = false, index = false, samples = false;
    while (!in.atEnd()) {
        unsigned char header[16];
        if (!in.read(header, 8)) return "it ends inside a box header";
        std::uint64_t size = bigEndian(header, 4), headerSize = 8;
        const std::string name(reinterpret_cast<const char*>(header + 4), 4);
        if (size == 1) {
            if (!in.read(header + 8, 8)) return "it ends inside a box header";
            size = bigEndian(header + 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = in.size() - in.at() + headerSize;  // to the end of the file
        }
        if (size < headerSize || !in.skip(size - headerSize))
            return "it ends inside its '" + name + "' box";
        type = type || name == "ftyp";
        index = index || name == "moov";
        samples = samples || name == "mdat";
    }
    if (!type || !index || !samples) return "it has no index or no samples";
    return {};
}

// An EBML element's id (its length marker kept) or size (marker removed); `unknown` when
// every bit of a size is set, which a muxer writes for a size it has not filled in.
bool ebmlNumber(Reader& in, bool isId, std::uint64_t& value, bool& unknown) {
    unsigned first = 0;
    if (!in.byte(first) || first == 0) return false;
    int length = 1;
    while (!(first & (0x80u >> (length - 1)))) ++length;
    if (isId && length > 4) return false;
    value = isId ? first : first & (0xFFu >> length);
    bool allOnes = value == (0xFFu >> length);
    for (int i = 1; i < length; ++i) {
        unsigned b = 0;
        if (!in.byte(b)) return false;
        value = value << 8 | b;
        allOnes = allOnes && b == 0xFF;
    }
    unknown = !isId && allOnes;
    return true;
}

// The EBML header, then one segment to the end of the file, its children each whole, a
// cluster of frames among them.
std::string webmProblem(Reader& in) {
    constexpr std::uint64_t header = 0x1A45DFA3, segment = 0x18538067, cluster = 0x1F43B675;
    std::uint64_t id = 0, size = 0;
    bool unknown = false;
    if (!ebmlNumber(in, true, id, unknown) || id != header ||
        !ebmlNumber(in, false, size, unknown) || unknown || !in.skip(size))
        return "it has no whole header";
    if (!ebmlNumber(in, true, id, unknown) || id != segment ||
        !ebmlNumber(in, false, size, unknown))
        return "it has no segment";
    if (unknown || size != in.size() - in.at())
        return "its segment was not finished or is cut short";
    bool frames = false;
    while (!in.atEnd()) {
        if (!ebmlNumber(in, true, id, unknown) || !ebmlNumber(in, false, size, unknown) ||
            unknown || !in.skip(size))
            return "it ends inside an element";
        frames = frames || id == cluster;
    }
    if (!frames) return "it holds no frames";
    return {};
}

bool skipSubBlocks(Reader& in) {
    for (unsigned length = 0; in.byte(length);)
        if (length == 0 || !in.skip(length)) return length == 0;
    return false;
}

// The header, the screen and its colour table, then extensions and images, each in its
// sub-blocks, and the trailer as the last byte.
std::string gifProblem(Reader& in) {
    unsigned char screen[13];
    if (!in.read(screen, 13) || (std::string(reinterpret_cast<char*>(screen), 6) != "GIF89a" &&
                                 std::string(reinterpret_cast<char*>(screen), 6) != "GIF87a"))
        return "it has no whole header";
    if ((screen[10] & 0x80) && !in.skip(3u << ((screen[10] & 7) + 1)))
        return "it ends inside its colour table";
    int images = 0;
    for (unsigned kind = 0;;) {
        if (!in.byte(kind)) return "it ends before its trailer";
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            if (!in.skip(1) || !skipSubBlocks(in)) return "it ends inside an extension";
        } else if (kind == 0x2C) {
            unsigned char descriptor[9];
            if (!in.read(descriptor, 9) ||
                ((descriptor[8] & 0x80) && !in.skip(3u << ((descriptor[8] & 7) + 1))) ||
                !in.skip(1) || !skipSubBlocks(in))
                return "it ends inside an image";
            ++images;
        } else {
            return "it holds a block of no known kind";
        }
    }
    if (!in.atEnd()) return "it goes on after its trailer";
    if (images == 0) return "it holds no frames";
    return {};
}

}  // namespace

std::string videoFileProblem(const std::string& path, VideoFormat format) {
    Reader in(path);
    if (!in.open()) return "it cannot be read back";
    if (in.size() == 0) return "it is empty";
    switch (format) {
        case VideoFormat::mp4:
            return mp4Problem(in);
        case VideoFormat::webm:
            return webmProblem(in);
        case VideoFormat::gif:
            return gifProblem(in);
    }
    return {};
}

}  // namespace orvane

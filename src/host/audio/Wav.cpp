/*
 * Turns RIFF/WAVE bytes in memory into interleaved 16-bit samples and back. DecodeWav walks the
 * chunks in file order, notes the format chunk, and at the first data chunk has CheckFormat judge
 * it before copying the samples and returning. The format must therefore come ahead of the data,
 * while chunks with other tags are stepped over. A refusal comes back as text in the result's
 * error. EncodeWav writes one fixed layout: a 44-byte header, then the samples.
 */
#include "host/audio/Wav.h"

#include <cstring>

namespace qv {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened to unsigned 32 bits before shifting, because a top byte of 0x80 or more
// shifted by 24 would not fit a signed int.
std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    std::uint16_t subTag = 0;  // extensible: the first two bytes of the sub-format GUID
};

// Returns an empty string for a format DecodeWav can copy, otherwise the reason it cannot. Ruling
// out 0 channels here also keeps the later division by frameBytes valid.
std::string CheckFormat(const Format& f) {
    const bool pcm = f.tag == kFormatPcm || (f.tag == kFormatExtensible && f.subTag == kFormatPcm);
    if (!pcm) return "not PCM (format " + std::to_string(f.tag) + ")";
    if (f.bits != 16) return std::to_string(f.bits) + "-bit samples (only 16-bit is supported)";
    if (f.channels != 1 && f.channels != 2) return std::to_string(f.channels) + " channels (only mono or stereo)";
    if (f.sampleRate == 0) return "a sample rate of 0";
    return {};
}

}  // namespace

WavResult DecodeWav(std::span<const std::uint8_t> bytes) {
    WavResult result;
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
        result.error = "not a RIFF/WAVE file";
        return result;
    }
    Format format;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = Read32(chunk + 4);
        const std::uint8_t* body = chunk + 8;
        // The loop condition guarantees pos + 8 <= bytes.size(), so this subtraction cannot wrap
        // around.
        if (size > bytes.size() - pos - 8) {
            result.error = "the file is cut short";
            return result;
        }
        if (Tag(chunk, "fmt ")) {
            if (size < 16) {
                result.error = "a format chunk that is too short";
                return result;
            }
            format.tag = Read16(body);
            format.channels = Read16(body + 2);
            format.sampleRate = Read32(body + 4);
            format.bits = Read16(body + 14);
            // The sub-format sits at bytes 24 and 25, hence the 26. In a shorter first format
            // chunk subTag stays 0, which CheckFormat refuses as not PCM.
            if (format.tag == kFormatExtensible && size >= 26) format.subTag = Read16(body + 24);
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) {
                result.error = "sound data before the format chunk";
                return result;
            }
            if (std::string problem = CheckFormat(format); !problem.empty()) {
                result.error = problem;
                return result;
            }
            const std::size_t frameBytes = 2u * format.channels;
            result.sound.channels = format.channels;
            result.sound.sampleRate = static_cast<int>(format.sampleRate);
            // Whole frames only: 10 bytes of stereo at 4 bytes a frame give 2 frames, so 4
            // samples, and the last 2 bytes are ignored.
            result.sound.samples.resize((size / frameBytes) * format.channels);
            for (std::size_t i = 0; i < result.sound.samples.size(); ++i)
                result.sound.samples[i] = static_cast<std::int16_t>(Read16(body + 2 * i));
            return result;
        }
        // A chunk of 5 bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are padded to even sizes
    }
    result.error = haveFormat ? "no sound data" : "no format chunk";
    return result;
}

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound) {
    const auto channels = static_cast<std::uint16_t>(sound.channels);
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk
    // and 8 for the data header make 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, channels);
    Put32(out, static_cast<std::uint32_t>(sound.sampleRate));
    Put32(out, static_cast<std::uint32_t>(sound.sampleRate) * channels * 2);  // bytes a second
    Put16(out, static_cast<std::uint16_t>(channels * 2));                      // bytes a frame
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace qv

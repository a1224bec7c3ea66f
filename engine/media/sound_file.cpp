#include "engine/media/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/limits.h"

namespace engine {

namespace {

// The kinds of sound file the game ships, told from their first bytes.
// Anything else, and a file too short to hold its kind's headers, is
// refused before a decoder sees it: the mixer's own error paths for such
// files leak.
constexpr size_t OGG_MIN_BYTES = 58;  // the first page with the Vorbis identification header
constexpr size_t WAVE_MIN_BYTES = 44; // RIFF, fmt and data headers
constexpr int DECODED_BYTES_PER_SAMPLE = 2;  // 16-bit signed samples
constexpr size_t DECODE_CHUNK_BYTES = 4096;

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t readLittleEndian(const uint8_t* in, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

// The format chunk of 16-bit PCM.
std::vector<uint8_t> pcmFormat(int channels, long rate) {
    std::vector<uint8_t> out;
    uint32_t blockAlign = uint32_t(channels * DECODED_BYTES_PER_SAMPLE);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, uint32_t(channels), 2);
    putLittleEndian(out, uint32_t(rate), 4);
    putLittleEndian(out, uint32_t(rate) * blockAlign, 4);
    putLittleEndian(out, blockAlign, 2);
    putLittleEndian(out, 8 * DECODED_BYTES_PER_SAMPLE, 2);
    return out;
}

// A WAVE file of the format chunk `format` and the samples `data`.
std::vector<uint8_t> waveFile(const std::vector<uint8_t>& format, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(28 + format.size() + data.size());
    auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(four[i]));
    };
    tag("RIFF");
    putLittleEndian(out, uint32_t(20 + format.size() + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(out, uint32_t(format.size()), 4);
    out.insert(out.end(), format.begin(), format.end());
    tag("data");
    putLittleEndian(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Decodes up to MAX_EFFECT_SECONDS; whatever the file says of its own
// length, decoding stops there.
std::optional<EffectSound> decodeVorbis(const std::string& path, std::string* refusal) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        *refusal = "not a Vorbis stream";
        return std::nullopt;
    }
    vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1 || info->rate > 192000) {
        ov_clear(&file);
        *refusal = "its channels or rate are out of range";
        return std::nullopt;
    }
    size_t limit = size_t(MAX_EFFECT_SECONDS * double(info->rate)) * size_t(info->channels) * DECODED_BYTES_PER_SAMPLE;
    std::vector<uint8_t> pcm;
    EffectSound sound;
    char chunk[DECODE_CHUNK_BYTES];
    int section = 0;
    for (;;) {
        long got = ov_read(&file, chunk, int(sizeof chunk), 0, DECODED_BYTES_PER_SAMPLE, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream; the decoder goes on after it
        if (got <= 0) break;
        // A chained stream may change its layout midway; the effect ends there.
        vorbis_info* now = ov_info(&file, -1);
        if (!now || now->channels != info->channels || now->rate != info->rate) break;
        size_t room = limit - pcm.size();
        pcm.insert(pcm.end(), chunk, chunk + std::min(room, size_t(got)));
        if (pcm.size() == limit) {
            sound.cut = true;
            break;
        }
    }
    int channels = info->channels;
    long rate = info->rate;
    ov_clear(&file);
    if (pcm.empty()) {
        *refusal = "it holds no sound";
        return std::nullopt;
    }
    sound.wave = waveFile(pcmFormat(channels, rate), pcm);
    return sound;
}

// A WAVE effect short enough by its header, rebuilt in memory from its
// format chunk and the data the file really holds: its chunks are walked in
// the file, and a length past the file's end is never believed.
std::optional<EffectSound> readWave(const std::string& path, uintmax_t size, std::string* refusal) {
    constexpr uint32_t MAX_FORMAT_BYTES = 64;  // the largest format chunk a WAVE file has is 40 bytes
    std::ifstream in(path, std::ios::binary);
    in.seekg(12);
    std::vector<uint8_t> format;
    for (uintmax_t at = 12; at + 8 <= size;) {
        uint8_t header[8];
        if (!in.read(reinterpret_cast<char*>(header), 8)) break;
        uint32_t length = readLittleEndian(header + 4, 4);
        uintmax_t inFile = std::min<uintmax_t>(length, size - at - 8);
        if (std::memcmp(header, "fmt ", 4) == 0 && length >= 16 && length <= MAX_FORMAT_BYTES) {
            format.resize(length);
            if (!in.read(reinterpret_cast<char*>(format.data()), length)) break;
            if (length & 1) in.seekg(1, std::ios::cur);
        } else if (std::memcmp(header, "data", 4) == 0) {
            uint32_t bytesPerSecond = format.empty() ? 0 : readLittleEndian(format.data() + 8, 4);
            if (bytesPerSecond == 0) break;
            double seconds = double(inFile) / bytesPerSecond;
            if (seconds > MAX_EFFECT_SECONDS) {
                char text[96];
                std::snprintf(text, sizeof text, "it lasts %.0f s, more than the %.0f s an effect may", seconds,
                              MAX_EFFECT_SECONDS);
                *refusal = text;
                return std::nullopt;
            }
            std::vector<uint8_t> data(static_cast<size_t>(inFile));
            in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
            data.resize(static_cast<size_t>(in.gcount()));
            EffectSound sound;
            sound.wave = waveFile(format, data);
            return sound;
        } else {
            in.seekg(std::streamoff(length) + (length & 1), std::ios::cur);
        }
        at += 8 + uintmax_t(length) + (length & 1);
    }
    *refusal = "its format or data cannot be found";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> refuseSoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot be read";
    bool ogg = std::memcmp(head, "OggS", 4) == 0;
    bool wave = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    if (!ogg && !wave) return "not an Ogg Vorbis or WAVE file";
    if (size < (ogg ? OGG_MIN_BYTES : WAVE_MIN_BYTES)) return "too short to hold a sound";
    return std::nullopt;
}

std::optional<EffectSound> readEffectSound(const std::string& path, std::string* refusal) {
    if (auto refused = refuseSoundFile(path)) {
        *refusal = *refused;
        return std::nullopt;
    }
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    return std::memcmp(head, "OggS", 4) == 0 ? decodeVorbis(path, refusal) : readWave(path, size, refusal);
}

}  // namespace engine

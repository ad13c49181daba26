// Writes the sample sounds of the strategy game: short sine tones as 16-bit
// WAV files or Ogg Vorbis files, with a soft start and end so they do not
// click. Every file has its own pitch, so a recording shows which one played.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Samples per second for both encoders and for the tone maths, so pitch and length agree in every
// file.
const int kRate = 44100;

// The path is relative to the data folder given on the command line, and its ending picks the
// encoder: ".ogg" goes to writeOgg, anything else to writeWav.
struct Tone {
    const char* path;
    double frequency;
    double seconds;
};

// The species generator writes one file for each of the species' sound
// names; these add the three-file choice of "order_move" and the music.
const Tone kTones[] = {
    {"vorna/themes/species/human/sounds/order_move_01.wav", 440.0, 0.3},
    {"vorna/themes/species/human/sounds/order_move_02.wav", 660.0, 0.3},
    {"vorna/themes/species/human/sounds/order_move_03.ogg", 990.0, 0.3},
    {"vorna/music/loop1.ogg", 220.0, 0.6},
    {"vorna/music/loop2.ogg", 880.0, 0.6},
};

std::vector<float> tone(double frequency, double seconds)
{
    // At 44100 Hz a tone of 0.3 s gives 13230 samples.
    const int n = int(seconds * kRate);
    // The fade lasts 441 samples, or 10 ms, at each end. The first sample is exactly zero; the
    // last one still has 1/441 of the full gain.
    const int fade = kRate / 100;
    std::vector<float> samples(size_t(n), 0.0f);
    for (int i = 0; i < n; i++) {
        double gain = 0.5;
        if (i < fade)
            gain *= double(i) / fade;
        else if (n - i < fade)
            gain *= double(n - i) / fade;
        samples[size_t(i)] = float(gain * std::sin(2.0 * M_PI * frequency * i / kRate));
    }
    return samples;
}

// Puts the low byte first whatever the machine's own byte order, as WAV requires. put32 builds on
// this by writing its low half first.
void put16(FILE* f, uint16_t v)
{
    fputc(v & 0xff, f);
    fputc(v >> 8, f);
}

void put32(FILE* f, uint32_t v)
{
    put16(f, uint16_t(v & 0xffff));
    put16(f, uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Two bytes per mono sample: 13230 samples give 26460 bytes, and the RIFF size, which leaves
    // out its own first 8 bytes, becomes 26496.
    const uint32_t bytes = uint32_t(samples.size() * 2);
    fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    fwrite("data", 1, 4, f);
    put32(f, bytes);
    // Scales -1..1 to the 16-bit range with rounding, so 0.25 becomes 8192. tone() peaks at 0.5,
    // which leaves the cast ample room.
    for (float s : samples)
        put16(f, uint16_t(int16_t(std::lrint(s * 32767.0f))));
    return fclose(f) == 0;
}

// Moves finished pages from the stream to the file. Without flush a page comes out only once
// libogg has gathered enough data; with flush a partly filled page is forced out too.
bool writePages(FILE* f, ogg_stream_state* os, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        if (fwrite(page.header, 1, size_t(page.header_len), f) != size_t(page.header_len) ||
            fwrite(page.body, 1, size_t(page.body_len), f) != size_t(page.body_len))
            return false;
    }
    return true;
}

// Samples go through the encoder as blocks, blocks become packets, packets enter the Ogg stream,
// and writePages stores the resulting pages.
bool writeOgg(const std::string& path, const std::vector<float>& samples)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
        fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1); // fixed serial: the same bytes on every build

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here ends the header pages, so that the audio begins on a fresh page, as Vorbis in
    // Ogg demands.
    bool ok = writePages(f, &os, true);

    size_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        // 13230 samples make twelve chunks of 1024 and one of 942; the next pass gets 0.
        const size_t chunk = std::min<size_t>(1024, samples.size() - done);
        if (chunk == 0) {
            // Writing zero samples tells the encoder that the input has ended, which lets it
            // release its last blocks and mark the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(chunk));
            memcpy(buffer[0], samples.data() + done, chunk * sizeof(float));
            vorbis_analysis_wrote(&vd, int(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // After a failed write the packets are still drained, but nothing more is written.
                ok = ok && writePages(f, &os, false);
                if (packet.e_o_s)
                    ended = true;
            }
        }
        if (chunk == 0)
            ended = true;
    }
    ok = ok && writePages(f, &os, true);
    // The encoder state refers to vi, so vi is cleared last and the block before the state it came
    // from.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose stands first so that the file is closed even when ok is already false.
    return fclose(f) == 0 && ok;
}

bool makeParents(const std::string& path)
{
    // Starts at 1 to pass over the leading slash of an absolute path. "a/b/c.wav" makes "a" and
    // then "a/b"; the last part is taken as the file name.
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] == '/') {
            const std::string dir = path.substr(0, i);
            if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

bool endsWith(const std::string& s, const char* suffix)
{
    const size_t n = strlen(suffix);
    // The size test comes first because s.size() - n would wrap around for a string shorter than
    // the suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    for (const Tone& t : kTones) {
        const std::string path = std::string(argv[1]) + "/" + t.path;
        const std::vector<float> samples = tone(t.frequency, t.seconds);
        // The folders must exist before either writer opens its file. The first failure ends the
        // program with 1, leaving the files written so far.
        const bool ok = makeParents(path) && (endsWith(path, ".ogg") ? writeOgg(path, samples) : writeWav(path, samples));
        if (!ok) {
            fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

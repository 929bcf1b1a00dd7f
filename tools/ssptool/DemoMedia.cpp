/*
 * Produces the demo's clip and tune as in-memory files. DrawDemoClip paints each frame with
 * QPainter, encodes it to JPEG through jpegOf and hands the list to MjpegAvi. MjpegAvi nests RIFF
 * chunks built by chunk and list and appends an idx1 index. WriteDemoTune lays out notes per
 * instrument, turns each list into an MTrk track with midiTrack and concatenates the tracks after
 * an MThd header. RIFF fields are written little-endian through put32 and put16, while MIDI
 * lengths use putBig32 and putDelta.
 */
#include "DemoMedia.h"

#include <QBuffer>
#include <QFont>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Little-endian, lowest byte first, as RIFF and AVI fields need; put16 does the same for two
// bytes.
void put32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

// Big-endian, highest byte first, as the MIDI header and track lengths need.
void putBig32(QByteArray &out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A RIFF chunk: four-character code, little-endian size, data, padded to an even length.
QByteArray chunk(const char *fourcc, const QByteArray &data)
{
    // The size field counts the data only, not the pad byte: a 1001-byte frame takes 8 + 1001 + 1
    // = 1010 bytes.
    QByteArray out(fourcc, 4);
    put32(out, uint32_t(data.size()));
    out += data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

QByteArray list(const char *type, const QByteArray &data)
{
    // The list type is the first four bytes of the data, so the LIST size includes them.
    return chunk("LIST", QByteArray(type, 4) + data);
}

// Quality 80 keeps the clip's many frames smaller than the slides, which are saved at 90.
QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

// MIDI variable-length quantity.
void putDelta(QByteArray &out, uint32_t v)
{
    // Seven bits per byte, most significant group first, with the top bit set on every byte but
    // the last. For 200, bytes[0] = 0x48, then v becomes 1 and bytes[1] = 0x81; writing backwards
    // gives 0x81 0x48. Five bytes hold any 32-bit value.
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = uint8_t(v & 0x7F);
    while (v >>= 7)
        bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n--)
        out.append(char(bytes[n]));
}

struct Note {
    uint32_t start, length; // in ticks
    uint8_t key, velocity;
};

// Builds a complete MTrk chunk on one channel: a program change at time 0, the notes as timed
// events, then the end-of-track meta event.
QByteArray midiTrack(uint8_t channel, uint8_t program, const std::vector<Note> &notes)
{
    // Note-on and note-off events in time order.
    struct Event {
        uint32_t time;
        bool on;
        uint8_t key, velocity;
    };
    std::vector<Event> events;
    for (const Note &n : notes) {
        events.push_back({n.start, true, n.key, n.velocity});
        events.push_back({n.start + n.length, false, n.key, 0});
    }
    // At equal ticks note-offs sort first, so a note ending as another begins is released before
    // the new one sounds; stable_sort keeps all other ties in input order.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.time != b.time ? a.time < b.time : !a.on && b.on;
    });
    QByteArray data;
    putDelta(data, 0);
    data.append(char(0xC0 | channel)).append(char(program));
    // Events carry absolute ticks, and now turns them into the deltas MIDI stores; the sort keeps
    // every delta non-negative.
    uint32_t now = 0;
    for (const Event &e : events) {
        putDelta(data, e.time - now);
        now = e.time;
        // A note-off is status 0x80 with velocity 0 and a note-on is 0x90, each or-ed with the
        // channel.
        data.append(char((e.on ? 0x90 : 0x80) | channel)).append(char(e.key)).append(char(e.velocity));
    }
    putDelta(data, 0);
    data.append(char(0xFF)).append(char(0x2F)).append(char(0x00));
    QByteArray out("MTrk", 4);
    // The length counts the event data only, not the eight header bytes.
    putBig32(out, uint32_t(data.size()));
    return out + data;
}

} // namespace

QByteArray MjpegAvi(const std::vector<QByteArray> &jpegFrames, QSize size, int framesPerSecond)
{
    // The buffer and byte-rate fields assume every frame is as large as the biggest one.
    const uint32_t frames = uint32_t(jpegFrames.size());
    uint32_t largest = 0;
    for (const QByteArray &f : jpegFrames)
        largest = std::max(largest, uint32_t(f.size()));

    QByteArray avih;
    // At 25 frames a second this is 40000.
    put32(avih, uint32_t(1000000 / framesPerSecond)); // microseconds a frame
    put32(avih, largest * uint32_t(framesPerSecond)); // bytes a second at most
    put32(avih, 0);                                   // padding granularity
    put32(avih, 0x10);                                // has an index
    put32(avih, frames);
    put32(avih, 0);
    put32(avih, 1); // one stream
    put32(avih, largest);
    put32(avih, uint32_t(size.width()));
    put32(avih, uint32_t(size.height()));
    // The four reserved fields of the main header.
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    // The stream type and handler codes open the stream header; its fields follow in order.
    QByteArray strh("vidsMJPG", 8);
    put32(strh, 0);                 // flags
    put16(strh, 0);                 // priority
    put16(strh, 0);                 // language
    put32(strh, 0);                 // initial frames
    put32(strh, 1);                 // scale
    put32(strh, uint32_t(framesPerSecond)); // rate: frames a second
    put32(strh, 0);                 // start
    put32(strh, frames);            // length
    put32(strh, largest);           // suggested buffer
    put32(strh, 0xFFFFFFFF);        // quality: default
    put32(strh, 0);                 // sample size: varies
    // The frame rectangle as left, top, right and bottom.
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, uint16_t(size.width()));
    put16(strh, uint16_t(size.height()));

    QByteArray strf; // BITMAPINFOHEADER
    // The header's own size: width and height (8), planes and bit count (4), the code (4), image
    // size and four zero fields (20), plus this field, make 40 bytes.
    put32(strf, 40);
    put32(strf, uint32_t(size.width()));
    put32(strf, uint32_t(size.height()));
    put16(strf, 1);
    put16(strf, 24);
    strf.append("MJPG", 4);
    // The image size as if the frame were uncompressed at 24 bits a pixel.
    put32(strf, uint32_t(size.width() * size.height() * 3));
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);

    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi("movi", 4);
    QByteArray index;
    // idx1 offsets count from the "movi" code, so the first frame sits at 4; after a 1001-byte
    // frame, 1010 bytes with padding, the second sits at 1014. 00dc marks compressed video of
    // stream 0.
    for (const QByteArray &f : jpegFrames) {
        index.append("00dc", 4);
        put32(index, 0x10);                   // key frame
        put32(index, uint32_t(movi.size()));  // from the "movi" code
        put32(index, uint32_t(f.size()));
        movi += chunk("00dc", f);
    }
    // The file nests as RIFF "AVI " holding hdrl, then the movi list, then the index.
    return chunk("RIFF", QByteArray("AVI ", 4) + header + chunk("LIST", movi) + chunk("idx1", index));
}

QByteArray DrawDemoClip(QSize size, int seconds)
{
    // Five seconds make 125 frames, each drawn afresh and coded on its own. The progress bar's
    // width is (i + 1) / frames of the image, so the last frame fills it.
    const int fps = 25;
    const int frames = seconds * fps;
    std::vector<QByteArray> jpegs;
    QFont title("DejaVu Sans");
    title.setBold(true);
    title.setPixelSize(size.height() / 7);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / fps;
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A sky whose colours drift slowly.
        QLinearGradient sky(0, 0, 0, size.height());
        // fmod wraps the hue into [0, 1) as it drifts by 0.02 each second.
        sky.setColorAt(0, QColor::fromHsvF(std::fmod(0.60 + t * 0.02, 1.0), 0.7, 0.35));
        sky.setColorAt(1, QColor::fromHsvF(std::fmod(0.85 + t * 0.02, 1.0), 0.6, 0.75));
        p.fillRect(image.rect(), sky);
        // Three balls on their own orbits.
        for (int b = 0; b < 3; ++b) {
            // Each ball turns at its own rate from its own starting angle, and y runs 1.3 times
            // faster than x, so the paths are not circles.
            const double phase = t * (0.9 + 0.35 * b) + b * 2.1;
            const QPointF centre(size.width() * (0.5 + 0.36 * std::cos(phase)),
                                 size.height() * (0.55 + 0.3 * std::sin(phase * 1.3)));
            const double r = size.height() * (0.07 + 0.02 * b);
            QRadialGradient ball(centre - QPointF(r / 3, r / 3), r * 1.2);
            ball.setColorAt(0, Qt::white);
            ball.setColorAt(0.3, QColor::fromHsvF(b / 3.0, 0.8, 1.0));
            ball.setColorAt(1, QColor::fromHsvF(b / 3.0, 0.9, 0.35));
            p.setPen(Qt::NoPen);
            p.setBrush(ball);
            p.drawEllipse(centre, r, r);
        }
        // A sweeping bar that shows time passing.
        p.fillRect(QRectF(0, size.height() - 8, size.width() * (i + 1.0) / frames, 8),
                   QColor(255, 255, 255, 200));
        p.setFont(title);
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(QRectF(0, size.height() * 0.08, size.width(), size.height() * 0.25),
                   Qt::AlignCenter, QStringLiteral("Video"));
        // The painter must end before the image is encoded, so that every stroke is in the pixels.
        p.end();
        jpegs.push_back(jpegOf(image));
    }
    return MjpegAvi(jpegs, size, fps);
}

QByteArray WriteDemoTune()
{
    // Also the header's division. With no tempo event, the MIDI default of 120 beats a minute
    // applies.
    const uint32_t q = 480; // ticks a quarter note
    // A calm tune in C major over four bars, played twice.
    const uint8_t melody[] = {64, 67, 72, 71, 69, 67, 64, 65, 67, 69, 67, 65, 64, 62, 60, 60};
    const uint8_t roots[] = {48, 53, 55, 48};
    std::vector<Note> lead, bass, chords;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        // The second pass starts 16 quarter notes, 7680 ticks, after the first.
        const uint32_t base = pass * 16 * q;
        for (uint32_t i = 0; i < 16; ++i)
            lead.push_back({base + i * q, q - 40, melody[i], 96});
        for (uint32_t bar = 0; bar < 4; ++bar) {
            const uint8_t root = roots[bar];
            // Bass plays the root an octave down and holds it for a bar less 60 ticks; root 48
            // gives 36.
            bass.push_back({base + bar * 4 * q, 4 * q - 60, uint8_t(root - 12), 90});
            // Chords sit an octave above the root: root 48 gives 60, 64 and 67.
            for (uint8_t step : {uint8_t(0), uint8_t(4), uint8_t(7)}) // major triads
                chords.push_back({base + bar * 4 * q, 4 * q - 60, uint8_t(root + 12 + step), 56});
        }
    }
    QByteArray file("MThd", 4);
    // MThd data is six bytes: format, track count and division.
    putBig32(file, 6);
    file.append(char(0)).append(char(1)); // format 1
    file.append(char(0)).append(char(3)); // three tracks
    // Division as a 16-bit big-endian count of ticks per quarter note.
    file.append(char(q >> 8)).append(char(q & 0xFF));
    // Each track has its own channel and program, so the three instruments sound together.
    file += midiTrack(0, 0, lead);    // piano
    file += midiTrack(1, 32, bass);   // acoustic bass
    file += midiTrack(2, 48, chords); // strings
    return file;
}

#include "media/image/JpegDecoder.h"

#include "media/image/ImageLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Progressive streams may hold any number of scans; real files have a few dozen.
constexpr int kMaxScans = 1000;
// Each scan of a progressive stream visits every block it covers, however few bytes it has:
// the blocks visited by all scans together are the decoder's work budget (a few seconds).
constexpr int64_t kMaxBlockVisits = 300'000'000;
// A damaged stream can raise a warning per MCU; beyond this many the data is taken as corrupt.
constexpr int kMaxWarnings = 1000;
// libjpeg's own working memory (a progressive picture keeps all coefficients); the decoded
// picture's pixels come out of the same budget before the decoder starts.
constexpr long kMaxDecoderMemory = long(kPictureMemoryBudget);

// Everything one decode touches after setjmp lives here, on the heap, so that its contents are
// well defined after the error handler longjmps back.
struct JpegContext {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    bool created = false;
    bool truncated = false;
    int warnings = 0;
    int64_t blocksPerScan = 0; // 8 x 8 blocks of all components, once the header is read
    QImage image;
    std::vector<JSAMPLE> cmykRow;

    ~JpegContext()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

JpegContext *ContextOf(j_common_ptr c)
{
    return reinterpret_cast<JpegContext *>(c->client_data);
}

[[noreturn]] void OnError(j_common_ptr c)
{
    std::longjmp(ContextOf(c)->jump, 1);
}

void OnMessage(j_common_ptr c, int level)
{
    if (level >= 0)
        return; // trace messages
    JpegContext *ctx = ContextOf(c);
    if (c->err->msg_code == JWRN_JPEG_EOF)
        ctx->truncated = true;
    if (++ctx->warnings > kMaxWarnings)
        std::longjmp(ctx->jump, 1);
}

void OnOutputMessage(j_common_ptr) {}

void OnProgress(j_common_ptr c)
{
    auto *d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxScans ||
        int64_t(d->input_scan_number) * ContextOf(c)->blocksPerScan > kMaxBlockVisits)
        std::longjmp(ContextOf(c)->jump, 1);
}

void Prepare(JpegContext &ctx, const uint8_t *data, size_t size)
{
    ctx.cinfo.err = jpeg_std_error(&ctx.err);
    ctx.err.error_exit = OnError;
    ctx.err.emit_message = OnMessage;
    ctx.err.output_message = OnOutputMessage;
    ctx.cinfo.client_data = &ctx;
    jpeg_create_decompress(&ctx.cinfo);
    ctx.created = true;
    ctx.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    ctx.progress.progress_monitor = OnProgress;
    ctx.cinfo.progress = &ctx.progress;
    jpeg_mem_src(&ctx.cinfo, data, static_cast<unsigned long>(size));
}

int ScaledLength(int full, int m)
{
    return int((int64_t(full) * m + 7) / 8);
}

// Adobe writes CMYK inverted (0 = full ink); without the Adobe marker the values are plain.
void CmykToRgb32(const JSAMPLE *in, uint32_t *out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const uint32_t r = uint32_t(c * k / 255), g = uint32_t(m * k / 255),
                       b = uint32_t(y * k / 255);
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

} // namespace

int JpegScaleFor(QSize full, QSize atLeast)
{
    if (atLeast.isEmpty() || full.isEmpty())
        return 8;
    for (int m = 1; m < 8; ++m) {
        if (ScaledLength(full.width(), m) >= atLeast.width() &&
            ScaledLength(full.height(), m) >= atLeast.height())
            return m;
    }
    return 8;
}

bool ReadJpegSize(const uint8_t *data, size_t size, QSize *out)
{
    if (!data || size < 4 || size > 0x7FFFFFFFu)
        return false;
    auto ctx = std::make_unique<JpegContext>();
    if (setjmp(ctx->jump))
        return false;
    Prepare(*ctx, data, size);
    if (jpeg_read_header(&ctx->cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (ctx->cinfo.image_width == 0 || ctx->cinfo.image_height == 0)
        return false;
    if (out)
        *out = QSize(int(ctx->cinfo.image_width), int(ctx->cinfo.image_height));
    return true;
}

QImage DecodeJpeg(const uint8_t *data, size_t size, QSize atLeast)
{
    if (!data || size < 4 || size > 0x7FFFFFFFu)
        return {};
    auto ctx = std::make_unique<JpegContext>();
    if (setjmp(ctx->jump))
        return {};
    Prepare(*ctx, data, size);
    jpeg_decompress_struct &ci = ctx->cinfo;
    if (jpeg_read_header(&ci, TRUE) != JPEG_HEADER_OK)
        return {};
    if (!PictureSizeAllowed(ci.image_width, ci.image_height))
        return {};

    const int m = JpegScaleFor(QSize(int(ci.image_width), int(ci.image_height)), atLeast);
    ci.scale_num = unsigned(m);
    ci.scale_denom = 8;
    const bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
    ci.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX; // BGRX in memory is 0xFFRRGGBB
    jpeg_calc_output_dimensions(&ci);
    const int w = int(ci.output_width), h = int(ci.output_height);
    if (!PictureMemoryAllowed(w, h, 4))
        return {};
    ci.mem->max_memory_to_use = long(kPictureMemoryBudget - int64_t(w) * h * 4);
    ctx->image = QImage(w, h, QImage::Format_RGB32);
    if (ctx->image.isNull())
        return {};
    if (cmyk)
        ctx->cmykRow.resize(size_t(w) * 4);

    ctx->blocksPerScan = int64_t((ci.image_width + 7) / 8) * ((ci.image_height + 7) / 8) *
                         std::max(1, ci.num_components);
    jpeg_start_decompress(&ci);
    uchar *bits = ctx->image.bits();
    const qsizetype stride = ctx->image.bytesPerLine();
    while (ci.output_scanline < ci.output_height) {
        const int y = int(ci.output_scanline);
        if (cmyk) {
            JSAMPROW row = ctx->cmykRow.data();
            if (jpeg_read_scanlines(&ci, &row, 1) != 1)
                return {};
            CmykToRgb32(row, reinterpret_cast<uint32_t *>(bits + stride * y), w,
                        ci.saw_Adobe_marker);
        } else {
            JSAMPROW rows[8];
            const int n = std::min(8, h - y);
            for (int i = 0; i < n; ++i)
                rows[i] = bits + stride * (y + i);
            if (jpeg_read_scanlines(&ci, rows, JDIMENSION(n)) == 0)
                return {};
        }
        if (ctx->truncated)
            return {};
    }
    jpeg_finish_decompress(&ci);
    if (ctx->truncated)
        return {};
    return std::move(ctx->image);
}

// A movie frame split by stage: milliseconds to draw a game view of the
// sample ground theme with sample units, read the frame back from GL,
// encode it as JPEG of quality 90, decode that JPEG and encode it again;
// and the whole grabMovieFrame (medians of the runs). Beside it, in the
// same run and process, libjpeg encodes the same read-back frame at
// quality 90 into memory: the encode stage against it, the sides taking
// turns at going first, and the three JPEG stages together against it.
// Both JPEGs must decode to the frame's size.
#include "benchutil.h"
#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include "benchscene.h"
#include "harness/xvfb.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>

#include <jpeglib.h>

namespace {

const int kRuns = 20;



class BenchView : public VornaBigDisplayBase
{
public:
    BenchView() : VornaBigDisplayBase(nullptr) {}
    void draw()
    {
        makeCurrent();
        paintGL();
        glFinish();
    }
};

QByteArray encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    if (!writer.write(image)) {
        fprintf(stderr, "bench_movieframe: encoding failed: %s\n", qPrintable(writer.errorString()));
        exit(1);
    }
    return bytes;
}

QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.read();
}

// The frame as libjpeg encodes it from its RGB rows, into memory.
QByteArray libjpegEncode(const QImage& frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    free(out);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && vntest::ensureXvfb().empty()) {
        fprintf(stderr, "bench_movieframe: no X display and no Xvfb\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_DATA_DIRS", VN_BENCH_DATA_DIR, 1);
    setenv("XDG_CONFIG_DIRS", VN_BENCH_DATA_DIR "/config", 1);
    QApplication app(argc, argv);
    VornaData* data = benchscene::initGlobals();

    auto* view = benchscene::showView<BenchView>("bench_movieframe", 1024, 768);
    if (!view)
        return 1;
    benchscene::Scene scene;
    // 100 units on a 10 x 10 grid round the map's centre, 2 cells apart.
    if (!benchscene::build(scene, "bench_movieframe", data, view, 64, {100, 10, 2.0f, 10.0f, 10.0f}))
        return 1;
    Vorna* game = scene.game;
    VornaCanvas* canvas = scene.canvas;
    view->cameraChanged();
    view->draw();

    std::vector<double> draw, readBack, enc, dec, reenc, whole;
    QImage frame;
    QByteArray jpeg;
    int bytes = 0;
    for (int i = 0; i < kRuns; i++) {
        draw.push_back(bench::seconds_of([&] { view->draw(); }));
        readBack.push_back(bench::seconds_of([&] { frame = view->screenShot(); }));
        enc.push_back(bench::seconds_of([&] { jpeg = encode(frame); }));
        QImage decoded;
        dec.push_back(bench::seconds_of([&] { decoded = decode(jpeg); }));
        if (!bench::check(decoded.size() == frame.size(), "the frame decoded to a different size"))
            return bench::status();
        reenc.push_back(bench::seconds_of([&] { bytes = encode(decoded).size(); }));
        QByteArray grabbed;
        whole.push_back(bench::seconds_of([&] { grabbed = view->grabMovieFrame(); }));
        if (!bench::check(!grabbed.isEmpty(), "grabMovieFrame gave no frame"))
            return bench::status();
    }
    bool oneColour = true;
    for (int y = 0; y < frame.height() && oneColour; y += 7)
        for (int x = 0; x < frame.width() && oneColour; x += 7)
            oneColour = frame.pixel(x, y) == frame.pixel(0, 0);
    if (!bench::check(!oneColour, "the frame is one colour, nothing was drawn"))
        return bench::status();
    auto ms = [](const std::vector<double>& v) { return bench::median(v) * 1e3; };
    printf("GL_RENDERER %s, %d x %d frame, JPEG %d bytes, medians of %d runs\n",
           (const char*)glGetString(GL_RENDERER), frame.width(), frame.height(), jpeg.size(), kRuns);
    printf("draw %.2f ms  read back %.2f ms  encode %.2f ms  decode %.2f ms  re-encode %.2f ms (%d bytes)  "
           "grabMovieFrame %.2f ms\n",
           ms(draw), ms(readBack), ms(enc), ms(dec), ms(reenc), bytes, ms(whole));

    QByteArray ours, theirs;
    const bench::Medians m = bench::compare([&] { ours = encode(frame); }, [&] { theirs = libjpegEncode(frame); }, 9);
    bench::check_equal("width of our JPEG", decode(ours).width(), frame.width());
    bench::check_equal("height of our JPEG", decode(ours).height(), frame.height());
    bench::check_equal("width of libjpeg's JPEG", decode(theirs).width(), frame.width());
    bench::check_equal("height of libjpeg's JPEG", decode(theirs).height(), frame.height());
    printf("JPEG of quality 90 into memory: ours %.2f ms (%d bytes), libjpeg %.2f ms (%d bytes)\n", m.ours * 1e3,
           int(ours.size()), m.reference * 1e3, int(theirs.size()));
    bench::ratio("encode_stage_vs_libjpeg", m.ratio(), "<=", 2);
    // Encode, decode and encode again: about two or three encodes.
    bench::ratio("jpeg_stages_vs_libjpeg", (ms(enc) + ms(dec) + ms(reenc)) / (m.reference * 1e3), "<=", 3);

    delete view;
    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    canvas->setMap(nullptr);
    Vorna::mVorna = nullptr;
    delete game;
    return bench::status();
}

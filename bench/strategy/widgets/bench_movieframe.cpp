// A movie frame split by stage: milliseconds to draw a game view of the
// sample ground theme with sample units, read the frame back from GL,
// encode it as JPEG of quality 90, decode that JPEG and encode it again;
// and the whole grabMovieFrame. Beside it, in the same run and on the same
// read-back frame written as PPM, cjpeg -quality 90 turns the PPM file into
// a JPEG file; ours does the same job (PPM file in, JPEG file out) in
// process. The two run in alternating order, and both outputs must decode
// to the frame's size. The encode stage alone (its fastest run) is set
// beside cjpeg's fastest run less its process start, measured by the
// fastest run on a 1 x 1 frame.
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

#include "../benchscene.h"
#include "harness/xvfb.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>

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

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Ours on the reference's job: the PPM file read, encoded, written as JPEG.
bool oursFileToFile(const QString& ppm, const QString& jpeg)
{
    QImageReader reader(ppm, "PPM");
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QImageWriter writer(jpeg, "JPEG");
    writer.setQuality(90);
    return writer.write(image);
}

bool cjpegFileToFile(const QString& cjpeg, const QString& ppm, const QString& jpeg)
{
    QProcess process;
    process.start(cjpeg, {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), jpeg, ppm});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QSize decodedSize(const QString& file)
{
    QImageReader reader(file, "JPEG");
    return reader.read().size();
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
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    if (cjpeg.isEmpty()) {
        fprintf(stderr, "bench_movieframe: cjpeg not found (package libjpeg-turbo-progs)\n");
        return 1;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        fprintf(stderr, "bench_movieframe: no temporary directory\n");
        return 1;
    }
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

    double draw = 0, readBack = 0, enc = 0, dec = 0, reenc = 0, whole = 0, bestEnc = 1e30;
    QImage frame;
    QByteArray jpeg;
    int bytes = 0;
    for (int i = 0; i < kRuns; i++) {
        QElapsedTimer timer;
        timer.start();
        view->draw();
        draw += msSince(timer);
        timer.restart();
        frame = view->screenShot();
        readBack += msSince(timer);
        timer.restart();
        jpeg = encode(frame);
        const double encMs = msSince(timer);
        enc += encMs;
        bestEnc = std::min(bestEnc, encMs);
        timer.restart();
        const QImage decoded = decode(jpeg);
        dec += msSince(timer);
        if (decoded.size() != frame.size()) {
            fprintf(stderr, "bench_movieframe: the frame decoded to a different size\n");
            return 1;
        }
        timer.restart();
        bytes = encode(decoded).size();
        reenc += msSince(timer);
        timer.restart();
        if (view->grabMovieFrame().isEmpty()) {
            fprintf(stderr, "bench_movieframe: grabMovieFrame gave no frame\n");
            return 1;
        }
        whole += msSince(timer);
    }
    bool oneColour = true;
    for (int y = 0; y < frame.height() && oneColour; y += 7)
        for (int x = 0; x < frame.width() && oneColour; x += 7)
            oneColour = frame.pixel(x, y) == frame.pixel(0, 0);
    if (oneColour) {
        fprintf(stderr, "bench_movieframe: the frame is one colour, nothing was drawn\n");
        return 1;
    }
    printf("GL_RENDERER %s, %d x %d frame, JPEG %d bytes, %d runs\n", (const char*)glGetString(GL_RENDERER),
           frame.width(), frame.height(), jpeg.size(), kRuns);
    printf("draw %.2f ms  read back %.2f ms  encode %.2f ms  decode %.2f ms  re-encode %.2f ms (%d bytes)  "
           "grabMovieFrame %.2f ms\n",
           draw / kRuns, readBack / kRuns, enc / kRuns, dec / kRuns, reenc / kRuns, bytes, whole / kRuns);

    const QString ppm = work.filePath(QStringLiteral("frame.ppm"));
    const QString oursJpeg = work.filePath(QStringLiteral("ours.jpg"));
    const QString theirsJpeg = work.filePath(QStringLiteral("cjpeg.jpg"));
    if (!frame.save(ppm, "PPM")) {
        fprintf(stderr, "bench_movieframe: could not write %s\n", qPrintable(ppm));
        return 1;
    }
    // One untimed run each, so both find the file in the page cache.
    if (!oursFileToFile(ppm, oursJpeg) || !cjpegFileToFile(cjpeg, ppm, theirsJpeg)) {
        fprintf(stderr, "bench_movieframe: encoding %s failed\n", qPrintable(ppm));
        return 1;
    }
    // cjpeg pays for its process start; the same run on a 1 x 1 frame
    // measures that part, so the encode stage can be set beside the rest.
    const QString tinyPpm = work.filePath(QStringLiteral("tiny.ppm"));
    const QString tinyJpeg = work.filePath(QStringLiteral("tiny.jpg"));
    if (!frame.copy(0, 0, 1, 1).save(tinyPpm, "PPM")) {
        fprintf(stderr, "bench_movieframe: could not write %s\n", qPrintable(tinyPpm));
        return 1;
    }
    double ours = 0, theirs = 0, start = 0;
    // The fastest run of each, for the difference of two process runs: a
    // mean would carry the machine's noise into it.
    double bestTheirs = 1e30, bestStart = 1e30;
    for (int i = 0; i < kRuns; i++) {
        for (int side = 0; side < 3; side++) {
            // Each of the three goes first, second and third in turn.
            const int which = (side + i) % 3;
            QElapsedTimer timer;
            timer.start();
            bool ok = false;
            if (which == 0)
                ok = oursFileToFile(ppm, oursJpeg);
            else if (which == 1)
                ok = cjpegFileToFile(cjpeg, ppm, theirsJpeg);
            else
                ok = cjpegFileToFile(cjpeg, tinyPpm, tinyJpeg);
            const double ms = msSince(timer);
            (which == 0 ? ours : which == 1 ? theirs : start) += ms;
            if (which == 1)
                bestTheirs = std::min(bestTheirs, ms);
            else if (which == 2)
                bestStart = std::min(bestStart, ms);
            if (!ok) {
                fprintf(stderr, "bench_movieframe: %s failed\n", which == 0 ? "our encoding" : "cjpeg");
                return 1;
            }
        }
    }
    const QSize oursSize = decodedSize(oursJpeg);
    const QSize theirsSize = decodedSize(theirsJpeg);
    if (oursSize != frame.size() || theirsSize != frame.size()) {
        fprintf(stderr, "bench_movieframe: decoded sizes differ: ours %d x %d, cjpeg %d x %d, frame %d x %d\n",
                oursSize.width(), oursSize.height(), theirsSize.width(), theirsSize.height(), frame.width(),
                frame.height());
        return 1;
    }
    printf("PPM file to JPEG file, quality 90: ours %.2f ms (%lld bytes)  cjpeg %.2f ms (%lld bytes, with its "
           "process start)\n",
           ours / kRuns, QFileInfo(oursJpeg).size(), theirs / kRuns, QFileInfo(theirsJpeg).size());
    printf("ratio ppm_to_jpeg_vs_cjpeg %.2f goal <= 2\n", ours / theirs);
    // The in-memory encode stage beside cjpeg's run less its process start
    // (cjpeg still reads the PPM file and writes the JPEG file).
    const double cjpegNet = std::max(bestTheirs - bestStart, 1e-3);
    printf("fastest runs: cjpeg %.2f ms, cjpeg on a 1 x 1 frame (process start) %.2f ms, the difference %.2f ms; "
           "encode stage fastest %.2f ms\n",
           bestTheirs, bestStart, cjpegNet, bestEnc);
    printf("ratio encode_stage_vs_cjpeg_without_start %.2f goal <= 2\n", bestEnc / cjpegNet);

    delete view;
    canvas->deleteItems();
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    canvas->setMap(nullptr);
    Vorna::mVorna = nullptr;
    delete game;
    return 0;
}

// Saving and loading a property document of 10,000 properties through the
// custom property converter, beside "xmllint --noout" parsing the same
// document, timed in the same run. Each figure is the best of several runs.
#include "kgamepropertylist.h"
#include "vornacustompropertyxml.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kProperties = 10000;
const int kRuns = 5;

// A handler with a mix of the types a save game holds.
struct Handler {
    Handler()
    {
        handler.setId(1);
        for (int i = 0; i < kProperties; ++i) {
            const int id = 256 + i;
            std::unique_ptr<KGamePropertyBase> p;
            switch (i % 6) {
            case 0: {
                auto* v = new KGameProperty<int>;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(i * 37 - 5000);
                p.reset(v);
                break;
            }
            case 1: {
                auto* v = new KGameProperty<unsigned int>;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(unsigned(i) * 40503u);
                p.reset(v);
                break;
            }
            case 2: {
                auto* v = new KGameProperty<float>;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(float(i) / 7.0f);
                p.reset(v);
                break;
            }
            case 3: {
                auto* v = new KGameProperty<QString>;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(QStringLiteral("unit name %1").arg(i));
                p.reset(v);
                break;
            }
            case 4: {
                auto* v = new KGamePropertyBool;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(qint8(i & 1));
                p.reset(v);
                break;
            }
            default: {
                auto* v = new KGameProperty<QPoint>;
                v->registerData(id, &handler, KGamePropertyBase::PolicyLocal);
                v->setValue(QPoint(i % 500, i / 500));
                p.reset(v);
                break;
            }
            }
            properties.push_back(std::move(p));
        }
    }
    ~Handler()
    {
        for (auto& p : properties)
            p->unregisterData();
    }
    KGamePropertyHandler handler;
    std::vector<std::unique_ptr<KGamePropertyBase>> properties;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        fprintf(stderr, "xmllint not found (package libxml2-utils)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("properties.xml"));

    Handler source;
    Handler target;
    VornaCustomPropertyXML xml;
    qint64 bestSave = -1;
    qint64 bestLoad = -1;
    qint64 bestLint = -1;
    QByteArray bytes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Properties"));
        doc.appendChild(root);
        xml.saveAsXML(root, &source.handler);
        bytes = doc.toByteArray();
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        const qint64 save = t.nsecsElapsed();

        t.restart();
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QDomDocument read;
        read.setContent(in.readAll());
        xml.loadFromXML(read.documentElement(), &target.handler);
        const qint64 load = t.nsecsElapsed();

        t.restart();
        const int status = QProcess::execute(xmllint, {QStringLiteral("--noout"), file});
        const qint64 lint = t.nsecsElapsed();
        if (status != 0) {
            fprintf(stderr, "xmllint refused the document\n");
            return 1;
        }
        bestSave = bestSave < 0 ? save : qMin(bestSave, save);
        bestLoad = bestLoad < 0 ? load : qMin(bestLoad, load);
        bestLint = bestLint < 0 ? lint : qMin(bestLint, lint);
    }

    printf("property document: %d properties, %d bytes, best of %d runs\n", kProperties, int(bytes.size()), kRuns);
    printf("save (saveAsXML + text + file):     %8.2f ms\n", bestSave / 1e6);
    printf("load (file + parse + loadFromXML):  %8.2f ms\n", bestLoad / 1e6);
    printf("xmllint --noout (start + parse):    %8.2f ms\n", bestLint / 1e6);
    printf("ratio save/xmllint %.2f, load/xmllint %.2f\n", double(bestSave) / bestLint, double(bestLoad) / bestLint);
    return 0;
}

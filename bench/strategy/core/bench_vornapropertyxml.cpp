// Saving and loading a property document of 10,000 properties through the
// custom property converter, beside "xmllint --noout" parsing the same
// document, timed in the same run: the median of several runs, the two
// sides alternating first, and the document read back must save the same.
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
#include <algorithm>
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
    std::vector<double> saves, loads, lints;
    QByteArray bytes;
    bool equal = true;
    auto ours = [&] {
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
        saves.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QDomDocument read;
        read.setContent(in.readAll());
        xml.loadFromXML(read.documentElement(), &target.handler);
        loads.push_back(t.nsecsElapsed() / 1e6);

        // What was read back saves to the same document.
        QDomDocument again;
        QDomElement againRoot = again.createElement(QStringLiteral("Properties"));
        again.appendChild(againRoot);
        xml.saveAsXML(againRoot, &target.handler);
        equal = equal && again.toByteArray() == bytes;
    };
    bool lintFailed = false;
    auto reference = [&] {
        QElapsedTimer t;
        t.start();
        const int status = QProcess::execute(xmllint, {QStringLiteral("--noout"), file});
        lints.push_back(t.nsecsElapsed() / 1e6);
        lintFailed = lintFailed || status != 0;
    };
    ours(); // xmllint needs the file
    saves.clear();
    loads.clear();
    for (int run = 0; run < kRuns; ++run) {
        if (run % 2 == 0) {
            ours();
            reference();
        } else {
            reference();
            ours();
        }
    }
    if (lintFailed) {
        fprintf(stderr, "xmllint refused the document\n");
        return 1;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    };
    const double save = median(saves), load = median(loads), lint = median(lints);
    printf("property document: %d properties, %d bytes, median of %d runs, order alternated; read back %s\n",
           kProperties, int(bytes.size()), kRuns, equal ? "equal" : "DIFFERENT");
    printf("save (saveAsXML + text + file):     %8.2f ms\n", save);
    printf("load (file + parse + loadFromXML):  %8.2f ms\n", load);
    printf("xmllint --noout (start + parse):    %8.2f ms\n", lint);
    // Saving or loading costs no more than xmllint parsing the document alone.
    printf("ratio property_xml_save_vs_xmllint %.2f goal <= 1.00\n", save / lint);
    printf("ratio property_xml_load_vs_xmllint %.2f goal <= 1.00\n", load / lint);
    return equal ? 0 : 1;
}

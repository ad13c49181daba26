// Saving and loading a property document of 10,000 properties through the
// custom property converter, beside libxml2 in the same process writing
// and parsing the same document: the save (document to text to file)
// beside libxml2 writing its parsed copy of the document to a file, the
// load (file to document to properties) beside libxml2 parsing the file.
// The four take turns at going first over the rounds and the medians
// count; the document read back must save the same, and libxml2 must find
// every property in it.
#include "benchutil.h"
#include "kgamepropertylist.h"
#include "vornacustompropertyxml.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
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
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("properties.xml"));
    const QString copy = dir.filePath(QStringLiteral("copy.xml"));

    Handler source;
    Handler target;
    VornaCustomPropertyXML xml;
    QByteArray bytes;
    auto save = [&] {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Properties"));
        doc.appendChild(root);
        xml.saveAsXML(root, &source.handler);
        bytes = doc.toByteArray();
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    };
    auto load = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QDomDocument read;
        read.setContent(in.readAll());
        xml.loadFromXML(read.documentElement(), &target.handler);
    };
    save(); // libxml2 needs the file
    const QByteArray path = QFile::encodeName(file);
    xmlDocPtr parsedCopy = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
    int parsedProperties = -1;
    auto parse = [&] {
        xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
        parsedProperties = doc ? int(xmlChildElementCount(xmlDocGetRootElement(doc))) : -1;
        xmlFreeDoc(doc);
    };
    const QByteArray copyPath = QFile::encodeName(copy);
    int written = -1;
    auto write = [&] {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpMemory(parsedCopy, &text, &size);
        QFile out(copy);
        out.open(QIODevice::WriteOnly);
        written = int(out.write(reinterpret_cast<const char*>(text), size));
        xmlFree(text);
    };
    const std::vector<double> t =
        bench::rotate({bench::timed(save), bench::timed(load), bench::timed(write), bench::timed(parse)}, kRuns);
    xmlFreeDoc(parsedCopy);

    // What was read back saves to the same document.
    QDomDocument again;
    QDomElement againRoot = again.createElement(QStringLiteral("Properties"));
    again.appendChild(againRoot);
    xml.saveAsXML(againRoot, &target.handler);
    bench::check(again.toByteArray() == bytes, "the properties read back save to a different document");
    bench::check_equal("properties libxml2 finds", parsedProperties, kProperties);
    bench::check(written > 0, "libxml2 wrote no document");

    const double saveMs = t[0] * 1e3, loadMs = t[1] * 1e3, writeMs = t[2] * 1e3, parseMs = t[3] * 1e3;
    printf("property document: %d properties, %d bytes, median of %d runs, order rotated\n", kProperties,
           int(bytes.size()), kRuns);
    printf("save (saveAsXML + text + file):      %8.2f ms\n", saveMs);
    printf("libxml2 document to text to file:    %8.2f ms\n", writeMs);
    printf("load (file + parse + loadFromXML):   %8.2f ms\n", loadMs);
    printf("libxml2 parse of the file:           %8.2f ms\n", parseMs);
    bench::ratio("property_xml_save_vs_libxml2_write", saveMs / writeMs, "<=", 2);
    bench::ratio("property_xml_load_vs_libxml2_parse", loadMs / parseMs, "<=", 2);
    return bench::status();
}
